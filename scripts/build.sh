#!/usr/bin/env bash
# Configures and builds into build/ (or $SARVEL_BUILD_DIR) with two jobs.
# The folder is configured again whenever what set-up produced has changed
# since the last configuration (scripts/setup.sh writes third_party/setup.stamp):
# a QScintilla built on a later run, or a tool installed since, is then found.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
dir="${SARVEL_BUILD_DIR:-build}"
stamp="third_party/setup.stamp"
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)

cached() { sed -n "s/^$1:[A-Z]*=//p" "$dir/CMakeCache.txt" 2>/dev/null; }

if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
elif { [ -f "$stamp" ] && ! cmp -s "$stamp" "$dir/setup.stamp"; } \
     || [ ! -f "$(cached QSCINTILLA_LIBRARY)" ]; then
  echo "build: set-up has changed since the last configuration; configuring $dir again"
  # Forget the editor library found last time; the rest is searched anew by CMake itself.
  cmake -S . -B "$dir" -U 'QSCINTILLA_*'
fi
[ -f "$stamp" ] && cp "$stamp" "$dir/setup.stamp"
cmake --build "$dir" -j2
