#!/bin/sh
# One refresh tick's logic against starting `ps -e`, and a sync against `cp -a`.
set -eu
cd "$(dirname "$0")/.."
./scripts/build default >/dev/null
exec build/bench/slots_bench "$@"
