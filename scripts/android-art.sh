#!/usr/bin/env bash
# Makes the art pack that becomes the APK's assets, and checks it: the art tool of tools/artgen
# (built on its own with the host's CMake and the desktop's packages) draws every file into DIR,
# then the tool's manifest test checks DIR against the names the game asks for. The phone build
# runs this before it merges the assets (android/app/build.gradle), so no APK is made without
# its art. Any failure is a non-zero exit with a line saying what went wrong.
#   bash scripts/android-art.sh DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

fail() {
  echo "android-art: $*" >&2
  exit 1
}

[ $# -eq 1 ] && [ -n "$1" ] || fail "usage: bash scripts/android-art.sh DIR (the folder the art pack is written to)"
mkdir -p "$1" 2>/dev/null || fail "cannot make the art folder $1"
art=$(cd "$1" && pwd)
[ -w "$art" ] || fail "the art folder $art is not writable"

# One build of the tool per art folder: the manifest test is compiled with the folder's name.
tool="$root/build/android-artgen/$(printf '%s' "$art" | cksum | cut -d' ' -f1)"
mkdir -p "$tool"
if ! cmake -S "$root/tools/artgen" -B "$tool" -DGLIMMER_ART_DIR="$art" > "$tool.log" 2>&1 ||
   ! cmake --build "$tool" -j"$(nproc)" >> "$tool.log" 2>&1; then
  tail -n 20 "$tool.log" >&2
  fail "the art tool did not build (log: $tool.log); the desktop's packages are needed: bash scripts/install-deps.sh"
fi
[ -x "$tool/asset_manifest_test" ] ||
  fail "the art pack's check was not built: it needs GoogleTest, pugixml and libmpg123 (bash scripts/install-deps.sh)"

# The tool runs every time: its build draws the pack only when the tool changes, and a file
# removed from the folder since would otherwise go missing from the APK.
"$tool/artgen" "$art" --contact "$tool/art-contact-sheet.png" > "$tool.art.log" 2>&1 ||
  { tail -n 20 "$tool.art.log" >&2; fail "the art tool failed on $art (log: $tool.art.log)"; }
"$tool/asset_manifest_test" --gtest_brief=1 > "$tool.check.log" 2>&1 ||
  { grep -v '^\[ *\(OK\|RUN\) *\]' "$tool.check.log" | tail -n 40 >&2; fail "the art pack in $art is incomplete (above: what is missing)"; }
echo "android-art: the art pack in $art is complete ($(find "$art" -type f | wc -l) files)"
