#!/usr/bin/env bash
# Prints the syllables of the board (18 consonants x 9 vowels) that Polish does not write, one a
# line, from Debian's Polish word list (package wpolish); with --counts, every syllable with the
# number of words it occurs in and its verdict. No network: the list is read where apt put it,
# or from $TIRNELA_WORD_LIST.
#
# The list holds every inflected form (about 4.3 million), so a word counts once for each of its
# forms; names (a capital first) are left out. A syllable counts where its letters stand for
# themselves: not the h of "ch", the z of "cz", "sz", "rz", "dz"; not a j after a consonant, which
# is only a glide there ("opcji", "Azji" are op-cji, A-zji); not across a prefix that ends in the
# consonant before a stem that begins with the vowel ("współistnieć", "najinteligentniejszy").
#
# A syllable in at least 1000 words is alive: that is some ten words with all their forms, and the
# loans in it are long Polish ("radio", "dinozaur", "historia" for di, ri). Below that, the words
# were read one by one: a syllable is alive only where a native word (or a loan Polish inflects
# with its own endings, "szafą", "szefów") has it, and the word named below stands for it; the
# script checks that the word is in the list. Judged, below the threshold:
#   alive: hó (druhów), fę (szafę), fą (szafą), fó (szefów), zó (wozów), jó (bojówka),
#          hą (błahą), hę (watahę): few words, since Polish writes ch far more often, but native.
#   dead:  ky, gy, ly: loans keeping their own spelling ("kynolog", "akyn", "skyscraper",
#          "gyros", "androgyn", "lycra", "hollywoodzki"); Polish writes ki, gi, li.
#          ji: "emoji", "jidysz", "jitsu" and the like only; Polish writes i after a vowel.
#          jy: "riojy" alone.  łi: "słitaśny" (slang) and a fantasy people, "likłidarianin".
#
# With --closed, the closed syllables (a vowel, then the consonant: "ap") of the tiles ą, ę, ó
# instead; the plain vowels close with every consonant. Where a word ends, its syllable ends for
# sure, and its last letter stands for itself, so a closed syllable is alive where a word (not a
# name) ends in it: "ząb", "występ", "stóp", "dwóm", "ós". Judged: ón ends only "colón", a loan,
# and is dead. That leaves dead ąm ąl ąf ąw ąn ąj ąr ąh, ęm ęl ęf ęw ęn ęł ęj ęr ęh, óf ón óh.
set -euo pipefail
export LC_ALL=C # bytes: grep then reads UTF-8 letters as the strings they are, and fast

list=${TIRNELA_WORD_LIST:-/usr/share/dict/polish}
threshold=1000
declare -A native=([hó]=druhów [fę]=szafę [fą]=szafą [fó]=szefów [zó]=wozów [jó]=bojówka
    [hą]=błahą [hę]=watahę)
vowels='a|ą|e|ę|i|o|ó|u|y'

if [[ ! -r $list ]]; then
    echo "dead-syllables.sh: no word list at $list (Debian's package wpolish)" >&2
    exit 2
fi
counts=false
closed=false
for option in "$@"; do
    case $option in
    --counts) counts=true ;;
    --closed) closed=true ;;
    *) echo "dead-syllables.sh: unknown option $option" >&2; exit 2 ;;
    esac
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
grep -v -E '^([A-Z]|Ą|Ć|Ę|Ł|Ń|Ó|Ś|Ź|Ż)' "$list" >"$tmp/words"

count() { # the words a syllable occurs in, as said above
    local c=$1 v=$2 s=$1$2
    case $c in
    h) grep -c -E "(^|[^c])$s" "$tmp/words" || true ;;
    z) grep -c -E "(^|[^csrd])$s" "$tmp/words" || true ;;
    j) grep -E "(^|$vowels)$s" "$tmp/words" | grep -c -v -E "naj$v" || true ;;
    ł) grep -F "$s" "$tmp/words" | grep -c -v -F "pół$v" || true ;;
    *) grep -c -F "$s" "$tmp/words" || true ;;
    esac
}
consonants=(p m b l f w t d k g n s z c ł j r h)

if $closed; then
    declare -A loan=([ón]=colón)
    for v in ą ę ó; do
        for c in "${consonants[@]}"; do
            n=$(grep -c -E "$v$c\$" "$tmp/words" || true)
            verdict=alive
            if ((n == 0)); then
                verdict=dead
            elif [[ -n ${loan[$v$c]:-} ]]; then
                if grep -E "$v$c\$" "$tmp/words" | grep -q -v -x -F "${loan[$v$c]}"; then
                    echo "dead-syllables.sh: $v$c, judged a loan's, ends more than \"${loan[$v$c]}\"" >&2
                    exit 3
                fi
                verdict=dead
            fi
            if $counts; then
                echo "$v$c $n $verdict"
            elif [[ $verdict == dead ]]; then
                echo "$v$c"
            fi
        done
    done
    exit 0
fi
# A consonant's nine counts at a time, six consonants side by side.
running=0
for c in "${consonants[@]}"; do
    (for v in a ą e ę i o ó u y; do echo "$c$v $(count "$c" "$v")"; done >"$tmp/$c") &
    ((++running % 6 == 0)) && wait
done
wait

cat "${consonants[@]/#/$tmp/}" | while read -r s n; do
    verdict=dead
    if ((n >= threshold)); then
        verdict=alive
    elif [[ -n ${native[$s]:-} ]]; then
        if ! grep -q -x -F "${native[$s]}" "$tmp/words"; then
            echo "dead-syllables.sh: \"${native[$s]}\", judged native for $s, is not in $list" >&2
            exit 3
        fi
        verdict=alive
    fi
    if $counts; then
        echo "$s $n $verdict"
    elif [[ $verdict == dead ]]; then
        echo "$s"
    fi
done
