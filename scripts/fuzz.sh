#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset, clang) and runs each for SECONDS (default 60) from its
# seed corpus in tests/fuzz/<target>/corpus. New inputs go to build/fuzz/corpus/<target>; a crash,
# leak, sanitizer report, timeout or memory blow-up is written to build/fuzz/findings/<target>/
# and makes the script fail. Usage: bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(sheet particles png jpeg sound script look)

cmake --preset fuzz > /dev/null
cmake --build --preset fuzz -j"$(nproc)"

failed=()
for t in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$t
  findings=build/fuzz/findings/$t
  mkdir -p "$corpus" "$findings"
  echo "== fuzz $t for ${seconds}s"
  # One worker per target keeps the time bounded; -timeout catches hangs, -rss_limit_mb blow-ups.
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "tests/fuzz/$t/corpus" \
      > "build/fuzz/$t.log" 2>&1; then
    tail -n 60 "build/fuzz/$t.log"
    echo "fuzz: $t found a fault; the input is in $findings/"
    failed+=("$t")
  else
    grep -E "^stat::number_of_executed_units|^#[0-9]+ +DONE" "build/fuzz/$t.log" | tail -n 2 || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}"
  exit 1
fi
echo "fuzz: no findings"
