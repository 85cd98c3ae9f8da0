#!/usr/bin/env bash
# Memory and speed of zovra-cli on long files, which the analysis reads in one
# pass without holding their signal:
# - peak resident memory for a 2 s file (the process with FFmpeg's libraries),
#   one 20-minute MP3, and four of them with --jobs 4; budget: under 50 MB for
#   one, under 10 MB more for each further job;
# - the analysis of a 600 s 320 kbps MP3 against FFmpeg decoding and
#   resampling the same file to mono 22050 Hz, in one hyperfine run; budget:
#   at most 1.05 times as long.
#
#   bench/long_files.sh [path/to/zovra-cli]
#
# The files (pink noise, which keeps the encoder busy on every band) are made
# with ffmpeg in a temporary folder first.
set -euo pipefail

cli=$(realpath "${1:-build/cli/zovra-cli}")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

noise() { # seconds bitrate output
  ffmpeg -nostdin -v error -y -f lavfi -i "anoisesrc=color=pink:sample_rate=44100:amplitude=0.3:duration=$1" \
    -ac 2 -c:a libmp3lame -b:a "$2" "$3"
}
noise 2 192k "$folder/short.mp3"
noise 600 320k "$folder/600s-320k.mp3"
mkdir "$folder/four"
noise 1200 192k "$folder/four/1.mp3"
for i in 2 3 4; do cp "$folder/four/1.mp3" "$folder/four/$i.mp3"; done

peak() { # label, then the command
  local label=$1
  shift
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -v label="$label" '/Maximum resident set size/ {printf "%s: peak %.1f MB\n", label, $6 / 1024}'
}
peak "2 s file" "$cli" --quiet --jobs 1 "$folder/short.mp3"
peak "one 20-minute file" "$cli" --quiet --jobs 1 "$folder/four/1.mp3"
peak "four 20-minute files, --jobs 4" "$cli" --quiet --jobs 4 "$folder/four"

mp3=$folder/600s-320k.mp3
hyperfine --warmup 1 --runs 10 -N \
  "ffmpeg -nostdin -v error -i $mp3 -ac 1 -ar 22050 -f f32le -y /dev/null" \
  "$cli --quiet --jobs 1 $mp3"
