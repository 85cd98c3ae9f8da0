#!/usr/bin/env bash
# Makes the two Debian packages from a built tree, zovra-cli (the command
# line alone) and zovra (the window, which depends on it), and checks them
# as Debian would: lintian reports no error or warning on either, the
# command line's package needs nothing of the desktop, the desktop entry
# inside passes desktop-file-validate, and AppStream's validator finds
# nothing to remark on the software centres' metadata beside the desktop
# entry it launches (no network: its addresses are checked for their form
# only).
#   scripts/package.sh BUILD_DIR     the packages land in BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1

rm -f "$build"/zovra_*.deb "$build"/zovra-cli_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
cli_deb=$(echo "$build"/zovra-cli_*.deb)
window_deb=$(echo "$build"/zovra_*.deb)
if [ ! -f "$cli_deb" ] || [ ! -f "$window_deb" ]; then
  echo "cpack made $(ls "$build"/*.deb)" >&2
  exit 1
fi

lintian --fail-on error,warning "$cli_deb" "$window_deb"

version=$(dpkg-deb --field "$window_deb" Version)
[ "$(dpkg-deb --field "$cli_deb" Version)" = "$version" ] || { echo "the packages' versions differ" >&2; exit 1; }
grep -qF "zovra-cli (= $version)" <<<"$(dpkg-deb --field "$window_deb" Depends)" ||
  { echo "zovra does not depend on zovra-cli (= $version)" >&2; exit 1; }
# For a machine without a desktop: no toolkit beyond Qt Core.
if dpkg-deb --field "$cli_deb" Depends | grep -qE 'libqt6(gui|widgets|multimedia|dbus|network)|qt6-qpa|qt6-wayland'; then
  echo "zovra-cli depends on the desktop: $(dpkg-deb --field "$cli_deb" Depends)" >&2
  exit 1
fi

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$cli_deb" "$unpacked/cli"
dpkg-deb --extract "$window_deb" "$unpacked/window"
desktop-file-validate "$unpacked/window/usr/share/applications/io.github.zovra.zovra.desktop"
appstreamcli validate-tree --pedantic --no-net "$unpacked/window"
# Both programs name the version the packages carry.
for program in cli/usr/bin/zovra-cli window/usr/bin/zovra; do
  said=$("$unpacked/$program" --version)
  [ "$said" = "$(basename "$program") $version" ] ||
    { echo "$(basename "$program") --version says \"$said\", not $version" >&2; exit 1; }
done
echo "Made $cli_deb and $window_deb"
