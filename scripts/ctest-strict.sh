#!/usr/bin/env bash
# Runs ctest with the given arguments and keeps its exit code. Under CI (CI set) a skipped test
# fails the run too: a missing art pack or GL context must not turn CI green with tests left out.
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest "$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
if grep -q '\*\*\*Skipped\|(Skipped)' "$log"; then
  if [ -n "${CI:-}" ]; then
    echo "ctest: tests were skipped (listed above); under CI a skipped test is a failure" >&2
    [ "$rc" -ne 0 ] || rc=1
  else
    echo "ctest: warning: tests were skipped (listed above); CI would fail" >&2
  fi
fi
exit "$rc"
