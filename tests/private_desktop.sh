# Sourced by the wrappers that run a test under a private headless Wayland desktop
# (with_gnome_shell.sh, with_kwin.sh): what they share.

# A home, runtime folder and session bus of the desktop's own, and the desktop entry ENTRY in
# its applications folder with PROGRAM on the PATH, as an installed program has them (GNOME
# Shell ignores an entry whose program it cannot find). Sets dir, the folder to remove.
# Usage: desktop_session ENTRY PROGRAM
desktop_session() {
    dir=$(mktemp -d)
    chmod 700 "$dir"
    export XDG_RUNTIME_DIR=$dir/runtime HOME=$dir/home
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
    export XDG_CACHE_HOME=$HOME/.cache
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    mkdir -p "$XDG_DATA_HOME/applications" "$dir/bin"
    cp "$1" "$XDG_DATA_HOME/applications/"
    ln -s "$(realpath "$2")" "$dir/bin/"
    export PATH=$dir/bin:$PATH
    DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 \
        3>"$dir/bus.pid")
    export DBUS_SESSION_BUS_ADDRESS
    unset DISPLAY WAYLAND_DISPLAY
}

# Ends the desktop started as PID and the session bus, and removes the folder.
end_desktop_session() {
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null || true
    kill "$(cat "$dir/bus.pid")"
    rm -rf "$dir"
}

# Waits up to a minute for the desktop started as PID to offer its Wayland socket wayland-test
# and to answer on the bus as SERVICE at OBJECT, then runs the command under it; the desktop's
# log LOG is shown when either fails.
# Usage: run_under_desktop PID LOG SERVICE OBJECT COMMAND...
run_under_desktop() {
    local pid=$1 log=$2 service=$3 object=$4 ready= since=$SECONDS
    shift 4
    for _ in $(seq 600); do
        if [ -S "$XDG_RUNTIME_DIR/wayland-test" ] &&
            timeout 5 gdbus introspect --session --dest "$service" --object-path "$object" \
                >/dev/null 2>&1; then
            ready=1
            break
        fi
        kill -0 "$pid" 2>/dev/null || break
        [ $((SECONDS - since)) -lt 60 ] || break
        sleep 0.1
    done
    if [ -z "$ready" ]; then
        cat "$log" >&2
        echo "the desktop did not start" >&2
        return 1
    fi
    export WAYLAND_DISPLAY=wayland-test
    echo "running under it: $*" >&2
    local status=0
    "$@" || status=$?
    [ $status -eq 0 ] || { echo "its log:" >&2; tail -n 40 "$log" >&2; }
    return $status
}
