#!/usr/bin/env bash
# Sets up, builds and runs every test, on both stores: the PostgreSQL server is installed from
# Debian when missing and a throwaway cluster is started on loopback for the run.  When that
# cluster was started, a PostgreSQL test that cannot reach it fails (TAMSEL_PG_REQUIRED).
# At the end it prints how long the build and the tests took, so a slow step shows.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
# Tools only the tests use: the server store, a loopback mail sink behind a sendmail-compatible
# client (the digest), a PDF rasterizer and a barcode reader (labels), a headless browser driven
# by selenium (the web page).
ensure_packages postgresql msmtp python3-aiosmtpd poppler-utils zbar-tools chromium chromium-driver python3-selenium
START=$SECONDS
scripts/setup.sh build
BUILD_TIME=$((SECONDS - START))

PGDIR=""
cleanup() {
  if [ -n "$PGDIR" ]; then
    su postgres -c "$PGBIN/pg_ctl -D $PGDIR/data -m immediate stop" >/dev/null 2>&1 || true
    rm -rf "$PGDIR"
  fi
}
trap cleanup EXIT
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "${TAMSEL_PG:-}" ] && [ -n "$PGBIN" ] && [ "$(id -u)" -eq 0 ] && id postgres >/dev/null 2>&1; then
  PGDIR=$(mktemp -d /tmp/tamsel-pg.XXXXXX)
  chown postgres "$PGDIR"
  PORT=55432
  if su postgres -c "$PGBIN/initdb -D $PGDIR/data -A trust -U postgres" >/dev/null 2>&1 &&
     su postgres -c "$PGBIN/pg_ctl -D $PGDIR/data -o '-p $PORT -k $PGDIR -c listen_addresses=127.0.0.1' -w start" >/dev/null 2>&1 &&
     su postgres -c "$PGBIN/createdb -h 127.0.0.1 -p $PORT tamseltest" >/dev/null 2>&1; then
    export TAMSEL_PG="127.0.0.1:$PORT:tamseltest:postgres:"
    export TAMSEL_PG_REQUIRED=1
    echo "PostgreSQL tests run on a throwaway cluster (port $PORT)."
  else
    echo "No PostgreSQL cluster could be started: the PostgreSQL tests are skipped."
  fi
fi

cd build
START=$SECONDS
STATUS=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 || STATUS=$?
TEST_TIME=$((SECONDS - START))
echo "Build: ${BUILD_TIME} s; tests: ${TEST_TIME} s."
exit $STATUS
