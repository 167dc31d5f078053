#!/usr/bin/env bash
# Builds the fuzz targets and runs one of them for a while. Usage: fuzz/run.sh TARGET SECONDS [WORKERS]
#   TARGET   decode, compare, libpng, built or inflate (or fuzz_decode, ...)
#   SECONDS  total running time
#   WORKERS  parallel fuzzing processes (-fork), default 1
# The growing corpus stays in fuzz/out/corpus/TARGET, the log in fuzz/out/TARGET.log; inputs that crash,
# time out or run out of memory are written to fuzz/regressions/ as TARGET-crash-..., -timeout-..., -oom-...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?target: decode or compare}
seconds=${2:?seconds}
workers=${3:-1}
target=${target#fuzz_}
build=${QUILLON_FUZZ_BUILD:-$root/build-fuzz}

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target "fuzz_$target" >/dev/null

corpus=$root/fuzz/out/corpus/$target
mkdir -p "$corpus" "$root/fuzz/regressions"
if [ "$target" = compare ] || [ "$target" = built ] || [ "$target" = inflate ]; then
    seeds=("$root/fuzz/seeds/$target")
else
    seeds=("$root/fuzz/seeds/decode" "$root/tests/fixtures/pngsuite")
fi

args=(
    -max_total_time="$seconds"
    -max_len=65536
    -timeout=10
    -rss_limit_mb=2048
    -dict="$root/fuzz/png.dict"
    -artifact_prefix="$root/fuzz/regressions/$target-"
    -print_final_stats=1
)
if [ "$workers" -gt 1 ]; then
    # Keep going after a finding so that one defect does not end the whole session.
    args+=(-fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
fi

cd "$root/fuzz/out"
"$build/fuzz_$target" "${args[@]}" "$corpus" "${seeds[@]}" 2>&1 | tee "$root/fuzz/out/$target.log"
