#!/usr/bin/env bash
# Installs a package of Zovra as a user would, on a fresh Debian:
#   scripts/fresh-install.sh bookworm|trixie DEB
# makes a minimal root with debootstrap (minbase, nothing added), installs DEB
# there with apt, which brings only the dependencies the package declares,
# and checks that both programs find every library they need, print the
# package's version and that the command line analyses a file. The root is
# unmounted and deleted on exit, whatever happened.
#   ZOVRA_ROOTS   where the root goes (default /var/tmp/zovra-roots)
set -euo pipefail
release=${1:-}
deb=${2:-}
case "$release" in
  bookworm | trixie) ;;
  *)
    echo "usage: $0 bookworm|trixie DEB" >&2
    exit 2
    ;;
esac
[ -f "$deb" ] || { echo "$0: no package $deb" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, mounts)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "$0: needs debootstrap" >&2; exit 2; }
command -v sox >/dev/null || { echo "$0: needs sox (for the file it analyses)" >&2; exit 2; }
. "$(dirname "$0")/minimal-root.sh"

roots=${ZOVRA_ROOTS:-/var/tmp/zovra-roots}
root=$roots/$release-install
[ ! -e "$root" ] || { echo "$0: $root exists (another run?); remove it first" >&2; exit 2; }
log=$(mktemp)
trap 'minimal_root_remove "$root"; rm -f "$log"' EXIT
trap 'exit 130' INT TERM HUP

echo "== a fresh $release root (minbase) for $(basename "$deb")"
minimal_root_make "$release" "$root" "" "$log"
cp "$deb" "$root/tmp/"
# A minor chord, 8 s.
sox -n -r 44100 -c 2 "$root/tmp/chord.wav" synth 8 sine 220 sine 261.63 sine 329.63 gain -12
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME=/root bash -c "$1"; }
if ! in_root "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./tmp/$(basename "$deb")" \
  >"$log" 2>&1; then
  tail -n 20 "$log"
  echo "install: FAILED"
  exit 1
fi
echo "installed with the dependencies it declares ($(in_root 'dpkg-query -W -f="\${Depends}" zovra' | tr -d '\n'))"
missing=$(in_root 'ldd /usr/bin/zovra /usr/bin/zovra-cli' | grep 'not found' || true)
[ -z "$missing" ] || { echo "libraries not found: $missing"; exit 1; }
in_root 'zovra --version && zovra-cli --version'
in_root 'zovra-cli /tmp/chord.wav'
echo "== $release install: PASS"
