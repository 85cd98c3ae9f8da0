#!/usr/bin/env bash
# Interrupts zovra-cli --write-tags while it writes a copy beside a file,
# ROUNDS times (default 20: half SIGINT, half SIGKILL), and prints after each
# what the folder holds besides the files, then what the next run leaves.
# A SIGKILL cannot be caught, so its copy stays until a later run finds it
# open in no process and a minute old; the copy is aged a minute here to
# stand for that time.
#
#   bench/interrupted_write_tags.sh [path/to/zovra-cli] [ROUNDS]
set -euo pipefail
# Job control, so that a job in the background does not start with SIGINT
# ignored, as a shell without it starts one.
set -m

cli=$(realpath "${1:-build/cli/zovra-cli}")
rounds=${2:-20}
folder=$(mktemp -d "${TMPDIR:-/tmp}/zovra-interrupted-XXXXXX")
trap 'rm -rf "$folder"' EXIT

# Large WAVs, so that each copy exists long enough to be caught.
mkdir "$folder/untagged"
sox -n -r 44100 -c 2 "$folder/untagged/a.wav" synth 600 sine 220 sine 330 vol 0.3
for n in b c d; do cp "$folder/untagged/a.wav" "$folder/untagged/$n.wav"; done

leftovers() { find "$1" -name '.*.zovra-*.tmp' -printf '%f ' | sed 's/ $//'; }

for round in $(seq 1 "$rounds"); do
  signal=INT
  ((round > rounds / 2)) && signal=KILL
  rm -rf "$folder/set" && cp -r "$folder/untagged" "$folder/set"
  "$cli" --quiet --write-tags --jobs 4 "$folder/set" >/dev/null 2>"$folder/err" &
  pid=$!
  # Signal as soon as a copy appears.
  python3 - "$folder/set" "$pid" "$signal" <<'PY'
import os, signal, sys, time
folder, pid, name = sys.argv[1], int(sys.argv[2]), sys.argv[3]
deadline = time.monotonic() + 120
while time.monotonic() < deadline:
    if any(".zovra-" in e.name for e in os.scandir(folder)):
        os.kill(pid, getattr(signal, "SIG" + name))
        break
    time.sleep(0.0005)
PY
  status=0
  wait "$pid" || status=$?
  left=$(leftovers "$folder/set")
  written=$(for f in "$folder"/set/*.wav; do cmp -s "$f" "$folder/untagged/$(basename "$f")" || echo -n "$(basename "$f") "; done)
  if [[ -n $left ]]; then
    find "$folder/set" -name '.*.zovra-*.tmp' -exec touch -d '-61 seconds' {} +
  fi
  "$cli" --quiet --write-tags --jobs 4 "$folder/set" >/dev/null 2>"$folder/next-err" || true
  printf 'round %2d SIG%-4s status %3d  left: %-32s rewritten before: %-12s after the next run left: %s%s\n' \
    "$round" "$signal" "$status" "${left:-nothing}" "${written:-none}" "$(leftovers "$folder/set")" \
    "$(grep -o 'removed, a copy left by an interrupted run' "$folder/next-err" | head -1 | sed 's/^/ (said: /;s/$/)/')"
done
