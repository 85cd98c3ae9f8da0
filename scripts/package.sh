#!/usr/bin/env bash
# Makes the Debian package from a built tree and checks it as Debian would:
# lintian reports no error or warning, the desktop entry inside passes
# desktop-file-validate, and AppStream's validator finds nothing to remark on
# the software centres' metadata beside the desktop entry it launches (no
# network: its addresses are checked for their form only).
#   scripts/package.sh BUILD_DIR     the package lands in BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1

rm -f "$build"/zovra_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(echo "$build"/zovra_*.deb)

lintian --fail-on error,warning "$deb"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/io.github.zovra.zovra.desktop"
appstreamcli validate-tree --pedantic --no-net "$unpacked"
# Both programs name the version the package carries.
version=$(dpkg-deb --field "$deb" Version)
for program in zovra zovra-cli; do
  said=$("$unpacked/usr/bin/$program" --version)
  [ "$said" = "$program $version" ] || { echo "$program --version says \"$said\", not $version" >&2; exit 1; }
done
echo "Made $deb"
