#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, checks the C++ layout, builds everything
# with warnings as errors,
# runs every test, once normally and once under ASan and UBSan, cross-builds
# velmora-cli.exe and runs its tests under Wine, builds the static velmora-cli
# for x86_64 and aarch64 and runs each (aarch64's under qemu), then runs each fuzz target
# for FUZZ_SECONDS (60 unless set). A build with CMake's default generator
# comes first, so that a plain `cmake -S . -B DIR` keeps working.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
echo "== format"
# Every C++ file as .clang-format lays it out; `clang-format -i FILE` mends one.
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
echo "== plain build (default generator)"
cmake -S . -B build/plain
cmake --build build/plain -j"$(nproc)"
for preset in default sanitize; do
  echo "== $preset build"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  echo "== $preset tests"
  # Side by side, one a CPU: every test keeps to its own folders and journals.
  ctest --preset "$preset" -j "$(nproc)"
done

echo "== windows build, tests under Wine"
cmake --preset windows
cmake --build --preset windows
ctest --preset windows

echo "== static velmora-cli for x86_64 and aarch64 (under qemu)"
for arch in x86_64 aarch64; do
  scripts/static.sh "$arch" >/dev/null
  tests/StaticBinary.sh "$arch"
done

scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
