#!/usr/bin/env bash
# Configures (once) and builds the project into ${BUILD_DIR:-build}.
# Extra CMake cache options can be passed in CMAKE_ARGS, and BUILD_TARGET
# builds one target instead of all.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  # shellcheck disable=SC2086
  cmake -S . -B "$BUILD_DIR" ${CMAKE_ARGS:-}
fi
cmake --build "$BUILD_DIR" -j "$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
