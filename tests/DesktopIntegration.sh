#!/usr/bin/env bash
# What `cmake --install` puts where shells and file managers look: the bash
# completion completing commands, options, codes and files when sourced as
# bash-completion sources it; the zsh and fish ones read by their shells; the
# user service of watch as systemd reads it; the
# Dolphin service menu read as a key file, as KIO reads it; the Nemo actions'
# keys; and the GNOME Files extension's menu for a selection. The lists of
# extensions and media types agree with velmora-cli's own, and the README and
# the man pages list the same extensions.
# Usage: DesktopIntegration.sh BUILD-DIR VELMORA-CLI
set -euo pipefail
build=$1 cli=$2
fail() { echo; echo "FAIL: $*"; exit 1; }
need() { command -v "$1" >/dev/null || { [ "${CI:-}" != true ] && echo "SKIP: no $1" && exit 77; fail "no $1"; }; }
need bash; need zsh; need fish; [ -x /usr/bin/python3 ] || need /usr/bin/python3
/usr/bin/python3 -c 'from gi.repository import GLib' 2>/dev/null || fail "GLib's Python bindings are missing (python3-gi)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/usr" >/dev/null
share=$work/usr/share

# bash: the reply to a command line, as the shell's completion asks for it.
reply() {
  (cd "$work/files" &&
    bash -c '[ -r /usr/share/bash-completion/bash_completion ] && . /usr/share/bash-completion/bash_completion
             . "$0"; COMP_WORDS=("${@}"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
             COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
             _velmora_cli velmora-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
             printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' \
      "$share/bash-completion/completions/velmora-cli" "$@")
}
mkdir -p "$work/files/sub"
touch "$work/files/a.avi" "$work/files/B.MP4" "$work/files/notes.txt"
while IFS='|' read -r line expected; do
  read -ra words <<<"$line"
  [ "${line: -1}" = ' ' ] && words+=('')
  got=$(reply "${words[@]}")
  [ "$got" = "$expected" ] || fail "bash completes '$line' to '$got', not '$expected'"
done <<'CASES'
velmora-cli se|set 
velmora-cli set --fo|--for --force 
velmora-cli set --for |apple divx 
velmora-cli set --used hv|hvc1 
velmora-cli show |B.MP4 a.avi sub 
velmora-cli codes --|--help --json 
velmora-cli watch |sub 
CASES

# The user service watch runs as: a unit systemd reads, the folder its instance.
unit=$share/systemd/user/velmora-watch@.service
[ -x "$share/velmora/velmora-arr-hook" ] || fail "the hook is not installed as a program"
grep -qx 'ExecStart=velmora-cli watch --for apple %f' "$unit" || fail "the service does not run watch on %f"
grep -qx 'Restart=on-failure' "$unit" || fail "the service is not restarted on failure"
if command -v systemd-analyze >/dev/null; then
  cp "$unit" "$work/velmora-watch@srv-videos.service"
  sed -i "s|^ExecStart=[^ ]*|ExecStart=$cli|" "$work/velmora-watch@srv-videos.service"
  systemd-analyze verify --man=no "$work/velmora-watch@srv-videos.service" 2>"$work/verify" ||
    fail "systemd does not take the service: $(cat "$work/verify")"
fi

zsh -n "$share/zsh/vendor-completions/_velmora-cli" || fail "zsh cannot read _velmora-cli"
fish -n "$share/fish/vendor_completions.d/velmora-cli.fish" || fail "fish cannot read velmora-cli.fish"
fish_words=$(fish -c "source $share/fish/vendor_completions.d/velmora-cli.fish; complete -C 'velmora-cli se'" | cut -f1)
[ "$fish_words" = set ] || fail "fish completes 'velmora-cli se' to '$fish_words'"

# The extensions -r walks for, as velmora-cli's own completion has them.
# The playlists' extensions come with them; only the Apple action offers those.
playlists="m3u8 mpd"
offered=$("$cli" --completion bash | sed -n "s/.*'!\*\.@(\([^)]*\))'.*/\1/p" | tr '|' '\n' | grep -v '[A-Z]' | sort)
for ext in $playlists; do
  grep -qx "$ext" <<<"$offered" || fail "the bash completion does not offer .$ext"
done
extensions=$(grep -vx -e m3u8 -e mpd <<<"$offered" | tr '\n' ' ')
[ -n "$extensions" ] || fail "no extensions in the bash completion"

# The documents lead with the common task and list every extension -r takes.
source_dir=$(cd "$(dirname "$0")/.." && pwd)
for doc in README.md data/velmora.1 data/velmora-cli.1 data/windows/README.txt; do
  grep -qF -e '--for apple' -e '\-\-for apple' "$source_dir/$doc" || fail "$doc does not say --for apple"
  for ext in $extensions; do
    grep -q "\.$ext\b" "$source_dir/$doc" || fail "$doc does not list .$ext"
  done
done

/usr/bin/python3 - "$share" "$extensions" "$playlists" <<'PY' || fail "the file managers' menus"
import os, stat, sys, types
from gi.repository import GLib

share, extensions, playlists = sys.argv[1], sorted(sys.argv[2].split()), sorted(sys.argv[3].split())

def keyfile(path):
    kf = GLib.KeyFile()
    kf.load_from_file(path, GLib.KeyFileFlags.KEEP_TRANSLATIONS)
    return kf

def check(condition, what):
    if not condition:
        sys.exit("FAIL: " + what)

# The desktop entry takes many files, and its media types are what the
# service menu offers, with folders.
entry = keyfile(f"{share}/applications/org.velmora.Velmora.desktop")
check(entry.get_string("Desktop Entry", "Exec") == "velmora %F", "the desktop entry's Exec takes %F")
types_ = entry.get_string_list("Desktop Entry", "MimeType")

menu_path = f"{share}/kio/servicemenus/org.velmora.Velmora.desktop"
# KIO wants the executable bit only of service menus in the user's own
# folders; one the system installs is a plain data file (Debian policy).
check(not os.stat(menu_path).st_mode & stat.S_IXUSR, "the installed service menu is a plain data file")
menu = keyfile(menu_path)
d = "Desktop Entry"
check(menu.get_string(d, "Type") == "Service", "Type=Service")
check("KonqPopupMenu/Plugin" in menu.get_string_list(d, "X-KDE-ServiceTypes"), "X-KDE-ServiceTypes")
check(menu.get_string_list(d, "MimeType") == types_ + ["inode/directory"], "the service menu's MimeType")
actions = menu.get_string_list(d, "Actions")
expected = {"Make playable on Apple devices": "velmora --for apple %F", "Open in Velmora": "velmora %F"}
check(len(actions) == 2, "two actions")
seen = {menu.get_string(f"Desktop Action {a}", "Name"): menu.get_string(f"Desktop Action {a}", "Exec") for a in actions}
check(seen == expected, f"the service menu's actions: {seen}")
check(menu.get_locale_string(f"Desktop Action {actions[1]}", "Name", "de") == "In Velmora öffnen", "German names")
# Playlists are offered to be made playable, each changed with its package.
menu = keyfile(f"{share}/kio/servicemenus/org.velmora.Velmora.playlists.desktop")
check("application/vnd.apple.mpegurl" in menu.get_string_list(d, "MimeType"), "the playlists' service menu")
action = menu.get_string_list(d, "Actions")
check([menu.get_string(f"Desktop Action {a}", "Exec") for a in action] == ["velmora --for apple %F"],
      "the playlists' service menu offers the Apple action alone")

seen = {}
for name in ("velmora-apple", "velmora-open"):
    action = keyfile(f"{share}/nemo/actions/{name}.nemo_action")
    g = "Nemo Action"
    seen[action.get_string(g, "Name")] = action.get_string(g, "Exec")
    check(action.get_string(g, "Selection") == "notnone", "Selection=notnone")
    offered = extensions + (playlists if name == "velmora-apple" else []) + ["dir"]
    check(sorted(action.get_string_list(g, "Extensions")) == sorted(offered), "Nemo's Extensions")
    check(action.get_string(g, "Quote") == "double", "names with spaces are quoted")
check(seen == expected, f"the Nemo actions: {seen}")

# The GNOME Files extension, with stand-ins for nautilus-python's classes.
ran = []
class Item:
    def __init__(self, name, label): self.label, self.handlers = label, []
    def connect(self, _signal, handler, *data): self.handlers.append((handler, data))
nautilus = types.SimpleNamespace(MenuItem=lambda name, label: Item(name, label), MenuProvider=object)
class GObjectBase: pass
sys.modules["gi.repository"] = types.SimpleNamespace(GObject=types.SimpleNamespace(GObject=GObjectBase), Nautilus=nautilus)
import runpy, subprocess
subprocess.Popen = lambda args, **_: ran.append(args)
module = types.SimpleNamespace(**runpy.run_path(f"{share}/nautilus-python/extensions/velmora.py"))
check(sorted(e.lstrip(".") for e in module.EXTENSIONS) == extensions, "the extension's list of extensions")
check(sorted(e.lstrip(".") for e in module.PLAYLISTS) == playlists, "the extension's list of playlists")
class File:
    def __init__(self, path, folder=False): self.path, self.folder = path, folder
    def get_location(self): return types.SimpleNamespace(get_path=lambda: self.path)
    def is_directory(self): return self.folder
os.environ["LANGUAGE"] = "en"
provider = module.VelmoraMenu()
items = provider.get_file_items([File("/v/a b.MKV"), File("/v/films", True)])
check([i.label for i in items] == list(expected), "GNOME Files' menu")
for item in items:
    handler, data = item.handlers[0]
    handler(item, *data)
check(ran == [["velmora", "--for", "apple", "--", "/v/a b.MKV", "/v/films"], ["velmora", "--", "/v/a b.MKV", "/v/films"]],
      f"what GNOME Files runs: {ran}")
check(provider.get_file_items(None, [File("/v/a.mkv"), File("/v/notes.txt")]) == [], "no menu beside other files")
check([i.label for i in provider.get_file_items([File("/v/a.mkv"), File("/hls/master.M3U8")])] == list(expected)[:1],
      "a playlist is offered to be made playable alone")
PY
echo "ok"
