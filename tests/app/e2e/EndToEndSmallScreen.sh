#!/usr/bin/env bash
# The real zovra under openbox on an X screen that offers less than the
# window's usual smallest size (run under xvfb-run with that screen):
#   EndToEndSmallScreen.sh ZOVRA OUTPUT_FOLDER SCALE
# 1366 x 768 pixels at 150 % are 911 x 512 points, 1920 x 1080 at 200 %
# 960 x 540. Opened with two audio files, the window must lie within the
# screen's free area (the work area the manager announces), and so must it
# once maximised with its own control, which then fills that area.
# Screenshots go to OUTPUT_FOLDER. Every wait is long: the machine may be busy.
. "$(dirname "$0")/Prelude.sh"

zovra=$1
output_folder "$2"
scale=$3

mkdir -p "$work/wm-home"
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale

HOME=$work/wm-home XDG_CACHE_HOME=$work/wm-home/.cache openbox >"$work/wm.log" 2>&1 &
started $!
wait_for 60 bash -c "xprop -root _NET_WORKAREA | grep -q '='" || fail "openbox did not start"
# x, y, width, height of the first desktop's work area.
read -r area_x area_y area_w area_h < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | cut -d' ' -f1-4)
echo "work area ${area_w}x${area_h}+${area_x}+${area_y}"

music="$work/music"
mkdir -p "$music"
chord "$music/One.wav" 4
cp "$music/One.wav" "$music/Two.wav"

# x y width height of the window, frame included, in pixels of the screen.
geometry() {
  xwininfo -id "$wid" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
within_area() {
  local x y w h
  read -r x y w h < <(geometry)
  [ "$x" -ge "$area_x" ] && [ "$y" -ge "$area_y" ] \
    && [ $((x + w)) -le $((area_x + area_w)) ] && [ $((y + h)) -le $((area_y + area_h)) ]
}
fills_area() {
  [ "$(geometry)" = "$area_x $area_y $area_w $area_h" ]
}

"$zovra" "$music/One.wav" "$music/Two.wav" &
first_pid=$!
started "$first_pid"
wait_for 120 has_window || fail "no window titled ZOVRA"
wid=$(window_id)
# The manager may still be placing the window, or Qt sizing it, on a busy
# machine: the window has a while to come to rest within the area.
wait_for 30 within_area || fail "the window ($(geometry)) reaches past the work area"
sleep 1
import -window root "$out/window.png"
echo "window: $(geometry)"

# Maximised with the third dot of the header, 58 points from the left and
# 23 down.
xdotool mousemove --sync "$(awk -v s="$scale" -v x="$(geometry | cut -d' ' -f1)" 'BEGIN {printf "%d", x + 58 * s}')" \
  "$(awk -v s="$scale" -v y="$(geometry | cut -d' ' -f2)" 'BEGIN {printf "%d", y + 23 * s}')" click 1
wait_for 30 bash -c "xprop -id $wid _NET_WM_STATE | grep -q MAXIMIZED_VERT" || fail "the window did not maximise"
wait_for 30 fills_area || fail "the maximised window ($(geometry)) does not fill the work area"
within_area || fail "the maximised window ($(geometry)) reaches past the work area"
sleep 1
import -window root "$out/maximised.png"
echo "maximised: $(geometry)"

kill "$first_pid"
wait "$first_pid" 2>/dev/null || true
stopped "$first_pid"
echo "PASS"
