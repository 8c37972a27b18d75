#!/bin/sh
# Makes the Wine prefix every Windows test shares afresh and starts its
# services, so that no test's first program does: a service started then
# would hold that test's pipes open, and a program started before the
# session is set up misses its environment.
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
# Ready when a program of ours runs and answers, and a program started now
# finds %LOCALAPPDATA%, which wineboot sets for the session: without it a
# set has no journal folder and ends before its first line.
version=$(wine "$exe" --version </dev/null 2>/dev/null) || { echo "velmora-cli.exe does not run under Wine" >&2; exit 1; }
local=$(wine cmd /c echo %LOCALAPPDATA% </dev/null 2>/dev/null | tr -d '\r')
case "$local" in
  *AppData*) ;;
  *) echo "Wine's session has no %LOCALAPPDATA% (\"$local\")" >&2; exit 1 ;;
esac
printf 'Wine %s runs %s; %%LOCALAPPDATA%% is %s\n' "$(wine --version)" "$version" "$local"
