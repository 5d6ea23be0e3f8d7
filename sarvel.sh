#!/usr/bin/env bash
# Sets up (first time), builds and starts Sarvel.
#   ./sarvel.sh [SCRIPT [/compile|/compiletest]]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" workbench >&2
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi
if [ $# -eq 0 ]; then
  set -- "$here/examples/Demo/Demo.iss"
fi
exec "$here/build/bin/sarvel" "$@"
