#!/usr/bin/env bash
# Runs a command under a private headless weston, as xvfb-run does under X: a runtime folder of
# its own, a plain background and no panel, so that the screenshots show only the program. With
# --xwayland weston also offers an X server, named in DISPLAY; without it DISPLAY is unset.
set -euo pipefail
xwayland=()
if [ "${1:-}" = --xwayland ]; then
    xwayland=(--xwayland)
    shift
fi
runtime=$(mktemp -d)
chmod 700 "$runtime"
cat > "$runtime/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
background-color=0xff204060
panel-position=none
INI
export XDG_RUNTIME_DIR=$runtime
# --debug lets weston-screenshooter take pictures.
weston --config="$runtime/weston.ini" --backend=headless-backend.so --use-pixman \
    --width=1024 --height=768 --socket=wayland-test --debug --log="$runtime/weston.log" \
    "${xwayland[@]}" &
weston=$!
trap 'kill $weston 2>/dev/null; wait $weston 2>/dev/null; rm -rf "$runtime"' EXIT

for _ in $(seq 200); do
    [ -S "$runtime/wayland-test" ] && break
    kill -0 $weston 2>/dev/null || { cat "$runtime/weston.log" >&2; exit 1; }
    sleep 0.05
done
[ -S "$runtime/wayland-test" ] || { echo "weston did not start" >&2; exit 1; }
export WAYLAND_DISPLAY=wayland-test

unset DISPLAY
if [ ${#xwayland[@]} -gt 0 ]; then
    for _ in $(seq 200); do
        display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$runtime/weston.log")
        [ -n "$display" ] && break
        sleep 0.05
    done
    [ -n "$display" ] || { echo "weston offers no X server" >&2; exit 1; }
    export DISPLAY=$display
fi
"$@"
