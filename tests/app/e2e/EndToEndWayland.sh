#!/usr/bin/env bash
# The real zovra on a Wayland compositor: weston with its headless backend,
# which has no seat, so nothing can be typed or clicked. Started without
# files the window comes up frameless on the empty state (its dark area is
# the whole 1040 x 680 window inside its 1-pixel edge, and the desktop above
# it is untouched: no title bar drawn by Qt); a second launch hands two files
# over and ends at once, and the window then shows the track list; a launch
# without a display hands over a third. Nothing zovra prints is a warning.
#   EndToEndWayland.sh ZOVRA OUTPUT_FOLDER
# Screenshots go to OUTPUT_FOLDER. Every wait is long: the machine may be busy.
. "$(dirname "$0")/Prelude.sh"

zovra=$1
output_folder "$2"

shot=""
on_failure() {
  [ -n "$shot" ] && cp "$shot" "$out/failure.png" 2>/dev/null || true
  echo "--- zovra printed:" >&2
  cat "$work/zovra.log" >&2 2>/dev/null || true
  echo "--- weston printed:" >&2
  tail -n 30 "$work/weston.log" >&2 2>/dev/null || true
}

mkdir -p "$work/shots"

# --debug lets the screenshooter in.
weston --backend=headless-backend.so --use-pixman --socket=zovra-e2e \
  --width=1280 --height=900 --debug >"$work/weston.log" 2>&1 &
started $!
wait_for 60 test -S "$XDG_RUNTIME_DIR/zovra-e2e" || fail "weston did not start"
export WAYLAND_DISPLAY=zovra-e2e QT_QPA_PLATFORM=wayland
unset DISPLAY

music="$work/My Music"
mkdir -p "$music"
chord "$music/One.wav" 4
cp "$music/One.wav" "$music/Two.wav"
cp "$music/One.wav" "$music/Three.wav"

# The newest screenshot of the whole output, in $shot.
screenshot() {
  rm -f "$work/shots"/*.png
  (cd "$work/shots" && weston-screenshooter) >/dev/null 2>&1 || return 1
  shot=$(ls "$work/shots"/*.png 2>/dev/null | head -n 1)
  [ -n "$shot" ]
}
pixel() { convert "$shot" -format "%[hex:p{$1,$2}]" info:; }
# Takes screenshots until the pixel at x, y has the colour given.
shows() {
  local x=$1 y=$2 colour=$3
  screenshot && [ "$(pixel "$x" "$y" | cut -c1-6)" = "$colour" ]
}

# The desktop alone, to compare with once the window is on it.
sleep 2
screenshot || fail "no screenshot of the desktop"
cp "$shot" "$work/desktop.png"

"$zovra" >"$work/zovra.log" 2>&1 &
first_pid=$!
started "$first_pid"

# The window's area: the bounding box of the header's and the body's colour,
# inside the window's 1-pixel edge.
window_box() { convert "$shot" -fill white +opaque '#0A0A0B' -format '%@' info:; }
wait_for 120 bash -c "$(declare -f screenshot window_box); shot=''; work='$work'; screenshot && [[ \"\$(window_box)\" == 1038x678+* ]]" \
  || { screenshot; fail "no 1040x680 window (dark area $(window_box), inside the edge)"; }
screenshot
cp "$shot" "$out/empty.png"
box=$(window_box)
left=$(($(echo "$box" | cut -d+ -f2) - 1))
top=$(($(echo "$box" | cut -d+ -f3) - 1))
# A title bar would lie on the 30 rows above the window.
band="1040x30+$left+$((top - 30))"
changed=$(compare -metric AE "$work/desktop.png[$band]" "$shot[$band]" null: 2>&1 || true)
[ "$changed" = 0 ] || fail "something drawn above the window ($changed pixels differ)"
kill -0 "$first_pid" || fail "zovra ended"

# A second launch hands its files to the running window and ends at once.
XDG_ACTIVATION_TOKEN=e2e-token timeout 60 "$zovra" "$music/One.wav" "$music/Two.wav" \
  || fail "second launch did not end cleanly"
kill -0 "$first_pid" || fail "the first instance is gone"
# The list's panel on the left instead of the empty state.
list_x=$((left + 200))
list_y=$((top + 500))
wait_for 60 shows "$list_x" "$list_y" 111113 || fail "no track list after the hand-over (pixel $(pixel "$list_x" "$list_y"))"

# From a terminal without any display, a launch still hands its file over.
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$zovra" "$music/Three.wav" \
  || fail "a launch without a display did not hand over"
kill -0 "$first_pid" || fail "the first instance is gone"
sleep 2
screenshot || fail "no screenshot"
cp "$shot" "$out/window.png"

kill "$first_pid"
wait "$first_pid" 2>/dev/null || true
stopped "$first_pid"
if grep -v '^$' "$work/zovra.log" >/dev/null; then
  fail "zovra printed something"
fi
echo "PASS"
