"""velmora-cli run as a user runs it, on files that ffmpeg and ogmmerge make
at test time. VELMORA_CLI names the program; VELMORA_CLI_RUNNER, if set, is
put before it (`wine` for the Windows build)."""

import atexit
import contextlib
import functools
import getpass
import io
import json
import os
import re
import shutil
import shlex
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

CLI = [*shlex.split(os.environ.get("VELMORA_CLI_RUNNER", "")), os.environ.get("VELMORA_CLI", "velmora-cli")]
# The default journal place of every run here: never the user's own.
STATE = tempfile.mkdtemp(prefix="velmora-cli-state-")
atexit.register(shutil.rmtree, STATE, True)
os.environ["XDG_STATE_HOME"] = STATE
HAVE_TOOLS = all(shutil.which(t) for t in ("ffmpeg", "ogmmerge", "cmp"))
FFMPEG = ["ffmpeg", "-nostdin", "-v", "error", "-y"]
# The Windows build under Wine: what cannot hold there is skipped by name.
UNDER_WINE = os.path.basename(CLI[0]).startswith("wine")
USED_AT, DESCR_AT = 188, 112  # where ffmpeg's usual AVI header keeps the codes

# In CI a test never passes by not running: a missing tool fails it, and a
# skip is only for what a platform cannot do, named where it is skipped.
IN_CI = os.environ.get("CI") == "true"


def needs(available, what):
    """Runs the test or class only where `what` is available; skips it
    elsewhere, and in CI fails it instead."""
    if available:
        return lambda obj: obj
    if not IN_CI:
        return unittest.skip(f"needs {what}")

    def failing(obj):
        def fail(self, *args, **kw):
            self.fail(f"needs {what}, which CI must have")
        if isinstance(obj, type):
            obj.setUp = fail
            return obj
        return functools.wraps(obj)(fail)
    return failing


_made = {}


def made(name):
    """Each kind of file made once per run; tests work on copies."""
    if not _made:
        folder = tempfile.mkdtemp(prefix="velmora-cli-made-")
        atexit.register(shutil.rmtree, folder)
        src = "testsrc=size=64x48:rate=10"
        avi = os.path.join(folder, "clip.avi")
        subprocess.run(FFMPEG + ["-f", "lavfi", "-i", src, "-t", "1", "-c:v", "mpeg4", "-vtag", "DIVX", avi],
                       check=True)
        audio_first = os.path.join(folder, "audio-first.avi")
        subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "sine=duration=1", "-f", "lavfi", "-i", src, "-t", "1",
                                 "-map", "0:a", "-map", "1:v", "-c:a", "pcm_s16le", "-c:v", "mpeg4", "-vtag", "DX50",
                                 audio_first], check=True)
        ogm = os.path.join(folder, "clip.ogm")
        subprocess.run(["ogmmerge", "-q", "-o", ogm, avi], check=True, stdout=subprocess.DEVNULL)
        # A type-1 DV stream: the stream type "iavs" names only a handler, no bitmap.
        dv = os.path.join(folder, "type1.avi")
        header = bytearray(data(avi))
        assert header[108:112] == b"vids"
        header[108:112] = b"iavs"
        header[DESCR_AT:DESCR_AT + 4] = b"dvsd"
        write(dv, header)
        mp3, ogm_audio_first = os.path.join(folder, "tone.mp3"), os.path.join(folder, "audio-first.ogm")
        subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "sine=duration=1", "-c:a", "libmp3lame", mp3], check=True)
        subprocess.run(["ogmmerge", "-q", "-o", ogm_audio_first, mp3, "-A", avi], check=True,
                       stdout=subprocess.DEVNULL)
        _made.update(avi=avi, audio_first=audio_first, ogm=ogm, dv=dv, ogm_audio_first=ogm_audio_first)
    return _made[name]


class Status(int):
    """An exit status that shows the run's standard error beside it, so that
    a failed check of it says why the program ended so."""

    def __new__(cls, code, err):
        status = super().__new__(cls, code)
        status.err = err
        return status

    def __repr__(self):
        return f"{int(self)} (stderr: {self.err!r})"


def run(*args, **kw):
    """The program's exit status, standard output and standard error; a run
    that has not ended after two minutes (a hung start of Wine) fails."""
    p = run_started([*CLI, *args], UNDER_WINE, timeout=kw.pop("timeout", 120), **kw)
    err = p.stderr.decode("utf-8", "surrogateescape")
    return Status(p.returncode, err), p.stdout.decode("utf-8", "surrogateescape"), err


def run_started(command, again_if_unstarted, **kw):
    """subprocess.run with the output captured. On a busy machine Wine now and
    then ends a program before it starts, with status 1 and not a byte on
    either stream; velmora-cli tells every failure on standard error, so
    it never ends so while that takes text. Such a run is made once more, and said so: a
    second silent end is returned as it is."""
    p = subprocess.run(command, capture_output=True, **kw)
    if again_if_unstarted and p.returncode == 1 and not p.stdout and not p.stderr:
        print(f"\nnot started by Wine (status 1, no output), run again: {shlex.join(command)}", file=sys.stderr)
        p = subprocess.run(command, capture_output=True, **kw)
    return p


def data(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, content):
    with open(path, "wb") as f:
        f.write(content)


def changed_offsets(a, b):
    """What `cmp -l` lists: the 0-based offsets at which two files differ."""
    p = subprocess.run(["cmp", "-l", a, b], capture_output=True, text=True)
    return [int(line.split()[0]) - 1 for line in p.stdout.splitlines()]


def ogm_code_at(path):
    head = data(path)[:300]
    return 27 + head[26] + 9


@needs(HAVE_TOOLS, "ffmpeg, ogmtools and cmp")
class CliCase(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="velmora-cli-")
        self.addCleanup(shutil.rmtree, self.dir)

    def copy(self, kind, name=None):
        path = os.path.join(self.dir, name or os.path.basename(made(kind)))
        shutil.copyfile(made(kind), path)
        return path

    def make(self, name, *args):
        """A second of ffmpeg's test pattern in this test's folder, encoded by `args`."""
        path = os.path.join(self.dir, name)
        subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "1", *args, path],
                       check=True)
        return path


# What show says of the stream ffmpeg's mpeg4 encoder makes here, as ffprobe
# names it (mpeg4, Simple Profile, level 1).
MPEG4 = "stream MPEG-4 Part 2, Simple@L1"


class ShowTest(CliCase):
    def test_one_line_per_file_with_codes_and_meanings(self):
        files = [self.copy(k) for k in ("avi", "audio_first", "ogm", "dv")]
        rc, out, err = run("show", *files)
        self.assertEqual((rc, err), (0, ""))
        self.assertEqual(out.splitlines(), [
            f"{files[0]}: AVI, used DIVX (DivX 4 MPEG-4 Part 2), descr DIVX (DivX 4 MPEG-4 Part 2), {MPEG4}",
            f"{files[1]}: AVI, used DX50 (DivX 5 MPEG-4 Part 2), descr DX50 (DivX 5 MPEG-4 Part 2), {MPEG4}",
            f"{files[2]}: OGM, used DIVX (DivX 4 MPEG-4 Part 2), {MPEG4}",
            f"{files[3]}: AVI, used not present, descr dvsd (DV, standard definition), {MPEG4}",
        ])

    def test_json_parses_with_every_field(self):
        avi, ogm, dv = self.copy("avi"), self.copy("ogm"), self.copy("dv")
        bad = os.path.join(self.dir, "notes.avi")
        write(bad, b"RIFF" + b"\0" * 300)
        rc, out, _ = run("show", "--json", avi, ogm, dv, bad)
        self.assertEqual(rc, 1)
        objs = [json.loads(line) for line in out.splitlines()]
        self.assertEqual(len(objs), 4)
        divx = {"text": "DIVX", "hex": "44495658", "meaning": "DivX 4 MPEG-4 Part 2"}
        stream = {"kind": "MPEG-4 Part 2", "profile": "Simple@L1", "b_frames": False, "qpel": False, "gmc": False,
                  "interlaced": False, "packed": False, "encoder": objs[0]["stream"]["encoder"],
                  "hardware_players_may_refuse": False}
        self.assertTrue(stream["encoder"].startswith("Lavc"), stream)
        self.assertEqual(objs[0], {"path": avi, "format": "AVI", "used": divx, "descr": divx, "stream": stream})
        self.assertEqual(objs[1], {"path": ogm, "format": "OGM", "used": divx, "descr": None, "stream": stream})
        self.assertIsNone(objs[2]["used"])
        self.assertEqual(objs[2]["descr"]["text"], "dvsd")
        self.assertEqual(objs[3]["action"], "refused")
        self.assertEqual(objs[3]["error"]["kind"], "unknown-format")
        self.assertFalse(objs[3]["error"]["changed"])
        self.assertTrue(objs[3]["error"]["reason"])

    def test_every_byte_visible_and_no_guessed_meaning(self):
        avi = self.copy("avi")
        cases = [  # (--used, shown, hex, meaning)
            ("", r"\0\0\0\0", "00000000", "uncompressed RGB"),
            ("A\x1f", r"A\x1f\0\0", "411f0000", None),
            ("ABCD", "ABCD", "41424344", None),
            ("xvid", "xvid", "78766964", "Xvid MPEG-4 Part 2"),
            ("DIV ", '"DIV "', "44495620", None),
            ("a\\é", "a\\\\é\\0", "615ce900", None),
        ]
        for code, shown, hex_, meaning in cases:
            with self.subTest(code=code):
                self.assertEqual(run("set", "--force", "--used", code, avi)[0], 0)
                self.assertEqual(data(avi)[USED_AT:USED_AT + 4], bytes.fromhex(hex_))
                rc, out, err = run("show", avi)
                tail = f" ({meaning})" if meaning else ""
                self.assertIn(f": AVI, used {shown}{tail}, descr", out, f"status {rc}: {err}")
                used = json.loads(run("show", "--json", avi)[1])["used"]
                self.assertEqual((used["hex"], used["meaning"]), (hex_, meaning))

    def test_unreadable_file_gets_one_line_on_stderr(self):
        avi = self.copy("avi")
        png = os.path.join(self.dir, "still.png")
        subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc=size=32x32", "-frames:v", "1", png], check=True)
        rc, out, err = run("show", avi, png, os.path.join(self.dir, "missing.avi"))
        self.assertEqual(rc, 1)
        self.assertEqual(len(out.splitlines()), 1)
        lines = err.splitlines()
        self.assertEqual(len(lines), 2)
        self.assertTrue(lines[0].startswith(png + ": refused: "), lines[0])
        self.assertIn("missing.avi: refused: ", lines[1])


class SetTest(CliCase):
    @needs(shutil.which("mkvmerge"), "mkvtoolnix")
    def test_matroska_has_one_code(self):
        mkv = os.path.join(self.dir, "clip.mkv")
        subprocess.run(["mkvmerge", "-q", "-o", mkv, made("avi")], check=True)
        before = os.path.join(self.dir, "before.mkv")
        shutil.copyfile(mkv, before)
        rc, out, _ = run("show", mkv)
        self.assertEqual((rc, out), (0, f"{mkv}: Matroska, used DIVX (DivX 4 MPEG-4 Part 2), {MPEG4}\n"))
        rc, _, err = run("set", "--descr", "XVID", mkv)
        self.assertEqual(rc, 1)
        self.assertIn("no description code", err)
        rc, out, _ = run("set", "--used", "XVID", mkv)
        self.assertEqual((rc, out), (0, f"{mkv}: used DIVX -> XVID\n"))
        changed = changed_offsets(before, mkv)
        self.assertEqual(len(changed), 4)
        self.assertEqual(data(mkv)[changed[0]:changed[0] + 4], b"XVID")

    def test_only_the_named_fields_change(self):
        cases = [  # (kind, args, offsets that change)
            ("avi", ["--used", "XVID"], range(USED_AT, USED_AT + 4)),
            ("avi", ["--descr", "XVID"], range(DESCR_AT, DESCR_AT + 4)),
            ("audio_first", ["--descr", "XVID"], None),  # the video stream's, after the sound's
            ("avi", ["--used", "XVID", "--descr", "DX50"], [*range(DESCR_AT + 1, DESCR_AT + 4), *range(USED_AT, USED_AT + 4)]),
        ]
        for kind, args, offsets in cases:
            with self.subTest(args=args):
                path = self.copy(kind, "f.avi")
                rc, out, _ = run("set", *args, path)
                self.assertEqual(rc, 0)
                diff = changed_offsets(made(kind), path)
                if offsets is None:
                    self.assertEqual(len(diff), 4)
                    self.assertEqual(data(made(kind))[diff[0]:diff[0] + 4], b"DX50")
                    self.assertEqual(diff, list(range(diff[0], diff[0] + 4)))
                else:
                    self.assertEqual(diff, list(offsets))
        # "DIVX" and "XVID" differ in all four bytes, "DIVX" and "DX50" in the last three.
        path = self.copy("ogm")
        code = ogm_code_at(path)
        self.assertEqual(run("set", "--used", "XVID", path)[0], 0)
        diff = changed_offsets(made("ogm"), path)
        self.assertEqual([o for o in diff if o >= 26], [code, code + 1, code + 2, code + 3])
        self.assertTrue(all(22 <= o < 26 for o in diff if o < 26), diff)

    def test_lines_keep_the_old_codes_to_change_back(self):
        avi, ogm = self.copy("avi"), self.copy("ogm")
        rc, out, err = run("set", "--used", "XVID", "--descr", "XVID", avi, ogm)
        self.assertEqual(rc, 0, err)
        # The OGM file has no description code: its line says so, and the count
        # keeps it apart from the files that took every field.
        self.assertEqual(out.splitlines(), [f"{avi}: used DIVX -> XVID, descr DIVX -> XVID",
                                            f"{ogm}: used DIVX -> XVID. --descr was not applied: an OGM file has "
                                            "one code, the used code, and no description code",
                                            "2 changed, 1 skipped for a field"])
        rc, out, _ = run("set", "--used", "DIVX", "--descr", "DIVX", avi, ogm)
        self.assertEqual(data(avi), data(made("avi")))
        self.assertEqual(data(ogm), data(made("ogm")))
        rc, out, _ = run("set", "--used", "DIVX", avi)
        self.assertEqual((rc, out), (0, f"{avi}: unchanged (already DIVX)\n"))

    def test_conditions_and_dry_run_write_nothing_they_should_not(self):
        a, b = self.copy("avi", "a.avi"), self.copy("audio_first", "b.avi")
        rc, out, _ = run("set", "--if-used", "DX50", "--used", "XVID", a, b)
        self.assertEqual(rc, 0)
        self.assertEqual(data(a), data(made("avi")))
        self.assertEqual(changed_offsets(made("audio_first"), b) != [], True)
        self.assertIn(f"{a}: skipped (used is DIVX, not DX50)", out)
        rc, out, _ = run("set", "--if-descr", "DIVX", "--descr", "XVID", b)
        self.assertEqual((rc, out.strip()), (0, f"{b}: skipped (descr is DX50, not DIVX)"))
        before = os.stat(a)
        rc, out, _ = run("set", "--dry-run", "--used", "XVID", a)
        self.assertEqual((rc, out), (0, f"{a}: would change used DIVX -> XVID\n"))
        self.assertEqual(data(a), data(made("avi")))
        self.assertEqual(os.stat(a).st_mtime_ns, before.st_mtime_ns)

    def test_a_dry_run_refuses_what_the_run_refuses(self):
        cases = [  # (the reason, how it is set, how it is lifted)
            ("it is read-only", ["chmod", "a-w"], ["chmod", "u+w"]),
            ("it grants no one reading or writing", ["chmod", "000"], ["chmod", "644"]),  # as root too
            ("it is marked immutable", ["chattr", "+i"], ["chattr", "-i"]),
            ("it is marked append-only", ["chattr", "+a"], ["chattr", "-a"]),
        ]
        for what, mark, lift in cases:
            with self.subTest(what):
                a = self.copy("avi", "a.avi")
                if UNDER_WINE and (mark[0] == "chattr" or mark[1] == "000"):
                    continue  # Wine does not see Linux's file attributes, and takes a mode as read-only or not
                if subprocess.run(mark + [a], capture_output=True).returncode != 0:
                    continue  # this file system keeps no such attribute
                try:
                    before = os.stat(a)
                    reasons = []
                    for args in (["--dry-run"], []):
                        rc, out, err = run("set", *args, "--used", "XVID", a)
                        self.assertEqual((rc, out), (1, ""), err)
                        self.assertIn(f"{a}: refused: {what}", err)
                        reasons.append(err.split(": refused: ")[1].replace(" Not modified.", ""))
                    self.assertEqual(reasons[0], reasons[1])
                    self.assertEqual(data(a), data(made("avi")))
                    self.assertEqual(os.stat(a).st_mtime_ns, before.st_mtime_ns)
                finally:
                    subprocess.run(lift + [a], check=True)

    def test_exit_status(self):
        avi = self.copy("avi")
        ro = self.copy("avi", "ro.avi")
        os.chmod(ro, 0o444)
        cases = [
            (["set", "--used", "XVID", avi], 0),
            (["set", "--used", "XVID", avi], 0),  # already right
            (["set", "--used", "DIVX", ro], 1),
            (["set", "--used", "DIVX", os.path.join(self.dir, "none.avi")], 1),
            (["set", "--used", "DIVX", "--if-used", "ABCD", avi], 0),
            (["show", self.dir], 1),
            (["set", avi], 2),
            (["--help"], 0),
            (["--version"], 0),
        ]
        for args, status in cases:
            with self.subTest(args=args):
                self.assertEqual(run(*args)[0], status)

    def test_usage_errors_write_nothing_to_any_file(self):
        a, b = self.copy("avi", "a.avi"), self.copy("ogm", "b.ogm")
        cases = [
            ["set", "--used", "XVIDX", a, b],
            ["set", "--used", "XVID", "--descr", "€", a, b],
            ["set", "--used", b"\xff".decode("latin-1").encode("latin-1"), a, b],
            ["set", "--used", "XVID", "--bogus", a, b],
            ["set", "--used", "XVID", "-x", a, b],
            ["set", a, b],
            ["set", "--used"],
            ["set", "--used", "XVID"],
            ["show", "--used", "XVID", a],
            ["repair", "--descr", "XVID", b],
            ["watch", self.dir],
            ["watch", "--for", "apple"],
            ["watch", "--for", "apple", "--settle", "soon", self.dir],
            ["watch", "--for", "apple", "--poll", "0", self.dir],
            ["watch", "--for", "apple", "-r", self.dir],
            ["set", "--used", "XVID", "--settle", "1", a],
            ["fix", a],
            [],
        ]
        for args in cases:
            with self.subTest(args=args):
                rc, out, err = run(*args)
                self.assertEqual(rc, 2)
                self.assertEqual(out, "")
                self.assertIn("velmora-cli: ", err)
                self.assertEqual(data(a), data(made("avi")))
                self.assertEqual(data(b), data(made("ogm")))

    def test_refused_file_in_the_middle_is_left_alone(self):
        a, c = self.copy("avi", "a.avi"), self.copy("ogm", "c.ogm")
        b = self.copy("avi", "b.avi")
        os.chmod(b, 0o444)
        rc, out, err = run("set", "--used", "XVID", a, b, c)
        self.assertEqual(rc, 1)
        self.assertEqual(data(b), data(made("avi")))
        self.assertNotEqual(data(a), data(made("avi")))
        self.assertNotEqual(data(c), data(made("ogm")))
        self.assertRegex(err, rf"^{re.escape(b)}: refused: it is read-only \(.*`(chmod u\+w|attrib -r)` .*\)\. Not modified\.\n$")
        self.assertEqual(out.splitlines()[-1], "2 changed, 1 refused")

    def test_a_field_the_file_lacks_is_refused_and_not_written(self):
        ogm, dv = self.copy("ogm"), self.copy("dv")
        for args, path, why in ((["--descr", "XVID"], ogm, "no description code"),
                                (["--used", "XVID"], dv, "no used code")):
            with self.subTest(args=args):
                rc, out, err = run("set", *args, path)
                self.assertEqual((rc, out), (1, ""))
                self.assertIn(why, err)
                self.assertTrue(err.endswith("Not modified.\n"), err)
                self.assertEqual(data(path), data(made("dv" if path == dv else "ogm")))
        rc, out, _ = run("set", "--used", "XVID", "--descr", "XVID", dv)
        self.assertEqual((rc, out), (0, f"{dv}: descr dvsd -> XVID (it has no used code)\n"))

    def test_quiet_keeps_failures_only_and_json_reports_each_file(self):
        a, bad = self.copy("avi", "a.avi"), os.path.join(self.dir, "bad.avi")
        write(bad, b"\0" * 300)
        rc, out, err = run("set", "--quiet", "--used", "XVID", a, bad)
        self.assertEqual((rc, out), (1, ""))
        self.assertEqual(len(err.splitlines()), 1)
        rc, out, err = run("set", "--json", "--used", "DIVX", a, bad)
        objs = [json.loads(line) for line in out.splitlines()]
        self.assertEqual([o["action"] for o in objs], ["changed", "refused"])
        self.assertEqual((objs[0]["before"]["used"]["text"], objs[0]["after"]["used"]["text"]), ("XVID", "DIVX"))
        self.assertEqual(objs[0]["after"]["descr"], objs[0]["before"]["descr"])


class WalkTest(CliCase):
    def test_recursive_takes_media_files_and_passes_links_to_folders(self):
        top = os.path.join(self.dir, "top")
        other = os.path.join(self.dir, "other")
        for d in (top, os.path.join(top, "sub", "deeper"), other):
            os.makedirs(d)
        taken = [self.copy("avi", p) for p in ("top/a.avi", "top/B.AVI", "top/sub/deeper/d.Avi")]
        taken.append(self.copy("ogm", "top/sub/c.OGM"))
        passed = [self.copy("avi", p) for p in ("top/a.avi.txt", "top/avi", "other/e.avi")]
        write(os.path.join(top, "notes.txt"), b"notes")
        os.symlink(other, os.path.join(top, "linked"))
        rc, out, err = run("set", "-r", "--used", "XVID", top)
        self.assertEqual((rc, err), (0, ""))
        self.assertEqual(sorted(line.split(":")[0] for line in out.splitlines()[:-1]), sorted(taken))
        self.assertEqual(out.splitlines()[-1], "4 changed")
        for path in taken:
            self.assertNotEqual(data(path), data(made("ogm" if path.endswith("OGM") else "avi")), path)
        for path in passed:
            self.assertEqual(data(path), data(made("avi")), path)

    def test_a_folder_or_file_swapped_for_a_link_during_the_batch_is_refused(self):
        cases = [  # (what is swapped, the reason)
            ("folder", 'the folder "{top}/zzz" was replaced by a symbolic link since it was read, '
                       "so the file in it was not opened"),
            ("file", "it was replaced by a symbolic link since its folder was read; the link is not followed"),
        ]
        # Wine shows a link to a folder as a reparse point, and each folder on
        # the way is looked at again; a link to a file it shows as the file.
        if UNDER_WINE:
            cases = [("folder", 'the folder "{top}/zzz" on its way is a link, which is not followed')]
        for what, reason in cases:
            with self.subTest(what):
                top, victim = os.path.join(self.dir, what, "top"), os.path.join(self.dir, what, "victim")
                for d in ("top/aaa", "top/zzz", "victim"):
                    os.makedirs(os.path.join(self.dir, what, d))
                first, walked, outside = (self.copy("avi", f"{what}/{p}/clip.avi") for p in ("top/aaa", "top/zzz", "victim"))
                # The batch stops at its first line, as standard output is a
                # pipe filled up beforehand: once the first file is changed the
                # walk is over and the second file not yet begun (one worker:
                # with more, each still opens its file from the walked folders).
                out, w = os.pipe()
                filler = fill_pipe(w)
                p = subprocess.Popen([*CLI, "set", "-j", "1", "-r", "--used", "XVID", top], stdout=w,
                                     stderr=subprocess.PIPE)
                os.close(w)
                while data(first)[USED_AT:USED_AT + 4] != b"XVID":
                    self.assertIsNone(p.poll(), "the batch ended before its first file was changed")
                if what == "folder":  # mv top/zzz top/zzz.real; ln -s ../victim top/zzz
                    os.rename(os.path.join(top, "zzz"), os.path.join(top, "zzz.real"))
                    os.symlink("../victim", os.path.join(top, "zzz"))
                    kept = os.path.join(top, "zzz.real", "clip.avi")
                else:
                    kept = walked + ".real"
                    os.rename(walked, kept)
                    os.symlink(outside, walked)
                with os.fdopen(out, "rb") as reader:
                    lines = reader.read()[filler:].decode().splitlines()
                err = p.communicate(timeout=60)[1].decode()
                self.assertEqual(p.returncode, 1)
                self.assertEqual(lines, [f"{first}: used DIVX -> XVID", "1 changed, 1 refused"])
                self.assertEqual(err, f"{walked}: refused: {reason.format(top=top)}. Not modified.\n")
                self.assertEqual(data(outside), data(made("avi")))
                self.assertEqual(data(kept), data(made("avi")))

    def test_a_file_with_no_code_is_skipped_by_the_walk_and_refused_when_named(self):
        avi = self.copy("avi", "a.avi")
        native = self.make("b.mkv", "-c:v", "libx264")
        vp9 = self.make("c.mp4", "-c:v", "libvpx-vp9")
        before = {p: data(p) for p in (native, vp9)}
        rc, out, err = run("set", "--no-journal", "-r", "--used", "XVID", self.dir)
        self.assertEqual((rc, err), (0, ""))
        self.assertEqual(out.splitlines()[-1], "1 changed, 2 skipped")
        for path in (native, vp9):
            self.assertIn(f"{path}: skipped (", out)
            self.assertEqual(data(path), before[path], path)
        self.assertNotEqual(data(avi), data(made("avi")))
        rc, out, err = run("set", "--no-journal", "--used", "XVID", native)
        self.assertEqual(rc, 1)
        self.assertIn(f"{native}: refused: ", err)

    def test_folder_without_recursive_is_an_error_for_that_argument(self):
        a = self.copy("avi", "a.avi")
        sub = os.path.join(self.dir, "sub")
        os.mkdir(sub)
        self.copy("avi", "sub/b.avi")
        rc, out, err = run("set", "--used", "XVID", sub, a)
        self.assertEqual(rc, 1)
        self.assertIn(f"{sub}: refused: it is a folder", err)
        self.assertEqual(data(os.path.join(sub, "b.avi")), data(made("avi")))
        self.assertNotEqual(data(a), data(made("avi")))


class NamesTest(CliCase):
    @unittest.skipIf(UNDER_WINE, "Wine gives a Windows program no name that is not UTF-8 on Linux")
    def test_a_name_that_is_not_utf8_is_reached_and_escaped(self):
        name = os.path.join(os.fsencode(self.dir), b"caf\xe9 \x1b.avi")
        shutil.copyfile(made("avi"), name)
        p = subprocess.run([*CLI, "set", "--used", "XVID", name], capture_output=True)
        self.assertEqual(p.returncode, 0)
        self.assertEqual(p.stdout, os.fsencode(self.dir) + b"/caf\\xe9 \\x1b.avi: used DIVX -> XVID\n")
        self.assertEqual(data(name)[USED_AT:USED_AT + 4], b"XVID")
        p = subprocess.run([*CLI, "show", "--json", name], capture_output=True)
        line = p.stdout.decode("ascii")  # every byte that is not UTF-8 is escaped
        self.assertIn("caf\\udce9 \\u001b.avi", line)
        self.assertEqual(os.fsencode(json.loads(line)["path"]), name)

    def test_text_from_names_and_files_cannot_steer_the_terminal(self):
        cases = [  # (name, as shown)
            (b"back\\x0a.avi", rb"back\\x0a.avi"),
            (b"back\n.avi", rb"back\x0a.avi"),
            ("\u202eiva.exe.avi".encode(), rb"\u{202e}iva.exe.avi"),
            ("a\u2028b\u2066c\u200f.avi".encode(), rb"a\u{2028}b\u{2066}c\u{200f}.avi"),
        ]
        folder = os.fsencode(self.dir)
        for name, shown in cases:
            if UNDER_WINE and (b"\\" in name or b"\n" in name):
                continue  # a separator, or a character no Windows name can hold
            with self.subTest(name=name):
                path = os.path.join(folder, name)
                shutil.copyfile(made("avi"), path)
                p = subprocess.run([*CLI, "show", path], capture_output=True)
                self.assertEqual(p.returncode, 0)
                self.assertTrue(p.stdout.startswith(folder + b"/" + shown + b": AVI, used DIVX"), p.stdout)
        # The stream types of an AVI without a video stream reach the reason.
        header = bytearray(data(made("avi")))
        header[108:112] = b"\x1b\r\x08\\"
        path = os.path.join(self.dir, "types.avi")
        write(path, header)
        p = subprocess.run([*CLI, "set", "--used", "XVID", path], capture_output=True)
        self.assertEqual(p.returncode, 1)
        self.assertEqual(p.stderr, os.fsencode(path) + b": refused: Its header holds no video stream: it has the "
                                   rb"streams \x1b\x0d\x08\\. Not modified." + b"\n")
        p = subprocess.run([*CLI, "set", "--json", "--used", "XVID", path], capture_output=True)
        self.assertTrue(json.loads(p.stdout)["error"]["reason"].endswith("streams \x1b\r\x08\\"))

    @unittest.skipIf(UNDER_WINE, "Wine gives a Windows program no name that is not UTF-8 on Linux")
    def test_names_in_json_give_back_their_bytes(self):
        names = [  # valid UTF-8 as it is; anything else byte by byte
            "日本.avi".encode(), "é.avi".encode(), b"\xc0\xaf.avi", b"\xed\xa0\x80.avi", b"\xf4\x90\x80\x80.avi",
            b"\xe2\x82.avi", b"back\\slash \"quoted\".avi", b"\x7f\x01.avi",
        ]
        folder = os.fsencode(self.dir)
        paths = [os.path.join(folder, n) for n in names]
        for path in paths:
            shutil.copyfile(made("avi"), path)
        p = subprocess.run([*CLI, "show", "--json", *paths], capture_output=True)
        self.assertEqual(p.returncode, 0)
        got = [os.fsencode(json.loads(line)["path"]) for line in p.stdout.decode("utf-8").splitlines()]
        self.assertEqual(got, paths)


class InterruptTest(CliCase):
    def batch(self, name, count):
        folder = os.path.join(self.dir, name)
        os.mkdir(folder)
        for i in range(count):
            shutil.copyfile(made("avi"), os.path.join(folder, f"{i:04}.avi"))
        return folder

    def test_signal_mid_batch_leaves_each_file_old_or_new(self):
        old = data(made("avi"))
        new = bytearray(old)
        new[USED_AT:USED_AT + 4] = new[DESCR_AT:DESCR_AT + 4] = b"XVID"
        signals = ((signal.SIGINT, 130), (signal.SIGTERM, 143), (signal.SIGHUP, 129))
        if UNDER_WINE:  # Windows has neither SIGTERM nor SIGHUP (Wine just ends the program); closing a console needs one
            signals = signals[:1]
        for sig, status in signals:
            with self.subTest(signal=sig):
                folder = self.batch(sig.name, 2000)
                journal = os.path.join(self.dir, f"{sig.name}.jsonl")
                # Unbuffered, so that reading the first line takes no later line
                # that communicate() would then never see.
                # Two workers, so that files are in flight when the signal comes.
                p = subprocess.Popen([*CLI, "set", "-j", "2", "-r", "--journal", journal, "--used", "XVID", "--descr",
                                      "XVID", folder],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=0)
                first = p.stdout.readline()
                self.assertTrue(first.endswith(b"used DIVX -> XVID, descr DIVX -> XVID\n"), first)
                p.send_signal(sig)
                rest, err = p.communicate(timeout=60)
                self.assertEqual(p.returncode, status)
                lines = (first + rest).decode().splitlines()
                changed = [line.split(":")[0] for line in lines[:-1]]
                self.assertLess(len(changed), 2000, "the signal came after the batch")
                self.assertEqual(lines[-1], f"{len(changed)} changed")
                self.assertIn(b"Interrupted: ", err)
                # Each file in the journal is one that was changed: none was begun and left.
                self.assertEqual(sorted(e["path"] for e in journal_entries(journal)), sorted(changed))
                for name in sorted(os.listdir(folder)):
                    path = os.path.join(folder, name)
                    self.assertEqual(data(path), bytes(new) if path in changed else old, path)

    def test_quiet_batch_still_counts_what_it_did_when_stopped(self):
        folder = self.batch("quiet", 2000)
        first = os.path.join(folder, "0000.avi")
        p = subprocess.Popen([*CLI, "set", "-j", "2", "-r", "--quiet", "--used", "XVID", folder],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        while data(first)[USED_AT:USED_AT + 4] != b"XVID":  # nothing is printed to wait for
            self.assertIsNone(p.poll(), "the batch ended before it was stopped")
        p.send_signal(signal.SIGINT)
        out, err = p.communicate(timeout=60)
        self.assertEqual(p.returncode, 130)
        done = sum(data(os.path.join(folder, n))[USED_AT:USED_AT + 4] == b"XVID" for n in os.listdir(folder))
        self.assertLess(done, 2000, "the signal came after the batch")
        self.assertEqual(out.decode(), f"{done} changed\n")
        self.assertIn(b"Interrupted: ", err)


class RepairTest(CliCase):
    def test_a_change_cut_short_is_completed_as_its_journal_record_says(self):
        ogm = self.copy("ogm")
        good = data(ogm)
        journal = os.path.join(self.dir, "j.jsonl")
        self.assertEqual(run("set", "--journal", journal, "--used", "XVID", ogm)[0], 0)
        patched = data(ogm)
        code = ogm_code_at(ogm)
        torn = bytearray(good)  # a write cut short: new checksum, subtype half-written
        torn[:code + 2] = patched[:code + 2]
        cut = bytearray(good)  # the checksum cut short after its first byte, the code not yet written
        cut[22] = patched[22]
        self.assertNotEqual(cut, good)
        for label, damaged in (("torn write", torn), ("cut checksum", cut)):
            with self.subTest(label):
                write(ogm, damaged)  # in place: the file the record names
                self.assertEqual(run("show", ogm)[0], 1)
                rc, out, err = run("repair", "--dry-run", "--journal", journal, ogm)
                self.assertEqual(rc, 0, err)
                self.assertIn(": would repair: the Ogg page at offset 0 holds a change to XVID that was cut short", out)
                self.assertEqual(data(ogm), damaged)
                rc, out, err = run("repair", "--journal", journal, ogm)
                self.assertEqual((rc, err), (0, ""), out)
                self.assertIn(": repaired: code ", out.splitlines()[1])
                self.assertEqual(changed_offsets_bytes(damaged, data(ogm)), changed_offsets_bytes(damaged, patched))
                self.assertEqual(data(ogm), patched)
                self.assertEqual(run("show", ogm)[0], 0)
        # The record edited by hand (an old byte where the new one was written): it is no record.
        lines = data(journal).split(b"\n")
        first = re.search(rb'"old":"([0-9a-f]{2})', lines[1])
        lines[1] = lines[1].replace(first.group(0), b'"old":"%02x' % (int(first.group(1), 16) ^ 1), 1)
        write(journal, b"\n".join(lines))
        write(ogm, torn)
        rc, out, err = run("repair", "--journal", journal, ogm)
        self.assertEqual((rc, out), (1, ""))
        self.assertIn("no journal record of a change of this file explains it", err)
        self.assertEqual(data(ogm), torn)

    def test_without_a_record_the_fitting_code_is_only_suggested(self):
        ogm = self.copy("ogm")
        good = data(ogm)
        patched = self.copy("ogm", "patched.ogm")
        run("set", "--used", "XVID", patched)
        code = ogm_code_at(ogm)
        torn = bytearray(good)
        torn[:code + 2] = data(patched)[:code + 2]
        write(ogm, torn)  # no journal records a change of this file
        rc, out, err = run("repair", ogm)
        self.assertEqual((rc, out), (1, ""))
        self.assertIn("no journal record of a change of this file explains it", err)
        self.assertIn("`repair --code XVID` writes it", err)
        self.assertEqual(data(ogm), torn)
        self.assertEqual(run("repair", "--code", "DIVX", ogm)[0], 1)
        self.assertEqual(data(ogm), torn)
        rc, out, err = run("repair", "--code", "XVID", ogm)
        self.assertEqual((rc, err), (0, ""), out)
        self.assertIn(": repaired: code XVVX -> XVID", out)
        self.assertEqual(changed_offsets_bytes(torn, data(ogm)), [code + 2, code + 3])
        self.assertEqual(data(ogm), data(patched))

    def test_damage_no_interrupted_change_explains_is_refused(self):
        ogm = self.copy("ogm")
        good = data(ogm)
        body = 27 + good[26]
        cases = [  # (what is damaged, offset, xor) on the video header page, its checksum left stale
            ("a serial-number bit", 14, 0x08),
            ("every checksum byte", 22, 0x5A),
            ("a width byte", body + 45, 0x01),
        ]
        for label, at, flip in cases:
            with self.subTest(label):
                damaged = bytearray(good)
                damaged[at] ^= flip
                if label == "every checksum byte":
                    damaged[22:26] = bytes(b ^ flip for b in good[22:26])
                write(ogm, damaged)
                rc, out, err = run("repair", ogm)
                self.assertEqual((rc, out), (1, ""))
                self.assertIn("is damaged, and no journal record of a change of this file explains it", err)
                self.assertIn("Not modified.", err)
                self.assertEqual(data(ogm), damaged)

    def test_the_video_page_after_a_sound_page(self):
        ogm = self.copy("ogm_audio_first")
        good = data(ogm)
        first_end = 27 + good[26] + sum(good[27:27 + good[26]])
        self.assertEqual(good[first_end:first_end + 4], b"OggS")
        for label, at in (("video page", first_end + 22), ("sound page", 22)):
            with self.subTest(label):
                damaged = bytearray(good)
                damaged[at] ^= 0xFF
                write(ogm, damaged)
                rc, out, err = run("repair", "--code", "DIVX", ogm)
                if label == "video page":
                    self.assertEqual((rc, err), (0, ""))
                    self.assertEqual(data(ogm), good)
                else:
                    self.assertEqual(rc, 1)
                    self.assertIn("offset 0 is damaged: the page checksum does not match", err)
                    self.assertEqual(data(ogm), damaged)

    def test_sound_files_are_left_alone_and_unsound_ones_refused(self):
        ogm, avi = self.copy("ogm"), self.copy("avi")
        rc, out, _ = run("repair", ogm, avi)
        self.assertEqual(rc, 0)
        self.assertEqual(out.splitlines(), [f"{ogm}: nothing to repair (its header opens as it is)",
                                            f"{avi}: nothing to repair (its header opens as it is)",
                                            "0 repaired, 2 nothing to repair"])
        self.assertEqual(data(ogm), data(made("ogm")))
        body = 27 + data(ogm)[26]
        cases = [  # (what is damaged, offset, bytes)
            ("the stream header's type", body, b"\x02"),
            ("the word video", body + 1, b"vidx"),
            ("the stream structure version", 4, b"\x01"),
        ]
        for label, at, put in cases:
            with self.subTest(label):
                damaged = bytearray(data(made("ogm")))
                damaged[at:at + len(put)] = put
                write(ogm, damaged)
                rc, out, err = run("repair", ogm)
                self.assertEqual((rc, out), (1, ""))
                self.assertIn("Not modified.", err)
                self.assertEqual(data(ogm), damaged)


def fill_pipe(fd):
    """Fills the pipe up, so that the next write to it waits for a reader; gives the count."""
    os.set_blocking(fd, False)
    count = 0
    for chunk in (b"x" * 4096, b"x"):
        try:
            while True:
                count += os.write(fd, chunk)
        except BlockingIOError:
            pass
    os.set_blocking(fd, True)
    return count


def journals():
    folder = os.path.join(STATE, "velmora")
    if UNDER_WINE:  # %LOCALAPPDATA%\Velmora\ of the prefix, which Wine sets itself
        user = getpass.getuser()
        folder = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users", user, "AppData", "Local", "Velmora")
    return sorted(os.path.join(folder, n) for n in os.listdir(folder)) if os.path.isdir(folder) else []


def journal_entries(path):
    return [json.loads(line) for line in data(path).splitlines()[1:]]


class BatchTest(CliCase):
    def files(self, count, kind="avi"):
        return [self.copy(kind, f"{i:03}.{kind}") for i in range(count)]

    def test_lines_in_the_order_of_the_files_whatever_order_workers_finish(self):
        files = self.files(60)
        for i in range(5, 60, 11):  # refusals among them, which take no time at all
            write(files[i], b"RIFF" + b"\0" * 300)
        rc, out, err = run("set", "-j", "8", "--json", "--used", "XVID", *files)
        self.assertEqual(rc, 1)
        objs = [json.loads(line) for line in out.splitlines()]
        self.assertEqual([o["path"] for o in objs], files, err)
        self.assertEqual([o["action"] for o in objs], ["refused" if i % 11 == 5 else "changed" for i in range(60)])

    def test_a_file_named_twice_or_through_a_hard_link_is_patched_once(self):
        a, b = self.copy("avi", "a.avi"), self.copy("avi", "b.avi")
        link = os.path.join(self.dir, "link.avi")
        os.link(a, link)
        twice = os.path.join(self.dir, ".", "a.avi")
        journal = os.path.join(self.dir, "batch.jsonl")
        rc, out, err = run("set", "-j", "4", "--journal", journal, "--used", "XVID", a, link, b, twice, a)
        self.assertEqual(rc, 0, err)
        self.assertEqual([line.split(": ", 1)[1] for line in out.splitlines()[:-1]],
                         ["used DIVX -> XVID. It has 2 names (hard links): the change shows under every one",
                          "unchanged (already XVID)", "used DIVX -> XVID", "unchanged (already XVID)",
                          "unchanged (already XVID)"])
        self.assertEqual(out.splitlines()[-1], "2 changed, 3 unchanged")
        # Workers record in the order they reach their writes: each changed file once.
        self.assertEqual(sorted(e["path"] for e in journal_entries(journal)), sorted([a, b]))

    @unittest.skipIf(UNDER_WINE, "Windows has no descriptor limit to set")
    def test_more_jobs_than_descriptors_refuse_no_file(self):
        import resource
        files = self.files(300)
        journal = os.path.join(self.dir, "j.jsonl")
        low = lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (64, 64))
        for args in (["set", "-q", "--journal", journal, "--used", "XVID"], ["undo", "-q", journal]):
            p = subprocess.run([*CLI, *args, "-j", "256", *(files if args[0] == "set" else [])], capture_output=True,
                               preexec_fn=low)
            self.assertEqual((p.returncode, p.stderr), (0, b""), args)
        self.assertEqual({data(f) for f in files}, {data(made("avi"))})

    def test_files_from_standard_input_with_nul_separated_names(self):
        odd = ("line\nbreak.avi", "tab\tand space.avi")
        if UNDER_WINE:  # no Windows name holds a control character
            odd = ("two words.avi", "three;four.avi")
        names = [self.copy("avi", n) for n in ("one.avi", *odd)]
        listed = b"".join(os.fsencode(n) + b"\0" for n in names)
        p = subprocess.run([*CLI, "set", "-0", "--files-from", "-", "--used", "XVID"], input=listed,
                           capture_output=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(p.stdout.decode().splitlines()[-1], "3 changed")
        for name in names:
            self.assertEqual(data(name)[USED_AT:USED_AT + 4], b"XVID", name)
        # One name a line from a file, beside a FILE argument: one batch, one summary.
        listing = os.path.join(self.dir, "list")
        extra = self.copy("avi", "extra.avi")
        write(listing, os.fsencode(names[0]) + b"\n" + os.fsencode(names[2]) + b"\n")
        rc, out, _ = run("set", "--files-from", listing, "--used", "DIVX", extra)
        self.assertEqual((rc, out.splitlines()[-1]), (0, "2 changed, 1 unchanged"))
        self.assertEqual(run("set", "-0", "--used", "XVID", extra)[0], 2)

    def test_files_from_an_empty_list_says_so(self):
        for listed, sep in ((b"", []), (b"\n\n", []), (b"\0", ["-0"])):
            p = subprocess.run([*CLI, "set", *sep, "--files-from", "-", "--used", "XVID"], input=listed,
                               capture_output=True)
            self.assertEqual((p.returncode, p.stdout), (0, b""), listed)
            self.assertIn(b"named no file, so there was nothing to do. No file was changed.", p.stderr)

    def test_help_is_made_from_the_options_it_takes(self):
        rc, out, _ = run("--help")
        self.assertEqual(rc, 0)
        for words in ("--used CODE", "Matroska", "143", "--jobs N", "--files-from FILE", "--no-journal", "undo",
                      "codes", "0 to 4"):
            self.assertIn(words, out)
        self.assertEqual(run("--frobnicate")[2].splitlines()[0], 'velmora-cli: unknown option "--frobnicate"')

    def test_codes_lists_the_known_codes(self):
        rc, out, _ = run("codes")
        self.assertEqual(rc, 0)
        self.assertIn("XVID", [line.split()[0] for line in out.splitlines()])
        objs = [json.loads(line) for line in run("codes", "--json")[1].splitlines()]
        self.assertIn({"text": "DX50", "hex": "44583530", "meaning": "DivX 5 MPEG-4 Part 2", "family": "MPEG-4 Part 2"},
                      objs)
        self.assertEqual(len(objs), len(out.splitlines()))


class JournalTest(CliCase):
    def batch(self, count=30):
        files = [self.copy("avi", f"{i:03}.avi") for i in range(count)]
        files.append(self.copy("ogm", "clip.ogm"))
        return files

    def originals(self, files):
        return {f: data(made("ogm" if f.endswith(".ogm") else "avi")) for f in files}

    def test_undo_puts_back_every_file_or_refuses_it(self):
        def by_hand(files, journal):
            with open(files[3], "r+b") as f:
                f.seek(USED_AT)
                f.write(b"H264")
            return {files[3]: "hand"}

        def replaced(files, journal):
            shutil.copyfile(files[4], files[4] + ".new")
            os.replace(files[4] + ".new", files[4])
            return {files[4]: "new"}

        def cut_last_line(files, journal):
            text = data(journal)
            write(journal, text[:-40])
            return {journal_entries_path(text)[-1]: "new"}

        def old_bytes_edited(files, journal):  # a hand edit would write other bytes back
            lines = data(journal).split(b"\n")
            first = re.search(rb'"old":"([0-9a-f]{2})', lines[6])
            lines[6] = lines[6].replace(first.group(0), b'"old":"%02x' % (int(first.group(1), 16) ^ 1), 1)
            write(journal, b"\n".join(lines))
            return {journal_entries_path(data(journal))[5]: "new"}

        def unsealed(text):  # as the release before wrote its journals: version 1, no checksums
            lines = [re.sub(rb',"crc32":"[0-9a-f]{8}"}$', b"}", line) for line in text.split(b"\n")]
            lines[0] = b'{"velmora_journal":1}'
            return lines

        def previous_release(files, journal):
            write(journal, b"\n".join(unsealed(data(journal))))
            return {}

        def each_named_twice(files, journal):  # the copies with another inode: undone one after the other
            lines = [line for line in unsealed(data(journal)) if line]
            twice = [copy for line in lines[1:] for copy in (line, re.sub(rb'"inode":', b'"inode":9', line))]
            write(journal, b"\n".join(lines[:1] + twice) + b"\n")
            return {}

        cases = [  # (case, what is done after the batch; the files not back as they were, and how)
            ("after a full batch", lambda files, journal: {}, 0, ""),
            ("a file changed by hand since", by_hand, 1, "another program has changed it since"),
            ("a file replaced by a copy", replaced, 1, "Another file now has its name"),
            ("a truncated last line", cut_last_line, 1, "is cut short"),
            ("a line's old bytes edited by hand", old_bytes_edited, 1, "line 7 is damaged"),
            ("a journal of the release before", previous_release, 0, ""),
            ("each file named twice by hand", each_named_twice, 1, "Another file now has its name"),
        ]
        for n, (case, tamper, status, words) in enumerate(cases):
            with self.subTest(case=case):
                files = self.batch()
                # A journal of this batch alone: the lines of the cases before name the same files.
                journal = os.path.join(self.dir, f"batch-{n}.jsonl")
                rc, _, err = run("set", "--journal", journal, "--used", "XVID", *files)
                self.assertEqual(rc, 0, err)
                new = data(files[0])
                left = tamper(files, journal)
                before_undo = {f: data(f) for f in left}
                rc, out, err = run("undo", journal)
                self.assertEqual(rc, status, err)
                self.assertIn(words, err)
                self.assertNotIn("another program is writing", err)
                for f, old in self.originals(files).items():
                    self.assertEqual(data(f), before_undo[f] if f in left else old, f)
                self.assertEqual(data(files[1]), data(made("avi")))
                self.assertNotEqual(new, data(made("avi")))
                rc, out, _ = run("undo", journal)  # again: nothing left to put back
                self.assertIn(" unchanged", out.splitlines()[-1])
                for f in (*files, journal):
                    os.remove(f)

    def test_undo_after_sigkill_at_several_points(self):
        for lines in (1, 5, 50):
            with self.subTest(journal_lines=lines):
                files = [self.copy("avi", f"k{lines}-{i:03}.avi") for i in range(400)]
                journal = os.path.join(self.dir, f"k{lines}.jsonl")
                p = subprocess.Popen([*CLI, "set", "--quiet", "--journal", journal, "--used", "XVID", "--descr",
                                      "XVID", *files], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                while p.poll() is None and (not os.path.exists(journal) or data(journal).count(b"\n") <= lines):
                    pass
                p.kill()
                p.wait()
                self.assertEqual(p.returncode, -signal.SIGKILL, "the batch ended before it was killed")
                changed = sum(data(f) != data(made("avi")) for f in files)
                self.assertLess(changed, 400)
                rc, out, err = run("undo", "-j", "4", journal)
                self.assertIn(rc, (0, 1), err)  # 1 only for a line the kill cut short
                if rc:
                    self.assertIn("is cut short", err)
                for f in files:
                    self.assertEqual(data(f), data(made("avi")), f)

    def test_undo_last_and_dry_run(self):
        files = self.batch(3)
        kept = len(journals())
        # Names relative to the folder the batch ran in; undo runs in another.
        run("set", "--used", "XVID", *(os.path.basename(f) for f in files), cwd=self.dir)
        after = {f: data(f) for f in files}
        self.assertNotEqual(after, self.originals(files))
        rc, out, _ = run("undo", "--dry-run", "--last", cwd="/")
        self.assertEqual((rc, out.splitlines()[-1]), (0, "4 would undo"))
        self.assertEqual({f: data(f) for f in files}, after)
        rc, out, _ = run("undo", "--last", "--json", cwd="/")
        self.assertEqual([json.loads(line)["action"] for line in out.splitlines()], ["undone"] * 4)
        self.assertEqual({f: data(f) for f in files}, self.originals(files))
        self.assertEqual(run("set", "--no-journal", "--used", "XVID", files[0])[0], 0)
        self.assertEqual(run("set", "--dry-run", "--used", "XVID", files[1])[0], 0)
        self.assertEqual(len(journals()), kept + 1)


    @unittest.skipIf(UNDER_WINE, "Wine keeps the default journals under the prefix's %LOCALAPPDATA%, shared by every group")
    def test_journal_walks_step_back_one_batch_at_a_time(self):
        # Two batches A (DIVX -> XVID) and B (XVID -> DX50), each walk in a
        # fresh journal folder; its steps, and the code after each.
        def step(args, state):
            rc, out, err = run(*args, env={**os.environ, "XDG_STATE_HOME": state})
            return rc, out + err

        cases = [  # (walk, [(undo arguments, exit status, the code after it)])
            ("undo --last twice", [(["--last"], 0, b"XVID"), (["--last"], 0, b"DIVX"), (["--last"], 1, b"DIVX")]),
            ("B undone by name, then --last", [(["B"], 0, b"XVID"), (["--last"], 0, b"DIVX"), (["--last"], 1, b"DIVX")]),
            # A's bytes were overwritten by B: refused, and not marked undone, so --last takes B, then A.
            ("A undone by name first", [(["A"], 1, b"DX50"), (["--last"], 0, b"XVID"), (["--last"], 0, b"DIVX"),
                                        (["--last"], 1, b"DIVX")]),
        ]
        for walk, steps in cases:
            with self.subTest(walk=walk):
                state = tempfile.mkdtemp(dir=self.dir)
                avi = self.copy("avi", "walk.avi")
                env = {**os.environ, "XDG_STATE_HOME": state}
                for code in ("XVID", "DX50"):
                    self.assertEqual(run("set", "--used", code, avi, env=env)[0], 0)
                    time.sleep(0.002)  # names sort by their microsecond
                rc, out, _ = run("journals", "--json", env=env)
                listed = [json.loads(line) for line in out.splitlines()]
                self.assertEqual([(j["command"].split()[:3], j["files"], j["undone"]) for j in listed],
                                 [(["set", "--used", c], 1, False) for c in ("XVID", "DX50")])
                named = {"A": listed[0]["path"], "B": listed[1]["path"]}
                for args, status, code in steps:
                    rc, said = step(["undo", *(named.get(a, a) for a in args)], state)
                    self.assertEqual(rc, status, said)
                    self.assertEqual(data(avi)[USED_AT:USED_AT + 4], code, (args, said))
                rc, out, _ = run("journals", "--json", env=env)
                self.assertEqual([json.loads(line)["undone"] for line in out.splitlines()], [True, True])
                # The journal stays append-only: the change lines as they were, the undo's record after them.
                self.assertIn(b'"undone":[', data(named["B"]).splitlines()[-1])
                rc, out, _ = run("journals", "--remove-older-than", "1", env=env)
                self.assertEqual((rc, out), (0, ""))
                self.assertEqual(len(os.listdir(os.path.join(state, "velmora"))), 2)
                self.assertEqual(run("journals", "--remove-older-than", "0", env=env)[0], 0)
                self.assertEqual(os.listdir(os.path.join(state, "velmora")), [])
                os.remove(avi)

    @unittest.skipIf(UNDER_WINE, "no FIFOs, links or owners as Linux has them")
    def test_a_journal_path_must_be_a_new_file_or_a_journal(self):
        video = self.copy("avi", "keep.avi")
        fifo = os.path.join(self.dir, "fifo")
        os.mkfifo(fifo)
        dangling = os.path.join(self.dir, "dangling")
        os.symlink(os.path.join(self.dir, "target"), dangling)
        cases = [  # (--journal, words)
            (video, "is not an undo journal"),
            (fifo, "is not a regular file"),
            (dangling, "is a link"),
            ("/dev/null", "is not a regular file"),
        ]
        for journal, words in cases:
            with self.subTest(journal=journal):
                avi = self.copy("avi", "a.avi")
                before = data(video)
                rc, out, err = run("set", "--journal", journal, "--used", "XVID", avi, timeout=60)
                self.assertEqual((rc, out), (1, ""))
                self.assertIn(words, err)
                self.assertIn("No file was changed.", err)
                self.assertEqual(data(avi), data(made("avi")))
                self.assertEqual(data(video), before)
                self.assertFalse(os.path.exists(os.path.join(self.dir, "target")))

    def test_keep_time_keeps_the_modification_time_and_undo_puts_it_back(self):
        avi = self.copy("avi", "old.avi")
        os.utime(avi, ns=(1_500_000_000_123_456_700, 1_500_000_000_123_456_700))
        journal = os.path.join(self.dir, "j.jsonl")
        rc, out, err = run("set", "-P", "--journal", journal, "--used", "XVID", avi)
        self.assertEqual(rc, 0, err)
        self.assertEqual(data(avi)[USED_AT:USED_AT + 4], b"XVID")
        self.assertEqual(os.stat(avi).st_mtime_ns, 1_500_000_000_123_456_700)
        os.utime(avi, ns=(1_600_000_000_000_000_000, 1_600_000_000_000_000_000))  # a backup tool touched it
        self.assertEqual(run("undo", journal)[0], 0)
        self.assertEqual(data(avi), data(made("avi")))
        self.assertEqual(os.stat(avi).st_mtime_ns, 1_500_000_000_123_456_700)
        run("set", "--journal", os.path.join(self.dir, "k.jsonl"), "--used", "XVID", avi)
        self.assertNotEqual(os.stat(avi).st_mtime_ns, 1_500_000_000_123_456_700)  # without -P a change is new

    @unittest.skipIf(UNDER_WINE or os.geteuid() != 0, "only root can give a file to another user")
    def test_another_users_journal_or_folder_is_not_taken(self):
        avi = self.copy("avi", "a.avi")
        journal = os.path.join(self.dir, "j.jsonl")
        self.assertEqual(run("set", "--journal", journal, "--used", "XVID", avi)[0], 0)
        os.chown(journal, 65534, 65534)
        rc, _, err = run("undo", journal)
        self.assertEqual(rc, 1)
        self.assertIn("belongs to another user", err)
        self.assertIn("--force", err)
        self.assertEqual(data(avi)[USED_AT:USED_AT + 4], b"XVID")
        self.assertEqual(run("undo", "--force", journal)[0], 0)
        self.assertEqual(data(avi), data(made("avi")))
        # A planted folder: another user's, or one anyone may write in.
        for label, mode, owner in (("another user's", 0o700, 65534), ("writable by others", 0o777, 0)):
            with self.subTest(folder=label):
                state = tempfile.mkdtemp(dir=self.dir)
                folder = os.path.join(state, "velmora")
                os.mkdir(folder)
                os.chmod(folder, mode)
                os.chown(folder, owner, owner)
                env = {**os.environ, "XDG_STATE_HOME": state}
                for args in (["set", "--used", "DX50", avi], ["undo", "--last"]):
                    rc, _, err = run(*args, env=env)
                    self.assertEqual(rc, 1, args)
                    self.assertIn("no journal is kept or taken there", err)
                self.assertEqual(data(avi), data(made("avi")))
                self.assertEqual(os.listdir(folder), [])


def journal_entries_path(text):
    """The names in a journal's text, in its order."""
    return [os.fsdecode(bytes.fromhex(json.loads(line)["path_hex"])) for line in text.splitlines()[1:]]


def padded_avi(avi, count, size):
    """`count` JUNK chunks of `size` bytes put before the first stream list of LIST hdrl."""
    strl = avi.index(b"strl") - 8
    junk = b"".join(b"JUNK" + size.to_bytes(4, "little") + bytes(size + size % 2) for _ in range(count))
    out = bytearray(avi[:strl] + junk + avi[strl:])
    for at in (4, 16):  # the RIFF and hdrl sizes
        out[at:at + 4] = (int.from_bytes(out[at:at + 4], "little") + len(junk)).to_bytes(4, "little")
    return bytes(out)


def changed_offsets_bytes(a, b):
    return [i for i, (x, y) in enumerate(zip(a, b)) if x != y] + ([len(a)] if len(a) != len(b) else [])


@unittest.skipUnless(UNDER_WINE, "for the Windows build")
class WindowsTest(CliCase):
    def test_a_name_outside_any_code_page_is_reached_and_shown_exactly(self):
        top = os.path.join(self.dir, "top")
        os.mkdir(top)
        name = os.path.join(top, "日本-клип-\U0001F3AC.avi")
        shutil.copyfile(made("avi"), name)
        for args in ([name], ["-r", top]):
            with self.subTest(args=args):
                shutil.copyfile(made("avi"), name)
                rc, out, err = run("set", "--used", "XVID", *args)
                self.assertEqual((rc, err), (0, ""))
                self.assertEqual(out.splitlines()[0], f"{name}: used DIVX -> XVID")
                self.assertEqual(data(name)[USED_AT:USED_AT + 4], b"XVID")
        rc, out, err = run("show", "--json", name)
        self.assertEqual(json.loads(out)["path"], name)


    def test_a_folder_named_with_a_trailing_dot_is_the_one_walked_and_written(self):
        top = os.path.join(self.dir, "top")
        for name in ("dir", "dir."):
            os.makedirs(os.path.join(top, name))
            shutil.copyfile(made("avi"), os.path.join(top, name, "clip.avi"))
        dotted, plain = os.path.join(top, "dir.", "clip.avi"), os.path.join(top, "dir", "clip.avi")
        rc, out, err = run("set", "--no-journal", "-r", "--used", "XVID", windows_path(os.path.join(top, "dir.")))
        self.assertEqual((data(dotted)[USED_AT:USED_AT + 4], data(plain)), (b"XVID", data(made("avi"))))
        self.assertEqual((rc, out.splitlines()[0]), (0, f"{windows_path(dotted)}: used DIVX -> XVID"), err)
        rc, out, err = run("set", "--no-journal", "-r", "--used", "DX50", top)
        self.assertEqual((rc, out.splitlines()[:2]), (0, [f"{plain}: used DIVX -> DX50", f"{dotted}: used XVID -> DX50"]),
                         err)

    def test_undo_takes_absolute_and_relative_paths(self):
        for case in ("absolute", "relative"):
            with self.subTest(case=case):
                avi = self.copy("avi", f"{case}.avi")
                name = windows_path(avi) if case == "absolute" else os.path.basename(avi)
                journal = os.path.join(self.dir, f"{case}.jsonl")
                rc, shown, err = run("set", "--journal", journal, "--used", "XVID", name, cwd=self.dir)
                self.assertEqual(rc, 0)
                rc, out, err = run("undo", journal, cwd="/")
                self.assertEqual(rc, 0, out + err)
                self.assertEqual(data(avi), data(made("avi")))
                self.assertEqual(shown.splitlines()[0], f"{name}: used DIVX -> XVID")
        # A file moved since is named with the folder the journal recorded, and said to be moved.
        avi = self.copy("avi", "moved.avi")
        journal = os.path.join(self.dir, "moved.jsonl")
        self.assertEqual(run("set", "--journal", journal, "--used", "XVID", "moved.avi", cwd=self.dir)[0], 0)
        os.rename(avi, avi + ".away")
        rc, out, err = run("undo", journal, cwd="/")
        self.assertEqual(rc, 1, out)
        self.assertTrue(err.startswith(windows_path(self.dir)), err)
        self.assertIn("moved.avi: refused:", err)
        self.assertIn("it may have been moved", err)

    def test_a_reserved_device_name_is_refused_as_one(self):
        for name in ("CON.mp4", "NUL.mp4", "AUX.mp4", "COM1.mp4", "lpt9.avi", "PRN"):
            with self.subTest(name=name):
                rc, out, err = run("set", "--no-journal", "--used", "XVID", name, cwd=self.dir)
                self.assertEqual((rc, out), (1, ""))
                self.assertTrue(err.startswith(f"{name}: refused: the name is a reserved device name"), err)
                self.assertTrue(err.endswith("Not modified.\n"), err)
        # The walk reaches a file by its \\?\ path, where such a name is a
        # file's: it is refused all the same, and the other files change.
        top = os.path.join(self.dir, "top")
        os.mkdir(top)
        for name in ("CON.avi", "nul.avi", "ok.avi"):
            shutil.copyfile(made("avi"), os.path.join(top, name))
        rc, out, err = run("set", "--no-journal", "--used", "XVID", "-r", top)
        self.assertEqual(rc, 1, out + err)
        for name in ("CON.avi", "nul.avi"):
            self.assertIn(f"{os.path.join(top, name)}: refused: the name is a reserved device name", err)
            self.assertEqual(data(os.path.join(top, name)), data(made("avi")))
        self.assertEqual(data(os.path.join(top, "ok.avi"))[USED_AT:USED_AT + 4], b"XVID")

    def test_help_names_the_journals_place(self):
        rc, out, err = run("--help")
        self.assertEqual(rc, 0, err)
        self.assertIn("%LOCALAPPDATA%\\Velmora\\", out)


def windows_path(path):
    """A Linux path as a Windows program names it: on Wine's drive Z:, with backslashes."""
    return "Z:" + path.replace("/", "\\")


class LinkageTest(unittest.TestCase):
    def test_no_qt_library_is_linked(self):
        out = subprocess.run(["ldd", CLI[-1]], capture_output=True, text=True, check=True).stdout
        self.assertNotIn("qt", out.lower())
        self.assertIn("libc.so", out)


def encoder(name):
    """True when this ffmpeg has the video encoder `name`."""
    if not shutil.which("ffmpeg"):
        return False
    p = subprocess.run(["ffmpeg", "-hide_banner", "-h", f"encoder={name}"], capture_output=True, text=True)
    return p.returncode == 0 and "is not recognized" not in p.stdout + p.stderr


def framemd5(path):
    out = subprocess.run(FFMPEG + ["-i", path, "-map", "0:v", "-f", "framemd5", "-"], capture_output=True,
                         check=True).stdout.decode()
    return [line for line in out.splitlines() if not line.startswith("#")]


def probe_tag(path):
    return subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                           "stream=codec_tag_string", "-of", "default=nw=1:nk=1", path],
                          capture_output=True, text=True, check=True).stdout.strip()


class StreamTest(CliCase):
    """A code is a claim about the stream: one of another bitstream is refused unless forced."""

    def test_a_code_of_another_bitstream_is_refused_unless_forced(self):
        avi = self.copy("avi")
        before = data(avi)
        rc, _, err = run("set", "--no-journal", "--used", "H264", "--descr", "H264", avi)
        self.assertEqual(rc, 1)
        self.assertIn("names H.264, but the stream is MPEG-4 Part 2", err)
        self.assertIn("--force", err)
        self.assertEqual(data(avi), before)
        obj = json.loads(run("set", "--json", "--no-journal", "--used", "H264", avi)[1])
        self.assertEqual((obj["action"], obj["error"]["kind"]), ("refused", "does-not-fit"))
        self.assertEqual(run("set", "--no-journal", "--force", "--used", "H264", avi)[0], 0)
        self.assertEqual(data(avi)[USED_AT:USED_AT + 4], b"H264")
        # A code of the stream's own family needs no force, whatever the old code claimed.
        self.assertEqual(run("set", "--no-journal", "--used", "XVID", avi)[0], 0)
        self.assertEqual(data(avi)[USED_AT:USED_AT + 4], b"XVID")

    @needs(encoder("libx264"), "ffmpeg with libx264")
    def test_the_guard_holds_however_the_header_is_padded(self):
        """JUNK chunks before the video stream list: 4,000 of one byte (40 KB) leave the first frame
        found; 9,000 of 30 bytes (340 KB) pass what is read to find it, and the stream is then unknown:
        only a code of the family the file's code claims is written without --force."""
        part2, h264 = os.path.join(self.dir, "part2.avi"), os.path.join(self.dir, "h264.avi")
        for path, codec in ((part2, "mpeg4"), (h264, "libx264")):
            subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "0.5", "-c:v", codec,
                                     path], check=True)
            self.assertEqual(run("set", "--no-journal", "--force", "--used", "XVID", "--descr", "XVID", path)[0], 0)
        beyond = "Its first video frame lies beyond the headers that are read to find it."
        cases = [  # (chunks, bytes each, --used H264 refused with, --for divx on H.264 coded XVID, show's stream)
            (4000, 1, "but the stream is MPEG-4 Part 2", "needs a re-encode to MPEG-4 Part 2",
             ("stream MPEG-4 Part 2", {"kind": "MPEG-4 Part 2"})),
            (9000, 30, "What the stream is cannot be told", "needs its first video frame read",
             ("stream unknown: its first frame could not be read. " + beyond,
              {"kind": "not read", "unread": beyond})),
        ]
        for count, size, refused, skipped, (shown, shown_json) in cases:
            with self.subTest(chunks=count):
                padded = {path: padded_avi(data(path), count, size) for path in (part2, h264)}
                for path, content in padded.items():
                    write(path + ".pad.avi", content)
                    self.assertEqual(probe_tag(path + ".pad.avi"), "XVID")
                target = part2 + ".pad.avi"
                self.assertIn(shown, run("show", target)[1])
                stream = json.loads(run("show", "--json", target)[1])["stream"]
                self.assertEqual({k: stream.get(k) for k in shown_json}, shown_json)
                self.assertNotIn("not recognised", run("show", target)[1])
                rc, out, err = run("set", "--no-journal", "--used", "H264", target)
                self.assertEqual((rc, out), (1, ""))
                self.assertIn(refused, err)
                self.assertEqual(data(target), padded[part2])
                rc, out, err = run("set", "--no-journal", "--for", "divx", h264 + ".pad.avi")
                self.assertIn(skipped, out + err)
                self.assertEqual(data(h264 + ".pad.avi"), padded[h264])
                rc, out, err = run("set", "--no-journal", "--used", "DX50", "--descr", "DX50", target)
                self.assertEqual((rc, err), (0, ""), out)
                self.assertEqual(len(changed_offsets_bytes(padded[part2], data(target))), 8)
                self.assertEqual(probe_tag(target), "DX50")

    def test_a_stream_not_recognised_takes_any_code(self):
        avi = os.path.join(self.dir, "huffyuv.avi")
        subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "0.3", "-c:v", "huffyuv",
                                 avi], check=True)
        self.assertIn("stream not recognised", run("show", avi)[1])
        self.assertEqual(run("set", "--no-journal", "--used", "H264", avi)[0], 0)

    @needs(encoder("libxvid"), "ffmpeg with libxvid")
    def test_a_packed_bitstream_is_named_with_the_sentence_on_hardware_players(self):
        avi = os.path.join(self.dir, "packed.avi")
        subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "1", "-c:v", "libxvid",
                                 "-bf", "2", avi], check=True)
        out = run("show", avi)[1]
        self.assertIn("stream MPEG-4 Part 2", out)
        self.assertIn("packed bitstream", out)
        self.assertIn("Many hardware players refuse", out)
        stream = json.loads(run("show", "--json", avi)[1])["stream"]
        self.assertEqual((stream["packed"], stream["hardware_players_may_refuse"]), (True, True))


    @needs(encoder("libx265") and encoder("libx264"), "ffmpeg with libx265 and libx264")
    def test_b_frames_are_what_the_parameter_sets_tell(self):
        avi = os.path.join(self.dir, "clip.avi")
        # MPEG-1 has no flag that rules B-pictures out: the first frame cannot tell.
        for codec, args, expected in [("libx264", [], True), ("libx264", ["-bf", "0"], False),
                                      ("libx265", [], True), ("libx265", ["-bf", "0"], False),
                                      ("mpeg1video", [], None)]:
            with self.subTest(codec=codec, args=args):
                subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-t", "1", "-c:v", codec,
                                         *args, avi], check=True, capture_output=True)
                rc, out, err = run("show", "--json", avi)
                self.assertEqual(rc, 0, err)
                self.assertIs(json.loads(out)["stream"]["b_frames"], expected)

    def test_chunks_players_skip_before_the_header(self):
        """JUNK and LIST INFO before LIST hdrl, as RIFF allows: read as ffprobe reads it, only the codes change."""
        avi = self.copy("avi")
        tag = probe_tag(avi)
        skipped = b"JUNK" + (101).to_bytes(4, "little") + bytes(102) + b"LIST" + (14).to_bytes(4, "little") + \
            b"INFOISFT" + (2).to_bytes(4, "little") + b"v\0"
        content = bytearray(data(avi))
        content[12:12] = skipped
        content[4:8] = (len(content) - 8).to_bytes(4, "little")
        write(avi, content)
        self.assertEqual(probe_tag(avi), tag)
        rc, out, err = run("set", "--no-journal", "--used", "DX50", "--descr", "DX50", avi)
        self.assertEqual((rc, err), (0, ""), out)
        for at in (DESCR_AT, USED_AT):  # only the two codes, where they lie after the skipped chunks
            content[at + len(skipped):at + len(skipped) + 4] = b"DX50"
        self.assertEqual(data(avi), content)
        self.assertEqual(probe_tag(avi), "DX50")

    def test_a_header_past_the_first_64_kib(self):
        """24 PCM streams before the video stream put its list past 100 KB."""
        avi = os.path.join(self.dir, "many-streams.avi")
        tones = [arg for i in range(24) for arg in ("-f", "lavfi", "-i", f"sine=duration=1:frequency={200 + 10 * i}")]
        maps = [arg for i in range(24) for arg in ("-map", f"{i}:a")]
        subprocess.run(FFMPEG + tones + ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "1", *maps, "-map",
                                         "24:v", "-c:a", "pcm_s16le", "-c:v", "mpeg4", "-vtag", "DIVX", avi],
                       check=True)
        before = os.path.join(self.dir, "before.avi")
        shutil.copyfile(avi, before)
        rc, out, err = run("set", "--no-journal", "--used", "XVID", "--descr", "XVID", avi)
        self.assertEqual((rc, err), (0, ""), out)
        offsets = changed_offsets(before, avi)
        self.assertEqual(len(offsets), 8, offsets)
        self.assertGreater(offsets[0], 100000)
        for at in (offsets[0], offsets[4]):
            self.assertEqual((data(before)[at:at + 4], data(avi)[at:at + 4]), (b"DIVX", b"XVID"))
        self.assertEqual(probe_tag(avi), "XVID")


@needs(encoder("libx265") and encoder("libx264"), "ffmpeg with libx265 and libx264")
class Mp4Test(CliCase):
    def test_hev1_becomes_hvc1_in_place_and_back(self):
        mp4 = self.make("clip.mp4", "-c:v", "libx265", "-x265-params", "log-level=none")
        before, frames = data(mp4), framemd5(mp4)
        self.assertEqual(run("show", mp4)[1],
                         f"{mp4}: MP4, used hev1 (H.265 (HEVC), parameter sets in the stream), can become hvc1, "
                         f"stream HEVC, Rext@L1, B-frames\n")
        rc, out, _ = run("set", "--used", "hvc1", mp4)
        self.assertEqual((rc, out.splitlines()[0]), (0, f"{mp4}: used hev1 -> hvc1"))
        after = data(mp4)
        self.assertEqual(len(after), len(before))
        changed = {i for i in range(len(before)) if before[i] != after[i]}
        code = before.index(b"hev1")
        self.assertEqual(after[code:code + 4], b"hvc1")
        elsewhere = changed - set(range(code, code + 4))
        self.assertLessEqual(len(elsewhere), 3, "beside the code, at most the three completeness bits")
        self.assertTrue(all(after[i] == before[i] | 0x80 for i in elsewhere), "only their top bits")
        self.assertEqual((probe_tag(mp4), framemd5(mp4)), ("hvc1", frames))
        # The journal puts every byte back.
        self.assertEqual(run("undo", "--last")[0], 0)
        self.assertEqual(data(mp4), before)

    def test_a_c2pa_manifest_is_named_after_the_change(self):
        mp4 = self.make("signed.mp4", "-c:v", "libx265", "-x265-params", "log-level=none")
        manifest = bytes.fromhex("d8fec3d61b0e483c92975828877ec481") + b"\0" * 8
        with open(mp4, "ab") as f:  # a top-level uuid box of the C2PA type after the moov
            f.write((8 + len(manifest)).to_bytes(4, "big") + b"uuid" + manifest)
        rc, out, _ = run("set", "--no-journal", "--used", "hvc1", mp4)
        self.assertEqual(rc, 0)
        self.assertIn("C2PA manifest", out.splitlines()[0])

    def test_only_a_code_of_the_family_and_only_the_used_field(self):
        mov = self.make("clip.mov", "-c:v", "libx264", "-tag:v", "avc3")
        obj = json.loads(run("show", "--json", mov)[1])
        self.assertEqual((obj["format"], obj["used"]["text"], [c["text"] for c in obj["can_become"]]),
                         ("QuickTime", "avc3", ["avc1"]))
        before = data(mov)
        rc, _, err = run("set", "--no-journal", "--used", "XVID", mov)
        self.assertEqual(rc, 1)
        self.assertIn('"avc3" can become "avc1"', err)
        rc, _, err = run("set", "--no-journal", "--descr", "avc1", mov)
        self.assertEqual(rc, 1)
        self.assertIn("no description code", err)
        self.assertEqual(data(mov), before)
        # -r takes the MP4 family's extensions.
        self.assertEqual(run("set", "--no-journal", "-r", "--used", "avc1", self.dir)[1].splitlines(),
                         [f"{mov}: used avc3 -> avc1"])
        self.assertEqual(probe_tag(mov), "avc1")


    def test_every_video_track_changes_or_the_file_is_refused_whole(self):
        def made(name, *codecs):
            path = os.path.join(self.dir, name)
            subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-f", "lavfi", "-i",
                                     "testsrc2=size=64x48:rate=10", "-t", "1", "-map", "0", "-map", "1",
                                     "-x265-params", "log-level=none", *codecs, path], check=True)
            return path

        def tags(path):
            return subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                                   "stream=codec_tag_string", "-of", "default=nw=1:nk=1", path],
                                  capture_output=True, text=True, check=True).stdout.split()

        both = made("both.mp4", "-c:v", "libx265")
        rc, out, err = run("set", "--no-journal", "--thorough", "--used", "hvc1", both)
        self.assertEqual(rc, 0, err)
        self.assertEqual(tags(both), ["hvc1", "hvc1"])
        mixed = made("mixed.mp4", "-c:v:0", "libx265", "-c:v:1", "libx264", "-tag:v:1", "avc3")
        self.assertIn("(the video tracks: hev1 avc3), can become no other code", run("show", mixed)[1])
        obj = json.loads(run("show", "--json", mixed)[1])
        self.assertEqual([c["text"] for c in obj["tracks"]], ["hev1", "avc3"])
        before = data(mixed)
        rc, _, err = run("set", "--no-journal", "--used", "hvc1", mixed)
        self.assertEqual(rc, 1)
        self.assertIn("The file's video track 2 cannot be coded as \"hvc1\"", err)
        self.assertIn('"avc3" can become "avc1". With --for apple each video track takes', err)
        self.assertEqual(data(mixed), before)
        # For a player, each track takes the code it wants for its own stream.
        for codecs, want in [(["-c:v:0", "libx265", "-c:v:1", "libx264", "-tag:v:1", "avc3"], ["hvc1", "avc1"]),
                             (["-c:v:0", "libx264", "-c:v:1", "libx265", "-tag:v:0", "avc1"], ["avc1", "hvc1"])]:
            with self.subTest(want=want):
                path = made("for-%s.mp4" % "-".join(want), *codecs)
                before, frames = data(path), framemd5(path)
                self.assertIn(f"for apple: change to {' '.join(want)} (the video tracks)",
                              run("show", "--for", "apple", path)[1])
                obj = json.loads(run("set", "--json", "--dry-run", "--for", "apple", path)[1])
                self.assertEqual(([t["text"] for t in obj["after"]["tracks"]], obj["for"]["tracks"]), (want, want))
                rc, out, err = run("set", "--for", "apple", path)
                self.assertEqual(rc, 0, err)
                self.assertIn(" -> " + " ".join(want) + ")", out)
                self.assertEqual((tags(path), framemd5(path)), (want, frames))
                self.assertEqual(run("undo", "--last")[0], 0)
                self.assertEqual(data(path), before)


def dolby_vision(src, dst, code, record=None, box_type=b"dvvC"):
    """`src`, an MP4 whose moov follows its mdat, with its first video entry
    coded `code` and, given a (profile, level, compatibility) record, a box
    of it (dvvC unless `box_type` says) appended to the entry: the boxes around grow by its size and no
    chunk offset moves. Debian's ffmpeg writes no Dolby Vision record."""
    data = bytearray(open(src, "rb").read())
    path, start, end = [], 0, len(data)
    for want, fields in ((b"moov", 0), (b"trak", 0), (b"mdia", 0), (b"minf", 0), (b"stbl", 0), (b"stsd", 8), (None, 0)):
        at = start
        while data[at + 4:at + 8] != want and want is not None:
            at += int.from_bytes(data[at:at + 4], "big")
        path.append(at)
        start, end = at + 8 + fields, at + int.from_bytes(data[at:at + 4], "big")
    entry = path[-1]
    data[entry + 4:entry + 8] = code.encode()
    if record:
        profile, level, compatibility = record
        payload = bytes([1, 0, (profile << 1 | level >> 5) & 0xFF, (level & 31) << 3 | 0b101, compatibility << 4])
        box = (32).to_bytes(4, "big") + box_type + payload + bytes(19)
        for at in path:
            data[at:at + 4] = (int.from_bytes(data[at:at + 4], "big") + len(box)).to_bytes(4, "big")
        data[end:end] = box
    write(dst, data)
    return dst


@unittest.skipUnless(encoder("libx265") and encoder("libx264"), "needs ffmpeg with libx265 and libx264")
class PlayersTest(CliCase):
    """--for PLAYER: each file's outcome, the census of --summary, checked
    against ffprobe's tags and cmp -l's count of the bytes that changed."""

    def library(self):
        x265 = ["-c:v", "libx265", "-x265-params", "log-level=none"]
        files = {
            "hev1": self.make("hev1.mp4", *x265),
            "hvc1": self.make("hvc1.mp4", *x265, "-tag:v", "hvc1"),
            "avc3": self.make("avc3.mov", "-c:v", "libx264", "-tag:v", "avc3"),
            "avi": self.copy("avi"),
            "mkv": self.make("h264.mkv", "-c:v", "libx264"),  # carries no FourCC, and Apple plays no Matroska
        }
        files["cut"] = os.path.join(self.dir, "cut.mp4")  # its moov cut off: refused
        write(files["cut"], data(files["hev1"])[:1000])
        return files, {k: data(v) for k, v in files.items()}

    def test_apple_over_a_library_changes_what_it_must_and_counts_it(self):
        files, before = self.library()
        rc, out, err = run("show", "--for", "apple", "--summary", "--json", "-r", self.dir)
        self.assertEqual(rc, 1, err)  # the refusal alone makes the status 1
        objs = [json.loads(line) for line in out.splitlines()]
        outcomes = {os.path.basename(o["path"]): (o["for"]["outcome"], o["for"]["code"]) for o in objs[:-1]}
        self.assertEqual(outcomes, {"hev1.mp4": ("change", "hvc1"), "hvc1.mp4": ("right", "hvc1"),
                                    "avc3.mov": ("change", "avc1"), "clip.avi": ("skip", "DIVX"),
                                    "h264.mkv": ("skip", None), "cut.mp4": ("refuse", None)}, err)
        skip = next(o for o in objs if o["path"] == files["avi"])
        self.assertEqual(skip["for"]["reason"], "a remux to MP4")
        self.assertIsNone(next(o for o in objs if o["path"] == files["hev1"])["dolby_vision"])
        shown = objs[-1]["summary"]
        self.assertEqual({k: shown[k] for k in ("files", "change", "right", "skip", "refuse")},
                         {"files": 6, "change": 2, "right": 1, "skip": 2, "refuse": 1})
        self.assertEqual({k: data(v) for k, v in files.items()}, before, "show writes nothing")

        rc, out, err = run("set", "--for", "apple", "--summary", "-r", self.dir)
        self.assertEqual(rc, 1, err)
        lines = out.splitlines()
        self.assertIn(f"{files['hev1']}: used hev1 -> hvc1 (for apple: change to hvc1)", lines, err)
        self.assertIn(f"{files['hvc1']}: unchanged (already hvc1) (for apple: right)", lines, err)
        self.assertIn(f"{files['avi']}: skipped (for apple: skip, needs a remux to MP4)", lines, err)
        self.assertIn(f"{files['mkv']}: skipped (for apple: skip, needs a remux to MP4)", lines, err)
        self.assertIn("(for apple: refuse)", err)
        self.assertEqual((probe_tag(files["hev1"]), probe_tag(files["avc3"])), ("hvc1", "avc1"))
        # The census against cmp -l: every byte written counted, the sizes of
        # the files that changed as what a remux would have written.
        written = sum(len(changed_offsets(self.copy_of(before[k]), files[k])) for k in files)
        remux = sum(len(before[k]) for k in ("hev1", "avc3"))
        self.assertEqual(lines[-1], f"summary: 6 files, 2 change, 1 right, 2 skip, 1 refuse; {written} bytes "
                                    f"written, {remux} bytes a remux would write")
        self.assertEqual(shown["bytes_to_write"], written)
        self.assertEqual(shown["bytes_a_remux_would_write"], remux)
        self.assertEqual({k: data(files[k]) for k in ("hvc1", "avi", "mkv", "cut")},
                         {k: before[k] for k in ("hvc1", "avi", "mkv", "cut")})

    def copy_of(self, content):
        path = os.path.join(self.dir, "before-%d" % len(os.listdir(self.dir)))
        write(path, content)
        return path

    def test_divx_names_part_2_in_avi_and_skips_the_rest(self):
        avi = self.copy("avi")
        mp4 = self.make("clip.mp4", "-c:v", "libx264")
        rc, out, err = run("set", "--for", "divx", "--json", "--no-journal", avi, mp4)
        self.assertEqual(rc, 0, err)  # a skip is not a failure
        objs = [json.loads(line) for line in out.splitlines()]
        self.assertEqual([o["for"] for o in objs], [
            {"player": "divx", "outcome": "change", "code": "DX50", "descr": "divx", "reason": None},
            {"player": "divx", "outcome": "skip", "code": "avc1", "descr": None,
             "reason": "a re-encode to MPEG-4 Part 2 in AVI"}])
        # DIVX -> divx, DIVX -> DX50: the first letter of the used code stays.
        self.assertEqual(changed_offsets(made("avi"), avi),
                         [*range(DESCR_AT, DESCR_AT + 4), *range(USED_AT + 1, USED_AT + 4)])
        rc, out, err = run("set", "--for", "divx", avi)
        self.assertEqual((rc, out), (0, f"{avi}: unchanged (already used DX50, descr divx) (for divx: right)\n"), err)

    def test_dolby_vision_by_profile(self):
        x265 = ["-c:v", "libx265", "-x265-params", "log-level=none", "-tag:v", "hvc1"]
        src = self.make("src.mp4", *x265)
        dv81 = dolby_vision(src, os.path.join(self.dir, "dv81.mp4"), "hvc1", (8, 6, 1))
        # ffprobe reads the record as it was written, and show says it.
        probed = subprocess.run(["ffprobe", "-v", "error", "-show_streams", dv81], capture_output=True, text=True,
                                check=True).stdout
        self.assertIn("dv_profile=8\ndv_level=6\n", probed)
        rc, out, err = run("show", dv81)
        self.assertIn(", can become hev1 dvh1 dvhe, Dolby Vision 8.1, level 6, stream HEVC", out, err)
        obj = json.loads(run("show", "--json", dv81)[1])
        self.assertEqual({k: obj["dolby_vision"][k] for k in ("profile", "level", "compatibility")},
                         {"profile": 8, "level": 6, "compatibility": 1})
        cases = [  # file, code, record, command, exit status, words, the code after
            ("dv81", "hvc1", (8, 6, 1), ["--used", "dvh1"], 0, "HDR10 fallback", "dvh1"),
            ("dv5", "hvc1", (5, 6, 0), ["--for", "apple"], 0, "(for apple: change to dvh1)", "dvh1"),
            ("dv5", "dvhe", (5, 6, 0), ["--used", "hev1"], 1, "wrong colours; --force writes it", "dvhe"),
            ("dv5", "dvhe", (5, 6, 0), ["--used", "hev1", "--force"], 0, "used dvhe -> hev1", "hev1"),
            ("dv84", "dvh1", (8, 6, 4), ["--used", "dvhe"], 1, "Safari refuses", "dvh1"),
            ("dv84", "dvh1", (8, 6, 4), ["--for", "apple"], 0, "(for apple: change to hvc1)", "hvc1"),
            ("bare", "dvh1", None, ["--used", "dvhe"], 1, "Dolby Vision configuration is missing", "dvh1"),
            ("bare", "dvh1", None, ["--for", "apple"], 1, "Dolby Vision configuration is missing", "dvh1"),
            ("bare", "hvc1", None, ["--used", "dvh1"], 1, "Dolby Vision configuration is missing", "hvc1"),
        ]
        for name, code, record, args, status, words, after in cases:
            with self.subTest(name=name, args=args):
                path = dolby_vision(src, os.path.join(self.dir, name + ".mp4"), code, record)
                rc, out, err = run("set", "--no-journal", *args, path)
                self.assertEqual(rc, status, err)
                self.assertIn(words, out + err)
                self.assertEqual(probe_tag(path), after)

    def test_a_count_of_one_is_singular(self):
        mov = self.make("one.mov", "-c:v", "libx264", "-tag:v", "avc3")
        size = len(data(mov))
        rc, out, err = run("set", "--for", "apple", "--summary", mov)
        self.assertEqual((rc, out.splitlines()[-1]), (0, f"summary: 1 file, 1 change, 0 right, 0 skip, 0 refuse; "
                                                         f"1 byte written, {size} bytes a remux would write"), err)
        rc, out, err = run("undo", "--last")
        self.assertEqual(rc, 0, err)
        self.assertIn(": undone (1 byte at offset ", out)

    def test_a_profile_8_record_in_a_dvcc_box_becomes_dvvc_and_back(self):
        src = self.make("src.mp4", "-c:v", "libx265", "-x265-params", "log-level=none", "-tag:v", "hvc1")
        path = dolby_vision(src, os.path.join(self.dir, "dv84.mp4"), "hev1", (8, 6, 4), b"dvcC")
        before = data(path)
        rc, out, err = run("set", "--for", "apple", path)
        self.assertEqual(rc, 0, err)
        self.assertIn("moves from a dvcC box to a dvvC box", out)
        after = data(path)
        self.assertEqual((before.count(b"dvcC"), after.count(b"dvcC"), after.count(b"dvvC")), (1, 0, 1))
        changed = changed_offsets(self.copy_of(before), path)
        code, box = before.index(b"hev1"), before.index(b"dvcC")
        self.assertEqual([i for i in changed if box <= i < box + 4], [box + 2])  # dvcC -> dvvC
        bits = [i for i in changed if not (code <= i < code + 4 or box <= i < box + 4)]
        self.assertLessEqual(len(bits), 3, "beside the code and the box, at most the three completeness bits")
        self.assertTrue(all(after[i] == before[i] | 0x80 for i in bits))
        probed = subprocess.run(["ffprobe", "-v", "error", "-show_streams", path], capture_output=True, text=True,
                                check=True).stdout
        self.assertIn("dv_profile=8\ndv_level=6\n", probed)
        self.assertEqual(probe_tag(path), "hvc1")
        self.assertEqual(run("undo", "--last")[0], 0)
        self.assertEqual(data(path), before)
        # Records that differ between tracks are shown one by one.
        two = self.make("two.mp4", "-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10", "-map", "0", "-map", "1",
                        "-t", "1", "-c:v", "libx265", "-x265-params", "log-level=none")
        two = dolby_vision(two, os.path.join(self.dir, "dv-first.mp4"), "hev1", (5, 6, 0), b"dvcC")
        rc, out, err = run("show", "--for", "apple", two)
        self.assertIn(", the entries' Dolby Vision: Dolby Vision 5, level 6; none, stream HEVC", out, err)
        self.assertIn("for apple: change to dvh1 hvc1 (the video tracks)", out, err)
        # The code a file has, set again: only the completeness bits it promises, said, then nothing.
        plain = self.make("plain.mp4", "-c:v", "libx265", "-x265-params", "log-level=none")
        again = dolby_vision(plain, os.path.join(self.dir, "dvh1.mp4"), "dvh1", (8, 6, 1))
        before = data(again)
        self.assertIn("(set to dvh1 again, its parameter set arrays are marked complete", run("show", again)[1])
        rc, out, err = run("set", "--no-journal", "--used", "dvh1", again)
        self.assertEqual(rc, 0, err)
        self.assertIn("No code changes: only its parameter set arrays are marked complete", out)
        self.assertEqual(len(changed_offsets(self.copy_of(before), again)), 3)
        self.assertEqual(run("set", "--no-journal", "--used", "dvh1", again)[1], f"{again}: unchanged (already dvh1)\n")
        # A record that contradicts itself is refused with what is wrong, the file as it was.
        bad = dolby_vision(src, os.path.join(self.dir, "dv7.mp4"), "hev1", (8, 6, 7))
        rc, _, err = run("set", "--no-journal", "--for", "apple", bad)
        self.assertEqual(rc, 1)
        self.assertIn("compatibility id is 7", err)
        self.assertEqual(probe_tag(bad), "hev1")

    def test_usage_errors_name_the_players(self):
        avi = self.copy("avi")
        for args, words in [(["--for", "roku"], "the players are apple, divx"),
                            (["--for", "apple", "--used", "hvc1"], "without --used and --descr")]:
            rc, _, err = run("set", *args, avi)
            self.assertEqual(rc, 2, err)
            self.assertIn(words, err)
        self.assertEqual(data(avi), data(made("avi")))
        rc, out, err = run("--help")
        self.assertIn("apple or divx", out, err)

    def test_a_field_the_container_lacks_is_said_and_counted_apart(self):
        x265 = ["-c:v", "libx265", "-x265-params", "log-level=none"]
        mp4, other = self.make("clip.mp4", *x265), self.make("other.mp4", *x265, "-tag:v", "hvc1")
        rc, out, err = run("set", "--json", "--no-journal", "--used", "hvc1", "--descr", "hvc1", mp4)
        self.assertEqual(rc, 0, err)
        obj = json.loads(out)
        self.assertEqual(obj["after"]["used"]["text"], "hvc1")
        self.assertIn("--descr was not applied", obj["not_applied"])
        rc, out, err = run("set", "--no-journal", "--used", "hev1", "--descr", "hev1", "-r", self.dir)
        self.assertEqual(rc, 0, err)
        self.assertEqual(out.splitlines()[-1], "2 changed, 2 skipped for a field", err)
        self.assertEqual((probe_tag(mp4), probe_tag(other)), ("hev1", "hev1"))


def package(folder, *extra):
    """An HLS and DASH package as ffmpeg makes it, hev1 in 2-second segments,
    its codecs strings edited to the full form players read."""
    os.makedirs(folder)
    subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "4", "-c:v", "libx265",
                             "-x265-params", "log-level=none", "-tag:v", "hev1", "-f", "dash", "-hls_playlist", "1",
                             "-seg_duration", "2", *extra, os.path.join(folder, "out.mpd")], check=True)
    for name, attr in (("out.mpd", b'codecs="hev1"'), ("master.m3u8", b'CODECS="hev1"')):
        text = data(os.path.join(folder, name))
        assert attr in text
        write(os.path.join(folder, name), text.replace(attr, attr[:-1] + b'.1.6.L93.B0"'))
    return {n: data(os.path.join(folder, n)) for n in os.listdir(folder)}


def folder_bytes(folder):
    return {n: data(os.path.join(folder, n)) for n in os.listdir(folder) if os.path.isfile(os.path.join(folder, n))}


def is_playlist(name):
    return name.endswith((".m3u8", ".mpd"))


def codes_mended(text, codes):
    """A playlist with the elements of every attribute that names codes
    changed by `codes` (old: new), an element that only begins with one left."""
    def element(m):
        code = m.group(2).decode()
        return m.group(1) + codes.get(code, code).encode()

    def value(m):
        return m.group(1) + re.sub(rb"(^|[,/])([^.,/]+)", element, m.group(2)) + m.group(3)
    return re.sub(rb'((?:CODECS|codecs|scte214:supplementalCodecs)=")([^"]*)(")', value, text)


def with_range(text, video_range):
    """A playlist with VIDEO-RANGE added to every EXT-X-STREAM-INF line that lacks it."""
    return re.sub(rb"^(#EXT-X-STREAM-INF:(?:(?!VIDEO-RANGE)[^\r\n])*)$",
                  lambda m: m.group(1) + b",VIDEO-RANGE=" + video_range, text, flags=re.M)


def probe_package(path):
    return subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                           "stream=codec_tag_string", "-of", "default=nw=1:nk=1", path],
                          capture_output=True, text=True, check=True).stdout.split()[0]


@needs(encoder("libx265"), "ffmpeg with libx265")
class PackageTest(CliCase):
    """A playlist is a package: its init segments and codecs strings change whole, or nothing does."""

    def test_a_package_changes_whole_and_undoes_whole(self):
        for how in (["--used", "hvc1"], ["--for", "apple"]):
            with self.subTest(how[0]):
                self.changed_whole_and_undone(os.path.join(self.dir, how[0].strip("-"), "pkg"), how)

    def changed_whole_and_undone(self, pkg, how):
        # The init segment named .mp4, so that -r meets it and must leave it to its playlists.
        before = package(pkg, "-init_seg_name", "init-$RepresentationID$.mp4")
        media = [n for n in before if n.endswith(".m4s")]
        self.assertTrue(media and "init-0.mp4" in before)
        if how[0] == "--used":
            self.assertEqual(run("set", "--no-journal", "--if-used", "avc1", *how, "-r", pkg)[0], 0)
            self.assertEqual(folder_bytes(pkg), before, "a condition that does not hold writes nothing")
        rc, out, _ = run("set", "--json", "--summary", *how, "-r", pkg)
        self.assertEqual(rc, 0)
        objects = [json.loads(line) for line in out.splitlines()]
        summary = objects.pop()["summary"]
        self.assertEqual((summary["files"], summary["change"]), (1, 1))
        self.assertEqual(summary["bytes_a_remux_would_write"], sum(len(b) for b in before.values()),
                         "re-packaging writes every file of the package")
        self.assertEqual(len(objects), 1, "one package, its init segment not again alone")
        self.assertEqual(objects[0]["action"], "changed")
        if how[0] == "--for":
            self.assertEqual((objects[0]["for"]["outcome"], objects[0]["for"]["code"]), ("change", "hvc1"))
        self.assertEqual(sorted(os.path.basename(p) for p in objects[0]["playlists"]),
                         ["master.m3u8", "media_0.m3u8", "out.mpd"])
        after = folder_bytes(pkg)
        for name in media:
            self.assertEqual(after[name], before[name], "media segments are never written")
        for name in ("out.mpd", "master.m3u8"):
            at = before[name].index(b"hev1.1.6.L93.B0")
            if name == "master.m3u8" and how[0] == "--for":
                self.assertEqual(after[name], with_range(codes_mended(before[name], {"hev1": "hvc1"}), b"SDR"))
                continue
            self.assertEqual(changed_offsets(os.path.join(pkg, name), self.saved(before, name, os.path.dirname(pkg))), [at + 1, at + 2])
            self.assertEqual(after[name][at:at + 15], b"hvc1.1.6.L93.B0")
        self.assertEqual(after["media_0.m3u8"], before["media_0.m3u8"])
        for playlist in ("master.m3u8", "out.mpd", "init-0.mp4"):
            self.assertEqual(probe_package(os.path.join(pkg, playlist)), "hvc1", playlist)
        # Once changed, the package is already right.
        self.assertIn("unchanged", run("set", "--no-journal", *how, os.path.join(pkg, "out.mpd"))[1])
        if not UNDER_WINE:
            self.assertEqual(run("undo", "--last")[0], 0)
            self.assertEqual(folder_bytes(pkg), before)

    def saved(self, files, name, folder=None):
        """A copy of a file as it was, outside the package, for cmp -l."""
        path = os.path.join(folder or self.dir, "saved-" + name)
        write(path, files[name])
        return path

    def test_a_bad_reference_refuses_the_package_whole(self):
        def edit(name, old, new):
            return lambda pkg: write(os.path.join(pkg, name), data(os.path.join(pkg, name)).replace(old, new))

        def pad(pkg):
            with open(os.path.join(pkg, "master.m3u8"), "ab") as f:
                f.write(b"#" * (16 * 1024 * 1024) + b"\n")

        def outside(pkg):
            shutil.copyfile(os.path.join(pkg, "init-stream0.m4s"), os.path.join(pkg, "..", "init-stream0.m4s"))
            edit("media_0.m3u8", b'URI="init', b'URI="../init')(pkg)

        def linked_folder(pkg):
            elsewhere = os.path.join(pkg, "..", "elsewhere")
            os.makedirs(elsewhere)
            shutil.move(os.path.join(pkg, "init-stream0.m4s"), elsewhere)
            os.symlink(os.path.abspath(elsewhere), os.path.join(pkg, "sub"))
            edit("media_0.m3u8", b'URI="init', b'URI="sub/init')(pkg)

        cases = [
            ("missing init segment", lambda pkg: os.remove(os.path.join(pkg, "init-stream0.m4s")), "hvc1",
             "init-stream0.m4s\", which is missing"),
            ("absolute URL", edit("media_0.m3u8", b'URI="init', b'URI="https://example.com/init'), "hvc1",
             "an absolute URL"),
            ("outside the folder", outside, "hvc1", "outside the playlist's folder"),
            ("playlist over 16 MiB", pad, "hvc1", "larger than 16 MiB"),
            ("a linked folder on the way", linked_folder, "hvc1",
             "/sub\" on its way is a " + ("link" if UNDER_WINE else "symbolic link") + ", which is not followed"),
            ("codecs of another code", edit("out.mpd", b'codecs="hev1', b'codecs="avc1'), "hvc1",
             "gives the codecs \"avc1.1.6.L93.B0\", but its init segment"),
            ("init that cannot change", lambda pkg: None, "avc1", "cannot change"),
        ]
        for what, spoil, code, words in cases:
            with self.subTest(what):
                pkg = os.path.join(self.dir, what.replace(" ", "-"), "pkg")
                package(pkg)
                spoil(pkg)
                before = folder_bytes(pkg)
                elsewhere = folder_bytes(os.path.join(pkg, "..", "elsewhere")) if spoil is linked_folder else {}
                journal = os.path.join(self.dir, what.replace(" ", "-") + ".journal")
                rc, _, err = run("set", "--journal", journal, "--used", code, "-r", pkg)
                self.assertEqual(rc, 1)
                self.assertIn(words, err)
                self.assertIn("no file of the package was changed", err)
                self.assertEqual(folder_bytes(pkg), before)
                if elsewhere:
                    self.assertEqual(folder_bytes(os.path.join(pkg, "..", "elsewhere")), elsewhere)
                self.assertFalse(os.path.exists(journal), "nothing journaled, nothing written")

    def test_every_playlist_that_names_the_init_segments_changes_with_them(self):
        def edit(name, old, new):
            def apply(pkg):
                text = data(os.path.join(pkg, name))
                assert old in text
                write(os.path.join(pkg, name), text.replace(old, new, 1))
            return apply

        def both(*edits):
            return lambda pkg: [e(pkg) for e in edits]

        def top(pkg):  # a master listing the master, and itself
            write(os.path.join(pkg, "top.m3u8"), b'#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1,CODECS="hev1.1.6.L93.B0"\n'
                  b'master.m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=2,CODECS="hev1.1.6.L93.B0"\ntop.m3u8\n')

        def music(pkg):  # no HLS playlist: it names nothing a player of the package follows
            write(os.path.join(pkg, "music.m3u"), b"/home/someone/a.mp3\n")

        hevc = {"hev1": "hvc1", "dvhe": "dvh1"}
        cases = [
            ("siblings set through the manifest", "out.mpd", ["--used", "hvc1"],
             both(edit("master.m3u8", b'L93.B0"', b'L93.B0,hev1x.2",SUPPLEMENTAL-CODECS="dvhe.08.07/db4h",CODECS="hev1.1.6.L93.B0"'),
                  edit("out.mpd", b'codecs="hev1.1.6.L93.B0"',
                       b'codecs="hev1.1.6.L93.B0" scte214:supplementalCodecs="dvhe.08.07"')), hevc, "hvc1"),
            ("an init segment named alone", "init-stream0.m4s", ["--for", "apple"], lambda pkg: None, hevc, "hvc1"),
            ("a master listing a master and itself", "out.mpd", ["--for", "apple"], top, hevc, "hvc1"),
            ("a music playlist beside it", "master.m3u8", ["--used", "hvc1"], music, hevc, "hvc1"),
            ("the avc1 codecs ffmpeg writes for avc3", "init.mp4", ["--for", "apple"], None, {}, "avc1"),
        ]
        for what, named, how, spoil, codes, init_code in cases:
            with self.subTest(what):
                pkg = os.path.join(self.dir, what.replace(" ", "-"), "pkg")
                if spoil is None:
                    os.makedirs(pkg)
                    subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "4", "-c:v",
                                             "libx264", "-b:v", "100k", "-tag:v", "avc3", "-f", "hls",
                                             "-hls_segment_type", "fmp4", "-hls_time", "2", "-master_pl_name",
                                             "master.m3u8", os.path.join(pkg, "media.m3u8")], check=True)
                else:
                    package(pkg)
                    spoil(pkg)
                before = folder_bytes(pkg)
                rc, out, err = run("set", *how, os.path.join(pkg, named))
                self.assertEqual(rc, 0, err)
                after = folder_bytes(pkg)
                for name in before:
                    if is_playlist(name):
                        mended = codes_mended(before[name], codes)
                        self.assertEqual(after[name], with_range(mended, b"SDR") if "apple" in how else mended, name)
                    elif name.startswith("init"):
                        self.assertEqual(probe_tag(os.path.join(pkg, name)), init_code, name)
                    else:
                        self.assertEqual(after[name], before[name], "media segments are never written")
                if not UNDER_WINE:
                    self.assertEqual(run("undo", "--last")[0], 0)
                    self.assertEqual(folder_bytes(pkg), before)

    def test_an_init_segment_is_refused_with_its_package_or_changed_alone_with_a_note(self):
        pkg = os.path.join(self.dir, "pkg")
        package(pkg)
        media = os.path.join(pkg, "media_0.m3u8")
        write(media, data(media).replace(b'URI="init', b'URI="https://example.com/init'))
        before = folder_bytes(pkg)
        rc, _, err = run("set", "--no-journal", "--used", "hvc1", os.path.join(pkg, "init-stream0.m4s"))
        self.assertEqual(rc, 1, err)
        self.assertIn("media_0.m3u8", err)
        self.assertIn("an absolute URL", err)
        self.assertEqual(folder_bytes(pkg), before)
        lone = os.path.join(pkg, "lone.mp4")
        shutil.copyfile(os.path.join(pkg, "init-stream0.m4s"), lone)
        rc, out, err = run("set", "--no-journal", "--used", "hvc1", lone)
        self.assertEqual(rc, 0, err)
        self.assertIn("no playlist of its folder names it", out + err)
        self.assertEqual(probe_tag(lone), "hvc1")
        self.assertEqual(folder_bytes(pkg), {**before, "lone.mp4": data(lone)})

        # -r meets the init segment of a package it refuses, and leaves it too.
        walked = os.path.join(self.dir, "walked")
        package(walked, "-init_seg_name", "init-$RepresentationID$.mp4")
        with open(os.path.join(walked, "master.m3u8"), "ab") as f:
            f.write(b"#EXT-X-STREAM-INF:BANDWIDTH=1\ngone.m3u8\n")
        before = folder_bytes(walked)
        rc, out, err = run("set", "--no-journal", "--used", "hvc1", "-r", walked)
        self.assertEqual(rc, 1, err)
        self.assertIn("which is missing", err)
        self.assertNotIn("init-0.mp4: ", out)
        self.assertEqual(folder_bytes(walked), before)

    def test_apple_reads_the_video_range_of_each_variant(self):
        cases = [
            ("PQ", "colorprim=bt2020:transfer=smpte2084:colormatrix=bt2020nc", b"", b"PQ"),
            ("HLG", "colorprim=bt2020:transfer=arib-std-b67:colormatrix=bt2020nc", b"", b"HLG"),
            ("SDR", "colorprim=bt709:transfer=bt709:colormatrix=bt709", b"", b"SDR"),
            ("mended", "transfer=smpte2084", b",VIDEO-RANGE=SDR", b"PQ"),
        ]
        for what, params, had, video_range in cases:
            with self.subTest(what):
                pkg = os.path.join(self.dir, what)
                os.makedirs(pkg)
                subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "2", "-c:v",
                                         "libx265", "-pix_fmt", "yuv420p10le", "-b:v", "100k", "-x265-params",
                                         "log-level=none:" + params, "-tag:v", "hvc1", "-f", "hls",
                                         "-hls_segment_type", "fmp4", "-master_pl_name", "master.m3u8",
                                         os.path.join(pkg, "media.m3u8")], check=True)
                master = os.path.join(pkg, "master.m3u8")
                text = re.sub(rb"(#EXT-X-STREAM-INF:[^\n]*)", lambda m: m.group(1) + had, data(master))
                write(master, text)
                before = folder_bytes(pkg)
                rc, out, err = run("set", "--for", "apple", "-r", pkg)
                self.assertEqual(rc, 0, err)
                after = folder_bytes(pkg)
                expected = re.sub(rb",VIDEO-RANGE=\w+", b"", text)
                self.assertEqual(after["master.m3u8"], with_range(expected, video_range))
                self.assertEqual({n: b for n, b in after.items() if n != "master.m3u8"},
                                 {n: b for n, b in before.items() if n != "master.m3u8"}, "only the master changes")
                rc, out, _ = run("set", "--no-journal", "--for", "apple", master)
                self.assertIn("unchanged", out)
                if not UNDER_WINE:
                    self.assertEqual(run("undo", "--last")[0], 0)
                    self.assertEqual(folder_bytes(pkg), before)

    @needs(encoder("libx265") and encoder("libx264"), "ffmpeg with libx265 and libx264")
    def test_each_video_track_of_an_init_segment_gets_its_players_code(self):
        """An init segment of an hev1 and an avc3 track, cut from a fragmented MP4 ffmpeg makes."""
        pkg = os.path.join(self.dir, "pkg")
        os.makedirs(pkg)
        whole = os.path.join(self.dir, "whole.mp4")
        subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "1", "-map", "0:v", "-map",
                                 "0:v", "-c:v:0", "libx265", "-x265-params", "log-level=none", "-tag:v:0", "hev1",
                                 "-c:v:1", "libx264", "-tag:v:1", "avc3", "-movflags",
                                 "frag_keyframe+empty_moov+default_base_moof", whole], check=True)
        content = data(whole)
        cut = content.index(b"moof") - 4
        write(os.path.join(pkg, "init.mp4"), content[:cut])
        write(os.path.join(pkg, "seg1.m4s"), content[cut:])
        write(os.path.join(pkg, "v.m3u8"), b'#EXTM3U\n#EXT-X-MAP:URI="init.mp4"\n#EXTINF:1,\nseg1.m4s\n')
        master = os.path.join(pkg, "master.m3u8")
        write(master, b'#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1,CODECS="hev1.1.6.L93.B0,avc3.64000a"\nv.m3u8\n')
        before = folder_bytes(pkg)
        rc, out, err = run("set", "--for", "apple", master)
        self.assertEqual(rc, 0, err)
        self.assertIn("(for apple: change to hvc1 avc1 (the video tracks))", out)
        tags = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_tag_string", "-of", "csv=p=0",
                               os.path.join(pkg, "init.mp4")], capture_output=True, text=True, check=True).stdout
        self.assertEqual(tags.split(), ["hvc1", "avc1"])
        self.assertIn(b'CODECS="hvc1.1.6.L93.B0,avc1.64000a"', data(master))
        if not UNDER_WINE:
            self.assertEqual(run("undo", "--last")[0], 0)
            self.assertEqual(folder_bytes(pkg), before)

    def test_a_master_too_large_to_write_whole_says_it_gets_no_attributes(self):
        pkg = os.path.join(self.dir, "pkg")
        os.makedirs(pkg)
        subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "2", "-c:v", "libx264",
                                 "-b:v", "100k", "-f", "hls", "-hls_segment_type", "fmp4", "-master_pl_name",
                                 "master.m3u8", os.path.join(pkg, "media.m3u8")], check=True)
        master = os.path.join(pkg, "master.m3u8")
        write(master, data(master) + b"#" + b"x" * 600 * 1024 + b"\n")
        before = folder_bytes(pkg)
        note = "master.m3u8\" is larger than 512 KiB"
        rc, out, err = run("set", "--no-journal", "--for", "apple", master)
        self.assertEqual(rc, 0, err)
        self.assertIn(note, out)
        self.assertEqual(folder_bytes(pkg), before)
        obj = json.loads(run("set", "--json", "--no-journal", "--for", "apple", master)[1])
        self.assertEqual(len(obj["notes"]), 1)
        self.assertIn(note, obj["notes"][0])
        self.assertNotIn(note, run("set", "--no-journal", "--used", "avc1", master)[1])

    def test_a_variant_without_codecs_gets_them_from_its_init_segments(self):
        pkg = os.path.join(self.dir, "pkg")
        os.makedirs(pkg)
        subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-f", "lavfi", "-i",
                                 "sine=duration=4", "-t", "4", "-map", "0:v", "-map", "1:a", "-c:v", "libx264",
                                 "-c:a", "aac", "-b:v", "100k", "-b:a", "64k", "-f", "hls", "-hls_segment_type", "fmp4",
                                 "-master_pl_name", "master.m3u8", "-var_stream_map", "v:0,agroup:aud a:0,agroup:aud",
                                 os.path.join(pkg, "stream_%v.m3u8")], check=True)
        master = os.path.join(pkg, "master.m3u8")
        made_by_ffmpeg = data(master)
        video_line = re.search(rb"^#EXT-X-STREAM-INF:.*RESOLUTION.*$", made_by_ffmpeg, re.M).group(0)
        self.assertIn(b'CODECS="avc1.', video_line)
        write(master, re.sub(rb',CODECS="[^"]*"', b"", made_by_ffmpeg))
        rc, out, err = run("set", "--no-journal", "--for", "apple", master)
        self.assertEqual(rc, 0, err)
        codecs = re.search(rb'CODECS="[^"]*"', video_line).group(0)
        line = re.search(rb"^#EXT-X-STREAM-INF:.*RESOLUTION.*$", data(master), re.M).group(0)
        self.assertEqual(re.search(rb'CODECS="[^"]*"', line).group(0), codecs, "as ffmpeg itself gives them")
        self.assertIn(b"VIDEO-RANGE=SDR", line)

    def test_bom_and_crlf_and_a_range_of_a_single_file(self):
        pkg = os.path.join(self.dir, "pkg")
        package(pkg, "-single_file", "1")
        for name in ("master.m3u8", "media_0.m3u8"):
            path = os.path.join(pkg, name)
            write(path, b"\xef\xbb\xbf" + data(path).replace(b"\n", b"\r\n"))
        before = folder_bytes(pkg)
        obj = json.loads(run("show", "--json", os.path.join(pkg, "master.m3u8"))[1])
        init = obj["init_segments"][0]
        self.assertEqual((os.path.basename(init["path"]), init["range_from"], init["before"]["text"]),
                         ("out-stream0.mp4", 0, "hev1"))
        self.assertLess(obj["media_bytes_read"], 64 * 1024)
        rc, out, err = run("set", "--used", "hvc1", os.path.join(pkg, "master.m3u8"), os.path.join(pkg, "out.mpd"))
        self.assertEqual(rc, 0, err)
        after = folder_bytes(pkg)
        self.assertEqual(after["master.m3u8"], before["master.m3u8"].replace(b'"hev1.', b'"hvc1.'))
        self.assertEqual(after["out.mpd"], before["out.mpd"].replace(b'"hev1.', b'"hvc1.'))
        single = os.path.join(pkg, "out-stream0.mp4")
        self.assertEqual(probe_tag(single), "hvc1")
        moov_end = init["range_length"]
        self.assertTrue(all(at < moov_end for at in changed_offsets(single, self.saved(before, "out-stream0.mp4"))))

    def test_playlists_are_read_as_players_read_them(self):
        """CR-only lines, XML's comments and references, and an init segment's byte
        range: what a player reads is what is changed, or the package is refused."""
        def edit(name, *pairs):
            def spoil(pkg):
                text = data(os.path.join(pkg, name))
                for old, new in pairs:
                    assert old in text, old
                    text = text.replace(old, new)
                write(os.path.join(pkg, name), text)
            return spoil

        def cr_only(pkg):
            for name in ("master.m3u8", "media_0.m3u8"):
                edit(name, (b"\n", b"\r"))(pkg)

        def cut_range(pkg):
            init = data(os.path.join(pkg, "out-stream0.mp4"))
            cut = init.index(b"hvcC") + 30  # the code inside the range, the arrays' bits past it
            text = data(os.path.join(pkg, "media_0.m3u8")).decode()
            first = re.search(r"#EXT-X-BYTERANGE:(\d+)@(\d+)", text)
            text = re.sub(r'BYTERANGE="\d+@0"', 'BYTERANGE="%d@0"' % cut, text)
            text = text.replace(first.group(0), "#EXT-X-BYTERANGE:%d@%d" % (int(first.group(1)) + int(first.group(2)) - cut, cut))
            write(os.path.join(pkg, "media_0.m3u8"), text.encode())

        comment = edit("out.mpd", (b"<BaseURL>out-stream0.mp4", b"<BaseURL>out-str<!-- x -->eam0.mp4"))
        reference = edit("out.mpd", (b'codecs="hev1', b'codecs="&#104;ev1'))
        cases = [  # what, spoil, words said or None where it changes
            ("CR-only lines", cr_only, None),
            ("a comment in a BaseURL", comment, None),
            ("a character reference in codecs", reference, "with XML references"),
            ("an init range that cuts its moov", cut_range, "past its byte range"),
        ]
        for what, spoil, words in cases:
            with self.subTest(what):
                pkg = os.path.join(self.dir, what.replace(" ", "-"), "pkg")
                package(pkg, "-single_file", "1")
                spoil(pkg)
                before = folder_bytes(pkg)
                rc, out, err = run("set", "--no-journal", "--for", "apple", os.path.join(pkg, "master.m3u8"),
                                   os.path.join(pkg, "out.mpd"))
                after = folder_bytes(pkg)
                self.assertEqual(sorted(after), sorted(before), "no file made, none removed")
                if words:
                    self.assertEqual(rc, 1, out)
                    self.assertIn(words, err)
                    self.assertEqual(after, before)
                    continue
                self.assertEqual(rc, 0, err)
                self.assertEqual(probe_tag(os.path.join(pkg, "out-stream0.mp4")), "hvc1")
                for name in ("master.m3u8", "out.mpd"):
                    self.assertNotIn(b"hev1", after[name], name)

    def test_a_playlist_of_nothing_is_a_skip_and_the_batch_goes_on(self):
        lib = os.path.join(self.dir, "lib")
        os.makedirs(lib)
        write(os.path.join(lib, "a.m3u8"), b"#EXTM3U\n")
        write(os.path.join(lib, "b.mpd"), b'<?xml version="1.0"?><MPD/>')
        clip = os.path.join(lib, "clip.mp4")
        subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "1", "-c:v", "libx265",
                                 "-x265-params", "log-level=none", "-tag:v", "hev1", clip], check=True)
        rc, out, err = run("set", "--no-journal", "--for", "apple", "--summary", "-r", lib)
        self.assertEqual(rc, 0, err)
        self.assertEqual(out.count("names no init segment"), 2, out)
        self.assertIn("2 skip", out)
        self.assertEqual(probe_tag(clip), "hvc1")


def hev1(path):
    """A second of HEVC in MP4 as ffmpeg writes it, tagged hev1."""
    subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "1", "-c:v", "libx265",
                             "-x265-params", "log-level=none", path], check=True)
    return path


class Watch:
    """velmora-cli watch running over a folder, its lines read as they come."""

    def __init__(self, case, *args, cwd=None):
        import queue
        import threading
        self.lines, self.case = queue.Queue(), case
        self.p = subprocess.Popen([*CLI, "watch", "--for", "apple", "--settle", "0.3", *args],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, cwd=cwd)
        case.addCleanup(self.end)
        self.reader = threading.Thread(target=lambda: [self.lines.put(line.rstrip("\n")) for line in self.p.stdout],
                                       daemon=True)
        self.reader.start()
        # Said once every folder is watched: a file written from then on is seen.
        self.started = self.p.stderr.readline()
        case.assertTrue(self.started.startswith("Watching "), self.started)

    def line_for(self, path, timeout=60):
        """The next line about `path`; the lines about other files before it are kept in `seen`."""
        self.seen = getattr(self, "seen", [])
        while True:
            line = self.lines.get(timeout=timeout)
            self.seen.append(line)
            if line.startswith(path + ": "):
                return line[len(path) + 2:]

    def end(self):
        if self.p.poll() is None:
            self.p.kill()
        self.p.wait(timeout=30)
        self.p.stdout.close()
        self.p.stderr.close()

    def stop(self, sig=signal.SIGTERM):
        self.p.send_signal(sig)
        self.p.wait(timeout=30)
        self.reader.join(timeout=30)  # every line is in `lines` then
        return self.p.returncode, self.p.stderr.read()


@needs(shutil.which("ffprobe"), "ffprobe")
class WatchTest(CliCase):
    CHANGED = "used hev1 -> hvc1 (for apple: change to hvc1)"

    def setUp(self):
        super().setUp()
        self.src = hev1(os.path.join(self.dir, "src.mp4"))
        self.lib = os.path.join(self.dir, "lib")
        os.mkdir(self.lib)

    def test_real_writers_and_folders_made_later_then_undo(self):
        there = os.path.join(self.lib, "there.mp4")
        shutil.copyfile(self.src, there)
        watch = Watch(self, self.lib)
        self.assertEqual(watch.line_for(there), self.CHANGED, "the first pass, as set -r")
        # ffmpeg writing in real time, its header last: taken before the end,
        # the file would be refused, not changed, and ffmpeg's header would
        # overwrite the change.
        slow = os.path.join(self.lib, "slow.mp4")
        writer = subprocess.Popen(FFMPEG + ["-re", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "2",
                                            "-c:v", "libx265", "-x265-params", "log-level=none", slow])
        self.assertEqual(watch.line_for(slow), self.CHANGED)
        self.assertEqual(writer.wait(timeout=60), 0)
        self.assertEqual(len(framemd5(slow)), 20, "every frame ffmpeg wrote")
        # Moved in from elsewhere, and copied into folders made after the start.
        moved, deep = os.path.join(self.lib, "new", "moved.mp4"), os.path.join(self.lib, "a", "b", "copied.mp4")
        os.mkdir(os.path.dirname(moved))
        elsewhere = os.path.join(self.dir, "elsewhere.mp4")
        shutil.copyfile(self.src, elsewhere)
        subprocess.run(["mv", elsewhere, moved], check=True)
        self.assertEqual(watch.line_for(moved), self.CHANGED)
        os.makedirs(os.path.dirname(deep))
        subprocess.run(["cp", self.src, deep], check=True)
        self.assertEqual(watch.line_for(deep), self.CHANGED)
        rc, err = watch.stop()
        self.assertEqual((rc, err), (0, ""))
        self.assertEqual(watch.lines.get(timeout=30), "4 changed", watch.seen)
        for path in (there, slow, moved, deep):
            self.assertEqual(probe_tag(path), "hvc1", path)
        # One journal for the run: undo --last puts every file back.
        self.assertEqual(run("undo", "--last")[0], 0)
        for path in (there, moved, deep):
            self.assertEqual(changed_offsets(path, self.src), [], path)
        self.assertEqual(probe_tag(slow), "hev1")

    def test_sigterm_in_the_first_pass_and_a_journal_a_thousand_changes(self):
        names = [os.path.join(self.lib, f"{i:04}.mp4") for i in range(2000)]
        for name in names:
            shutil.copyfile(self.src, name)
        earlier = {json.loads(line)["path"] for line in run("journals", "--json")[1].splitlines()}
        watch = Watch(self, "-j", "2", self.lib)
        watch.line_for(names[1000])  # the first of the second thousand
        rc, err = watch.stop()
        self.assertEqual((rc, err), (0, ""))
        lines = watch.seen + [watch.lines.get() for _ in range(watch.lines.qsize())]
        changed = [line.split(": ")[0] for line in lines if line.endswith(self.CHANGED)]
        self.assertLess(len(changed), 2000, "the signal came after the first pass")
        self.assertEqual(lines[-1], f"{len(changed)} changed")
        self.assertEqual(probe_tag(changed[0]), "hvc1")
        new, old = data(changed[0]), data(self.src)
        for name in names:  # each file wholly old or wholly new
            self.assertEqual(data(name), new if name in changed else old, name)
        made = [j for j in map(json.loads, run("journals", "--json")[1].splitlines()) if j["path"] not in earlier]
        self.assertEqual([j["files"] for j in made], [1000, len(changed) - 1000])
        entries = [e["path"] for j in made for e in journal_entries(j["path"])]
        self.assertEqual(sorted(entries), sorted(changed))

    @needs(encoder("libx265"), "ffmpeg with libx265")
    def test_a_package_moved_in_changes_whole_once(self):
        pkg, marker = os.path.join(self.lib, "show"), os.path.join(self.lib, "z-marker.mp4")
        package(os.path.join(self.dir, "show"), "-init_seg_name", "init-$RepresentationID$.mp4")
        watch = Watch(self, "--json", self.lib)
        os.rename(os.path.join(self.dir, "show"), pkg)
        line = json.loads(watch.lines.get(timeout=60))
        self.assertEqual((line["action"], len(line["playlists"])), ("changed", 3), line)
        for name in ("master.m3u8", "out.mpd", "init-0.mp4"):
            self.assertEqual(probe_package(os.path.join(pkg, name)), "hvc1", name)
        # Its own writes are no news: the next line is the next file's.
        shutil.copyfile(self.src, marker)
        self.assertEqual(json.loads(watch.lines.get(timeout=60))["path"], marker)
        self.assertEqual(watch.stop()[0], 0)

    def test_a_file_still_open_for_writing_waits_for_its_close(self):
        held, marker = os.path.join(self.lib, "a-held.mp4"), os.path.join(self.lib, "z-marker.mp4")
        watch = Watch(self, "--new-only", "lib", cwd=self.dir)  # a folder named from the working folder
        first = open(held, "wb")
        first.write(data(self.src))
        first.flush()
        with open(held, "r+b"):
            first.close()  # its close is heard while the file is still open for writing
            shutil.copyfile(self.src, marker)
            # Lines come in name order: a line for the held file would come before the marker's.
            self.assertEqual(watch.line_for("lib/z-marker.mp4"), self.CHANGED)
            self.assertEqual(watch.seen, [f"lib/z-marker.mp4: {self.CHANGED}"])
            self.assertEqual(data(held), data(self.src))
        self.assertEqual(watch.line_for("lib/a-held.mp4"), self.CHANGED)
        self.assertEqual(watch.stop(), (0, ""), "waited for, not refused while it was open")
        # Undone from another working folder: the journal keeps the watch's.
        self.assertEqual(run("undo", "--last")[0], 0)
        self.assertEqual((data(held), data(marker)), (data(self.src), data(self.src)))

    def test_new_only_and_polling_and_a_folder_removed(self):
        old, new = os.path.join(self.lib, "old.mp4"), os.path.join(self.lib, "sub", "new.mp4")
        shutil.copyfile(self.src, old)
        watch = Watch(self, "--new-only", "--poll", "0.2", "--json", self.lib)
        os.mkdir(os.path.dirname(new))
        shutil.copyfile(self.src, new)
        line = json.loads(watch.lines.get(timeout=60))
        self.assertEqual((line["path"], line["action"], line["after"]["used"]["text"]), (new, "changed", "hvc1"))
        self.assertEqual(data(old), data(self.src), "--new-only: what was there stays")
        shutil.rmtree(self.lib)
        watch.p.wait(timeout=60)
        self.assertEqual(watch.p.returncode, 1)
        err = watch.p.stderr.read()
        self.assertEqual(err.count("was removed or unmounted"), 1, err)


def names_line(out):
    return [line for line in out.splitlines() if "names" in line]


@needs(shutil.which("ffprobe"), "ffprobe")
class LinksTest(CliCase):
    """A file of two names is the torrent client's as well as the library's."""

    def setUp(self):
        super().setUp()
        self.lib = os.path.join(self.dir, "lib")
        os.mkdir(self.lib)
        self.one = hev1(os.path.join(self.lib, "one.mp4"))
        self.two = os.path.join(self.lib, "two.mp4")
        shutil.copyfile(self.one, self.two)
        self.seed = os.path.join(self.dir, "seeding.mp4")
        os.link(self.two, self.seed)
        self.before = data(self.one)

    def test_show_counts_the_names(self):
        rc, out, _ = run("show", self.one, self.two)
        self.assertEqual(rc, 0)
        one, two = out.splitlines()
        self.assertNotIn("names", one)
        self.assertTrue(two.endswith(", 2 names (hard links)"), two)
        rc, out, _ = run("show", "--json", "--for", "apple", self.one, self.two)
        self.assertEqual([json.loads(line).get("names") for line in out.splitlines()], [None, 2])

    def test_set_changes_a_named_file_and_the_walk_passes_over_it(self):
        passed = ("skipped (it has 2 names (hard links), and a change would change it under every one; "
                  "--links changes it all the same) (for apple: skip)")
        changed = ("used hev1 -> hvc1 (for apple: change to hvc1). It has 2 names (hard links): the change shows "
                   "under every one")
        cases = [  # (arguments, what the line of two.mp4 says, whether it changes)
            (["--dry-run", "-r", self.lib], passed, False),
            (["-r", self.lib], passed, False),
            (["-r", "--links", self.lib], changed, True),
            ([self.two], changed, True),
        ]
        for args, said, changes in cases:
            with self.subTest(args=args):
                for path in (self.one, self.two):
                    write(path, self.before)
                rc, out, err = run("set", "--for", "apple", *args)
                self.assertEqual(rc, 0, err)
                lines = dict(line.split(": ", 1) for line in out.splitlines() if ": " in line)
                self.assertEqual(lines[self.two], said)
                self.assertEqual(probe_tag(self.seed), "hvc1" if changes else "hev1", "the other name is one file")
                if "-r" in args and "--dry-run" not in args:
                    self.assertEqual(probe_tag(self.one), "hvc1", "one name: changed by the walk")

    def test_watch_passes_over_a_file_moved_in_with_another_name(self):
        watch = Watch(self, "--new-only", self.lib)
        outside, linked = os.path.join(self.dir, "incoming.mp4"), os.path.join(self.lib, "linked.mp4")
        shutil.copyfile(self.one, outside)
        os.link(outside, os.path.join(self.dir, "seeded.mp4"))
        os.rename(outside, linked)
        self.assertTrue(watch.line_for(linked).startswith("skipped (it has 2 names"))
        self.assertEqual(probe_tag(linked), "hev1")
        self.assertEqual(watch.stop()[0], 0)


HOOK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "server", "velmora-arr-hook")


@needs(shutil.which("ffprobe"), "ffprobe")
class HookTest(CliCase):
    """The hook as Sonarr and Radarr run it: no arguments, the event in the environment."""

    def hook(self, **env):
        bin_dir = os.path.join(self.dir, "bin")
        if not os.path.isdir(bin_dir):
            os.mkdir(bin_dir)
            os.symlink(os.path.abspath(CLI[-1]), os.path.join(bin_dir, "velmora-cli"))
        environ = {k: v for k, v in os.environ.items() if not k.startswith(("sonarr_", "radarr_"))}
        environ["PATH"] = bin_dir + ":/usr/bin:/bin"
        p = subprocess.run(["sh", HOOK], env={**environ, **env}, capture_output=True, text=True, timeout=120)
        return p.returncode, p.stdout, p.stderr

    def test_each_event(self):
        mp4 = hev1(os.path.join(self.dir, "episode.mp4"))
        original = data(mp4)
        mkv = self.make("movie.mkv", "-c:v", "libx265", "-x265-params", "log-level=none")
        avi = self.copy("avi")
        bad = os.path.join(self.dir, "broken.mp4")
        write(bad, b"\0\0\0\x08ftyp" + b"\xff" * 200)
        linked = os.path.join(self.dir, "seeded.mp4")
        shutil.copyfile(mp4, linked)
        os.link(linked, os.path.join(self.dir, "torrent.mp4"))
        cases = [  # (environment, exit status, the file, its codes after, words in the output)
            (dict(sonarr_eventtype="Test"), 0, mp4, "hev1", "test event"),
            (dict(radarr_eventtype="Test", radarr_moviefile_path=mp4), 0, mp4, "hev1", "test event"),
            (dict(sonarr_eventtype="Grab", sonarr_episodefile_path=mp4), 0, mp4, "hev1", ""),
            (dict(sonarr_eventtype="Download", sonarr_episodefile_path=mp4), 0, mp4, "hvc1", '"action":"changed"'),
            (dict(radarr_eventtype="Download", radarr_isupgrade="True", radarr_moviefile_path=mp4), 0, mp4, "hvc1",
             '"action":"changed"'),
            (dict(radarr_eventtype="Download", radarr_moviefile_path=mkv), 0, mkv, None, "skipped"),
            (dict(sonarr_eventtype="Download", sonarr_episodefile_path=avi), 0, avi, None, "skipped"),
            (dict(sonarr_eventtype="Download", sonarr_episodefile_path=linked), 0, linked, "hev1", "2 names"),
            (dict(sonarr_eventtype="Download", sonarr_episodefile_path=linked, VELMORA_LINKS="1"), 0, linked, "hvc1",
             '"action":"changed"'),
            (dict(sonarr_eventtype="Download", sonarr_episodefile_path=bad), 0, bad, None, "was left as it was"),
            (dict(sonarr_eventtype="Download"), 2, None, None, "names no file"),
        ]
        for env, status, path, code, words in cases:
            with self.subTest(env=env):
                write(mp4, original)
                before = data(path) if path else None
                rc, out, err = self.hook(**env)
                self.assertEqual(rc, status, err)
                self.assertIn(words, out + err)
                if path and code:
                    self.assertEqual(probe_tag(path), code)
                elif path:
                    self.assertEqual(data(path), before)

    def test_without_velmora_cli_on_the_path(self):
        mp4 = hev1(os.path.join(self.dir, "episode.mp4"))
        p = subprocess.run(["sh", HOOK], env={"PATH": "/usr/bin:/bin", "sonarr_eventtype": "Download",
                                              "sonarr_episodefile_path": mp4}, capture_output=True, text=True)
        self.assertEqual(p.returncode, 1)
        self.assertIn("velmora-cli is not on PATH", p.stderr)
        self.assertEqual(probe_tag(mp4), "hev1")


class RunnerTest(unittest.TestCase):
    def test_only_a_silent_status_1_is_run_again_and_only_once(self):
        with tempfile.TemporaryDirectory() as folder:
            count = os.path.join(folder, "runs")
            cases = [  # (what the program does on its nth run, status, output, runs)
                ('[ "$n" -gt 1 ] && echo shown; exit 1', 1, b"shown\n", 2),
                ("exit 1", 1, b"", 2),
                ("echo refused >&2; exit 1", 1, b"", 1),
                ("exit 2", 2, b"", 1),
                ("exit 0", 0, b"", 1),
            ]
            for script, status, out, runs in cases:
                with self.subTest(script=script):
                    write(count, b"")
                    command = ["sh", "-c", f'echo >>"$0"; n=$(wc -l <"$0"); {script}', count]
                    with contextlib.redirect_stderr(io.StringIO()) as said:
                        p = run_started(command, True)
                    self.assertEqual((p.returncode, p.stdout, data(count).count(b"\n")), (status, out, runs))
                    self.assertEqual("run again" in said.getvalue(), runs == 2)


def main():
    """unittest's main, with ctest's meaning for its status: a list that ran
    nothing fails; one that only skipped is skipped (77), or fails in CI."""
    result = unittest.main(exit=False, verbosity=2).result
    if result.testsRun == 0:
        print("no test ran", file=sys.stderr)
        sys.exit(1)
    if not result.wasSuccessful():
        sys.exit(1)
    if len(result.skipped) == result.testsRun:
        print("every test skipped", file=sys.stderr)
        sys.exit(1 if IN_CI else 77)


if __name__ == "__main__":
    main()
