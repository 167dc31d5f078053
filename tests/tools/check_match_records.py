#!/usr/bin/env python3
"""quillon-match --format json and csv read back by Python's own json and csv readers, on names that hold
commas, quotes, tabs, newlines and bytes that are not UTF-8. Usage: check_match_records.py QUILLON_MATCH"""
import csv
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib


def png(path, rgb):
    rows = b"".join(b"\x00" + bytes(rgb) * 4 for _ in range(4))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", 4, 4, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def run(program, args, cwd):
    # The run's journal goes to the data folder: keep it, and every other folder of the user's, in ours.
    home = os.path.join(cwd, b"home")
    env = dict(os.environ, HOME=os.fsdecode(home))
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
        env[name] = os.fsdecode(os.path.join(home, name.encode()))
    done = subprocess.run([program] + args, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return done.returncode, done.stdout, done.stderr


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as top:
        work = os.fsencode(top)
        for folder in (b"s", b"m", b"out"):
            os.mkdir(os.path.join(work, folder))
        odd = os.path.join(work, b"s", b'a,"b"\tc\nd\xff\xfe.png')
        plain = os.path.join(work, b"s", b"plain.png")
        png(odd, (255, 0, 0))
        png(plain, (0, 255, 0))
        png(os.path.join(work, b"m", b"x\xc3\xa9,y.png"), (255, 0, 0))
        png(os.path.join(work, b"m", b"p2.png"), (0, 255, 0))
        # In the way of the second copy: without --overwrite that copy fails.
        png(os.path.join(work, b"out", b"plain.png"), (1, 2, 3))
        expected = {
            os.path.join(work, b"s", b'a,"b"\tc\nd\xff\xfe.png'): (
                os.path.join(work, b"m", b"x\xc3\xa9,y.png"), "ok"),
            plain: (os.path.join(work, b"m", b"p2.png"), "failed"),
        }
        args = ["--operation", "copy", "-o", "out", "--source", "s", "--match", "m"]

        status, out, err = run(program, ["--format", "json"] + args, work)
        expect(status == 1, "json: status %d (one copy fails): %r" % (status, err))
        objects = [json.loads(line) for line in out.decode("utf-8").splitlines()]
        records, summary = objects[:-1], objects[-1]
        seen = {}
        for record in records:
            source = os.fsencode(record["source"])
            seen[source] = (os.fsencode(record["match"]), record["outcome"])
            into = os.path.join(work, b"out", os.path.basename(source))
            expect([os.fsencode(p) for p in record["acted_on"]] == [source, into], "json acted_on: %r" % record)
            expect((record["cause"] is None) == (record["outcome"] == "ok"), "json cause: %r" % record)
        expect(seen == expected, "json records: %r" % seen)
        expect(summary.get("summary") is True and summary["matched"] == 2 and summary["failed"] == 1
               and summary["skipped"] == 0 and summary["errors"] == 1 and summary["scanned"] > 0
               and summary["seconds"] >= 0, "json summary: %r" % summary)

        os.remove(os.path.join(work, b"out", os.path.basename(odd)))
        status, out, err = run(program, ["--format", "csv"] + args, work)
        expect(status == 1, "csv: status %d: %r" % (status, err))
        rows = list(csv.reader(out.decode("utf-8", "surrogateescape").splitlines(keepends=True)))
        expect(rows[0] == ["source", "match", "outcome", "cause", "acted_on"], "csv header: %r" % rows[0])
        seen = {}
        for row in rows[1:]:
            source = os.fsencode(row[0])
            seen[source] = (os.fsencode(row[1]), row[2])
            expect([os.fsencode(p) for p in row[4:]] == [source, os.path.join(work, b"out", os.path.basename(source))],
                   "csv acted_on: %r" % row)
        expect(seen == expected, "csv records: %r" % seen)

        # A dry run plans the same and touches nothing: the failing copy is said to be bound to fail.
        os.remove(os.path.join(work, b"out", os.path.basename(odd)))
        status, out, err = run(program, ["--format", "json", "--dry-run"] + args, work)
        expect(status == 0, "dry run: status %d: %r" % (status, err))
        outcomes = {os.fsencode(o["source"]): o["outcome"] for o in map(json.loads, out.decode().splitlines()[:-1])}
        expect(outcomes == {odd: "planned", plain: "bound-to-fail"}, "dry run outcomes: %r" % outcomes)
        expect(not os.path.exists(os.path.join(work, b"out", os.path.basename(odd))), "the dry run copied")

    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
