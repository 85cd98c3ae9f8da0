# Sourced by the fresh-root checks: a minimal Debian root (debootstrap
# minbase) from the host's Debian mirror, and its removal. Needs root.

# minimal_root_make RELEASE ROOT INCLUDE LOG: the root, its apt sources (the
# host's Debian ones, with RELEASE's suite names), name service and the
# kernel's file systems mounted; INCLUDE is debootstrap's comma-separated
# list of extra packages.
minimal_root_make() {
  local release=$1 root=$2 include=$3 log=$4
  local host_release mirror sources
  host_release=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mirror=$(apt-get indextargets --format '$(REPO_URI)' "Release: $host_release" 'Origin: Debian' | head -n 1)
  [ -n "$mirror" ] || { echo "no Debian mirror for $host_release in apt's sources" >&2; return 1; }
  mkdir -p "$root"
  debootstrap --variant=minbase ${include:+--include="$include"} "$release" "$root" "$mirror" >"$log" 2>&1 \
    || { tail -n 30 "$log"; return 1; }
  rm -f "$root/etc/apt/sources.list"
  for sources in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list; do
    [ -f "$sources" ] || continue
    grep -qF "${mirror%/}" "$sources" || continue
    sed "s/\b$host_release\b/$release/g" "$sources" >"$root/etc/apt/sources.list.d/$(basename "$sources")"
  done
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # sudo looks the machine's name up.
  printf '127.0.0.1 localhost\n127.0.1.1 %s\n' "$(hostname)" >"$root/etc/hosts"
  local dir
  for dir in proc sys dev dev/pts dev/shm; do
    mount --bind "/$dir" "$root/$dir"
  done
}

# minimal_root_remove ROOT: every process still running inside the root, then
# every mount under it (innermost first), then the root itself; never a file
# outside it.
minimal_root_remove() {
  # Runs from an EXIT trap: a step that finds nothing (no mount left, say)
  # must not end the shell before the root is gone.
  local -
  set +e +o pipefail
  local root=$1 proc mount
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill -9 "${proc#/proc/}" 2>/dev/null
  done
  sleep 1
  findmnt -rn -o TARGET | grep -F "$root/" | sort -r | while read -r mount; do
    umount "$mount" 2>/dev/null || umount -l "$mount"
  done
  if findmnt -rn -o TARGET | grep -qF "$root/"; then
    echo "something is still mounted under $root; left in place" >&2
    return 1
  fi
  rm -rf --one-file-system "$root"
}
