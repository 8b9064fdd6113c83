#!/usr/bin/env bash
# Synthesises the nine letter sounds, the open syllables (Zasoby/Sylaby/) and the question
# "Znajdź literę" asks with into Zasoby/ with espeak-ng's Polish voice, and the two cheers with
# sox. Phoneme input makes it say the vowel itself, not the letter's name ("y" would be "igrek").
# Each recording is trimmed of silence, faded in and out over a few milliseconds and normalised.
# The words of "Wyrazy" (data/wyrazy.tsv) go to Zasoby/Wyrazy/; `make-sounds.sh wyrazy` makes
# those alone. The closed syllables ("ap") go to Zasoby/Sylaby/ beside the open ones;
# `make-sounds.sh zamkniete` makes those alone.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p Zasoby/Sylaby Zasoby/Wyrazy
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Tile and phonemes: a ą e ę i o ó u y.
sounds=(P1 a P2 O~ P3 E P4 E~ P5 i P6 O P7 u P8 u P9 y)
# Said in the letters' voice, in the letters' way: trimmed, faded, normalised; not dithered, so
# that the same text makes the same file again.
say() {
    espeak-ng -v pl+f4 -s "$2" -p 75 -w "$tmp/say.wav" "$3"
    sox "$tmp/say.wav" -D -b 16 "Zasoby/$1.wav" \
        silence 1 0.05 1% reverse silence 1 0.05 1% reverse \
        fade 0.01 reverse fade 0.02 reverse norm -1 rate 44100
}
# Each word as one, in the syllables' voice. espeak-ng spells what it cannot read as a word,
# letter by letter with a stress on each name ("ptk" is p,Et,Ek'a): a word it would read so, or
# as more than one word, stops the script.
words() {
    local word phonemes
    grep -v -E '^(#|$)' data/wyrazy.tsv | cut -f1 | tr -d - | while read -r word; do
        phonemes=$(espeak-ng -v pl -q -x "$word" | tr -d '\n')
        if [[ $phonemes == *[\ ,]* ]]; then
            echo "make-sounds.sh: espeak-ng does not read \"$word\" as one word: $phonemes" >&2
            exit 1
        fi
        say "Wyrazy/$word" 110 "$word"
    done
}
# The closed syllables, each a vowel and a consonant said as one word, as Polish reads it at a
# word's end: a voiced consonant loses its voice ("ąb" is Omp), ą and ę before p, b, t, d, k, g,
# c turn to om, em, on, en. Those Polish does not write (tools/dead-syllables.sh --closed) get no
# recording. espeak-ng reads "ok" as the shortening of "około": it is given as phonemes. Any
# other it would spell, or read with more than one vowel, stops the script.
closed_syllables() {
    local dead c v text phonemes vowels_heard
    declare -A coaxed=([ok]='[[Ok]]')
    dead=" $(tools/dead-syllables.sh --closed | tr '\n' ' ')"
    for c in p m b l f w t d k g n s z c ł j r h; do
        for v in a ą e ę i o ó u y; do
            [[ $dead == *" $v$c "* ]] && continue
            text=${coaxed[$v$c]:-$v$c}
            phonemes=$(espeak-ng -v pl -q -x "$text" | tr -d '\n')
            vowels_heard=$(tr -c -d 'aEiOuy' <<<"$phonemes")
            if [[ $phonemes == *[\ ,]* || ${#vowels_heard} -ne 1 ]]; then
                echo "make-sounds.sh: espeak-ng does not read \"$text\" as a syllable: $phonemes" >&2
                exit 1
            fi
            say "Sylaby/$v$c" 110 "$text"
        done
    done
}
if [[ ${1:-} == wyrazy ]]; then
    words
    exit 0
fi
if [[ ${1:-} == zamkniete ]]; then
    closed_syllables
    exit 0
fi

for ((i = 0; i < ${#sounds[@]}; i += 2)); do
    say "${sounds[i]}" 110 "[[${sounds[i + 1]}]]"
done
# The syllables, each said as one word: espeak-ng reads a consonant and a vowel as a syllable,
# not as letter names, and softens si, ci, zi, ni as Polish does. Only ę loses its nasal sound at
# the end of a word there, so its syllables are given as the consonant's phonemes (as espeak-ng
# reads it before e) and a nasal E~. The syllables Polish does not write (tools/dead-syllables.sh,
# from Debian's word list) get no recording.
vowels=(a ą e ę i o ó u y)
dead=" $(tools/dead-syllables.sh | tr '\n' ' ')"
for c in p m b l f w t d k g n s z c ł j r h; do
    for v in "${vowels[@]}"; do
        [[ $dead == *" $c$v "* ]] && continue
        text="$c$v"
        if [[ $v == ę ]]; then
            before_e=$(espeak-ng -v pl -q -x "${c}e" | tr -d ' \n')
            text="[[${before_e%E}E~]]"
        fi
        say "Sylaby/$c$v" 110 "$text"
    done
done
closed_syllables
words
# The question before the letter asked; a little quicker, so that the letter stands out.
say Gdzie 140 "Gdzie jest"

# The cheer of a found letter: four rising plucked notes (C, E, G, high C), no words.
notes=(C5 E5 G5 C6)
for ((i = 0; i < ${#notes[@]}; i++)); do
    length=0.11
    ((i == ${#notes[@]} - 1)) && length=0.35
    sox -n -r 44100 -b 16 -c 1 "$tmp/note$i.wav" synth "$length" pluck "${notes[i]}" \
        synth "$length" sine amod 12 15 fade 0.003 "$length" 0.05
done
sox "$tmp"/note{0,1,2,3}.wav -D -b 16 Zasoby/Brawo.wav highpass 100 lowpass 4500 norm -3 rate 44100

# The ninth star's cheer: the same notes run up to the high E, then the chord held, shimmering.
notes=(C5 E5 G5 C6 E6)
for ((i = 0; i < ${#notes[@]}; i++)); do
    sox -n -r 44100 -b 16 -c 1 "$tmp/run$i.wav" synth 0.09 pluck "${notes[i]}" fade 0.003 0.09 0.03
done
sox -n -r 44100 -b 16 -c 3 "$tmp/chord3.wav" synth 1.1 pluck C5 pluck E5 pluck G5
sox "$tmp/chord3.wav" -c 1 "$tmp/chord.wav" remix 1-3 tremolo 7 30 fade 0.003 1.1 0.6
sox "$tmp"/run{0,1,2,3,4}.wav "$tmp/chord.wav" -D -b 16 Zasoby/Hura.wav \
    highpass 100 lowpass 4500 norm -3 rate 44100
