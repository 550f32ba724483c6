#!/usr/bin/env bash
# Start-up time to the first window and peak memory of the launcher, each as a ratio to the
# smallest Qt program that shows one window, measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build default >/dev/null
exec python3 bench/measure_startup.py build "${1:-15}"
