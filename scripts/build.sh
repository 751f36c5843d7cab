#!/usr/bin/env bash
# Configures and builds into build/ (Release with assertions): the targets named on the command
# line, or everything (the game, its tools, the tests and the benchmarks) when none is named.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
if [ $# -eq 0 ]; then
  cmake --build build
else
  cmake --build build --target "$@"
fi
