#!/usr/bin/env bash
# Runs the benchmarks and the comparisons, prints one table and writes it to
# bench/RESULTS.md. Needs a few GiB of free disk for the real files (the
# 16 GiB ones are sparse). Usage: bench/run.sh [runs per command, default 9]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}

scripts/deps.sh bench
cmake --preset bench
cmake --build --preset bench

work=${VELMORA_BENCH_DIR:-build/bench-files}
mkdir -p "$work"
export VELMORA_BENCH_DIR=$work
# Repetitions interleaved at random, so a drift in the machine's speed is shared.
build/bench/bench/CoreBench --benchmark_repetitions=12 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/core.json" --benchmark_out_format=json
xvfb-run -a -s "-screen 0 640x480x24 -dpi 96" python3 bench/compare.py "$work" "$runs" bench/RESULTS.md
