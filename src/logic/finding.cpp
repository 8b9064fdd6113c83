// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "finding.h"

#include "letters.h"
#include "sounds.h"

#include <algorithm>

// Builds sets of rounds from a seeded generator, so the same seed and calls give the same sets.
// answered() collects the letters that took several tries; nextSet() empties that list, starts
// from the playable letters, trades known ones for missed letters and their partners, and has
// shuffleApart() order the result. Misses of earlier days stay until a first-try answer, while
// m_rested and m_last carry over from one set to the next.
LetterOrder::LetterOrder(quint32 seed)
    : m_random(seed)
{ }

QList<int> LetterOrder::partners(int letter)
{
    QList<int> partners = letters::of(letter).looksLike;
    // Letters of one sound are one answer: a child cannot mix them up.
    partners.removeIf([letter](int other) {
        return sounds::soundAlike(letters::small(letter), letters::small(other));
    });
    return partners;
}

void LetterOrder::answered(int letter, int tries)
{
    // A letter can come twice in a set but is listed once. A later first-try answer takes it off
    // m_missedBefore, not off m_missed.
    if (tries > 1 && !m_missed.contains(letter))
        m_missed << letter;
    if (tries == 1)
        m_missedBefore.removeOne(letter);
}

void LetterOrder::rememberEarlierDays(const QList<int> &missed, const QList<int> &known)
{
    m_missedBefore = missed;
    m_knownBefore = known;
    m_knownBefore.removeIf([&](int letter) { return missed.contains(letter); });
}

void LetterOrder::leaveOut(int letter)
{
    m_leftOut[size_t(letter)] = true;
}

QList<int> LetterOrder::nextSet()
{
    QList<int> playableLetters;
    for (int letter = 0; letter < kLetters; ++letter) {
        if (playable(letter))
            playableLetters << letter;
    }
    const QList<int> missed = std::exchange(m_missed, {});
    if (playableLetters.isEmpty())
        return {};

    QList<int> rounds = playableLetters;
    // With six playable letters, three more are drawn at random, and the same one may be drawn
    // again.
    while (rounds.size() < kRounds)
        rounds << playableLetters[m_random.bounded(int(playableLetters.size()))];

    // Each missed letter and one of its partners, to come once more.
    QList<int> extra;
    for (int letter : missed) {
        if (!playable(letter))
            continue;
        extra << letter;
        QList<int> others = partners(letter);
        others.removeIf([this](int p) { return !playable(p); });
        if (!others.isEmpty())
            extra << others[m_random.bounded(int(others.size()))];
    }
    std::shuffle(extra.begin(), extra.end(), m_random);
    // Those missed on earlier days after those of this run.
    for (int letter : m_missedBefore) {
        if (playable(letter) && !extra.contains(letter))
            extra << letter;
    }
    QList<int> known = playableLetters;
    known.removeIf([&](int letter) { return missed.contains(letter) || extra.contains(letter); });
    const QList<int> rested = std::exchange(m_rested, {});
    // With nine playable and no earlier misses, missing 0 makes extra 0 and 1 and leaves seven
    // known: two trades give 0 and 1 twice and five others once. Missing 0, 2 and 4 leaves three
    // known, so nothing is traded.
    for (int letter : extra) {
        if (known.size() <= kKeptKnown)
            break;
        // A letter known on earlier days makes room first, unless it made room the set before.
        QList<int> first = known;
        first.removeIf([&](int k) { return !m_knownBefore.contains(k) || rested.contains(k); });
        const QList<int> &from = first.isEmpty() ? known : first;
        const int out = from[m_random.bounded(int(from.size()))];
        known.removeOne(out);
        if (m_knownBefore.contains(out))
            m_rested << out;
        // The letter traded out is still in rounds, since known began as part of it and gives up a
        // letter once, so indexOf() finds it.
        rounds[rounds.indexOf(out)] = letter;
    }
    shuffleApart(rounds);
    m_last = rounds.constLast();
    return rounds;
}

// A shuffle in which no letter follows itself, the last of the set before included, where the
// letters allow one.
void LetterOrder::shuffleApart(QList<int> &rounds)
{
    const auto apart = [this](const QList<int> &r) {
        if (r.constFirst() == m_last)
            return false;
        return std::adjacent_find(r.cbegin(), r.cend()) == r.cend();
    };
    // A single playable letter has no order that passes, so the attempts are bounded and the last
    // shuffle stands.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::shuffle(rounds.begin(), rounds.end(), m_random);
        if (apart(rounds))
            return;
    }
}
