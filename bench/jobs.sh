#!/bin/sh
# The longest time the UI thread processes no event while Run loads a 200-file, 50 MB slot and
# while a sync copies one, done on the UI thread, as a job and through the main window, against
# the copy itself.
set -eu
cd "$(dirname "$0")/.."
./scripts/build default >/dev/null
QT_QPA_PLATFORM=offscreen exec build/bench/jobs_bench "$@"
