#!/usr/bin/env bash
# Runs a command under a private headless KWin on Wayland (its virtual backend, no X server):
# its own runtime, home and session bus, and the desktop entry ENTRY in its applications folder
# with PROGRAM on the PATH, as an installed program has them. Screenshots and fake input are
# allowed to every client, which only a test's private compositor may do.
# Usage: with_kwin.sh ENTRY PROGRAM COMMAND...
set -euo pipefail
entry=$1
program=$2
shift 2
dir=$(mktemp -d)
chmod 700 "$dir"
export XDG_RUNTIME_DIR=$dir/runtime HOME=$dir/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_DATA_HOME/applications" "$dir/bin"
cp "$entry" "$XDG_DATA_HOME/applications/"
ln -s "$(realpath "$program")" "$dir/bin/"
export PATH=$dir/bin:$PATH
DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 \
    3>"$dir/bus.pid")
export DBUS_SESSION_BUS_ADDRESS
export KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1
unset DISPLAY WAYLAND_DISPLAY
# The installed binary carries a file capability that a container may refuse to execute; a
# copy has none.
cp "$(command -v kwin_wayland)" "$dir/bin/kwin_wayland"
# In a session of its own: on its way out it signals its whole process group.
setsid "$dir/bin/kwin_wayland" --virtual --socket wayland-test --width 1280 --height 1024 \
    >"$dir/kwin.log" 2>&1 &
kwin=$!
trap 'kill $kwin 2>/dev/null; wait $kwin 2>/dev/null || true; kill "$(cat "$dir/bus.pid")"; rm -rf "$dir"' EXIT

# Up once it answers on the bus as the screenshot service, within a minute.
ready=
for _ in $(seq 600); do
    if [ -S "$XDG_RUNTIME_DIR/wayland-test" ] &&
        timeout 5 gdbus introspect --session --dest org.kde.KWin \
            --object-path /org/kde/KWin/ScreenShot2 >/dev/null 2>&1; then
        ready=1
        break
    fi
    kill -0 $kwin 2>/dev/null || break
    [ $SECONDS -lt 60 ] || break
    sleep 0.1
done
if [ -z "$ready" ]; then
    cat "$dir/kwin.log" >&2
    echo "kwin did not start" >&2
    exit 1
fi
export WAYLAND_DISPLAY=wayland-test
echo "running under it: $*" >&2
status=0
"$@" || status=$?
[ $status -eq 0 ] || { echo "its log:" >&2; tail -n 40 "$dir/kwin.log" >&2; }
exit $status
