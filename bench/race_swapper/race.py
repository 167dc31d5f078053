#!/usr/bin/env python3
"""Runs quillon-match under a swapper that exchanges each Source file with a decoy as soon as it is opened, and
counts the operations carried out and those carried out on a decoy (a file that was never compared).
Usage: race.py QUILLON_MATCH SWAPPER [COUNT] [ROUNDS]"""
import os, struct, subprocess, sys, tempfile, time, zlib


def png(rgb):
    raw = b"".join(b"\0" + bytes(rgb) * 4 for _ in range(4))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def one_round(tool, swapper, count, operation):
    with tempfile.TemporaryDirectory() as root:
        s, m, d, o, data = (os.path.join(root, x) for x in ("s", "m", "d", "o", "data"))
        for folder in (s, m, d, o, data):
            os.mkdir(folder)
        for k in range(count):
            colour = (k % 250, (k // 250) % 250, 200)
            open(os.path.join(s, f"a{k}.png"), "wb").write(png(colour))
            open(os.path.join(m, f"m{k}.png"), "wb").write(png(colour))
            open(os.path.join(d, f"x{k}.png"), "wb").write(b"decoy " + str(k).encode())
        watcher = subprocess.Popen([swapper, s, d], stdout=subprocess.PIPE, text=True)
        time.sleep(0.2)
        args = [tool, "--source", s, "--match", m, "--operation", operation, "-q", "-j", "2"]
        if operation == "copy":
            args += ["-o", o, "--overwrite"]
        if operation == "convert":
            args += ["-o", o]
        env = dict(os.environ, XDG_DATA_HOME=data, HOME=root)
        report = subprocess.run(args, env=env, capture_output=True, text=True).stdout
        watcher.terminate()
        exchanges = int(watcher.communicate()[0].strip() or 0)
        done = sum(report.count(word) for word in ("> Deleted", "> Copied", "> Renamed"))
        wrong = 0
        for folder in (os.path.join(data, "Trash", "files"), o):
            if os.path.isdir(folder):
                for name in os.listdir(folder):
                    path = os.path.join(folder, name)
                    if os.path.isfile(path) and open(path, "rb").read().startswith(b"decoy"):
                        wrong += 1
        return done, wrong, exchanges


def main():
    tool, swapper = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    for operation in ("delete", "copy", "convert"):
        totals = [0, 0, 0]
        for _ in range(rounds):
            for k, v in enumerate(one_round(tool, swapper, count, operation)):
                totals[k] += v
        print(f"{operation}: {rounds} rounds x {count} files: {totals[0]} operations reported done, "
              f"{totals[1]} of them on a decoy; {totals[2]} exchanges made")


main()
