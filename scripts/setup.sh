#!/usr/bin/env bash
# Installs the Debian packages the build, the content and the tests need.
# Quick when everything is there: only missing packages go to apt-get.
# Extra package names on the command line are installed too.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-multimedia-dev libqt6svg6 qt6-svg-dev libmpg123-dev libpulse-dev
  libcairo2-dev libsqlite3-dev libssl-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev librsvg2-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core locales
  gstreamer1.0-plugins-good gstreamer1.0-plugins-base
  xvfb xauth imagemagick
  espeak-ng lame sox libsox-fmt-mp3
  poppler-utils librsvg2-bin python3-svgelements python3-numpy
  nodejs npm
  qt6-httpserver-dev qt6-websockets-dev qt6-charts-dev libqt6opengl6-dev libmp3lame-dev
  dbus at-spi2-core python3-gi gir1.2-atspi-2.0 xdotool x11-xkb-utils
  cups printer-driver-cups-pdf
  pulseaudio pulseaudio-utils gstreamer1.0-pulseaudio gstreamer1.0-libav gstreamer1.0-tools
  qt6-translations-l10n
  lintian appstream desktop-file-utils fakeroot debootstrap
  g++-mingw-w64-x86-64-posix wine64
  libsdl2-dev
)
# Callers may ask for more (the package build wants its checkers).
PACKAGES+=("$@")

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# npm may come with node from elsewhere; accept a working one on PATH
if command -v npm >/dev/null 2>&1; then
  filtered=()
  for p in "${missing[@]}"; do [[ "$p" == npm || "$p" == nodejs ]] || filtered+=("$p"); done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=()
  if [[ $(id -u) -ne 0 ]]; then SUDO=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -qq || true
  "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
