#!/bin/sh
# How long a game that saves through a temporary file runs beside the syncs of the refresh tick
# without a failed sync. Usage: bench/sync_soak.sh [seconds [save every ms [tick ms]]]
set -eu
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target sync_soak_bench >/dev/null
exec build/bench/sync_soak_bench "$@"
