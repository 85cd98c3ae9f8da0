#!/usr/bin/env bash
# What the empty window costs while it waits: the CPU seconds each given
# zovra spends over SECONDS with its window shown (the key wheel scanning),
# then over SECONDS minimised under openbox, one after the other on the same
# virtual display at 200 %, so that their ratio comes from one run.
#
#   xvfb-run -a -s "-screen 0 1920x1080x24" bench/idle_window.sh SECONDS ZOVRA [ZOVRA...]
#
# Each runs with a home and runtime folder of its own, so that none hands
# its files to another.
set -euo pipefail

seconds=$1
shift
work=$(mktemp -d)
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

HOME=$work openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 2

# utime + stime of a process, in seconds.
cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / hz}' "/proc/$1/stat"
}

printf '%-40s %12s %12s\n' "zovra" "shown (s)" "minimised (s)"
n=0
for zovra in "$@"; do
  n=$((n + 1))
  mkdir -m 700 -p "$work/$n/run" "$work/$n/home"
  XDG_RUNTIME_DIR=$work/$n/run HOME=$work/$n/home QT_SCALE_FACTOR=2 QT_QPA_PLATFORM=xcb "$zovra" &
  pid=$!
  wid=""
  for _ in $(seq 1 100); do
    wid=$(xdotool search --onlyvisible --pid "$pid" --name '^ZOVRA$' 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "no window from $zovra" >&2; kill "$pid"; exit 1; }
  sleep 2
  start=$(cpu_seconds "$pid")
  sleep "$seconds"
  shown=$(awk -v a="$start" -v b="$(cpu_seconds "$pid")" 'BEGIN {printf "%.2f", b - a}')
  xdotool windowminimize --sync "$wid"
  sleep 1
  start=$(cpu_seconds "$pid")
  sleep "$seconds"
  minimised=$(awk -v a="$start" -v b="$(cpu_seconds "$pid")" 'BEGIN {printf "%.2f", b - a}')
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  printf '%-40s %12s %12s\n' "$zovra" "$shown" "$minimised"
done
