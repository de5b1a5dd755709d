#!/usr/bin/env bash
# Starts the built program on a private X server, waits for its main window,
# ends it and checks that the program ended by itself with status 0.
# Usage: smoke.sh path/to/zelmor close|salir path/to/close_window [screenshot.png]
#   close: the close box (a WM_DELETE_WINDOW message, as a window manager sends)
#   salir: menu "Archivo", then "Salir", with the mouse and the keyboard
set -uo pipefail
program=$1
how=$2
close_window=$3
shot=${4:-}
caption='Imagen Zelmor-   Master Dr.  O. Quelvar Mersevo'

source "$(dirname "$0")/../support/xvfb.sh"

work=$(mktemp -d)
ppid_=""
cleanup() {
  [ -n "$ppid_" ] && kill "$ppid_" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb 1024x768x24 "$work/xvfb.log"
unset QT_QPA_PLATFORM

"$program" >"$work/program.log" 2>&1 &
ppid_=$!

window=""
for _ in $(seq 100); do
  window=$(xdotool search --name "^${caption}\$" 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  kill -0 "$ppid_" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "FAIL: no window named '$caption'"; cat "$work/program.log"; exit 1
fi

if [ -n "$shot" ]; then
  sleep 1
  if command -v import >/dev/null; then import -window root "$shot"; fi
fi

case "$how" in
  close) "$close_window" "$window" || { echo "FAIL: could not send the close request"; exit 1; } ;;
  salir)
    # No window manager: the window stands where the program put it. The menu
    # "Archivo" is the first item of the menu bar; Up selects its last entry.
    # A slow start (a sanitizer build on a busy machine) can swallow the first
    # click, so the whole gesture is tried again, after Escape, until the
    # program ends.
    for _ in 1 2 3 4 5; do
      xdotool key Escape
      xdotool mousemove --window "$window" 20 8 click 1
      sleep 0.5
      xdotool key Up
      sleep 0.2
      xdotool key Return
      for _ in $(seq 20); do
        kill -0 "$ppid_" 2>/dev/null || break 2
        sleep 0.1
      done
    done ;;
  *) echo "unknown way to end: $how"; exit 2 ;;
esac
for _ in $(seq 100); do
  kill -0 "$ppid_" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$ppid_" 2>/dev/null; then
  echo "FAIL: the program did not end when its window was closed"; exit 1
fi
wait "$ppid_"
status=$?
ppid_=""
if [ "$status" -ne 0 ]; then
  echo "FAIL: the program ended with status $status"; cat "$work/program.log"; exit 1
fi
echo "PASS: window found and closed; the program ended"
