#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything with warnings as errors,
# runs every test, once normally and once under ASan and UBSan, then runs each
# fuzz target for FUZZ_SECONDS (60 unless set).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
for preset in default sanitize; do
  echo "== $preset build"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  echo "== $preset tests"
  ctest --preset "$preset"
done

scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
