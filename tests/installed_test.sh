#!/usr/bin/env bash
# Installs the build into a temporary prefix, validates the desktop entry and the AppStream
# metadata, then starts the installed program from an unrelated folder under the X server this
# runs in and clicks the "a" tile: the sound must play (SDL's disk driver) and no error box show.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
desktop-file-validate "$tmp"/prefix/share/applications/*.desktop
appstreamcli validate --pedantic --no-net "$tmp"/prefix/share/metainfo/*.metainfo.xml

mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/out.raw"
"$tmp/prefix/bin/tirnela" 2>"$tmp/stderr" &
pid=$!
window=$(xdotool search --sync --onlyvisible --class tirnela | head -n 1)
sleep 0.5
# The first tile's middle, below the menu bar.
xdotool mousemove --window "$window" 100 120 click 1
sleep 1.5

if xdotool search --onlyvisible --name '^Error$' >/dev/null; then
    echo "FAIL: the installed program showed its sound error box" >&2
    exit 1
fi
sound=$(tr -d '\000' <"$tmp/out.raw" | wc -c)
if [ "$sound" -lt 10000 ]; then
    echo "FAIL: nothing was played ($sound non-zero bytes)" >&2
    cat "$tmp/stderr" >&2
    exit 1
fi
kill "$pid"
wait "$pid" || true
pid=
echo "installed program played $sound non-zero bytes from $PWD"
