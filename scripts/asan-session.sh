#!/usr/bin/env bash
# Builds the generated-world tests under AddressSanitizer, LeakSanitizer and UBSan and runs the
# campaign session (start, three turns, release, start again) and the session's own tests there.
# Not part of .ci/run: a second full build under the sanitizers costs more than CI's budget.
# Usage: scripts/asan-session.sh [ctest regex]   (default: the session tests)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-asan
regex="${1:-WorldGenSession|CampaignSession}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZRHAB_SANITIZE=ON -DZRHAB_BENCH=OFF >/dev/null
cmake --build "$build" --target test_worldgen test_manager
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" -R "$regex" --output-on-failure
