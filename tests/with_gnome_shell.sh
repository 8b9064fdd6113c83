#!/usr/bin/env bash
# Runs a command under a private headless GNOME Shell on Wayland, without an X server, in a
# session of its own (private_desktop.sh) whose bus is also given as the system bus the shell
# asks for.
# Usage: with_gnome_shell.sh ENTRY PROGRAM COMMAND...
set -euo pipefail
source "$(dirname "$0")/private_desktop.sh"
desktop_session "$1" "$2"
shift 2
export GSETTINGS_BACKEND=memory DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS

shell=
trap 'end_desktop_session $shell' EXIT
start_shell() {
    gnome-shell --headless --wayland --no-x11 --wayland-display wayland-test \
        --virtual-monitor 1280x1024 >"$dir/shell.log" 2>&1 &
    shell=$!
}

# Soon after it starts, the shell forks itself to start ibus-daemon and runs JavaScript in the
# child before the exec. On a busy machine that child has been seen to deadlock on a lock
# another thread held at the fork, and the shell then waits for it for ever, answering nobody.
# Returns once the start was tried (the shell logs its failure, or the daemon runs), 1 when the
# shell's own program still runs in a child after five seconds, and 0 after half a minute
# without either, for a shell that starts no such daemon.
ibus_start_tried() {
    local exe stuck=0 child
    exe=$(readlink "/proc/$shell/exe" || true)
    for _ in $(seq 300); do
        grep -q "ibus-daemon" "$dir/shell.log" && return 0
        kill -0 "$shell" 2>/dev/null || return 0
        child=0
        for pid in $(pgrep -P "$shell" || true); do
            if [ "$(readlink "/proc/$pid/exe" || true)" = "$exe" ]; then
                child=1
            else
                return 0
            fi
        done
        stuck=$((child ? stuck + 1 : 0))
        [ $stuck -lt 50 ] || return 1
        sleep 0.1
    done
    return 0
}

for attempt in 1 2 3; do
    start_shell
    ibus_start_tried && break
    echo "GNOME Shell hung in its fork for ibus-daemon (attempt $attempt of 3)" >&2
    pkill -KILL -P "$shell" || true
    kill -KILL "$shell"
    wait "$shell" 2>/dev/null || true
    rm -f "$XDG_RUNTIME_DIR"/wayland-test*
    [ "$attempt" -lt 3 ] || exit 1
done
run_under_desktop $shell "$dir/shell.log" org.gnome.Shell.Screenshot /org/gnome/Shell/Screenshot "$@"
