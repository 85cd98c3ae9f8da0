#!/usr/bin/env bash
# Installs Zovra's two packages as a user would, on a fresh Debian:
#   scripts/fresh-install.sh bookworm|trixie CLI_DEB WINDOW_DEB
# makes a minimal root with debootstrap (minbase, nothing added), installs
# the command line's package there alone with apt, which brings only the
# dependencies it declares, checks that it brought no part of the desktop
# and that zovra-cli finds every library it needs, prints the package's
# version and analyses a file; then installs the window's package beside it
# and checks zovra the same way. The root is unmounted and deleted on exit,
# whatever happened.
#   ZOVRA_ROOTS   where the root goes (default /var/tmp/zovra-roots)
set -euo pipefail
release=${1:-}
cli_deb=${2:-}
window_deb=${3:-}
case "$release" in
  bookworm | trixie) ;;
  *)
    echo "usage: $0 bookworm|trixie CLI_DEB WINDOW_DEB" >&2
    exit 2
    ;;
esac
for deb in "$cli_deb" "$window_deb"; do
  [ -f "$deb" ] || { echo "$0: no package $deb" >&2; exit 2; }
done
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

echo "== a fresh $release root (minbase) for $(basename "$cli_deb") and $(basename "$window_deb")"
minimal_root_make "$release" "$root" "" "$log"
cp "$cli_deb" "$window_deb" "$root/tmp/"
# A minor chord, 8 s.
sox -n -r 44100 -c 2 "$root/tmp/chord.wav" synth 8 sine 220 sine 261.63 sine 329.63 gain -12
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME=/root bash -c "$1"; }
install_deb() { # package file
  if ! in_root "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./tmp/$(basename "$1")" \
    >"$log" 2>&1; then
    tail -n 20 "$log"
    echo "install of $(basename "$1"): FAILED"
    exit 1
  fi
  echo "$(basename "$1") installed with the dependencies it declares"
}
depends_of() { in_root "dpkg-query -W -f='\${Depends}' $1"; }
no_missing_libraries() { # program
  local missing
  missing=$(in_root "ldd /usr/bin/$1" | grep 'not found' || true)
  [ -z "$missing" ] || { echo "libraries not found for $1: $missing"; exit 1; }
}

install_deb "$cli_deb"
echo "zovra-cli depends on: $(depends_of zovra-cli)"
desktop=$(in_root "dpkg-query -W -f='\${db:Status-Status} \${Package}\n' 'libqt6gui*' 'libqt6widgets*' qt6-qpa-plugins 2>/dev/null" |
  awk '$1 == "installed" {print $2}' || true)
[ -z "$desktop" ] || { echo "the command line alone brought the desktop: $desktop"; exit 1; }
no_missing_libraries zovra-cli
in_root 'zovra-cli --version'
in_root 'zovra-cli /tmp/chord.wav'

install_deb "$window_deb"
echo "zovra depends on: $(depends_of zovra)"
no_missing_libraries zovra
in_root 'zovra --version'
echo "== $release install: PASS"
