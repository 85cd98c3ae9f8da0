#!/usr/bin/env bash
# Writes the fuzzers' seeds: small valid files of every accepted extension,
# one folder per extension. Two per format: a tenth of a second of stereo at
# 44.1 kHz (channel handling, short signals) and 1.6 s of a mono tone at
# 8 kHz (long enough to reach the key and tempo detection).
set -euo pipefail
out=${1:-$(dirname "$0")/seeds}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

short="-f lavfi -i sine=frequency=440:sample_rate=44100:duration=0.1 -ac 2"
long="-f lavfi -i sine=frequency=330:sample_rate=8000:duration=1.6 -ac 1"

# extension: ffmpeg output options
formats=(
  "wav:-c:a pcm_s16le -f wav"
  "wave:-c:a pcm_u8 -f wav"
  "mp3:-c:a libmp3lame -b:a 32k -f mp3"
  "m4a:-c:a aac -b:a 32k -f ipod"
  "aac:-c:a aac -b:a 32k -f adts"
  "aif:-c:a pcm_s16be -f aiff"
  "aiff:-c:a pcm_s24be -f aiff"
  "aifc:-c:a pcm_f32be -f aiff"
  "flac:-c:a flac -f flac"
  "caf:-c:a pcm_s16le -f caf"
  "mp4:-c:a aac -b:a 32k -f mp4"
  "alac:-c:a alac -f ipod"
  "m4b:-c:a aac -b:a 32k -f ipod"
)
for entry in "${formats[@]}"; do
  ext=${entry%%:*}
  args=${entry#*:}
  mkdir -p "$out/$ext"
  # shellcheck disable=SC2086
  ffmpeg -nostdin -v error -y $short $args -fflags +bitexact -map_metadata -1 "$tmp/short.$ext"
  # shellcheck disable=SC2086
  ffmpeg -nostdin -v error -y $long $args -fflags +bitexact -map_metadata -1 "$tmp/long.$ext"
  mv "$tmp/short.$ext" "$out/$ext/short-stereo-44k.$ext"
  mv "$tmp/long.$ext" "$out/$ext/tone-mono-8k.$ext"
done

# A stream whose channel layout and rate change midway: stereo at 44.1 kHz
# joined to mono at 8 kHz, for MP3 and ADTS, which allow such joins.
for ext in mp3 aac; do
  cat "$out/$ext/short-stereo-44k.$ext" "$out/$ext/tone-mono-8k.$ext" >"$out/$ext/joined-stereo-then-mono.$ext"
done
