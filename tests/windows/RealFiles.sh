#!/bin/sh
# Real files for the Windows build's tests, made and judged on the Linux side
# by the tools that made them: a program under Wine cannot run them.
#   RealFiles.sh make DIR   makes each file of the table in DIR
#   RealFiles.sh judge DIR  reads each file the Windows tests changed (NAME
#                           beside changed-NAME): the tools take the new code,
#                           and no byte but the code's and its checksum's moved
# The table (name, the code the tools read after the change, the most bytes
# that may differ) is the one the Windows tests patch by.
set -eu
mode=$1 dir=$2
table='clip.avi XVID 8
clip.ogm XVID 8
clip.mkv XVID 4
hev1.mp4 hvc1 7
avc3.mov avc1 7'
ff() { ffmpeg -nostdin -v error -y "$@"; }
src='-f lavfi -i testsrc=size=64x48:rate=10 -t 1'

make() {
  rm -rf "$dir" && mkdir -p "$dir"
  ff $src -c:v mpeg4 -vtag DIVX "$dir/clip.avi"
  ogmmerge -q -o "$dir/clip.ogm" "$dir/clip.avi" >/dev/null
  mkvmerge -q -o "$dir/clip.mkv" "$dir/clip.avi"
  ff $src -c:v libx265 -x265-params log-level=none -tag:v hev1 "$dir/hev1.mp4"
  ff $src -c:v libx264 -tag:v avc3 "$dir/avc3.mov"
  echo "$table" | while read -r name _ _; do [ -s "$dir/$name" ] || { echo "$name was not made" >&2; exit 1; }; done
}

judge() {
  failed=0
  echo "$table" | {
    while read -r name code most; do
      changed="$dir/changed-$name"
      if [ ! -f "$changed" ]; then echo "FAIL: $changed: the Windows tests made no changed copy"; failed=1; continue; fi
      tag=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_tag_string -of default=nw=1:nk=1 "$changed")
      moved=$(cmp -l "$dir/$name" "$changed" | wc -l) || true
      if [ "$tag" != "$code" ]; then echo "FAIL: $changed: ffprobe reads $tag, not $code"; failed=1; fi
      if [ "$moved" -lt 1 ] || [ "$moved" -gt "$most" ]; then
        echo "FAIL: $changed: $moved bytes differ, not 1 to $most"; failed=1
      fi
      if ! ffmpeg -nostdin -v error -i "$changed" -map 0:v -f null - 2>/dev/null; then
        echo "FAIL: $changed: ffmpeg cannot decode it"; failed=1
      fi
      echo "$changed: $tag, $moved bytes differ"
    done
    exit $failed
  }
}

"$mode"
