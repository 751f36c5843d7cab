#!/usr/bin/env bash
# The campaign session on the generated world (start, three turns, release, start again), the
# infantry and combined-arms battles (from the hand-over record, fewer frames than the plain runs) and
# map 0's scenario objects blown, felled and captured, under
# AddressSanitizer, LeakSanitizer and UBSan. Builds into build-asan/ only the tests it runs (one
# program) and the world tool they start (both sanitized), copies the plain build's game folder
# beside them (or makes it when there is none), runs the tests there and fails on any sanitizer
# report, in the tests or in the tools they start.
# Usage: scripts/asan-session.sh [ctest regex]   (default: the session test, the two battles, the objects)
# Takes about 9 minutes of one core for the tests (two run at a time) and, without ccache, 50 CPU-minutes to build;
# .ci/run runs it last.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build="${ZRHAB_ASAN_BUILD:-build-asan}"  # another build folder when asked (ignored by git as build-*)
regex="${1:-^(WorldGenSession|InfantryBattleRunTest|InfantryBattleDirectRunTest|CombinedBattleRunTest|ScenarioObjectsRunTest)\.}"
# The game folder the plain build made (./test.sh runs first in CI) is copied rather than made again
# by sanitized generators; ZRHAB_GAME_DIR names another, and without one the folder is made here.
game="${ZRHAB_GAME_DIR:-build/game}"
from=""
if [ -d "$game/data_files" ]; then
  from=$(cd "$game" && pwd)
  echo "asan-session: the game folder is copied from $from"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZRHAB_SANITIZE=ON -DZRHAB_BENCH=OFF \
  -DZRHAB_GAME_FOLDER_FROM="$from" >/dev/null
# One program holds the tests run here (tests/Sanitized), so no other test source is compiled.
cmake --build "$build" --target test_sanitized_session

# The system libraries' own leaks (the GL driver, fonts) are named in scripts/lsan.supp; never ours.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
log="$build/asan-session.log"
status=0
# Every line goes to the log, passing tests' too, so that reports of programs the test runs are seen.
# Two at a time: in CI the fuzzers finish first and would otherwise leave a core idle to the end.
ctest --test-dir "$build" -R "$regex" --no-tests=error -j "${ZRHAB_ASAN_JOBS:-2}" -V > "$log" 2>&1 || status=1
grep -E "^ *[0-9]+/[0-9]+ Test|tests passed|tests failed" "$log" || true
# A report from a program whose exit code nobody checks still fails the run.
if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer" "$log"; then
  echo "asan-session: sanitizer report in $log" >&2
  status=1
fi
if [ $status -ne 0 ]; then
  echo "asan-session: FAILED (the whole log: $log)" >&2
  grep -nE -A40 "ERROR: (Address|Leak)Sanitizer|runtime error:" "$log" | head -200 >&2 || tail -80 "$log" >&2
  # A failed check of a test, with what it compared.
  grep -nE -A12 "^ *[0-9]+: .*: Failure$" "$log" | head -150 >&2 || true
fi
exit $status
