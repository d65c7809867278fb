#!/usr/bin/env bash
# Builds everything with the default preset and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! bash scripts/install-deps.sh; then
  echo "test: install the packages above, then run this again" >&2
  exit 1
fi
cmake --preset default
cmake --build --preset default -j"$(nproc)"
bash scripts/ctest-strict.sh --preset default -j"$(nproc)"
