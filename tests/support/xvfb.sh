# Sourced by the tests that need a real X server: starts a private Xvfb and
# exports DISPLAY. Usage: start_xvfb WIDTHxHEIGHTxDEPTH LOGFILE; sets xpid.
# stop_xvfb ends the server and waits until it is gone.
# Skips the test (exit 77) when Xvfb or xdotool is missing.
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup.sh)"; exit 77; }
done

xpid=""

# Xvfb picks a display number nobody uses and writes it to a pipe. Many test
# runs may start servers at once; a server that cannot be reached is replaced
# by a new one.
_start_xvfb_once() {
  exec 3<> <(:)
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp >"$2" 2>&1 &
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

start_xvfb() {
  for attempt in 1 2 3; do
    _start_xvfb_once "$1" "$2" && break
    stop_xvfb
    if [ "$attempt" -eq 3 ]; then echo "FAIL: Xvfb did not start"; cat "$2"; exit 1; fi
  done
  # Under AddressSanitizer: libxkbcommon-x11 hands strndup strings that are
  # not NUL-terminated within their buffer, which strict string checks report
  # although strndup never reads past its limit.
  if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"; fi
}

# A server still shutting down removes its socket file on its way out, and a
# new server that has just taken the same display number would lose it: the
# next test could then not reach its own server. So wait until it is gone.
stop_xvfb() {
  [ -n "$xpid" ] || return 0
  kill "$xpid" 2>/dev/null
  # A server that does not end within 5 s is killed outright.
  (sleep 5; kill -9 "$xpid") >/dev/null 2>&1 &
  local killer=$!
  wait "$xpid" 2>/dev/null
  kill "$killer" 2>/dev/null
  wait "$killer" 2>/dev/null
  xpid=""
}
