#!/usr/bin/env bash
# The real-texture benchmark: quillon-match on game art as texture-pack authors meet it (sprites with
# transparent borders, tiles, portraits, fonts), against the libpng floor at 1 job and all jobs, at
# tolerance 8 and 128 (bench_floor.sh: interleaved medians, then the work per file).
# The textures come from Debian's game data packages (QUILLON_BENCH_REAL_PACKAGES, default
# "wesnoth-1.16-data wesnoth-1.16-httt"), fetched once with apt-get download into bench/out/real and unpacked
# there; they never enter the repository and keep their own licences. Every PNG of them is a Source file; a
# seeded three quarters of them, re-encoded as a new dump would (bench_reencode_png: another colour type,
# filters and compression, a tenth of them with one pixel changed by 64), are the Match files.
# Usage: scripts/bench_real_textures.sh [quillon-match options other than --tolerance...]
# The corpus is made once in bench/out/real/corpus (delete it to make it again); the Release build is
# QUILLON_BENCH_BUILD (build-bench-match), shared with the other benchmarks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLON_BENCH_BUILD:-$root/build-bench-match}
out=$root/bench/out/real
corpus=$out/corpus
read -r -a packages <<<"${QUILLON_BENCH_REAL_PACKAGES:-wesnoth-1.16-data wesnoth-1.16-httt}"
cores=$(nproc)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_BUILD_TESTS=OFF \
    -DQUILLON_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --parallel "$cores" --target bench_reencode_png >/dev/null

if [ ! -f "$corpus/.complete" ]; then
    mkdir -p "$out/debs" "$out/unpacked"
    for package in "${packages[@]}"; do
        compgen -G "$out/debs/${package}_*.deb" >/dev/null ||
            (cd "$out/debs" && apt-get download "$package") ||
            { echo "apt-get download $package failed (is apt-get update done?)" >&2; exit 1; }
    done
    for deb in "$out"/debs/*.deb; do
        dpkg-deb -x "$deb" "$out/unpacked"
    done
    rm -rf "$corpus"
    mkdir -p "$corpus/source" "$corpus/match"
    # Source files are the unpacked ones (linked, not copied), 1000 a folder in sorted order; the Match lines
    # go to the re-encoder.
    python3 - "$out/unpacked" "$corpus" <<'EOF' | "$build/bench/bench_reencode_png"
import os
import random
import shutil
import sys

unpacked, corpus = sys.argv[1], sys.argv[2]
found = sorted(os.path.join(d, f) for d, _, files in os.walk(unpacked) for f in files if f.lower().endswith(".png"))
rng = random.Random(23)
for k, path in enumerate(found):
    folder = "%03d" % (k // 1000)
    source = os.path.join(corpus, "source", folder, "tex_%06d.png" % k)
    os.makedirs(os.path.dirname(source), exist_ok=True)
    try:
        os.link(path, source)
    except OSError:
        shutil.copyfile(path, source)
    if rng.random() < 0.75:
        match = os.path.join(corpus, "match", folder, "dump_%06d.png" % k)
        os.makedirs(os.path.dirname(match), exist_ok=True)
        print("%d\t%s\t%s" % (rng.randrange(1 << 16), path, match))
EOF
    touch "$corpus/.complete"
fi
echo "real textures: $(find "$corpus/source" -name '*.png' | wc -l) Source files, \
$(find "$corpus/match" -name '*.png' | wc -l) Match files (packages: ${packages[*]})"
for tolerance in 8 128; do
    QUILLON_BENCH_JOBS="1 $cores" "$root/scripts/bench_floor.sh" "$corpus" --tolerance "$tolerance" "$@"
    echo
done
