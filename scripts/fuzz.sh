#!/usr/bin/env bash
# Builds the libFuzzer target with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang) into build-fuzz/ and fuzzes the given extensions one after the other,
# niced, in slices, until the CPU time spent reaches the target.
#
#   scripts/fuzz.sh build                      build only
#   scripts/fuzz.sh run CPU_SECONDS SLICE EXT...
#       e.g. scripts/fuzz.sh run 1800 300 wav mp3 m4a
#
# Corpora grow in build-fuzz/work/corpus/<ext>/, crashes land in
# build-fuzz/work/crashes/ and every slice appends one line (extension, wall
# and CPU seconds, runs) to build-fuzz/work/fuzz-log.tsv. A crash to keep goes
# into fuzz/regressions/<ext>/ with a regression test beside the fix.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ZOVRA_FUZZ_BUILD_DIR:-build-fuzz}
work=$build_dir/work

build() {
  ./scripts/setup.sh
  CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZOVRA_BUILD_FUZZERS=ON -DZOVRA_SANITIZE=address,undefined \
    -DZOVRA_BUILD_TESTS=OFF -DZOVRA_BUILD_BENCH=OFF -DZOVRA_BUILD_GUI=OFF >/dev/null
  cmake --build "$build_dir" --target zovra_analyze_fuzzer
}

run() {
  local target=$1 slice=$2
  shift 2
  local fuzzer=$build_dir/fuzz/zovra_analyze_fuzzer
  mkdir -p "$work/crashes" "$work/logs"
  [ -f "$work/fuzz-log.tsv" ] || printf 'start\text\twall_s\tcpu_s\truns\texit\n' >"$work/fuzz-log.tsv"
  local spent=0
  while [ "$spent" -lt "$target" ]; do
    for ext in "$@"; do
      mkdir -p "$work/corpus/$ext"
      local log=$work/logs/$ext-$(date +%H%M%S).log
      local start=$SECONDS rc=0 times=$work/logs/$ext.time
      # GNU time reports user + system seconds of the fuzzer.
      ZOVRA_FUZZ_EXTENSION=$ext /usr/bin/time -f '%U %S' -o "$times" \
        nice -n 19 "$fuzzer" -max_total_time="$slice" -rss_limit_mb=2048 -timeout=30 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$work/crashes/$ext-" \
        "$work/corpus/$ext" "fuzz/seeds/$ext" >"$log" 2>&1 || rc=$?
      local cpu runs
      cpu=$(awk 'END {printf "%d", $1 + $2}' "$times")
      runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
      printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$ext" $((SECONDS - start)) "$cpu" "${runs:-0}" "$rc" \
        >>"$work/fuzz-log.tsv"
      spent=$((spent + cpu))
      [ "$spent" -ge "$target" ] && break
    done
  done
}

case "${1:-}" in
  build) build ;;
  run) shift; build; run "$@" ;;
  *) echo "usage: $0 build | run CPU_SECONDS SLICE_SECONDS EXT..." >&2; exit 2 ;;
esac
