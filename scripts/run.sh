#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Velmora and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh run
cmake --preset default -DVELMORA_BUILD_TESTS=OFF
cmake --build --preset default --target velmora
exec build/default/ui/velmora
