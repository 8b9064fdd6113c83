#!/usr/bin/env bash
# Runs a command under a private headless KWin on Wayland (its virtual backend, no X server),
# in a session of its own (private_desktop.sh). Screenshots and fake input are allowed to every
# client, which only a test's private compositor may do.
# Usage: with_kwin.sh ENTRY PROGRAM COMMAND...
set -euo pipefail
source "$(dirname "$0")/private_desktop.sh"
desktop_session "$1" "$2"
shift 2
export KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1
# The installed binary carries a file capability that a container may refuse to execute; a
# copy has none.
cp "$(command -v kwin_wayland)" "$dir/bin/kwin_wayland"
# In a session of its own: on its way out it signals its whole process group.
setsid "$dir/bin/kwin_wayland" --virtual --socket wayland-test --width 1280 --height 1024 \
    >"$dir/kwin.log" 2>&1 &
kwin=$!
trap 'end_desktop_session $kwin' EXIT
run_under_desktop $kwin "$dir/kwin.log" org.kde.KWin /org/kde/KWin/ScreenShot2 "$@"
