#!/bin/sh
# Kills the launcher's load and sync of a slot of large files at random moments (50 rounds unless
# told), then counts damaged files, slots mixing two saves, lost saves and files left behind.
# Usage: bench/kill_torture.sh [rounds] [seed]
set -eu
cd "$(dirname "$0")/.."
./scripts/build default >/dev/null
exec python3 bench/kill_torture.py build/bench/kill_torture_step "$@"
