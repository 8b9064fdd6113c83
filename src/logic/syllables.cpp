// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "syllables.h"

namespace syllables {

// Joins a consonant, given by its place in one fixed list, and a vowel, given by its board tile,
// into a two-letter syllable, and takes a finished syllable back to its consonant, its case or its
// sound path. The open and the closed form each have their own list of exceptions and answer those
// with an empty string. The pairs are built from both forms, so a gap in either blanks the pair.
// Since callers pass a consonant as an index, reordering the list changes what their numbers mean.
const QStringList &consonants()
{
    static const QStringList list = {
            QStringLiteral("p"), QStringLiteral("m"), QStringLiteral("b"), QStringLiteral("l"),
            QStringLiteral("f"), QStringLiteral("w"), QStringLiteral("t"), QStringLiteral("d"),
            QStringLiteral("k"), QStringLiteral("g"), QStringLiteral("n"), QStringLiteral("s"),
            QStringLiteral("z"), QStringLiteral("c"), QStringLiteral("ł"), QStringLiteral("j"),
            QStringLiteral("r"), QStringLiteral("h"),
    };
    return list;
}

QString vowel(int tile)
{
    return letters::small(tile);
}

QString syllable(int consonant, int tile)
{
    const QString text = consonants().value(consonant) + vowel(tile);
    // Only loans, slang or a word or two have these; a tile for them would teach a spelling
    // Polish does not use.
    static const QStringList unwritten = {
            QStringLiteral("ly"), QStringLiteral("ky"), QStringLiteral("gy"), QStringLiteral("łi"),
            QStringLiteral("ji"), QStringLiteral("jy"),
    };
    // A place outside the list adds no consonant, so the text has one letter and fails the size
    // test; place 8 with tile 8 makes "ky", which is listed, and comes out empty too.
    return text.size() == 2 && !unwritten.contains(text) ? text : QString();
}

QString closed(int consonant, int tile)
{
    const QString text = vowel(tile) + consonants().value(consonant);
    // A nasal vowel is written before few consonants, and no Polish word ends in these.
    static const QStringList unwritten = {
            QStringLiteral("ąm"), QStringLiteral("ąl"), QStringLiteral("ąf"), QStringLiteral("ąw"),
            QStringLiteral("ąn"), QStringLiteral("ąj"), QStringLiteral("ąr"), QStringLiteral("ąh"),
            QStringLiteral("ęm"), QStringLiteral("ęl"), QStringLiteral("ęf"), QStringLiteral("ęw"),
            QStringLiteral("ęn"), QStringLiteral("ęł"), QStringLiteral("ęj"), QStringLiteral("ęr"),
            QStringLiteral("ęh"), QStringLiteral("óf"), QStringLiteral("ón"), QStringLiteral("óh"),
    };
    return text.size() == 2 && !unwritten.contains(text) ? text : QString();
}

int pairedVowel(int tile)
{
    // By tile: the vowel's own tile, then the one right of it.
    static constexpr int vowels[kTileCount] = {0, 0, -1, -1, 4, 4, -1, 7, 7};
    // A tile off the board gets the blank tile's -1, so the table is never read out of bounds.
    return tile >= 0 && tile < kTileCount ? vowels[tile] : -1;
}

QString paired(int consonant, int tile)
{
    const int vowel = pairedVowel(tile);
    if (vowel < 0)
        return QString();
    const QString open = syllable(consonant, vowel);
    const QString closedPair = closed(consonant, vowel);
    // Either gap blanks both tiles: at place 14 "ił" is not an exception but "łi" is, so tiles 4
    // and 5 are both empty.
    if (open.isEmpty() || closedPair.isEmpty())
        return QString();
    return tile == vowel ? open : closedPair;
}

QString consonantOf(const QString &syllable)
{
    if (syllable.size() < 2)
        return QString();
    const QString last = syllable.right(1).toLower();
    // The end is tried first: "ap" ends in a listed consonant, while "pa" does not and drops its
    // vowel.
    return consonants().contains(last) ? last : syllable.chopped(1).toLower();
}

QString inCase(const QString &syllable, bool capitals)
{
    return capitals ? syllable.toUpper() : syllable.toLower();
}

QByteArray soundPath(const QString &syllable)
{
    // Small letters here let "PA" and "pa" share one recording.
    return QStringLiteral("Zasoby/Sylaby/%1.wav").arg(syllable.toLower()).toUtf8();
}

} // namespace syllables
