#!/usr/bin/env bash
# Builds the settings-reader fuzzer with clang (the main build uses g++) and
# runs it for a while on the seed corpus. Usage: run_settings_fuzz.sh SOURCE_DIR WORK_DIR SECONDS
set -euo pipefail
src=$1
work=$2
seconds=${3:-20}
clang=$(command -v clang++ || true)
if [ -z "$clang" ]; then
  echo "clang++ is not installed: fuzzer skipped"
  exit 77
fi
mkdir -p "$work/found" "$work/artifacts"
"$clang" -std=c++20 -O1 -g -ffp-contract=off \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$src" \
  "$src/tests/fuzz/settings_fuzz.cpp" "$src/output/settings.cpp" "$src/numtext/numtext.cpp" \
  -o "$work/settings_fuzz"
# New inputs go to the work folder; the seed corpus in the source tree stays as it is.
"$work/settings_fuzz" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
  -dict="$src/tests/fuzz/settings.dict" -artifact_prefix="$work/artifacts/" -print_final_stats=1 \
  "$work/found" "$src/tests/fuzz/corpus"
