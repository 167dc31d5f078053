#!/usr/bin/env bash
# ThreadSanitizer over the tests that drive the fast run's threads: the matching tests, quillon-match
# in-process, and quillon-match as a process. Builds only those targets, in build-tsan, and runs them as ctest
# would (offscreen, the project's fixtures; the test mains give each program a home of its own). Exits non-zero on a
# report or a failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-tsan}
jobs=$(nproc)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
targets=(test_matching test_quillon_match test_quillon_match_process)
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}" quillon-match

export QT_QPA_PLATFORM=offscreen QUILLON_FIXTURES=$root/tests/fixtures
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1"
"$build/tests/matching/test_matching" --gtest_brief=1
"$build/tests/tools/test_quillon_match" --gtest_brief=1
"$build/tests/tools/test_quillon_match_process" --gtest_brief=1
