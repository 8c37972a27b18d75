"""An HLS and DASH package of one hour in 2-second segments (1,800 media
segments), made by ffmpeg, for compare.py's runner: the commands it times
and the bytes of the media segments a change reads (strace)."""

import os
import re
import subprocess

FFMPEG = ["ffmpeg", "-nostdin", "-v", "error", "-y"]


def make(work, seconds=3600):
    """The package's folder, made once: hev1, its codecs strings in the full form."""
    folder = os.path.join(work, "package")
    master = os.path.join(folder, "master.m3u8")
    if os.path.exists(master):
        return folder
    os.makedirs(folder, exist_ok=True)
    subprocess.run(FFMPEG + ["-f", "lavfi", "-i", f"testsrc=size=64x48:rate=5:duration={seconds}", "-c:v", "libx265",
                             "-preset", "ultrafast", "-x265-params", "log-level=error:keyint=10:min-keyint=10",
                             "-tag:v", "hev1", "-f", "dash", "-hls_playlist", "1", "-seg_duration", "2",
                             os.path.join(folder, "out.mpd")], check=True)
    for name, attr in (("out.mpd", b'codecs="hev1"'), ("master.m3u8", b'CODECS="hev1"')):
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            text = f.read()
        with open(path, "wb") as f:
            f.write(text.replace(attr, attr[:-1] + b'.1.6.L93.B0"'))
    return folder


def segments(folder):
    return sum(1 for n in os.listdir(folder) if n.startswith("chunk-"))


def change(cli, folder):
    """set to hvc1 and back, by the run's number; every run writes."""
    return lambda i: [cli, "set", "--used", "hvc1" if i % 2 == 0 else "hev1", os.path.join(folder, "master.m3u8")]


def repackage(folder, out):
    """ffmpeg's way: every media segment read and written again, then synced."""
    script = ('rm -rf "$2" && mkdir -p "$2" && ffmpeg -nostdin -v error -y -i "$1" -c copy -tag:v hvc1 -f hls '
              '-hls_time 2 -hls_segment_type fmp4 -hls_playlist_type vod "$2/index.m3u8" && sync -f "$2/index.m3u8"')
    return ["sh", "-c", script, "repackage", os.path.join(folder, "master.m3u8"), out]


def media_bytes_read(cli, folder, work):
    """Bytes read from the media segments (chunk-*) in one change, by strace."""
    log = os.path.join(work, "strace-package.log")
    subprocess.run(["strace", "-f", "-o", log, "-e", "trace=openat,read,pread64,readv,preadv,close"]
                   + change(cli, folder)(1), check=True, stdout=subprocess.DEVNULL)
    fds, got = set(), 0
    for line in open(log):
        call = line.split(" ", 1)[1].strip() if " " in line else ""
        opened = re.match(r'openat\(.*"([^"]*)".*\) = (\d+)$', call)
        if opened:
            (fds.add if "chunk-" in os.path.basename(opened.group(1)) else fds.discard)(int(opened.group(2)))
            continue
        read = re.match(r"(read|pread64|readv|preadv)\((\d+),.*\) += (\d+)$", call)
        if read and int(read.group(2)) in fds:
            got += int(read.group(3))
        closed = re.match(r"close\((\d+)\)", call)
        if closed:
            fds.discard(int(closed.group(1)))
    subprocess.run(change(cli, folder)(0), check=True, stdout=subprocess.DEVNULL)  # back to where it was
    return got
