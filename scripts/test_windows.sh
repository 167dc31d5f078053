#!/usr/bin/env bash
# Cross-builds the widget-free libraries and their tests for 64-bit Windows (MinGW-w64) and runs every test
# program under Wine, one process per program, in a fresh Wine prefix of the build folder. Given a Linux build
# folder too, the Windows quillon-decode must give the same picture and exit status as the Linux one for every
# PngSuite file. Usage: scripts/test_windows.sh [Windows build folder, default build-windows] [Linux build folder]
# No display is needed: no window may open (a dialog would wait for a click), and every Wine call has a time
# limit, so that a hang fails the script with a message instead of stalling it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-windows}")
linux=${2:+$(realpath -m "$2")}

"$root/scripts/build.sh" "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DQUILLON_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo

wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
# The same settings as the tests' own environment (cmake/QuillonCoreGTest.cmake). Wine turns names into
# Unix names in the locale's character set: without a UTF-8 locale no "é" or CJK name could be made.
export WINEPREFIX="$dir/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=" LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

fail() {
    echo "test_windows: $*" >&2
    exit 1
}

# One Wine server for the whole script, a child of this shell, and the prefix made once under it. Wine's own
# programs (explorer, services, winedevice) live as long as their server and hold the output of whoever
# started them: started by a test program, they kept ctest waiting on that program's output until the
# server ended, seconds later, or never under a persistent server left from an earlier run. The server
# outlives its last program by 60 s at most, so that one left behind by a killed run ends by itself.
server=
start_wine() {
    mkdir -p "$WINEPREFIX"
    "$wineserver" -f -p60 </dev/null >/dev/null 2>&1 &
    server=$!
    # Its socket, in Wine's folder for this prefix (Debian names that folder in the prefix).
    local id tmp
    id=server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")
    for _ in $(seq 300); do
        kill -0 "$server" 2>/dev/null || fail "the Wine server did not start (is another one running for $WINEPREFIX?)"
        tmp=$(cat "$WINEPREFIX/wineserver" 2>/dev/null || echo ".wine-$(id -u)")
        [ -S "/tmp/$tmp/$id/socket" ] && return 0
        sleep 0.1
    done
    # Wine's clients wait for a server that is still starting: go on, but say so.
    echo "test_windows: no socket of the Wine server seen at /tmp/$tmp/$id within 30 s" >&2
}

# The Wine processes of this prefix, found by their environment and program.
prefix_processes() {
    local p
    # grep fails when nothing matches and when a process ends while it reads.
    { grep -lzxF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null || true; } | cut -d/ -f3 | while read -r p; do
        case $(readlink "/proc/$p/exe" 2>/dev/null) in
        */wine64 | */wine | */wine64-preloader | */wine-preloader | */wineserver*) echo "$p" ;;
        esac
    done
}

# Ends every Wine process of this prefix and waits until the last one is gone. Wine's own programs outlive
# a server that was killed (a run killed with its process group): no server can end them, so they are ended
# here by their ids.
stop_wine() {
    if [ -d "$WINEPREFIX" ]; then
        timeout 60 "$wineserver" -k >/dev/null 2>&1 || true
        timeout 60 "$wineserver" -w || echo "test_windows: the Wine server of $WINEPREFIX did not end within 60 s" >&2
    fi
    if [ -n "$server" ]; then
        kill -KILL "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
        server=
    fi
    local left
    for _ in $(seq 50); do
        left=$(prefix_processes | tr '\n' ' ')
        [ -n "${left// /}" ] || return 0
        # shellcheck disable=SC2086 # one id a word
        kill -KILL $left 2>/dev/null || true
        sleep 0.1
    done
    echo "test_windows: Wine processes of $WINEPREFIX still there: $left" >&2
}

# A run stopped half-way leaves a prefix half made or half updated: each run makes a new one.
stop_wine
rm -rf "$WINEPREFIX"
work=$(mktemp -d)
trap 'stop_wine; rm -rf "$work"' EXIT
start_wine
timeout 300 "$wine" wineboot --init </dev/null >"$dir/wineboot.log" 2>&1 \
    || fail "wineboot did not make the Wine prefix within 300 s (status $?; $dir/wineboot.log)"
[ -d "$WINEPREFIX/drive_c/windows/system32" ] || fail "wineboot left no Windows folder in $WINEPREFIX ($dir/wineboot.log)"

# The longest program (test_matching) takes up to 4 minutes under Wine on a loaded machine; one still running
# after 10 minutes waits on something nobody will answer (a window, a locked file).
ctest --test-dir "$dir" --output-on-failure --parallel 4 --timeout 600 \
    || fail "the Windows tests failed (a Timeout is a program that waited on something for 600 s)"

[ -n "$linux" ] || exit 0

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

# The Windows quillon-decode gives the same picture and exit status as the Linux one on every PngSuite file.
# A decode is the same every time; a run under Wine now and then is not (seen once in many runs: one file of
# the fixtures "missing" to the Windows build). So a file that differs is decoded again: a second run that
# agrees is said, with what the first printed, and the file counts as the same; one that differs again fails.
compare_decode() {
    local files=("$root"/tests/fixtures/pngsuite/*.png)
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
status=0
compare_decode || status=1
"$root/scripts/compare_windows_run.sh" "$dir" "$linux" || status=1
exit "$status"
