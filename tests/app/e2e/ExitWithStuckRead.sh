#!/usr/bin/env bash
# The real zovra on an X display (run under xvfb-run), opened with a file
# whose reads hang for a long while (a FUSE mount that answers after HOLD
# seconds), then closed with its own close control while an analysis waits on
# that read. The window must go and the process must be done with everything
# but the stuck read within a couple of seconds, not when the read returns.
#   ExitWithStuckRead.sh ZOVRA
# Skipped (exit 77) where FUSE cannot be mounted.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/Prelude.sh"

zovra=$1
hold=25

fs_pid=""
zovra_pid=""
# A window stuck in a read may not heed a polite kill; killing the file
# system ends any read still waiting on it.
on_cleanup() {
  [ -n "$zovra_pid" ] && kill -9 "$zovra_pid" 2>/dev/null || true
  [ -n "$fs_pid" ] && kill -9 "$fs_pid" 2>/dev/null || true
  umount -l "$work/mnt" 2>/dev/null || fusermount3 -u -z "$work/mnt" 2>/dev/null || true
}

mkdir -p "$work/mnt"

"$here/StuckFileSystem.py" "$work/mnt" "$hold" 2>"$work/fs.log" &
fs_pid=$!
if ! wait_for 10 test -f "$work/mnt/stuck.wav"; then
  echo "SKIP: FUSE cannot be mounted here: $(tail -n 1 "$work/fs.log")"
  exit 77
fi

# The main thread has returned: the process is a zombie leader (or gone).
main_thread_done() {
  local state
  state=$(awk '/^State:/ {print $2}' "/proc/$zovra_pid/status" 2>/dev/null) || return 0
  [ -z "$state" ] || [ "$state" = Z ] || [ "$state" = X ]
}
reading_stuck_file() { ls -l "/proc/$zovra_pid/fd" 2>/dev/null | grep -q "$work/mnt/stuck.wav"; }

"$zovra" "$work/mnt/stuck.wav" &
zovra_pid=$!
wait_for 120 has_window || fail "no window titled ZOVRA"
wid=$(window_id)
wait_for 60 reading_stuck_file || fail "the analysis never opened the file"
sleep 1 # well inside the read, which hangs for $hold s

start=$(date +%s.%N)
xdotool mousemove --window "$wid" 18 23 click 1
wait_for 15 main_thread_done || fail "still running 15 s after the close click (the read hangs for $hold s)"
took=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN {printf "%.2f", b - a}')
has_window && fail "the window stayed"
echo "main thread ended ${took} s after the close click"

# The stuck read keeps the kernel's hold on the last thread until it
# returns; then the process is gone, with status 0.
wait "$zovra_pid" || fail "zovra exited with status $?"
zovra_pid=""
echo "PASS"
