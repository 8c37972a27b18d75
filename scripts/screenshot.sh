#!/usr/bin/env bash
# Writes screenshots of the window under Xvfb: just started, and with a file
# loaded (an AVI made by ffmpeg). Usage: scripts/screenshot.sh [out-dir] [scale]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
scale=${2:-1}
bin=${VELMORA_BIN:-build/default/ui/velmora}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -t 1 -c:v mpeg4 -vtag DIVX "$work/clip.avi"

export bin work out scale
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 640x480x24 -dpi 96" bash -c '
  set -euo pipefail
  openbox >/dev/null 2>&1 &
  sleep 1
  QT_SCALE_FACTOR=$scale "$bin" &
  pid=$!
  for _ in $(seq 50); do win=$(xdotool search --name "^Velmora$" 2>/dev/null | head -1) && [ -n "$win" ] && break; sleep 0.2; done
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
  kill $pid
'
echo "Screenshots in $out"
