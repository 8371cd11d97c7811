#!/usr/bin/env bash
# Sets up, builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and runs them
# all with CTest; then builds the libFuzzer targets with clang and runs each over its corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
jobs=${QV_JOBS:-$(nproc)}  # QV_JOBS limits parallel jobs on a shared machine
"$root/scripts/setup.sh"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DQV_SANITIZE=ON >/dev/null
cmake --build "$root/build/asan" -j "$jobs"
ctest --test-dir "$root/build/asan" -j "$jobs" --output-on-failure --timeout 600

if ls "$root"/fuzz/*.cpp >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON -DQV_TESTS=OFF -DQV_BENCH=OFF >/dev/null
  cmake --build "$root/build/fuzz" -j "$jobs"
  ctest --test-dir "$root/build/fuzz" -j "$jobs" --output-on-failure --timeout 600
fi
