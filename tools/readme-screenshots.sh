#!/usr/bin/env bash
# Makes the README's pictures under Xvfb: the board, a presented letter, the settings dialog and
# the parent's recording window, "Znajdź literę", "Sylaby", "Wyrazy" at two screen sizes, and the
# child's mode with its parent's gate.
# Needs a build in build/ (or $BUILD), xvfb, xdotool and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
shot=tools/screenshot.sh
# The window sits centred on the 800 x 700 screen: 601 x 615 at (99, 52), menu bar included.
crop=(-crop 603x617+99+51 +repage)

$shot /tmp/tirnela-board.png
convert /tmp/tirnela-board.png "${crop[@]}" docs/board.png

$shot /tmp/tirnela-letter.png "mousemove 600 300 click 1"
convert /tmp/tirnela-letter.png "${crop[@]}" docs/letter.png

$shot /tmp/tirnela-settings.png "mousemove 140 61 click 1" "mousemove 365 290 click 1" \
    "mousemove 320 290 click 1"
convert /tmp/tirnela-settings.png "${crop[@]}" docs/settings.png

# The recording window, 720 x 600, centred by Qt on the same screen.
TIRNELA_ARGS=--nagraj $shot /tmp/tirnela-nagraj.png
convert /tmp/tirnela-nagraj.png -trim +repage docs/nagraj.png

# "Znajdź literę" with a fixed order (this seed asks ó, o, i, u first): three letters found,
# then two wrong tries at "a", so that the tile of "u" pulses. The window, 601 x 679 with the
# strip of stars, sits at (99, 20).
# Its rounds are kept: in folders of its own, with the one child there is before a parent names
# others, and not in this machine's family.
found() { echo "mousemove $1 $2 click 1 sleep 2.2 click 1 sleep 0.3"; }
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
XDG_DATA_HOME=$fresh XDG_CONFIG_HOME=$fresh/config \
    TIRNELA_ZNAJDZ_SEED=7 TIRNELA_ARGS=--znajdz $shot /tmp/tirnela-znajdz.png \
    "$(found 199 535)" "$(found 599 337)" "$(found 399 337)" \
    "mousemove 199 139 click 1 sleep 1.2 click 1 sleep 0.2 mousemove 700 600"
convert /tmp/tirnela-znajdz.png -crop 603x681+99+19 +repage docs/znajdz.png

# "Znajdź literę" chosen by dwelling: a child's plan that chooses so (the default 1.5 s), and the
# screenshot 0.7 s after the pointer came to rest on "o", its ring half full.
dwell=$(mktemp -d)
mkdir -p "$dwell/config/tirnela"
printf '[dziecko_1]\nprzelacznik=3\n' >"$dwell/config/tirnela/tirnela.conf"
XDG_DATA_HOME=$dwell XDG_CONFIG_HOME=$dwell/config \
    TIRNELA_ZNAJDZ_SEED=7 TIRNELA_ARGS=--znajdz $shot /tmp/tirnela-spojrzenie.png \
    "mousemove 700 600" "mousemove 599 337"
convert /tmp/tirnela-spojrzenie.png -crop 603x681+99+19 +repage docs/spojrzenie.png
rm -rf "$dwell"

# "Sylaby" with the consonant B chosen: the window, 733 x 615 with the keys, sits at (33, 52).
TIRNELA_ARGS=--sylaby $shot /tmp/tirnela-sylaby.png "mousemove 665 169 click 1 mousemove 790 690"
convert /tmp/tirnela-sylaby.png -crop 735x617+32+51 +repage docs/sylaby.png
# The same with "PA ↔ AP" pressed, the closed syllables on the tiles, on a 1024 x 768 screen:
# the window sits at (145, 86).
SCREENSHOT_SIZE=1024x768 TIRNELA_ARGS=--sylaby $shot /tmp/tirnela-sylaby-zamkniete.png \
    "mousemove 809 620 click 1" "mousemove 1000 740"
convert /tmp/tirnela-sylaby-zamkniete.png -crop 735x617+144+85 +repage docs/sylaby-zamkniete.png
# And with "PA–AP" pressed, below it: the pairs.
SCREENSHOT_SIZE=1024x768 TIRNELA_ARGS=--sylaby $shot /tmp/tirnela-sylaby-pary.png \
    "mousemove 809 674 click 1" "mousemove 1000 740"
convert /tmp/tirnela-sylaby-pary.png -crop 735x617+144+85 +repage docs/sylaby-pary.png

# "Wyrazy" on a 1024 x 768 screen, the whole screen: the board, and "koza" presented with "ko"
# lit, taken before the reading's next step (900 ms after the press).
SCREENSHOT_SIZE=1024x768 TIRNELA_ARGS=--wyrazy $shot docs/wyrazy.png
SCREENSHOT_SIZE=1024x768 SCREENSHOT_PAUSE=0.3 TIRNELA_ARGS=--wyrazy $shot docs/wyrazy-slowo.png \
    "mousemove 511 600 click 1"
# The same at 1920 x 1080, in the child's mode: the board's window keeps its one size on any
# screen, the child's mode fills it. A child whose plan has every consonant has the board's nine
# words.
words=$(mktemp -d)
trap 'rm -rf "$fresh" "$words"' EXIT
mkdir -p "$words/config/tirnela"
printf '[dzieci]\nlista=1\n[dziecko_1]\nimie=Ola\nzajecie=5\nspolgloska=h\n' \
    >"$words/config/tirnela/tirnela.conf"
XDG_DATA_HOME=$words/data XDG_CONFIG_HOME=$words/config SCREENSHOT_SIZE=1920x1080 \
    TIRNELA_ARGS="--dziecko --wyrazy" $shot docs/wyrazy-1920.png
XDG_DATA_HOME=$words/data XDG_CONFIG_HOME=$words/config SCREENSHOT_SIZE=1920x1080 \
    SCREENSHOT_PAUSE=0.3 TIRNELA_ARGS="--dziecko --wyrazy" $shot docs/wyrazy-slowo-1920.png \
    "mousemove 960 900 click 1"
# Two switches: Space has moved the frame to the second row.
TIRNELA_ARGS=--skanowanie=dwa $shot /tmp/tirnela-skanowanie.png "key space"
convert /tmp/tirnela-skanowanie.png "${crop[@]}" docs/skanowanie.png

# The child's mode on a 1024 x 768 screen, and its gate, opened by holding the parent's mark.
SCREENSHOT_SIZE=1024x768 TIRNELA_ARGS=--dziecko $shot docs/child.png
SCREENSHOT_SIZE=1024x768 TIRNELA_ARGS=--dziecko $shot docs/gate.png \
    "mousemove 984 28 mousedown 1 sleep 3.5 mouseup 1"

# A family's machine: four children, three weeks of Ola's letter rounds and ten days of Kuba's
# syllable rounds in the record, so that the parent's page has something to say. The program
# makes the record's file itself; the rounds go in with sqlite3, through its columns.
family=$(mktemp -d)
trap 'rm -rf "$family" "$fresh" "$words"' EXIT
export XDG_CONFIG_HOME=$family/config XDG_DATA_HOME=$family/data
mkdir -p "$XDG_CONFIG_HOME/tirnela"
cat >"$XDG_CONFIG_HOME/tirnela/tirnela.conf" <<'CONF'
[dzieci]
lista=1, 2, 3
nastepny=4

[dziecko_1]
imie=Ola
zajecie=1
litery=auói

[dziecko_2]
imie=Staś

[dziecko_3]
imie=Zuzia
CONF
SCREENSHOT_SIZE=1024x768 TIRNELA_ARGS=--dziecko $shot docs/imiona.png
# Kuba comes after the cards' picture, which keeps its three.
conf=$XDG_CONFIG_HOME/tirnela/tirnela.conf
sed -i 's/^lista=1, 2, 3$/lista=1, 2, 3, 4/; s/^nastepny=4$/nastepny=5/' "$conf"
printf '\n[dziecko_4]\nimie=Kuba\nzajecie=3\nlitery=auói\n' >>"$conf"
record=$XDG_DATA_HOME/tirnela/wyniki.sqlite
{
    echo "BEGIN;"
    # tile (a 0, i 4, ó 6, u 7), and per day the tiles chosen first where Ola missed
    for days in 20 18 15 13 11 8 6 4 2 1 0; do
        for tile in 0 4 6 7; do
            for n in 1 2 3; do
                first=$tile
                [ "$tile" = 6 ] && [ $(( (days + n) % 3 )) = 0 ] && first=5 # ó for o
                [ "$tile" = 4 ] && [ "$days" -gt 10 ] && [ "$n" = 2 ] && first=8 # i for y
                [ "$tile" = 7 ] && [ "$days" -gt 12 ] && [ "$n" = 1 ] && first=6 # u for ó
                at="(strftime('%s', date('now', 'localtime', '-$days days'), '+9 hours', '+$n minutes', 'utc') * 1000)"
                day="CAST(julianday(date('now', 'localtime', '-$days days')) + 0.5 AS INTEGER)"
                letters=aąeęioóuy
                echo "INSERT INTO rounds (child, at, day, activity, tile, asked, tries, first_right)" \
                     "VALUES (1, $at, $day, 1, $tile, '${letters:$tile:1}', $([ $first = $tile ] && echo 1 || echo 2), $([ $first = $tile ] && echo 1 || echo 0));"
                echo "INSERT INTO answers (round, try, tile, text) VALUES (last_insert_rowid(), 1, $first, '${letters:$first:1}');"
                if [ "$first" != "$tile" ]; then
                    echo "INSERT INTO answers (round, try, tile, text) SELECT max(id), 2, $tile, '${letters:$tile:1}' FROM rounds;"
                fi
            done
        done
    done
    # Kuba: p for ten days, m for six, b for the last three, where he still takes bó for bu
    for days in 9 8 6 5 4 3 2 1 0; do
        for consonant in p m b; do
            [ "$consonant" = m ] && [ "$days" -gt 5 ] && continue
            [ "$consonant" = b ] && [ "$days" -gt 2 ] && continue
            for tile in 0 4 6 7; do
                for n in 1 2; do
                    vowels=aąeęioóuy
                    asked=$consonant${vowels:$tile:1}
                    first=$tile
                    [ "$asked" = bu ] && [ "$n" = 1 ] && first=6
                    [ "$asked" = mó ] && [ "$days" = 4 ] && first=7
                    at="(strftime('%s', date('now', 'localtime', '-$days days'), '+17 hours', '+$n minutes', 'utc') * 1000)"
                    day="CAST(julianday(date('now', 'localtime', '-$days days')) + 0.5 AS INTEGER)"
                    echo "INSERT INTO rounds (child, at, day, activity, tile, asked, tries, first_right)" \
                         "VALUES (4, $at, $day, 2, $tile, '$asked', $([ $first = $tile ] && echo 1 || echo 2), $([ $first = $tile ] && echo 1 || echo 0));"
                    echo "INSERT INTO answers (round, try, tile, text) VALUES (last_insert_rowid(), 1, $first, '$consonant${vowels:$first:1}');"
                    if [ "$first" != "$tile" ]; then
                        echo "INSERT INTO answers (round, try, tile, text) SELECT max(id), 2, $tile, '$asked' FROM rounds;"
                    fi
                done
            done
        done
    done
    echo "COMMIT;"
} | sqlite3 -bail "$record"
TIRNELA_ARGS=--rodzic SCREENSHOT_SIZE=1024x768 $shot /tmp/tirnela-rodzic.png
convert /tmp/tirnela-rodzic.png -trim +repage docs/rodzic.png
# The page opens on the child last chosen: Kuba, on his syllables.
sed -i 's/^nastepny=5$/&\nostatnie=4/' "$conf"
TIRNELA_ARGS=--rodzic SCREENSHOT_SIZE=1024x768 $shot /tmp/tirnela-rodzic-sylaby.png
convert /tmp/tirnela-rodzic-sylaby.png -trim +repage docs/rodzic-sylaby.png
# Zuzia reads words, with one switch: a fortnight of "Wyrazy", "Znajdź wyraz" and "Powiedz
# wyraz", the newest word first on her tab.
sed -i 's/^\[dziecko_3\]$/&\nzajecie=6\nlitery=auói\nprzelacznik=1\nskan_ms=2000/; s/^ostatnie=4$/ostatnie=3/' "$conf"
{
    echo "BEGIN;"
    # word, then per day ago how it went: h heard, f found at once, F found after another word,
    # s marked ✓, S marked ✗
    while read -r word steps; do
        n=0
        for step in $steps; do
            days=${step%:*}
            for what in $(echo "${step#*:}" | grep -o .); do
                n=$((n + 1))
                case $what in h) activity=4 ;; f | F) activity=5 ;; s | S) activity=6 ;; esac
                at="(strftime('%s', date('now', 'localtime', '-$days days'), '+16 hours', '+$n minutes', 'utc') * 1000)"
                day="CAST(julianday(date('now', 'localtime', '-$days days')) + 0.5 AS INTEGER)"
                case $what in F | S) right=0 ;; *) right=1 ;; esac
                echo "INSERT INTO rounds (child, at, day, activity, tile, asked, tries, first_right)" \
                     "VALUES (3, $at, $day, $activity, 4, '$word', $([ $what = F ] && echo 2 || echo 1), $right);"
                case $what in
                    S) echo "INSERT INTO answers (round, try, tile, text) VALUES (last_insert_rowid(), 1, -1, '');" ;;
                    F) echo "INSERT INTO answers (round, try, tile, text) VALUES (last_insert_rowid(), 1, 0, 'mama');"
                       echo "INSERT INTO answers (round, try, tile, text) SELECT max(id), 2, 4, '$word' FROM rounds;" ;;
                    *) echo "INSERT INTO answers (round, try, tile, text) VALUES (last_insert_rowid(), 1, 4, '$word');" ;;
                esac
            done
        done
    done <<'WORDS'
mama 13:hhf 12:fff 10:fss 9:ss
tata 13:hh 12:fF 10:fff 8:ff 6:ss 5:sS
lody 12:hh 10:hf 8:ff 6:fff 5:Ss
woda 10:hh 8:hF 6:fF 5:ff 3:fss
koza 8:hhh 6:hf 5:ff 3:ff 2:fs
ryba 6:hh 5:hh 3:hF 2:f
kura 3:hh 2:h 1:hf
sowa 1:hh 0:h
WORDS
    echo "COMMIT;"
} | sqlite3 -bail "$record"
TIRNELA_ARGS=--rodzic SCREENSHOT_SIZE=1024x768 $shot /tmp/tirnela-rodzic-wyrazy.png
convert /tmp/tirnela-rodzic-wyrazy.png -trim +repage docs/rodzic-wyrazy.png
