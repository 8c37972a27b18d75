#!/usr/bin/env bash
# scripts/run.sh in a terminal with no graphical session: it says the window
# needs one and how to use velmora-cli instead, exits 1, and goes on to no
# step of the install or the build. Usage: RunWithoutDisplay.sh path/to/source
set -euo pipefail
out=$(mktemp)
trap 'rm -f "$out"' EXIT
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 bash "$1/scripts/run.sh" >"$out" 2>&1 || rc=$?
cat "$out"
[ "$rc" -eq 1 ] || { echo "FAIL: exit status $rc, not 1"; exit 1; }
for words in "needs a graphical session" "velmora-cli show FILE" "--target velmora-cli"; do
  grep -qF -- "$words" "$out" || { echo "FAIL: no \"$words\""; exit 1; }
done
if grep -qE "^Installing|^-- Configuring|^\[[0-9]+/[0-9]+\]" "$out"; then
  echo "FAIL: it went on to the build"
  exit 1
fi
