#!/usr/bin/env bash
# Installs what is needed, builds, and runs the game. Arguments go to torvane.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
bash tools/build.sh
# The program names this script when it tells how to run without a display.
TORVANE_LAUNCHER="bash tools/play.sh" exec "${BUILD_DIR:-build}/host/torvane" "$@"
