#!/usr/bin/env bash
# Sets up, builds and starts Tamsel on the embedded default database.  On a first run the
# database does not exist yet: the demo plant is created first, so there is something to see.
# Extra arguments go to the program (for example --database PATH).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
BIN=build/bin
DB=$("$BIN/tamsel-cli" path)
if [ ! -e "$DB" ]; then
  "$BIN/tamsel-cli" demo
fi
exec "$BIN/tamsel" "$@"
