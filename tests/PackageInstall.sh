#!/usr/bin/env bash
# Installs the Debian package with apt beside a stand-in video player, checks
# that "Open With" offers Velmora for AVI, OGM, Matroska and MP4 files and that the player
# stays their default, starts the installed program under Xvfb and finds its
# window, then removes the package and checks that none of its files is left.
# Changes the machine: for CI. Usage: PackageInstall.sh velmora_*.deb
set -euo pipefail
deb=$(realpath "$1")
fail() { echo "FAIL: $*"; exit 1; }
types=(video/x-msvideo video/x-ogm+ogg video/x-matroska video/mp4 video/quicktime)

if command -v lintian >/dev/null; then
  out=$(lintian --fail-on error,warning "$deb" 2>&1) || { echo "$out"; fail "lintian finds errors or warnings"; }
fi

# The player, made the default the way a desktop's own list of defaults makes
# one (as GNOME's gnome-mimeapps.list does); a user with no settings of their own.
player=/usr/share/applications/velmora-test-player.desktop
defaults=/usr/share/applications/x-velmora-test-mimeapps.list
printf '%s\n' '[Desktop Entry]' 'Type=Application' 'Name=Stand-in player' 'Exec=true %f' \
  "MimeType=$(IFS=';'; echo "${types[*]}");" >"$player"
{ echo '[Default Applications]'; for t in "${types[@]}"; do echo "$t=velmora-test-player.desktop"; done; } >"$defaults"
export HOME=$(mktemp -d) XDG_CURRENT_DESKTOP=X-Velmora-Test
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_DATA_DIRS XDG_CONFIG_DIRS
trap 'rm -f "$player" "$defaults"; update-desktop-database -q /usr/share/applications || true; rm -rf "$HOME"' EXIT
update-desktop-database -q /usr/share/applications
for t in "${types[@]}"; do
  [ "$(xdg-mime query default "$t")" = velmora-test-player.desktop ] || fail "the stand-in player is not the default for $t"
done

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
dpkg-query -W -f='${Status}\n' velmora | grep -q 'install ok installed' || fail "not installed"
mapfile -t files < <(dpkg -L velmora | while read -r f; do [ -f "$f" ] && echo "$f"; done)
for f in /usr/bin/velmora /usr/bin/velmora-cli /usr/share/man/man1/velmora-cli.1.gz \
         /usr/share/applications/org.velmora.Velmora.desktop \
         /usr/share/icons/hicolor/scalable/apps/org.velmora.Velmora.svg \
         /usr/share/metainfo/org.velmora.Velmora.metainfo.xml; do
  [ -f "$f" ] || fail "$f is missing"
done
echo "installed: ${files[*]}"
velmora-cli --version | grep -q '^velmora-cli ' || fail "velmora-cli does not run"
man -w velmora-cli >/dev/null 2>&1 || ! command -v man >/dev/null || fail "man velmora-cli finds no page"

# Velmora is offered for both types and chosen for neither: it ships no list
# of defaults and sets none.
for f in "${files[@]}"; do
  case "$f" in *mimeapps.list|*defaults.list) fail "the package ships $f" ;; esac
done
for t in "${types[@]}"; do
  gio mime "$t" | sed -n '/Registered applications:/,$p' | grep -q org.velmora.Velmora.desktop \
    || { gio mime "$t"; fail "Open With does not offer Velmora for $t"; }
  default=$(xdg-mime query default "$t")
  [ "$default" = velmora-test-player.desktop ] || fail "installing Velmora made $default the default for $t"
done
echo "Open With offers Velmora for ${types[*]}; the player stays their default"

QT_QPA_PLATFORM=xcb xvfb-run -a bash -euo pipefail -c '
  velmora & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^Velmora$" >/dev/null 2>&1 && exit 0
    sleep 0.1
  done
  echo "FAIL: the installed program showed no window"; exit 1
'

# Wayland: the installed program under a headless weston stays up and says
# nothing of a missing platform plugin.
if command -v weston >/dev/null; then
  export XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
  weston --backend=headless-backend.so --use-pixman --socket=wl-velmora --idle-time=0 >/dev/null 2>&1 &
  weston=$!
  for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/wl-velmora" ] && break; sleep 0.1; done
  rc=0
  WAYLAND_DISPLAY=wl-velmora QT_QPA_PLATFORM=wayland timeout 4 velmora 2>"$XDG_RUNTIME_DIR/err" || rc=$?
  kill "$weston" 2>/dev/null || true
  [ "$rc" -eq 124 ] || { cat "$XDG_RUNTIME_DIR/err"; fail "under Wayland the program ended with $rc"; }
  grep -qiE "could not|failed" "$XDG_RUNTIME_DIR/err" && { cat "$XDG_RUNTIME_DIR/err"; fail "Wayland plugin"; }
  echo "Wayland: window up for 4 s"
else
  echo "SKIP: weston is not installed, Wayland not tried"
fi

DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq velmora >/dev/null
dpkg-query -W -f='${Status}\n' velmora 2>/dev/null | grep -q 'install ok installed' && fail "still installed"
for f in "${files[@]}"; do
  [ ! -e "$f" ] || fail "$f is left after removal"
done
echo "PASS: installed, window shown, removed without a trace"
