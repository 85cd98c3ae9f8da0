#!/usr/bin/env bash
# Makes the Debian package from a built tree and checks it as Debian would:
# lintian reports no error or warning, and the desktop entry inside passes
# desktop-file-validate.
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
desktop-file-validate "$unpacked/usr/share/applications/zovra.desktop"
echo "Made $deb"
