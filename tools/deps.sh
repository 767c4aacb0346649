#!/usr/bin/env bash
# Installs the Debian packages the project builds and runs with. Quick when
# everything is already there: apt is only called for missing packages.
# `deps.sh fuzz` adds what the fuzz build needs (tools/fuzz.sh), `deps.sh
# measure` the tracer that tools/soak/syncs.sh counts disk syncs with.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libcurl4-openssl-dev libsqlite3-dev rapidjson-dev libpugixml-dev
  fonts-wqy-microhei zlib1g-dev libpng-dev libdeflate-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # The window check: a virtual X server, mouse clicks sent through it and
  # pictures of the window (xwd).
  xvfb xdotool x11-apps
)
# clang with its libFuzzer and sanitizer runtimes, and llvm-symbolizer for
# readable crash stacks.
FUZZ_PACKAGES=(clang libclang-rt-14-dev llvm)
if [ "${1:-}" = "fuzz" ]; then PACKAGES+=("${FUZZ_PACKAGES[@]}"); fi
if [ "${1:-}" = "measure" ]; then PACKAGES+=(strace); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y "${missing[@]}"
fi
