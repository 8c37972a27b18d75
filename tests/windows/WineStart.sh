#!/bin/sh
# Makes the Wine prefix every Windows test shares afresh and starts its
# services, so that no test's first program does: a service started then
# would hold that test's pipes open, and the first start of a prefix does
# work that a busy machine can stretch past a test's patience.
# Usage: WineStart.sh PROGRAM.exe, with WINEPREFIX set.
set -eu
exe=$1
# A server left running for an earlier prefix of this path would be reached
# again if the new folder happened to get the old one's inode number.
if [ -d "$WINEPREFIX" ]; then wineserver -k </dev/null >/dev/null 2>&1 || true; fi
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# Persistent, so each later start is quick; with nothing to inherit.
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1
# Ready when a program of ours runs and answers.
version=$(wine "$exe" --version </dev/null 2>/dev/null) || { echo "velmora-cli.exe does not run under Wine" >&2; exit 1; }
echo "Wine $(wine --version) runs $version"
