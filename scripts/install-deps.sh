#!/usr/bin/env bash
# Installs the Debian 12 packages that Brindlemark needs to build, run and test.
set -euo pipefail
packages=(
  cmake g++ make pkg-config
  qt6-base-dev            # Widgets, Gui, PrintSupport, Test and the offscreen/xcb platforms
  ghostscript             # the PostScript-to-PDF converter (brings fonts-urw-base35)
  libgtest-dev libgmock-dev libbenchmark-dev
  epstool libtiff-tools poppler-utils   # validators used by the tests
  clang libclang-rt-14-dev              # the settings-reader fuzzer
  clang-format                          # the format check
  xvfb xauth              # a real window without a display
)
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
