#!/bin/sh
# What a Run's backup costs over a live save folder the slot already holds, and what a sync costs
# when one file of 200 changed, each against the full copy of the same folder.
set -eu
cd "$(dirname "$0")/.."
./scripts/build default >/dev/null
exec build/bench/quick_copy_bench "$@"
