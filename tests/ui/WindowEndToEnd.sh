#!/usr/bin/env bash
# The real program in a real X server with a window manager: start it with an
# AVI to load and find the codes in the boxes; through the real dialog, type
# names that Qt's dialog would take for another file (double quotes, "..")
# and find the named file's codes; open an AVI, apply "XVID" to both codes,
# see "Done!", check the bytes on disk, and end the program once with "Close"
# and once with the close box. Usage: WindowEndToEnd.sh path/to/velmora
set -euo pipefail
bin=$(realpath "$1")
for tool in xvfb-run xdotool xwininfo xprop xclip openbox ffmpeg; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
avi() { ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -t 1 -c:v mpeg4 -vtag "$1" -f avi "$2"; }
avi DIVX "$work/clip.avi"
cp "$work/clip.avi" "$work/before.avi"
# Qt's dialog reads `Trailer "final".avi` as the quoted name "final", and
# cleans lnk/../target.avi to target.avi, where the kernel goes to real/.
avi DX50 "$work/Trailer \"final\".avi"
avi XVID "$work/final"
mkdir -p "$work/real/sub"
ln -s real/sub "$work/lnk"
avi FMP4 "$work/real/target.avi"
avi MP4V "$work/target.avi"
# Qt's record of the folder its dialogs were last in, and the undo journals
# of the window's applies, stay out of the user's home.
mkdir "$work/home"
export HOME=$work/home XDG_STATE_HOME=$work/state
export bin work
export QT_QPA_PLATFORM=xcb # the test runner may have chosen offscreen

xvfb-run -a -s "-screen 0 640x480x24 -dpi 96" bash -euo pipefail -c '
  fail() { echo "FAIL: $*"; exit 1; }
  named() { # exact title, case-sensitive (xdotool matches without case)
    for w in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true); do
      [ "$(xdotool getwindowname "$w")" = "$1" ] && echo "$w"
    done
    return 0
  }
  wait_for() { # exact title -> window id
    for _ in $(seq 100); do
      w=$(named "$1" | head -1)
      [ -n "$w" ] && { echo "$w"; return 0; }
      sleep 0.1
    done
    return 1
  }
  ends_within() { # pid seconds
    for _ in $(seq $(( $2 * 10 ))); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    return 1
  }
  click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.3; }
  used_code() { # the text of "FourCC used:", through the clipboard
    click 100 13
    xdotool key ctrl+a ctrl+c
    sleep 0.2
    xclip -o -selection clipboard 2>/dev/null || true
  }
  open_typed() { # name typed into the real dialog
    click 124 62
    wait_windows 2 || fail "no file dialog"
    sleep 0.5
    xdotool type --delay 10 "$1"
    xdotool key Return
    wait_windows 1 || fail "the file dialog did not close for $1"
    sleep 0.3
  }
  windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
  wait_windows() { # count
    for _ in $(seq 100); do [ "$(windows)" -eq "$1" ] && return 0; sleep 0.1; done
    return 1
  }

  trap "kill \$(jobs -p) 2>/dev/null || true" EXIT
  openbox >/dev/null 2>&1 &
  sleep 1
  cd "$work"
  "$bin" "$work/clip.avi" & pid=$!
  win=$(wait_for Velmora) || fail "no window"
  size=$(xwininfo -id "$win" | awk "/Width:/{w=\$2} /Height:/{h=\$2} END{print w\"x\"h}")
  [ "$size" = 143x104 ] || fail "client area is $size"
  class=$(xprop -id "$win" WM_CLASS)
  [ "$class" = "WM_CLASS(STRING) = \"velmora\", \"velmora\"" ] || fail "the window class is $class"
  sleep 0.3
  [ "$(used_code)" = DIVX ] || fail "the file given at start is not in the boxes"

  # The dialog starts in the folder of the file opened last.
  open_typed "Trailer \"final\".avi"
  [ "$(used_code)" = DX50 ] || fail "Trailer \"final\".avi did not open: $(used_code)"
  open_typed "lnk/../target.avi"
  [ "$(used_code)" = FMP4 ] || fail "lnk/../target.avi did not open real/target.avi: $(used_code)"

  open_typed "$work/clip.avi"
  for y in 13 37; do                            # both code boxes
    click 100 "$y"
    xdotool key ctrl+a
    xdotool type --delay 10 XVID
  done
  click 36 89                                   # "Apply"
  done_box=$(wait_for velmora) || fail "no \"Done!\" box captioned velmora"
  xdotool windowactivate --sync "$done_box" >/dev/null 2>&1 || true
  xdotool key Return
  sleep 0.5
  [ -z "$(named velmora)" ] || fail "\"Done!\" box still open"

  click 107 89                                  # "Close"
  ends_within "$pid" 5 || fail "\"Close\" did not end the program"

  "$bin" & pid=$!
  win=$(wait_for Velmora) || fail "no window the second time"
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  xdotool key alt+F4                            # the close box, through the window manager
  ends_within "$pid" 5 || fail "the close box did not end the program"
'
changed=$({ cmp -l "$work/before.avi" "$work/clip.avi" || true; } | awk '{print $1 - 1}' | tr '\n' ' ')
[ "$changed" = "112 113 114 115 188 189 190 191 " ] || { echo "FAIL: changed offsets: $changed"; exit 1; }
[ "$(dd if="$work/clip.avi" bs=1 skip=188 count=4 status=none)" = XVID ] || { echo "FAIL: no XVID at 188"; exit 1; }
echo "PASS"
