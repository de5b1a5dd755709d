#!/usr/bin/env python3
"""Side-by-side table of the operation benchmarks.

    build-bench/bench/zelmor_bench --benchmark_filter=Ops/ \
        --benchmark_out=ops.json --benchmark_out_format=json
    python3 bench/ops_table.py ops.json

Per operation and outer size: our kernel (with the widest instruction set
this CPU has, then with AVX2 and with the baseline), the whole procedure stepping a
shown progress bar, the procedure with a progress indicator that does nothing
(their difference is what the bar costs), then each OpenCV counterpart with
our kernel's time over theirs, measured apart and then paired (ours and
theirs timed in turn within one loop, so both see the same machine load).
"""
import json
import sys
from collections import defaultdict

SCALE = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(path):
    with open(path) if path != "-" else sys.stdin as f:
        runs = json.load(f)["benchmarks"]
    medians = [r for r in runs if r.get("aggregate_name") == "median"]
    times = defaultdict(dict)
    for r in medians or [r for r in runs if r.get("run_type", "iteration") == "iteration"]:
        parts = r.get("run_name", r["name"]).split("/")
        if len(parts) < 4 or parts[0] != "Ops":
            continue
        _, op, size, what = parts[:4]
        if what.startswith("pair_"):
            times[(op, int(size))][what] = (r["ours_ms"], r["theirs_ms"])
        else:
            times[(op, int(size))][what] = r["real_time"] * SCALE[r["time_unit"]]
    return times


def main():
    times = load(sys.argv[1] if len(sys.argv) > 1 else "-")
    head = (f"{'operation':<22}{'size':>6}{'kernel':>9}{'avx2':>8}{'base':>8}{'proc+bar':>10}{'proc':>9}{'bar':>8}"
            f"  {'OpenCV':<34}{'time':>9}{'ratio':>7}   {'paired: ours':>12}{'theirs':>9}{'ratio':>7}")
    print(head)
    print("-" * len(head))
    for (op, size), t in sorted(times.items(), key=lambda kv: (kv[0][1], kv[0][0])):
        ours = t.get("kernel")
        bar = t.get("procedure", float("nan")) - t.get("procedure_noprogress", float("nan"))
        nan = float("nan")
        left = (f"{op:<22}{size:>6}{ours or nan:>9.3f}{t.get('kernel_avx2', nan):>8.3f}"
                f"{t.get('kernel_baseline', nan):>8.3f}{t.get('procedure', nan):>10.3f}"
                f"{t.get('procedure_noprogress', float('nan')):>9.3f}{bar:>8.3f}")
        peers = sorted(k for k in t if k.startswith("opencv_"))
        if not peers:
            print(left)
        for i, peer in enumerate(peers):
            ratio = ours / t[peer] if ours else float("nan")
            pair = t.get("pair_" + peer[7:])
            paired = f"   {pair[0]:>12.3f}{pair[1]:>9.3f}{pair[0] / pair[1]:>7.2f}" if pair else ""
            print(f"{left if i == 0 else '':<{len(left)}}  {peer[7:]:<34}{t[peer]:>9.3f}{ratio:>7.2f}{paired}")
    print("\ntimes in ms (median when repeated); ratio = our kernel (widest) / OpenCV")


if __name__ == "__main__":
    main()
