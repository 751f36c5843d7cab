#!/usr/bin/env bash
# Installs the dependencies, builds the game (the program, the tools that make its data and the
# game folder build/game/, the lobby server and the network probe; the tests and benchmarks are
# ./test.sh's) and runs it there.
# With no display the game runs headless: Ctrl+C or SIGTERM shuts it down in order (a second one
# ends it at once), or EXECUTION_TIME (ms) in the configuration ends it by itself.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh game zrhab-lobbyd zrhab-netprobe
cd build/game
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
fi
exec ../bin/zrhab "$@"
