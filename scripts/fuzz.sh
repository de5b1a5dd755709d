#!/usr/bin/env bash
# Builds the picture-loading fuzzers (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs them.
#
#   scripts/fuzz.sh                      each target over its seeds, then 30 s
#                                        of fuzzing each; fails on any finding
#   scripts/fuzz.sh campaign SECONDS DIR each target for SECONDS in DIR (corpus,
#                                        findings, log), going on past findings
#
# A finding is a crash, a sanitizer report, a leak, an input slower than 1 s
# or an allocation past the cap. Each input may decode pictures of up to
# ZELMOR_FUZZ_DECODE_LIMIT_MB (the program's own decode limit, lowered so the
# largest picture still decodes well within the second); one allocation of
# more than twice that, or 2 GB in all, is a finding. A BMP whose file holds
# every pixel may decode to eight times the limit, but it holds a bit a pixel
# at least, so it decodes to at most 32 bytes for each byte of input: with
# inputs no longer than the longest seed (under 20 KB; libFuzzer's default
# -max_len) that stays far below the cap.
# ZELMOR_FUZZ_WORKERS (default 1) sets the processes per target in a campaign.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-ci}
export ZELMOR_FUZZ_DECODE_LIMIT_MB=${ZELMOR_FUZZ_DECODE_LIMIT_MB:-8}
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

build=build/fuzz
targets=(picture_file_fuzz jpeg_decoder_fuzz)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZELMOR_FUZZ=ON -DZELMOR_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

seeds=$build/fuzz/seeds
# The picture loader reads both formats; the JPEG decoder only JPEGs.
seeds_of() { [ "$1" = picture_file_fuzz ] && echo "$seeds/bmp $seeds/jpeg" || echo "$seeds/jpeg"; }
limits=(-timeout=1 -malloc_limit_mb=$((2 * ZELMOR_FUZZ_DECODE_LIMIT_MB)) -rss_limit_mb=2048)

case $mode in
ci)
  work=$build/ci
  rm -rf "$work"
  for t in "${targets[@]}"; do
    mkdir -p "$work/$t/corpus" "$work/$t/tmp"
    echo "== $t: seeds =="
    # shellcheck disable=SC2046
    TMPDIR=$work/$t/tmp "$build/fuzz/$t" "${limits[@]}" -artifact_prefix="$work/$t/" \
      $(find $(seeds_of "$t") -type f | sort) 2>"$work/$t/seeds.log" ||
      { tail -n 60 "$work/$t/seeds.log"; exit 1; }
  done
  # Both targets at once: one process each, 30 s of wall time in all.
  pids=()
  for t in "${targets[@]}"; do
    echo "== $t: 30 s of fuzzing =="
    # shellcheck disable=SC2046
    TMPDIR=$work/$t/tmp "$build/fuzz/$t" "${limits[@]}" -max_total_time=30 -print_final_stats=1 \
      -artifact_prefix="$work/$t/" "$work/$t/corpus" $(seeds_of "$t") 2>"$work/$t/fuzz.log" &
    pids+=($!)
  done
  failed=0
  for i in "${!targets[@]}"; do
    t=${targets[$i]}
    if wait "${pids[$i]}"; then
      grep -E "^#[0-9]+.*DONE|stat::number_of_executed_units" "$work/$t/fuzz.log" | sed "s/^/$t: /"
    else
      failed=1
      echo "== $t found a fault; its input is in $work/$t/ =="
      tail -n 60 "$work/$t/fuzz.log"
    fi
  done
  exit $failed
  ;;
campaign)
  seconds=${2:?seconds}
  dir=${3:?folder}
  workers=${ZELMOR_FUZZ_WORKERS:-1}
  pids=()
  for t in "${targets[@]}"; do
    mkdir -p "$dir/$t/corpus" "$dir/$t/findings" "$dir/$t/tmp" "$dir/bin"
    # A copy, so that rebuilding during the campaign does not change what
    # its later jobs run.
    cp "$build/fuzz/$t" "$dir/bin/"
    # shellcheck disable=SC2046
    TMPDIR=$dir/$t/tmp "$dir/bin/$t" "${limits[@]}" -fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 \
      -ignore_ooms=1 -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$dir/$t/findings/" \
      "$dir/$t/corpus" $(seeds_of "$t") >"$dir/$t.log" 2>&1 &
    pids+=($!)
    echo "$t: log $dir/$t.log, findings in $dir/$t/findings/"
  done
  for p in "${pids[@]}"; do wait "$p" || true; done
  for t in "${targets[@]}"; do
    echo "== $t =="
    grep -E "^#[0-9]+" "$dir/$t.log" | tail -n 1
    ls "$dir/$t/findings"
  done
  ;;
*)
  echo "usage: $0 [ci | campaign SECONDS DIR]" >&2
  exit 2
  ;;
esac
