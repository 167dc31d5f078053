#!/usr/bin/env bash
# Measures adding a folder of many small textures to a list: time and peak memory, through the main window
# (under Xvfb when it is installed, else Qt's offscreen platform) and through the listing and the texture list
# alone. Usage: bench/many_entries.sh [COUNT]   (default 100000)
# The textures are made once in bench/out/many_entries/COUNT; the build goes to build-bench-many.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-100000}
build=${QUILLON_BENCH_BUILD:-$root/build-bench-many}
folder=$root/bench/out/many_entries/$count/textures

cmake -S "$root/bench/many_entries" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null

if [ ! -f "$folder/.complete" ]; then
    mkdir -p "$folder"
    python3 - "$folder" "$count" <<'PY'
import os, struct, sys, zlib
folder, count = sys.argv[1], int(sys.argv[2])
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
head = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8, 8, 8, 6, 0, 0, 0))
end = chunk(b"IEND", b"")
for i in range(count):
    # Every texture a different 8 x 8 picture, as a dump holds.
    pixel = struct.pack(">I", (i * 2654435761) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + pixel * 8 for _ in range(8))
    with open(os.path.join(folder, "tex_%06d.png" % i), "wb") as f:
        f.write(head + chunk(b"IDAT", zlib.compress(rows)) + end)
open(os.path.join(folder, ".complete"), "w").close()
PY
fi

echo "folder: $folder ($count files, $(du -sh "$folder" | cut -f1))"
QT_QPA_PLATFORM=offscreen "$build/many_entries" lists "$folder"
if command -v xvfb-run >/dev/null; then
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$build/many_entries" window "$folder"
else
    QT_QPA_PLATFORM=offscreen "$build/many_entries" window "$folder"
fi
