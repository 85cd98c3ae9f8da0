#!/usr/bin/env bash
# Runs every file under the given folders once through the fuzz target, each
# as a file of its folder's extension (seeds/mp3/x is read as an .mp3).
#   replay.sh <fuzzer> <folder>...    folder layout: <folder>/<extension>/<input>
set -euo pipefail
fuzzer=$1
shift
status=0
count=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for root in "$@"; do
  [ -d "$root" ] || continue
  for dir in "$root"/*/; do
    [ -d "$dir" ] || continue
    ext=$(basename "$dir")
    inputs=()
    while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$dir" -type f ! -name '.*' -print0 | sort -z)
    [ ${#inputs[@]} -eq 0 ] && continue
    count=$((count + ${#inputs[@]}))
    if ! ZOVRA_FUZZ_EXTENSION=$ext "$fuzzer" -timeout=60 -rss_limit_mb=2048 "${inputs[@]}" >"$log" 2>&1; then
      echo "FAILED: .$ext inputs in $dir" >&2
      tail -n 40 "$log" >&2
      status=1
    fi
  done
done
echo "replayed $count inputs"
exit $status
