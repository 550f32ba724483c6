#!/bin/sh
# Builds and runs the main window benchmark; prints the tick ratios (goal: at most 0.1).
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build-bench}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOSSGROVE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target ui_bench >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/ui_bench" "$@"
