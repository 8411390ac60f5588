#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# usage: tools/fuzz.sh [seconds per target, default 300]
set -euo pipefail
seconds=${1:-300}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DVOCABULOR_FUZZ=ON -DVOCABULOR_GUI=OFF \
  -DVOCABULOR_TESTS=OFF -DVOCABULOR_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_word_pass fuzz_index_open fuzz_unicode_scan fuzz_list_merge
# Each target runs to its end; a crash (libFuzzer's status) fails the script
# after the last. Of the output only the counts, the errors and where the
# crashing input went are shown.
crashed=()
for target in word_pass index_open unicode_scan list_merge; do
  work="$build/fuzz/corpus-$target"
  mkdir -p "$work"
  echo "== fuzz_$target for ${seconds}s"
  "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 "$work" "$root/fuzz/corpus/$target" 2>&1 |
    { grep -E 'stat::number_of_executed_units|Done|ERROR|SUMMARY|Test unit written' || true; } ||
    crashed+=("fuzz_$target")
done
if [ ${#crashed[@]} -gt 0 ]; then
  echo "FAIL: ${crashed[*]}" >&2
  exit 1
fi
