#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Vantrel needs.
# Does nothing when they are all present; otherwise needs root (or sudo) for apt-get.
set -euo pipefail

# Each line is one part of the build or the tests; every package is used by a command of the
# README's two (scripts/run.sh and scripts/test.sh) or by what they run.
packages=(
    cmake ninja-build g++ pkg-config ccache
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxkbcommon-dev
    nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
    clang-format clang-tidy
    fonts-dejavu-core
    xvfb xdotool locales
    libxcb1-dev libfontconfig-dev dbus-daemon at-spi2-core fonts-wine
    twm xfonts-base xfonts-75dpi
    build-essential debhelper lintian appstream desktop-file-utils
    mingw-w64 wine wine64 nsis zip
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
