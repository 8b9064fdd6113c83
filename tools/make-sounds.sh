#!/usr/bin/env bash
# Synthesises the nine letter sounds into Zasoby/ with espeak-ng's Polish voice. Phoneme input
# makes it say the vowel itself, not the letter's name ("y" would be "igrek"). Each recording is
# trimmed of silence, faded in and out over a few milliseconds and normalised.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p Zasoby
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Tile and phonemes: a ą e ę i o ó u y.
sounds=(P1 a P2 O~ P3 E P4 E~ P5 i P6 O P7 u P8 u P9 y)
for ((i = 0; i < ${#sounds[@]}; i += 2)); do
    tile=${sounds[i]}
    espeak-ng -v pl+f4 -s 110 -p 75 -w "$tmp/$tile.wav" "[[${sounds[i + 1]}]]"
    sox "$tmp/$tile.wav" -b 16 "Zasoby/$tile.wav" \
        silence 1 0.05 1% reverse silence 1 0.05 1% reverse \
        fade 0.01 reverse fade 0.02 reverse norm -1 rate 44100
done

# The cheer of a found letter: four rising plucked notes (C, E, G, high C), no words.
notes=(C5 E5 G5 C6)
for ((i = 0; i < ${#notes[@]}; i++)); do
    length=0.11
    ((i == ${#notes[@]} - 1)) && length=0.35
    sox -n -r 44100 -b 16 -c 1 "$tmp/note$i.wav" synth "$length" pluck "${notes[i]}" \
        synth "$length" sine amod 12 15 fade 0.003 "$length" 0.05
done
sox "$tmp"/note{0,1,2,3}.wav -D -b 16 Zasoby/Brawo.wav highpass 100 lowpass 4500 norm -3 rate 44100
