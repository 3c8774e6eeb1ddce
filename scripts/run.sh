#!/usr/bin/env bash
# Installs what is needed, builds the program alone (not the tests, benchmarks
# and fuzzer), and starts Brindlemark.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" --target brindlemark
exec "${BUILD_DIR:-$here/build}/app/brindlemark"
