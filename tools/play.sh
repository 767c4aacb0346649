#!/usr/bin/env bash
# Installs what is needed, builds the game (the program and the assets and
# database it reads, none of the tests or benchmarks), and runs it.
# Arguments go to torvane.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
BUILD_TARGET=torvane bash tools/build.sh
# The program names this script when it tells how to run without a display.
TORVANE_LAUNCHER="bash tools/play.sh" exec "${BUILD_DIR:-build}/host/torvane" "$@"
