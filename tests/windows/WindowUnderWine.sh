#!/usr/bin/env bash
# velmora.exe under Wine on a private X server: the controls, their places,
# captions, tab order and focus as WindowProbe reads them through the Win32
# API; keys and clicks as real X events (xdotool); a file opened as Explorer's
# "Open with" hands it over and another through the system's open dialog,
# changed by "Apply", and its bytes judged on the Linux side (cmp -l,
# ffprobe); the journal under %LOCALAPPDATA%\Velmora; the German captions;
# a folder's window for many files, its rows and its Apply.
# Wine runs in a prefix of the test's own, made with the X server running:
# the prefix the console tests share has its desktop made without one.
# Usage: WindowUnderWine.sh velmora.exe WindowProbe.exe
set -euo pipefail
exe=$1 probe=$2
for tool in Xvfb xdotool ffmpeg ffprobe; do
  command -v $tool >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
work=$(mktemp -d)
xvfb= app=
# The program is ended with the test, also when a check fails: left running,
# it would hold the test's output open.
trap '[ -n "$app" ] && kill $app 2>/dev/null; wineserver -k 2>/dev/null; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all
export DISPLAY
# A display of its own, numbered by the server, at 96 dots per inch.
Xvfb -displayfd 3 -screen 0 800x600x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$work/display")
wineboot -i </dev/null >/dev/null 2>&1

ffmpeg -nostdin -v error -f lavfi -i testsrc=size=64x48:rate=10 -t 1 -c:v mpeg4 -vtag DIVX "$work/clip.avi"
cp "$work/clip.avi" "$work/before.avi"
cp "$work/clip.avi" "$work/second.avi"
win() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }

fail() { echo "FAIL: $*" >&2; [ -n "${VELMORA_FAIL_SHOT:-}" ] && import -window root "$VELMORA_FAIL_SHOT"; [ -f "$work/seen" ] && cat "$work/seen" >&2; exit 1; }
# The probe's lines until `test` holds of them, for up to a minute: a busy
# machine shows a change late, never not at all.
controls() { wine "$probe" controls "$1" 2>/dev/null | tr -d '\r' >"$work/seen"; }
until_seen() {
  local caption=$1 test=$2
  for _ in $(seq 120); do
    controls "$caption" && eval "$test" && return 0
    sleep 0.5
  done
  fail "$test, in the window \"$caption\""
}
at() { grep -F "$1" "$work/seen" | head -1 | awk -F'|' '{print $6}' | tr , ' '; }
click() { read -r x y <<<"$(at "$1")"; xdotool mousemove "$x" "$y" click 1; }
focused() { grep -F "|focused|" "$work/seen" | cut -d'|' -f1-2; }

# Questions answered without a window.
wine "$exe" --version </dev/null 2>/dev/null | tr -d '\r' | grep -qx "velmora [0-9.]*" || fail "--version does not answer"

# Started with a file, as "Open with" starts it.
wine "$exe" "$(win "$work/clip.avi")" </dev/null >/dev/null 2>&1 &
app=$!
until_seen Velmora 'grep -q "^Edit|clip.avi|" "$work/seen"'
# Places and sizes in the client area's pixels at 96 dpi, the labels just
# before the box each names, and the order of Tab.
cut -d'|' -f1-4 "$work/seen" >"$work/layout"
cat >"$work/expected" <<'EOF'
client|143,104
Edit|clip.avi|8,52,105,21|enabled
Button|...|114,52,20,21|enabled
Static|FourCC used:|8,6,64,13|enabled
ComboBox|DIVX|78,3,57,21|enabled
Button|Apply|8,80,57,19|enabled
Button|Close|80,80,55,19|enabled
Static|FourCC descr:|8,30,67,13|enabled
ComboBox|DIVX|78,27,57,21|enabled
EOF
diff "$work/expected" "$work/layout" || fail "the window's controls differ from the design"
[ "$(focused)" = "ComboBox|DIVX" ] || fail "the focus is not in the first code box"

# Tab visits Apply, Close, the second box, the file name, "...", and the first box again.
for next in "Button|Apply" "Button|Close" "ComboBox|DIVX" "Edit|clip.avi" "Button|..." "ComboBox|DIVX"; do
  before=$(grep -n "|focused|" "$work/seen" | cut -d: -f1)
  xdotool key Tab
  until_seen Velmora '[ "$(focused)" = "$next" ] && [ "$(grep -n "|focused|" "$work/seen" | cut -d: -f1)" != "$before" ]'
done

# Enter and Escape press no button: the window stays, and what is typed after them lands in the box.
xdotool key Return Escape End BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 50 XVIDX
until_seen Velmora 'grep -q "^ComboBox|XVID|78,3," "$work/seen"'
click "|Apply|"
wine "$probe" box velmora 2>/dev/null | tr -d '\r' >"$work/box" || fail "no box captioned velmora after Apply"
printf 'button|OK\ntext|Done!\n' | diff - <(sort "$work/box") || fail "the box after Apply is not \"Done!\" with one OK"
xdotool key Return
wine "$probe" gone velmora >/dev/null 2>&1 || fail "Enter did not close the box"

# Four bytes changed, to XVID; ffprobe reads the new code.
cmp -l "$work/before.avi" "$work/clip.avi" >"$work/changed" || true
[ "$(wc -l <"$work/changed")" = 4 ] || fail "$(wc -l <"$work/changed") bytes changed, not 4"
# cmp -l gives each new byte in octal.
[ "$(while read -r _ _ new; do printf "\\$new"; done <"$work/changed")" = XVID ] || fail "the changed bytes are not XVID"
[ "$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_tag_string -of csv=p=0 "$work/clip.avi")" = XVID ] ||
  fail "ffprobe does not read XVID"
journals=$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')" 2>/dev/null)/Velmora
ls "$journals" 2>/dev/null | grep -q . || fail "no journal in $journals"

# "..." opens the system's dialog, which starts in the folder of the file
# opened last: a name typed there is found in it.
click "|...|"
until_seen Open 'grep -q "^Button|" "$work/seen"'
xdotool type --delay 30 second.avi
xdotool key Return
until_seen Velmora 'grep -q "^Edit|second.avi|" "$work/seen"'

# "Close" ends the program.
click "|Close|"
wine "$probe" gone Velmora >/dev/null 2>&1 || fail "Close did not end the program"
wait $app
app=

# In German where that is the user's language, from the same catalogs.
LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 wine "$exe" </dev/null >/dev/null 2>&1 &
app=$!
until_seen Velmora 'grep -q "^Button|Anwenden|" "$work/seen"'
grep -q "^Button|Schließen|" "$work/seen" || fail "no German \"Close\""
click "|Schließen|"
wait $app
app=
# A folder opens the window for many files: a row each, planned for Apple's
# players since MP4 files are among them; Apply, clicked, changes the files
# their rows plan, each track to its own code, and nothing else.
mkdir "$work/films"
tiny=(-nostdin -v error -f lavfi -i testsrc=size=64x48:rate=10 -t 1)
hevc=(-c:v libx265 -pix_fmt yuv420p -x265-params log-level=none)
ffmpeg "${tiny[@]}" -c:v mpeg4 -vtag FMP4 "$work/films/a.avi"
ffmpeg "${tiny[@]}" "${hevc[@]}" -tag:v hev1 "$work/films/b.mp4"
ffmpeg "${tiny[@]}" -f lavfi -i testsrc=size=64x48:rate=10 -t 1 -map 0 -map 1 "${hevc[@]}" -tag:v:0 hev1 \
  -c:v:1 libx264 -tag:v:1 avc3 "$work/films/c.mp4"
cp -r "$work/films" "$work/copy"
wine "$exe" "$(win "$work/films")" </dev/null >/dev/null 2>&1 &
app=$!
many="Velmora – 3 files"
# The rows without the Stream column, whose words are the encoder's choice.
until_rows() {
  for _ in $(seq 120); do
    wine "$probe" rows "$many" 2>/dev/null | tr -d '\r' | cut -d'|' -f1-3,5- >"$work/seen"
    diff -q - "$work/seen" >/dev/null <<<"$1" && return 0
    sleep 0.5
  done
  fail "the rows are not: $1"
}
until_rows 'films\a.avi|AVI|FMP4 / FMP4|no: needs a remux to MP4|
films\b.mp4|MP4|hev1|hvc1|
films\c.mp4|MP4|hev1|hvc1, avc1|'
until_seen "$many" 'grep -q "^ComboBox|Apple devices|.*|focused|" "$work/seen" && grep -q "^Button|&Apply|.*|enabled|" "$work/seen"'
click "|&Apply|"
wine "$probe" box velmora 2>/dev/null | tr -d '\r' >"$work/box" || fail "no box after Apply"
grep -qx "text|Apply: 2 of 2 changed." "$work/box" || fail "$(cat "$work/box")"
xdotool key Return
until_rows 'films\a.avi|AVI|FMP4 / FMP4|no: needs a remux to MP4|
films\b.mp4|MP4|hvc1|right already|changed hev1 → hvc1
films\c.mp4|MP4|hvc1|right already|changed hev1 → hvc1, avc3 → avc1'
cmp "$work/copy/a.avi" "$work/films/a.avi" || fail "a.avi changed"
# A few bytes of each header (the code, and the flags of hvc1's parameter
# sets); ffprobe reads each track's new code, and ffmpeg decodes them all.
for f in b c; do
  n=$( (cmp -l "$work/copy/$f.mp4" "$work/films/$f.mp4" || true) | wc -l)
  [ "$n" -ge 1 ] && [ "$n" -le 8 ] || fail "$f.mp4: $n bytes changed"
  ffmpeg -nostdin -v error -i "$work/films/$f.mp4" -map 0 -f null - || fail "ffmpeg cannot decode $f.mp4"
done
[ "$(ffprobe -v error -show_entries stream=codec_tag_string -of csv=p=0 "$work/films/c.mp4" | tr '\n' ' ')" = "hvc1 avc1 " ] ||
  fail "ffprobe does not read hvc1 and avc1 in c.mp4"
[ "$(ffprobe -v error -show_entries stream=codec_tag_string -of csv=p=0 "$work/films/b.mp4")" = hvc1 ] ||
  fail "ffprobe does not read hvc1 in b.mp4"
# Close ends a program started for many files.
until_seen "$many" 'grep -q "^Button|&Close|.*|enabled|" "$work/seen"'
click "|&Close|"
wine "$probe" gone "$many" >/dev/null 2>&1 || fail "Close did not end the program"
wait $app || true
app=
echo "The window under Wine: layout, tab order, keys, Apply, the dialog, German and the window for many files as designed"
