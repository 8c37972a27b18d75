#!/usr/bin/env python3
"""Reads the core benchmarks' JSON, times the whole patch against a remux and
the window's first frame against a plain Qt window, counts the bytes a patch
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

import package
from runner import drop_cached, other_code, paired, run_once, traced_io

BIN = "build/bench/bench"
work, runs, out_path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
os.environ["XDG_STATE_HOME"] = os.path.abspath(os.path.join(work, "state"))  # the batches' undo journals, not the user's
rows = []  # (section, figure, value, goal, verdict)


def add(section, figure, value, goal="", met=None):
    verdict = "" if met is None else ("met" if met else "MISSED")
    rows.append((section, figure, value, goal, verdict))


def us(seconds):
    return f"{seconds * 1e6:,.1f} µs"


def ms(seconds):
    return f"{seconds * 1e3:,.2f} ms"


# 1. The core benchmarks (Google Benchmark, medians of its repetitions).
core, paired_ratio = {}, {}
for b in json.load(open(os.path.join(work, "core.json")))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        name = re.sub(r"/(iterations:\d+|manual_time)", "", b["run_name"])
        core[name] = b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3}[b["time_unit"]]
        if "ratio" in b:
            paired_ratio[name] = b["ratio"]

for fsync in (0, 1):
    for ogm, name in ((0, "AVI"), (1, "OGM")):
        t = {mib: core[f"CoreCycle/ogm:{ogm}/MiB:{mib}/fsync:{fsync}"] for mib in (1, 1024, 16384)}
        label = f"{name}, fsync {'on' if fsync else 'off'}"
        add("Core open-then-apply cycle", f"{label}: 1 MiB / 1 GiB / 16 GiB",
            " / ".join(us(t[m]) for m in (1, 1024, 16384)))
        ratio = paired_ratio[f"FlatCost/ogm:{ogm}/fsync:{fsync}"]
        add("Core open-then-apply cycle", f"{label}: 16 GiB / 1 MiB, paired", f"{ratio:.3f}", "≤ 1.05",
            ratio <= 1.05)
for fsync, label in ((0, "close"), (1, "fsync, close")):
    for mib in (1, 16384):
        add("Core cycle against plain POSIX", f"AVI {mib} MiB: plain open, pread 193, pwrite 192, {label}",
            us(core[f"PlainPosix/MiB:{mib}/fsync:{fsync}"]))
ratio = paired_ratio["OverPlain/fsync:0"]
add("Core cycle against plain POSIX", "AVI 1 MiB: core cycle (fsync off) / plain, paired", f"{ratio:.2f}", "≤ 2",
    ratio <= 2)
ratio = paired_ratio["OverPlain/fsync:1"]
add("Core cycle against plain POSIX", "AVI 1 MiB: core cycle (fsync on, as shipped) / plain with fsync, paired",
    f"{ratio:.2f}")
for fsync in (0, 1):
    cycle, plain = core[f"CoreCycleSpaced/fsync:{fsync}"], core[f"PlainPosixSpaced/fsync:{fsync}"]
    add("Core cycle against plain POSIX",
        f"AVI 1 MiB, fsync {'on' if fsync else 'off'}, one cycle every 3 ms: core / plain (tight loop: "
        f"{us(core[f'CoreCycle/ogm:0/MiB:1/fsync:{fsync}'])} / {us(core[f'PlainPosix/MiB:1/fsync:{fsync}'])})",
        f"{us(cycle)} / {us(plain)} = {cycle / plain:.2f}")
for size in (85, 65307):
    add("Page checksum", f"{size}-byte page", us(core[f"PageChecksum/bytes:{size}"]))

# 2. Real AVIs made by ffmpeg: the whole patch as a process against a remux.
ffmpeg = ["ffmpeg", "-nostdin", "-v", "error", "-y"]
code = lambda i: "XVID" if i % 2 else "DIVX"  # every run writes
frame = 1280 * 720 * 3 // 2  # yuv420p
remuxed = os.path.join(work, "remuxed.avi")


def against_remux(src, cmd_b):
    """A remux of `src` with the new code, paired against `cmd_b`. Both sides pay
    for durability and start with the file's pages out of the cache."""
    remux = ["sh", "-c", 'ffmpeg -nostdin -v error -y -i "$1" -c copy -vtag XVID "$2" && sync "$2"', "remux", src,
             remuxed]
    return paired(remux, cmd_b, runs, after=lambda: os.path.exists(remuxed) and os.remove(remuxed),
                  before=lambda: drop_cached(src))


real = {}
for label, mib in (("10 MiB", 10), ("100 MiB", 100), ("1 GiB", 1024)):
    path = os.path.join(work, f"real-{mib}.avi")
    if not os.path.exists(path):
        frames = mib * 2**20 // frame + 1
        subprocess.run(ffmpeg + ["-f", "lavfi", "-i", "testsrc=size=1280x720:rate=25", "-frames:v", str(frames),
                                 "-c:v", "rawvideo", "-pix_fmt", "yuv420p", path], check=True)
    real[label] = path
    r = against_remux(path, lambda i: [f"{BIN}/PatchOnce", path, code(i)])
    add("Patch against remux", f"{label}, cold cache, remux synced: remux / patch", f"{ms(r['a_s'])} / {ms(r['b_s'])}")
    goal = label == "1 GiB"
    add("Patch against remux", f"{label}: patch is faster by (whole processes)", f"{r['time_ratio']:,.0f} x",
        "≥ 500 x" if goal else "", r["time_ratio"] >= 500 if goal else None)
    if goal:
        cycle = core["CoreCycle/ogm:0/MiB:1024/fsync:1"]
        add("Patch against remux", f"{label}: remux / core cycle with fsync, in process (no process start-up)",
            f"{r['a_s'] / cycle:,.0f} x")


# 2b. velmora-cli as whole processes: a batch and one file against the plain
# loop built the same way, the remux, and an in-place Matroska editor.
CLI = "build/bench/cli/velmora-cli"
tiny = os.path.join(work, "tiny.avi")
if not os.path.exists(tiny):
    subprocess.run(ffmpeg + ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "1", "-c:v", "mpeg4", "-vtag",
                             "DIVX", tiny], check=True)
batch_dir = os.path.join(work, "batch")
batch = [os.path.join(batch_dir, f"{i:05}.avi") for i in range(10000)]
if not os.path.exists(batch[-1]):
    os.makedirs(batch_dir, exist_ok=True)
    content = open(tiny, "rb").read()
    for path in batch:
        open(path, "wb").write(content)
cli_set = lambda files: lambda i: [CLI, "set", "--used", code(i), "--descr", code(i), *files]
# Against bench/PlainPatch on the same files, which turns their code too.
cli_turn = lambda files: lambda i: cli_set(files)(0 if other_code(files[0]) == "DIVX" else 1)
for variant, extra in (("pread 193, pwrite 192, fsync, close", []),
                       ("the same, then drop the pages and pread the 192 back", ["--read-back"])):
    r = paired(cli_turn(batch), [f"{BIN}/PlainPatch", *extra, *batch], runs)
    n = len(batch)
    add("velmora-cli", f"10,000 small AVIs in one process, per file: velmora-cli set / plain loop ({variant})",
        f"{us(r['a_s'] / n)} / {us(r['b_s'] / n)}")
    add("velmora-cli", f"10,000 small AVIs, ratio against the plain loop ({variant})", f"{r['time_ratio']:.2f}",
        "≤ 1.2", r["time_ratio"] <= 1.2)
# One file with its journal against the least C program that journals,
# patches and verifies (bench/JournaledPatch), each on a file of its own: the
# C program turns its file's code each run, velmora-cli is given the other
# code each run, so both always write.
one, one_c = batch[0], batch[1]
journal_c = os.path.join(work, "journal-c.jsonl")
journaled = [f"{BIN}/JournaledPatch", journal_c, one_c]
for pin, where in ((False, f"{os.cpu_count()} CPUs"), (True, "pinned to 2 CPUs")):
    r = paired(cli_set([one]), journaled, max(runs, 30), pin=pin)
    add("velmora-cli", f"one file, journal on, {where}: velmora-cli set / minimal journaled C patch",
        f"{ms(r['a_s'])} / {ms(r['b_s'])}")
    add("velmora-cli", f"one file, journal on, {where}: ratio", f"{r['time_ratio']:.2f}", "≤ 1.5",
        r["time_ratio"] <= 1.5)
r = paired([CLI, "--version"], [f"{BIN}/JournaledPatch"], max(runs, 30), run=lambda c, e: run_once(c, e, codes=(0, 2)))
add("velmora-cli", "start alone: velmora-cli --version / the C program printing its usage",
    f"{ms(r['a_s'])} / {ms(r['b_s'])} = {r['time_ratio']:.2f}")
big = real["1 GiB"]
r = against_remux(big, cli_set([big]))
add("velmora-cli", "1 GiB, cold cache, remux synced: ffmpeg -c copy -vtag XVID / velmora-cli set",
    f"{ms(r['a_s'])} / {ms(r['b_s'])}")
add("velmora-cli", "1 GiB: velmora-cli is faster than the remux by", f"{r['time_ratio']:,.0f} x", "≥ 500 x",
    r["time_ratio"] >= 500)
# Matroska: the same 1 GiB file, its video in VfW form as mkvmerge keeps an
# AVI's, changed by each tool in turn with its pages in the cache.
mkv = os.path.join(work, "real-1024-vfw.mkv")
if not os.path.exists(mkv):
    subprocess.run(["mkvmerge", "-q", "-o", mkv, big], check=True, stdout=subprocess.DEVNULL)
propedit = lambda i: ["mkvpropedit", "-q", mkv, "--edit", "track:v1", "--set", f"name={code(i)}"]
r = paired(propedit, cli_set([mkv]), runs)
add("velmora-cli", f"Matroska {os.path.getsize(mkv) / 2**30:.2f} GiB, warm cache: "
    "mkvpropedit one track property / velmora-cli set, the same file", f"{ms(r['a_s'])} / {ms(r['b_s'])}")
add("velmora-cli", "Matroska: velmora-cli is faster than mkvpropedit by", f"{r['time_ratio']:,.1f} x")
# mkvpropedit syncs nothing itself: what it does not do, done after it.
synced = lambda i: ["sh", "-c", 'mkvpropedit -q "$1" --edit track:v1 --set "name=$2" && sync "$1"', "propedit", mkv,
                    code(i)]
r = paired(synced, cli_set([mkv]), runs)
add("velmora-cli", "Matroska, warm cache: mkvpropedit and a sync of its file / velmora-cli set, the same file",
    f"{ms(r['a_s'])} / {ms(r['b_s'])}")
add("velmora-cli", "Matroska: velmora-cli is faster than mkvpropedit and a sync by", f"{r['time_ratio']:,.1f} x",
    "≥ 20 x", r["time_ratio"] >= 20)


# 2c. Batches over workers, with the journal, and undo: bench/batch.py.
def script_rows(script, n, section):
    """The Markdown rows a script prints; its errors show. A script that fails
    leaves a MISSED row, so that the other figures are still written."""
    done = subprocess.run([sys.executable, script, work, str(n)], stdout=subprocess.PIPE, text=True)
    if done.returncode != 0:
        add(section, f"{script} failed (exit {done.returncode}; its errors are in the run's output)", "", "", False)
        return []
    return done.stdout.splitlines()


load_at_start = os.getloadavg()
for script, n, section in (("bench/slow.py", runs, "Slow storage (a mount answering every request after 2 ms)"),
                           ("bench/batch.py", max(3, runs // 2), "velmora-cli batches (10,000 small AVIs, journal on)"),
                           ("bench/players.py", runs, "velmora-cli --for apple (1,000 small MP4s, journal on)")):
    for line in script_rows(script, n, section):
        figure, value, goal, verdict = [cell.strip() for cell in line.strip("|").split("|")]
        add(section, figure, value, goal, None if not verdict else verdict == "met")


# 2d. MP4 (HEVC, moov at the end) as whole velmora-cli processes: bench/mp4.py.
# Its strace rows join the table of section 3.
mp4_strace = []
for line in script_rows("bench/mp4.py", runs, "MP4 (velmora-cli, HEVC, moov at the end)"):
    sec, figure, value, goal, verdict = [cell.strip() for cell in line.strip("|").split("|")]
    row = (sec, figure, value, goal, None if not verdict else verdict == "met")
    (mp4_strace.append(row) if sec == "Bytes per patch (strace)" else add(*row))


# 2e. An HLS/DASH package of one hour in 2-second segments: the change of the
# whole package against re-packaging it with ffmpeg, and the bytes of the
# media segments the change reads (bench/package.py makes it).
PACKAGE = "HLS/DASH package (velmora-cli, one hour in 2-second segments)"
pkg = package.make(work)
repackaged = os.path.join(work, "repackaged")
r = paired(package.repackage(pkg, repackaged), package.change("build/bench/cli/velmora-cli", pkg), runs)
add(PACKAGE, "media segments", f"{package.segments(pkg):,}")
add(PACKAGE, "re-package with ffmpeg -c copy -tag:v hvc1 -f hls (synced) / change in place",
    f"{ms(r['a_s'])} / {ms(r['b_s'])}")
add(PACKAGE, "re-package / change, ratio", f"{r['time_ratio']:.0f}", "≥ 100", r["time_ratio"] >= 100)
media_read = package.media_bytes_read("build/bench/cli/velmora-cli", pkg, work)
add(PACKAGE, "bytes of the media segments a change reads (strace)", f"{media_read:,}", "≤ 1 MiB",
    media_read <= 1024 * 1024)


# 3. Bytes a patch reads and writes, from strace, on the media file's descriptor.
def traced(path):
    # First to another code, so that the traced patch has every code byte to change.
    subprocess.run([f"{BIN}/PatchOnce", path, "DIVX"], check=True, stdout=subprocess.DEVNULL)
    log = os.path.join(work, "strace.log")
    subprocess.run(["strace", "-o", log, "-e", "trace=openat,read,pread64,write,pwrite64,close",
                    f"{BIN}/PatchOnce", path, "XVID"], check=True, stdout=subprocess.DEVNULL)
    fds, got, put, top = set(), 0, 0, 0
    for line in open(log):
        m = re.match(r'openat\(.*"(.*)".*\) = (\d+)', line)
        if m and os.path.abspath(m.group(1)) == os.path.abspath(path):
            fds.add(m.group(2))
            continue
        # strace pads a short call's line with spaces before its " = ".
        m = re.match(r"(p?read(?:64)?|p?write(?:64)?)\((\d+),.*?(?:, (\d+))?\)\s*=\s*(\d+)", line)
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


def tracks_size(path):
    """The size of the Tracks element, its header included (an EBML size of 1 to 8 bytes)."""
    data = open(path, "rb").read(1 << 20)
    at = data.index(bytes.fromhex("1654ae6b"))
    while data[at - 3:at] == bytes.fromhex("53ab84"):  # the SeekHead's entry that names it
        at = data.index(bytes.fromhex("1654ae6b"), at + 4)
    at += 4
    length = 1 + (8 - data[at].bit_length())
    size = int.from_bytes(data[at:at + length], "big") & ((1 << (7 * length)) - 1)
    return 4 + length + size


small = os.path.join(work, "small.avi")
if not os.path.exists(small):
    subprocess.run(ffmpeg + ["-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "2", "-c:v", "mpeg4",
                             "-vtag", "DIVX", small], check=True)
ogm = os.path.join(work, "real.ogm")
if not os.path.exists(ogm):
    subprocess.run(["ogmmerge", "-q", "-o", ogm, small], check=True, stdout=subprocess.DEVNULL)
vfw_mkv = os.path.join(work, "real-vfw.mkv")  # mkvmerge keeps an AVI's video in VfW form
if not os.path.exists(vfw_mkv):
    subprocess.run(["mkvmerge", "-q", "-o", vfw_mkv, small], check=True, stdout=subprocess.DEVNULL)
head = open(ogm, "rb").read(300)
segments = head[26]  # of the first page, whose segment table follows its 27-byte header
page_len = 27 + segments + sum(head[27:27 + segments])
# Only the changed bytes are written: the two codes of an AVI, and of an OGM
# page the one run from its checksum (offset 22) to the end of its code.
ogm_code_end = 27 + segments + 9 + 4
# Matroska: the region ends within the first 64 KiB; what is written is the
# code, or the run from the CRC-32 before it to the code where one covers it.
for label, path, header, written in ([(k, v, 193, 8) for k, v in real.items()] +
                                     [("OGM", ogm, page_len, ogm_code_end - 22), ("Matroska", vfw_mkv, 65536, None)]):
    got, top, put = traced(path)
    size = os.path.getsize(path)
    ok = top <= header and (written is None or put == written)
    goal = f"region ≤ {header}" + (f", {written} written" if written is not None else "")
    add("Bytes per patch (strace)", f"{label} ({size:,} bytes): read in all / end of the region read / written",
        f"{got} / {top} / {put}", goal, ok)
# A long Matroska header: its Tracks element some 84 KB under a CRC-32, as
# ffmpeg writes it for a video in VfW form beside subtitles whose header holds
# 800 styles. The patch reads the header and its checksum's whole element
# once; the read-back reads only what was written.
long_mkv = os.path.join(work, "long-header.mkv")
if not os.path.exists(long_mkv):
    styles = "".join(f"Style: S{i},Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,2,"
                     "10,10,10,1\n" for i in range(800))
    ass = os.path.join(work, "long-header.ass")
    open(ass, "w").write("[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname, Fontsize, "
                         "PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, "
                         "ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
                         "MarginV, Encoding\n" + styles + "\n[Events]\nFormat: Layer, Start, End, Style, Name, "
                         "MarginL, MarginR, MarginV, Effect, Text\nDialogue: 0,0:00:00.00,0:00:01.00,S0,,0,0,0,,hi\n")
    subprocess.run(ffmpeg + ["-f", "lavfi", "-t", "1", "-i", "testsrc=size=64x48:rate=10", "-i", ass, "-map", "0",
                             "-map", "1", "-c:v", "msvideo1", "-c:s", "copy", "-t", "1", long_mkv], check=True)
long_cmd = lambda code: [CLI, "set", "--quiet", "--no-journal", "--used", code, long_mkv]
subprocess.run(long_cmd("CRAM"), check=True, stdout=subprocess.DEVNULL)
got, reads, put = traced_io(long_mkv, long_cmd("MSVC"), os.path.join(work, "strace-long.log"))
add("Bytes per patch (strace)", f"Matroska long header (Tracks element of {tracks_size(long_mkv):,} bytes under a "
    f"CRC-32; {os.path.getsize(long_mkv):,} bytes): read in all (reads) / written", f"{got:,} ({reads}) / {put}",
    "≤ 128 KiB read", got <= 128 * 1024)
for row in mp4_strace:
    add(*row)

# 4. The window: start to first paint and peak memory, against a plain Qt
# window with the same eight controls at the same places (bench/FirstFrame.cpp).
def first_paint(cmd, env):
    """Seconds from the start of the process to its first paint, which it prints
    on the monotonic clock, and its peak memory (KiB)."""
    start = time.monotonic_ns()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    painted = proc.stdout.readline()
    proc.stdout.close()
    _, status, usage = os.wait4(proc.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0 or not painted.strip():
        sys.exit(f"failed: {cmd[0]}")
    return (int(painted) - start) / 1e9, usage.ru_maxrss


env = dict(os.environ, QT_QPA_PLATFORM="xcb")
for label, args, goal in (("", [], 1.05), (", a file given", [small], 1.10)):
    r = paired([f"{BIN}/FirstFrame", *args], [f"{BIN}/PlainWindow"], max(runs, 10), env=env, run=first_paint)
    add("Window", f"start to first paint{label}: Velmora / plain Qt window, the same eight controls",
        f"{ms(r['a_s'])} / {ms(r['b_s'])}")
    add("Window", f"start to first paint{label}, ratio", f"{r['time_ratio']:.2f}", f"≤ {goal:.2f}",
        r["time_ratio"] <= goal)
    add("Window", f"peak memory{label}: Velmora / plain Qt window",
        f"{r['a_kib'] / 1024:.1f} / {r['b_kib'] / 1024:.1f} MiB")
    add("Window", f"peak memory{label}, ratio", f"{r['mem_ratio']:.2f}", "≤ 1.05", r["mem_ratio"] <= 1.05)


def machine():
    cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
    mem = next((l.split()[1] for l in open("/proc/meminfo") if l.startswith("MemTotal")), "0")
    fs = subprocess.run(["df", "-T", work], capture_output=True, text=True).stdout.splitlines()[-1].split()[1]
    return (f"{cpu}, {os.cpu_count()} CPUs, {int(mem) // 2**20} GiB, Linux {platform.release()}, "
            f"files on {fs}")


lines = ["# Benchmark results", "",
         f"Run on {time.strftime('%Y-%m-%d')}: {machine()}.",
         "Load average (1, 5, 15 min) before the batches: " + " / ".join(f"{x:.1f}" for x in load_at_start) +
         "; at the end: " + " / ".join(f"{x:.1f}" for x in os.getloadavg()) + ".",
         f"Medians: 12 repetitions, interleaved at random, for the core benchmarks; "
         "the 'paired' ratios time A and B in turn within each iteration, in alternating order, and take the median of the per-pair ratios; "
         f"{runs} paired runs (warm-up first) for whole processes, A first in one pair and B first in the next, ratios pair by pair "
         f"(30 for the one-file figure). Whole processes are timed from start to exit with public tools only (ffmpeg, mkvpropedit, sync). "
         "Absolute times drift on shared machines; the ratios are the figures.", ""]
section = None
for sec, figure, value, goal, verdict in rows:
    if sec != section:
        lines += ["", f"## {sec}", "", "| Figure | Value | Goal | |", "|---|---|---|---|"]
        section = sec
    lines.append(f"| {figure} | {value} | {goal} | {verdict} |")
lines += ["", "## Notes", "",
          "- Slow storage: bench/SlowMount, a FUSE passthrough that answers every request after 2 ms, many at "
          "once, and counts them by kind; names and attributes are kept 1 s by the kernel, file data is dropped at "
          "each open (not on a change of attributes), writes go through. The library is put back to hev1 beneath "
          "the mount before each run, not timed, and the names let expire; the journals are on local storage. "
          "The minimal loop (bench/JournaledPatch --at) writes only the code; velmora-cli also writes the three "
          "completeness bits of an hvcC, each changed run its own write. ffmpeg's remux is not synced.",
          "- velmora-cli, batch: the core reads the written bytes back from the storage after dropping their "
          "pages, and checks the file's identity and times again before writing, so the loop that does the same "
          "read-back is the fair baseline; against the loop without it the core pays for those steps.",
          "- Core cycle, fsync off: the cycle now also takes an open-file-description lock, reads the birth time, "
          "checks the times again and drops the cache before its read-back; with fsync on, as shipped, the sync "
          "dominates.",
          "- Bytes per patch: only the bytes that change are written (the two codes of an AVI, the run from the "
          "checksum to the code of an OGM page); 'read in all' counts the read at open, the read again before "
          "writing and the read-back.",
          "- velmora-cli, one file: the baseline is bench/JournaledPatch, C with the C library alone, appending "
          "one line to a journal that exists and fdatasyncing it, then patching, syncing and reading back; "
          "velmora-cli makes a new journal file for the batch, so it also syncs the journal's folder once. "
          "velmora-cli links the C++ runtime statically (glibc stays shared), so it starts as a C program does.",
          "- Matroska: mkvpropedit and velmora-cli change the same 1 GiB file (VfW, made by mkvmerge from the 1 GiB "
          "AVI) in turn, its pages in the cache; mkvpropedit one track name, velmora-cli the two codes.",
          "- MP4: an HEVC clip made by ffmpeg (libx265, tagged hev1, its moov last as ffmpeg writes it without "
          "+faststart), its mdat grown by a hole to 1 MiB, 1 GiB and 16 GiB (sparse; the 8-byte free box before the "
          "mdat becomes its 64-bit header, so no offset moves; ffprobe reads every grown file). The remux copies "
          "every sample, so it runs on a real 1 GiB file: a 4-second clip of noise looped with -c copy. "
          "'read in all' counts every read on the file's descriptors by one patch to hvc1, the read-back included; "
          "an hvc1 patch writes the two code bytes and, the first time, the three completeness bits. "
          "'every cache dropped' runs sync and drop_caches 3 before each process, so both sides also load their "
          "programs and libraries from the disk."]
text = "\n".join(lines) + "\n"
print(text)
open(out_path, "w").write(text)
