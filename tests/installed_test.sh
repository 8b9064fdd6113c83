#!/usr/bin/env bash
# Installs the build into a temporary prefix, validates the desktop entry and the AppStream
# metadata, then starts the installed program from an unrelated folder under the X server this
# runs in and clicks the "a" tile: the sound must play (SDL's disk driver) and no error box show.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
desktop-file-validate "$tmp"/prefix/share/applications/*.desktop
appstreamcli validate --pedantic --no-net "$tmp"/prefix/share/metainfo/*.metainfo.xml

mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
bash "$here/speaks.sh" "$tmp/prefix/bin/tirnela"
