#!/usr/bin/env bash
# Cross-builds the widget-free libraries and their tests for 64-bit Windows (MinGW-w64) and runs every test
# program under Wine, one process per program, in a Wine prefix of the build folder. Usage:
# scripts/test_windows.sh [build folder, default build-windows]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-windows}

"$root/scripts/build.sh" "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DQUILLON_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo

wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
export WINEPREFIX="$dir/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The first start makes the prefix (some seconds); make it once here, not in a race between test programs.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot --init >/dev/null 2>&1 || true
fi
ctest --test-dir "$dir" --output-on-failure --parallel 4 --timeout 300
