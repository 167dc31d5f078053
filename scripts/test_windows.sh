#!/usr/bin/env bash
# Cross-builds the widget-free libraries and their tests for 64-bit Windows (MinGW-w64) and runs every test
# program under Wine, one process per program, in a Wine prefix of the build folder. Given a Linux build
# folder too, the Windows quillon-decode must give the same picture and exit status as the Linux one for every
# PngSuite file. Usage: scripts/test_windows.sh [Windows build folder, default build-windows] [Linux build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-windows}")
linux=${2:+$(realpath -m "$2")}

"$root/scripts/build.sh" "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DQUILLON_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo

wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEPREFIX="$dir/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The first start makes the prefix (some seconds); make it once here, not in a race between test programs.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot --init >/dev/null 2>&1 || true
fi
ctest --test-dir "$dir" --output-on-failure --parallel 4 --timeout 300

[ -n "$linux" ] || exit 0
# One Wine server for all the decodes, so that each start costs a tenth of a second, not a second.
# The test programs' server may still be winding down: a second one could not start.
"$wineserver" -w
"$wineserver" -p
work=$(mktemp -d)
trap 'rm -rf "$work"; "$wineserver" -k 2>/dev/null || true' EXIT
files=("$root"/tests/fixtures/pngsuite/*.png)
# A name outside every code page reaches the program through the wide command line.
cp "$root/tests/fixtures/pngsuite/basn6a08.png" "$work/日本 é.png"
files+=("$work/日本 é.png" "$work/missing.png")
differ=0
for f in "${files[@]}"; do
    status_linux=0
    status_windows=0
    "$linux/tools/quillon-decode/quillon-decode" "$f" >"$work/linux.ppm" 2>/dev/null || status_linux=$?
    "$wine" "$dir/tools/quillon-decode/quillon-decode.exe" "$f" >"$work/windows.ppm" 2>/dev/null || status_windows=$?
    if [ "$status_linux" != "$status_windows" ] || ! cmp -s "$work/linux.ppm" "$work/windows.ppm"; then
        echo "quillon-decode differs on $f: Linux $status_linux, Windows $status_windows" >&2
        differ=$((differ + 1))
    fi
done
echo "quillon-decode: ${#files[@]} files, $differ differ between Linux and Windows"
[ "$differ" -eq 0 ]
