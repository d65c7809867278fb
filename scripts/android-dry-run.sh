#!/usr/bin/env bash
# The phone build's dry run on this host, as far as a machine without the NDK can take it: the
# top CMakeLists.txt configured with the arguments android/app/build.gradle passes, through a
# toolchain file that sets what the NDK's sets (scripts/android-dry-run/toolchain.cmake), on the
# real source trees of SDL2_mixer, libspng, libjpeg-turbo and pugixml; the three targets Gradle
# builds; then the phone suite (ctest JvmPhone.*) plays the library this build made. SDL2 is the
# desktop's (scripts/android-dry-run/host-sdl2), since its Android sources need the NDK's headers.
# The trees are Debian's source packages of the releases the phone build uses, fetched once with
# apt-get source through an apt state of their own (the machine's package lists stay as they
# are) and kept in build/android-sources. docs/android.md says what this proves and what not.
#   bash scripts/android-dry-run.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${1:-$(nproc)}
sources=$root/build/android-sources
out=$root/build/android-dry-run
gradle=android/app/build.gradle

fail() {
  echo "android-dry-run: $*" >&2
  exit 1
}

step() {
  echo "== $* (at ${SECONDS} s)"
}

# Gradle property -> Debian source package and the upstream release the phone build uses.
declare -A package=([glimmerloft.sdl2MixerDir]=libsdl2-mixer [glimmerloft.spngDir]=libspng
  [glimmerloft.jpegTurboDir]=libjpeg-turbo [glimmerloft.pugixmlDir]=pugixml)
declare -A release=([glimmerloft.sdl2MixerDir]=2.6.2 [glimmerloft.spngDir]=0.7.3
  [glimmerloft.jpegTurboDir]=2.1.5 [glimmerloft.pugixmlDir]=1.13)
declare -A tree=([glimmerloft.sdl2Dir]=$root/scripts/android-dry-run/host-sdl2)

apt=()
# apt-get with lists, cache and sources of its own under build/: the machine's archives (its
# one-line and deb822 entries) as source entries. Updated once, on the first fetch.
private_apt() {
  [ ${#apt[@]} -eq 0 ] || return 0
  local state=$sources/apt f
  mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/sources.list.d"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"
  done > "$state/sources.list"
  rm -f "$state/sources.list.d/"*
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" > "$state/sources.list.d/${f##*/}"
  done
  apt=(apt-get -q -o Dir::Etc::SourceList="$state/sources.list" -o Dir::Etc::SourceParts="$state/sources.list.d"
    -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache" -o APT::Sandbox::User="$(id -un)")
  "${apt[@]}" update > "$state/update.log" 2>&1 ||
    { cat "$state/update.log" >&2; fail "apt-get update of the source entries failed"; }
}

# The unpacked upstream tree (Debian's patches left out) of a Gradle property's source package,
# fetched on the first run.
fetch() {
  local property=$1 pkg=${package[$1]} version=${release[$1]} dir dsc
  dir=$sources/$pkg-$version
  if [ ! -f "$dir/.fetched" ]; then
    private_apt
    mkdir -p "$sources/download"
    (cd "$sources/download" && "${apt[@]}" source --download-only "$pkg" > "$pkg.log" 2>&1) ||
      { cat "$sources/download/$pkg.log" >&2; fail "apt-get source $pkg failed"; }
    dsc=$(ls "$sources/download/${pkg}_${version}"[-+]*.dsc 2>/dev/null | tail -n1 || true)
    [ -n "$dsc" ] || fail "the archive's $pkg is not release $version: $(cd "$sources/download" && ls "${pkg}"_*.dsc)"
    rm -rf "$dir"
    dpkg-source --skip-patches --no-copy -x "$dsc" "$dir" > "$sources/download/$pkg.unpack.log" 2>&1 ||
      { cat "$sources/download/$pkg.unpack.log" >&2; fail "dpkg-source could not unpack $dsc"; }
    touch "$dir/.fetched"
  fi
  tree[$property]=$dir
  echo "$property: $dir"
}

# The packages: dpkg-dev (apt-get source), clang, Ninja, the JDK and the desktop's libraries.
bash scripts/install-deps.sh

step "the source trees"
for property in "${!package[@]}"; do
  fetch "$property"
done

# Exactly the -D arguments of the app's CMake call: literal, or a tree named by a Gradle property.
configure_args=()
while IFS= read -r arg; do
  arg=${arg:1:${#arg}-2}
  if [[ $arg =~ ^(-D[A-Z0-9_]+)=\$\{nativeTree\(\'([A-Za-z0-9.]+)\'\)\}$ ]]; then
    property=${BASH_REMATCH[2]}
    [ -n "${tree[$property]:-}" ] || fail "$gradle names $property, a tree this dry run does not have"
    configure_args+=("${BASH_REMATCH[1]}=${tree[$property]}")
  elif [[ $arg == *'$'* ]]; then
    fail "$gradle passes $arg, which this dry run cannot read"
  else
    configure_args+=("$arg")
  fi
done < <(grep -o "\"-D[^\"]*\"\|'-D[^']*'" "$gradle")
read -r -a targets <<< "$(sed -n "s/^ *targets //p" "$gradle" | tr -d "',")"
min_sdk=$(sed -n 's/^ *minSdk \([0-9]*\).*/\1/p' "$gradle")
[ ${#configure_args[@]} -gt 0 ] && [ ${#targets[@]} -gt 0 ] && [ -n "$min_sdk" ] ||
  fail "no CMake arguments, targets or minSdk found in $gradle"

# What Gradle adds for one ABI of a debug build: the toolchain, the ABI and platform, Ninja, and
# one folder for the libraries the APK packs.
abi=x86_64
obj=$out/obj/$abi
gradle_args=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/scripts/android-dry-run/toolchain.cmake"
  -DANDROID_ABI=$abi -DANDROID_PLATFORM=android-"$min_sdk" -DCMAKE_BUILD_TYPE=Debug
  -DCMAKE_LIBRARY_OUTPUT_DIRECTORY="$obj" -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$obj"
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)

step "configure: ${configure_args[*]}"
cmake -S . -B "$out" "${gradle_args[@]}" "${configure_args[@]}"

step "a tree left out stops the configure with its name"
missing=("${configure_args[@]/#-DGLIMMER_PUGIXML_SOURCE=*/-DGLIMMER_PUGIXML_SOURCE=}")
if cmake -S . -B "$out-missing" "${gradle_args[@]}" "${missing[@]}" > "$out-missing.log" 2>&1 ||
   ! grep -q 'GLIMMER_PUGIXML_SOURCE is "", not the source tree' "$out-missing.log"; then
  cat "$out-missing.log" >&2
  fail "configuring without the pugixml tree did not stop with a message naming it"
fi
rm -rf "$out-missing" "$out-missing.log"

step "build: ${targets[*]}"
cmake --build "$out" -j"$jobs" --target "${targets[@]}"

# The NDK links with --no-undefined; here the libraries are checked after the link instead.
# SDL's Android calls are the one exception: the desktop's SDL2 has none of them.
for lib in libSDL2.so libSDL2_mixer.so libglimmerloft.so; do
  [ -f "$obj/$lib" ] || fail "$lib was not built into $obj"
  undefined=$(ldd -r "$obj/$lib" 2>&1 | sed -n 's/^undefined symbol: \([^[:space:]]*\).*/\1/p' | grep -v '^SDL_Android' || true)
  [ -z "$undefined" ] || fail "$lib has undefined symbols: $undefined"
done

step "the art pack, as the phone build makes it"
bash scripts/android-art.sh "$out/art"

step "the phone suite plays this build's library"
# The suite's classes, its driver library and the art pack come from the default build.
[ -f build/default/CMakeCache.txt ] || cmake --preset default
cmake --build --preset default -j"$jobs" --target jvm_phone_classes
# The JVM takes its library path from LD_LIBRARY_PATH: this build's folder comes first. The
# loader's log shows which libglimmerloft.so each JVM loaded.
rm -rf "$out/loader" && mkdir -p "$out/loader"
LD_LIBRARY_PATH="$obj" LD_DEBUG=files LD_DEBUG_OUTPUT="$out/loader/ld" \
  bash scripts/ctest-strict.sh --test-dir build/default -R '^JvmPhone\.' -j"$jobs" --no-tests=error --output-on-failure < /dev/null
loaded=$(cat "$out/loader"/ld.* | sed -n 's/.*file=\([^ ;]*libglimmerloft\.so\).*/\1/p' | sort -u)
[ "$loaded" = "$obj/libglimmerloft.so" ] || fail "the phone suite loaded ${loaded:-no libglimmerloft.so}, not $obj/libglimmerloft.so"
echo "android-dry-run: configured, built ${targets[*]}, and the phone suite played $obj/libglimmerloft.so (${SECONDS} s)"
