#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything with warnings as errors,
# and runs every test, once normally and once under ASan and UBSan.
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
