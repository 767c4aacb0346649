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

# As many jobs as cores, but no more compilers at once than the available
# memory holds. The heaviest translation unit, tests/startup/AppDelegateTest.cpp,
# peaks at 600 MB resident in the normal build (RelWithDebInfo) and at
# 625 MB in the sanitizer build (Debug, ASan + UBSan); every other file
# takes less (peak resident set of each compile in compile_commands.json,
# measured with /usr/bin/time, GCC 12).
peak_kb=600000
if grep -q '^TORVANE_SANITIZE:BOOL=ON$' "$BUILD_DIR/CMakeCache.txt"; then peak_kb=625000; fi
jobs=$(nproc)
available_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
if [ -n "$available_kb" ]; then
  fit=$((available_kb / peak_kb))
  if ((fit < jobs)); then jobs=$fit; fi
  if ((jobs < 1)); then jobs=1; fi
fi
cmake --build "$BUILD_DIR" -j "$jobs" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
