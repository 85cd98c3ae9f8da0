#!/usr/bin/env bash
# Soak run: 2,000 files (copies of a few short ones of different formats, one
# in ten broken or too short) through zovra-cli --jobs 2 and through the
# window's model (the Store with the real analysis). Prints, for each, the
# resident memory after the first 100 files and after all of them, and the
# open file descriptors and threads, so leaks show as growth.
#   scripts/soak.sh [build-dir]      needs zovra-cli and zovra_store_soak built there
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
cli=$build/cli/zovra-cli
soak=$build/bench/zovra_store_soak
folder=$(mktemp -d "${TMPDIR:-/tmp}/zovra-soak-XXXXXX")
trap 'rm -rf "$folder"' EXIT

src=$folder/sources
mkdir -p "$src"
tone="-f lavfi -i sine=frequency=220:sample_rate=44100:duration=4 -f lavfi -i sine=frequency=330:sample_rate=44100:duration=4 -filter_complex amix=inputs=2"
ffmpeg -nostdin -v error $tone -ac 2 "$src/a.wav" -ac 2 -c:a libmp3lame "$src/b.mp3" -ac 2 -c:a aac "$src/c.m4a" \
  -ac 1 -c:a flac "$src/d.flac"
ffmpeg -nostdin -v error -f lavfi -i sine=frequency=440:sample_rate=44100:duration=0.5 "$src/short.wav"
printf 'not audio\n' >"$src/text.mp3"

# 20 folders of 100 files: 90 good ones and 10 that fail.
for f in $(seq -w 0 19); do
  d=$folder/files/$f
  mkdir -p "$d"
  for i in $(seq -w 0 89); do
    s=$(printf '%s\n' a.wav b.mp3 c.m4a d.flac | sed -n "$((10#$i % 4 + 1))p")
    cp "$src/$s" "$d/$i-$s"
  done
  for i in $(seq -w 90 94); do cp "$src/short.wav" "$d/$i-short.wav"; done
  for i in $(seq -w 95 99); do cp "$src/text.mp3" "$d/$i-text.mp3"; done
done
echo "files: $(find "$folder/files" -type f | wc -l)"

# zovra-cli: one CSV line per analysed file on stdout, one per failure on stderr.
"$cli" --jobs 2 "$folder/files" >"$folder/out.csv" 2>"$folder/err.txt" &
pid=$!
sample() { # done-count; fails once the process has gone
  local rss fds threads
  rss=$(awk '/^VmRSS:/ {print $2}' /proc/$pid/status 2>/dev/null)
  threads=$(awk '/^Threads:/ {print $2}' /proc/$pid/status 2>/dev/null)
  fds=$(ls /proc/$pid/fd 2>/dev/null | wc -l)
  [ -n "$rss" ] && [ -n "$threads" ] || return 1
  printf 'done=%s\trss_kb=%s\tfds=%s\tthreads=%s\n' "$1" "$rss" "$fds" "$threads"
}
first="" last="" start=""
while kill -0 "$pid" 2>/dev/null; do
  out=$(wc -l <"$folder/out.csv")
  n=$((out > 0 ? out - 1 + $(wc -l <"$folder/err.txt") : $(wc -l <"$folder/err.txt")))
  s=$(sample "$n") || break
  [ -z "$start" ] && start=$s
  [ -z "$first" ] && [ "$n" -ge 100 ] && first=$s
  last=$s
  sleep 0.2
done
wait "$pid" || true
echo "zovra-cli --jobs 2"
echo "  start:       $start"
echo "  after 100:   $first"
echo "  last sample: $last"
echo "  analysed: $(($(wc -l <"$folder/out.csv") - 1)), failed: $(wc -l <"$folder/err.txt")"

echo "Store"
"$soak" "$folder/files" | sed 's/^/  /'
