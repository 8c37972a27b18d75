#!/usr/bin/env python3
"""Reads the core benchmarks' JSON, times the whole patch against a remux and
the window's first frame against a bare Qt window, counts the bytes a patch
reads and writes with strace, and prints one table (also written to a file).

Usage: compare.py WORK_DIR RUNS OUT.md   (run inside an X server)"""

import json
import os
import platform
import re
import statistics
import subprocess
import sys
import time

BIN = "build/bench/bench"
work, runs, out_path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rows = []  # (section, figure, value, goal, verdict)


def add(section, figure, value, goal="", met=None):
    verdict = "" if met is None else ("met" if met else "MISSED")
    rows.append((section, figure, value, goal, verdict))


def run_once(cmd, env=None):
    """Wall seconds and peak memory (KiB) of one whole process."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"failed ({proc.returncode}): {' '.join(cmd)}")
    return time.perf_counter() - start, usage.ru_maxrss


def paired(cmd_a, cmd_b, n, env=None, after_b=None):
    """Runs A and B in turn n times after a warm-up; medians and the median ratio A/B."""
    run_once(cmd_a, env), run_once(cmd_b, env)
    a, b = [], []
    for _ in range(n):
        a.append(run_once(cmd_a, env))
        b.append(run_once(cmd_b, env))
        if after_b:
            after_b()
    med = lambda xs, i: statistics.median(x[i] for x in xs)
    ratio = lambda i: statistics.median(x[i] / y[i] for x, y in zip(a, b))
    return {"a_s": med(a, 0), "b_s": med(b, 0), "a_kib": med(a, 1), "b_kib": med(b, 1),
            "time_ratio": ratio(0), "mem_ratio": ratio(1)}


def us(seconds):
    return f"{seconds * 1e6:,.1f} µs"


def ms(seconds):
    return f"{seconds * 1e3:,.2f} ms"


# 1. The core benchmarks (Google Benchmark, medians of its repetitions).
core, paired_ratio = {}, {}
for b in json.load(open(os.path.join(work, "core.json")))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        core[b["run_name"]] = b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3}[b["time_unit"]]
        if "ratio" in b:
            paired_ratio[b["run_name"]] = b["ratio"]

for fsync in (0, 1):
    for ogm, name in ((0, "AVI"), (1, "OGM")):
        t = {mib: core[f"CoreCycle/ogm:{ogm}/MiB:{mib}/fsync:{fsync}"] for mib in (1, 1024, 16384)}
        label = f"{name}, fsync {'on' if fsync else 'off'}"
        add("Core open-then-apply cycle", f"{label}: 1 MiB / 1 GiB / 16 GiB",
            " / ".join(us(t[m]) for m in (1, 1024, 16384)))
        ratio = paired_ratio[f"FlatCost/ogm:{ogm}/fsync:{fsync}"]
        add("Core open-then-apply cycle", f"{label}: 16 GiB / 1 MiB, paired", f"{ratio:.3f}", "≤ 1.05",
            ratio <= 1.05)
for mib in (1, 16384):
    add("Core cycle against plain POSIX", f"AVI {mib} MiB: plain open, read 193, write 192, close",
        us(core[f"PlainPosix/MiB:{mib}"]))
ratio = paired_ratio["OverPlain"]
add("Core cycle against plain POSIX", "AVI 1 MiB: core cycle (fsync off) / plain, paired", f"{ratio:.2f}", "≤ 2",
    ratio <= 2)
for size in (85, 65307):
    add("Page checksum", f"{size}-byte page", us(core[f"PageChecksum/bytes:{size}"]))

# 2. Real AVIs made by ffmpeg: the whole patch as a process against a remux.
ffmpeg = ["ffmpeg", "-nostdin", "-v", "error", "-y"]
frame = 1280 * 720 * 3 // 2  # yuv420p
real = {}
for label, mib in (("10 MiB", 10), ("100 MiB", 100), ("1 GiB", 1024)):
    path = os.path.join(work, f"real-{mib}.avi")
    if not os.path.exists(path):
        frames = mib * 2**20 // frame + 1
        subprocess.run(ffmpeg + ["-f", "lavfi", "-i", "testsrc=size=1280x720:rate=25", "-frames:v", str(frames),
                                 "-c:v", "rawvideo", "-pix_fmt", "yuv420p", path], check=True)
    real[label] = path
    remuxed = os.path.join(work, "remuxed.avi")
    r = paired(ffmpeg + ["-i", path, "-c", "copy", "-vtag", "XVID", remuxed], [f"{BIN}/PatchOnce", path, "XVID"],
               runs, after_b=lambda: os.path.exists(remuxed) and os.remove(remuxed))
    add("Patch against remux", f"{label}: remux / patch", f"{ms(r['a_s'])} / {ms(r['b_s'])}")
    goal = label == "1 GiB"
    add("Patch against remux", f"{label}: patch is faster by (whole processes)", f"{r['time_ratio']:,.0f} x",
        "≥ 500 x" if goal else "", r["time_ratio"] >= 500 if goal else None)
    if goal:
        cycle = core["CoreCycle/ogm:0/MiB:1024/fsync:1"]
        add("Patch against remux", f"{label}: remux / core cycle with fsync, in process (no process start-up)",
            f"{r['a_s'] / cycle:,.0f} x")


# 3. Bytes a patch reads and writes, from strace, on the media file's descriptor.
def traced(path):
    log = os.path.join(work, "strace.log")
    subprocess.run(["strace", "-o", log, "-e", "trace=openat,read,pread64,write,pwrite64,close",
                    f"{BIN}/PatchOnce", path, "XVID"], check=True, stdout=subprocess.DEVNULL)
    fds, got, put, top = set(), 0, 0, 0
    for line in open(log):
        m = re.match(r'openat\(.*"(.*)".*\) = (\d+)', line)
        if m and os.path.abspath(m.group(1)) == os.path.abspath(path):
            fds.add(m.group(2))
            continue
        m = re.match(r"(p?read(?:64)?|p?write(?:64)?)\((\d+),.*?(?:, (\d+))? *\) = (\d+)", line)
        if m and m.group(2) in fds:
            n = int(m.group(4))
            if "read" in m.group(1):
                got += n
                top = max(top, int(m.group(3) or 0) + n)
            else:
                put += n
        m = re.match(r"close\((\d+)\)", line)
        if m:
            fds.discard(m.group(1))
    return got, top, put


ogm = os.path.join(work, "real.ogm")
if not os.path.exists(ogm):
    small = os.path.join(work, "small.avi")
    subprocess.run(ffmpeg + ["-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "2", "-c:v", "mpeg4",
                             "-vtag", "DIVX", small], check=True)
    subprocess.run(["ogmmerge", "-q", "-o", ogm, small], check=True, stdout=subprocess.DEVNULL)
page_len = 27 + open(ogm, "rb").read(27)[26] + sum(open(ogm, "rb").read(300)[27:27 + open(ogm, "rb").read(27)[26]])
for label, path, header, written in [(k, v, 193, 192) for k, v in real.items()] + [("OGM", ogm, page_len, page_len)]:
    got, top, put = traced(path)
    size = os.path.getsize(path)
    ok = top <= header and put == written
    add("Bytes per patch (strace)", f"{label} ({size:,} bytes): read in all / end of the region read / written",
        f"{got} / {top} / {put}", f"region ≤ {header}, {written} written", ok)

# 4. The window: start to first frame and peak memory, against a bare Qt window.
env = dict(os.environ, QT_QPA_PLATFORM="xcb")
r = paired([f"{BIN}/FirstFrame"], [f"{BIN}/BareWindow"], max(runs, 10), env=env)
add("Window", "start to first frame: Velmora / bare Qt window", f"{ms(r['a_s'])} / {ms(r['b_s'])}")
add("Window", "start to first frame, ratio", f"{r['time_ratio']:.2f}", "≤ 1.3", r["time_ratio"] <= 1.3)
add("Window", "peak memory: Velmora / bare Qt window", f"{r['a_kib'] / 1024:.1f} / {r['b_kib'] / 1024:.1f} MiB")
add("Window", "peak memory, ratio", f"{r['mem_ratio']:.2f}", "≤ 1.3", r["mem_ratio"] <= 1.3)


def machine():
    cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
    mem = next((l.split()[1] for l in open("/proc/meminfo") if l.startswith("MemTotal")), "0")
    fs = subprocess.run(["df", "-T", work], capture_output=True, text=True).stdout.splitlines()[-1].split()[1]
    return (f"{cpu}, {os.cpu_count()} CPUs, {int(mem) // 2**20} GiB, Linux {platform.release()}, "
            f"files on {fs}")


lines = ["# Benchmark results", "",
         f"Run on {time.strftime('%Y-%m-%d')}: {machine()}.",
         f"Medians: 12 repetitions, interleaved at random, for the core benchmarks; "
         "the 'paired' ratios time A and B in turn within each iteration and take the median of the per-pair ratios; "
         f"{runs} paired runs (warm-up first) for whole processes, ratios pair by pair. Absolute times drift on shared machines; the ratios are the figures.", ""]
section = None
for sec, figure, value, goal, verdict in rows:
    if sec != section:
        lines += ["", f"## {sec}", "", "| Figure | Value | Goal | |", "|---|---|---|---|"]
        section = sec
    lines.append(f"| {figure} | {value} | {goal} | {verdict} |")
text = "\n".join(lines) + "\n"
print(text)
open(out_path, "w").write(text)
