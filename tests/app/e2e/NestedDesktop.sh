#!/usr/bin/env bash
# The real zovra on a real desktop's compositor with a 1920 x 1080 screen
# at SCALE (200 % by default; KWin also 150 %): GNOME Shell (gnome-wayland)
# or KWin (kde-wayland), nested in the X display it runs under (xvfb-run)
# with a session bus of its own (dbus-run-session). Checks, from the Wayland
# protocol the window speaks (WAYLAND_DEBUG):
# - its smallest size and its size fit the points the screen shows (960 x 540
#   at 200 %), with room for a panel: Qt 6.4 reports GNOME's screen at twice
#   that; and it is no smaller than it need be (at 150 % the window keeps its
#   1040 points across);
# - a second launch without an activation token (from a terminal) hands its
#   file over and the window asks to be activated with a token of its own,
#   which the desktop answers with its notice that the window wants
#   attention.
# Exits 77 (skipped) where the desktop is not installed.
#   NestedDesktop.sh ZOVRA OUTPUT_FOLDER gnome-wayland|kde-wayland [SCALE]
. "$(dirname "$0")/Prelude.sh"

zovra=$1
output_folder "$2"
kind=$3
scale=${4:-2}
screen_w=$(awk -v s="$scale" 'BEGIN {printf "%d", 1920 / s}')
screen_h=$(awk -v s="$scale" 'BEGIN {printf "%d", 1080 / s}')

case $kind in
  gnome-wayland) command -v gnome-shell >/dev/null || { echo "SKIP: no gnome-shell"; exit 77; } ;;
  kde-wayland) command -v kwin_wayland >/dev/null || { echo "SKIP: no kwin_wayland"; exit 77; } ;;
  *) echo "unknown desktop $kind" >&2; exit 2 ;;
esac

on_failure() {
  import -window root "$out/failure.png" 2>/dev/null || true
  echo "--- the desktop printed:" >&2
  tail -n 20 "$work/desktop.log" >&2 2>/dev/null || true
}

unset XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID WAYLAND_DISPLAY

case $kind in
  gnome-wayland)
    # The shell wants a system bus: a private stand-in does.
    dbus-daemon --session --address="unix:path=$work/system-bus" --nofork >/dev/null 2>&1 &
    started $!
    export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/system-bus XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
    wait_for 10 test -S "$work/system-bus" || fail "no system bus stand-in"
    MUTTER_DEBUG_DUMMY_MODE_SPECS=1920x1080 MUTTER_DEBUG_DUMMY_MONITOR_SCALES=$scale \
      gnome-shell --nested --wayland --wayland-display=zovra-e2e >"$work/desktop.log" 2>&1 &
    started $!
    ;;
  kde-wayland)
    export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland
    # A plain copy: the file capability kwin_wayland carries is refused in
    # containers.
    cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
    # KWin 6 (Debian 13) sizes its window by --scale but gives the output the
    # scale its own configuration holds, 1 when there is none; KWin 5 reads
    # no such file and takes --scale for the output.
    mkdir -p "$HOME/.config"
    cat >"$HOME/.config/kwinoutputconfig.json" <<EOF
[
  {"name": "outputs", "data": [{"connectorName": "X11-0", "scale": $scale}]},
  {"name": "setups", "data": [{"lidClosed": false, "outputs": [{"enabled": true, "outputIndex": 0,
    "position": {"x": 0, "y": 0}, "priority": 0}]}]}
]
EOF
    "$work/kwin_wayland" --x11-display "$DISPLAY" --width "$screen_w" --height "$screen_h" --scale "$scale" \
      --socket zovra-e2e >"$work/desktop.log" 2>&1 &
    started $!
    ;;
esac
wait_for 60 test -S "$XDG_RUNTIME_DIR/zovra-e2e" || fail "$kind did not start"
sleep 3
export WAYLAND_DISPLAY=zovra-e2e QT_QPA_PLATFORM=wayland

chord "$work/one.wav" 2
cp "$work/one.wav" "$work/two.wav"

WAYLAND_DEBUG=1 "$zovra" "$work/one.wav" 2>"$work/wayland.log" &
first_pid=$!
started "$first_pid"
wait_for 60 grep -q 'set_window_geometry' "$work/wayland.log" || fail "the window never took a size"
sleep 3

# The smallest size and the last size the window took, in points. The
# protocol log names an object interface@id up to libwayland 1.22 (Debian 12),
# interface#id from 1.23 on (Debian 13).
read -r min_w min_h < <(grep -a -o 'xdg_toplevel[@#][0-9]*\.set_min_size([0-9]*, [0-9]*)' "$work/wayland.log" |
  tail -n 1 | sed 's/.*(\([0-9]*\), \([0-9]*\))/\1 \2/')
read -r w h < <(grep -a -o 'set_window_geometry(0, 0, [0-9]*, [0-9]*)' "$work/wayland.log" |
  tail -n 1 | sed 's/.*, \([0-9]*\), \([0-9]*\))/\1 \2/')
echo "smallest ${min_w}x${min_h}, window ${w}x${h} on a ${screen_w}x${screen_h} screen"
# GNOME's top bar takes 32 points, Plasma's panel 44: 48 are kept for them.
[ "$min_w" -le "$screen_w" ] && [ "$min_h" -le $((screen_h - 48)) ] \
  || fail "smallest size ${min_w}x${min_h} beyond the screen's free area"
[ "$w" -le "$screen_w" ] && [ "$h" -le "$screen_h" ] || fail "window ${w}x${h} beyond the ${screen_w}x${screen_h} screen"
wanted_w=$((screen_w - 48 < 1040 ? screen_w - 48 : 1040))
[ "$w" -ge "$wanted_w" ] || fail "window ${w} wide where the screen leaves room for ${wanted_w}"

# A launch without a token hands its file over; the window asks for
# activation all the same.
timeout 60 "$zovra" "$work/two.wav" || fail "the second launch did not hand over"
wait_for 30 grep -a -q 'xdg_activation_v1[@#][0-9]*\.activate(' "$work/wayland.log" \
  || fail "the window sent no activation request"
grep -a -E 'activation_token_v1[@#][0-9]*\.(done|commit)|xdg_activation_v1[@#][0-9]*\.activate' "$work/wayland.log" |
  tee "$out/activation.log"
kill -0 "$first_pid" || fail "the window is gone"
import -window root "$out/screen.png" 2>/dev/null || true
echo "PASS"
