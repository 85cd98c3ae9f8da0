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
#       or, an hour each, side by side:
#            scripts/fuzz.sh run analyze 3600 300 wav mp3 m4a aac flac aiff caf &
#            scripts/fuzz.sh run tags 3600 300 mp3 flac m4a wav aiff
#   scripts/fuzz.sh ci SECONDS                 what ./dev.sh test runs: every
#       target on each of its extensions for SECONDS, from the seeds and the
#       saved crashes, as many at once as there are cores; fails on a finding
#       (found inputs are not kept). The mutations follow a fixed seed, so a
#       run repeats the one before it on the same build: CI does not go red
#       by chance, and a longer run only goes further down the same path
#
# Mutations draw on fuzz/zovra.dict: chunk, atom, frame and tag names.
# Corpora grow in build-fuzz/work/corpus/<target>/<ext>/, crashes land in
# build-fuzz/work/crashes/ and every slice appends one line (target, extension,
# wall and CPU seconds, runs) to build-fuzz/work/fuzz-log.tsv. A crash to keep
# goes into fuzz/regressions/<ext>/ with a regression test beside the fix.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ZOVRA_FUZZ_BUILD_DIR:-build-fuzz}
work=$build_dir/work

build() {
  cmake --preset fuzz -B "$build_dir" >/dev/null
  cmake --build "$build_dir" --target zovra_analyze_fuzzer zovra_preview_fuzzer zovra_tags_fuzzer
}

# The extensions each target is fuzzed on: the containers whose code it reaches.
extensions_of() {
  case "$1" in
    analyze) echo wav mp3 m4a aac flac aiff caf ;;
    preview) echo mp3 aac m4a wav ;;
    tags) echo mp3 flac m4a wav aiff ;;
  esac
}

# One short run of TARGET on EXT; new inputs go to a scratch folder that is
# dropped, the seeds and saved crashes stay as they are.
ci_one() {
  local name=$1 ext=$2 seconds=$3
  local scratch log rc=0
  scratch=$(mktemp -d)
  log=$work/logs/ci-$name-$ext.log
  ZOVRA_FUZZ_EXTENSION=$ext "$build_dir/fuzz/zovra_${name}_fuzzer" -max_total_time="$seconds" -seed=1 \
    -rss_limit_mb=2048 -timeout=30 -max_len=65536 -dict=fuzz/zovra.dict -print_final_stats=1 \
    -artifact_prefix="$work/crashes/$name-$ext-" \
    "$scratch" "fuzz/seeds/$ext" $([ -d "fuzz/regressions/$ext" ] && echo "fuzz/regressions/$ext") \
    >"$log" 2>&1 || rc=$?
  rm -rf "$scratch"
  if [ "$rc" -ne 0 ]; then
    echo "FAILED: $name on .$ext (exit $rc), input in $work/crashes/" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
  echo "$name .$ext: $(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1) runs"
}

ci() {
  local seconds=$1
  mkdir -p "$work/crashes" "$work/logs"
  export -f ci_one
  export build_dir work
  for name in analyze preview tags; do
    for ext in $(extensions_of "$name"); do echo "$name $ext"; done
  done | xargs -P "$(nproc)" -L 1 bash -c 'ci_one "$0" "$1" '"$seconds"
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
        -print_final_stats=1 -dict=fuzz/zovra.dict -artifact_prefix="$work/crashes/$name-$ext-" \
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
  build) ./scripts/setup.sh; build ;;
  run) shift; ./scripts/setup.sh; build; run "$@" ;;
  ci) build; ci "${2:?seconds}" ;;
  *) echo "usage: $0 build | run analyze|preview|tags CPU_SECONDS SLICE_SECONDS EXT... | ci SECONDS" >&2; exit 2 ;;
esac
