// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "letters.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

/// The words of "Wyrazy": each made of the board's open syllables (`syllables::syllable`) and,
/// in the method's made-up words (APA, OMO), of a lone vowel in front of one. The list is
/// `data/wyrazy.tsv`, compiled into the program.
namespace words {

struct Syllable
{
    QString text; // in small letters, "ma"
    /// Its consonant, by its place in `syllables::consonants()`; -1 for a lone vowel.
    int consonant = -1;
    /// Its vowel's tile, from 0; -1 where the syllable ends in no vowel of the board.
    int tile = -1;
};

struct Word
{
    QString text; // in small letters, "mama"
    QList<Syllable> syllables;
    /// The consonants it needs, each once, in the order the word has them.
    QList<int> consonants;
    /// A word of Polish, not one of the method's made up for reading.
    bool real = true;
    /// Its picture in the program's resources (`:/obrazki/koza.png`), or empty for none.
    QString picture;
};

/// Every word, in the list's order: first the nouns a child knows.
const QList<Word> &all();

/// The words whose every syllable a child has: its vowel's tile among `tiles` in play and its
/// consonant, if it has one, among `consonants`.
QList<Word> within(const std::array<bool, kTileCount> &tiles, const QList<int> &consonants);

/// The word's recording, as a path the sound player looks up: `Zasoby/Wyrazy/mama.wav`.
QByteArray soundPath(const QString &word);
/// A syllable's recording: the syllables' own, or for a lone vowel its letter's.
QByteArray soundPath(const Syllable &syllable);

} // namespace words
