#!/usr/bin/env bash
# Builds the large plant database once (bench/data/), then runs every benchmark on it.
# Usage: bench/run.sh [build-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
BIN=$BUILD/bin
DATA=bench/data
mkdir -p "$DATA"
[ -f "$DATA/large.ABS" ] || "$BIN/makeplant" "$DATA/large.ABS"
rm -f "$DATA/empty.ABS" "$DATA"/empty.ABS-*
"$BIN/tamsel-cli" --database "$DATA/empty.ABS" init >/dev/null
echo "== start-up and notice board"
"$BIN/bench_startup" "$DATA/large.ABS" "$DATA/empty.ABS" 7
echo "== table cursor on the million-row tables (on a copy: it writes)"
cp "$DATA/large.ABS" "$DATA/cursor.ABS"
"$BIN/bench_cursor" "$DATA/cursor.ABS"
rm -f "$DATA"/cursor.ABS*
echo "== equipment screen on the large plant against a small one"
[ -f "$DATA/small.ABS" ] || "$BIN/makeplant" "$DATA/small.ABS" 0.01
"$BIN/bench_equip" "$DATA/large.ABS" "$DATA/small.ABS" 7
echo "== stores screens on 50,000 items with pictures"
"$BIN/bench_stores" "$DATA"
echo "== lookup list over stores items that all have pictures"
"$BIN/bench_lookup" "$DATA/stores.ABS" 50000 20000 7 2>/dev/null   # makes the file the first time
echo "== equipment tree outline: written, loaded, searched"
"$BIN/bench_equiptree" "$DATA" 10000 5 7
if [ -x "$BIN/bench_report" ]; then
  echo "== report engine"
  "$BIN/bench_report"
fi
if [ -x "$BIN/bench_grouped" ]; then
  echo "== grouped report declaration"
  "$BIN/bench_grouped"
fi
echo "== a 100,000-row text report, its pages written as drawn, against the sqlite3 shell's select"
"$BIN/bench_textreport" 100000 5 "$DATA"
echo "== safety listing by incident type: the store's pick against a walk per type"
"$BIN/bench_people"
echo "== the plant-wide PM issue run: rows and sheets against the sqlite3 shell and bare QPainter"
"$BIN/bench_pmissue" "$DATA" 50000 3
echo "== CSV import of 100,000 log rows against the sqlite3 shell's .import"
"$BIN/bench_import" 100000 5
echo "== a year's reliability figures on the large plant against the sqlite3 shell's aggregates"
"$BIN/bench_kpi" "$DATA" 5
echo "== the reorder list over 100,000 stores items against the sqlite3 shell's selection"
"$BIN/bench_reorder" "$DATA" 9
echo "== many copies writing one plant: the file against a PostgreSQL server (TAMSEL_BENCH_PG, when set)"
"$BIN/bench_copies" "$DATA" ${TAMSEL_BENCH_PG:-}
echo "== work-orders tab on the large plant against a small one (writes: every charge is given back)"
"$BIN/bench_workorders" "$DATA/large.ABS" "$DATA/small.ABS" 5
echo "== many copies charging parts: the rule against plain SQL, the file and a PostgreSQL server (TAMSEL_BENCH_PG, when set)"
"$BIN/bench_charges" "$DATA" ${TAMSEL_BENCH_PG:-}
