#!/bin/sh
# What the Cloud dialog's overview (every slot's versions with their summaries) and the look at
# start cost with many shared slots, against one rclone listing of the same remote.
set -eu
cd "$(dirname "$0")/.."
./scripts/build default >/dev/null
exec build/bench/cloud_overview_bench "$@"
