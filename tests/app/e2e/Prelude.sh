# Sourced first by every end-to-end script: strict mode, a work folder
# removed at the end with every process the script started, a private
# runtime folder (the single-instance socket) and home, and the helpers the
# scripts share. A script may define on_cleanup (run first at the end) and
# on_failure (run by fail, in place of the screenshot of the X screen).
set -euo pipefail

work=$(mktemp -d)
# Processes to end when the script does, by started.
pids=()
started() { pids+=("$1"); }
# A process that has ended and been waited for is not ended again.
stopped() {
  local kept=() pid
  for pid in "${pids[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
  pids=("${kept[@]}")
}
# The last started first: the window before its compositor or manager. Only
# the script's own shell cleans up: a background job's subshell inherits the
# trap, and ending it must not remove the work folder under the script.
cleanup() {
  [ "$BASHPID" = "$$" ] || return 0
  if declare -F on_cleanup >/dev/null; then on_cleanup; fi
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# A halted run (ctest's timeout, ^C) still cleans up, unmounts among it: the
# signal ends the script through its EXIT trap.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# fail MESSAGE: says why, keeps what shows (into $out, where there is one),
# and ends the script.
fail() {
  echo "FAIL: $*" >&2
  if declare -F on_failure >/dev/null; then
    on_failure
  elif [ -n "${out:-}" ] && [ -n "${DISPLAY:-}" ]; then
    import -window root "$out/failure.png" 2>/dev/null || true
  fi
  exit 1
}

# output_folder DIR: where the script leaves its screenshots, emptied first.
output_folder() {
  out=$1
  rm -rf "$out"
  mkdir -p "$out"
}

export XDG_RUNTIME_DIR=$work/run
export HOME=$work/home
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME"

# wait_for SECONDS COMMAND...: polls the command every 0.1 s until it
# succeeds (status 0) or the seconds have passed (status 1).
wait_for() {
  local tries=$(($1 * 10))
  shift
  for ((i = 0; i < tries; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

# chord FILE SECONDS: an A minor chord, 44.1 kHz stereo, 12 dB down.
chord() {
  sox -n -r 44100 -c 2 "$1" synth "$2" sine 220 sine 261.63 sine 329.63 gain -12
}

# The window on X, found by its title.
window_id() { xdotool search --onlyvisible --name '^ZOVRA$' | head -n 1; }
has_window() { [ -n "$(window_id)" ]; }

# Sets the window's layout in points from the code's own constants
# (list_width, row_height, list_top), printed by the helper that
# ZOVRA_E2E_LAYOUT names.
window_layout() {
  local numbers
  numbers=$("${ZOVRA_E2E_LAYOUT:?names no layout helper}") || fail "the layout helper did not run"
  eval "$numbers"
}
