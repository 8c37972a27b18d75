#!/usr/bin/env bash
# Runs the benchmarks and the comparisons, prints one table and writes it to
# bench/RESULTS.md. Needs a few GiB of free disk for the real files (the
# 16 GiB ones are sparse), and FUSE (/dev/fuse) for the figures on slow
# storage. Usage: bench/run.sh [runs per command, default 9]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}

scripts/deps.sh bench
cmake --preset bench
cmake --build --preset bench

work=${VELMORA_BENCH_DIR:-build/bench-files}
mkdir -p "$work"
export VELMORA_BENCH_DIR=$work

# Slow storage: bench/SlowMount serves $work/slow-source at $work/slow-mount,
# every request answered after 2 ms. It is unmounted however this script ends.
slow_source=$(realpath "$work")/slow-source slow_mount=$(realpath "$work")/slow-mount
mkdir -p "$slow_source" "$slow_mount"
fusermount3 -u "$slow_mount" 2>/dev/null || true
build/bench/bench/SlowMount "$slow_source" "$slow_mount" --delay-us 2000 --counts "$work/slow-counts" &
slow_pid=$!
unmount() {
  fusermount3 -u "$slow_mount" 2>/dev/null || umount -l "$slow_mount" 2>/dev/null || true
  wait "$slow_pid" 2>/dev/null || true
}
trap unmount EXIT
for _ in $(seq 50); do
  mountpoint -q "$slow_mount" && break
  sleep 0.1
done
mountpoint -q "$slow_mount" || { echo "bench/SlowMount did not mount $slow_mount" >&2; exit 1; }
export VELMORA_SLOW_MOUNT=$slow_mount VELMORA_SLOW_SOURCE=$slow_source VELMORA_SLOW_PID=$slow_pid
export VELMORA_SLOW_COUNTS=$(realpath "$work")/slow-counts

# Repetitions interleaved at random, so a drift in the machine's speed is shared.
build/bench/bench/CoreBench --benchmark_repetitions=12 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/core.json" --benchmark_out_format=json
xvfb-run -a -s "-screen 0 640x480x24 -dpi 96" python3 bench/compare.py "$work" "$runs" bench/RESULTS.md
