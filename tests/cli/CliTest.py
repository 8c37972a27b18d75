"""velmora-cli run as a user runs it, on files that ffmpeg and ogmmerge make
at test time. VELMORA_CLI names the program; VELMORA_CLI_RUNNER, if set, is
put before it (`wine` for the Windows build)."""

import atexit
import functools
import getpass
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


def run(*args, **kw):
    """The program's exit status, standard output and standard error."""
    p = subprocess.run([*CLI, *args], capture_output=True, **kw)
    return p.returncode, p.stdout.decode("utf-8", "surrogateescape"), p.stderr.decode("utf-8", "surrogateescape")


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
                rc, out, _ = run("show", avi)
                tail = f" ({meaning})" if meaning else ""
                self.assertIn(f": AVI, used {shown}{tail}, descr", out)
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
        rc, out, _ = run("set", "--used", "XVID", "--descr", "XVID", avi, ogm)
        self.assertEqual(rc, 0)
        self.assertEqual(out.splitlines(), [f"{avi}: used DIVX -> XVID, descr DIVX -> XVID",
                                            f"{ogm}: used DIVX -> XVID", "2 changed"])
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
            ("it is marked immutable", ["chattr", "+i"], ["chattr", "-i"]),
            ("it is marked append-only", ["chattr", "+a"], ["chattr", "-a"]),
        ]
        for what, mark, lift in cases:
            with self.subTest(what):
                a = self.copy("avi", "a.avi")
                if UNDER_WINE and mark[0] == "chattr":
                    continue  # Wine does not see Linux's file attributes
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

    @unittest.skipIf(UNDER_WINE, "Wine shows a Linux symbolic link as what it leads to, never as a reparse point")
    def test_a_folder_or_file_swapped_for_a_link_during_the_batch_is_refused(self):
        cases = [  # (what is swapped, the reason)
            ("folder", 'the folder "{top}/zzz" was replaced by a symbolic link since it was read, '
                       "so the file in it was not opened"),
            ("file", "it was replaced by a symbolic link since its folder was read; the link is not followed"),
        ]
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
    def test_a_page_whose_checksum_fails_is_restored(self):
        ogm = self.copy("ogm")
        good = data(ogm)
        patched = self.copy("ogm", "patched.ogm")
        run("set", "--used", "XVID", patched)
        code = ogm_code_at(ogm)
        torn = bytearray(good)  # a write cut short: new checksum, subtype half-written
        torn[:code + 2] = data(patched)[:code + 2]
        cut = bytearray(good)  # the checksum cut short after its first byte, the code not yet written
        cut[22] = data(patched)[22]
        self.assertNotEqual(cut, good)
        # The checksum the code was made for, put back in the code field; the code
        # written whole, its checksum redone: never a half-written code sealed in.
        for label, damaged, offsets, after, words in (
                ("torn write", torn, [code + 2, code + 3], data(patched), ": repaired: code XVVX -> XVID"),
                ("cut checksum", cut, [22], good, ": repaired: checksum 0x")):
            with self.subTest(label):
                write(ogm, damaged)
                self.assertEqual(run("show", ogm)[0], 1)
                rc, out, _ = run("repair", "--dry-run", ogm)
                self.assertEqual(rc, 0)
                self.assertIn(": would repair: the Ogg page at offset 0 holds the", out)
                self.assertEqual(data(ogm), damaged)
                rc, out, err = run("repair", ogm)
                self.assertEqual((rc, err), (0, ""), out)
                lines = out.splitlines()
                self.assertIn("written", lines[0])
                self.assertIn(words, lines[1])
                self.assertEqual(changed_offsets_bytes(damaged, data(ogm)), offsets)
                self.assertEqual(data(ogm), after)
                self.assertEqual(run("show", ogm)[0], 0)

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
                self.assertIn("is damaged in a way an interrupted change of its code cannot explain", err)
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
                rc, out, err = run("repair", ogm)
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
        rc, out, _ = run("set", "-j", "8", "--json", "--used", "XVID", *files)
        self.assertEqual(rc, 1)
        objs = [json.loads(line) for line in out.splitlines()]
        self.assertEqual([o["path"] for o in objs], files)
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
                         ["used DIVX -> XVID", "unchanged (already XVID)", "used DIVX -> XVID",
                          "unchanged (already XVID)", "unchanged (already XVID)"])
        self.assertEqual(out.splitlines()[-1], "2 changed, 3 unchanged")
        # Workers record in the order they reach their writes: each changed file once.
        self.assertEqual(sorted(e["path"] for e in journal_entries(journal)), sorted([a, b]))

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

        cases = [  # (case, what is done after the batch; the files not back as they were, and how)
            ("after a full batch", lambda files, journal: {}, 0, ""),
            ("a file changed by hand since", by_hand, 1, "another program has changed it since"),
            ("a file replaced by a copy", replaced, 1, "another file now has its name"),
            ("a truncated last line", cut_last_line, 1, "is cut short"),
        ]
        for case, tamper, status, words in cases:
            with self.subTest(case=case):
                files = self.batch()
                journal = os.path.join(self.dir, "batch.jsonl")
                rc, _, err = run("set", "--journal", journal, "--used", "XVID", *files)
                self.assertEqual(rc, 0, err)
                new = data(files[0])
                left = tamper(files, journal)
                before_undo = {f: data(f) for f in left}
                rc, out, err = run("undo", journal)
                self.assertEqual(rc, status, err)
                self.assertIn(words, err)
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


def journal_entries_path(text):
    """The names in a journal's text, in its order."""
    return [os.fsdecode(bytes.fromhex(json.loads(line)["path_hex"])) for line in text.splitlines()[1:]]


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
        self.assertEqual((rc, out.splitlines()[0]), (0, f"{windows_path(dotted)}: used DIVX -> XVID"), err)
        self.assertEqual((data(dotted)[USED_AT:USED_AT + 4], data(plain)), (b"XVID", data(made("avi"))))
        rc, out, err = run("set", "--no-journal", "-r", "--used", "DX50", top)
        self.assertEqual((rc, out.splitlines()[:2]), (0, [f"{plain}: used DIVX -> DX50", f"{dotted}: used XVID -> DX50"]),
                         err)

    def test_undo_takes_absolute_and_relative_paths(self):
        for case in ("absolute", "relative"):
            with self.subTest(case=case):
                avi = self.copy("avi", f"{case}.avi")
                name = windows_path(avi) if case == "absolute" else os.path.basename(avi)
                journal = os.path.join(self.dir, f"{case}.jsonl")
                rc, out, err = run("set", "--journal", journal, "--used", "XVID", name, cwd=self.dir)
                self.assertEqual((rc, out.splitlines()[0]), (0, f"{name}: used DIVX -> XVID"), err)
                rc, out, err = run("undo", journal, cwd="/")
                self.assertEqual(rc, 0, out + err)
                self.assertEqual(data(avi), data(made("avi")))

    def test_a_reserved_device_name_is_refused_as_one(self):
        for name in ("CON.mp4", "NUL.mp4", "AUX.mp4", "COM1.mp4", "lpt9.avi", "PRN"):
            with self.subTest(name=name):
                rc, out, err = run("set", "--no-journal", "--used", "XVID", name, cwd=self.dir)
                self.assertEqual((rc, out), (1, ""))
                self.assertTrue(err.startswith(f"{name}: refused: the name is a reserved device name"), err)
                self.assertTrue(err.endswith("Not modified.\n"), err)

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
class Mp4Test(CliCase):
    def make(self, name, *args):
        path = os.path.join(self.dir, name)
        subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "1", *args, path],
                       check=True)
        return path

    def test_hev1_becomes_hvc1_in_place_and_back(self):
        mp4 = self.make("clip.mp4", "-c:v", "libx265", "-x265-params", "log-level=none")
        before, frames = data(mp4), framemd5(mp4)
        self.assertEqual(run("show", mp4)[1],
                         f"{mp4}: MP4, used hev1 (H.265 (HEVC), parameter sets in the stream), can become hvc1, "
                         f"stream HEVC, Rext@L1\n")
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
