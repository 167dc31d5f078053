#!/usr/bin/env bash
# Cross-builds the widget-free libraries and their tests for 64-bit Windows (MinGW-w64) and runs every test
# program under Wine, one process per program, in a fresh Wine prefix of the build folder. Given a Linux build
# folder too, the Windows quillon-decode must give the same picture and exit status as the Linux one for every
# PngSuite file. Then the window: Qt for Windows from its cache (scripts/build_qt_windows.sh builds it when
# the cache is cold), quillon.exe and the widget tests cross-built into the folder's "-window" twin, the tests
# run under Wine on Qt's offscreen platform, and, given the Linux build, one run of the real quillon.exe in a
# virtual display (scripts/test_window_under_wine.sh).
# Usage: scripts/test_windows.sh [Windows build folder, default build-windows] [Linux build folder]
# No display is needed but that run's own: no other window may open (a dialog would wait for a click), and
# every Wine call has a time limit, so that a hang fails the script with a message instead of stalling it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-windows}")
linux=${2:+$(realpath -m "$2")}

"$root/scripts/build.sh" "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DQUILLON_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The same settings as the tests' own environment (cmake/QuillonCoreGTest.cmake). Wine turns names into
# Unix names in the locale's character set: without a UTF-8 locale no "é" or CJK name could be made.
export WINEPREFIX="$dir/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=" LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

fail() {
    echo "test_windows: $*" >&2
    exit 1
}

# One Wine server for the whole script and a new prefix under it (scripts/wine_session.sh).
# shellcheck source=wine_session.sh
source "$root/scripts/wine_session.sh"

work=$(mktemp -d)
trap 'stop_wine; rm -rf "$work"' EXIT
make_prefix "$dir/wineboot.log"

# The longest program (test_matching) takes up to 4 minutes under Wine on a loaded machine; one still running
# after 10 minutes waits on something nobody will answer (a window, a locked file).
# A failure is said and the other parts run still; the script fails at the end.
status=0
ctest --test-dir "$dir" --output-on-failure --parallel 4 --timeout 600 || {
    echo "test_windows: the Windows tests failed (a Timeout is a program that waited on something for 600 s)" >&2
    status=1
}

# Runs a Windows program under Wine with a time limit (status 124 when the limit was reached).
run_wine() {
    timeout 60 "$wine" "$@" </dev/null
}

# Runs the Windows quillon-decode on a file into windows.ppm and windows.err; its status.
decode_windows() {
    local status=0
    run_wine "$dir/tools/quillon-decode/quillon-decode.exe" "$1" >"$work/windows.ppm" 2>"$work/windows.err" || status=$?
    echo "$status"
}

# Whether the Windows run gave the Linux run's status and picture (the statuses: Linux, Windows).
same_as_linux() {
    [ "$1" = "$2" ] && cmp -s "$work/linux.ppm" "$work/windows.ppm"
}

# The Windows quillon-decode gives the same picture and exit status as the Linux one on every PngSuite file
# and every crafted image stream of tests/fixtures/inflate.
# A decode is the same every time; a run under Wine now and then is not (seen once in many runs: one file of
# the fixtures "missing" to the Windows build). So a file that differs is decoded again: a second run that
# agrees is said, with what the first printed, and the file counts as the same; one that differs again fails.
compare_decode() {
    local files=("$root"/tests/fixtures/pngsuite/*.png "$root"/tests/fixtures/inflate/*.png)
    # A name outside every code page reaches the program through the wide command line.
    cp "$root/tests/fixtures/pngsuite/basn6a08.png" "$work/日本 é.png"
    files+=("$work/日本 é.png" "$work/missing.png")
    local differ=0 once=0 f status_linux status_windows
    for f in "${files[@]}"; do
        status_linux=0
        "$linux/tools/quillon-decode/quillon-decode" "$f" >"$work/linux.ppm" 2>/dev/null || status_linux=$?
        status_windows=$(decode_windows "$f")
        same_as_linux "$status_linux" "$status_windows" && continue
        echo "quillon-decode differs on $f: Linux $status_linux, Windows $status_windows: $(head -c 300 "$work/windows.err")" >&2
        status_windows=$(decode_windows "$f")
        if same_as_linux "$status_linux" "$status_windows"; then
            echo "quillon-decode: the same on $f when run again under Wine" >&2
            once=$((once + 1))
        else
            echo "quillon-decode differs again on $f: Windows $status_windows: $(head -c 300 "$work/windows.err")" >&2
            differ=$((differ + 1))
        fi
    done
    echo "quillon-decode: ${#files[@]} files, $differ differ between Linux and Windows ($once only on a first run)"
    [ "$differ" -eq 0 ]
}

# Each comparison with the Linux build runs under the one Wine server above and says what differs.
if [ -n "$linux" ]; then
    compare_decode || status=1
    "$root/scripts/compare_windows_run.sh" "$dir" "$linux" || status=1
fi

# The window for Windows, against the Qt for Windows of the cache.
window=$dir-window
qt=$("$root/scripts/build_qt_windows.sh" | tail -1)
"$root/scripts/build.sh" "$window" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DQUILLON_QT_WINDOWS="$qt" -DQUILLON_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Its tests in a prefix of its own, with Windows' fonts in it (Tahoma, Marlett: Debian's fonts-wine).
stop_wine
export WINEPREFIX="$window/wine-prefix"
make_prefix "$window/wineboot.log"
add_wine_fonts
ctest --test-dir "$window" --output-on-failure --parallel 2 --timeout 600 || {
    echo "test_windows: the window's tests under Wine failed (a Timeout: a program waited 600 s on something)" >&2
    status=1
}
# quillon.exe, a program without a console, prints --version and --help where they are redirected to (a
# file, a pipe); typed into a console it attaches to that console instead (not seen here: Wine gives a
# program without a console the terminal as its console, with or without attaching).
for option in --version --help; do
    out=$(WINEPATH="Z:$qt/bin" timeout 60 "$wine" "$window/src/app/quillon.exe" "$option" </dev/null 2>/dev/null |
        tr -d '\r') || true
    WINEPATH="Z:$qt/bin" timeout 60 "$wine" "$window/src/app/quillon.exe" "$option" </dev/null \
        >"$work/printed.txt" 2>/dev/null || true
    case "$option" in
    --version) want="quillon " ;;
    --help) want="Usage: quillon" ;;
    esac
    if [[ "$out" != "$want"* ]] || ! tr -d '\r' <"$work/printed.txt" | grep -q "^$want"; then
        echo "test_windows: quillon.exe $option printed nothing where its output went: '${out:0:80}'" >&2
        status=1
    fi
done
stop_wine

if [ -n "$linux" ]; then
    "$root/scripts/test_window_under_wine.sh" "$window" "$linux" || status=1
fi
exit "$status"
