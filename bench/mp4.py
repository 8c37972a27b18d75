#!/usr/bin/env python3
"""MP4 as whole velmora-cli processes: an HEVC (hev1) file made by ffmpeg,
its moov at the end, grown to 1 MiB, 1 GiB and 16 GiB by a hole (sparse) in
its mdat, patched to hvc1 and back. The bytes each patch reads (strace), the
16 GiB against the 1 MiB patch time, and a remux with ffmpeg -c copy -tag:v
hvc1 against the patch on a real 1 GiB file with a cold cache; and the bytes
a patch reads of a file of 30,000 small frames (large sample tables) and of
ten 1920x1080 noise frames (large samples). Runs alternate,
A first in one round and B first in the next; the figures are medians of the
per-round ratios. The big files are deleted at the end.

Usage: mp4.py WORK_DIR RUNS   (prints Markdown rows: section | figure | value | goal | verdict)"""

import os
import struct
import subprocess
import sys

from runner import drop_cached, drop_caches, paired, traced_io

CLI = "build/bench/cli/velmora-cli"
work, runs = sys.argv[1], int(sys.argv[2])
ffmpeg = ["ffmpeg", "-nostdin", "-v", "error", "-y"]
x265 = ["-c:v", "libx265", "-x265-params", "log-level=error:pools=4"]  # hev1 is ffmpeg's default tag in MP4
code = lambda i: "hvc1" if i % 2 == 0 else "hev1"  # the files start as hev1: every run writes
rows = []
SECTION, STRACE = "MP4 (velmora-cli, HEVC, moov at the end)", "Bytes per patch (strace)"
# 32 KiB for the patch, 16 KiB more for the spread of sync samples it checks.
READ_GOAL, READ_BOUND = "≤ 48 KiB read (32 + 16 for the spread)", 48 * 1024


def add(section, figure, value, goal="", met=None):
    rows.append((section, figure, value, goal, "" if met is None else "met" if met else "MISSED"))


def boxes(data):
    """The top-level boxes of a small file: (offset, size, type)."""
    at, found = 0, []
    while at + 8 <= len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        found.append((at, size, kind))
        at += size
    return found


def grown(clip, path, total):
    """`clip` with a hole of zeros at the end of its mdat, so that the file is
    `total` bytes with its moov last. ffmpeg writes an 8-byte free box before
    the mdat so that a large mdat can take a 64-bit header in its place: no
    sample moves, no chunk offset changes."""
    data = open(clip, "rb").read()
    top = boxes(data)
    kinds = [k for _, _, k in top]
    i = kinds.index(b"mdat")
    assert kinds[i - 1] == b"free" and top[i - 1][1] == 8 and kinds[-1] == b"moov", kinds
    free_at, (mdat_at, mdat_size, _), (moov_at, _, _) = top[i - 1][0], top[i], top[-1]
    moov = data[moov_at:]
    payload = data[mdat_at + 8:mdat_at + mdat_size]
    mdat_end = total - len(moov)
    with open(path, "wb") as f:
        f.write(data[:free_at] + struct.pack(">I4sQ", 1, b"mdat", mdat_end - free_at) + payload)
        f.truncate(mdat_end)
        f.seek(mdat_end)
        f.write(moov)


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                          "stream=codec_tag_string,nb_frames", "-of", "csv=p=0", path],
                         capture_output=True, text=True, check=True).stdout.strip()
    return out


def cli_set(path):
    return lambda i: [CLI, "set", "--quiet", "--no-journal", "--used", code(i), path]


def traced(path):
    """Bytes read and written on the media file's descriptors by one patch to
    hvc1 (the change that also reads the first sync sample), and the reads.
    velmora-cli works on files in worker threads: strace follows them."""
    subprocess.run(cli_set(path)(1), check=True, stdout=subprocess.DEVNULL)  # hev1 first
    return traced_io(path, cli_set(path)(0), os.path.join(work, "strace-mp4.log"))


def main():
    clip = os.path.join(work, "clip-hev1.mp4")
    subprocess.run(ffmpeg + ["-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "2"] + x265 + [clip],
                   check=True)
    expected = probe(clip)
    sizes = (("1 MiB", 2**20), ("1 GiB", 2**30), ("16 GiB", 2**34))
    files = {}
    for label, total in sizes:
        files[label] = os.path.join(work, f"grown-{total >> 20}M.mp4")
        grown(clip, files[label], total)
        if probe(files[label]) != expected:
            sys.exit(f"ffprobe reads {files[label]} as {probe(files[label])}, not {expected}")
    # A real 1 GiB file for the remux, which copies every sample: the short
    # clip of noise (large frames) looped with -c copy until the file is 1 GiB.
    noisy = os.path.join(work, "noise-hev1.mp4")
    big = os.path.join(work, "real-1024-hev1.mp4")
    subprocess.run(ffmpeg + ["-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25,noise=alls=40:allf=t+u", "-t", "4"]
                   + x265 + ["-preset", "ultrafast", noisy], check=True)
    subprocess.run(ffmpeg + ["-stream_loop", "-1", "-i", noisy, "-c", "copy", "-fs", str(2**30), big], check=True)
    remuxed = os.path.join(work, "remuxed-hvc1.mp4")
    shapes = {"30,000 small frames, a sync sample every 600": (
        ["-f", "lavfi", "-i", "testsrc=size=64x64:rate=1000", "-t", "30"], ["-x265-params", "log-level=error:keyint=600"]),
              "ten 1920x1080 noise frames": (
        ["-f", "lavfi", "-i", "nullsrc=size=1920x1080:rate=10,geq=random(1)*255:128:128", "-t", "1"], [])}
    shaped = {}
    for i, (label, (source, params)) in enumerate(shapes.items()):
        shaped[label] = os.path.join(work, f"shape-{i}.mp4")
        subprocess.run(ffmpeg + source + ["-c:v", "libx265", "-preset", "ultrafast"]
                       + (params or ["-x265-params", "log-level=error"]) + [shaped[label]], check=True)
    try:
        measure(files, big, remuxed, expected)
        for label, path in shaped.items():
            got, reads, put = traced(path)
            add(STRACE, f"MP4 {label} ({os.path.getsize(path):,} bytes): read in all (reads) / written",
                f"{got:,} ({reads}) / {put}", READ_GOAL, got <= READ_BOUND)
    finally:
        for path in [clip, noisy, big, remuxed, *files.values(), *shaped.values()]:
            if os.path.exists(path):
                os.remove(path)
    for row in rows:
        print("| " + " | ".join(row) + " |")


def measure(files, big, remuxed, expected):
    tried = subprocess.run(cli_set(files["1 MiB"])(0), capture_output=True, text=True)
    if tried.returncode != 0:  # every figure needs the change; say why there are none
        why = "velmora-cli refused hev1 -> hvc1: " + tried.stderr.strip().replace("|", "/")
        for section, figure, goal in ((SECTION, "16 GiB / 1 MiB patch time, paired", "≤ 1.05"),
                                      (SECTION, "1 GiB real, cold cache: faster than the remux by", "≥ 500 x"),
                                      (STRACE, "MP4: read in all", READ_GOAL)):
            add(section, figure, why, goal, False)
        return
    subprocess.run(cli_set(files["1 MiB"])(1), check=True, stdout=subprocess.DEVNULL)
    for label, path in files.items():
        got, reads, put = traced(path)
        add(STRACE, f"MP4 {label} sparse ({os.path.getsize(path):,} bytes, moov last): read in all (reads) / written",
            f"{got:,} ({reads}) / {put}", READ_GOAL, got <= READ_BOUND)
        if probe(path) != expected.replace("hev1", "hvc1"):  # an independent reader sees the change
            sys.exit(f"after the patch to hvc1 ffprobe reads {path} as {probe(path)}")
    ms = lambda s: f"{s * 1e3:,.2f} ms"
    p = paired(cli_set(files["16 GiB"]), cli_set(files["1 MiB"]), max(runs, 30))
    a, b, r = p["a_s"], p["b_s"], p["time_ratio"]
    add(SECTION, "warm cache: 16 GiB / 1 MiB sparse, set hvc1 and back", f"{ms(a)} / {ms(b)}")
    add(SECTION, "16 GiB / 1 MiB patch time, paired", f"{r:.3f}", "≤ 1.05", r <= 1.05)
    got, reads, put = traced(big)
    add(STRACE, f"MP4 1 GiB real ({os.path.getsize(big):,} bytes, moov last): read in all (reads) / written",
        f"{got:,} ({reads}) / {put}", READ_GOAL, got <= READ_BOUND)
    remux = ["sh", "-c", 'ffmpeg -nostdin -v error -y -i "$1" -c copy -tag:v hvc1 "$2" && sync "$2"', "remux", big,
             remuxed]
    gone = lambda: os.path.exists(remuxed) and os.remove(remuxed)
    for before, cold in ((drop_caches, "every cache dropped (drop_caches 3, programs too)"),
                         (lambda: drop_cached(big), "the file's pages dropped, as for the AVIs")):
        if before is drop_caches and not os.access("/proc/sys/vm/drop_caches", os.W_OK):
            add(SECTION, f"1 GiB real, {cold}: faster than the remux by", "not run: drop_caches needs root",
                "≥ 500 x", False)
            continue
        p = paired(remux, cli_set(big), runs, before=before, after=gone)
        a, b, r = p["a_s"], p["b_s"], p["time_ratio"]
        add(SECTION, f"1 GiB real ({os.path.getsize(big) / 2**30:.2f} GiB), {cold}, remux synced: "
            "ffmpeg -c copy -tag:v hvc1 / velmora-cli set", f"{ms(a)} / {ms(b)}")
        add(SECTION, f"1 GiB real, {cold}: faster than the remux by", f"{r:,.0f} x", "≥ 500 x", r >= 500)


main()
