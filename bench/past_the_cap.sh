#!/usr/bin/env bash
# What an exact length costs on long files whose container states no frame
# count: the analysis decodes the first 600 s, then reads the rest of the
# file's packets without decoding them and adds up their frames. Times
# zovra-cli, in one hyperfine run (wall, user and system time), on a 60-minute
# MP3 (VBR, no Xing/LAME header) and a 60-minute ADTS AAC file beside the
# first 600 s of the same streams, where decoding reaches the end and nothing
# is counted. The difference is the counting's cost.
#
#   bench/past_the_cap.sh [path/to/zovra-cli]
#
# The files (pink noise, 44.1 kHz stereo) are made with ffmpeg in a temporary
# folder first, which takes a few minutes.
set -euo pipefail

cli=$(realpath "${1:-build/cli/zovra-cli}")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

noise="anoisesrc=color=pink:sample_rate=44100:amplitude=0.3:duration=3600"
ffmpeg -nostdin -v error -y -f lavfi -i "$noise" -ac 2 \
  -c:a libmp3lame -q:a 2 -write_xing 0 "$folder/60min.mp3" \
  -c:a aac -b:a 192k -f adts "$folder/60min.aac"
# The same streams cut after 600 s, packet for packet.
ffmpeg -nostdin -v error -y -i "$folder/60min.mp3" -t 600 -c copy -write_xing 0 "$folder/600s.mp3"
ffmpeg -nostdin -v error -y -i "$folder/60min.aac" -t 600 -c copy -f adts "$folder/600s.aac"

for f in 600s.mp3 60min.mp3 600s.aac 60min.aac; do
  printf '%-10s %6d KB  ' "$f" $(($(stat -c %s "$folder/$f") / 1024))
  "$cli" --quiet --json "$folder/$f" | grep -o '"duration":[^,]*'
done

hyperfine --warmup 1 --runs 10 -N \
  "$cli --quiet --jobs 1 $folder/600s.mp3" \
  "$cli --quiet --jobs 1 $folder/60min.mp3" \
  "$cli --quiet --jobs 1 $folder/600s.aac" \
  "$cli --quiet --jobs 1 $folder/60min.aac"
