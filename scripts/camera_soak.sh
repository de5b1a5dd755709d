#!/usr/bin/env bash
# Measures the camera driver the way it fails: on the fake camera, several
# processes at once beside busy loops, with the program's own timeouts.
# Prints each process's line and a total; asserts nothing. Builds build/test
# when its soak program is missing.
#
#   scripts/camera_soak.sh [PROCESSES [ROUNDS [BUSY_LOOPS]]]   (default 10 30 4)
set -euo pipefail
cd "$(dirname "$0")/.."
processes=${1:-10}
rounds=${2:-30}
busy=${3:-4}

soak=build/test/tests/soak/camera_soak
if [ ! -x "$soak" ]; then
  scripts/setup.sh
  cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build/test --target camera_soak fake_camera_registry
fi
plugins=$PWD/build/test/tests/support/gst-plugins
export GST_PLUGIN_PATH=$plugins GST_REGISTRY=$plugins/registry.bin QT_QPA_PLATFORM=offscreen
build/test/tests/support/fake_camera_registry

out=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$out"' EXIT
for ((i = 0; i < busy; ++i)); do (while :; do :; done) & done
busy_pids=$(jobs -p)

echo "== busy camera: connect to error report =="
"$soak" busy 20 2>/dev/null

echo "== $processes processes x $rounds rounds beside $busy busy loops =="
pids=()
for ((i = 0; i < processes; ++i)); do
  # A hang is the fault looked for: five minutes is far past the time of a
  # process's rounds.
  timeout 300 "$soak" rounds "$rounds" >"$out/$i.txt" 2>"$out/$i.err" &
  pids+=($!)
done
hangs=0
for pid in "${pids[@]}"; do wait "$pid" || hangs=$((hangs + 1)); done
kill $busy_pids 2>/dev/null || true
cat "$out"/*.txt
awk '
  { for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
    rounds += v["rounds"]; connects += v["failed_connects"]; copies += v["failed_copies"]
    errors += v["error_reports"]
    if (v["teardown_ms_max"] > teardown) teardown = v["teardown_ms_max"]
    if (v["connect_ms_max"] > connect) connect = v["connect_ms_max"] }
  END { printf "total: rounds=%d failed_connects=%d failed_copies=%d error_reports=%d slowest_connect_ms=%s slowest_teardown_ms=%s\n",
        rounds, connects, copies, errors, connect, teardown }' "$out"/*.txt
echo "processes that hung or failed: $hangs"
