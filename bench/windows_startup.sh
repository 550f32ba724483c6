#!/usr/bin/env bash
# Start-up to the first painted window of the Windows launcher under Wine, as a ratio to the
# smallest Qt Widgets window built and run the same way (goal: at most 1.5).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build-windows-deps >/dev/null
cmake --preset windows >/dev/null
cmake --build --preset windows --target launcher_folder bench_launcher_first_window \
  bench_minimal_qt_window >/dev/null
export WINEPREFIX="$PWD/build-windows/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver --kill >/dev/null 2>&1 || true' EXIT
xvfb-run -a --server-args="-screen 0 1280x1024x24" \
  python3 bench/measure_startup.py build-windows "${1:-10}" --wine
