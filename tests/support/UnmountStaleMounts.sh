#!/usr/bin/env bash
# Unmounts the tests' FUSE file systems (FaultyFileSystem.py's, e2e's
# StuckFileSystem.py's) whose process is gone. They end with the test that
# started them; a run killed outright along with them (ctest's timeout kills
# the whole tree) leaves a mount point that only answers "Transport endpoint
# is not connected". A mount that still answers belongs to a run in progress
# and is left alone.
set -uo pipefail
while read -r source point type _; do
  case "$type:$source" in
    fuse:Faulty | fuse:Stuck) ;;
    *) continue ;;
  esac
  point=$(printf '%b' "$point") # /proc/mounts writes a space as \040
  if ! stat "$point" >/dev/null 2>&1; then
    fusermount3 -u -z "$point" 2>/dev/null || umount -l "$point" 2>/dev/null || echo "could not unmount $point" >&2
    echo "unmounted the stale $point"
  fi
done </proc/mounts
exit 0
