#!/usr/bin/env python3
"""velmora-cli batches over 10,000 small AVIs as whole processes, with the
default journal on: the default batch against the minimal verified loop
(bench/PlainPatch --read-back) one file after another and over 8 threads,
-j 1 against the minimal journaled loop (bench/JournaledPatch), undo against
the batch, and the batch at several -j, each also pinned to 2 CPUs with
taskset. Runs alternate, A first in one round and B first in the next; the
figures are medians of the per-round ratios (bench/runner.py).

Usage: batch.py WORK_DIR ROUNDS   (prints Markdown rows)"""

import os
import shutil
import statistics
import subprocess
import sys

from runner import other_code, paired, run_once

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
# -j 1 and its journaled loop on 1,000 files each, a set of their own: the
# C loop turns each file's code itself, so it needs files velmora-cli leaves be.
ONE_BY_ONE = 1000
sequential, sequential_c = files[:ONE_BY_ONE], files[ONE_BY_ONE:2 * ONE_BY_ONE]
journal_c = os.path.join(work, "journal-c.jsonl")


def cli_set(jobs=None, fixed=None, which=files):
    def cmd(_):
        code = fixed or other_code(which[0])  # every run writes
        return [CLI, "set", "--quiet", "--used", code, "--descr", code] + ([f"-j{jobs}"] if jobs else []) + which
    return cmd


plain = lambda threads: [f"{BIN}/PlainPatch", "--read-back", "--threads", str(threads)] + files
forget = lambda: shutil.rmtree(state, ignore_errors=True)  # the batches' journals


def both(a, b, pin):
    r = paired(a, b, rounds, pin=pin, after=forget)
    return r["a_s"], r["b_s"], r["time_ratio"]


def undo_against_batch(pin):
    """Each round a batch, then the undo of its journal. The undo puts the old
    code back, so every batch writes the same code."""
    tb, tu = [], []
    run_once(cli_set(fixed="DIVX")(0), pin=pin)
    for _ in range(rounds + 1):
        forget()
        tb.append(run_once(cli_set(fixed="XVID")(0), pin=pin)[0])
        tu.append(run_once([CLI, "undo", "--quiet", "--last"], pin=pin)[0])
    tb, tu = tb[1:], tu[1:]
    return statistics.median(tu), statistics.median(tb), statistics.median(u / b for u, b in zip(tu, tb))


ms = lambda s: f"{s * 1e3:,.0f} ms"
rows = []
for pin, where in ((False, f"{os.cpu_count()} CPUs"), (True, "pinned to 2 CPUs")):
    for jobs in (8, 16, 32, 64, 128, 256):
        a, b, r = both(cli_set(jobs), plain(8), pin)
        rows.append((f"{where}: set -j {jobs} / minimal loop over 8 threads", f"{ms(a)} / {ms(b)} = {r:.2f}", "",
                     None))
    a, b, r = both(cli_set(1, which=sequential), [f"{BIN}/JournaledPatch", journal_c, *sequential_c], pin)
    rows.append((f"{where}: set -j 1 / sequential minimal journaled loop, {ONE_BY_ONE:,} files",
                 f"{ms(a)} / {ms(b)} = {r:.2f}", "≤ 1.2", r <= 1.2))
    a, b, r = both(plain(1), cli_set(), pin)
    rows.append((f"{where}: sequential minimal verified loop / default batch (faster by)",
                 f"{ms(a)} / {ms(b)} = {r:.2f} x", "≥ 3 x", r >= 3))
    a, b, r = both(cli_set(), plain(8), pin)
    rows.append((f"{where}: default batch / minimal loop over 8 threads", f"{ms(a)} / {ms(b)} = {r:.2f}", "≤ 1.3",
                 r <= 1.3))
    a, b, r = undo_against_batch(pin)
    rows.append((f"{where}: undo --last / the batch that wrote its journal", f"{ms(a)} / {ms(b)} = {r:.2f}",
                 "≤ 1.3", r <= 1.3))
for figure, value, goal, met in rows:
    print(f"| {figure} | {value} | {goal} | {'' if met is None else 'met' if met else 'MISSED'} |")
