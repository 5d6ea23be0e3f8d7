#!/usr/bin/env bash
# Configures (first time) and builds into build/ with two jobs.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build -j2
