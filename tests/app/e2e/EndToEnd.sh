#!/usr/bin/env bash
# The real zovra on an X display (run under xvfb-run), driven only from
# outside as a user would: opened with two audio files, a second launch with
# a third, a launch from a terminal without a display with a fourth (under a
# Latin-1 name that is not UTF-8), a fifth added with Ctrl+O through the
# open dialog, the results exported with Ctrl+E through
# the save dialog until all five are analysed, then closed with its own close
# control. Its home, empty at the start, holds nothing but the exports at the
# end: the dialogs keep no history there. It runs under a German locale, whose
# decimal comma must not reach the numbers of the export.
#   EndToEnd.sh ZOVRA OUTPUT_FOLDER [WINDOW_MANAGER]
# With a window manager (openbox), the window must also stay without the
# manager's frame, and come back from minimised, active, when the second
# launch hands its file over with the startup id a launcher gives it.
# Screenshots go to OUTPUT_FOLDER. Every wait is long: the machine may be busy.
. "$(dirname "$0")/Prelude.sh"

zovra=$1
output_folder "$2"
window_manager=${3:-}

# A decimal-comma desktop, compiled for the run (localedef warns about
# nothing that matters here; the locale's presence tells).
mkdir -p "$work/locale"
localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8" 2>/dev/null || true
[ -d "$work/locale/de_DE.UTF-8" ] || fail "localedef made no de_DE.UTF-8 (Debian package locales)"
export LOCPATH=$work/locale LC_ALL=de_DE.UTF-8

if [ -n "$window_manager" ]; then
  # A home of its own: the manager keeps a log and sessions there.
  mkdir -p "$work/wm-home"
  HOME=$work/wm-home XDG_CACHE_HOME=$work/wm-home/.cache "$window_manager" >"$work/wm.log" 2>&1 &
  wm_pid=$!
  started "$wm_pid"
  if ! wait_for 60 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"; then
    kill -0 "$wm_pid" 2>/dev/null && state="still running" || state="exited"
    fail "$window_manager did not start ($state; its output: $(tail -n 5 "$work/wm.log" | tr '\n' ' '))"
  fi
fi

music="$work/My Music"
mkdir -p "$music"
# Twenty seconds of an A minor chord over a click at 120 BPM, in three formats.
chord "$work/chord.wav" 20
sox -n -r 44100 -c 2 "$work/click.wav" synth 0.02 sine 1000 gain -3 pad 0 0.48 repeat 39
sox -m "$work/chord.wav" "$work/click.wav" "$music/One.wav"
ffmpeg -v error -i "$music/One.wav" "$music/Two.flac"
# A 16-second loop in an MP3 without its LAME tag: the encoder's delay stays
# in its length, and its tempo comes out 119.7, a number with a decimal.
ffmpeg -v error -i "$music/One.wav" -t 16 -write_xing 0 "$music/Three Ü.mp3"
latin1="$music/$(printf 'Four \xe9.wav')"
cp "$music/One.wav" "$latin1"
cp "$music/One.wav" "$music/Five.wav"

dialog_id() { xdotool search --onlyvisible --name "^$1\$" | head -n 1; }
has_dialog() { [ -n "$(dialog_id "$1")" ]; }

# Presses `keys` in the window until the dialog titled `title` shows, then
# types `path` into its name field and confirms.
through_dialog() {
  local keys=$1 title=$2 path=$3
  # A key sent while the window is still taking focus back from the last
  # dialog can go nowhere: press again rather than wait forever.
  for press in 1 2 3 4; do
    xdotool windowfocus --sync "$wid"
    xdotool key --clearmodifiers "$keys"
    if wait_for 15 has_dialog "$title"; then break; fi
  done
  has_dialog "$title" || fail "$keys opened no dialog titled $title"
  # Dark, as the window: the window manager is asked for a dark title bar.
  variant=$(xprop -id "$(dialog_id "$title")" _GTK_THEME_VARIANT)
  [[ "$variant" == *'= "dark"' ]] || fail "the $title dialog asks for no dark title bar: $variant"
  xdotool windowfocus --sync "$(dialog_id "$title")"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 15 "$path"
  # Under heavy load a Return was once lost (the dialog stayed with the path
  # typed): confirm again while the dialog stays.
  for press in 1 2 3; do
    xdotool key --clearmodifiers Return
    if wait_for 20 bash -c "! xdotool search --onlyvisible --name '^$title\$' >/dev/null"; then return; fi
    xdotool windowfocus --sync "$(dialog_id "$title")"
  done
  fail "the $title dialog stayed"
}

"$zovra" "$music/One.wav" "$music/Two.flac" &
first_pid=$!
started "$first_pid"
wait_for 120 has_window || fail "no window titled ZOVRA"
wid=$(window_id)

# The desktop finds the window's entry by its class.
class=$(xprop -id "$wid" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "io.github.zovra.zovra", "io.github.zovra.zovra"' ] \
  || fail "the window's class does not name its desktop entry: $class"

size=$(xwininfo -id "$wid" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "1040x680" ] || fail "window is $size, not 1040x680"
echo "window $wid is $size"

if [ -n "$window_manager" ]; then
  # The manager draws no frame around the window.
  extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS)
  [[ "$extents" != *=* || "$extents" == *"= 0, 0, 0, 0" ]] || fail "framed by $window_manager: $extents"
  xdotool windowminimize --sync "$wid"
fi

# A second launch hands its file to the running window and ends at once. A
# launcher gives it a startup id stamped with the time of the user's click
# (the X server's clock is the monotonic one, in milliseconds).
# The window ends the launch's startup sequence, as the launch itself never
# shows a window (messages to the root window, seen by xev).
xev -root -event property >"$work/root-events.log" 2>&1 &
xev_pid=$!
now=$(awk '{printf "%d", ($1 * 1000 - 100) % 4294967296}' /proc/uptime)
DESKTOP_STARTUP_ID="e2e-launcher-$$_TIME$now" timeout 60 "$zovra" "$music/Three Ü.mp3" \
  || fail "second launch did not end cleanly"
wait_for 30 grep -q _NET_STARTUP_INFO_BEGIN "$work/root-events.log" || fail "the launch's startup sequence was not ended"
kill "$xev_pid"
kill -0 "$first_pid" || fail "the first instance is gone"
[ "$(xdotool search --onlyvisible --name '^ZOVRA$' | wc -l)" -eq 1 ] || fail "a second window opened"
if [ -n "$window_manager" ]; then
  wait_for 30 bash -c "xwininfo -id $wid | grep -q IsViewable" || fail "the window stayed minimised"
  wait_for 30 bash -c "[ \"\$(xdotool getactivewindow)\" = $wid ]" \
    || fail "the window is not active after the hand-over (active: $(xdotool getactivewindow 2>&1))"
fi

# From a terminal without any display, a launch still hands its file over.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 60 "$zovra" "$latin1" \
  || fail "a launch without a display did not hand over"

# A fifth file through the open dialog.
through_dialog ctrl+o 'Add Files' "$music/Five.wav"

# Export into the home until all five rows are analysed (each export holds
# the finished ones).
csv=""
for attempt in $(seq 1 40); do
  target="$HOME/export-$attempt.csv"
  through_dialog ctrl+e Export "$target"
  wait_for 60 test -f "$target" || fail "the export did not write $target"
  if [ "$(wc -l < "$target")" -ge 6 ]; then
    csv=$target
    break
  fi
  sleep 3
done
[ -n "$csv" ] || fail "the five files were not all analysed"
cp "$csv" "$out/export.csv"
cat "$csv"

# Rows in the order they were opened, each with a key and a wheel code; the
# Latin-1 byte shows as U+FFFD.
names=$(tail -n +2 "$csv" | cut -d, -f1)
[ "$names" = $'"One.wav"\n"Two.flac"\n"Three Ü.mp3"\n"Four \xef\xbf\xbd.wav"\n"Five.wav"' ] || fail "rows are not in the order opened: $names"
tail -n +2 "$csv" | while IFS=, read -r _name key wheel _rest; do
  [ -n "$key" ] && [[ "$wheel" =~ ^[0-9]+[AB]$ ]] || fail "row without a result: $key $wheel"
done
# Seven fields on every line (no name here holds a comma), and the tempo
# with a decimal point.
awk -F, 'NF != 7 {exit 1}' "$csv" || fail "a line without exactly seven fields"
[ "$(sed -n 4p "$csv" | cut -d, -f4)" = "119.7" ] || fail "the loop's tempo is not 119.7: $(sed -n 4p "$csv")"

# What the user sees: the track list's panel on the left instead of the empty state.
xdotool windowfocus --sync "$wid"
sleep 1
import -window "$wid" "$out/window.png"
list=$(convert "$out/window.png" -format '%[hex:p{200,600}]' info:)
[ "${list:0:6}" = "111113" ] || fail "no track list in the window (pixel $list)"

# Closing the window with its own control ends the process.
xdotool mousemove --window "$wid" 18 23 click 1
wait_for 60 bash -c "! kill -0 $first_pid" || fail "closing the window did not quit"
wait "$first_pid" || fail "zovra exited with status $?"
stopped "$first_pid"

# Fontconfig's own cache is left out: the library writes one in any program's
# home when the system's is older than a font folder (as a fresh install can
# leave it), whatever the program.
written=$(cd "$HOME" && find . -mindepth 1 ! -name 'export-*.csv' ! -path ./.cache ! -path './.cache/fontconfig*')
[ -z "$written" ] || fail "written in the home besides the exports: $written"
echo "PASS"
