#!/usr/bin/env python3
"""velmora-cli set --for apple -r over a library of 1,000 small MP4s (a third
each hev1, avc3 and hvc1, as ffmpeg makes them), against the sequential
minimal verified loop (bench/PlainPatch --read-back --at) over the 667 files
that need a change: open, pread, pwrite the code, fsync, read back. The
journal is on, as by default. After each batch an undo --last, not timed,
puts the library back, and after each loop a second one, not timed. Runs
alternate, A first in one round and B first in the next; the figures are
medians of the per-round ratios.

Usage: players.py WORK_DIR ROUNDS   (prints Markdown rows)"""

import os
import shutil
import statistics
import subprocess
import sys
import time

BIN, CLI = "build/bench/bench", "build/bench/cli/velmora-cli"
work, rounds = sys.argv[1], int(sys.argv[2])
state = os.path.abspath(os.path.join(work, "players-state"))
os.environ["XDG_STATE_HOME"] = state
folder = os.path.join(work, "library")
kinds = {"hev1": ["-c:v", "libx265", "-x265-params", "log-level=none"],
         "avc3": ["-c:v", "libx264", "-tag:v", "avc3"],
         "hvc1": ["-c:v", "libx265", "-x265-params", "log-level=none", "-tag:v", "hvc1"]}
names = list(kinds)
files = [os.path.join(folder, f"{i:04}-{names[i % 3]}.mp4") for i in range(1000)]
offsets = {}
for kind, args in kinds.items():
    clip = os.path.join(work, f"clip-{kind}.mp4")
    if not os.path.exists(clip):
        subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                        "-t", "1", *args, clip], check=True)
    content = open(clip, "rb").read()
    offsets[kind] = content.index(b"stsd") + 16  # the first entry's type: past stsd's fields and the entry's size
    assert content[offsets[kind]:offsets[kind] + 4] == kind.encode(), kind
if not os.path.exists(files[-1]):
    os.makedirs(folder, exist_ok=True)
    for path in files:
        kind = path[-8:-4]
        shutil.copyfile(os.path.join(work, f"clip-{kind}.mp4"), path)
changing = [f"{offsets[p[-8:-4]]}:{p}" for p in files if not p.endswith("hvc1.mp4")]


def timed(cmd, pin, after=None):
    start = time.perf_counter()
    subprocess.run((["taskset", "-c", "0,1"] if pin else []) + cmd, check=True, stdout=subprocess.DEVNULL)
    took = time.perf_counter() - start
    if after:
        subprocess.run(after, check=True, stdout=subprocess.DEVNULL)
    return took


batch = lambda: [CLI, "set", "--quiet", "--for", "apple", "-r", folder]
undo = [CLI, "undo", "--quiet", "--last"]
loop = lambda: [f"{BIN}/PlainPatch", "--read-back", "--at"] + changing


def paired(pin):
    """Median seconds of the loop and of the batch, and of their per-round ratios."""
    timed(loop(), pin, loop()), timed(batch(), pin, undo)  # warm-up
    tl, tb = [], []
    for i in range(rounds):
        for side in ((0, 1) if i % 2 == 0 else (1, 0)):
            if side == 0:
                tl.append(timed(loop(), pin, loop()))
            else:
                tb.append(timed(batch(), pin, undo))
        shutil.rmtree(state, ignore_errors=True)
    return statistics.median(tl), statistics.median(tb), statistics.median(x / y for x, y in zip(tl, tb))


ms = lambda s: f"{s * 1e3:,.0f} ms"
for pin, where in ((False, f"{os.cpu_count()} CPUs"), (True, "pinned to 2 CPUs")):
    a, b, r = paired(pin)
    print(f"| {where}: sequential minimal loop over the 667 files to change / set --for apple -r over the 1,000 "
          f"(faster by) | {ms(a)} / {ms(b)} = {r:.2f} x | ≥ 3 x | {'met' if r >= 3 else 'MISSED'} |")
