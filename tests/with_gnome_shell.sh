#!/usr/bin/env bash
# Runs a command under a private headless GNOME Shell on Wayland, without an X server: its own
# runtime, home and session bus, that bus also given as the system bus the shell asks for, and
# the desktop entry ENTRY in its applications folder and PROGRAM on the PATH, as an installed
# program has them (the shell ignores an entry whose program it cannot find).
# Usage: with_gnome_shell.sh ENTRY PROGRAM COMMAND...
set -euo pipefail
entry=$1
program=$2
shift 2
dir=$(mktemp -d)
chmod 700 "$dir"
export XDG_RUNTIME_DIR=$dir/runtime HOME=$dir/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_DATA_HOME/applications"
cp "$entry" "$XDG_DATA_HOME/applications/"
mkdir "$dir/bin"
ln -s "$(realpath "$program")" "$dir/bin/"
export PATH=$dir/bin:$PATH
export GSETTINGS_BACKEND=memory
DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 \
    3>"$dir/bus.pid")
export DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
unset DISPLAY WAYLAND_DISPLAY
gnome-shell --headless --wayland --no-x11 --wayland-display wayland-test \
    --virtual-monitor 1280x1024 >"$dir/shell.log" 2>&1 &
shell=$!
trap 'kill $shell 2>/dev/null; wait $shell 2>/dev/null || true; kill "$(cat "$dir/bus.pid")"; rm -rf "$dir"' EXIT

# Up once it answers on the bus as the screenshot service, within a minute.
ready=
for _ in $(seq 600); do
    if [ -S "$XDG_RUNTIME_DIR/wayland-test" ] &&
        timeout 5 gdbus introspect --session --dest org.gnome.Shell.Screenshot \
            --object-path /org/gnome/Shell/Screenshot >/dev/null 2>&1; then
        ready=1
        break
    fi
    kill -0 $shell 2>/dev/null || break
    [ $SECONDS -lt 60 ] || break
    sleep 0.1
done
if [ -z "$ready" ]; then
    cat "$dir/shell.log" >&2
    echo "gnome-shell did not start" >&2
    exit 1
fi
export WAYLAND_DISPLAY=wayland-test
echo "running under it: $*" >&2
status=0
"$@" || status=$?
[ $status -eq 0 ] || { echo "its log:" >&2; tail -n 40 "$dir/shell.log" >&2; }
exit $status
