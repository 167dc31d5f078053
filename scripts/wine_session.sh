# Sourced by the scripts that run Windows programs under Wine, after they export WINEPREFIX and define
# fail MESSAGE: the Wine programs (wine, wineserver) and one Wine server for the prefix, whose every process
# stop_wine ends and waits for.
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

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
    echo "$(basename "$0" .sh): no socket of the Wine server seen at /tmp/$tmp/$id within 30 s" >&2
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
        timeout 60 "$wineserver" -w || echo "$(basename "$0" .sh): the Wine server of $WINEPREFIX did not end within 60 s" >&2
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
    echo "$(basename "$0" .sh): Wine processes of $WINEPREFIX still there: $left" >&2
}

# Makes WINEPREFIX anew under a server started for it, wineboot's output in LOG: a run stopped half-way leaves
# a prefix half made or half updated, so each run makes a new one.
make_prefix() {
    stop_wine
    rm -rf "$WINEPREFIX"
    start_wine
    timeout 300 "$wine" wineboot --init </dev/null >"$1" 2>&1 \
        || fail "wineboot did not make the Wine prefix within 300 s (status $?; $1)"
    [ -d "$WINEPREFIX/drive_c/windows/system32" ] || fail "wineboot left no Windows folder in $WINEPREFIX ($1)"
}

# Windows' own fonts from Debian's fonts-wine (Tahoma, the window's font, and Marlett, the title bar's
# symbols) into the prefix's font folder, so that the window looks as on Windows.
add_wine_fonts() {
    [ -f /usr/share/wine/fonts/tahoma.ttf ] || fail "no Tahoma: install fonts-wine (scripts/setup.sh)"
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
}
