#!/usr/bin/env bash
# File names in scripts the display face lacks (Cyrillic, Greek, CJK, Arabic
# and Hebrew, an emoji; one long enough to be shortened) drawn by the real
# zovra on X11 (run under xvfb-run) and on Wayland (a headless weston): the
# track list's names must come out the same, pixel for pixel, at each scale
# given. A run in the system font measured otherwise than drawn shows as a
# hole after it or a blank before the ellipsis on one of the two.
#   EndToEndFallbackText.sh ZOVRA OUTPUT_FOLDER SCALE...
# The crops of both and their difference go to OUTPUT_FOLDER.
. "$(dirname "$0")/Prelude.sh"

zovra=$1
output_folder "$2"
shift 2
scales=("$@")

mkdir -p "$work/shots"
# The same fonts and settings on both: the user's fontconfig is left out.
export XDG_CONFIG_HOME=$work/config

music="$work/music"
mkdir -p "$music"
chord "$work/tone.wav" 2
names=("Ночной город" "Νυχτερινή πόλη" "夜の街 東京" "ليلة المدينة" "לילה בעיר" "Night 🌙 Drive"
       "Очень длинное название ночного трека для проверки сокращения")
files=()
for name in "${names[@]}"; do
  cp "$work/tone.wav" "$music/$name.wav"
  files+=("$music/$name.wav")
done
rows=${#names[@]}

# The list's rows: from the list's left edge across its width, below the
# header and its rule, a row's height each (in points, times the scale).
window_layout
crop_geometry() { # scale left top
  awk -v s="$1" -v l="$2" -v t="$3" -v n="$rows" -v w="$list_width" -v h="$row_height" -v y="$list_top" \
    'BEGIN {printf "%dx%d+%d+%d", w * s, h * n * s, l, t + y * s}'
}

# The window's top left corner: where the header's colour starts.
window_corner() {
  convert "$1" -fill white +opaque '#0A0A0B' -format '%@' info: | cut -d+ -f2,3 | tr + ' '
}

# The track list's rows in the screenshot $1, cropped into $2.
crop_rows() {
  local left top
  read -r left top < <(window_corner "$1") || true
  [ -n "${left:-}" ] || return 1
  convert "$1" -crop "$(crop_geometry "$scale" "$left" "$top")" +repage "$2" 2>/dev/null
}

# Waits until the rows of three screenshots a second apart agree (the
# analyses are done: a spinner turns while one runs), leaving them cropped in
# $1. `$2...` takes a screenshot into the file given.
settled_rows() {
  local file=$1
  shift
  local same=0
  rm -f "$work/a.png"
  for _ in $(seq 1 120); do
    sleep 1
    # Until the window shows, there is nothing to crop.
    "$@" "$work/shot.png" && crop_rows "$work/shot.png" "$work/b.png" || continue
    if [ -f "$work/a.png" ] && [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" = 0 ]; then
      same=$((same + 1))
    else
      same=0
    fi
    mv "$work/b.png" "$work/a.png"
    if [ "$same" -ge 2 ]; then
      mv "$work/a.png" "$file"
      return 0
    fi
  done
  return 1
}

x11_shot() { import -window root "$1"; }
wayland_shot() {
  rm -f "$work/shots"/*.png
  (cd "$work/shots" && WAYLAND_DISPLAY=zovra-text weston-screenshooter) >/dev/null 2>&1 || return 1
  local shot
  shot=$(ls "$work/shots"/*.png 2>/dev/null | head -n 1)
  [ -n "$shot" ] && mv "$shot" "$1"
}
weston_pid=""
for scale in "${scales[@]}"; do
  echo "scale $scale"
  # X11.
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$zovra" "${files[@]}" >"$work/x11.log" 2>&1 &
  pid=$!
  started "$pid"
  wait_for 120 bash -c "xdotool search --onlyvisible --name '^ZOVRA$'" || fail "no window on X11"
  x11_shot "$work/x11-screen.png"
  settled_rows "$out/names-x11-$scale.png" x11_shot || fail "the window on X11 did not settle"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  stopped "$pid"

  # Wayland, on an output as large as the X screen.
  width=$(identify -format '%w' "$work/x11-screen.png")
  height=$(identify -format '%h' "$work/x11-screen.png")
  weston --backend=headless-backend.so --use-pixman --socket=zovra-text --width="$width" --height="$height" \
    --debug >"$work/weston.log" 2>&1 &
  weston_pid=$!
  started "$weston_pid"
  wait_for 60 test -S "$XDG_RUNTIME_DIR/zovra-text" || fail "weston did not start"
  env -u DISPLAY WAYLAND_DISPLAY=zovra-text QT_QPA_PLATFORM=wayland QT_SCALE_FACTOR=$scale \
    "$zovra" "${files[@]}" >"$work/wayland.log" 2>&1 &
  pid=$!
  started "$pid"
  settled_rows "$out/names-wayland-$scale.png" wayland_shot || fail "the window on Wayland did not settle"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  stopped "$pid"
  kill "$weston_pid"
  wait "$weston_pid" 2>/dev/null || true
  stopped "$weston_pid"

  differ=$(compare -metric AE "$out/names-x11-$scale.png" "$out/names-wayland-$scale.png" \
    "$out/names-difference-$scale.png" 2>&1 || true)
  echo "pixels that differ at $scale: $differ"
  [ "$differ" = 0 ] || fail "the names differ between X11 and Wayland at $scale ($differ pixels)"
done
echo "PASS"
