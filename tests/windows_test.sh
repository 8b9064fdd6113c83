#!/usr/bin/env bash
# The Windows program as a Windows family meets it, under Wine on a private Xvfb with a Wine
# prefix of the test's own: the board shows its nine letters, a click presents the letter and its
# sound comes out of SDL's disk driver, space switches the case, the settings and about dialogs
# open at their offsets from the board, the program ends when the parent's page closes, the
# child's mode fills the screen, stays through a close request, keeps back the keys that switch
# programs and comes back to the front after another program and a minimise from outside; then
# the installer, run silently, installs for the user with its Start menu entries, the installed
# program starts, and the uninstaller takes away all it installed and keeps the family's data
# unless told to remove it.
# Usage: windows_test.sh BUILD_FOLDER   (as made by tools/windows/build.sh)
set -euo pipefail
build=$(realpath "$1")
program=$build/TirnelaPlus
setup=$(ls "$build"/TirnelaPlus-*-setup.exe)

tmp=$(mktemp -d)
pids=()
cleanup() {
    WINEPREFIX=$tmp/prefix wineserver -k 2>/dev/null || true
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# On a display Xvfb finds free itself: a number drawn at random may be another server's.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$tmp/display")
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# No Mono or Gecko to install; the desktop's fonts smoothed, as Windows has them.
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
cat >"$tmp/smooth.reg" <<'EOF'
REGEDIT4

[HKEY_CURRENT_USER\Control Panel\Desktop]
"FontSmoothing"="2"
"FontSmoothingType"=dword:00000002
EOF
wine regedit "$tmp/smooth.reg"
user_dir=$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')")
sound=$tmp/sound.raw
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$(winepath -w "$sound")

# Starts the program in FOLDER with ARGS; waits for its first visible window, whose id it prints.
start() {
    local folder=$1
    shift
    (cd "$folder" && exec wine tirnela.exe "$@" >>"$tmp/wine.log" 2>&1) &
    pids+=($!)
    for _ in $(seq 300); do
        local shown
        shown=$(xdotool search --onlyvisible --class tirnela.exe 2>/dev/null | head -n 1 || true)
        if [ -n "$shown" ]; then
            sleep 1 # its first frame
            echo "$shown"
            return
        fi
        sleep 0.1
    done
    cat "$tmp/wine.log" >&2
    fail "no window of tirnela.exe $* showed"
}
stop() {
    wineserver -k 2>/dev/null || true
    sleep 0.5
}
# The visible windows of the program, one "id x y width height" a line.
windows() {
    for id in $(xdotool search --onlyvisible --class tirnela.exe 2>/dev/null); do
        # A window may go between the search and the question.
        local shape
        shape=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || continue
        eval "$shape"
        echo "$id $X $Y $WIDTH $HEIGHT"
    done
}
geometry() { windows | awk -v id="$1" '$1 == id { print $2, $3, $4, $5 }'; }
# The share of pixels darker than half in a WxH+X+Y rectangle of the screen, in percent.
dark() {
    import -window root -crop "$1" +repage png:- |
        convert png:- -colorspace gray -threshold 50% -format '%[fx:100*(1-mean)]' info:
}
# A hash of a rectangle of the screen, to see it change.
picture() { import -window root -crop "$1" +repage rgb:- | sha1sum | cut -c1-40; }
# The loudest sample the disk driver wrote (signed 16-bit).
loudest() {
    python3 -c 'import array, sys
data = open(sys.argv[1], "rb").read()
print(max(map(abs, array.array("h", data[: len(data) // 2 * 2])), default=0))' "$sound"
}

# The board: nine tiles of grey with a dark letter each, centred on the screen.
board=$(start "$program")
read -r bx by bw bh <<<"$(geometry "$board")"
[ "$bw" -gt 500 ] && [ "$bh" -gt 500 ] || fail "the board is ${bw}x${bh}"
[ $((bx + bw / 2 - 512)) -ge -2 ] && [ $((bx + bw / 2 - 512)) -le 2 ] || fail "the board is not centred: x $bx"
tile=$((bw / 3))
top=$((by + bh - 3 * tile))
for row in 0 1 2; do
    for column in 0 1 2; do
        cx=$((bx + column * tile + tile / 2))
        cy=$((top + row * tile + tile / 2))
        share=$(dark "60x60+$((cx - 30))+$((cy - 30))")
        awk -v s="$share" 'BEGIN { exit !(s > 1 && s < 60) }' ||
            fail "tile $((row * 3 + column + 1)) shows no letter ($share% dark)"
    done
done
import -window root "$tmp/board.png"

# A click on the middle tile: the letter fills the window, and is heard.
middle="60x60+$((bx + bw / 2 - 30))+$((top + tile + tile / 2 - 30))"
small_i=$(picture "$middle")
: >"$sound"
xdotool mousemove $((bx + bw / 2)) $((top + tile + tile / 2)) click 1
for _ in $(seq 30); do [ "$(loudest)" -gt 3000 ] && break; sleep 0.1; done
[ "$(loudest)" -gt 3000 ] || fail "the letter was not heard (loudest sample $(loudest))"
corner="40x40+$((bx + 20))+$((top + 20))"
awk -v s="$(dark "$corner")" 'BEGIN { exit !(s < 1) }' || fail "the big letter does not fill the window"
sleep 2.2
xdotool click 1 # back to the tiles
sleep 0.5
[ "$(picture "$middle")" = "$small_i" ] || fail "the tiles did not come back"

# Space: capitals, and back.
xdotool key space
sleep 0.5
[ "$(picture "$middle")" != "$small_i" ] || fail "space did not switch to capitals"
xdotool key space
sleep 0.5
[ "$(picture "$middle")" = "$small_i" ] || fail "space did not switch back"

# The settings dialog at (8, 20) from the board's corner, the about dialog at (8, 37).
for entry in "34 20" "190 37"; do
    read -r menu_x offset_y <<<"$entry"
    xdotool mousemove $((bx + menu_x)) $((by + 9)) click 1
    dialog=
    for _ in $(seq 50); do
        dialog=$(windows | awk -v b="$board" '$1 != b { print $1; exit }')
        [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "the menu entry at x $menu_x opened no dialog"
    read -r dx dy _ _ <<<"$(geometry "$dialog")"
    [ "$dx" -eq $((bx + 8)) ] && [ "$dy" -eq $((by + offset_y)) ] ||
        fail "the dialog of the entry at x $menu_x is at ($((dx - bx)), $((dy - by))) from the board"
    [ "$menu_x" = 34 ] && import -window root "$tmp/settings.png"
    xdotool key Escape
    for _ in $(seq 50); do [ -z "$(geometry "$dialog")" ] && break; sleep 0.1; done
done
stop

# The parent's page reads the record on a thread of its own; once closed, the program goes away.
start "$program" --rodzic >/dev/null
pgrep -f 'tirnela\.exe' >/dev/null || fail "no process of the parent's page to watch"
xdotool key alt+F4
for _ in $(seq 100); do pgrep -f 'tirnela\.exe' >/dev/null || break; sleep 0.1; done
pgrep -f 'tirnela\.exe' >/dev/null && fail "the program did not end after the parent's page closed"
stop

# A watcher of the keyboard as the desktop's switcher is one, started first: the keys that switch
# programs reach it from Notepad, and not from the child's mode.
keys=$tmp/keys
watch_keys() {
    (exec wine "$build/windows_front.exe" keys 120 >"$keys" 2>/dev/null) &
    pids+=($!)
    for _ in $(seq 100); do grep -q ready "$keys" 2>/dev/null && break; sleep 0.1; done
    grep -q ready "$keys" || fail "the keyboard watcher did not start"
}
start_notepad() {
    (exec wine notepad >/dev/null 2>&1) &
    pids+=($!)
    for _ in $(seq 100); do
        xdotool search --onlyvisible --class notepad.exe >/dev/null 2>&1 && return
        sleep 0.1
    done
    fail "notepad never showed"
}
watch_keys
switch_keys=(super alt+Tab alt+Escape ctrl+Escape alt+F4)
# The virtual keys the watcher saw after line FROM of its output, one a line.
keys_after() { tail -n +$(($1 + 1)) "$keys" | tr -d '\r'; }
# Presses KEYS, waits for the virtual key LAST to reach the watcher (keys reach it in their
# order) and prints the virtual keys it saw, each once.
press() {
    local what=$1 last=$2 from
    shift 2
    from=$(wc -l <"$keys")
    xdotool key "$@"
    for _ in $(seq 50); do keys_after "$from" | grep -qx "$last" && break; sleep 0.1; done
    keys_after "$from" | grep -qx "$last" || fail "$what: the last key never reached the watcher"
    keys_after "$from" | sort -u | tr '\n' ' '
}
start_notepad
sleep 1
# Alt+F4 last, as it closes Notepad; F4 is 73.
seen=$(press "Notepad in front" 73 "${switch_keys[@]}")
# Windows key, Tab, Esc, F4.
for vk in 5b 09 1b 73; do
    [[ " $seen" == *" $vk "* ]] || fail "from Notepad the watcher saw only $seen"
done
stop
watch_keys

# The child's mode: the whole screen, and still there after the desktop asked it to close.
child=$(start "$program" --dziecko)
[ "$(geometry "$child")" = "0 0 1024 768" ] || fail "the child's mode is at $(geometry "$child")"
import -window root "$tmp/child.png"
wine taskkill /IM tirnela.exe >/dev/null 2>&1 || true
xdotool key alt+F4
sleep 1.5
[ "$(geometry "$child")" = "0 0 1024 768" ] || fail "the child's mode went on a close request"
# Another program brought to the front, then the board minimised from outside, as a task bar
# does: each undone.
front() { wine "$build/windows_front.exe" front 2>/dev/null | tr -d '\r'; }
back_in_front() {
    local started seen
    started=$(date +%s%N)
    for _ in $(seq 40); do
        seen=$(front)
        if [ "$seen" = "tirnela.exe 0 1" ]; then
            echo "$1: back in front, on top, after $((($(date +%s%N) - started) / 1000000)) ms"
            return
        fi
        sleep 0.1
    done
    fail "$1: the child's mode is not back in front (in front: $seen)"
}
back_in_front "started"
# Then x (58), which the child's mode lets through.
seen=$(press "the child's mode in front" 58 "${switch_keys[@]}" x)
for vk in 5b 09 1b 73; do
    [[ " $seen" != *" $vk "* ]] || fail "the child's mode let through to the watcher: $seen"
done
[ "$(geometry "$child")" = "0 0 1024 768" ] || fail "the child's mode went on the switching keys"
echo "the switching keys stopped at the child's mode; the watcher saw $seen"
start_notepad
echo "notepad shown; in front then: $(front)"
back_in_front "notepad started"
wine "$build/windows_front.exe" minimise || fail "the board could not be minimised"
back_in_front "minimised from outside"
stop

# The installer, silently, for this user; the installed program; the uninstaller.
wine "$setup" /S
installed=$user_dir/Programs/TirnelaPlus
menu=$(winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')")/Microsoft/Windows/"Start Menu"/Programs/TirnelaPlus
[ -f "$installed/tirnela.exe" ] || fail "nothing installed in $installed"
diff <(cd "$program" && find . -type f | sort) \
    <(cd "$installed" && find . -type f ! -name Odinstaluj.exe | sort) ||
    fail "the installed folder differs from the program's"
for entry in TirnelaPlus "Znajdź literę" "Tryb dla dziecka" Sylaby Powiedz "Nagraj własny głos" \
    "Dla rodzica" "Odinstaluj TirnelaPlus"; do
    [ -f "$menu/$entry.lnk" ] || fail "no Start menu entry \"$entry\""
done
start "$installed" --dziecko >/dev/null
stop
[ -f "$user_dir/tirnela/wyniki.sqlite" ] || fail "the installed child's mode made no record"
# The spreadsheet's rows end in CR LF, not in the C library's text-mode CR CR LF.
wine "$installed/tirnela.exe" --wyniki >"$tmp/wyniki.csv" 2>/dev/null ||
    fail "--wyniki could not read the installed child's mode's record"
grep -q $'\r\r' "$tmp/wyniki.csv" && fail "--wyniki ended its rows in CR CR LF"
grep -q $'czas \[s\]\r$' "$tmp/wyniki.csv" || fail "--wyniki printed no header ending in CR LF"
echo kept >"$user_dir/tirnela/own.wav"

uninstall() {
    wine "$installed/Odinstaluj.exe" /S "$@"
    # The uninstaller runs on from a copy of itself, and removes the family's data last.
    timeout 60 wineserver -w || fail "the uninstaller did not end"
}
uninstall
[ ! -e "$installed" ] || fail "left behind: $(cd "$installed" && find . | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "the Start menu folder stayed"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TirnelaPlus' >/dev/null 2>&1 &&
    fail "the uninstall entry stayed"
[ -f "$user_dir/tirnela/own.wav" ] && [ -f "$user_dir/tirnela/wyniki.sqlite" ] ||
    fail "the family's data went without being asked"
wine "$setup" /S
uninstall /USUN_DANE
[ ! -e "$user_dir/tirnela" ] || fail "/USUN_DANE kept the family's data"

if [ -n "${TIRNELA_WINDOWS_SHOTS:-}" ]; then
    cp "$tmp/board.png" "$tmp/child.png" "$tmp/settings.png" "$TIRNELA_WINDOWS_SHOTS/"
fi
echo "PASS: the Windows program under $(wine --version): board, letter and sound, case, dialogs, child's mode, installer"
