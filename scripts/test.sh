#!/usr/bin/env bash
# Installs what is missing, builds Quillon and runs every test: once in an optimised build, once without Qt
# (the widget-free libraries and quillon-match), once under AddressSanitizer + UndefinedBehaviorSanitizer, then
# the tests of the fast run's threads under ThreadSanitizer, then once in Release with each of GCC and Clang;
# then the Windows builds' tests under Wine (scripts/test_windows.sh: the libraries without Qt, then the window
# against Qt for Windows, which it builds from Debian's source when its cache is cold, and one run of
# quillon.exe in a virtual display); then the Windows download, installed,
# started and uninstalled under Wine (scripts/package_windows.sh, scripts/check_windows_install.sh); then
# builds, installs, tries and removes the .deb (scripts/package_check.sh). Warnings are errors throughout.
# Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)

# Every test run sees a home and XDG folders that are empty probe folders; whatever a test writes into the
# user's own settings, data, cache or trash would appear there, and fails the tests.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
run_tests() {
    local folder
    for folder in home config data cache state; do mkdir -p "$probe/$folder"; done
    HOME=$probe/home XDG_CONFIG_HOME=$probe/config XDG_DATA_HOME=$probe/data XDG_CACHE_HOME=$probe/cache \
        XDG_STATE_HOME=$probe/state ctest "$@"
    if [ -n "$(find "$probe" -mindepth 2 -print -quit)" ]; then
        echo "The tests wrote into the home and XDG folders they were started with:" >&2
        find "$probe" -mindepth 2 >&2
        return 1
    fi
}

"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_tests --test-dir "$root/build" --output-on-failure --parallel "$jobs" --timeout 300

# The libraries, quillon-match and their tests on the standard library and zlib alone: Qt is not looked for.
"$root/scripts/build.sh" "$root/build-core" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_CORE_ONLY=ON
run_tests --test-dir "$root/build-core" --output-on-failure --parallel "$jobs" --timeout 300

"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SANITIZE=ON -DQUILLON_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_tests --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs" --timeout 600

# The tests that drive the fast run's threads, once more under ThreadSanitizer.
"$root/scripts/test_tsan.sh" "$root/build-tsan"

# Release as a packager builds it: GCC with Makefiles, Clang with Ninja.
CC=gcc CXX=g++ CMAKE_GENERATOR="Unix Makefiles" \
    "$root/scripts/build.sh" "$root/build-release-gcc" -DCMAKE_BUILD_TYPE=Release
run_tests --test-dir "$root/build-release-gcc" --output-on-failure --parallel "$jobs" --timeout 300
CC=clang CXX=clang++ "$root/scripts/build.sh" "$root/build-release-clang" -DCMAKE_BUILD_TYPE=Release
run_tests --test-dir "$root/build-release-clang" --output-on-failure --parallel "$jobs" --timeout 300

# The widget-free libraries cross-built for Windows, their tests under Wine, quillon-decode against Linux's.
"$root/scripts/test_windows.sh" "$root/build-windows" "$root/build"
# The Windows download: the zip and the installer, installed, started and uninstalled under Wine.
"$root/scripts/package_windows.sh" "$root/build-windows-window"
"$root/scripts/check_windows_install.sh" "$root/build-windows-window"

"$root/scripts/package_check.sh" "$root/build-package"
