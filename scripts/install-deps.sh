#!/usr/bin/env bash
# Installs the Debian packages the build, the art tool and the tests need (the JDK builds the JNI
# port and runs it in a JVM in the tests; dpkg-dev unpacks the source trees of the phone build's
# dry run, which clang compiles; valgrind gives the performance table its callgrind header and its
# counted rows).
# As root it runs apt-get; otherwise it prints the exact command to run.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build dpkg-dev
  libsdl2-dev libsdl2-mixer-dev
  libspng-dev libjpeg62-turbo-dev libturbojpeg0-dev zlib1g-dev
  libpugixml-dev
  libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libgles2
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libstb-dev libmp3lame-dev libmpg123-dev fonts-dejavu-core
  openjdk-17-jdk-headless junit4 libhamcrest-java
  clang libclang-rt-dev
  valgrind
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

cmd="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages; run as root:"
  echo "  apt-get update && $cmd"
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends ${missing[*]}
echo "install-deps: installed ${missing[*]}"
