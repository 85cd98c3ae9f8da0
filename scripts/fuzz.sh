#!/usr/bin/env bash
# Builds the libFuzzer targets with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang: the fuzz preset) into build-fuzz/ and fuzzes one of them, niced, in
# slices, until the CPU time spent reaches the goal: an audio target on the
# given extensions one after the other, any other on its own inputs.
#
#   scripts/fuzz.sh build                      build only
#   scripts/fuzz.sh run TARGET CPU_SECONDS SLICE [EXT...]
#       TARGET: analyze (decode and analyse), preview (decode for the sound device)
#               or tags (write key and tempo tags), each on the extensions EXT;
#               pathlist (the --files-from list), arguments (zovra-cli's and the
#               window's command lines), places (the files the dialogs' sidebar
#               is made of) or handover (what a second launch sends the window,
#               startup ids), without EXT
#       e.g. scripts/fuzz.sh run preview 1800 300 wav mp3 m4a
#            scripts/fuzz.sh run places 600 120
#       or, an hour each, side by side:
#            scripts/fuzz.sh run analyze 3600 300 wav mp3 m4a aac flac aiff caf &
#            scripts/fuzz.sh run tags 3600 300 mp3 flac m4a wav aiff
#   scripts/fuzz.sh ci SECONDS                 what ./dev.sh test runs: every
#       audio target on each of its extensions and every other target for
#       SECONDS, from the seeds and the saved crashes, as many at once as there
#       are cores; fails on a finding (found inputs are not kept). The
#       mutations follow a fixed seed, so a run repeats the one before it on
#       the same build: CI does not go red by chance, and a longer run only
#       goes further down the same path
#
# The audio targets' mutations draw on fuzz/zovra.dict (chunk, atom, frame and
# tag names), the others' on fuzz/<target>.dict. Corpora grow in
# build-fuzz/work/corpus/<target>/<ext>/ (<target>/<target>/ for the others),
# crashes land in build-fuzz/work/crashes/ and every slice appends one line
# (target, extension or target, wall and CPU seconds, runs) to
# build-fuzz/work/fuzz-log.tsv. A crash to keep goes into
# fuzz/regressions/<ext>/ or fuzz/regressions/<target>/ with a regression test
# beside the fix.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=fuzz/targets.sh
. fuzz/targets.sh
build_dir=${ZOVRA_FUZZ_BUILD_DIR:-build-fuzz}
work=$build_dir/work

build() {
  cmake --preset fuzz -B "$build_dir" >/dev/null
  local name targets=()
  for name in $audio_targets $byte_targets; do targets+=("zovra_${name}_fuzzer"); done
  cmake --build "$build_dir" --target "${targets[@]}"
}

# A slice's inputs and options: the seeds and saved crashes of an audio
# target's extension or of another target, and the dictionary and largest
# input for them. A list of paths, a command line or a hand-over is a few
# KiB; past that an input only takes longer to run.
inputs_of() { # target ext
  local folder=$2
  is_byte_target "$1" && folder=$1
  echo "fuzz/seeds/$folder"
  [ -d "fuzz/regressions/$folder" ] && echo "fuzz/regressions/$folder"
  return 0
}

options_of() { # target
  if is_byte_target "$1"; then
    echo "-max_len=8192"
    [ -f "fuzz/$1.dict" ] && echo "-dict=fuzz/$1.dict"
  else
    echo "-max_len=65536 -dict=fuzz/zovra.dict"
  fi
  return 0
}

# One short run of TARGET on EXT (for a target that reads no audio, EXT is its
# own name); new inputs go to a scratch folder that is dropped, the seeds and
# saved crashes stay as they are.
ci_one() {
  local name=$1 ext=$2 seconds=$3
  local scratch log rc=0 label="$name .$ext"
  [ "$name" = "$ext" ] && label=$name
  scratch=$(mktemp -d)
  log=$work/logs/ci-$name-$ext.log
  # shellcheck disable=SC2046
  ZOVRA_FUZZ_EXTENSION=$ext "$build_dir/fuzz/zovra_${name}_fuzzer" -max_total_time="$seconds" -seed=1 \
    -rss_limit_mb=2048 -timeout=30 $(options_of "$name") -print_final_stats=1 \
    -artifact_prefix="$work/crashes/$name-$ext-" \
    "$scratch" $(inputs_of "$name" "$ext") \
    >"$log" 2>&1 || rc=$?
  rm -rf "$scratch"
  if [ "$rc" -ne 0 ]; then
    echo "FAILED: $label (exit $rc), input in $work/crashes/" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
  echo "$label: $(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1) runs"
}

ci() {
  local seconds=$1
  mkdir -p "$work/crashes" "$work/logs"
  export -f ci_one inputs_of options_of is_byte_target
  export build_dir work byte_targets
  {
    for name in $audio_targets; do
      for ext in $(extensions_of "$name"); do echo "$name $ext"; done
    done
    for name in $byte_targets; do echo "$name $name"; done
  } | xargs -P "$(nproc)" -L 1 bash -c 'ci_one "$0" "$1" '"$seconds"
}

run() {
  local name=$1 goal=$2 slice=$3
  shift 3
  case " $audio_targets $byte_targets " in
    *" $name "*) ;;
    *) echo "unknown fuzz target: $name ($audio_targets $byte_targets)" >&2; exit 2 ;;
  esac
  if is_byte_target "$name"; then
    set -- "$name"
  elif [ $# -eq 0 ]; then
    echo "$name needs the extensions to fuzz it on" >&2
    exit 2
  fi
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
      # shellcheck disable=SC2046
      ZOVRA_FUZZ_EXTENSION=$ext /usr/bin/time -f '%U %S' -o "$times" \
        nice -n 5 "$fuzzer" -max_total_time="$slice" -rss_limit_mb=2048 -timeout=30 $(options_of "$name") \
        -print_final_stats=1 -artifact_prefix="$work/crashes/$name-$ext-" \
        "$work/corpus/$name/$ext" $(inputs_of "$name" "$ext") >"$log" 2>&1 || rc=$?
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
  *) echo "usage: $0 build | run TARGET CPU_SECONDS SLICE_SECONDS [EXT...] | ci SECONDS" >&2; exit 2 ;;
esac
