#!/usr/bin/env bash
# Does zovra-cli's worker pool cost anything? Times twenty single-file runs
# and one run over all twenty with --jobs 2; on an otherwise idle machine the
# pooled run should take half the sum of the single runs, within 10 %. Also
# prints the peak memory for --jobs 1, 2 and 4 (the budget: 50 MB for one job,
# 10 MB more for each further one).
#
#   bench/cli_pool.sh [path/to/zovra-cli] [folder of 20 MP3s]
#
# Without a folder, twenty 3-minute MP3s (struck chords over noise, 90 to
# 166 BPM) are made with sox and ffmpeg in a temporary folder first.
set -euo pipefail

cli=$(realpath "${1:-build/cli/zovra-cli}")
folder=${2:-}
if [ -z "$folder" ]; then
  folder=$(mktemp -d)
  trap 'rm -rf "$folder"' EXIT
  roots=(220 233.08 246.94 261.63 277.18 293.66 311.13 329.63 349.23 369.99)
  for i in $(seq 1 20); do
    root=${roots[$(( (i - 1) % 10 ))]}
    read -r third fifth beat count fade < <(python3 -c "
r = $root; b = 60 / (90 + 4 * $i)
print(r * (1.1892 if $i % 2 else 1.2599), r * 1.4983, round(b, 4), int(180 / b), round(b * 0.9, 4))")
    sox -n -r 44100 -c 2 "$folder/t.wav" synth "$beat" sine "$root" sine "$third" sine "$fifth" \
      pinknoise fade q 0.005 "$beat" "$fade" gain -6 repeat $((count - 1))
    ffmpeg -hide_banner -loglevel error -y -i "$folder/t.wav" -b:a 192k "$folder/Track $i.mp3"
  done
  rm "$folder/t.wav"
fi

results=$(mktemp -d)
mapfile -t files < <(find "$folder" -maxdepth 1 -name '*.mp3' | sort)
singles=()
for f in "${files[@]}"; do singles+=("$cli --quiet --jobs 1 '$f'"); done
hyperfine --runs 3 --export-json "$results/singles.json" "${singles[@]}" >/dev/null
hyperfine --runs 3 --export-json "$results/pool.json" "$cli --quiet --jobs 2 '$folder'"

python3 - "$results" <<'PY'
import json, sys
singles = json.load(open(sys.argv[1] + "/singles.json"))["results"]
pool = json.load(open(sys.argv[1] + "/pool.json"))["results"][0]
half = sum(r["mean"] for r in singles) / 2
cpu = sum(r["user"] + r["system"] for r in singles)
print(f"{len(singles)} single runs: sum {2 * half:.2f} s, half {half:.2f} s")
print(f"--jobs 2 over all: {pool['mean']:.2f} s +- {pool['stddev']:.2f} s -> {pool['mean'] / half:.3f} of half the sum")
print(f"processor time: singles {cpu:.2f} s, pooled {pool['user'] + pool['system']:.2f} s")
PY
for jobs in 1 2 4; do
  /usr/bin/time -f "--jobs $jobs: peak %M KB (budget $((40 + jobs * 10)) MB)" "$cli" --quiet --jobs "$jobs" "$folder" >/dev/null
done
rm -rf "$results"
