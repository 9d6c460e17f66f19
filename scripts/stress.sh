#!/bin/sh
# Longer runs of the many-copies and killed-copies harnesses than CI makes:
#   scripts/stress.sh [build-folder] [rounds-per-copy] [kills]
# Set TAMSEL_PG (host:port:db:user:password) to run the eight copies against a server too.
set -e
BUILD=${1:-build}
export TAMSEL_STRESS_ROUNDS=${2:-60}
export TAMSEL_KILLS=${3:-2000}
export TAMSEL_PURCHASE_ROUNDS=${TAMSEL_PURCHASE_ROUNDS:-9}
export QT_QPA_PLATFORM=offscreen
exec "$BUILD/tests/app_test_manycopies"
