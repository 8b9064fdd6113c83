#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need, skipping those present.
set -euo pipefail

packages=(
    cmake g++ make ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libxcb-xfixes0-dev
    qt6-base-private-dev qt6-wayland-dev qt6-wayland-dev-tools
    libsdl2-mixer-dev qt6-translations-l10n libqt6sql6-sqlite sqlite3
    fonts-liberation2 fonts-dejavu-core fonts-roboto-unhinted fonts-noto-color-emoji
    xvfb xauth xdotool x11-utils imagemagick openbox mutter kwin-x11 weston xwayland qt6-wayland
    gnome-shell
    kwin-wayland kwin-style-breeze plasma-wayland-protocols libwayland-dev libwayland-bin
    appstream desktop-file-utils dpkg-dev
    espeak-ng sox wpolish pulseaudio pulseaudio-utils pipewire pipewire-pulse wireplumber dbus-daemon
    at-spi2-core python3 postgresql-15 libqt6sql6-psql
)

# `install-deps.sh bench` adds what the benchmark needs, `package` what checks the package,
# `source` what builds the source package in a chroot and tests it as Debian does, `windows`
# what cross-builds the Windows program, runs it and makes its installer, and the PostgreSQL
# server its driver is tested against.
case "${1:-}" in
bench) packages+=(libpulse-dev libxcb-xtest0-dev libxcb-damage0-dev) ;;
package) packages+=(lintian) ;;
source) packages+=(mmdebstrap autopkgtest lintian git) ;;
windows)
    packages+=(g++-mingw-w64-x86-64-posix mingw-w64-tools dpkg-dev tcl wine wine64 fonts-wine nsis
        zip unzip postgresql-15 openssl)
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
