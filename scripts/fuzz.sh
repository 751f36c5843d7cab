#!/usr/bin/env bash
# Builds the fuzz targets with clang under ASan+UBSan and runs each for the given seconds.
# Usage: scripts/fuzz.sh [SECONDS]   (default 20)
# Every target starts from seeds made here from data/, the game folder (build/game, made by the
# normal build: scripts/build.sh or ./test.sh first; ZRHAB_GAME_DIR names another) and the
# project's own writers, into build-fuzz/seeds/<target>/, remade on each run; what the fuzzer
# finds goes to build-fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
build=build-fuzz
game="${ZRHAB_GAME_DIR:-build/game}"
# The build compiles luabind from its source package, which scripts/install-deps.sh fetches into
# .deps/; a fresh clone has none yet.
if ! ls -d .deps/luabind-*/src >/dev/null 2>&1; then
  echo "fuzz.sh: luabind's source is not under .deps/ yet; running scripts/install-deps.sh to fetch it." >&2
  if ! scripts/install-deps.sh; then
    echo "fuzz.sh: scripts/install-deps.sh failed; the fuzz build needs the packages and luabind's source it installs." >&2
    exit 1
  fi
fi
if [ ! -d "$game/data_files" ] || [ ! -d "$game/Sounds" ] || [ ! -d "$game/Videos" ]; then
  echo "fuzz.sh: the game folder $game is missing or incomplete; the seeds are made from it." >&2
  echo "fuzz.sh: build it first (scripts/build.sh, or ./test.sh), or set ZRHAB_GAME_DIR." >&2
  exit 1
fi
game=$(cd "$game" && pwd)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZRHAB_FUZZ=ON -DZRHAB_ALLOCATOR=system >/dev/null
cmake --build "$build" --target fuzz_all
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
# The system libraries' own leaks (fonts) are named in scripts/lsan.supp, as for the sanitized session.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER=offscreen ZRHAB_NO_MESSAGEBOX=1

# Seeds: each target writes its own (ZRHAB_FUZZ_SEEDS, see tests/fuzz/FuzzSupport.h).
seeds="$build/seeds"
rm -rf "$seeds"
shopt -s nullglob
for target in "$build"/bin/fuzz_*; do
  name=$(basename "$target")
  # -runs=0: a target that does not write seeds ends at once instead of fuzzing here.
  if ! ZRHAB_FUZZ_SEEDS="$seeds/$name" ZRHAB_FUZZ_DATA="$PWD/data" ZRHAB_FUZZ_GAME="$game" "$target" -runs=0 \
       > "$build/$name.seeds.log" 2>&1; then
    echo "FAILED: the seeds of $name (see $build/$name.seeds.log)"; tail -20 "$build/$name.seeds.log"; exit 1
  fi
  if [ -z "$(ls -A "$seeds/$name" 2>/dev/null)" ]; then
    echo "FAILED: $name wrote no seeds (see tests/fuzz/FuzzSupport.h, WriteSeedsIfAsked)"; exit 1
  fi
done

status=0
for target in "$build"/bin/fuzz_*; do
  name=$(basename "$target")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  echo "== $name for ${seconds}s ($(ls "$seeds/$name" | wc -l) seeds)"
  # Crash, leak and timeout inputs go beside the log, never into the checkout.
  if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 \
       -artifact_prefix="$build/$name-" -print_final_stats=1 "$corpus" "$seeds/$name" > "$build/$name.log" 2>&1; then
    echo "FAILED: $name (see $build/$name.log and $build/$name-*)"; tail -40 "$build/$name.log"; status=1
  else
    grep -E "stat::number_of_executed_units|Done" "$build/$name.log" | tail -2 || true
  fi
done
exit $status
