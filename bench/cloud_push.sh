#!/bin/sh
# What a push of a shared slot costs when one file of 200 changed, in bytes sent and time,
# against the first push of the same slot (through rclone, to a remote on the local disk).
set -eu
cd "$(dirname "$0")/.."
./scripts/build default >/dev/null
exec build/bench/cloud_push_bench "$@"
