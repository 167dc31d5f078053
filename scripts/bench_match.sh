#!/usr/bin/env bash
# The match benchmark: quillon-match on seeded dump-like corpora against decoding every file once with our
# decoder on the same number of threads. Prints, per corpus and thread count, the wall time and peak memory
# of quillon-match, the decode-once time, and their ratio; then the same run through the main window in
# Turbo Mode on all cores (bench/window_match, under Xvfb when it is installed), against quillon-match.
# Usage: scripts/bench_match.sh [SIZE...]   (default: 2000 10000; each SIZE is SIZE Source + SIZE Match)
# Corpora are made once in bench/out/match/SIZE; the builds go to build-bench-match and build-bench-window
# (Release).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLON_BENCH_BUILD:-$root/build-bench-match}
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(2000 10000)
cores=$(nproc)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_BUILD_TESTS=OFF \
    -DQUILLON_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$cores" --target quillon-match quillon-decode-all >/dev/null
match=$build/tools/quillon-match/quillon-match
decode=$build/tools/quillon-match/quillon-decode-all
window_build=${QUILLON_BENCH_WINDOW_BUILD:-$root/build-bench-window}
cmake -S "$root/bench/window_match" -B "$window_build" -G Ninja >/dev/null
cmake --build "$window_build" --parallel "$cores" >/dev/null
window=$window_build/window_match

# Wall seconds and peak resident KiB of a command, as "SECONDS KIB".
measure() {
    local log
    log=$(mktemp)
    /usr/bin/time -f "%e %M" -o "$log" "$@" >/dev/null 2>"$log.err" || true
    cat "$log"
    rm -f "$log" "$log.err"
}

sizes_done=()
printf '%-13s %5s  %12s %12s  %12s  %6s\n' corpus jobs match-s peak-MiB decode-once-s ratio
for size in "${sizes[@]}"; do
    corpus=$root/bench/out/match/$size
    python3 "$root/scripts/bench_corpus.py" "$corpus" "$size" "$size" 1
    list=$corpus/all.list
    [ -f "$list" ] || find "$corpus/source" "$corpus/match" -name '*.png' | sort >"$list"
    for jobs in 1 "$cores"; do
        # Warm the page cache so that both sides read from memory.
        "$decode" "$jobs" @"$list" >/dev/null
        read -r match_s match_kib < <(measure "$match" --jobs "$jobs" --recursive --source "$corpus/source" \
            --match "$corpus/match")
        decode_s=$("$decode" "$jobs" @"$list" | awk '{print $NF}')
        awk -v c="${size}+${size}" -v j="$jobs" -v m="$match_s" -v k="$match_kib" -v d="$decode_s" \
            'BEGIN { printf "%-13s %5d  %12.2f %12.1f  %12.2f  %6.2f\n", c, j, m, k / 1024, d, m / d }'
    done
    sizes_done+=("$size:$match_s")
done

# The window: its run (Start to the end, without the opening wait that the command line skips) against the
# whole quillon-match process on all cores, measured above.
echo
printf '%-13s %12s %12s %12s  %6s\n' corpus window-add-s window-run-s peak-MiB ratio
for done_size in "${sizes_done[@]}"; do
    size=${done_size%%:*}
    match_s=${done_size#*:}
    corpus=$root/bench/out/match/$size
    if command -v xvfb-run >/dev/null; then
        line=$(QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$window" "$corpus/source" \
            "$corpus/match" 2>/dev/null)
    else
        line=$(QT_QPA_PLATFORM=offscreen "$window" "$corpus/source" "$corpus/match" 2>/dev/null)
    fi
    echo "$line" | awk -v c="${size}+${size}" -v m="$match_s" '{
        for (k = 1; k < NF; ++k) v[$k] = $(k + 1)
        printf "%-13s %12.2f %12.2f %12.1f  %6.2f\n", c, v["adding-s"], v["run-s"], v["peak-MiB"], v["run-s"] / m }'
done
