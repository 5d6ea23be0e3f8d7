#!/usr/bin/env bash
# Builds the libFuzzer targets of the script model with clang in build-fuzz/
# and runs each for the given number of seconds (default 30). SARVEL_FUZZ_SEED
# fixes the fuzzer's random seed, so a run can be repeated exactly.
set -euo pipefail
SECONDS_PER_TARGET="${1:-30}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build-fuzz"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ is not installed (scripts/setup.sh installs it)" >&2
  exit 1
fi
if [ ! -f "$BUILD/build.ninja" ] && [ ! -f "$BUILD/Makefile" ]; then
  GEN=()
  command -v ninja >/dev/null 2>&1 && GEN=(-G Ninja)
  cmake -S "$ROOT/tests/fuzz" -B "$BUILD" "${GEN[@]}" -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" -j2 --target fuzz_entryline fuzz_load
status=0
for target in fuzz_entryline fuzz_load; do
  corpus="$BUILD/corpus-$target"
  mkdir -p "$corpus"
  seeds=()
  if [ "$target" = fuzz_load ]; then
    # The scripts the tests carry, plus the corpus of real ones when present.
    seeds=("$ROOT/tests/fixtures/scripts")
    for c in "${SARVEL_CORPUS:-}" "$ROOT/../shared/corpus"; do
      if [ -n "$c" ] && [ -d "$c" ]; then seeds+=("$c"); break; fi
    done
  fi
  echo "fuzz.sh: running $target for ${SECONDS_PER_TARGET}s"
  if ! (cd "$BUILD" && "$BUILD/fuzz/$target" -max_total_time="$SECONDS_PER_TARGET" -max_len=65536 ${SARVEL_FUZZ_SEED:+-seed=$SARVEL_FUZZ_SEED} \
          -print_final_stats=1 -artifact_prefix="$BUILD/$target-" "$corpus" "${seeds[@]}" 2>"$BUILD/$target.log"); then
    echo "fuzz.sh: $target found a failure; see $BUILD/$target.log and $BUILD/$target-*" >&2
    tail -40 "$BUILD/$target.log" >&2
    status=1
  else
    grep -E "stat::number_of_executed_units|Done" "$BUILD/$target.log" | tail -2 || true
  fi
done
exit $status
