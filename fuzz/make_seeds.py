#!/usr/bin/env python3
"""Writes the fuzz targets' own seed inputs into fuzz/seeds/decode, compare, built and inflate.

Small PNGs of every colour type and bit depth, interlaced and not, every filter type, split image data,
palettes shorter than their bit depth allows, transparency, ancillary chunks and a few near-misses of the
chunk rules; and for the comparison target, pairs of them in its input layout (see FuzzEntries.h). The
shipped PngSuite files are added to the corpus by run.sh, so they are not copied here.
"""

import os
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(kind, data=b""):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def pack_row(samples, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out = bytearray()
    per = 8 // depth
    for i in range(0, len(samples), per):
        byte = 0
        group = samples[i:i + per]
        for j, s in enumerate(group):
            byte |= s << (8 - depth * (j + 1))
        out.append(byte)
    return bytes(out)


def filter_row(row, prev, bpp, kind):
    out = bytearray()
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        if kind == 1:
            pred = a
        elif kind == 2:
            pred = b
        elif kind == 3:
            pred = (a + b) // 2
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
        else:
            pred = 0
        out.append((x - pred) & 0xFF)
    return bytes([kind]) + bytes(out)


def scanlines(width, height, pixels, color, depth, filt):
    ch = CHANNELS[color]
    bpp = max(1, ch * depth // 8)
    rows = []
    for y in range(height):
        rows.append(pack_row([s for x in range(width) for s in pixels[y][x]], depth))
    out = bytearray()
    prev = bytes(len(rows[0])) if rows else b""
    for y, row in enumerate(rows):
        kind = y % 5 if filt == "cycle" else filt
        out += filter_row(row, prev, bpp, kind) if kind in (0, 1, 2, 3, 4) else bytes([kind]) + row
        prev = row
    return bytes(out)


def interlaced(width, height, pixels, color, depth, filt):
    out = bytearray()
    for x0, y0, dx, dy in ADAM7:
        sub = [[pixels[y][x] for x in range(x0, width, dx)] for y in range(y0, height, dy)]
        if sub and sub[0]:
            out += scanlines(len(sub[0]), len(sub), sub, color, depth, filt)
    return bytes(out)


def png(width, height, color, depth, pixels, plte=None, trns=None, interlace=0, filt=0, split=0, extra=()):
    data = interlaced(width, height, pixels, color, depth, filt) if interlace else scanlines(
        width, height, pixels, color, depth, filt)
    z = zlib.compress(data, 9)
    out = SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color, 0, 0, interlace))
    for kind, body in extra:
        out += chunk(kind, body)
    if plte is not None:
        out += chunk(b"PLTE", plte)
    if trns is not None:
        out += chunk(b"tRNS", trns)
    if split:
        for i in range(0, len(z), split):
            out += chunk(b"IDAT", z[i:i + split])
    else:
        out += chunk(b"IDAT", z)
    return out + chunk(b"IEND")


def picture(width, height, color, depth, seed=1):
    top = (1 << depth) - 1
    ch = CHANNELS[color]
    state = seed
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            pix = []
            for c in range(ch):
                state = (state * 1103515245 + 12345) & 0x7FFFFFFF
                pix.append((x * 37 + y * 11 + c * 71 + (state >> 16)) % (top + 1))
            row.append(tuple(pix))
        rows.append(row)
    return rows


def seeds():
    out = {}
    combos = [(0, 1), (0, 2), (0, 4), (0, 8), (0, 16), (2, 8), (2, 16), (3, 1), (3, 2), (3, 4), (3, 8), (4, 8),
              (4, 16), (6, 8), (6, 16)]
    for color, depth in combos:
        for (w, h) in [(1, 1), (3, 2), (9, 7)]:
            pix = picture(w, h, color, depth, seed=w * 7 + h)
            plte = None
            if color == 3:
                entries = min(1 << depth, 6)
                plte = bytes((i * 40 + c * 90) % 256 for i in range(entries) for c in range(3))
            for interlace in (0, 1):
                name = "c%d_d%d_%dx%d_i%d.png" % (color, depth, w, h, interlace)
                out[name] = png(w, h, color, depth, pix, plte=plte, interlace=interlace, filt="cycle")
    # Transparency: palette with a short tRNS, grey and RGB with a (ignored) tRNS.
    pix = picture(5, 4, 3, 4, seed=3)
    plte = bytes(range(3 * 16))
    out["pal4_trns.png"] = png(5, 4, 3, 4, pix, plte=plte, trns=bytes([0, 128, 255]))
    out["pal2_trns.png"] = png(5, 4, 3, 2, picture(5, 4, 3, 2), plte=bytes(range(12)), trns=bytes([7]))
    out["pal8_short_palette.png"] = png(4, 4, 3, 8, [[(x * 60 + y,) for x in range(4)] for y in range(4)],
                                        plte=bytes(range(9)))
    out["pal8_short_palette_trns.png"] = png(4, 4, 3, 8, [[(x * 60 + y,) for x in range(4)] for y in range(4)],
                                             plte=bytes(range(9)), trns=bytes([10, 20]))
    out["grey_trns.png"] = png(3, 3, 0, 8, picture(3, 3, 0, 8), trns=b"\x00\x10")
    out["rgb_trns.png"] = png(3, 3, 2, 8, picture(3, 3, 2, 8), trns=b"\x00\x10\x00\x20\x00\x30")
    # Every filter type, an unknown one, and image data over many chunks.
    for f in (0, 1, 2, 3, 4, 7):
        out["rgba_filter%d.png" % f] = png(6, 5, 6, 8, picture(6, 5, 6, 8, seed=f), filt=f)
    out["rgb_split_idat.png"] = png(8, 8, 2, 8, picture(8, 8, 2, 8), split=5)
    out["rgba16_interlaced_split.png"] = png(11, 9, 6, 16, picture(11, 9, 6, 16), interlace=1, split=3, filt="cycle")
    # Ancillary chunks and a background.
    out["ancillary.png"] = png(4, 3, 2, 8, picture(4, 3, 2, 8),
                               extra=[(b"tEXt", b"Comment\x00seed"), (b"zzzz", b"\x01\x02"), (b"gAMA", b"\x00\x00\xb1\x8f"),
                                      (b"bKGD", b"\x00\x10\x00\x20\x00\x30")])
    # Alpha extremes.
    out["rgba_alpha_edges.png"] = png(4, 1, 6, 8, [[(255, 0, 0, 0), (0, 255, 0, 1), (0, 0, 255, 254), (9, 9, 9, 255)]])
    # Near misses: cut short, trailing byte, no IEND, long declared length, empty IDATs, stream too long.
    good = out["c6_d8_3x2_i0.png"]
    out["cut_short.png"] = good[:-5]
    out["trailing_byte.png"] = good + b"\x00"
    out["no_iend.png"] = good[:-12]
    out["huge_length.png"] = good[:33] + b"\x7f\xff\xff\xf0IDAT" + good[41:]
    body = zlib.compress(scanlines(2, 2, picture(2, 2, 0, 8), 0, 8, 0))
    out["empty_idats.png"] = (SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 0, 0, 0, 0))
                              + chunk(b"IDAT") * 20 + chunk(b"IDAT", body) + chunk(b"IDAT") + chunk(b"IEND"))
    out["stream_one_byte_long.png"] = (SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 0, 0, 0, 0))
                                       + chunk(b"IDAT", zlib.compress(bytes(7))) + chunk(b"IEND"))
    out["stream_short.png"] = (SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", 30, 20, 8, 6, 0, 0, 0))
                               + chunk(b"IDAT", zlib.compress(bytes(10))) + chunk(b"IEND"))
    return out


def compare_seeds(decode):
    def pair(tol, flags, a, b):
        return bytes([tol, flags]) + struct.pack(">H", len(a)) + a + b

    out = {}
    same = decode["c6_d8_9x7_i0.png"]
    out["same_tol0.bin"] = pair(0, 0, same, same)
    out["same_interlaced_vs_not.bin"] = pair(0, 0, decode["c2_d8_9x7_i0.png"], decode["c2_d8_9x7_i1.png"])
    out["grey_depths.bin"] = pair(8, 0, decode["c0_d8_9x7_i0.png"], decode["c0_d16_9x7_i0.png"])
    out["alpha_vs_opaque.bin"] = pair(8, 1, decode["c6_d8_9x7_i0.png"], decode["c2_d8_9x7_i0.png"])
    # Derived second sides: one byte off by one at tolerance 0 and 1; taller by the allowance and by one more.
    out["derived_one_off_tol0.bin"] = pair(0, 2, same, b"\x00\xff" + bytes([3, 4, 1, 1]))
    out["derived_one_off_tol1.bin"] = pair(1, 2, same, b"\x00\xff" + bytes([3, 4, 2, 0xff]))
    out["derived_fourth_byte.bin"] = pair(0, 2, same, b"\x00\xff" + bytes([0, 0, 3, 100]))
    tall = png(8, 6, 6, 8, picture(8, 6, 6, 8))
    out["derived_stretch_ok.bin"] = pair(0, 3, tall, bytes([2, 0x80]))
    out["derived_stretch_too_far.bin"] = pair(0, 3, tall, bytes([3, 0x80]))
    out["derived_stretch_shorter.bin"] = pair(0, 3, tall, bytes([0xfe, 0x80]))
    out["derived_stretch_off.bin"] = pair(0, 2, tall, bytes([1, 0x80]))
    out["derived_empty.bin"] = pair(0, 3, decode["c0_d1_1x1_i0.png"], bytes([0xff]))
    return out


def built_seeds():
    """Inputs of the built-PNG target (see DecodeBuiltPng in FuzzEntries.h): every format, plain and
    interlaced, with and without palette and transparency, image data of every filter type."""
    out = {}
    state = 7
    for fmt in range(15):
        for flags in (0x00, 0x01, 0x06, 0x27, 0x31):
            w, h = 1 + (fmt * 3) % 11, 1 + (fmt * 5 + flags) % 9
            body = bytearray()
            for i in range(2000):
                state = (state * 1103515245 + 12345) & 0x7FFFFFFF
                body.append((state >> 16) & 0xFF)
            # Rows start with filter bytes 0 to 4 in turn where they fall (the rest of the bytes are noise).
            for k in range(0, len(body), 17):
                body[k] %= 5
            out["f%02d_flags%02x.bin" % (fmt, flags)] = bytes([w - 1, h - 1, fmt, flags, 6, 3]) + bytes(body)
    return out


def inflate_seeds():
    """Zlib streams as they stand and raw deflate data to be wrapped (layout in FuzzEntries.h): every
    strategy, stored, fixed and dynamic blocks, rooms that fit, leave bytes over and fall one byte short."""
    out = {}
    state = 11
    strategies = {"default": zlib.Z_DEFAULT_STRATEGY, "huffman": zlib.Z_HUFFMAN_ONLY,
                  "rle": zlib.Z_RLE, "fixed": zlib.Z_FIXED}
    for n, distinct in ((1, 1), (40, 3), (700, 256), (5000, 4)):
        data = bytearray()
        for i in range(n):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            data.append(((state >> 16) & 0xFF) % distinct if i % 7 else data[i - 1] if i else 0)
        data = bytes(data)
        for name, strategy in strategies.items():
            for level in (0, 1, 9):
                if level == 0 and name != "default":
                    continue
                whole = zlib.compressobj(level, zlib.DEFLATED, 15, 8, strategy)
                stream = whole.compress(data) + whole.flush()
                room = max(len(data) - 1, 0)
                key = "%s_l%d_n%d" % (name, level, n)
                out["zlib_%s.bin" % key] = bytes([0, 0, room >> 8 & 0xFF, room & 0xFF]) + stream
                raw = zlib.compressobj(level, zlib.DEFLATED, -15, 8, strategy)
                deflate = raw.compress(data) + raw.flush()
                for delta, label in ((0, "fit"), (5, "over"), (0xFF, "short")):
                    out["raw_%s_%s.bin" % (key, label)] = bytes([1, delta, 0, 3]) + deflate
                out["raw_%s_followed.bin" % key] = bytes([3, 0, 0, 9]) + deflate
    return out


def main():
    root = os.path.dirname(os.path.abspath(__file__))
    decode = seeds()
    for folder, files in (("decode", decode), ("compare", compare_seeds(decode)), ("built", built_seeds()),
                          ("inflate", inflate_seeds())):
        path = os.path.join(root, "seeds", folder)
        os.makedirs(path, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(path, name), "wb") as f:
                f.write(data)
        print("%d files in %s" % (len(files), path), file=sys.stderr)


if __name__ == "__main__":
    main()
