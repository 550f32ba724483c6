#!/bin/sh
# Builds and runs the slot benchmark; prints the tick and sync ratios.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build-bench}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOSSGROVE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target slots_bench >/dev/null
"$build/bench/slots_bench" "$@"
