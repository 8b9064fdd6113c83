// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "letters.h"

#include <QList>
#include <QRandomGenerator>

#include <array>

/// The order in which "Znajdź literę" asks for the nine letters, by tile: 0 is P1 (a), 1 P2 (ą),
/// 2 P3 (e), 3 P4 (ę), 4 P5 (i), 5 P6 (o), 6 P7 (ó), 7 P8 (u), 8 P9 (y).
///
/// A set is nine rounds, one star each. It asks every letter that can be played once, shuffled,
/// never the same letter twice in a row. From the second set on, each letter that took more than
/// one try in the set before comes once more, and so does a letter it is confused with; each
/// takes the place of a letter found at the first try, while at least three of those stay in the
/// set. With fewer than nine letters to play, some come twice.
class LetterOrder
{
public:
    static constexpr int kLetters = kTileCount;
    static constexpr int kRounds = kTileCount;
    // Letters found at the first try that a set keeps whatever was missed.
    static constexpr int kKeptKnown = 3;

    explicit LetterOrder(quint32 seed);

    /// The next set's rounds; empty when no letter can be played.
    QList<int> nextSet();
    /// A round of the current set ended with the letter found after this many tries.
    void answered(int letter, int tries);
    /// The letter's recording cannot be played: it is left out from the next set on.
    void leaveOut(int letter);
    /// What the record of earlier days says: each letter missed then comes once more in every
    /// set until it is found at the first try; a letter known comes less, but at least every
    /// other set.
    void rememberEarlierDays(const QList<int> &missed, const QList<int> &known);
    bool playable(int letter) const { return !m_leftOut[size_t(letter)]; }

    /// The letters a child confuses with it: a/ą, e/ę, o/ó, i/y; not those of its own sound
    /// (`sounds.h`), as u and ó.
    static QList<int> partners(int letter);

private:
    void shuffleApart(QList<int> &rounds);

    QRandomGenerator m_random;
    std::array<bool, kLetters> m_leftOut {};
    QList<int> m_missed;
    QList<int> m_missedBefore;
    QList<int> m_knownBefore;
    QList<int> m_rested; // known letters the set before left out
    int m_last = -1;
};
