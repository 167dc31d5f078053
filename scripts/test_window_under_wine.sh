#!/usr/bin/env bash
# One run of the real quillon.exe under Wine in a virtual display (Xvfb), driven from outside as a user drives
# it (xdotool): Shift+Add of the benchmark's Source folder (2,000 textures in subfolders) through the open
# dialog's "<Entire Folder>", the same for its Match folder, Turbo Mode, Start. The report pane's text, read
# through the clipboard, must equal quillon-match's report of the same folders (times masked). A screenshot of
# the window at the end is kept in WINDOW_BUILD/artefacts.
# Usage: scripts/test_window_under_wine.sh WINDOW_BUILD LINUX_BUILD   (QUILLON_COMPARE_SIZE=2000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "$1")
linux=$(realpath -m "$2")
program=$dir/src/app/quillon.exe
qt=$("$root/scripts/build_qt_windows.sh" --print-prefix)
size=${QUILLON_COMPARE_SIZE:-2000}
corpus=$root/bench/out/match/$size
artefacts=$dir/artefacts

fail() {
    echo "test_window_under_wine: $*" >&2
    exit 1
}
[ -f "$program" ] || fail "no $program: build the window for Windows first (scripts/test_windows.sh)"
python3 "$root/scripts/bench_corpus.py" "$corpus" "$size" "$size" 1

# Qt's and the compiler's DLLs from the Qt folder; the rest as for the tests (scripts/test_windows.sh).
export WINEPREFIX="$dir/wine-window-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
export LC_ALL=C.UTF-8 WINEPATH="Z:$qt/bin"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# shellcheck source=wine_session.sh
source "$root/scripts/wine_session.sh"

work=$(mktemp -d)
xvfb=
app=
cleanup() {
    stop_wine
    [ -z "$app" ] || wait "$app" 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    [ -z "$xvfb" ] || wait "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of its own: Xvfb picks a free number and says it.
Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display number within 10 s"
export DISPLAY=:$(head -1 "$work/display")

make_prefix "$dir/wineboot-window.log"
add_wine_fonts

# Every xdotool call has a time limit too: a window that never comes must not stall the run.
xdo() {
    timeout 60 xdotool "$@"
}

# The first visible window whose title matches, waited for up to $2 seconds; its id, or nothing.
window_named() {
    local id
    for _ in $(seq "$(($2 * 4))"); do
        id=$(xdo search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && echo "$id" && return 0
        sleep 0.25
    done
}

# Whether the window has drawn itself: a screenshot of it holds more than a few colours.
painted() {
    local colours
    colours=$(timeout 30 import -window "$1" png:- 2>/dev/null | timeout 30 convert png:- -format %k info: 2>/dev/null || echo 0)
    [ "${colours:-0}" -gt 8 ]
}

# The pixels of a part of the main window (W H X Y in its own coordinates), as a digest.
pixels_of() {
    timeout 30 import -window "$main" png:- 2>/dev/null |
        timeout 30 convert png:- -crop "${1}x${2}+${3}+${4}" +repage rgb:- 2>/dev/null | sha1sum
}

# A screenshot of the whole display into the artefacts, named for the step it shows.
shot() {
    mkdir -p "$artefacts"
    timeout 30 import -window root "$artefacts/$1.png" || echo "test_window_under_wine: no screenshot $1" >&2
}

# A click at a point of the main window (in its own coordinates), with the modifier key $4 held, if any.
click() {
    if [ -n "${4:-}" ]; then
        xdo keydown "$4" mousemove --window "$1" "$2" "$3" click 1 keyup "$4"
    else
        xdo mousemove --window "$1" "$2" "$3" click 1
    fi
}

timeout 900 "$wine" "$program" </dev/null >"$work/quillon.log" 2>&1 &
app=$!
main=$(window_named '^Quillon - ' 120)
[ -n "$main" ] || fail "quillon.exe showed no window within 120 s ($(head -c 500 "$work/quillon.log"))"
for _ in $(seq 120); do
    painted "$main" && break
    sleep 0.5
done
painted "$main" || fail "the window did not paint itself within 60 s"

# The controls' places in the window (fixed: the window is never resized). The middle of each list's Remove
# button is drawn the same whenever the list's frame is enabled, and greyed while the list is being added to.
add_source=(45 451)
add_match=(723 451)
remove_source=(48 14 92 445)
remove_match=(48 14 770 445)
enabled_source=$(pixels_of "${remove_source[@]}")
enabled_match=$(pixels_of "${remove_match[@]}")
turbo=(253 455)
start=(624 455)
report_toggle=(662 10)
report_text=(456 136)

# Shift+Add of a list, then "<Entire Folder>" of FOLDER in the open dialog: the folder's path typed into the
# name box and Enter opens it, and Enter again takes the whole folder. While the window is still adding,
# the list buttons do not answer: the click is made again until the dialog comes.
add_folder() {
    local x=$1 y=$2 folder=$3 dialog=
    shift 3
    for _ in $(seq 30); do
        click "$main" "$x" "$y" shift
        dialog=$(window_named '^Select Texture Files or Folder$' 10)
        [ -n "$dialog" ] && break
    done
    [ -n "$dialog" ] || fail "the open dialog did not come for $folder"
    for _ in $(seq 40); do
        painted "$dialog" && break
        sleep 0.25
    done
    xdo windowfocus --sync "$dialog" || true
    xdo key --clearmodifiers ctrl+a
    xdo type --delay 15 "Z:$folder"
    shot "dialog-$(basename "$folder")"
    xdo key Return
    sleep 1
    xdo key Return
    for _ in $(seq 120); do
        [ -z "$(xdo search --onlyvisible --name '^Select Texture Files or Folder$' 2>/dev/null || true)" ] && break
        sleep 0.5
    done
    [ -z "$(xdo search --onlyvisible --name '^Select Texture Files or Folder$' 2>/dev/null || true)" ] ||
        fail "the open dialog for $folder did not close"
    # The addition has ended once the list's frame is enabled again (the other list and Start are not locked).
    local enabled=$1
    shift
    for _ in $(seq 600); do
        [ "$(pixels_of "$@")" = "$enabled" ] && return 0
        sleep 0.5
    done
    fail "adding $folder did not end within 5 minutes"
}

# The report pane's whole text, through the clipboard (Ctrl+A, Ctrl+C in the pane), CR LF made LF.
read_report() {
    click "$main" "${report_text[@]}"
    xdo key --clearmodifiers ctrl+a ctrl+c
    sleep 0.5
    timeout 20 xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true
}

add_folder "${add_source[@]}" "$corpus/source" "$enabled_source" "${remove_source[@]}"
shot added-source
add_folder "${add_match[@]}" "$corpus/match" "$enabled_match" "${remove_match[@]}"
click "$main" "${turbo[@]}"
click "$main" "${report_toggle[@]}"
# Start waits for the Match list's addition: it is clicked again until the run has written its header.
started=
for _ in $(seq 60); do
    click "$main" "${start[@]}"
    sleep 2
    if read_report | grep -q '>> Starting operation'; then
        started=1
        break
    fi
done
[ -n "$started" ] || fail "the run did not start (the report: $(read_report | tail -5))"
finished=
for _ in $(seq 300); do
    read_report >"$work/pane.txt"
    if grep -q '>> Process Finished\|>> Process Aborted\|Aborted after' "$work/pane.txt"; then
        finished=1
        break
    fi
    sleep 2
done
shot quillon-under-wine
[ -n "$finished" ] || fail "the run did not finish within 10 minutes (screenshot: $artefacts/quillon-under-wine.png)"

# The same run by quillon-match (Linux), and both reports with their times masked. The pane draws its rules
# (the lines of "=" and "-") as long as its width takes in its font, so a rule is compared as a rule.
"$linux/tools/quillon-match/quillon-match" -q -r --source "$corpus/source" --match "$corpus/match" >"$work/cli.txt" ||
    fail "quillon-match failed on the corpus"
masked() {
    tr -d '\r' | perl -ne 'print if /^\[\d\d:\d\d:\d\d\] >> Starting operation/ .. eof' |
        perl -pe 's/^\[\d\d:\d\d:\d\d\]/[--:--:--]/; s/((Finished in|Aborted after) )[^!]*!/$1<time>!/;
            s/^([=-])\1{7,}$/<rule $1>/'
}
masked <"$work/pane.txt" >"$artefacts/report-window.txt"
masked <"$work/cli.txt" >"$artefacts/report-quillon-match.txt"
if ! diff "$artefacts/report-quillon-match.txt" "$artefacts/report-window.txt" >"$work/diff"; then
    head -30 "$work/diff" >&2
    fail "the window's report under Wine differs from quillon-match's ($artefacts/report-*.txt)"
fi
echo "test_window_under_wine: the window's report under Wine equals quillon-match's" \
    "($(grep -c 'Successfully matched' "$artefacts/report-window.txt") matches); screenshot $artefacts/quillon-under-wine.png"

# Alt+F4 closes the window as the system's close does; no run is active, so nothing is asked.
xdo key --window "$main" alt+F4 || true
for _ in $(seq 60); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.5
done
kill -0 "$app" 2>/dev/null && fail "quillon.exe did not end within 30 s of Alt+F4"
app=
exit 0
