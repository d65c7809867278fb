#!/usr/bin/env bash
# Builds and runs the performance table: bash bench/run.sh [--cores 0,1] [--quick]
# Every row is ours against a plain reference measured in the same run; see docs/performance.md.
set -euo pipefail
cd "$(dirname "$0")/.."
cores="" quick=""
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --quick) quick="--quick"; shift ;;
    *) echo "usage: bash bench/run.sh [--cores LIST] [--quick]" >&2; exit 2 ;;
  esac
done
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target glimmer_perf_table bench_bare_start glimmerloft >/dev/null
build=build/default
export SDL_AUDIODRIVER=dummy
[ -z "${DISPLAY:-}" ] && export SDL_VIDEODRIVER=offscreen
run=("$build/glimmer_perf_table" "$PWD/$build/resources" "$PWD/$build/glimmerloft" "$PWD/$build/bench_bare_start")
[ -n "$quick" ] && run+=("$quick")
if [ -n "$cores" ]; then
  echo "cores: $cores (taskset)"
  exec taskset -c "$cores" "${run[@]}"
fi
echo "cores: $(nproc)"
exec "${run[@]}"
