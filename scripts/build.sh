#!/usr/bin/env bash
# Configures and builds into build/ (override with BUILD_DIR): everything, or
# with "--target NAME" first only that target and what it needs. Further
# arguments go to the configure step. CMAKE_BUILD_PARALLEL_LEVEL, when set,
# is the number of build jobs; otherwise there is one per processor.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
target=()
if [ "${1:-}" = --target ]; then
  target=(--target "$2")
  shift 2
fi
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${target[@]}"
