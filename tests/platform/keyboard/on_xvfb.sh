#!/usr/bin/env bash
# Runs a command on the X11 platform against a private Xvfb server, for the
# tests of what only an X server can show (injected key events, which window
# is active).
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -uo pipefail
source "$(dirname "$0")/../../support/xvfb.sh"

log=$(mktemp)
trap 'stop_xvfb; rm -f "$log"' EXIT
start_xvfb 640x480x24 "$log"

export QT_QPA_PLATFORM=xcb
"$@"
