#!/usr/bin/env bash
# Writes screenshots of the window under Xvfb: just started; with a file
# loaded through "..." (an AVI made by ffmpeg); with a file dropped on it from
# another program (a small GTK drag source); and, in German, the box that
# refuses an emptied code box; and the window for many files on an empty
# folder, listing a folder of five (MP4 files made by ffmpeg among them), and
# after its Apply. Then velmora.exe under Wine, where the Windows build is
# there (build/windows, or $VELMORA_EXE): started with a file, its open
# dialog, the German refusal of an emptied box, and the window for many
# files on that folder, before and after its Apply.
# Usage: scripts/screenshot.sh [out-dir] [scale]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
scale=${2:-1}
bin=${VELMORA_BIN:-build/default/ui/velmora}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 -c "import gi; gi.require_version('Gtk', '3.0')" 2>/dev/null ||
  { echo "The drop needs GTK's Python bindings: apt-get install python3-gi gir1.2-gtk-3.0"; exit 1; }

ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -t 1 -c:v mpeg4 -vtag DIVX "$work/clip.avi"
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -t 1 -c:v mpeg4 -vtag XVID "$work/dropped.avi"
mkdir -p "$work/empty" "$work/five/sub"
hevc=(-c:v libx265 -x265-params log-level=none)
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -t 1 "${hevc[@]}" -tag:v hev1 "$work/five/a.mp4"
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -t 1 "${hevc[@]}" -tag:v hvc1 "$work/five/b.mp4"
cp "$work/clip.avi" "$work/five/c.avi"
mkvmerge -q -o "$work/five/d.mkv" "$work/clip.avi"
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -t 1 "${hevc[@]}" -tag:v hev1 -f mov \
  "$work/five/sub/<b>e<b>.mov"
# The same files for velmora.exe, unchanged by the Linux window's Apply,
# but for the one whose name Windows cannot hold.
mkdir "$work/windows" && cp -r "$work/five" "$work/windows/five" && rm "$work/windows/five/sub/<b>e<b>.mov"

# A window at the top left that drags the file's URL, as a file manager does.
cat >"$work/drag.py" <<'PY'
import sys
import gi
gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk
uri = "file://" + sys.argv[1]
window = Gtk.Window(title="Drag source")
window.move(10, 10)
window.set_default_size(120, 60)
box = Gtk.EventBox()
box.add(Gtk.Label(label="dropped.avi"))
box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [Gtk.TargetEntry.new("text/uri-list", 0, 0)], Gdk.DragAction.COPY)
box.connect("drag-data-get", lambda w, ctx, data, info, time: data.set_uris([uri]))
window.add(box)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
PY

export bin work out scale
export QT_QPA_PLATFORM=xcb HOME=$work
xvfb-run -a -s "-screen 0 1024x600x24 -dpi 96" bash -c '
  set -euo pipefail
  find_window() { for _ in $(seq 50); do w=$(xdotool search --name "^$1\$" 2>/dev/null | head -1) && [ -n "$w" ] && { echo "$w"; return; }; sleep 0.2; done; }
  openbox >/dev/null 2>&1 &
  sleep 1
  QT_SCALE_FACTOR=$scale "$bin" &
  pid=$!
  win=$(find_window Velmora)
  sleep 0.5
  import -window root "$out/started-x$scale.png"
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  # "..." comes just before the focused code box in the tab order.
  xdotool key --window "$win" shift+Tab space
  for _ in $(seq 50); do dlg=$(xdotool search --name "Velmora" 2>/dev/null | grep -v "^$win$" | head -1) && [ -n "$dlg" ] && break; sleep 0.2; done
  sleep 0.5
  xdotool type --delay 20 "$work/clip.avi"
  xdotool key Return
  sleep 1
  xdotool mousemove 0 0
  import -window root "$out/loaded-x$scale.png"

  /usr/bin/python3 "$work/drag.py" "$work/dropped.avi" &
  drag=$!
  src=$(find_window "Drag source")
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$src")"; sx=$((X + WIDTH / 2)); sy=$((Y + HEIGHT / 2))
  eval "$(xdotool getwindowgeometry --shell "$win")"; tx=$((X + WIDTH / 2)); ty=$((Y + 13 * scale))
  xdotool mousemove "$sx" "$sy" mousedown 1
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((sx + (tx - sx) * step / 10)) $((sy + (ty - sy) * step / 10)); sleep 0.1
  done
  xdotool mouseup 1
  sleep 1
  xdotool mousemove 0 0
  import -window root "$out/dropped-x$scale.png"
  kill $drag $pid

  LANGUAGE=de LANG=de_DE.UTF-8 QT_SCALE_FACTOR=$scale "$bin" "$work/clip.avi" &
  pid=$!
  win=$(find_window Velmora)
  sleep 1
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  xdotool mousemove --window "$win" $((100 * scale)) $((13 * scale)) click 1
  xdotool key ctrl+a BackSpace
  xdotool mousemove --window "$win" $((36 * scale)) $((89 * scale)) click 1
  sleep 1
  import -window root "$out/german-error-x$scale.png"
  kill $pid

  for folder in empty five; do
    QT_SCALE_FACTOR=$scale "$bin" "$work/$folder" &
    pid=$!
    [ $folder = empty ] && title="Velmora – 0 files" || title="Velmora – 4 files"
    win=$(find_window "$title")
    sleep 1
    import -window root "$out/many-$folder-x$scale.png"
  done
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  xdotool key --window "$win" Return
  sleep 2
  import -window root "$out/many-applied-x$scale.png"
  kill $pid
'

exe=${VELMORA_EXE:-build/windows/ui/velmora.exe}
probe=${VELMORA_PROBE:-build/windows/tests/WindowProbe.exe}
if [ -f "$exe" ] && [ -f "$probe" ] && command -v wine >/dev/null; then
  export exe probe WINEPREFIX=$work/wineprefix WINEDEBUG=-all
  xvfb-run -a -s "-screen 0 1000x480x24 -dpi $((96 * scale))" bash -c '
    set -euo pipefail
    # A window manager, to draw the captions of the message boxes.
    openbox >/dev/null 2>&1 &
    wineboot -i </dev/null >/dev/null 2>&1
    clip=$(winepath -w "$work/clip.avi")
    shot() { import -window root "$out/wine-$1-x$scale.png"; }
    # Waits for the window of a caption, and for its drawing to settle.
    await() { wine "$probe" "${2:-controls}" "$1" >/dev/null 2>&1; sleep 1; }
    # The keys go to the window the window manager gives the focus to.
    activate() { xdotool search --name "^Velmora\$" windowactivate --sync >/dev/null 2>&1 || true; }
    wine "$exe" "$clip" >/dev/null 2>&1 &
    await Velmora
    shot loaded
    activate
    xdotool key shift+Tab space
    await Open
    shot dialog
    xdotool key Escape
    kill $!
    LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 wine "$exe" "$clip" >/dev/null 2>&1 &
    await Velmora
    activate
    xdotool key End BackSpace BackSpace BackSpace BackSpace
    at=$(wine "$probe" controls Velmora 2>/dev/null | tr -d "\r" | grep "|Anwenden|" | cut -d"|" -f6 | tr , " ")
    xdotool mousemove $at click 1
    await velmora box
    shot german-error
    kill $!
    wine "$exe" "$(winepath -w "$work/windows/five")" >/dev/null 2>&1 &
    await "Velmora – 4 files" rows
    shot many
    at=$(wine "$probe" controls "Velmora – 4 files" 2>/dev/null | tr -d "\r" | grep "|&Apply|" | cut -d"|" -f6 | tr , " ")
    xdotool mousemove $at click 1
    await velmora box
    shot many-box
    xdotool key Return
    sleep 2
    shot many-applied
    kill $!
    wineserver -k
  '
fi
echo "Screenshots in $out"
