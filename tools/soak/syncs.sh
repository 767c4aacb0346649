#!/usr/bin/env bash
# Disk syncs of one run of random play, counted from outside the program:
#   tools/soak/syncs.sh SEED [MOVES] [BUILD_DIR]
# plays MOVES gestures (default 300) of SEED (torvane_soakscript, then its
# settling sequence and the back key, which saves and stops the program)
# headless on the random-play tests' crafted save (past the tutorial,
# today's reward taken, heroes 16, 12 and 9 seated, 105 knives), drawing one
# frame in 15, with the game server on a closed loopback port, under
# `strace -f -c -e trace=fsync,fdatasync`. It prints the exit status, the
# count of each call over all threads, the files beside the save after the
# run, and how many board saves the log shows. AGAIN=1 plays the same
# gestures a second time on the save the first run left and counts that
# run as well (a save whose write-ahead log is already on).
set -euo pipefail
seed=${1:?usage: syncs.sh SEED [MOVES] [BUILD_DIR]}
moves=${2:-300}
build=$(cd "${3:-build}" && pwd)
bash "$(dirname "$0")/../deps.sh" measure > /dev/null
work=$(mktemp -d /tmp/torvane-syncs-XXXXXX)
trap '[[ -n "${KEEP_WORK:-}" ]] || rm -rf "$work"' EXIT

# shellcheck source=tools/soak/crafted-save.sh
source "$(dirname "$0")/crafted-save.sh"
craft_save "$build" "$work/data"
"$build/tools/soak/torvane_soakscript" "$seed" "$moves" > "$work/script.txt"
last=$(tail -n 1 "$work/script.txt" | cut -d' ' -f1)
count() { awk -v call="$1" '$NF == call { n = $4 } END { print n + 0 }' "$work/strace.txt"; }
run() {
  local status=0
  strace -f -c -e trace=fsync,fdatasync -o "$work/strace.txt" \
    "$build/host/torvane" --headless --assets "$build/Resources" --data-dir "$work/data" --draw-every 15 \
    --frames $((last + 600)) --server 127.0.0.1:1 --log "$work/log.txt" --touch-script "$work/script.txt" \
    > /dev/null 2>&1 || status=$?
  # The board save logs its 56 statements; the last cell's marks each save.
  local boards
  boards=$(grep -c 'where card_column = 7 and card_row = 6 \*' "$work/log.txt" || true)
  printf '%s: seed %s, %s gestures: exit %s; fsync %s, fdatasync %s; %s board saves\n' \
    "$1" "$seed" "$moves" "$status" "$(count fsync)" "$(count fdatasync)" "$boards"
  printf 'beside the save after the run:'
  (cd "$work/data" && for f in KELVData.db*; do printf ' %s (%s bytes)' "$f" "$(stat -c %s "$f")"; done)
  printf '\n'
}
run "first run"
if [[ "${AGAIN:-0}" == 1 ]]; then run "second run"; fi
