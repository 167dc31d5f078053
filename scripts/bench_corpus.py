#!/usr/bin/env python3
"""Seeded generator of dump-like texture corpora for the match benchmark.

Usage: scripts/bench_corpus.py OUT_DIR SOURCES MATCHES [SEED [KIND]]

Writes OUT_DIR/source/*.png and OUT_DIR/match/*.png (folders of 1000 files each) and OUT_DIR/.complete.
Sizes are mostly powers of two from 8 to 1024, about 30 % of the textures carry alpha. Of the Match set,
about 40 % are re-encoded copies of Source textures (other zlib settings and chunking, same pixels), 10 %
copies with extra bottom rows (within the Ignore Stretching allowance), 10 % copies with small noise (every
byte moved by at most 3), 5 % one-pixel distractors (one byte moved by 64), the rest unrelated.

KIND "one-size" makes every texture 64 x 64 with its top half transparent (white over white, as sprites and
decals are drawn), the bottom half blocky: a size group whose top rows tell nothing apart. Its Match copies
with extra bottom rows are plain re-encodings instead, so that every file keeps the one size.
"""
import os
import random
import struct
import sys
import zlib
from multiprocessing import Pool

SIZES = [8, 16, 32, 64, 128, 256, 512, 1024]
WEIGHTS = [8, 12, 18, 20, 16, 12, 8, 6]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def encode(width, height, channels, raw, variant):
    """raw: rows of width * channels bytes, no filter bytes. variant picks zlib settings and IDAT chunking."""
    stride = width * channels
    scan = b"".join(b"\x00" + raw[y * stride:(y + 1) * stride] for y in range(height))
    level = [6, 1, 9, 3][variant % 4]
    strategy = [zlib.Z_DEFAULT_STRATEGY, zlib.Z_FILTERED, zlib.Z_DEFAULT_STRATEGY, zlib.Z_RLE][variant % 4]
    compressor = zlib.compressobj(level, zlib.DEFLATED, 15, 8, strategy)
    data = compressor.compress(scan) + compressor.flush()
    colour_type = 6 if channels == 4 else 2
    out = [b"\x89PNG\r\n\x1a\n", chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))]
    piece = len(data) if variant % 2 == 0 else 8192
    for k in range(0, max(len(data), 1), max(piece, 1)):
        out.append(chunk(b"IDAT", data[k:k + piece]))
    out.append(chunk(b"IEND", b""))
    return b"".join(out)


def picture(rng, kind="mixed"):
    """A blocky picture from a small palette, as dumps hold: (width, height, channels, raw bytes)."""
    if kind == "one-size":
        return one_size_picture(rng)
    width = rng.choices(SIZES, WEIGHTS)[0]
    height = rng.choices(SIZES, WEIGHTS)[0]
    channels = 4 if rng.random() < 0.3 else 3
    block = rng.choice([1, 2, 4, 8])
    palette = []
    for _ in range(rng.randint(2, 24)):
        colour = bytes(rng.randrange(256) for _ in range(3))
        if channels == 4:
            colour += bytes([rng.choice([0, 255, 255, 255, rng.randrange(256)])])
        palette.append(colour)
    cells_x = (width + block - 1) // block
    cells_y = (height + block - 1) // block
    rows = []
    for _ in range(cells_y):
        row = b"".join(rng.choice(palette) * block for _ in range(cells_x))[: width * channels]
        rows.extend([row] * block)
    return width, height, channels, b"".join(rows[:height])


def one_size_picture(rng):
    """64 x 64: the top 32 rows fully transparent, below them a blocky picture from a small palette."""
    width, height = 64, 64
    block = rng.choice([1, 2, 4, 8])
    palette = [bytes(rng.randrange(256) for _ in range(3)) + bytes([rng.choice([0, 255, 255, 255])])
               for _ in range(rng.randint(2, 24))]
    rows = [bytes(width * 4)] * (height // 2)
    for _ in range(height // 2 // block):
        row = b"".join(rng.choice(palette) * block for _ in range(width // block))
        rows.extend([row] * block)
    return width, height, 4, b"".join(rows)


def noisy(raw, rng):
    """Every byte moved by at most 3 (its two low bits flipped at random)."""
    n = len(raw)
    noise = int.from_bytes(rng.randbytes(n), "little") & int.from_bytes(b"\x03" * n, "little")
    return (int.from_bytes(raw, "little") ^ noise).to_bytes(n, "little")


def allowance(h):
    q, r = divmod(h, 4)
    return q if r < 2 else q + 1 if r > 2 else q + (q & 1)


def make_source(args):
    out_dir, seed, kind, k = args
    rng = random.Random(seed * 1000003 + k)
    w, h, c, raw = picture(rng, kind)
    path = os.path.join(out_dir, "source", "%03d" % (k // 1000), "tex_%06d.png" % k)
    with open(path, "wb") as f:
        f.write(encode(w, h, c, raw, rng.randrange(4)))
    return (w, h, c, path)


SOURCES = []


def set_sources(made):
    SOURCES.extend(made)


def make_match(args):
    out_dir, seed, kind, k = args
    sources = SOURCES
    rng = random.Random(seed * 7919 + k + 17)
    roll = rng.random()
    if roll < 0.65 and sources:
        src = rng.choice(sources)
        with open(src[3], "rb") as f:
            data = f.read()
        w, h, c = src[0], src[1], src[2]
        raw = read_raw(data, w, h, c)
        if roll < 0.40:
            data = encode(w, h, c, raw, rng.randrange(4) + 1)
        elif roll < 0.50 and kind == "one-size":
            data = encode(w, h, c, raw, rng.randrange(4) + 1)
        elif roll < 0.50:
            extra = rng.randint(1, max(1, allowance(h)))
            raw = raw + bytes(rng.randrange(256) for _ in range(16)) * ((extra * w * c) // 16 + 1)
            raw = raw[: (h + extra) * w * c]
            data = encode(w, h + extra, c, raw, rng.randrange(4))
        elif roll < 0.60:
            data = encode(w, h, c, noisy(raw, rng), rng.randrange(4))
        else:
            b = bytearray(raw)
            i = rng.randrange(len(b))
            b[i] = (b[i] + 64) % 256
            data = encode(w, h, c, bytes(b), rng.randrange(4))
    else:
        w, h, c, raw = picture(rng, kind)
        data = encode(w, h, c, raw, rng.randrange(4))
    path = os.path.join(out_dir, "match", "%03d" % (k // 1000), "dump_%06d.png" % k)
    with open(path, "wb") as f:
        f.write(data)
    return len(data)


def read_raw(data, w, h, c):
    """The rows of a file written by encode() (filter 0 only), without filter bytes."""
    pos = 8
    idat = []
    while pos < len(data):
        length = struct.unpack(">I", data[pos:pos + 4])[0]
        kind = data[pos + 4:pos + 8]
        if kind == b"IDAT":
            idat.append(data[pos + 8:pos + 8 + length])
        pos += 12 + length
    scan = zlib.decompress(b"".join(idat))
    stride = w * c + 1
    return b"".join(scan[y * stride + 1:(y + 1) * stride] for y in range(h))


def main():
    out_dir = sys.argv[1]
    sources = int(sys.argv[2])
    matches = int(sys.argv[3])
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    kind = sys.argv[5] if len(sys.argv) > 5 else "mixed"
    if kind not in ("mixed", "one-size"):
        sys.exit("unknown corpus kind: " + kind)
    if os.path.exists(os.path.join(out_dir, ".complete")):
        return
    for side, count in (("source", sources), ("match", matches)):
        for k in range(0, count, 1000):
            os.makedirs(os.path.join(out_dir, side, "%03d" % (k // 1000)), exist_ok=True)
    with Pool() as pool:
        made = pool.map(make_source, [(out_dir, seed, kind, k) for k in range(sources)], chunksize=16)
    with Pool(initializer=set_sources, initargs=(made,)) as pool:
        pool.map(make_match, [(out_dir, seed, kind, k) for k in range(matches)], chunksize=16)
    open(os.path.join(out_dir, ".complete"), "w").close()


if __name__ == "__main__":
    main()
