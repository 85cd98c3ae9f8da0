#!/usr/bin/env bash
# Builds the libFuzzer targets with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang: the fuzz preset) into build-fuzz/ and fuzzes the given extensions one
# after the other through one of them, niced, in slices, until the CPU time
# spent reaches the goal.
#
#   scripts/fuzz.sh build                      build only
#   scripts/fuzz.sh run TARGET CPU_SECONDS SLICE EXT...
#       TARGET: analyze (decode and analyse), preview (decode for the sound device)
#               or tags (write key and tempo tags)
#       e.g. scripts/fuzz.sh run preview 1800 300 wav mp3 m4a
#
# Corpora grow in build-fuzz/work/corpus/<target>/<ext>/, crashes land in
# build-fuzz/work/crashes/ and every slice appends one line (target, extension,
# wall and CPU seconds, runs) to build-fuzz/work/fuzz-log.tsv. A crash to keep
# goes into fuzz/regressions/<ext>/ with a regression test beside the fix.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ZOVRA_FUZZ_BUILD_DIR:-build-fuzz}
work=$build_dir/work

build() {
  ./scripts/setup.sh
  cmake --preset fuzz -B "$build_dir" >/dev/null
  cmake --build "$build_dir" --target zovra_analyze_fuzzer zovra_preview_fuzzer zovra_tags_fuzzer
}

run() {
  local name=$1 goal=$2 slice=$3
  shift 3
  case "$name" in
    analyze | preview | tags) ;;
    *) echo "unknown fuzz target: $name (analyze, preview or tags)" >&2; exit 2 ;;
  esac
  local fuzzer=$build_dir/fuzz/zovra_${name}_fuzzer
  mkdir -p "$work/crashes" "$work/logs"
  [ -f "$work/fuzz-log.tsv" ] || printf 'start\ttarget\text\twall_s\tcpu_s\truns\texit\n' >"$work/fuzz-log.tsv"
  local spent=0
  while [ "$spent" -lt "$goal" ]; do
    for ext in "$@"; do
      mkdir -p "$work/corpus/$name/$ext"
      local log=$work/logs/$name-$ext-$(date +%H%M%S).log
      local start=$SECONDS rc=0 times=$work/logs/$name-$ext.time
      # GNU time reports user + system seconds of the fuzzer.
      ZOVRA_FUZZ_EXTENSION=$ext /usr/bin/time -f '%U %S' -o "$times" \
        nice -n 5 "$fuzzer" -max_total_time="$slice" -rss_limit_mb=2048 -timeout=30 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$work/crashes/$name-$ext-" \
        "$work/corpus/$name/$ext" "fuzz/seeds/$ext" >"$log" 2>&1 || rc=$?
      local cpu runs
      cpu=$(awk 'END {printf "%d", $1 + $2}' "$times")
      runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
      printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$name" "$ext" $((SECONDS - start)) "$cpu" \
        "${runs:-0}" "$rc" \
        >>"$work/fuzz-log.tsv"
      spent=$((spent + cpu))
      [ "$spent" -ge "$goal" ] && break
    done
  done
}

case "${1:-}" in
  build) build ;;
  run) shift; build; run "$@" ;;
  *) echo "usage: $0 build | run analyze|preview|tags CPU_SECONDS SLICE_SECONDS EXT..." >&2; exit 2 ;;
esac
