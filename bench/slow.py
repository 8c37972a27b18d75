#!/usr/bin/env python3
"""Figures on slow storage: the folder that bench/SlowMount serves, every
request answered after a set delay (bench/run.sh mounts it and names it in
VELMORA_SLOW_MOUNT, its source folder in VELMORA_SLOW_SOURCE and its process
in VELMORA_SLOW_PID). A library of 400 small MP4s (hev1, as ffmpeg makes
them) on it: velmora-cli set --for apple -r against the sequential minimal
verified journaled loop (bench/JournaledPatch --at), and against ffmpeg -c
copy -tag:v hvc1 to a new file and a rename, per file; and the requests each
makes per file, by kind. The journals stay on local storage. Before each run
the library is put back to hev1 in the source folder, not timed, and the
mount's names and attributes are let expire. Runs alternate, A first in one
round and B first in the next; the figures are medians of the per-round
ratios.

Usage: slow.py WORK_DIR ROUNDS [CLI]   (prints Markdown rows)"""

import os
import shutil
import signal
import statistics
import subprocess
import sys
import time

from runner import run_once

BIN = "build/bench/bench"
work, rounds = sys.argv[1], int(sys.argv[2])
CLI = sys.argv[3] if len(sys.argv) > 3 else "build/bench/cli/velmora-cli"
mount, source = os.environ.get("VELMORA_SLOW_MOUNT"), os.environ.get("VELMORA_SLOW_SOURCE")
pid = int(os.environ.get("VELMORA_SLOW_PID", "0"))
counts_file = os.environ.get("VELMORA_SLOW_COUNTS", "")
FILES, BY_FFMPEG = 400, 20  # ffmpeg takes a process per file: a few of them give its time per file
KINDS = ("lookup", "getattr", "open", "read", "write", "fsync", "flush", "release", "readdir", "other")
state = os.path.abspath(os.path.join(work, "slow-state"))
os.environ["XDG_STATE_HOME"] = state
journal_c = os.path.join(work, "slow-journal-c.jsonl")
rows = []


def row(figure, value, goal="", met=None):
    rows.append(f"| {figure} | {value} | {goal} | {'' if met is None else 'met' if met else 'MISSED'} |")


def counts():
    """The mount's requests so far, by kind: it writes them on SIGUSR1."""
    if os.path.exists(counts_file):
        os.remove(counts_file)
    os.kill(pid, signal.SIGUSR1)
    for _ in range(500):
        if os.path.exists(counts_file):
            return {k: int(v) for k, v in (line.split() for line in open(counts_file))}
        time.sleep(0.01)
    sys.exit("the slow mount wrote no counts")


if not (mount and source and pid and counts_file):
    row("slow mount", "not run: bench/run.sh mounts it", "", False)
    print("\n".join(rows))
    sys.exit(0)

clip = os.path.join(work, "slow-clip-hev1.mp4")
if not os.path.exists(clip):
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                    "-t", "1", "-c:v", "libx265", "-x265-params", "log-level=none", clip], check=True)
content = open(clip, "rb").read()
code_at = content.index(b"stsd") + 16  # the first entry's type: past stsd's fields and the entry's size
assert content[code_at:code_at + 4] == b"hev1"
names = [f"{i:04}.mp4" for i in range(FILES)]
local = os.path.join(source, "library")
library = os.path.join(mount, "library")
os.makedirs(local, exist_ok=True)


def reset():
    """Every file back to hev1 as ffmpeg made it, beneath the mount; then the
    names and attributes the kernel keeps for a second are let expire, so
    each run starts as a first visit does."""
    for name in os.listdir(local):
        if name not in names:
            os.remove(os.path.join(local, name))
    for name in names:
        with open(os.path.join(local, name), "wb") as f:
            f.write(content)
    shutil.rmtree(state, ignore_errors=True)
    if os.path.exists(journal_c):
        os.remove(journal_c)
    time.sleep(1.2)


batch = [CLI, "set", "--quiet", "--for", "apple", "-r", library]
loop = [f"{BIN}/JournaledPatch", "--at", journal_c] + [f"{code_at}:{os.path.join(library, n)}" for n in names]
remux = ["sh", "-c", 'for f in "$@"; do ffmpeg -nostdin -v error -y -i "$f" -c copy -tag:v hvc1 "$f.new.mp4" && '
         'mv "$f.new.mp4" "$f" || exit 1; done', "remux"] + [os.path.join(library, n) for n in names[:BY_FFMPEG]]


def timed(cmd):
    reset()
    return run_once(cmd)[0]


def paired(a, b):
    timed(a), timed(b)  # warm-up
    ta, tb = [], []
    for i in range(rounds):
        for side in ((0, 1) if i % 2 == 0 else (1, 0)):
            (ta if side == 0 else tb).append(timed(a if side == 0 else b))
    return statistics.median(ta), statistics.median(tb), statistics.median(x / y for x, y in zip(ta, tb))


def requests(cmd, files):
    """The requests of one run, per file, by kind; and the most in flight at once."""
    reset()
    before = counts()
    run_once(cmd)
    time.sleep(0.2)  # the releases of the last closes come just after the exit
    after = counts()
    per = {k: (after.get(k, 0) - before.get(k, 0)) / files for k in after if k != "most-in-flight"}
    return per, after.get("most-in-flight", 0)


ms = lambda s: f"{s * 1e3:,.0f} ms"
row("load average (1, 5, 15 min) at the start", " / ".join(f"{x:.1f}" for x in os.getloadavg()))
loop_s, batch_s, r = paired(loop, batch)
row(f"{FILES} small MP4s: sequential minimal verified journaled loop / set --for apple -r (faster by)",
    f"{ms(loop_s)} / {ms(batch_s)} = {r:.1f} x", "≥ 50 x", r >= 50)
fixed_s, batch3_s, r3 = paired(batch + ["-j", "64"], batch)
row(f"{FILES} small MP4s: set --for apple -r -j 64 (the fixed size before) / set --for apple -r (the size measured)",
    f"{ms(fixed_s)} / {ms(batch3_s)} = {r3:.2f} x")
remux_s, batch2_s, r2 = paired(remux, batch)
per_remux, per_batch = remux_s / BY_FFMPEG, batch2_s / FILES
r2 = r2 * FILES / BY_FFMPEG
row(f"per file: ffmpeg -c copy -tag:v hvc1 and a rename ({BY_FFMPEG} files one after another) / "
    f"set --for apple -r ({FILES} files)", f"{per_remux * 1e3:,.1f} ms / {per_batch * 1e3:,.2f} ms = {r2:,.0f} x",
    "≥ 200 x", r2 >= 200)
ours, in_flight = requests(batch, FILES)
theirs, _ = requests(loop, FILES)
kinds = [k for k in KINDS if ours.get(k) or theirs.get(k)]
kinds += [k for k in ours if k not in kinds and (ours[k] or theirs.get(k))]
for k in kinds:
    row(f"requests per file, {k}: set --for apple -r / minimal loop", f"{ours.get(k, 0):.2f} / {theirs.get(k, 0):.2f}")
total_ours, total_theirs = sum(ours.values()), sum(theirs.values())
row("requests per file, all kinds: set --for apple -r / minimal loop", f"{total_ours:.1f} / {total_theirs:.1f}",
    "≤ 12", total_ours <= 12)
row("most requests in flight at once, set --for apple -r", f"{in_flight}")
row("load average (1, 5, 15 min) at the end", " / ".join(f"{x:.1f}" for x in os.getloadavg()))
print("\n".join(rows))
