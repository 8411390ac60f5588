#!/usr/bin/env bash
# Installs what is missing on a Debian machine, builds, and then either starts
# the dialog (`run`), runs every test, plain, under the sanitizers and the
# Windows builds' under Wine (`test`), or only cross-builds for Windows and
# runs those tests (`windows`). Prints each phase's time and the total. A
# test that cannot run (no Wine, no native CLI to compare with) fails it.
set -euo pipefail

mode=${1:-test}
# Warnings are errors in the developers' and CI's builds, not in the dialog's.
[ "$mode" = run ] || werror=1
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

packages=(build-essential cmake pkg-config zlib1g-dev libwxgtk3.2-dev libgtest-dev libbenchmark-dev
          xvfb xauth fonts-dejavu-core clang libclang-rt-14-dev
          libx11-dev xdotool x11-utils openbox)
# The tests' Unicode oracles (the Unicode data files and ICU), lintian for
# the Debian package, and Dask's distributed scheduler for the Dask example's
# test.
test_packages=(unicode-data libicu-dev lintian python3-distributed)
# The Windows builds: MinGW-w64 cross compilers, zlib for them, GoogleTest's
# source, Wine (with its fonts, an X server and key presses for the dialog's
# tests), and NSIS for the installer.
windows_packages=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev googletest
                  wine64 fonts-wine xvfb xauth xdotool nsis)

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
  mkdir -p "$dir"
  # The configure log is kept; what it says a build will not do is shown.
  cmake -S "$root" -B "$dir" ${werror:+-DVOCABULOR_WERROR=ON} "$@" >"$dir/configure.log" 2>&1 ||
    { cat "$dir/configure.log"; return 1; }
  grep -iE "not run|warning" "$dir/configure.log" || true
  # shellcheck disable=SC2086  # the target names are separate words
  cmake --build "$dir" -j"$jobs" ${targets:+--target $targets}
}

# Runs the tests of a build that promised to run them all: a test left out
# at configure time ("built, not run") or skipped when it ran fails.
run_tests() {  # run_tests DIR [ctest options...]
  local dir=$1; shift
  if grep -E "not run" "$dir/configure.log"; then
    echo "FAIL: $dir cannot run all its tests (see above)" >&2
    return 1
  fi
  ctest --test-dir "$dir" --output-on-failure "$@" 2>&1 | tee "$dir/ctest.log"
  if grep -E '\*\*\*Skipped' "$dir/ctest.log"; then
    echo "FAIL: tests of $dir were skipped (see above)" >&2
    return 1
  fi
}

# Makes the Windows installer of a Windows build with cpack and NSIS.
make_installer() {  # make_installer DIR
  (cd "$1" && cpack -G NSIS) >"$1/cpack-nsis.log" 2>&1 || { cat "$1/cpack-nsis.log"; return 1; }
  grep -E "package: .*\.exe generated" "$1/cpack-nsis.log"
}

# Runs one phase of the command and prints its time.
phase() {  # phase NAME COMMAND...
  local name=$1; shift
  local start=$SECONDS
  echo "=== $name"
  "$@"
  times+=("$(printf '%6d s  %s' $((SECONDS - start)) "$name")")
}

times=()
total_start=$SECONDS
summary() {
  local status=$?
  [ ${#times[@]} -eq 0 ] && return
  echo "=== times"
  printf '%s\n' "${times[@]}"
  printf '%6d s  total%s\n' $((SECONDS - total_start)) "$([ $status -ne 0 ] && echo ", FAILED")"
}
trap summary EXIT

# The Windows builds in build-win64 (run under Wine) and build-win32 (built
# with warnings as errors; this kernel cannot start 32-bit programs). The
# native build/ must exist first: the Windows CLI is compared with it.
windows() {  # windows NATIVE_CLI
  if [ ! -x "$1" ]; then
    echo "FAIL: no native vocabulor-cli at $1 to compare the Windows one with" >&2
    return 1
  fi
  phase "Windows 64-bit build" build "$root/build-win64" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOCABULOR_GUI=OFF -DVOCABULOR_BENCH=OFF \
    -DVOCABULOR_NATIVE_CLI="$1"
  phase "Windows 32-bit build" build "$root/build-win32" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOCABULOR_GUI=OFF -DVOCABULOR_BENCH=OFF
  # The 32-bit installer is made, not run; the 64-bit one's test runs its own.
  phase "Windows 32-bit installer" make_installer "$root/build-win32"
  # Each test runs once: the one failure of Wine's that is tried again, a
  # start that gives no output at all, is its wrapper's (cmake/wine-run.sh.in).
  phase "Windows tests under Wine" run_tests "$root/build-win64" -j"$jobs"
}

case "$mode" in
  run) phase "packages" install_missing "${packages[@]}" ;;
  test) phase "packages" install_missing "${packages[@]}" "${test_packages[@]}" "${windows_packages[@]}" ;;
  windows) phase "packages" install_missing build-essential cmake zlib1g-dev "${windows_packages[@]}" ;;
esac
case "$mode" in
  run)
    # The two programs only: the tests and benchmarks wait for `test`.
    targets="vocabulor vocabulor-cli" phase "build" build "$root/build" \
      -DCMAKE_BUILD_TYPE=Release
    trap - EXIT
    summary
    exec "$root/build/vocabulor"
    ;;
  test)
    phase "native build" build "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    phase "native tests" run_tests "$root/build" -j"$jobs"
    # The Debian package: made, checked, and both programs run from it.
    phase "Debian package" bash "$root/tools/package_test.sh" "$root/build"
    # The sanitizer build covers everything below the dialog.
    phase "sanitizer build" build "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug \
      -DVOCABULOR_SANITIZE=ON -DVOCABULOR_GUI=OFF -DVOCABULOR_BENCH=OFF
    phase "sanitizer tests" run_tests "$root/build-asan" -j"$jobs"
    # ThreadSanitizer over the tests of runs on several threads (the workers,
    # the pass's thread, the settling thread), named here, and the programs
    # that hold them: only those are built.
    tsan_programs="engine_oracle_test engine_faults_test engine_run_test"
    tsan_tests="ThreadsGiveTheListOfOneThread|EveryFailedOperationOfAParallelPass|ASourceTruncatedDuringTheRun|CancelStopsThePass"
    targets=$tsan_programs phase "thread sanitizer build" build "$root/build-tsan" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOCABULOR_TSAN=ON -DVOCABULOR_GUI=OFF -DVOCABULOR_BENCH=OFF
    phase "thread sanitizer tests" run_tests "$root/build-tsan" -j"$jobs" --no-tests=error \
      -L "^(${tsan_programs// /|})\$" -R "$tsan_tests"
    # The fuzz targets, briefly, from their seed corpora.
    CC=clang CXX=clang++ phase "fuzz build" build "$root/build-fuzz" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOCABULOR_FUZZ=ON -DVOCABULOR_GUI=OFF \
      -DVOCABULOR_TESTS=OFF -DVOCABULOR_BENCH=OFF
    phase "fuzz runs" run_tests "$root/build-fuzz"
    # The Windows builds, and their tests under Wine.
    windows "$root/build/vocabulor-cli"
    ;;
  windows)
    # The native CLI to compare with: the one in build/, else one of its own.
    native="$root/build/vocabulor-cli"
    if [ ! -x "$native" ]; then
      phase "native CLI build" build "$root/build-cli" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVOCABULOR_GUI=OFF -DVOCABULOR_TESTS=OFF -DVOCABULOR_BENCH=OFF
      native="$root/build-cli/vocabulor-cli"
    fi
    windows "$native"
    ;;
  *)
    echo "usage: $0 run|test|windows" >&2
    exit 2
    ;;
esac
