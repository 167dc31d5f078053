#!/usr/bin/env bash
# The cost of pictures that claim far more than they hold: N Source and N Match PNGs of 175 bytes, each
# claiming 8192 x 8192 16-bit RGBA with an image stream that ends after a few pixels of its first row (the
# rest of each picture reads as zero). Prints the wall time, peak resident memory and decodes of
# quillon-match on them, on each job count given (default: one job and all cores).
# Usage: scripts/bench_large_claims.sh [N [JOBS...]]   (default 40; QUILLON_MATCH=path runs another build)
# The folder is made once in bench/out/large-claims/N; the build goes to build-bench-match (Release).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-40}
shift $(( $# > 0 ? 1 : 0 ))
jobCounts=("$@")
[ ${#jobCounts[@]} -gt 0 ] || jobCounts=(1 "$(nproc)")
match=${QUILLON_MATCH:-}
if [ -z "$match" ]; then
    build=${QUILLON_BENCH_BUILD:-$root/build-bench-match}
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_BUILD_TESTS=OFF \
        -DQUILLON_BUILD_BENCH=OFF >/dev/null
    cmake --build "$build" --parallel "$(nproc)" --target quillon-match >/dev/null
    match=$build/tools/quillon-match/quillon-match
fi

folder=$root/bench/out/large-claims/$count
if [ ! -f "$folder/.complete" ]; then
    python3 - "$folder" "$count" <<'PY'
import os, random, struct, sys, zlib

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

folder, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(175)
header = chunk(b"IHDR", struct.pack(">IIBBBBB", 8192, 8192, 16, 6, 0, 0, 0))
for side in ("source", "match"):
    os.makedirs(os.path.join(folder, side), exist_ok=True)
    for k in range(count):
        # Filter byte 0, then random bytes that do not compress, as many as make a file of 175 bytes.
        length = 100
        while True:
            stream = zlib.compress(bytes([0]) + bytes(rng.randrange(256) for _ in range(length)), 9)
            png = b"\x89PNG\r\n\x1a\n" + header + chunk(b"IDAT", stream) + chunk(b"IEND", b"")
            if len(png) == 175 or length > 200:
                break
            length += 175 - len(png)
        with open(os.path.join(folder, side, "claim_%03d.png" % k), "wb") as f:
            f.write(png)
open(os.path.join(folder, ".complete"), "w").close()
PY
fi

printf '%-13s %5s  %10s %10s %8s\n' folder jobs seconds peak-MiB decodes
for jobs in "${jobCounts[@]}"; do
    log=$(mktemp)
    start=$(date +%s%N)
    QUILLON_MATCH_STATS=1 /usr/bin/time -f "peak-kib %M" -o "$log.time" "$match" --jobs "$jobs" --pairs \
        --source "$folder/source" --match "$folder/match" >/dev/null 2>"$log" || true
    end=$(date +%s%N)
    kib=$(awk '/peak-kib/ { print $2 }' "$log.time")
    decodes=$(awk '/^stats:/ { for (k = 1; k < NF; ++k) if ($k == "decodes") print $(k + 1) }' "$log")
    awk -v c="${count}+${count}" -v j="$jobs" -v s="$(( (end - start) / 1000000 ))" -v k="$kib" -v d="${decodes:-?}" \
        'BEGIN { printf "%-13s %5d  %10.2f %10.1f %8s\n", c, j, s / 1000, k / 1024, d }'
    rm -f "$log" "$log.time"
done
