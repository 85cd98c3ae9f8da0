#!/usr/bin/env bash
# Runs every input of a fuzz target once through it.
#   replay.sh <target> <fuzzer> <folder>...
# An audio target (analyze, preview, tags) takes every <folder>/<extension>/
# but those of the other targets, each input as a file of that extension
# (seeds/mp3/x is read as an .mp3); any other target takes <folder>/<target>/.
set -euo pipefail
# shellcheck source=fuzz/targets.sh
. "$(dirname "$0")/targets.sh"
target=$1
fuzzer=$2
shift 2
status=0
count=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for root in "$@"; do
  [ -d "$root" ] || continue
  for dir in "$root"/*/; do
    [ -d "$dir" ] || continue
    name=$(basename "$dir")
    if is_byte_target "$target"; then
      [ "$name" = "$target" ] || continue
    elif is_byte_target "$name"; then
      continue
    fi
    inputs=()
    while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$dir" -type f ! -name '.*' -print0 | sort -z)
    [ ${#inputs[@]} -eq 0 ] && continue
    count=$((count + ${#inputs[@]}))
    if ! ZOVRA_FUZZ_EXTENSION=$name "$fuzzer" -timeout=60 -rss_limit_mb=2048 "${inputs[@]}" >"$log" 2>&1; then
      echo "FAILED: inputs in $dir" >&2
      tail -n 40 "$log" >&2
      status=1
    fi
  done
done
echo "replayed $count inputs"
exit $status
