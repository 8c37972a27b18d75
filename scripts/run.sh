#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Velmora and velmora-cli and opens the window.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh run
cmake --preset default -DVELMORA_BUILD_TESTS=OFF
cmake --build --preset default --target velmora velmora-cli
exec build/default/ui/velmora
