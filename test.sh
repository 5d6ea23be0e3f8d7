#!/usr/bin/env bash
# Sets up the machine (first time), builds everything and runs every test,
# then gives the parser fuzz targets a short run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./scripts/setup.sh
./scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@")
# A fixed seed keeps this short run repeatable; scripts/fuzz.sh alone explores anew.
SARVEL_FUZZ_SEED="${SARVEL_FUZZ_SEED:-1}" ./scripts/fuzz.sh "${SARVEL_FUZZ_SECONDS:-15}"
