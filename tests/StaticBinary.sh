#!/usr/bin/env bash
# The static velmora-cli of scripts/static.sh as a NAS runs it: aarch64's
# under qemu-aarch64-static, called directly (no binfmt): set --for apple on
# an hev1 MP4 that ffmpeg makes, show --json, undo --last, each judged by
# ffprobe and cmp.
# Usage: tests/StaticBinary.sh x86_64|aarch64
set -euo pipefail
cd "$(dirname "$0")/.."
arch=$1
cli=build/static-$arch/velmora-cli
fail() { echo "FAIL ($arch): $*" >&2; exit 1; }
run=()
[ "$arch" = aarch64 ] && [ "$(uname -m)" != aarch64 ] && run=(qemu-aarch64-static)
[ -x "$cli" ] || fail "no $cli; run scripts/static.sh $arch first"
file -b "$cli" | grep -q 'statically linked' || fail "$cli is not statically linked: $(file -b "$cli")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state
ffmpeg -nostdin -v error -f lavfi -i testsrc=size=64x48:rate=10 -t 1 -c:v libx265 -x265-params log-level=none \
  "$work/clip.mp4"
cp "$work/clip.mp4" "$work/before.mp4"
tag() { ffprobe -v error -select_streams v:0 -show_entries stream=codec_tag_string -of csv=p=0 "$1"; }
[ "$(tag "$work/clip.mp4")" = hev1 ] || fail "ffmpeg did not write hev1"

out=$("${run[@]}" "$cli" set --for apple "$work/clip.mp4") || fail "set: $out"
[ "$out" = "$work/clip.mp4: used hev1 -> hvc1 (for apple: change to hvc1)" ] || fail "set said: $out"
[ "$(tag "$work/clip.mp4")" = hvc1 ] || fail "ffprobe reads $(tag "$work/clip.mp4")"
json=$("${run[@]}" "$cli" show --json "$work/clip.mp4")
python3 -c 'import json, sys; o = json.loads(sys.argv[1]); assert o["used"]["text"] == "hvc1", o' "$json" ||
  fail "show --json: $json"
"${run[@]}" "$cli" undo --last >/dev/null || fail "undo --last"
cmp "$work/clip.mp4" "$work/before.mp4" || fail "undo did not put every byte back"
echo "ok ($arch)"
