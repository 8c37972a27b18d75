#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time,
# seeded from the tests' fixtures and files made by ffmpeg, ogmmerge and mkvmerge.
# Usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

scripts/deps.sh fuzz
cmake --preset fuzz
cmake --build --preset fuzz

out=build/fuzz/corpus
mkdir -p "$out/seeds"
build/fuzz/tests/fuzz/WriteSeeds "$out/seeds"
if command -v ffmpeg >/dev/null; then
  tmp=$(mktemp -d)
  ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -t 1 -c:v mpeg4 -vtag DIVX "$tmp/clip.avi"
  head -c 4096 "$tmp/clip.avi" > "$out/seeds/ffmpeg.avi"
  if command -v ogmmerge >/dev/null && ogmmerge -q -o "$tmp/clip.ogm" "$tmp/clip.avi" >/dev/null 2>&1; then
    head -c 4096 "$tmp/clip.ogm" > "$out/seeds/ogmmerge.ogm"
  fi
  if command -v mkvmerge >/dev/null && mkvmerge -q -o "$tmp/clip.mkv" "$tmp/clip.avi" >/dev/null 2>&1; then
    head -c 8192 "$tmp/clip.mkv" > "$out/seeds/mkvmerge.mkv"
  fi
  ffmpeg -nostdin -v error -y -i "$tmp/clip.avi" -c:v huffyuv "$tmp/huffyuv.mkv" && head -c 4096 "$tmp/huffyuv.mkv" > "$out/seeds/ffmpeg.mkv"
  # Small MP4 files whole: their moov may lie at the end.
  for args in "-c:v libx264" "-c:v libx264 -tag:v avc3 -movflags frag_keyframe+empty_moov" \
              "-c:v libx265 -x265-params log-level=none:repeat-headers=1" "-c:v libx265 -x265-params log-level=none -f mov"; do
    n=$((${n:-0} + 1))
    ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=64x48:rate=5 -t 0.4 $args "$tmp/clip$n.mp4" 2>/dev/null &&
      cp "$tmp/clip$n.mp4" "$out/seeds/ffmpeg$n.mp4" || true
  done
  rm -rf "$tmp"
fi

# The targets run side by side, each for its own time; then each is judged.
targets=(FuzzHeader FuzzCodeText FuzzMp4 FuzzPlaylist FuzzPackage FuzzAttributes)
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$out/$target"
  build/fuzz/tests/fuzz/$target -max_total_time="$seconds" -max_len=70000 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/$target- "$out/$target" "$out/seeds" >"build/fuzz/$target.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  rc=0
  wait "${pids[$i]}" || rc=$?
  echo "== $target for ${seconds}s"
  log=build/fuzz/$target.log
  grep -E "^stat::(number_of_executed_units|peak_rss_mb)|^#[0-9]+.*DONE" "$log" || true
  if [ "$rc" -ne 0 ]; then
    tail -40 "$log"
    echo "$target found a problem; the input is in build/fuzz/$target-crash-* or -leak-*"
    failed=1
  fi
done
exit "$failed"
