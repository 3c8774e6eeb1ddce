#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test (GUI tests on Qt's offscreen platform):
# first the plain build's suite, in which every test case runs in a process of its own and every
# test binary runs once more whole, then the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (unoptimised, which halves its build time; the fuzzer
# runs briefly there).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
sanitized=${SANITIZED_BUILD_DIR:-$here/build-asan}
"$here/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen

BUILD_DIR=$build "$here/scripts/build.sh"
(cd "$build" && ctest --output-on-failure -j"$(nproc)")

BUILD_DIR=$sanitized "$here/scripts/build.sh" -DBRM_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug
(cd "$sanitized" && ctest --output-on-failure -j"$(nproc)")
