#!/usr/bin/env bash
# quillon-match.exe under Wine against the Linux quillon-match, end to end, on a generated corpus of 2,000
# Source + 2,000 Match textures: Report (also as --pairs), Convert with a mirror folder, Copy and Delete, each
# on its own identical copy of the corpus per side. Both sides must give the same exit status, the same report
# and pairs (times masked, Windows paths mapped to the Linux form), the same files afterwards, and for Delete
# the same files in the trash (Wine's Recycle Bin is the freedesktop.org trash of the data folder), none gone.
# Then: Ctrl+C in the middle of a Copy, reports that cannot be written (closed, full, a reader that goes away),
# and names outside every code page given through a list file. Prints the Wine/Linux time ratio per operation
# (same corpus, same --jobs).
# Usage: scripts/compare_windows_run.sh WINDOWS_BUILD LINUX_BUILD   (QUILLON_COMPARE_SIZE=2000, QUILLON_COMPARE_JOBS=4)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
windows_build=$(realpath "$1")
linux_build=$(realpath "$2")
size=${QUILLON_COMPARE_SIZE:-2000}
jobs=${QUILLON_COMPARE_JOBS:-4}
linux_program=$linux_build/tools/quillon-match/quillon-match
windows_program=$windows_build/tools/quillon-match/quillon-match.exe

wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEPREFIX="$windows_build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot --init >/dev/null 2>&1 || true
fi
# One Wine server for every run (each start then costs a tenth of a second). The caller's may be running
# already (scripts/test_windows.sh keeps one): then this one is refused and the caller's serves.
started_server=0
"$wineserver" -p >/dev/null 2>&1 && started_server=1

work=$windows_build/compare-run
rm -rf "$work"
mkdir -p "$work"
cleanup() {
    rm -rf "$work"
    [ "$started_server" -eq 0 ] || "$wineserver" -k 2>/dev/null || true
}
trap cleanup EXIT

corpus=$root/bench/out/match/$size
python3 "$root/scripts/bench_corpus.py" "$corpus" "$size" "$size" 1

# The Windows form of a Linux path under Wine's Z: drive.
windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}

# The report or pairs of one side with the times masked and that side's work folder named <work>; on the
# Windows side "\" becomes "/" (no name in the corpus holds one).
masked() {
    local side=$1 file=$2 folder=$work/$1
    if [ "$side" = windows ]; then
        folder=$(windows_path "$folder")
    fi
    FOLDER=$folder perl -pe 'BEGIN { $f = quotemeta $ENV{FOLDER} } s/$f/<work>/g;
        s/^\[\d\d:\d\d:\d\d\]/[--:--:--]/; s/((Finished in|Aborted after) )[^!]*!/$1<time>!/' "$file" |
        if [ "$side" = windows ]; then tr '\\' '/'; else cat; fi
}

# Every file under a folder with its SHA-1, by path relative to it.
tree_of() {
    (cd "$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0r sha1sum)
}

# A fresh copy of the corpus for one side and one operation: source, match, a flat mirror of the Source
# names, an empty output folder and an empty data folder for the trash.
prepare() {
    local at=$work/$1
    rm -rf "$at"
    mkdir -p "$at/out" "$at/mirror" "$at/data"
    cp -r "$corpus/source" "$corpus/match" "$at/"
    find "$at/source" -name '*.png' -exec cp -t "$at/mirror" {} +
}

# Runs one side ("<side>" in an argument standing for its folder); the wall time in milliseconds goes to $1.ms, the exit status to $1.status.
run_side() {
    local side=$1
    shift
    local at=$work/$side args=() a start end status=0
    for a in "$@"; do
        a=${a/<side>/$at}
        if [ "$side" = windows ] && [ "${a:0:1}" = / ]; then
            a=$(windows_path "$a")
        elif [ "$side" = windows ] && [ "${a:0:2}" = @/ ]; then
            a=@$(windows_path "${a:1}")
        fi
        args+=("$a")
    done
    start=$(date +%s%N)
    if [ "$side" = windows ]; then
        XDG_DATA_HOME=$at/data "$wine" "$windows_program" "${args[@]}" >"$work/$side.out" 2>"$work/$side.err" ||
            status=$?
    else
        XDG_DATA_HOME=$at/data "$linux_program" "${args[@]}" >"$work/$side.out" 2>"$work/$side.err" || status=$?
    fi
    end=$(date +%s%N)
    echo $(((end - start) / 1000000)) >"$work/$side.ms"
    echo "$status" >"$work/$side.status"
}

# The trash of one side: the names of the trashed files with their SHA-1 and the original path each
# .trashinfo records (relative to the side's folder).
trash_of() {
    local at=$work/$1 info name
    [ -d "$at/data/Trash/files" ] || return 0
    for info in "$at"/data/Trash/info/*.trashinfo; do
        [ -e "$info" ] || continue
        name=$(basename "$info" .trashinfo)
        printf '%s %s %s\n' "$(sha1sum <"$at/data/Trash/files/$name" | cut -d' ' -f1)" "$name" \
            "$(sed -n 's/^Path=//p' "$info" | perl -pe 's/%([0-9A-Fa-f]{2})/chr hex $1/ge' |
                sed "s|^$at/||")"
    done | LC_ALL=C sort
}

failures=0
differs() {
    echo "quillon-match differs between Linux and Windows: $1" >&2
    failures=$((failures + 1))
}

# Compares one output of the two sides; the differing lines are shown.
compare_outputs() {
    local what=$1
    if ! diff <(masked linux "$work/linux.$what") <(masked windows "$work/windows.$what") >"$work/diff"; then
        differs "$label: $what"
        head -20 "$work/diff" >&2
    fi
}

# One operation on both sides: LABEL then the arguments, "<side>" standing for the side's folder.
compare() {
    label=$1
    shift
    local side
    for side in linux windows; do
        prepare "$side"
        run_side "$side" "$@"
        mv "$work/$side.out" "$work/$side.report"
        mv "$work/$side.err" "$work/$side.errors"
    done
    compare_outputs report
    compare_outputs errors
    if [ "$(cat "$work/linux.status")" != "$(cat "$work/windows.status")" ]; then
        differs "$label: exit status Linux $(cat "$work/linux.status"), Windows $(cat "$work/windows.status")"
    fi
    for folder in source match mirror out; do
        if ! diff <(tree_of "$work/linux/$folder") <(tree_of "$work/windows/$folder") >"$work/diff"; then
            differs "$label: the files in $folder afterwards"
            head -20 "$work/diff" >&2
        fi
    done
    if ! diff <(trash_of linux) <(trash_of windows) >"$work/diff"; then
        differs "$label: the trash"
        head -20 "$work/diff" >&2
    fi
    local before after trashed
    before=$(find "$corpus/source" -name '*.png' | wc -l)
    after=$(find "$work/windows/source" -name '*.png' | wc -l)
    trashed=$(trash_of windows | wc -l)
    if [ $((after + trashed)) -ne "$before" ]; then
        differs "$label: $((before - after - trashed)) Source files neither left nor in Wine's Recycle Bin"
    fi
    local linux_ms windows_ms
    linux_ms=$(cat "$work/linux.ms")
    windows_ms=$(cat "$work/windows.ms")
    matches=$(grep -c 'Successfully matched' "$work/linux.report" || true)
    awk -v l="$label" -v a="$linux_ms" -v b="$windows_ms" -v m="$matches" \
        'BEGIN { printf "%-22s %7d %10d %10d %8.2f\n", l, m, a, b, b / (a > 0 ? a : 1) }'
}

# The pairs, with full paths: the same Source and Match files on both sides.
compare_pairs() {
    label="Report --pairs"
    local side
    for side in linux windows; do
        prepare "$side"
        run_side "$side" --pairs --jobs "$jobs" --recursive --source "<side>/source" --match "<side>/match"
        mv "$work/$side.out" "$work/$side.pairs"
    done
    compare_outputs pairs
    [ -s "$work/linux.pairs" ] || differs "$label: the Linux run found no pairs"
}

start=$(date +%s%N)
"$wine" "$windows_program" --version >/dev/null
# Ctrl+C (Wine turns SIGINT into the console's Ctrl+C event) in the middle of a Copy: the copy under way is
# finished, the report completed, the status 130 on both sides; every copy is whole, none left half-made.
compare_stop() {
    label="Copy stopped by Ctrl+C"
    local side pid copied made
    for side in linux windows; do
        prepare "$side"
        local at=$work/$side
        if [ "$side" = windows ]; then
            XDG_DATA_HOME=$at/data "$wine" "$windows_program" --jobs "$jobs" --operation copy \
                --output "$(windows_path "$at/out")" --recursive --source "$(windows_path "$at/source")" \
                --match "$(windows_path "$at/match")" >"$work/$side.report" 2>"$work/$side.errors" &
        else
            XDG_DATA_HOME=$at/data "$linux_program" --jobs "$jobs" --operation copy --output "$at/out" --recursive \
                --source "$at/source" --match "$at/match" >"$work/$side.report" 2>"$work/$side.errors" &
        fi
        pid=$!
        until [ -n "$(find "$at/out" -name 'tex_*.png' -print -quit)" ] || ! kill -0 "$pid" 2>/dev/null; do
            sleep 0.01
        done
        kill -INT "$pid" 2>/dev/null || true
        local status=0
        wait "$pid" || status=$?
        [ "$status" -eq 130 ] || differs "$label: $side exit status $status, not 130"
        grep -q '\] >> \[!\] Process Aborted after ' "$work/$side.report" ||
            differs "$label: $side report has no 'Process Aborted' summary"
        [ "$(tail -c 2 "$work/$side.report" | od -An -c | tr -d ' ')" = '\r\n' ] ||
            differs "$label: $side report does not end with its summary line"
        copied=$(grep -c '> Copied file' "$work/$side.report" || true)
        made=$(find "$at/out" -type f | wc -l)
        [ "$copied" -eq "$made" ] || differs "$label: $side reports $copied copies, made $made files"
        [ "$copied" -lt "$copy_matches" ] || differs "$label: $side was not stopped before the end"
        local file
        for file in "$at"/out/*; do
            cmp -s "$file" "$(find "$at/source" -name "$(basename "$file")" -print -quit)" ||
                differs "$label: $side copy $(basename "$file") is not whole"
        done
        printf '%-22s %7s stopped after %d copies\n' "$label" "$side" "$copied"
    done
}

# Runs one side with standard output sent as HOW says (closed, full: /dev/full, gone: a reader that stops
# after ten bytes); the exit status and the messages go to $side.status and $side.errors.
run_unwritable() {
    local side=$1 how=$2
    shift 2
    local program=("$linux_program") status=0
    [ "$side" = linux ] || program=("$wine" "$windows_program")
    case $how in
    closed) "${program[@]}" "$@" >&- 2>"$work/$side.errors" || status=$? ;;
    full) "${program[@]}" "$@" >/dev/full 2>"$work/$side.errors" || status=$? ;;
    gone)
        set +e
        "${program[@]}" "$@" 2>"$work/$side.errors" | head -c 10 >/dev/null
        status=${PIPESTATUS[0]}
        set -e
        ;;
    esac
    echo "$status" >"$work/$side.status"
}

# A report that cannot be written is an error with the same message and status on both sides.
compare_unwritable() {
    local how pairs side
    for how in closed full gone; do
        for pairs in "" --pairs; do
            label="Report to $how output${pairs:+ with $pairs}"
            for side in linux windows; do
                local at=$work/$side
                if [ "$side" = windows ]; then at=$(windows_path "$at"); fi
                run_unwritable "$side" "$how" $pairs --jobs "$jobs" --recursive --source "$at/source" \
                    --match "$at/match"
            done
            compare_outputs errors
            if [ "$(cat "$work/linux.status")" != "$(cat "$work/windows.status")" ]; then
                differs "$label: exit status Linux $(cat "$work/linux.status"), Windows $(cat "$work/windows.status")"
            fi
            printf '%-30s status %s: %s\n' "$label" "$(cat "$work/windows.status")" "$(head -1 "$work/windows.errors")"
        done
    done
}

# Names outside every code page, in folders and in a list file with relative lines: the same pairs.
compare_names() {
    label="Names outside the code page"
    local side pair
    pair=$(grep -m1 'Successfully matched' "$work/first.report" | sed "s/.*matched '\(.*\)' to '\(.*\)'!.*/\1 \2/")
    for side in linux windows; do
        local at=$work/$side
        rm -rf "$at"
        mkdir -p "$at/日本 é/源" "$at/日本 é/照合"
        cp "$(find "$corpus/source" -name "${pair% *}")" "$at/日本 é/源/テクスチャ ü.png"
        cp "$(find "$corpus/match" -name "${pair#* }")" "$at/日本 é/照合/Ωmega ß.png"
        printf '源\r\n' >"$at/日本 é/sources.list"
        run_side "$side" --pairs --source "@<side>/日本 é/sources.list" --match "<side>/日本 é/照合"
        mv "$work/$side.out" "$work/$side.pairs"
    done
    compare_outputs pairs
    compare_outputs err
    grep -q 'テクスチャ ü.png' "$work/linux.pairs" || differs "$label: the Linux run did not match the pair"
    printf '%-30s %s\n' "$label" "$(masked windows "$work/windows.pairs" | sed -n 1p)"
}

echo "quillon-match on $size + $size textures, $jobs jobs (times in ms; Wine's include its start, here" \
    "$((($(date +%s%N) - start) / 1000000)) ms for --version):"
printf '%-22s %7s %10s %10s %8s\n' operation matches linux-ms wine-ms ratio
common=(--jobs "$jobs" --recursive --source "<side>/source" --match "<side>/match")
compare "Report" "${common[@]}"
cp "$work/linux.report" "$work/first.report"
compare "Convert with a mirror" --operation convert --mirror "<side>/mirror" "${common[@]}"
compare "Copy" --operation copy --output "<side>/out" "${common[@]}"
copy_matches=$matches
compare "Delete" --operation delete "${common[@]}"
compare_pairs
compare_stop
compare_unwritable
compare_names
echo "quillon-match: $failures differences between Linux and Windows"
[ "$failures" -eq 0 ]
