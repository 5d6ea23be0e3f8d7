#!/usr/bin/env bash
# Sets up the machine (first time), builds everything and runs every test,
# then gives the parser fuzz targets a short run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./scripts/setup.sh
./scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@")
./scripts/fuzz.sh "${SARVEL_FUZZ_SECONDS:-15}"
