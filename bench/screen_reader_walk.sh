#!/usr/bin/env bash
# Walks the window with a real screen reader, keyboard only, as a blind user
# would, and prints what was said after each key and how long after the key
# speech began:
#   bench/screen_reader_walk.sh KIT ZOVRA [OUT]
# KIT holds start.sh, step.sh and stop.sh, which run Orca headless and log
# its speech; ZOVRA is the built application; OUT (default a new
# temporary folder) keeps the session, a screenshot per step and the report.
# Needs root for chattr (an export over a file that can't be replaced).
# The delays are wall time: run it on a quiet machine.
#
# The screen reader's own debug log (where the kit reads speech) costs it
# about as much time as the rest of its work on a focus change, so by default
# the walk runs it without that log and reads speech, with its time, from
# the speech server's log; ZOVRA_WALK_READER_LOG=1 keeps the reader's log,
# which also lists every accessibility event it handled, for diagnosis.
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
short_files=$(find "$music" -name '*.wav' | wc -l)
# One five-minute MP3, linked under many names: each name is analysed. A
# hundred a core keep every analysis thread busy for about forty seconds,
# long enough for the moves below and a progress report between them.
chord "$out/long.wav" 300 220 261.63 329.63
ffmpeg -v error -y -i "$out/long.wav" -b:a 128k "$out/long.mp3"
rm "$out/long.wav"
folder_files=${ZOVRA_FOLDER_FILES:-$((100 * $(nproc)))}
for i in $(seq 1 "$folder_files"); do ln "$out/long.mp3" "$folder/Track $i.mp3"; done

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
speech_log=$session/orca.debug
if [ "${ZOVRA_WALK_READER_LOG:-0}" != 1 ]; then
  # The reader again without its log; the speech server again logging
  # every message it is given (level 5), with the microsecond.
  orca_pid=$(pgrep -f -- "orca -u $session/prefs") || { echo "the screen reader did not start: $session/session.log" >&2; exit 1; }
  kill -9 "$orca_pid"
  while kill -0 "$orca_pid" 2>/dev/null; do sleep 0.1; done
  sd_pid=$(cat "$session/sd.pid")
  kill "$sd_pid"
  while kill -0 "$sd_pid" 2>/dev/null; do sleep 0.1; done
  sed -i 's/^LogLevel .*/LogLevel 5/' "$session/sd/speechd.conf"
  speech-dispatcher -d -C "$session/sd" -P "$session/sd.pid" -t 0 -c unix_socket -S default >>"$session/session.log" 2>&1
  cat "$session/sd.pid" >>"$session/pids"
  orca -u "$session/prefs" >>"$session/session.log" 2>&1 &
  echo $! >>"$session/pids"
  sleep 4
  speech_log=$session/sdlog/speech-dispatcher.log
fi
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

# Back to the list (from ×2, past ÷2, the three tiles, Show in Folder and
# Play), a folder handed to the window, moving while it is analysed, then
# leaving the list and entering it again.
for i in $(seq 1 7); do step "back-to-list$i" 0.8 key shift+Tab; done
"$zovra" "$folder" >>"$out/app.log" 2>&1
echo "$(date +%H:%M:%S.%6N) folder-added xdotool (a launch with the folder)" >>"$session/timeline"
sleep 2
for i in 1 2 3 4 5; do step "busy-down$i" 1 key Down; done
for i in 1 2 3 4 5; do step "busy-up$i" 1 key Up; done
step busy-leave 1 key shift+Tab
step busy-enter 1.5 key Tab
for i in $(seq 1 60); do
  step "waiting$i" 5 sleep 0
  grep -q "notification All $((short_files + folder_files)) files analysed" "$speech_log" && break
done

step clear-all 1.5 key ctrl+shift+BackSpace
step after-clear-tab 1 key Tab
# The screen reader writes its log in blocks: time for the last one.
step end 3 sleep 0

# What was said per step, then each key's delay to the first speech after it.
python3 - "$session/timeline" "$speech_log" <<'EOF' | tee "$out/said.txt"
import re, sys
from datetime import datetime, timedelta
timeline, log = sys.argv[1:]
def at(t): return datetime.strptime(t, '%H:%M:%S.%f')
steps = [l.rstrip('\n').split(' ', 2) for l in open(timeline) if l.strip()]
# (time, text) of each utterance: the reader's "SPEECH OUTPUT" entries, or
# the messages the speech server queued ("[date HH:MM:SS year : microseconds]").
# Either may run over several lines (a message box's question). The speech
# server prints the second before it reads the microseconds, so across a
# second's turn an entry can seem a second early: a time that goes backwards
# is taken a second on.
speech = []
text = open(log, errors='replace').read()
if ' - SPEECH OUTPUT: ' in text:
    for m in re.finditer(r"^(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: '(.*?)' ?\{", text, re.M | re.S):
        speech.append((at(m.group(1)), re.sub(r'\n\s*', ' ', m.group(2))))
else:
    last = None
    for m in re.finditer(r"^\[\w+ \w+ +\d+ (\d\d:\d\d:\d\d) \d+ : (\d+)\] speechd: +(.*?)(?=^\[\w+ \w+ +\d+ \d\d:|\Z)",
                         text, re.M | re.S):
        stamp = at(f'{m.group(1)}.{int(m.group(2)):06d}')
        if last is not None and stamp < last:
            stamp += timedelta(seconds=1)
        last = stamp
        q = re.match(r"Queueing message \|(.*)\| with priority", m.group(3), re.S)
        if q:
            speech.append((stamp, re.sub(r'\n\s*', ' ', re.sub(r'<[^>]*>', '', q.group(1)))))
groups = {}
for i, (t, name, command) in enumerate(steps):
    start = at(t)
    end = at(steps[i + 1][0]) if i + 1 < len(steps) else None
    said = [(s, text) for s, text in speech if s >= start and (end is None or s < end)]
    print(f'=== {name}: {command}')
    for s, text in said:
        print(f'    +{(s - start).total_seconds():.3f}  {text!r}')
    # Key echo ("tab ", "left shift ") is not the answer to a key.
    first = next((s for s, text in said if text.strip() and not text.endswith(' ')), None)
    kind = re.sub(r'\d+$', '', name)
    if first is not None and kind in ('down', 'up', 'busy-down', 'busy-up', 'busy-enter', 'tab'):
        groups.setdefault(kind, []).append((first - start).total_seconds())
print('key-to-speech delays (s), from the key sent to the first speech after it and before the next one:')
for kind, delays in groups.items():
    delays.sort()
    print(f'  {kind:10} n={len(delays):2}  median {delays[len(delays) // 2]:.3f}  max {delays[-1]:.3f}  '
          + ' '.join(f'{x:.3f}' for x in delays))
EOF
