#!/usr/bin/env bash
# Installs what Tamsel needs from Debian's packages (when missing), configures and builds.
# Usage: scripts/setup.sh [build-folder]    (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}

# The web page (tamsel-cli serve) builds on Qt HTTP Server, whose CMake package asks for Qt
# WebSockets' too; labels draw QR codes with libqrencode and Code 128 barcodes with libzint.
PACKAGES=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6sql6-sqlite
          libqt6sql6-psql libsodium-dev libgtest-dev libsqlite3-dev sqlite3 xvfb xauth xdg-utils fonts-dejavu-core fonts-liberation2
          desktop-file-utils dpkg-dev ccache libqrencode-dev libzint-dev qt6-httpserver-dev qt6-websockets-dev)
. scripts/packages.sh
ensure_packages "${PACKAGES[@]}"

# The run and the test commands configure the build alike (every compiler warning an error), so
# one after the other rebuilds nothing that has not changed.
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTAMSEL_WERROR=ON >/dev/null
cmake --build "$BUILD" -j2
