#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELMOR_TESTS=OFF >/dev/null
cmake --build build/release --target zelmor
exec build/release/workspace/zelmor "$@"
