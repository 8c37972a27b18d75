# GNOME Files (nautilus-python): "Make playable on Apple devices" and "Open
# in Velmora" on the menu of selected video files and folders. Each starts
# the window, which writes nothing before its Apply.
import os
import subprocess

from gi.repository import GObject, Nautilus

# The extensions velmora-cli -r walks for, and folders; a playlist is only
# made playable, with its package.
EXTENSIONS = (".avi", ".ogm", ".mkv", ".mp4", ".m4v", ".mov", ".3gp", ".3g2")
PLAYLISTS = (".m3u8", ".mpd")

WORDS = {
    "de": ("Auf Apple-Geräten abspielbar machen", "In Velmora öffnen"),
    "fr": ("Rendre lisible sur les appareils Apple", "Ouvrir dans Velmora"),
}


def labels():
    code = (os.environ.get("LANGUAGE") or os.environ.get("LC_ALL") or os.environ.get("LC_MESSAGES")
            or os.environ.get("LANG") or "")[:2]
    return WORDS.get(code, ("Make playable on Apple devices", "Open in Velmora"))


def local_paths(files, playlists):
    """The selected items' paths, or nothing unless each is a video file or a
    folder, or with `playlists`, a playlist."""
    wanted = EXTENSIONS + (PLAYLISTS if playlists else ())
    paths = []
    for item in files:
        location = item.get_location()
        path = location.get_path() if location else None
        if not path:
            return []
        if not (item.is_directory() or path.lower().endswith(wanted)):
            return []
        paths.append(path)
    return paths


def run(_item, options, paths):
    subprocess.Popen(["velmora", *options, "--", *paths], start_new_session=True)


class VelmoraMenu(GObject.GObject, Nautilus.MenuProvider):
    # (window, files) before nautilus-python 4, (files) since.
    def get_file_items(self, *args):
        paths = local_paths(args[-1], True)
        if not paths:
            return []
        apple_label, open_label = labels()
        apple = Nautilus.MenuItem(name="Velmora::MakePlayableOnApple", label=apple_label)
        apple.connect("activate", run, ["--for", "apple"], paths)
        if not local_paths(args[-1], False):
            return [apple]
        opened = Nautilus.MenuItem(name="Velmora::Open", label=open_label)
        opened.connect("activate", run, [], paths)
        return [apple, opened]
