#!/usr/bin/env bash
# Builds the game and plays it: in a window where there is a display, otherwise headless playing
# the demo script (it prints each step and where its screenshots went). Extra arguments go to the
# game, e.g. `bash scripts/play.sh --size 720x1280`.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! bash scripts/install-deps.sh; then
  echo "play: install the packages above, then run this again" >&2
  exit 1
fi
cmake --preset default
cmake --build --preset default --target glimmerloft -j"$(nproc)"
exec build/default/glimmerloft "$@"
