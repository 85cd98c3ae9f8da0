#!/usr/bin/env bash
# What --write-tags adds to zovra-cli's run:
# - N four-minute 192 kbps MP3s (default 1000; copies of one file, each with
#   a title tag) analysed without and with --write-tags, the files restored
#   to their untagged state before each run; prints each run's wall and CPU
#   seconds and the extra per file;
# - a re-run with --write-tags over the same files once tagged, which reads
#   their tags and analyses none, beside the first run (hyperfine);
# - peak resident memory for one MP3 holding a 40 MB cover picture, without
#   and with --write-tags.
#
#   bench/write_tags.sh [path/to/zovra-cli] [N] [folder for the files]
#
# The files take N x 5.8 MB. The folder's disk is what --write-tags writes
# through (fsync), so its speed is part of the figure.
set -euo pipefail

cli=$(realpath "${1:-build/cli/zovra-cli}")
count=${2:-1000}
folder=$(mktemp -d "${3:-${TMPDIR:-/tmp}}/zovra-write-tags-XXXXXX")
trap 'rm -rf "$folder"' EXIT

ffmpeg -nostdin -v error -y -f lavfi -i "anoisesrc=color=pink:sample_rate=44100:amplitude=0.3:duration=240" \
  -ac 2 -c:a libmp3lame -b:a 192k -metadata title="Four minutes" "$folder/source.mp3"
mkdir "$folder/set" "$folder/untagged"
for i in $(seq -w 1 "$count"); do cp "$folder/source.mp3" "$folder/untagged/$i.mp3"; done

restore() { rm -rf "$folder/set" && cp -r "$folder/untagged" "$folder/set" && sync; }
timed() { # label, then the command; wall, user+system CPU, peak memory
  local label=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$folder/time" "$@" >/dev/null 2>"$folder/err" || true
  read -r wall user system peak <"$folder/time"
  printf '%s: wall %.1f s, CPU %.1f s, peak %.1f MB\n' "$label" "$wall" "$(echo "$user + $system" | bc)" \
    "$(echo "$peak / 1024" | bc -l)"
  echo "$wall $(echo "$user + $system" | bc)" >"$folder/$label.figures"
}

restore
timed plain "$cli" --quiet "$folder/set"
restore
timed tags "$cli" --quiet --write-tags "$folder/set"
if grep -q "left alone\|not tagged" "$folder/err"; then cat "$folder/err" >&2; exit 1; fi
read -r plainWall plainCpu <"$folder/plain.figures"
read -r tagsWall tagsCpu <"$folder/tags.figures"
printf 'extra per file with --write-tags: wall %.1f ms, CPU %.1f ms (%d files)\n' \
  "$(echo "($tagsWall - $plainWall) * 1000 / $count" | bc -l)" "$(echo "($tagsCpu - $plainCpu) * 1000 / $count" | bc -l)" \
  "$count"

# The weekly re-run: every file holds a key and a tempo now.
restore
"$cli" --quiet --write-tags "$folder/set" >/dev/null
rm -rf "$folder/tagged" && mv "$folder/set" "$folder/tagged" && sync
hyperfine --runs 3 --prepare "rm -rf '$folder/set' && cp -r '$folder/untagged' '$folder/set'" \
  -n "first run" "'$cli' --quiet --write-tags '$folder/set'" \
  -n "re-run over tagged files" "'$cli' --quiet --write-tags '$folder/tagged'"
rm -rf "$folder/tagged"

# A cover of 40 MB: a PNG of noise, which does not compress.
ffmpeg -nostdin -v error -y -f lavfi -i "nullsrc=s=5500x5500,geq=r='random(1)*255':g='random(2)*255':b='random(3)*255'" \
  -frames:v 1 "$folder/cover.png"
ffmpeg -nostdin -v error -y -i "$folder/source.mp3" -i "$folder/cover.png" -map 0:a -map 1:v -c copy \
  -disposition:v attached_pic -id3v2_version 3 "$folder/cover-untagged.mp3"
printf 'cover: %.1f MB, file: %.1f MB\n' "$(echo "$(stat -c %s "$folder/cover.png") / 1048576" | bc -l)" \
  "$(echo "$(stat -c %s "$folder/cover-untagged.mp3") / 1048576" | bc -l)"
cp "$folder/cover-untagged.mp3" "$folder/cover.mp3"
timed "40 MB cover, plain" "$cli" --quiet "$folder/cover.mp3"
timed "40 MB cover, --write-tags" "$cli" --quiet --write-tags "$folder/cover.mp3"
