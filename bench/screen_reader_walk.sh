#!/usr/bin/env bash
# Walks the window with a real screen reader, keyboard only, as a blind user
# would, and prints what was said after each key and how long after the key
# speech began:
#   bench/screen_reader_walk.sh KIT ZOVRA [OUT]
# KIT holds start.sh, step.sh, said.py and stop.sh, which run Orca headless
# and log its speech; ZOVRA is the built application; OUT (default a new
# temporary folder) keeps the session, a screenshot per step and the report.
# Needs root for chattr (an export over a file that can't be replaced).
# The delays are wall time: run it on a quiet machine.
set -euo pipefail
kit=$(realpath "$1")
zovra=$(realpath "$2")
out=$(realpath -m "${3:-$(mktemp -d)}")
mkdir -p "$out"
session=$out/session
music=$out/music
folder=$out/folder
rm -rf "$session" "$music" "$folder"
mkdir -p "$music" "$folder"

# Four short chords for the list, and a folder of longer ones whose analysis
# lasts long enough to move through the list while it runs.
chord() { # FILE SECONDS FREQUENCIES...
  local file=$1 seconds=$2
  shift 2
  local synth=()
  for f in "$@"; do synth+=(sine "$f"); done
  sox -n -r 44100 -c 2 "$file" synth "$seconds" "${synth[@]}" gain -12
}
chord "$music/Intro.wav" 12 220 261.63 329.63
chord "$music/Bridge.wav" 12 196 246.94 293.66
chord "$music/Drop.wav" 12 174.61 220 261.63
chord "$music/Outro.wav" 12 164.81 196 246.94
# One five-minute MP3, linked under many names: each name is analysed.
chord "$out/long.wav" 300 220 261.63 329.63
ffmpeg -v error -i "$out/long.wav" -b:a 128k "$out/long.mp3"
rm "$out/long.wav"
for i in $(seq 1 "${ZOVRA_FOLDER_FILES:-80}"); do ln "$out/long.mp3" "$folder/Track $i.mp3"; done

cleanup() {
  set +e
  [ -z "${app_pid:-}" ] || kill "$app_pid" 2>/dev/null
  chattr -i "$out/locked.csv" 2>/dev/null
  "$kit/stop.sh" "$session"
}
trap cleanup EXIT

"$kit/start.sh" "$session" >/dev/null
# shellcheck disable=SC1091
. "$session/env.sh"
"$zovra" "$music"/*.wav >"$out/app.log" 2>&1 &
app_pid=$!
for _ in $(seq 1 100); do
  xdotool search --onlyvisible --name '^ZOVRA$' >/dev/null 2>&1 && break
  sleep 0.2
done
wid=$(xdotool search --onlyvisible --name '^ZOVRA$' | head -n 1)
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
sleep 6 # the four rows analysed, the screen reader settled

step() { "$kit/step.sh" "$session" "$@"; }

# Through a file dialog: Ctrl+key, the path typed, Return, and a replacement
# confirmed when asked.
dialog() { # NAME KEY TITLE PATH
  step "$1-open" 1.5 key --clearmodifiers "$2"
  xdotool search --onlyvisible --name "^$3\$" | head -n 1 | xargs -r xdotool windowfocus --sync
  xdotool key --clearmodifiers ctrl+a
  # At a typist's pace, and a pause before confirming, as a person would:
  # faster, the screen reader drops events to catch up.
  xdotool type --delay 80 "$4"
  sleep 2
  step "$1-accept" 1.5 key --clearmodifiers Return
  if xdotool search --onlyvisible --name "^$3\$" >/dev/null 2>&1; then
    step "$1-replace" 1.5 key --clearmodifiers alt+y
  fi
}

# Tab round the window from nothing focused: the list is the seventh stop;
# fourteen more Tabs come back to it.
for i in $(seq 1 7); do step "tab$i" 0.8 key Tab; done
step where-am-i 1.5 key KP_Enter
for i in $(seq 8 21); do step "tab$i" 0.8 key Tab; done
for i in 1 2 3; do step "down$i" 1 key Down; done
for i in 1 2 3; do step "up$i" 1 key Up; done
step play 1.2 key space
step stop 1.2 key space
step shift-tab-back 0.8 key shift+Tab
step shift-tab-list 0.8 key Tab
step menu 1.2 key Menu
step menu-down 0.8 key Down
step menu-escape 0.8 key Escape
step shift-f10 1.2 key shift+F10
step shift-f10-escape 0.8 key Escape
# From the list to the tempo factor's chips: Play, Show in Folder, the three
# tiles, then ÷2.
for i in $(seq 1 6); do step "to-factor$i" 0.8 key Tab; done
step factor-space 1.2 key space
step factor-tab 0.8 key Tab
step factor-return 1.2 key Return
step factor-space-again 1.2 key space
step copy 1.2 key ctrl+c

dialog export-ok ctrl+e Export "$out/tracks.csv"
echo "old" >"$out/locked.csv"
chattr +i "$out/locked.csv"
dialog export-fail ctrl+e Export "$out/locked.csv"

# Back to the list, a folder handed to the window, moving while it is analysed.
step back-to-list 0.8 key shift+Tab
"$zovra" "$folder" >>"$out/app.log" 2>&1
echo "$(date +%H:%M:%S.%6N) folder-added xdotool (a launch with the folder)" >>"$session/timeline"
sleep 2
for i in 1 2 3 4 5; do step "busy-down$i" 1 key Down; done
for i in 1 2 3 4 5; do step "busy-up$i" 1 key Up; done
for i in $(seq 1 60); do
  step "waiting$i" 5 sleep 0
  grep -q "SPEECH OUTPUT: 'notification All .* files analysed" "$session/orca.debug" && break
done

step clear-all 1.5 key ctrl+shift+BackSpace
step after-clear-tab 1 key Tab
# The screen reader writes its log in blocks: time for the last one.
step end 3 sleep 0

# What was said per step, then each key's delay to the first speech after it.
"$kit/said.py" "$session" | tee "$out/said.txt"
python3 - "$session" <<'EOF' | tee "$out/delays.txt"
import re, sys
from datetime import datetime
d = sys.argv[1]
def at(t): return datetime.strptime(t[:15], '%H:%M:%S.%f')
steps = [l.split(' ', 2) for l in open(d + '/timeline') if l.strip()]
speech = []
for l in open(d + '/orca.debug', errors='replace'):
    m = re.match(r"^(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: '(.*?)'", l)
    # Key echo ("tab ", "left shift ") is not the answer to a key.
    if m and m.group(2).strip() and not m.group(2).endswith(' '):
        speech.append(at(m.group(1)))
print('key-to-speech delays (s), first speech after the key and before the next one:')
groups = {}
for i, (t, name, _) in enumerate(steps):
    start = at(t)
    end = at(steps[i + 1][0]) if i + 1 < len(steps) else None
    first = next((s for s in speech if s >= start and (end is None or s < end)), None)
    if first is None:
        continue
    delay = (first - start).total_seconds()
    kind = re.sub(r'\d+$', '', name)
    if kind in ('down', 'up', 'busy-down', 'busy-up', 'tab'):
        groups.setdefault(kind, []).append(delay)
for kind, delays in groups.items():
    delays.sort()
    print(f'  {kind:10} n={len(delays):2}  median {delays[len(delays) // 2]:.3f}  max {delays[-1]:.3f}  '
          + ' '.join(f'{x:.3f}' for x in delays))
EOF
