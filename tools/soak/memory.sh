#!/usr/bin/env bash
# Memory of one run of random play, measured from outside the program:
#   tools/soak/memory.sh SEED MOVES [BUILD_DIR]
# plays MOVES moves of SEED (torvane_soakscript) headless on the random-play
# tests' crafted save (past the tutorial, today's reward taken, heroes 16, 12
# and 9 seated, 105 knives), drawing one frame in 15, with the game server
# on a closed loopback port. With SEED "help" it opens instead, MOVES times,
# the full help (13 pages, the save's frontier made level 13) from the
# battle's main menu, turns every page, and leaves it for a new battle.
# It prints the exit status, the peak resident set (/usr/bin/time's
# maximum), and the resident set sampled five times a second: the number of
# samples, their range, the means of the second and the last tenth of the
# run, the mean of every tenth and the low of every tenth; the same for its
# anonymous part. SMAPS=1 also keeps the memory map at the highest sample
# and prints its resident set by holder: the program's own pages, the
# shared libraries, the fonts (mapped read-only), the heap, the large
# anonymous mappings (64 KiB or more: the pixel buffers of decoded pictures
# and drawing targets, large heap blocks, the threads' heaps), and the rest. HEAPTRACK=1 runs
# the program under heaptrack instead (slower; the profile is left in
# /tmp/torvane-heaptrack-SEED-MOVES.zst); KEEP_WORK=1 keeps the run's
# directory (its log, script, samples and data) in /tmp.
set -euo pipefail
seed=${1:?usage: memory.sh SEED MOVES [BUILD_DIR]}
moves=${2:?usage: memory.sh SEED MOVES [BUILD_DIR]}
build=$(cd "${3:-build}" && pwd)
work=$(mktemp -d /tmp/torvane-memory-XXXXXX)
trap '[[ -n "${KEEP_WORK:-}" ]] || rm -rf "$work"' EXIT

# shellcheck source=tools/soak/crafted-save.sh
source "$(dirname "$0")/crafted-save.sh"
craft_save "$build" "$work/data"
if [[ "$seed" == help ]]; then
  sqlite3 "$work/data/KELVData.db" "update game_levels set level_completion = case when level_uid < 13 then 1
    when level_uid = 13 then 2 else 0 end"
  # Design points: the bottom bar's main-menu button (988, 38), the menu's
  # first row, the help (540, 1555), the help's next button (540, 85).
  tap() { printf '%d down %d %d\n%d up %d %d\n' "$1" "$2" "$3" $(($1 + 2)) "$2" "$3"; }
  frame=300
  for _ in $(seq "$moves"); do
    tap $frame 988 38
    tap $((frame + 60)) 540 1555
    for page in $(seq 13); do tap $((frame + 120 + 40 * page)) 540 85; done
    frame=$((frame + 900))
  done > "$work/script.txt"
  printf '%d key back\n' "$frame" >> "$work/script.txt"
else
  "$build/tools/soak/torvane_soakscript" "$seed" "$moves" > "$work/script.txt"
fi
last=$(tail -n 1 "$work/script.txt" | cut -d' ' -f1)
# Port 1 on the loopback: nothing listens there, the login fails at once.
args=(--headless --assets "$build/Resources" --data-dir "$work/data" --draw-every 15 --frames $((last + 600)) --server 127.0.0.1:1
      --log "$work/log.txt" --touch-script "$work/script.txt")

if [[ "${HEAPTRACK:-0}" == 1 ]]; then
  heaptrack -o "/tmp/torvane-heaptrack-$seed-$moves" "$build/host/torvane" "${args[@]}" > /dev/null
  exit 0
fi

/usr/bin/time -v -o "$work/time.txt" "$build/host/torvane" "${args[@]}" > /dev/null 2>&1 &
timer=$!
# The program is the time command's child; sample its resident set.
pid=""
for _ in $(seq 100); do
  pid=$(pgrep -P "$timer" || true)
  [[ -n "$pid" ]] && break
  sleep 0.05
done
: > "$work/rss.txt"
highest=0
while [[ -n "$pid" ]] && kill -0 "$pid" 2> /dev/null; do
  sample=$(awk '/^VmRSS:/ { rss = $2 } /^RssAnon:/ { anon = $2 } END { if (rss) print rss, anon }' \
    "/proc/$pid/status" 2> /dev/null || true)
  if [[ -n "$sample" ]]; then
    echo "$sample" >> "$work/rss.txt"
    rss=${sample%% *}
    if [[ "${SMAPS:-0}" == 1 && "$rss" -gt "$highest" ]]; then
      highest=$rss
      cp "/proc/$pid/smaps" "$work/peak.smaps.new" 2> /dev/null && mv "$work/peak.smaps.new" "$work/peak.smaps"
    fi
  fi
  sleep 0.2
done
status=0
wait "$timer" || status=$?
peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$work/time.txt")
awk -v seed="$seed" -v moves="$moves" -v status="$status" -v peak="$peak" -v wall="$wall" '
  # The means of the second and the last tenth, the mean of every tenth,
  # and the low of every tenth (its tenth percentile: the battle with little
  # else open), which does not depend on the mix of screens the tenth
  # happened to show: a rise there is memory the run kept.
  function tenths(column, what,    t, s2, s10, i, k, s, c, x, j) {
    t = int(n / 10); s2 = 0; s10 = 0
    for (i = t + 1; i <= 2 * t; i++) s2 += v[column, i]
    for (i = n - t + 1; i <= n; i++) s10 += v[column, i]
    printf "%s: second tenth %.1f MB, last tenth %.1f MB; means of the tenths:", what, s2 / t / 1024, s10 / t / 1024
    for (k = 0; k < 10; k++) {
      s = 0; c = 0
      for (i = int(k * n / 10) + 1; i <= int((k + 1) * n / 10); i++) { s += v[column, i]; c++ }
      printf " %.0f", s / c / 1024
    }
    printf "; lows of the tenths:"
    for (k = 0; k < 10; k++) {
      c = 0
      for (i = int(k * n / 10) + 1; i <= int((k + 1) * n / 10); i++) w[++c] = v[column, i]
      for (i = 2; i <= c; i++) { x = w[i]; j = i - 1; while (j > 0 && w[j] > x) { w[j + 1] = w[j]; j-- } w[j + 1] = x }
      printf " %.1f", w[int(c / 10) + 1] / 1024
    }
    printf "\n"
  }
  { v[1, NR] = $1; v[2, NR] = $2 }
  END {
    n = NR; lo = 1e18; hi = 0
    for (i = 1; i <= n; i++) { if (v[1, i] < lo) lo = v[1, i]; if (v[1, i] > hi) hi = v[1, i] }
    printf "seed %s, %s moves: exit %s, %s, peak %.1f MB; %d samples from %.1f to %.1f MB\n", seed, moves, status, wall, peak / 1024, n, lo / 1024, hi / 1024
    if (n < 10) { printf "too few samples for tenths\n"; exit }
    tenths(1, "resident set")
    # Its anonymous part is the program'"'"'s own memory (heap, pictures,
    # drawing targets); the rest is pages of files: code of the program and
    # its libraries as it first runs, and the fonts.
    tenths(2, "anonymous part")
  }' "$work/rss.txt"

if [[ "${SMAPS:-0}" == 1 && -s "$work/peak.smaps" ]]; then
  awk -v program="$build/host/torvane" '
    /^[0-9a-f]+-[0-9a-f]+ / { path = NF >= 6 ? $6 : ""; next }
    /^Size:/ {
      if (path == program) kind = "program"
      else if (path ~ /\.(ttf|otf|ttc)$/) kind = "fonts"
      else if (path ~ /\.so/) kind = "libraries"
      else if (path == "[heap]") kind = "heap"
      else if (path == "" && $2 >= 64) kind = "large anonymous"
      else kind = "other"
    }
    /^Rss:/ { held[kind] += $2; total += $2 }
    END {
      printf "at the highest sample, %.1f MB:", total / 1024
      split("program,libraries,fonts,heap,large anonymous,other", kinds, ",")
      for (i = 1; i <= 6; i++) printf " %s %.1f MB%s", kinds[i], held[kinds[i]] / 1024, i < 6 ? "," : "\n"
    }' "$work/peak.smaps"
fi
