#!/usr/bin/env bash
# Draws the program's pictures into resources/: the application icon (150 x 150, 256 colours),
# the same icon at 48, 64, 128 and 256 pixels for the desktop's icon theme, the replay button's
# speaker (16 and 64 pixels) and the same muted, and the about dialog's logo (100 x 100
# JPEG). Needs imagemagick and fonts-roboto-unhinted.
set -euo pipefail
cd "$(dirname "$0")/../resources"
font=/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Black.ttf
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A bright letter on a sunny disc.
convert -size 150x150 xc:none \
    -fill '#ffb300' -draw 'circle 75,75 75,4' \
    -fill '#ffd54f' -draw 'circle 75,75 75,14' \
    -font "$font" -pointsize 118 -fill '#e53935' -stroke '#8e0000' -strokewidth 3 \
    -gravity center -annotate +0-8 'a' \
    -colors 256 -type PaletteAlpha PNG8:tirnela.png

# The same picture for the desktop's icon theme, drawn at each size from a large one.
mkdir -p icons
convert -size 512x512 xc:none \
    -fill '#ffb300' -draw 'circle 256,256 256,14' \
    -fill '#ffd54f' -draw 'circle 256,256 256,48' \
    -font "$font" -pointsize 403 -fill '#e53935' -stroke '#8e0000' -strokewidth 10 \
    -gravity center -annotate +0-27 'a' \
    PNG32:"$tmp/icon.png"
for size in 48 64 128 256; do
    convert "$tmp/icon.png" -resize "${size}x${size}" -define png:exclude-chunks=date,time \
        PNG32:"icons/$size.png"
done

# A small loudspeaker with two sound waves.
convert -size 16x16 xc:none -fill '#1e5bbf' -stroke none \
    -draw 'polygon 1,5 4,5 8,1 8,15 4,11 1,11' \
    -fill none -stroke '#1e5bbf' -strokewidth 1.5 \
    -draw 'arc 6,4 12,12 -60,60' -draw 'arc 6,1 16,15 -60,60' \
    PNG32:replay.png
# The same, four times as large, for the buttons of the child's mode and of "Znajdź literę".
convert -size 64x64 xc:none -fill '#1e5bbf' -stroke none \
    -draw 'polygon 4,20 16,20 32,4 32,60 16,44 4,44' \
    -fill none -stroke '#1e5bbf' -strokewidth 6 \
    -draw 'arc 24,16 48,48 -60,60' -draw 'arc 24,4 64,60 -60,60' \
    PNG32:speaker.png
# The same loudspeaker without its waves and with a red cross in their place: the big letter
# whose sound could not be played.
convert -size 64x64 xc:none -fill '#1e5bbf' -stroke none \
    -draw 'polygon 4,20 16,20 32,4 32,60 16,44 4,44' \
    -fill none -stroke '#d32f2f' -strokewidth 7 -draw 'line 40,20 60,44' -draw 'line 60,20 40,44' \
    PNG32:speaker-off.png

# The maker's logo: a stack of three letter blocks.
convert -size 100x100 xc:white \
    -fill '#43a047' -draw 'roundrectangle 8,52 48,92 6,6' \
    -fill '#1e88e5' -draw 'roundrectangle 52,52 92,92 6,6' \
    -fill '#e53935' -draw 'roundrectangle 30,8 70,48 6,6' \
    -font "$font" -pointsize 34 -fill white \
    -draw "text 19,84 'e'" -draw "text 62,84 'o'" -draw "text 40,40 'a'" \
    -quality 92 logo.jpg
