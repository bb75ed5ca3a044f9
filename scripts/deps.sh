#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the program need. Idempotent: it only
# calls apt-get when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config python3
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6opengl6-dev
    libgl-dev libxkbcommon-dev libx11-dev libxcb1-dev libxi-dev libxtst-dev
    qt6-qpa-plugins
    fonts-nanum xvfb xauth clang-format clang-tidy
    clang libclang-rt-dev
    desktop-file-utils appstream groff-base dbus trayer x11-utils
    libsodium-dev libqt6sql6-sqlite zlib1g-dev libssl-dev libarchive-dev
    openbox weston qt6-wayland xdg-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
