#!/usr/bin/env bash
# Installs what building and testing need on Debian 12 (run as root).
# Only missing packages are installed, so a prepared machine is left alone.
# With arguments, installs those packages instead of the default list.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libcli11-dev zlib1g-dev libwoff-dev pkgconf
    libgtest-dev libgmock-dev libbenchmark-dev
    libfreetype-dev xfonts-utils fonts-wine
    opentype-sanitizer fontconfig pango1.0-tools chromium kbd console-setup-linux python3-fonttools
    fonts-dejavu-core xfonts-base pcf2bdf xvfb xauth libx11-dev
    libxkbcommon-dev xkb-data libx11-data
    dpkg-dev file help2man lintian
)
if (($#)); then packages=("$@"); fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "setup: run as root to install packages" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    # Waits for another install that holds the package lock instead of failing.
    apt-get -o DPkg::Lock::Timeout=900 update -qq
    apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
fi
