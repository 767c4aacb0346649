#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang and libFuzzer in build-fuzz/ and
# runs each for a bounded number of executions on a copy of its seed corpus.
# Any crash, sanitizer report, leak or hang fails the script; what the
# fuzzer found is left in build-fuzz/fuzz-run/<target>/.
#
#   FUZZ_RUNS=N        executions per target (default 200000; -1: no limit)
#   FUZZ_MAX_TIME=S    stop a target after S seconds all the same (default 240)
#   FUZZ_TARGETS="a b" run only these targets (default: every target)
#   FUZZ_ARGS="..."    further libFuzzer options, e.g. "-jobs=4 -workers=4"
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh fuzz

BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
RUNS="${FUZZ_RUNS:-200000}"
MAX_TIME="${FUZZ_MAX_TIME:-240}"

BUILD_DIR="$BUILD_DIR" BUILD_TARGET=fuzz_targets \
  CMAKE_ARGS="-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTORVANE_FUZZ=ON -DTORVANE_BENCH=OFF" \
  bash tools/build.sh

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && command -v llvm-symbolizer >/dev/null; then
  export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer)"
fi

targets="${FUZZ_TARGETS:-$(cat "$BUILD_DIR/fuzz/targets.txt")}"
run_dir="$BUILD_DIR/fuzz-run"

# One target: a fresh copy of its corpus (new inputs go there, the committed
# seeds stay as they are), its log, and any crash file beside them.
run_target() {
  local name="$1" work="$run_dir/$1"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  cp fuzz/corpus/"$name"/* "$work/corpus/"
  # shellcheck disable=SC2086
  "$BUILD_DIR/fuzz/fuzz_$name" -runs="$RUNS" -max_total_time="$MAX_TIME" -timeout=30 \
    -print_final_stats=1 -artifact_prefix="$work/" ${FUZZ_ARGS:-} "$work/corpus" \
    >"$work/log" 2>&1
}

# The targets run side by side, one process each.
declare -A pids
for name in $targets; do
  run_target "$name" &
  pids[$name]=$!
done

passed=0 failed=0
for name in $targets; do
  log="$run_dir/$name/log"
  if wait "${pids[$name]}"; then
    done_line="$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)"
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    secs="$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")"
    rss="$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")"
    cov="$(sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\) corp: \([0-9]*\).*/cov \1, ft \2, corpus \3/p' <<<"$done_line")"
    echo "fuzz $name: ${runs:-?} runs in ${secs:-?} s, no crash (${cov:-no figures}, peak ${rss:-?} MB)"
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "fuzz $name: FAILED; log and crash input in $run_dir/$name/"
    tail -n 60 "$log"
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
