#!/usr/bin/env bash
# Cross-builds velmora-cli.exe and packs it with a short README in plain text
# (CRLF line ends, for Notepad) into build/windows/velmora-cli-VERSION-windows-x86_64.zip.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh windows
cmake --preset windows
cmake --build --preset windows --target velmora-cli
version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
stage=build/windows/zip
rm -rf "$stage" && mkdir -p "$stage"
cp build/windows/cli/velmora-cli.exe "$stage/"
x86_64-w64-mingw32-strip "$stage/velmora-cli.exe"
sed -e "s/@VERSION@/$version/" -e 's/$/\r/' data/windows/README.txt >"$stage/README.txt"
zip="build/windows/velmora-cli-$version-windows-x86_64.zip"
rm -f "$zip"
(cd "$stage" && zip -q -X "../$(basename "$zip")" velmora-cli.exe README.txt)
echo "$zip"
