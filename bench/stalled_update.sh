#!/usr/bin/env bash
# Start-up to the first window while the tag listing's server stalls or crawls.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build default >/dev/null
exec python3 bench/stalled_update.py build "${1:-5}"
