#!/usr/bin/env bash
# Builds and runs the performance table: bash bench/run.sh [--cores 0,1] [--quick] [--instructions]
# Every row is ours against a plain reference measured in the same run; see docs/performance.md.
# --instructions: the rows counted under callgrind (the game thread's instructions per frame),
# which repeat exactly on a loaded machine; any other arguments go to the table program.
set -euo pipefail
cd "$(dirname "$0")/.."
cores="" quick="" instructions="" extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --quick) quick="--quick"; shift ;;
    --instructions) instructions=1; shift ;;
    --only|--sprites|--textures) extra+=("$1" "$2"); shift 2 ;;
    *) echo "usage: bash bench/run.sh [--cores LIST] [--quick] [--instructions] [--only PART] [--sprites N]" >&2; exit 2 ;;
  esac
done
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target glimmer_perf_table bench_bare_start glimmerloft >/dev/null
build=build/default
export SDL_AUDIODRIVER=dummy
[ -z "${DISPLAY:-}" ] && export SDL_VIDEODRIVER=offscreen
run=("$build/glimmer_perf_table" "$PWD/$build/resources" "$PWD/$build/glimmerloft" "$PWD/$build/bench_bare_start")
[ -n "$quick" ] && run+=("$quick")
run+=("${extra[@]}")
pin=()
[ -n "$cores" ] && pin=(taskset -c "$cores")
if [ -n "$instructions" ]; then
  command -v valgrind >/dev/null || { echo "bench: valgrind is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
  dir=$(mktemp -d /tmp/glimmer-counts.XXXXXX)
  echo "cores: ${cores:-$(nproc)}; counting under callgrind into $dir (a few minutes)"
  if ! "${pin[@]}" valgrind --tool=callgrind --collect-atstart=no --separate-threads=yes \
      --callgrind-out-file="$dir/cg.out" "${run[@]}" --instructions "$dir" >"$dir/log.txt" 2>&1; then
    tail -n 20 "$dir/log.txt" >&2
    exit 1
  fi
  exec "${run[@]}" --report "$dir"
fi
if [ -n "$cores" ]; then
  echo "cores: $cores (taskset)"
  exec taskset -c "$cores" "${run[@]}"
fi
echo "cores: $(nproc)"
exec "${run[@]}"
