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
gnome-shell --headless --wayland --no-x11 --wayland-display wayland-test \
    --virtual-monitor 1280x1024 >"$dir/shell.log" 2>&1 &
shell=$!
trap 'end_desktop_session $shell' EXIT
run_under_desktop $shell "$dir/shell.log" org.gnome.Shell.Screenshot /org/gnome/Shell/Screenshot "$@"
