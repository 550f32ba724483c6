#!/bin/sh
# Installer speed against curl and unzip, on data made in a temporary folder.
set -eu
cd "$(dirname "$0")/.."
./scripts/build default >/dev/null
work=$(mktemp -d /tmp/mossgrove-builds-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM
build/bench/builds_bench "$work"
