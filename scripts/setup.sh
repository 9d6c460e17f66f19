#!/usr/bin/env bash
# Installs what Tamsel needs from Debian's packages (when missing), configures and builds.
# Usage: scripts/setup.sh [build-folder]    (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}

PACKAGES=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6sql6-sqlite
          libqt6sql6-psql libsodium-dev libgtest-dev libsqlite3-dev sqlite3 xvfb xauth xdg-utils fonts-dejavu-core fonts-liberation2 postgresql
          desktop-file-utils dpkg-dev)
. scripts/packages.sh
ensure_packages "${PACKAGES[@]}"

# TAMSEL_WERROR=ON (the test command sets it) makes every compiler warning an error.
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMSEL_WERROR="${TAMSEL_WERROR:-OFF}" >/dev/null
cmake --build "$BUILD" -j2
