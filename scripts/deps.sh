#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing needs.
# Usage: scripts/deps.sh run|test|fuzz|bench|package|windows|static
set -euo pipefail

build=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev fonts-liberation qt6-l10n-tools qt6-tools-dev librsvg2-bin)
fuzzing=(clang libclang-rt-dev)
# velmora.exe and velmora-cli.exe: the cross compiler, Wine to run their tests, the tools that make their real
# files, NSIS for the installer, Xvfb and xdotool for the window under Wine, the icon tools, zip for the release.
windows=(g++-mingw-w64-x86-64-posix wine64 zip libgtest-dev python3 ffmpeg ogmtools mkvtoolnix nsis xvfb xdotool
         librsvg2-bin imagemagick)
# The static velmora-cli for a NAS: the aarch64 cross compiler, qemu to run it, the tools of its test.
static=(g++-aarch64-linux-gnu qemu-user-static file ffmpeg python3)
testing=(libgtest-dev python3 ffmpeg mkvtoolnix ogmtools oggz-tools xvfb xauth xdotool x11-utils openbox imagemagick
         valgrind desktop-file-utils appstream dpkg-dev file weston dvgrab e2fsprogs xclip xdg-utils libglib2.0-bin
         qt6-translations-l10n lintian mediainfo gstreamer1.0-tools gstreamer1.0-plugins-good clang-format git
         bash-completion zsh fish python3-gi)

case "${1:-}" in
  run) wanted=("${build[@]}") ;;
  test) wanted=("${build[@]}" "${testing[@]}" "${fuzzing[@]}" "${windows[@]}" "${static[@]}") ;;
  static) wanted=(build-essential cmake ninja-build "${static[@]}") ;;
  windows) wanted=("${build[@]}" "${windows[@]}") ;;
  bench) wanted=("${build[@]}" libbenchmark-dev ffmpeg ogmtools mkvtoolnix xvfb xauth strace python3 libfuse3-dev fuse3) ;;
  package) wanted=("${build[@]}" dpkg-dev file) ;;
  fuzz) wanted=("${build[@]}" "${fuzzing[@]}" libgtest-dev ffmpeg ogmtools mkvtoolnix) ;;
  *) echo "usage: $0 run|test|fuzz|bench|package|windows|static" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
