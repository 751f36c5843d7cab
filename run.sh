#!/usr/bin/env bash
# Installs the dependencies, builds, assembles build/game/ and runs the game there.
# With no display the game runs headless; pass EXECUTION_TIME (ms) in the configuration to end it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
cd build/game
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
fi
exec ../bin/zrhab "$@"
