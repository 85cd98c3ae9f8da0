#!/usr/bin/env bash
# Installs the Debian packages that building, testing, benchmarking and
# packaging Zovra need.
# Quick and silent when everything is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # application
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-qpa-plugins libgl-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libsoxr-dev
  libfftw3-dev libharfbuzz-dev libfreetype-dev
  # the window's activation on X11
  libxcb1-dev
  # Qt's find module looks for XKB and reports each miss when it is absent
  libxkbcommon-dev
  # manual pages, the Debian package and its checks
  help2man file dpkg-dev lintian desktop-file-utils
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev hyperfine
  ffmpeg sox xvfb xauth imagemagick time python3 dbus-daemon xdotool x11-utils
  fuse3 python3-fusepy locales shared-mime-info libglib2.0-bin
  # the end-to-end runs under a window manager and a Wayland compositor
  openbox weston qt6-wayland
  # file names in CJK scripts and emoji, drawn with the system's fonts
  fonts-wqy-microhei fonts-noto-color-emoji
  # sanitizer builds and fuzzing (scripts/sanitize.sh, scripts/fuzz.sh)
  clang libclang-rt-14-dev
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
