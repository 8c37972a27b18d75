#!/usr/bin/env bash
# Builds velmora-cli as one statically linked executable for a NAS or an ARM
# board that cannot install a Debian package, into build/static-ARCH/, with
# a .tar.gz beside it holding the program, its man page and the hook.
# Usage: scripts/static.sh x86_64|aarch64
#
# Debian's glibc, linked statically: velmora-cli looks up no user, group or
# host name (the journals compare numeric owners), so nothing needs the NSS
# modules a static glibc would load at run time; the link is refused below
# should such a call come in. aarch64 is cross-compiled with Debian's
# g++-aarch64-linux-gnu.
set -euo pipefail
cd "$(dirname "$0")/.."

arch=${1:-}
case $arch in
  x86_64) cross=() strip=strip ;;
  aarch64)
    cross=(-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64 -DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++)
    strip=aarch64-linux-gnu-strip ;;
  *) echo "usage: $0 x86_64|aarch64" >&2; exit 2 ;;
esac
[ "$(uname -m)" = "$arch" ] && [ "$arch" = aarch64 ] && cross=() strip=strip

scripts/deps.sh static
out=build/static-$arch
cmake -S . -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_UI=OFF -DVELMORA_BUILD_TESTS=OFF \
  -DVELMORA_WERROR=ON -DCMAKE_EXE_LINKER_FLAGS=-static "${cross[@]}" >/dev/null
log=$out/link.log
cmake --build "$out/cmake" --target velmora-cli -j"$(nproc)" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
if grep -q "statically linked applications requires at runtime" "$log"; then
  echo "velmora-cli calls for NSS look-ups that a static binary cannot make:" >&2
  grep "statically linked" "$log" >&2
  exit 1
fi
cp "$out/cmake/cli/velmora-cli" "$out/velmora-cli"
"$strip" "$out/velmora-cli"

version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=velmora-cli-$version-linux-$arch
stage=$out/$name
rm -rf "$stage" && mkdir -p "$stage"
cp "$out/velmora-cli" data/velmora-cli.1 data/server/velmora-arr-hook "$stage/"
tar -C "$out" --owner=0 --group=0 --numeric-owner --sort=name -czf "$out/$name.tar.gz" "$name"
rm -rf "$stage"
echo "$out/velmora-cli"
echo "$out/$name.tar.gz"
