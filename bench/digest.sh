#!/bin/sh
# The SHA-256 of a 200 MB archive as the installer checks it, against `openssl dgst -sha256`.
set -eu
cd "$(dirname "$0")/.."
./scripts/build default >/dev/null
work=$(mktemp -d /tmp/mossgrove-digest-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM
build/bench/digest_bench "$work"
