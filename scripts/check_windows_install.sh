#!/usr/bin/env bash
# Installs the Windows installer that scripts/package_windows.sh made silently under Wine, in a fresh prefix
# that reaches no Linux folder (its Z: drive is taken away, so the programs find only what was installed),
# checks what it installed, starts both installed programs (quillon-match.exe on two textures, quillon.exe
# until its window is shown, then closed as a user closes it), uninstalls silently and checks that nothing
# is left. Runs in a virtual display of its own (xvfb-run). Every Wine call has a time limit.
# Usage: scripts/check_windows_install.sh [BUILD_DIR, default build-windows-window]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-windows-window}")
if [ -z "${QUILLON_IN_XVFB:-}" ]; then
    exec env QUILLON_IN_XVFB=1 timeout 1200 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi

fail() {
    echo "check_windows_install: FAILED: $*" >&2
    exit 1
}
step() { echo "== Windows install check: $*"; }

installers=("$dir"/dist/quillon-*-windows-x64-setup.exe)
[ ${#installers[@]} -eq 1 ] && [ -f "${installers[0]}" ] || fail "no single installer in $dir/dist: run scripts/package_windows.sh"
installer=${installers[0]}
version=$(basename "$installer" | sed 's/^quillon-\(.*\)-windows-x64-setup\.exe$/\1/')
stage=$dir/dist/quillon-$version-windows-x64

# The zip holds the staged files and nothing else, and is what the installer installs.
zip=$dir/dist/quillon-$version-windows-x64.zip
unpacked=$dir/install-zip
rm -rf "$unpacked"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$unpacked" \
    || fail "$zip cannot be unpacked"
diff -r "$stage" "$unpacked/quillon-$version-windows-x64" || fail "$zip does not hold the staged files"
rm -rf "$unpacked"

export WINEPREFIX="$dir/install-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=" LC_ALL=C.UTF-8
# shellcheck source=wine_session.sh
source "$root/scripts/wine_session.sh"
trap stop_wine EXIT
step "a fresh Wine prefix"
make_prefix "$dir/install-wineboot.log"
# Windows' side sees only its own C: drive, as on a machine that never had Quillon.
rm -f "$WINEPREFIX/dosdevices/z:"
drive_c=$WINEPREFIX/drive_c
mkdir -p "$drive_c/check"
cp "$installer" "$drive_c/check/setup.exe"

# Runs a Windows program from C:\check under a time limit of SECONDS; its status.
run_windows() {
    local seconds=$1
    shift
    (cd "$drive_c/check" && timeout "$seconds" "$wine" "$@" </dev/null)
}
# Waits until every program of the prefix but Wine's own has ended: an NSIS uninstaller carries on from a
# copy of itself after the one started has returned.
settle() {
    local left
    for _ in $(seq 600); do
        left=$(prefix_programs)
        [ -z "$left" ] && return 0
        sleep 0.1
    done
    fail "still running 60 s after $1: $left"
}
# The Windows programs of the prefix still running, Wine's own services and desktop left out.
prefix_programs() {
    local p
    for p in $(prefix_processes); do
        tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -viE '(wineserver|\\(services|winedevice|plugplay|explorer|svchost|rpcss|conhost|tabtip|wineboot)\.exe)' || true
    done
}
# Every file and folder of drive C: (a file with its size) but the check's own folder.
drive_c_files() {
    (cd "$drive_c" && find . -path ./check -prune -o -type d -printf 'd %p\n' -o -printf '%y %s %p\n' | LC_ALL=C sort)
}
# The registry's keys, not their values, but Wine's own (Software\Wine: what a program set for the session).
registry_keys() {
    rm -f "$drive_c/check/registry.reg"
    run_windows 120 regedit /E 'C:\check\registry.reg' || fail "regedit could not export the registry"
    iconv -f UTF-16 -t UTF-8 "$drive_c/check/registry.reg" | tr -d '\r' | sed -n 's/^\(\[[^]]*\]\)$/\1/p' \
        | grep -v '\\Software\\Wine[]\\]' | LC_ALL=C sort
}

step "install silently"
settle "the prefix was made"
drive_c_files >"$dir/install-before.files"
registry_keys >"$dir/install-before.keys"
status=0
run_windows 300 'C:\check\setup.exe' /S || status=$?
[ "$status" -eq 0 ] || fail "the silent install ended with status $status"
settle "the install"
installed=$(find "$drive_c/users" -maxdepth 5 -type d -path '*/AppData/Local/Programs/Quillon' -print -quit)
[ -n "$installed" ] || fail "no AppData\\Local\\Programs\\Quillon after the install"
# Every file of the zip, the same bytes, and the uninstaller: nothing else.
(cd "$stage" && find . -type f | LC_ALL=C sort) >"$dir/install-expected.files"
echo ./Uninstall.exe >>"$dir/install-expected.files"
(cd "$installed" && find . -type f | LC_ALL=C sort) >"$dir/install-got.files"
diff -u <(LC_ALL=C sort "$dir/install-expected.files") "$dir/install-got.files" || fail "the installed files are not the zip's"
while read -r file; do
    [ "$file" = ./Uninstall.exe ] || cmp -s "$stage/$file" "$installed/$file" || fail "$file differs from the zip's"
done <"$dir/install-got.files"
# The explorer's Details of quillon.exe name its copyright and licence, as LICENSE does.
strings -el "$installed/quillon.exe" | grep -qxF "$(sed -n 's/^\(Copyright (c) .*\)$/\1/p' "$root/LICENSE"). MIT License." \
    || fail "quillon.exe's version resource names no copyright and MIT License"
shortcut=$(find "$drive_c/users" -path '*/Start Menu/Programs/Quillon.lnk' -print -quit)
[ -n "$shortcut" ] || fail "no Quillon.lnk in the Start menu"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon'
uninstall=$(run_windows 60 reg query "$uninstall_key" /v QuietUninstallString | tr -d '\r' |
    sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
windows_installed='C:\'$(realpath --relative-to="$drive_c" "$installed" | tr / '\\')
[ "$uninstall" = "\"$windows_installed\\Uninstall.exe\" /S" ] || fail "the uninstall entry says: '$uninstall'"

step "start the installed programs"
# With WINEDEBUG=+loaddll Wine names every DLL a program loads, "native" for one from a file, not its own.
# The DLLs a +loaddll log shows loaded from files, one a line.
native_dlls() {
    sed -n 's/.*Loaded L"\(.*\.dll\)" at [0-9A-Fa-f]*: native$/\1/p' "$1" | sed 's/\\\\/\\/g'
}
program="$windows_installed\\quillon-match.exe"
lines=$(WINEDEBUG=-all,+loaddll run_windows 60 "$program" --version 2>"$dir/install-quillon-match.err" | tr -d '\r') \
    || fail "quillon-match.exe --version failed: $(tail -c 2000 "$dir/install-quillon-match.err")"
[ "$(echo "$lines" | head -n 1)" = "quillon-match $version" ] \
    && echo "$lines" | grep -qx "This is free software under the MIT License; there is NO WARRANTY." \
    || fail "quillon-match.exe --version: $lines"
# Two textures of one picture and one of another: one pair.
mkdir -p "$drive_c/check/source" "$drive_c/check/match"
cp "$root/tests/fixtures/pngsuite/basn6a08.png" "$drive_c/check/source/wall.png"
cp "$root/tests/fixtures/pngsuite/basn6a08.png" "$drive_c/check/match/wall_v2.png"
cp "$root/tests/fixtures/pngsuite/basn0g08.png" "$drive_c/check/match/sky_v2.png"
pairs=$(run_windows 120 "$program" --pairs --source 'C:\check\source' --match 'C:\check\match' | tr -d '\r') \
    || fail "quillon-match.exe --pairs failed"
[ "$pairs" = 'C:\check\source\wall.png	C:\check\match\wall_v2.png	ok' ] || fail "quillon-match.exe --pairs: '$pairs'"

# The window: shown under its caption within 120 s.
WINEDEBUG=-all,+loaddll run_windows 300 "$windows_installed\\quillon.exe" >"$dir/install-quillon.out" 2>"$dir/install-quillon.err" &
window_pid=$!
window=
for _ in $(seq 240); do
    window=$(xdotool search --onlyvisible --name '^Quillon - ' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.5
done
[ -n "$window" ] || fail "quillon.exe showed no window within 120 s: $(tail -c 2000 "$dir/install-quillon.err")"
echo "quillon.exe shows \"$(xdotool getwindowname "$window")\", $(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')"
# Closed as the window's close box closes it: the program ends at once with status 0.
run_windows 60 taskkill /im quillon.exe >/dev/null
status=0
wait "$window_pid" || status=$?
[ "$status" -eq 0 ] || fail "quillon.exe ended with status $status when closed: $(tail -c 2000 "$dir/install-quillon.err")"
settle "quillon.exe was closed"
# The two programs loaded every DLL of the package, from the installed folder, and no other DLL of a file.
(cd "$stage" && find . -name '*.dll' | while read -r dll; do
    dll=${dll#./}
    echo "$windows_installed\\${dll//\//\\}"
done | LC_ALL=C sort) >"$dir/install-expected.dlls"
native_dlls "$dir/install-quillon-match.err" >"$dir/install-loaded.dlls"
native_dlls "$dir/install-quillon.err" >>"$dir/install-loaded.dlls"
LC_ALL=C sort -u -o "$dir/install-loaded.dlls" "$dir/install-loaded.dlls"
diff -u "$dir/install-expected.dlls" "$dir/install-loaded.dlls" \
    || fail "the DLLs the programs loaded (+) are not the package's (-)"

step "uninstall silently"
status=0
run_windows 120 "$windows_installed\\Uninstall.exe" /S || status=$?
[ "$status" -eq 0 ] || fail "the silent uninstall ended with status $status"
settle "the uninstall"
# The uninstaller's copy in the temporary folder is gone once Windows has started again (wineboot -r).
run_windows 120 wineboot -r || fail "wineboot -r did not restart Windows within 120 s"
settle "the restart"
[ ! -e "$installed" ] || fail "left in the install folder: $(cd "$installed" && find . | head -20)"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is still there"
! run_windows 60 reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstall entry is still in the registry"
drive_c_files >"$dir/install-after.files"
registry_keys >"$dir/install-after.keys"
diff -u "$dir/install-before.files" "$dir/install-after.files" || fail "drive C: is not as it was before the install"
diff -u "$dir/install-before.keys" "$dir/install-after.keys" || fail "the registry has keys it did not have before the install"
echo "check_windows_install: passed: $(basename "$installer") installed, both programs started, uninstalled, nothing left"
