#!/usr/bin/env bash
# Sets up the machine (first time), builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ and runs every test there (a memory
# error or undefined behaviour fails its test), then gives the parser fuzz
# targets a short run. Arguments go to ctest (e.g. -R tst_model).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
step() { echo "test.sh: $1 took $(( $(date +%s) - $2 )) s"; }
t=$(date +%s); ./scripts/setup.sh; step "set-up" "$t"
t=$(date +%s); SARVEL_BUILD_DIR=build-asan SARVEL_SANITIZE=1 ./scripts/build.sh; step "checked build" "$t"
t=$(date +%s)
(cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@")
step "tests" "$t"
# A fixed seed keeps this short run repeatable; scripts/fuzz.sh alone explores anew.
t=$(date +%s)
SARVEL_FUZZ_SEED="${SARVEL_FUZZ_SEED:-1}" ./scripts/fuzz.sh "${SARVEL_FUZZ_SECONDS:-15}"
step "fuzzing" "$t"
