#!/bin/sh
# Installer speed against curl and unzip, on data made in a temporary folder.
#   bench/builds.sh [BUILD_FOLDER]   (default: build)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
cmake --build "$build" --target builds_bench >/dev/null
work=$(mktemp -d /tmp/mossgrove-builds-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM
"$build/bench/builds_bench" "$work"
