#!/usr/bin/env bash
# Installs the Debian packages Corvix needs to build, run and test.
# Skips what is present, so a second run is quick.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-multimedia-dev qt6-svg-dev
    libcurl4-openssl-dev libgif-dev libxcb1-dev
    libgtest-dev googletest libbenchmark-dev
    python3 python3-pyftpdlib python3-aiosmtpd
    iproute2 nftables poppler-utils strace
    xvfb xauth
    qt6-charts-dev libqt6opengl6-dev qt6-httpserver-dev qt6-websockets-dev libqt6sql6-sqlite
    samba smbclient traceroute prometheus
    desktop-file-utils xdg-utils xdotool shared-mime-info
)
if [[ "${1:-}" == "--bench" ]]; then
    PACKAGES+=(hyperfine fping time nmap gnuplot-nox)
fi
if [[ "${1:-}" == "--screenshot" ]]; then
    PACKAGES+=(xvfb imagemagick)
fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if ((${#missing[@]} == 0)); then
    exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then
    SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
