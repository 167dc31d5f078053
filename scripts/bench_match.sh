#!/usr/bin/env bash
# The match benchmark: quillon-match on seeded dump-like corpora against decoding every file once with our
# decoder on the same number of threads. Prints, per corpus and thread count, the wall time and peak memory
# of quillon-match, the decode-once time (the decoding alone, and the whole decode-once process), and the
# ratios; each time is the median of QUILLON_BENCH_REPEAT runs (3). Then the same run through the main window in
# Turbo Mode on all cores (bench/window_match, under Xvfb when it is installed), against quillon-match.
# Then the peak memory of quillon-match on all cores per tolerance (0, 8, 64, 128) and with Multiple Matches,
# on the corpora of QUILLON_BENCH_MEMORY_SIZES (default 10000), and with the defaults (and at tolerance 0) on
# QUILLON_BENCH_LARGE_SIZE + as many (default 100000: about 4.5 GB of files and a few minutes to make them once;
# 0 leaves it out). Then the time against the libpng floor (bench_floor.sh); the same on one-size corpora
# whose top rows tell nothing apart (QUILLON_BENCH_ONE_SIZES + as many, default 2000 8000 32000; 64 x 64, the
# top half transparent), at 1 job and all jobs, with how the time grows from one size to the next; the
# real-texture benchmark (bench_real_textures.sh; QUILLON_BENCH_REAL=0 leaves it out); and last the decoder
# alone against libpng on one thread (bench_png_decode) on the files of the first corpus.
# Usage: scripts/bench_match.sh [SIZE...]   (default: 2000 10000; each SIZE is SIZE Source + SIZE Match)
# The sizes, as variables: QUILLON_BENCH_MEMORY_SIZES (the corpora of the memory table, "10000"),
# QUILLON_BENCH_LARGE_SIZE (the large run, 100000; 0 leaves it out), QUILLON_BENCH_FLOOR_SIZE (the corpus
# of bench_floor.sh, 10000); QUILLON_BENCH_REPEAT the runs each figure is the median of (3).
# Corpora are made once in bench/out/match/SIZE; the builds go to build-bench-match and build-bench-window
# (Release).
set -euo pipefail
# The peak memory comes from GNU time (the Debian package time, which scripts/setup.sh installs).
[ -x /usr/bin/time ] || { echo "bench_match: /usr/bin/time is missing: install the package time (scripts/setup.sh)" >&2; exit 1; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLON_BENCH_BUILD:-$root/build-bench-match}
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(2000 10000)
cores=$(nproc)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_BUILD_TESTS=OFF \
    -DQUILLON_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --parallel "$cores" --target quillon-match quillon-decode-all bench_png_decode >/dev/null
match=$build/tools/quillon-match/quillon-match
decode=$build/tools/quillon-match/quillon-decode-all
window_build=${QUILLON_BENCH_WINDOW_BUILD:-$root/build-bench-window}
cmake -S "$root/bench/window_match" -B "$window_build" -G Ninja >/dev/null
cmake --build "$window_build" --parallel "$cores" >/dev/null
window=$window_build/window_match

repeat=${QUILLON_BENCH_REPEAT:-3}

# Wall seconds (the median of $repeat runs) and peak resident KiB (the largest) of a command, as
# "SECONDS KIB". A run that fails (a status other than 0 or 1, the statuses of a finished match) or gives no
# memory figure ends the whole script with its message: a figure made of it would be bogus.
measure() {
    local log start end k status kib
    log=$(mktemp)
    for ((k = 0; k < repeat; ++k)); do
        start=$(date +%s%N)
        status=0
        /usr/bin/time -f "%M" -o "$log.kib" "$@" >/dev/null 2>"$log.err" || status=$?
        end=$(date +%s%N)
        kib=$(tail -n 1 "$log.kib" 2>/dev/null || true)
        if [ "$status" -gt 1 ] || ! [[ $kib =~ ^[0-9]+$ ]]; then
            echo "bench_match: $* failed (status $status, peak memory '$kib'):" >&2
            cat "$log.err" >&2
            kill -TERM "$$" # measure runs in a subshell: end the script itself
            exit 1
        fi
        echo "$(( (end - start) / 1000 )) $kib" >>"$log"
    done
    sort -n "$log" | awk '{ s[NR] = $1; if ($2 > k) k = $2 } END { printf "%.4f %d\n", s[int((NR + 1) / 2)] / 1e6, k }'
    rm -f "$log" "$log.kib" "$log.err"
}

# The decoding time that quillon-decode-all reports of itself, the median of $repeat runs.
decode_once() {
    local k
    for ((k = 0; k < repeat; ++k)); do "$decode" "$@" | awk '{print $NF}'; done | sort -n |
        awk '{ s[NR] = $1 } END { print s[int((NR + 1) / 2)] }'
}

sizes_done=()
# decode-once-s is the decoding alone, timed inside the program; decode-proc-s is the whole decode-once
# process (start, list, decoding, exit), timed as quillon-match is.
printf '%-13s %5s  %12s %12s  %13s %6s  %13s %6s\n' corpus jobs match-s peak-MiB decode-once-s ratio \
    decode-proc-s ratio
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
        decode_s=$(decode_once "$jobs" @"$list")
        read -r proc_s _ < <(measure "$decode" "$jobs" @"$list")
        awk -v c="${size}+${size}" -v j="$jobs" -v m="$match_s" -v k="$match_kib" -v d="$decode_s" -v p="$proc_s" \
            'BEGIN { printf "%-13s %5d  %12.3f %12.1f  %13.3f %6.2f  %13.3f %6.2f\n", c, j, m, k / 1024, d, m / d, p, m / p }'
    done
    sizes_done+=("$size:$match_s")
done

# Peak memory per setting, on all cores; the time is the median as above.
echo
printf '%-13s %-20s %12s %12s\n' corpus setting match-s peak-MiB
for size in ${QUILLON_BENCH_MEMORY_SIZES:-10000}; do
    corpus=$root/bench/out/match/$size
    python3 "$root/scripts/bench_corpus.py" "$corpus" "$size" "$size" 1
    for setting in "0" "8" "64" "128" "8 --multiple" "128 --multiple"; do
        read -r -a extra <<<"$setting"
        read -r match_s match_kib < <(measure "$match" --jobs "$cores" --recursive --tolerance "${extra[@]}" \
            --source "$corpus/source" --match "$corpus/match")
        awk -v c="${size}+${size}" -v t="tolerance $setting" -v m="$match_s" -v k="$match_kib" \
            'BEGIN { sub(/ --multiple/, " multi", t); printf "%-13s %-20s %12.3f %12.1f\n", c, t, m, k / 1024 }'
    done
done

# The large dump with the defaults, against the same goal.
large=${QUILLON_BENCH_LARGE_SIZE:-100000}
if [ "$large" -gt 0 ]; then
    corpus=$root/bench/out/match/$large
    python3 "$root/scripts/bench_corpus.py" "$corpus" "$large" "$large" 1
    for setting in "defaults" "tolerance 0"; do
        extra=()
        [ "$setting" = defaults ] || extra=(--tolerance 0)
        read -r match_s match_kib < <(measure "$match" --jobs "$cores" --recursive "${extra[@]}" \
            --source "$corpus/source" --match "$corpus/match")
        awk -v c="${large}+${large}" -v t="$setting" -v m="$match_s" -v k="$match_kib" \
            'BEGIN { printf "%-13s %-20s %12.3f %12.1f\n", c, t, m, k / 1024 }'
    done
fi

# The window: its run (Start to the end, without the opening wait that the command line skips) against the
# whole quillon-match process on all cores, measured above; and the longest pause of the window's events
# during the run.
echo
printf '%-13s %12s %12s %12s  %6s  %14s\n' corpus window-add-s window-run-s peak-MiB ratio longest-pause-ms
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
        printf "%-13s %12.2f %12.2f %12.1f  %6.2f  %14d\n", c, v["adding-s"], v["run-s"], v["peak-MiB"], v["run-s"] / m,
            v["longest-event-gap-ms"] }'
done

# The time goal: against the libpng floor at 1, 4, 8 and all jobs.
echo
"$root/scripts/bench_floor.sh" "${QUILLON_BENCH_FLOOR_SIZE:-10000}"

# One-size corpora: the time should grow with the files, not with their square.
echo
previous=()
for size in ${QUILLON_BENCH_ONE_SIZES:-2000 8000 32000}; do
    corpus=$root/bench/out/one-size/$size
    python3 "$root/scripts/bench_corpus.py" "$corpus" "$size" "$size" 1 one-size
    floor_out=$(QUILLON_BENCH_JOBS="1 $cores" "$root/scripts/bench_floor.sh" "$corpus")
    echo "$floor_out"
    # The jobs rows of the table: jobs, match-s, floor-s, ratio, round-ratio.
    mapfile -t times < <(echo "$floor_out" | awk 'NF == 5 && $1 ~ /^[0-9]+$/ { print $1, $2 }')
    for k in "${!times[@]}"; do
        read -r jobs now <<<"${times[$k]}"
        if [ ${#previous[@]} -gt 0 ]; then
            read -r _ before_size before <<<"${previous[$k]}"
            awk -v j="$jobs" -v a="$before_size" -v b="$size" -v x="$before" -v y="$now" \
                'BEGIN { printf "one-size %d+%d against %d+%d, %d jobs: %.2f x the time for %.2f x the files\n",
                    b, b, a, a, j, y / x, b / a }'
        fi
        times[$k]="$jobs $size $now"
    done
    previous=("${times[@]}")
    echo
done

# Real textures, fetched from Debian's game data packages.
if [ "${QUILLON_BENCH_REAL:-1}" != 0 ]; then
    "$root/scripts/bench_real_textures.sh"
fi

# The decoder goal: one thread, our decoder against libpng on the files of the first corpus.
echo
corpus=$root/bench/out/match/${sizes[0]}
mapfile -t files < <(find "$corpus/source" "$corpus/match" -name '*.png' | sort)
"$build/bench/bench_png_decode" "${files[@]}"
