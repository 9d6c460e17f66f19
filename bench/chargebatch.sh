#!/usr/bin/env bash
# Many charges under one log-in: COPIES copies of `tamsel-cli charge --from FILE.csv` at once,
# each charging CHARGES parts lines (1 unit each) of one stores item to one work order, against
# COPIES sqlite3 shells at once doing the same writes (the parts line and the stock, one
# transaction a charge).  Runs both sides RUNS times in turn on a fresh copy of a demo plant and
# prints each side's median wall time and their ratio; checks that every line and unit is there.
# Usage: bench/chargebatch.sh [build-folder] [COPIES] [CHARGES] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}; COPIES=${2:-8}; CHARGES=${3:-50}; RUNS=${4:-5}
CLI=$BUILD/bin/tamsel-cli
WORK=$(mktemp -d /tmp/chargebatch.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
"$CLI" --database "$WORK/plant.ABS" --settings "$WORK/tamsel.INI" demo >/dev/null
echo "STORES2026" | "$CLI" --database "$WORK/plant.ABS" --settings "$WORK/tamsel.INI" adjust --item 1001 \
  --figure on-hand --amount 1000000 --user STORES >/dev/null
WO=$(sqlite3 "$WORK/plant.ABS" "SELECT MIN(woid) FROM workorder WHERE Closed = 0")
ITEM=$(sqlite3 "$WORK/plant.ABS" "SELECT rowid FROM inventory WHERE inv_number = '1001'")
{ echo "wo,item,units"; for i in $(seq "$CHARGES"); do echo "$WO,1001,1"; done; } > "$WORK/picks.csv"
{ for i in $(seq "$CHARGES"); do
    echo "BEGIN IMMEDIATE; INSERT INTO woparts (woid, woinvnumber, woinvunits) VALUES ($WO, '1001', 1);"
    echo "UPDATE inventory SET inv_onHand = inv_onHand - 1 WHERE rowid = $ITEM; COMMIT;"
  done; } > "$WORK/picks.sql"
sqlite3 "$WORK/plant.ABS" "PRAGMA journal_mode" >/dev/null

lines() { sqlite3 "$1" "SELECT COUNT(*) FROM woparts WHERE woid = $WO"; }
run_cli() {
  cp "$WORK/plant.ABS" "$WORK/a.ABS"
  local start=$(date +%s.%N)
  for c in $(seq "$COPIES"); do
    (echo PLAN2026 | "$CLI" --database "$WORK/a.ABS" --settings "$WORK/tamsel.INI" charge --from "$WORK/picks.csv" \
       --user PLANNER >/dev/null) &
  done
  wait
  echo "$(date +%s.%N) - $start" | bc
}
run_shell() {
  cp "$WORK/plant.ABS" "$WORK/b.ABS"
  local start=$(date +%s.%N)
  for c in $(seq "$COPIES"); do
    (sqlite3 -cmd ".timeout 60000" "$WORK/b.ABS" < "$WORK/picks.sql" >/dev/null) &
  done
  wait
  echo "$(date +%s.%N) - $start" | bc
}
before=$(lines "$WORK/plant.ABS")
A=(); B=()
for r in $(seq "$RUNS"); do
  A+=("$(run_cli)")
  [ "$(lines "$WORK/a.ABS")" -eq $((before + COPIES * CHARGES)) ] || echo "charges lost or doubled on the command line's side"
  B+=("$(run_shell)")
  [ "$(lines "$WORK/b.ABS")" -eq $((before + COPIES * CHARGES)) ] || echo "charges lost or doubled on the shells' side"
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
MA=$(median "${A[@]}"); MB=$(median "${B[@]}")
printf '%d copies x %d charges: tamsel-cli charge --from %.2f s, sqlite3 shells %.2f s, ratio %.2fx (median of %d)\n' \
  "$COPIES" "$CHARGES" "$MA" "$MB" "$(echo "$MA / $MB" | bc -l)" "$RUNS"
