#!/usr/bin/env bash
# Builds the Debian package of Velmora into build/package/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh package
cmake --preset package
cmake --build --preset package
(cd build/package && cpack -G DEB)
ls build/package/velmora_*.deb
