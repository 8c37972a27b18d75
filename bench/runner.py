"""The one way the benchmark scripts time whole processes: each run from its
start to its exit, A and B in turn after a warm-up, A first in one pair and B
first in the next, the medians of each side and the median of the per-pair
ratios, which holds when the machine's speed drifts. Optionally pinned to two
CPUs with taskset."""

import os
import re
import statistics
import subprocess
import sys
import time

PIN = ["taskset", "-c", "0,1"]


def run_once(cmd, env=None, pin=False, codes=(0,)):
    """Wall seconds and peak memory (KiB) of one whole process, which must end
    with one of `codes`."""
    cmd = (PIN if pin else []) + list(cmd)
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - start
    proc.stderr.close()
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode not in codes:
        sys.exit(f"failed ({proc.returncode}): {' '.join(cmd[:6])}: {err.decode(errors='replace').strip()}")
    return seconds, usage.ru_maxrss


def paired(cmd_a, cmd_b, n, env=None, before=None, after=None, run=None, pin=False):
    """Runs A and B in turn n times after a warm-up of each. A command may be a
    function of the run's number (to alternate codes, so that every run
    writes); `before` and `after` run outside the timing around each command;
    `run` measures one process as (seconds, peak KiB)."""
    run = run or (lambda c, e: run_once(c, e, pin))
    cmd = lambda c, i: c(i) if callable(c) else c

    def one(c, i):
        if before:
            before()
        got = run(cmd(c, i), env)
        if after:
            after()
        return got

    one(cmd_a, 0), one(cmd_b, 0)
    a, b = [], []
    for i in range(1, n + 1):
        for side in ((0, 1) if i % 2 == 0 else (1, 0)):
            (a if side == 0 else b).append(one(cmd_a if side == 0 else cmd_b, i))
    med = lambda xs, k: statistics.median(x[k] for x in xs)
    ratio = lambda k: statistics.median(x[k] / y[k] for x, y in zip(a, b))
    return {"a_s": med(a, 0), "b_s": med(b, 0), "a_kib": med(a, 1), "b_kib": med(b, 1),
            "time_ratio": ratio(0), "mem_ratio": ratio(1)}


def drop_cached(path):
    """Drops the file's pages from the page cache (they are clean: written ones were synced)."""
    fd = os.open(path, os.O_RDONLY)
    try:
        os.fsync(fd)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    finally:
        os.close(fd)


def drop_caches():
    """Every clean page out of the cache (written ones were synced): the files,
    and the programs and their libraries too, for both sides alike."""
    subprocess.run(["sync"], check=True)
    with open("/proc/sys/vm/drop_caches", "w") as f:
        f.write("3\n")


def other_code(avi):
    """Of XVID and DIVX, the one a small AVI of the batches does not hold: its
    used code is at offset 188, where bench/PlainPatch and JournaledPatch turn
    it too, so a run given this code always writes."""
    with open(avi, "rb") as f:
        f.seek(188)
        return "DIVX" if f.read(1) == b"X" else "XVID"


def traced_io(path, cmd, log):
    """Bytes read and written on the descriptors of `path` by one run of `cmd`,
    and the count of reads, from strace, which follows its worker threads."""
    subprocess.run(["strace", "-f", "-o", log, "-e",
                    "trace=openat,read,pread64,readv,preadv,preadv2,write,pwrite64,writev,pwritev,pwritev2,close"]
                   + cmd, check=True, stdout=subprocess.DEVNULL)
    fds, got, put, reads, pending = set(), 0, 0, 0, {}
    for line in open(log):
        pid, call = line.rstrip("\n").split(None, 1)  # strace pads a short pid with spaces
        if call.endswith("<unfinished ...>"):
            pending[pid] = call[:-len("<unfinished ...>")]
            continue
        m = re.match(r"<\.\.\. \w+ resumed>(.*)", call)
        if m:
            call = pending.pop(pid, "") + m.group(1)
        m = re.match(r'openat\(.*"(.*)".*\)\s*= (\d+)', call)
        if m and os.path.abspath(m.group(1)) == os.path.abspath(path):
            fds.add(m.group(2))
            continue
        m = re.match(r"(\w+)\((\d+),.*\)\s*=\s*(\d+)", call)
        if m and m.group(1) == "close":
            fds.discard(m.group(2))
        elif m and m.group(2) in fds and "read" in m.group(1):
            got, reads = got + int(m.group(3)), reads + 1
        elif m and m.group(2) in fds and "write" in m.group(1):
            put += int(m.group(3))
    os.remove(log)
    return got, reads, put


