#!/usr/bin/env bash
# Installs what is missing on a Debian machine, builds, and then either starts
# the dialog (`run`), runs every test, plain, under the sanitizers and the
# Windows builds' under Wine (`test`), or only cross-builds for Windows and
# runs those tests (`windows`).
set -euo pipefail

mode=${1:-test}
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

packages=(build-essential cmake pkg-config libwxgtk3.2-dev libgtest-dev libbenchmark-dev
          xvfb xauth fonts-dejavu-core clang libclang-rt-14-dev
          libx11-dev xdotool x11-utils openbox)
# The Windows builds: MinGW-w64 cross compilers, GoogleTest's source, Wine (with
# its fonts, an X server and key presses for the dialog's tests).
windows_packages=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix googletest wine64 fonts-wine
                  xvfb xauth xdotool)

install_missing() {  # install_missing PACKAGE...
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep "ok installed" >/dev/null || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {  # build DIR [cmake options...]; $targets, when set, is all that is built
  local dir=$1; shift
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  # shellcheck disable=SC2086  # the target names are separate words
  cmake --build "$dir" -j"$jobs" ${targets:+--target $targets}
}

# The Windows builds in build-win64 (run under Wine) and build-win32 (built
# with warnings as errors; this kernel cannot start 32-bit programs). The
# native build/ must exist first: the Windows CLI is compared with it.
windows() {  # windows NATIVE_CLI
  local start=$SECONDS
  build "$root/build-win64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOCABULOR_GUI=OFF -DVOCABULOR_BENCH=OFF \
    -DVOCABULOR_NATIVE_CLI="$1"
  build "$root/build-win32" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOCABULOR_GUI=OFF -DVOCABULOR_BENCH=OFF
  ctest --test-dir "$root/build-win64" --output-on-failure -j"$jobs"
  echo "Windows builds and tests: $((SECONDS - start)) s"
}

case "$mode" in
  run) install_missing "${packages[@]}" ;;
  test) install_missing "${packages[@]}" "${windows_packages[@]}" ;;
  windows) install_missing build-essential cmake "${windows_packages[@]}" ;;
esac
case "$mode" in
  run)
    # The two programs only: the tests and benchmarks wait for `test`.
    targets="vocabulor vocabulor-cli" build "$root/build" -DCMAKE_BUILD_TYPE=Release
    exec "$root/build/vocabulor"
    ;;
  test)
    build "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ctest --test-dir "$root/build" --output-on-failure -j"$jobs"
    # The Debian package: made, checked, and both programs run from it.
    bash "$root/tools/package_test.sh" "$root/build"
    # The sanitizer build covers everything below the dialog.
    build "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVOCABULOR_SANITIZE=ON \
      -DVOCABULOR_GUI=OFF -DVOCABULOR_BENCH=OFF
    ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs"
    # The fuzz targets, briefly, from their seed corpora.
    CC=clang CXX=clang++ build "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVOCABULOR_FUZZ=ON -DVOCABULOR_GUI=OFF -DVOCABULOR_TESTS=OFF -DVOCABULOR_BENCH=OFF
    ctest --test-dir "$root/build-fuzz" --output-on-failure
    # The Windows builds, and their tests under Wine.
    windows "$root/build/vocabulor-cli"
    ;;
  windows)
    # The native CLI to compare with: the one in build/, else one of its own.
    native="$root/build/vocabulor-cli"
    if [ ! -x "$native" ]; then
      build "$root/build-cli" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOCABULOR_GUI=OFF \
        -DVOCABULOR_TESTS=OFF -DVOCABULOR_BENCH=OFF
      native="$root/build-cli/vocabulor-cli"
    fi
    windows "$native"
    ;;
  *)
    echo "usage: $0 run|test|windows" >&2
    exit 2
    ;;
esac
