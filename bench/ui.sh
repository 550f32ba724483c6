#!/bin/sh
# The time one whole refresh tick blocks the UI thread, against starting `ps -e`.
set -eu
cd "$(dirname "$0")/.."
./scripts/build default >/dev/null
QT_QPA_PLATFORM=offscreen exec build/bench/ui_bench "$@"
