#!/usr/bin/env bash
# Takes the user's guide's screenshots (docs/images/*.png) from the demo plant under Xvfb.
# Needs a build (scripts/setup.sh), xvfb, xdotool and imagemagick's import.
# Usage: scripts/screenshots.sh [build-folder]    (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
OUT=docs/images
WORK=$(mktemp -d /tmp/tamsel-shots.XXXXXX)
DISPLAY_NO=:73
cleanup() {
  [ -n "${APP:-}" ] && kill "$APP" 2>/dev/null || true
  [ -n "${XVFB:-}" ] && kill "$XVFB" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

"$BUILD/bin/tamsel-cli" --database "$WORK/demo.ABS" --settings "$WORK/demo.INI" demo >/dev/null
# The pictures show the look a first start has (no skin).  The master password is changed first,
# as the first start asks, so no welcome message stands before the login screen.
echo "SHOTS2026" | "$BUILD/bin/tamsel-cli" --settings "$WORK/demo.INI" master-password >/dev/null 2>&1

Xvfb "$DISPLAY_NO" -screen 0 1280x1024x24 >/dev/null 2>&1 &
XVFB=$!
sleep 1
export DISPLAY=$DISPLAY_NO QT_QPA_PLATFORM=xcb
"$BUILD/bin/tamsel" --database "$WORK/demo.ABS" --settings "$WORK/demo.INI" &
APP=$!

# The window of the given title once it is shown.
window() {
  for _ in $(seq 1 50); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  echo "no window named $1" >&2
  return 1
}
# Without a window manager the keyboard goes to the window under the pointer.
focus() {
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  sleep 0.3
}
# The login screen's Accept button, left of the middle near the bottom.
click() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH * 37 / 100)) $((Y + HEIGHT - 30)) click 1
  sleep 1
}
# A menu of the main screen's menu bar, by its distance from the window's left edge.
menu() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $2)) $((Y + 11)) click 1
  sleep 0.6
}
shot() { sleep 0.7; import -window "$1" "$OUT/$2"; echo "$OUT/$2"; }

mkdir -p "$OUT"
login=$(window "Login to System")
focus "$login"; xdotool type --delay 30 "MAINTBOSS"
xdotool key Tab; xdotool type --delay 30 "SHOTS2026"
click "$login" Accept
main=$(window "rest of us\.  Version")
shot "$main" main.png

# Set Up > Change Skins
menu "$main" 79; xdotool key c
skins=$(window "Change Program Skin.")
shot "$skins" skins.png
xdotool key Escape

# Equipment
menu "$main" 205
equipment=$(window "^Tamsel\.  A CMMS for the rest of us\.$")
shot "$equipment" equipment.png
xdotool key Escape

# Admin > Adjust Inventory
menu "$main" 136; xdotool key j
adjust=$(window "^Tamsel\.  A CMMS for the rest of us\.$") && shot "$adjust" stockadjust.png || true
xdotool key Escape
