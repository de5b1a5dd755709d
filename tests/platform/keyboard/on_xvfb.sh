#!/usr/bin/env bash
# Runs a command on the X11 platform against a private Xvfb server, for the
# tests of what only an X server can show (injected key events).
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -uo pipefail
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup.sh)"; exit 77; }
done

log=$(mktemp)
xpid=""
trap '[ -n "$xpid" ] && kill "$xpid" 2>/dev/null; rm -f "$log"' EXIT

# Xvfb picks a free display and writes its number to a pipe; a server that
# cannot be reached is replaced by a new one.
start_server() {
  exec 3<> <(:)
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp >"$log" 2>&1 &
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
  if [ "$attempt" -eq 3 ]; then echo "FAIL: Xvfb did not start"; cat "$log"; exit 1; fi
done

export QT_QPA_PLATFORM=xcb
# libxkbcommon-x11 hands strndup strings that are not NUL-terminated within
# their buffer; strict string checks would report it although strndup never
# reads past its limit.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"; fi
"$@"
