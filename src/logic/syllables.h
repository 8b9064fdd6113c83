// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "letters.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

/// The open syllables on the board: one consonant in front of each of the nine vowels, the
/// vowels keeping their tiles (P1 a, P2 ą, P3 e, P4 ę, P5 i, P6 o, P7 ó, P8 u, P9 y).
namespace syllables {

/// The consonants in the order a child meets them: the method's first eight, then the rest.
const QStringList &consonants();

/// The vowel of a tile, by tile number from 0, in lower case.
QString vowel(int tile);

/// The syllable of a consonant and a tile in lower case ("pa"), or empty where Polish does not
/// write it (ky, gy, ly, łi, ji, jy, hą, hę: what `tools/dead-syllables.sh` finds in Debian's
/// Polish word list).
QString syllable(int consonant, int tile);

/// The closed syllable of a tile's vowel and a consonant in lower case ("ap", "óp"), or empty
/// where Polish does not write it. The plain vowels close with every consonant; of the nasal
/// vowels and ó, only what ends a word of Debian's word list (`tools/dead-syllables.sh
/// --closed`): not ąm ąl ąf ąw ąn ąj ąr ąh, ęm ęl ęf ęw ęn ęł ęj ęr ęh, óf ón óh.
QString closed(int consonant, int tile);

/// The pairs set "PA–AP": an open syllable beside its closed pair, one pair to a row of the
/// board, for the vowels of the method's first group: "pa" "ap" on P1 P2, "pi" "ip" on P5 P6,
/// "pu" "up" on P8 P9, the other tiles blank. Each open syllable keeps its vowel's tile, as on
/// the open board, so that the plan's letters and the record read it as they read that one; its
/// closed pair is right of it. Empty for a blank tile, and for both of a pair where Polish does
/// not write one of them.
QString paired(int consonant, int tile);

/// The tile of the vowel of the pair on a tile of the pairs set, or -1 for a blank one.
int pairedVowel(int tile);

/// The consonant of an open or a closed syllable ("p" of "pa" and of "ap").
QString consonantOf(const QString &syllable);

/// A whole syllable in capitals or in small letters ("pą" and "PĄ").
QString inCase(const QString &syllable, bool capitals);

/// The syllable's recording, as a path the sound player looks up: `Zasoby/Sylaby/pa.wav`.
QByteArray soundPath(const QString &syllable);

} // namespace syllables
