#!/usr/bin/env bash
# The time goal: quillon-match (with the defaults, or the options given after the corpus) against the libpng
# floor (bench_libpng_decode_all: every listed file decoded once with libpng, timed as a process as
# quillon-match is), on the same corpus and the same number of threads. Runs are interleaved (each round runs every job count, quillon-match and then the
# floor), so that a change in the machine's load falls on both; each figure is the median of
# QUILLON_BENCH_REPEAT rounds (5). Prints: jobs, quillon-match s, floor s, their ratio, and the median of the
# rounds' own ratios. Then one more run per job count with QUILLON_MATCH_STATS, for where quillon-match's time
# went (adding, the Source and Match decodes, the pairs, the walk; decodes counts repeats), and the work per
# file that does not drift with the load: digest tests and pixel comparisons per Source file, decodes per
# file. The first and last lines give the commit, the time and the machine's load, so that runs on other
# machines or at other moments can be set side by side.
# Usage: scripts/bench_floor.sh [SIZE | FOLDER] [quillon-match options...]
#   SIZE: SIZE Source + SIZE Match, made by bench_corpus.py (default 10000); FOLDER: a corpus made elsewhere,
#   its Source files under FOLDER/source and its Match files under FOLDER/match.
# QUILLON_BENCH_JOBS sets the job counts (default: 1 4 8 and all cores).
# The Release build goes to QUILLON_BENCH_BUILD (build-bench-match), shared with bench_match.sh; set
# QUILLON_MATCH= to measure another quillon-match against the same floor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLON_BENCH_BUILD:-$root/build-bench-match}
size=${1:-10000}
[ $# -gt 0 ] && shift
options=("$@")
cores=$(nproc)
repeat=${QUILLON_BENCH_REPEAT:-5}
read -r -a job_counts <<<"${QUILLON_BENCH_JOBS:-1 4 8 $cores}"

# GCC 12 at -O3 warns of an overlap in std::string's operator+ that cannot happen (-Wrestrict).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_BUILD_TESTS=OFF \
    -DQUILLON_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --parallel "$cores" --target quillon-match bench_libpng_decode_all >/dev/null
match=${QUILLON_MATCH:-$build/tools/quillon-match/quillon-match}
floor=$build/bench/bench_libpng_decode_all

if [[ $size =~ ^[0-9]+$ ]]; then
    corpus=$root/bench/out/match/$size
    python3 "$root/scripts/bench_corpus.py" "$corpus" "$size" "$size" 1
    name="${size}+${size}"
else
    corpus=$(realpath "$size")
    name=$(basename "$(dirname "$corpus")")/$(basename "$corpus")
fi
[ -d "$corpus/source" ] && [ -d "$corpus/match" ] || { echo "no source/ and match/ in $corpus" >&2; exit 1; }
list=$corpus/all.list
[ -f "$list" ] || find "$corpus/source" "$corpus/match" -name '*.png' | sort >"$list"

# Wall seconds of one run of a command; with --checked, fails when the command does.
seconds() {
    local start end status=0 checked=0
    [ "$1" = --checked ] && { checked=1; shift; }
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || status=$?
    end=$(date +%s%N)
    [ "$checked" -eq 0 ] || [ "$status" -eq 0 ] || { echo "failed ($status): $*" >&2; return 1; }
    awk -v n=$((end - start)) 'BEGIN { printf "%.4f\n", n / 1e9 }'
}

load() { cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown; }
echo "commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)${QUILLON_MATCH:+ (measuring $match)}, \
$(date -u '+%F %T') UTC, $cores cores, load $(load)"
log=$(mktemp)
"$floor" "$cores" @"$list" >/dev/null # warm the page cache
for ((round = 0; round < repeat; ++round)); do
    for jobs in "${job_counts[@]}"; do
        m=$(seconds "$match" --jobs "$jobs" --recursive "${options[@]}" --source "$corpus/source" \
            --match "$corpus/match")
        f=$(seconds --checked "$floor" "$jobs" @"$list")
        echo "$jobs $m $f" >>"$log"
    done
done

echo "quillon-match $name${options[*]:+ ${options[*]}} against the libpng floor, medians of $repeat interleaved rounds"
printf '%5s  %9s  %9s  %6s  %12s\n' jobs match-s floor-s ratio round-ratio
for jobs in "${job_counts[@]}"; do
    awk -v j="$jobs" '$1 == j { m[++n] = $2; f[n] = $3; r[n] = $2 / $3 }
        function median(a, n,   i, k, t) {
            for (i = 1; i <= n; ++i) for (k = i + 1; k <= n; ++k) if (a[k] < a[i]) { t = a[i]; a[i] = a[k]; a[k] = t }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
        END { mm = median(m, n); ff = median(f, n); printf "%5d  %9.3f  %9.3f  %6.2f  %12.2f\n", j, mm, ff, mm / ff, median(r, n) }' "$log"
done
rm -f "$log"
echo "where quillon-match's time went (one run each), and its work per file:"
sources=$(find "$corpus/source" -name '*.png' | wc -l)
for jobs in "${job_counts[@]}"; do
    printf '%5d  ' "$jobs"
    QUILLON_MATCH_STATS=1 "$match" --jobs "$jobs" --recursive "${options[@]}" --source "$corpus/source" \
        --match "$corpus/match" 2>&1 >/dev/null | sed -n 's/^stats: //p' | awk -v s="$sources" '{
        for (k = 1; k < NF; ++k) v[$k] = $(k + 1)
        printf "%s  digest-tests/Source %.1f pixel-comparisons/Source %.2f decodes/file %.3f\n", $0,
            v["digest-tests"] / s, v["pixel-comparisons"] / s, v["decodes"] / v["files"] }'
done
echo "load after: $(load)"
