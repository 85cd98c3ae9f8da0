#!/usr/bin/env bash
# Installs the Debian packages that building, testing, benchmarking and
# packaging Zovra need.
# Quick and silent when everything is already there.
set -euo pipefail

# TagLib's headers (zovra-cli --write-tags) are libtag-dev from Debian 13 on
# (TagLib 2), libtag1-dev before (TagLib 1.13); the code builds with both.
taglib_dev=libtag1-dev
if apt-cache show libtag-dev >/dev/null 2>&1; then taglib_dev=libtag-dev; fi

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # application
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-qpa-plugins libgl-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libsoxr-dev
  libfftw3-dev libharfbuzz-dev libfreetype-dev
  "$taglib_dev"
  # what the window asks of X11 and Wayland desktops itself (activation, the
  # screen's real size, the dialogs' placement and title bars): xcb,
  # wayland-client, the xdg-activation and KDE's decoration palette
  # protocols, and Qt's platform interface that hands out its connection and
  # surfaces
  libxcb1-dev libwayland-dev wayland-protocols plasma-wayland-protocols qt6-base-private-dev
  # Qt's find module looks for XKB and reports each miss when it is absent
  libxkbcommon-dev
  # manual pages, the Debian package and its checks
  help2man file dpkg-dev lintian desktop-file-utils
  # the shells whose completions are checked
  zsh fish
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev hyperfine
  ffmpeg sox xvfb xauth imagemagick time python3 dbus-daemon dbus-bin xdotool x11-utils
  fuse3 python3-fusepy locales shared-mime-info libglib2.0-bin
  # readers of the written tags that no one here wrote
  python3-mutagen libimage-exiftool-perl
  # the end-to-end runs under a window manager and a Wayland compositor
  openbox weston qt6-wayland
  # file names in CJK scripts and emoji, drawn with the system's fonts
  fonts-wqy-microhei fonts-noto-color-emoji
  # the software centre's metadata check
  appstream
  # sanitizer builds and fuzzing (scripts/sanitize.sh, scripts/fuzz.sh): the
  # release's own clang and its runtime, and llvm for llvm-symbolizer, without
  # which the sanitizers' reports name no functions and no suppression matches
  clang libclang-rt-dev llvm
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# sudo resets the environment, so the front end is set on the far side.
apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get)
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
