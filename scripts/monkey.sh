#!/usr/bin/env bash
# Seeded random play, several seeds at once: bash scripts/monkey.sh BINARY SECONDS "SEED:WxH[:MODE] ..."
# Each seed plays SECONDS of game time headless at its window size, in its mode (calm when none
# is given; quick or race, see docs/monkey.md); the output of each goes to build/monkey/SEED/
# (build/monkey/SEED-MODE/ for quick and race). Exits non-zero when any run breaks a rule,
# reports a sanitizer finding or fails otherwise, after printing that run's report and the end
# of its log. With the asan build, the sanitizer settings of the test preset are used.
set -uo pipefail
cd "$(dirname "$0")/.."
binary=${1:?usage: monkey.sh BINARY SECONDS "SEED:WxH[:MODE] ..."}
seconds=${2:?seconds of play}
runs=${3:-"1:768x1024"}

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [[ "$binary" == *asan* ]]; then
  # As for the sanitizer tests: the ASan runtime first, then Mesa's driver kept loaded to the end.
  dri=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n1 || true)
  [ -n "$dri" ] && export LD_PRELOAD="$(gcc -print-file-name=libasan.so) $dri"
fi

declare -A pids
for run in $runs; do
  IFS=: read -r seed size mode <<< "$run"
  mode=${mode:-calm}
  name=$seed
  [ "$mode" != calm ] && name=$seed-$mode
  dir=build/monkey/$name
  rm -rf "$dir"
  mkdir -p "$dir"
  "$binary" --headless --size "$size" --monkey "$seconds" --monkey-mode "$mode" --seed "$seed" --out "$dir" \
    --data-dir "$dir/data" > "$dir/report.txt" 2> "$dir/log.txt" < /dev/null &
  pids[$name]=$!
done

failed=0
for name in "${!pids[@]}"; do
  wait "${pids[$name]}"
  rc=$?
  dir=build/monkey/$name
  if [ "$rc" -eq 0 ]; then
    grep -E '^monkey: (seed|mode|races|taps|screens|MakeUpView|DressupView)' "$dir/report.txt"
  else
    failed=1
    echo "monkey run $name failed with exit $rc:"
    cat "$dir/report.txt"
    grep -E '^monkey:|ERROR|SUMMARY|runtime error' "$dir/log.txt" | tail -n 20
    tail -n 20 "$dir/log.txt"
  fi
done
exit $failed
