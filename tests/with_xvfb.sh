#!/usr/bin/env bash
# Runs a command under a private Xvfb, as xvfb-run -a does, on a display Xvfb finds free itself
# (-displayfd): xvfb-run's own search for a free number races with the searches of the other
# tests started at the same moment, and the loser may find no server on its display.
# Usage: with_xvfb.sh WIDTHxHEIGHT COMMAND...
set -euo pipefail
size=$1
shift
dir=$(mktemp -d)
xvfb=
trap '[ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; }; rm -rf "$dir"' EXIT
# The server reads its cookie once, before its number is known; a client looks a cookie up by
# the number, and gets the same one under it.
cookie=$(mcookie)
: >"$dir/server"
: >"$dir/client"
xauth -q -f "$dir/server" add :0 . "$cookie"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -auth "$dir/server" \
    3>"$dir/display" 2>"$dir/log" &
xvfb=$!
# The number comes once the server takes connections.
for _ in $(seq 600); do
    [ -s "$dir/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
done
[ -s "$dir/display" ] || { cat "$dir/log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$dir/display")
export XAUTHORITY=$dir/client
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
status=0
"$@" || status=$?
exit $status
