#!/usr/bin/env bash
# Installs what is missing on a Debian machine, builds, and then either starts
# the dialog (`run`) or runs every test, plain and under the sanitizers (`test`).
set -euo pipefail

mode=${1:-test}
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

packages=(build-essential cmake pkg-config libwxgtk3.2-dev libgtest-dev libbenchmark-dev
          xvfb xauth fonts-dejavu-core clang libclang-rt-14-dev
          libx11-dev xdotool x11-utils openbox)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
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

install_missing
case "$mode" in
  run)
    # The two programs only: the tests and benchmarks wait for `test`.
    targets="vocabulor vocabulor-cli" build "$root/build" -DCMAKE_BUILD_TYPE=Release
    exec "$root/build/vocabulor"
    ;;
  test)
    build "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ctest --test-dir "$root/build" --output-on-failure -j"$jobs"
    # The sanitizer build covers everything below the dialog.
    build "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVOCABULOR_SANITIZE=ON \
      -DVOCABULOR_GUI=OFF -DVOCABULOR_BENCH=OFF
    ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs"
    # The fuzz targets, briefly, from their seed corpora.
    CC=clang CXX=clang++ build "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVOCABULOR_FUZZ=ON -DVOCABULOR_GUI=OFF -DVOCABULOR_TESTS=OFF -DVOCABULOR_BENCH=OFF
    ctest --test-dir "$root/build-fuzz" --output-on-failure
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
