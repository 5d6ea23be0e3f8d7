#!/usr/bin/env bash
# Configures and builds into build/ (or $SARVEL_BUILD_DIR) with two jobs.
#   scripts/build.sh [TARGET...]        (default: everything)
# SARVEL_SANITIZE=1 makes the folder a checked build (AddressSanitizer and
# UndefinedBehaviorSanitizer), as ./test.sh uses in build-asan/.
# The folder is configured again whenever what set-up produced has changed
# since the last configuration (scripts/setup.sh writes third_party/setup.stamp):
# a QScintilla built on a later run, or a tool installed since, is then found.
# A compiler cache (ccache) is used when installed; it only saves time.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
dir="${SARVEL_BUILD_DIR:-build}"
stamp="third_party/setup.stamp"
args=()
command -v ninja >/dev/null && args+=(-G Ninja)
if command -v ccache >/dev/null; then
  args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ "${SARVEL_SANITIZE:-0}" = 1 ]; then
  # Light optimisation and line tables only: quicker to build, reports still name the line.
  args+=(-DSARVEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1")
else
  args+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

cached() { sed -n "s/^$1:[A-Z]*=//p" "$dir/CMakeCache.txt" 2>/dev/null; }

if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" "${args[@]}"
elif { [ -f "$stamp" ] && ! cmp -s "$stamp" "$dir/setup.stamp"; } \
     || [ ! -f "$(cached QSCINTILLA_LIBRARY)" ]; then
  echo "build: set-up has changed since the last configuration; configuring $dir again"
  # Forget the editor library found last time; the rest is searched anew by CMake itself.
  cmake -S . -B "$dir" -U 'QSCINTILLA_*' "${args[@]}"
fi
[ -f "$stamp" ] && cp "$stamp" "$dir/setup.stamp"
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$dir" -j2 "${targets[@]}"
