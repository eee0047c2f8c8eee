#!/usr/bin/env bash
# Builds Vantrel and starts it. Extra arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec build/default/bin/vantrel "$@"
