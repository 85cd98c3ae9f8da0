#!/usr/bin/env bash
# How far the tag writer's tonality line (0.15) lies from noise and from
# music: makes noise of six colours at three levels and two seeds (30 s),
# the same at 3 s, as MP3 and Opus, beat-long noise bursts and digital
# silence, then prints the highest tonality among them and the lowest among
# the music files given (a folder of the user's own recordings: any tracks
# that have a key), with the files nearest the line on either side.
#
#   bench/tonality_spread.sh [path/to/zovra-cli] MUSIC_FOLDER
set -euo pipefail

cli=$(realpath "${1:-build/cli/zovra-cli}")
music=${2:?a folder of music to measure}
[ -d "$music" ] || { echo "$0: no folder $music" >&2; exit 2; }
folder=$(mktemp -d "${TMPDIR:-/tmp}/zovra-tonality-XXXXXX")
trap 'rm -rf "$folder"' EXIT

noise() { # NAME, then ffmpeg's source and output options
  local name=$1
  shift
  ffmpeg -nostdin -v error -y -f lavfi -i "$@" "$folder/noise/$name"
}
mkdir "$folder/noise"
for color in white pink brown blue violet velvet; do
  for amplitude in 0.02 0.3 1.0; do
    for seed in 1 2; do
      noise "$color-$amplitude-$seed.flac" "anoisesrc=color=$color:amplitude=$amplitude:seed=$seed:duration=30"
      noise "$color-$amplitude-$seed-3s.flac" "anoisesrc=color=$color:amplitude=$amplitude:seed=$seed:duration=3"
    done
  done
done
noise pink.mp3 "anoisesrc=color=pink:amplitude=0.5:duration=30" -c:a libmp3lame -b:a 128k
noise white.opus "anoisesrc=color=white:amplitude=0.5:duration=30" -c:a libopus -b:a 64k
noise bursts.flac "aevalsrc='(random(0)*2-1)*exp(-mod(t,0.5)*30)':s=44100:d=30"
noise silence.flac "anullsrc=r=44100:cl=stereo" -t 30

# "tonality path" for each file analysed, lowest first; a file that cannot
# be analysed is left out.
tonalities() {
  { "$cli" --json --quiet "$@" 2>/dev/null || true; } | python3 -c '
import json, sys
rows = [json.loads(line) for line in sys.stdin]
for r in sorted((r for r in rows if r["state"] == "done"), key=lambda r: r["tonality"]):
    print("%.3f %s" % (r["tonality"], r["path"]))'
}
tonalities "$folder/noise" >"$folder/noise.txt"
tonalities "$music" >"$folder/music.txt"
echo "noise: $(wc -l <"$folder/noise.txt") files, highest:"
tail -n 3 "$folder/noise.txt" | sed "s|$folder/noise/||"
echo "music: $(wc -l <"$folder/music.txt") files, lowest:"
head -n 3 "$folder/music.txt"
echo "music under 0.15: $(awk '$1 < 0.15' "$folder/music.txt" | wc -l); noise at 0.15 or more: $(awk '$1 >= 0.15' "$folder/noise.txt" | wc -l)"
