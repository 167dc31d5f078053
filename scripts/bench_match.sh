#!/usr/bin/env bash
# The match benchmark: quillon-match on seeded dump-like corpora against decoding every file once with our
# decoder on the same number of threads. Prints, per corpus and thread count, the wall time and peak memory
# of quillon-match, the decode-once time, and their ratio.
# Usage: scripts/bench_match.sh [SIZE...]   (default: 2000 10000; each SIZE is SIZE Source + SIZE Match)
# Corpora are made once in bench/out/match/SIZE; the build goes to build-bench-match (Release).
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

# Wall seconds and peak resident KiB of a command, as "SECONDS KIB".
measure() {
    local log
    log=$(mktemp)
    /usr/bin/time -f "%e %M" -o "$log" "$@" >/dev/null 2>"$log.err" || true
    cat "$log"
    rm -f "$log" "$log.err"
}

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
done
