#!/usr/bin/env bash
# Builds the fuzz targets with clang under ASan+UBSan and runs each for the given seconds.
# Usage: scripts/fuzz.sh [SECONDS]   (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZRHAB_FUZZ=ON -DZRHAB_ALLOCATOR=system >/dev/null
cmake --build "$build" --target fuzz_all
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER=offscreen ZRHAB_NO_MESSAGEBOX=1
status=0
shopt -s nullglob
for target in "$build"/bin/fuzz_*; do
  name=$(basename "$target")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  echo "== $name for ${seconds}s"
  # Crash, leak and timeout inputs go beside the log, never into the checkout.
  if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 \
       -artifact_prefix="$build/$name-" -print_final_stats=1 "$corpus" > "$build/$name.log" 2>&1; then
    echo "FAILED: $name (see $build/$name.log and $build/$name-*)"; tail -40 "$build/$name.log"; status=1
  else
    grep -E "stat::number_of_executed_units|Done" "$build/$name.log" | tail -2 || true
  fi
done
exit $status
