#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite twice: a plain build, then a
# build with AddressSanitizer and UndefinedBehaviorSanitizer, where any report
# fails the run; then the picture-loading fuzzers over their seeds and for
# 30 s each (scripts/fuzz.sh). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
}

echo "== plain build =="
run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== sanitizer build =="
# GLib's slice allocator would hide GStreamer objects the program fails to
# free; with plain malloc LeakSanitizer sees every one (tests/lsan.supp).
export G_SLICE=always-malloc
run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DZELMOR_SANITIZE=ON
echo "== fuzzing =="
scripts/fuzz.sh
