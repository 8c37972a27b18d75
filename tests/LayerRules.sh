#!/usr/bin/env bash
# The include graph between the rooms runs one way (HACKING.md, "The rules of
# the layers"): every quoted include of core/, cli/ and ui/ names a room at
# or below the including one, and the write steps name no container.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A rank=(
  [core]=0 [files]=1 [checksum]=1 [stream]=1 [header]=2
  [avi]=3 [ogm]=3 [mkv]=3 [mp4]=3 [write]=4 [journal]=4
  [formats]=5 [players]=6 [flows]=7 [packages]=8 [cli]=9 [ui]=9
)
room() { case "$1" in core/*/*) local r=${1#core/}; echo "${r%%/*}";; core/*) echo core;; *) echo "${1%%/*}";; esac; }

against=0
while IFS= read -r file; do
  from=$(room "$file")
  [ -n "${rank[$from]:-}" ] || { echo "$file: a room the rules do not name"; against=$((against + 1)); continue; }
  while IFS= read -r inc; do
    if [ -e "core/$inc" ]; then to=$(room "core/$inc"); else continue; fi # the front end's own, or a system header
    [ "$to" = "$from" ] && continue
    container=false
    case "$to" in avi|ogm|mkv|mp4) container=true;; esac
    if [ "${rank[$to]}" -ge "${rank[$from]}" ] || { [ "$from" = write ] && $container; }; then
      echo "$file includes $inc: $from may not reach $to"
      against=$((against + 1))
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find core cli ui -name '*.cpp' -o -name '*.h' | sort)
[ "$against" -eq 0 ] || { echo "$against includes against the layers"; exit 1; }
