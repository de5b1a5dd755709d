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

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup.sh)"; exit 77; }
done

work=$(mktemp -d)
xpid=""
ppid_=""
cleanup() {
  [ -n "$ppid_" ] && kill "$ppid_" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses: Xvfb picks one and writes it to a pipe. Many
# test runs may start servers at once; a server that cannot be reached is
# replaced by a new one.
start_server() {
  exec 3<> <(:)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xpid=$!
  local n
  read -r -t 10 n <&3 || return 1
  exec 3<&-
  export DISPLAY=":$n"
  for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    kill -0 "$xpid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
for attempt in 1 2 3; do
  start_server && break
  kill "$xpid" 2>/dev/null
  xpid=""
  if [ "$attempt" -eq 3 ]; then echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; fi
done
unset QT_QPA_PLATFORM
# Under AddressSanitizer: libxkbcommon-x11 hands strndup strings that are not
# NUL-terminated within their buffer, which strict string checks report
# although strndup never reads past its limit.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"; fi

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
    xdotool mousemove --window "$window" 20 8 click 1
    sleep 0.5
    xdotool key Up
    sleep 0.2
    xdotool key Return ;;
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
