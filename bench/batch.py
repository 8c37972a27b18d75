#!/usr/bin/env python3
"""velmora-cli batches over 10,000 small AVIs as whole processes, with the
default journal on: the default batch against the minimal verified loop
(bench/PlainPatch --read-back) one file after another and over 8 threads,
undo against the batch, and the batch at several -j, each also pinned to
2 CPUs with taskset. Runs alternate, A first in one round and B first in
the next; the figures are medians of the per-round ratios.

Usage: batch.py WORK_DIR ROUNDS   (prints Markdown rows)"""

import os
import shutil
import statistics
import subprocess
import sys
import time

BIN, CLI = "build/bench/bench", "build/bench/cli/velmora-cli"
work, rounds = sys.argv[1], int(sys.argv[2])
state = os.path.abspath(os.path.join(work, "state"))  # XDG_STATE_HOME must be absolute
os.environ["XDG_STATE_HOME"] = state  # the default journal place, inside the work folder
folder = os.path.join(work, "batch")
files = [os.path.join(folder, f"{i:05}.avi") for i in range(10000)]
if not os.path.exists(files[-1]):
    os.makedirs(folder, exist_ok=True)
    tiny = os.path.join(work, "tiny.avi")
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                    "-t", "1", "-c:v", "mpeg4", "-vtag", "DIVX", tiny], check=True)
    content = open(tiny, "rb").read()
    for path in files:
        open(path, "wb").write(content)
turn = [0]


def timed(cmd, pin):
    start = time.perf_counter()
    subprocess.run((["taskset", "-c", "0,1"] if pin else []) + cmd, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def cli_set(jobs=None, fixed=None):
    def cmd():
        turn[0] += 1
        code = fixed or ("XVID" if turn[0] % 2 else "DIVX")  # every run writes
        return [CLI, "set", "--quiet", "--used", code, "--descr", code] + ([f"-j{jobs}"] if jobs else []) + files
    return cmd


plain = lambda threads: lambda: [f"{BIN}/PlainPatch", "--read-back", "--threads", str(threads)] + files


def paired(a, b, pin):
    """Median seconds of A and B and the median of the per-round ratios A/B."""
    timed(a(), pin), timed(b(), pin)  # warm-up
    ta, tb = [], []
    for i in range(rounds):
        for side in ((0, 1) if i % 2 == 0 else (1, 0)):
            (ta if side == 0 else tb).append(timed((a if side == 0 else b)(), pin))
        shutil.rmtree(state, ignore_errors=True)
    return statistics.median(ta), statistics.median(tb), statistics.median(x / y for x, y in zip(ta, tb))


def undo_against_batch(pin):
    """Each round a batch, then the undo of its journal. The undo puts the old
    code back, so every batch writes the same code."""
    tb, tu = [], []
    timed(cli_set(fixed="DIVX")(), pin)
    for _ in range(rounds + 1):
        shutil.rmtree(state, ignore_errors=True)
        tb.append(timed(cli_set(fixed="XVID")(), pin))
        tu.append(timed([CLI, "undo", "--quiet", "--last"], pin))
    tb, tu = tb[1:], tu[1:]
    return statistics.median(tu), statistics.median(tb), statistics.median(u / b for u, b in zip(tu, tb))


ms = lambda s: f"{s * 1e3:,.0f} ms"
rows = []
for pin, where in ((False, f"{os.cpu_count()} CPUs"), (True, "pinned to 2 CPUs")):
    for jobs in (8, 16, 32, 64, 128):
        a, b, r = paired(cli_set(jobs), plain(8), pin)
        rows.append((f"{where}: set -j {jobs} / minimal loop over 8 threads", f"{ms(a)} / {ms(b)} = {r:.2f}", "",
                     None))
    a, b, r = paired(cli_set(1), plain(1), pin)
    rows.append((f"{where}: set -j 1 / sequential minimal loop", f"{ms(a)} / {ms(b)} = {r:.2f}", "", None))
    a, b, r = paired(plain(1), cli_set(), pin)
    rows.append((f"{where}: sequential minimal loop / default batch (faster by)", f"{ms(a)} / {ms(b)} = {r:.2f} x",
                 "≥ 3 x", r >= 3))
    a, b, r = paired(cli_set(), plain(8), pin)
    rows.append((f"{where}: default batch / minimal loop over 8 threads", f"{ms(a)} / {ms(b)} = {r:.2f}", "≤ 1.3",
                 r <= 1.3))
    a, b, r = undo_against_batch(pin)
    rows.append((f"{where}: undo --last / the batch that wrote its journal", f"{ms(a)} / {ms(b)} = {r:.2f}",
                 "≤ 1.3", r <= 1.3))
for figure, value, goal, met in rows:
    print(f"| {figure} | {value} | {goal} | {'' if met is None else 'met' if met else 'MISSED'} |")
