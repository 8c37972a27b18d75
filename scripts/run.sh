#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Velmora and velmora-cli and opens the window.
set -euo pipefail
cd "$(dirname "$0")/.."

# Without a display Qt could only fail after the whole build; say so at once,
# and how to change codes from this terminal. A platform chosen by hand
# (QT_QPA_PLATFORM=offscreen, vnc, ...) is the user's to try.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'WORDS'
The Velmora window needs a graphical session, and this one has none (neither
DISPLAY nor WAYLAND_DISPLAY is set). Run scripts/run.sh from a desktop session,
or over "ssh -X". From this terminal, velmora-cli changes the same codes:

  bash scripts/deps.sh run
  cmake --preset default -DVELMORA_BUILD_TESTS=OFF
  cmake --build --preset default --target velmora-cli
  build/default/cli/velmora-cli show FILE
  build/default/cli/velmora-cli set --used XVID FILE
  build/default/cli/velmora-cli --help
WORDS
  exit 1
fi

scripts/deps.sh run
cmake --preset default -DVELMORA_BUILD_TESTS=OFF
cmake --build --preset default --target velmora velmora-cli velmora-cli-completions
exec build/default/ui/velmora
