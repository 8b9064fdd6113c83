// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The order in which "Znajdź literę" asks the letters, without a window.
#include "logic/finding.h"
#include "logic/letters.h"
#include "logic/sounds.h"

#include <QTest>

#include <algorithm>
#include <array>

namespace {

// Fixed, so that the two tests that use it get the same sets on each run and their counts can't
// pass or fail by chance.
constexpr quint32 kSeed = 20261216;

// Works on a copy, so the caller can still check the order in which the letters came.
QList<int> sorted(QList<int> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

QString lettersOf(const QList<int> &set)
{
    // A letter's number is its place in this list: 0 is "a", 3 is "ę", 7 is "u". The bare numbers
    // in the tests below follow it.
    static const QStringList names = {"a", "ą", "e", "ę", "i", "o", "ó", "u", "y"};
    QStringList out;
    for (int letter : set)
        out << names[letter];
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestKolejnosc : public QObject
{
    Q_OBJECT

private slots:
    void everySetAsksEachLetterOnceWhenAllAreFound();
    void missedLettersAndTheirPartnersComeBackMoreOften();
    void leftOutLetterIsNeverAsked();
    void lettersTableHoldsTogether();
};

void TestKolejnosc::everySetAsksEachLetterOnceWhenAllAreFound()
{
    const QList<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (quint32 seed = 0; seed < 500; ++seed) {
        LetterOrder order(seed);
        // No letter has the number -1, so the first set passes the check against the previous
        // letter.
        int last = -1;
        for (int set = 0; set < 4; ++set) {
            const QList<int> rounds = order.nextSet();
            QVERIFY2(sorted(rounds) == all,
                     qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(lettersOf(rounds))));
            // Never the same letter twice in a row, across sets too.
            QVERIFY(rounds.first() != last);
            // Sorted equality alone would accept a repeated neighbour only if a letter were lost,
            // so this states the rule on its own: adjacent_find reaches the end when no two
            // neighbours are equal.
            QVERIFY(std::adjacent_find(rounds.cbegin(), rounds.cend()) == rounds.cend());
            last = rounds.last();
            for (int letter : rounds)
                order.answered(letter, 1);
        }
    }
}

void TestKolejnosc::missedLettersAndTheirPartnersComeBackMoreOften()
{
    // "a" and "o" always take two tries; "ą" and "ó" are what they are confused with. "ó" and
    // "u" sound the same: one is never the other's partner.
    QCOMPARE(LetterOrder::partners(5), QList<int> {6});
    QCOMPARE(LetterOrder::partners(6), QList<int> {5});
    QCOMPARE(LetterOrder::partners(7), QList<int> {});
    LetterOrder order(kSeed);
    std::array<int, LetterOrder::kLetters> asked {};
    const int sets = 2000;
    for (int set = 0; set < sets; ++set) {
        const QList<int> rounds = order.nextSet();
        QCOMPARE(rounds.size(), LetterOrder::kRounds);
        for (int letter : rounds) {
            ++asked[size_t(letter)];
            order.answered(letter, letter == 0 || letter == 5 ? 2 : 1);
        }
    }
    qInfo("asked in %d sets: a %d, ą %d, e %d, ę %d, i %d, o %d, ó %d, u %d, y %d", sets, asked[0],
          asked[1], asked[2], asked[3], asked[4], asked[5], asked[6], asked[7], asked[8]);
    for (int missedOrPartner : {0, 1, 5, 6}) {
        for (int other : {2, 3, 4, 7, 8})
            QVERIFY(asked[size_t(missedOrPartner)] > asked[size_t(other)] * 3 / 2);
    }
    // The others still come, in most sets.
    for (int other : {2, 3, 4, 7, 8})
        QVERIFY(asked[size_t(other)] > sets / 2);
}

void TestKolejnosc::leftOutLetterIsNeverAsked()
{
    LetterOrder order(kSeed);
    order.leaveOut(3);
    for (int set = 0; set < 200; ++set) {
        const QList<int> rounds = order.nextSet();
        QCOMPARE(rounds.size(), LetterOrder::kRounds);
        QVERIFY(!rounds.contains(3));
        // Letter 2 is missed throughout, so the sets lean towards some letters while 3 must still
        // stay out.
        for (int letter : rounds)
            order.answered(letter, letter == 2 ? 3 : 1);
    }
    // Takes out letter 3 a second time as well, which must do no harm. With no letter left the set
    // is empty instead of being filled up to kRounds.
    for (int letter = 0; letter < LetterOrder::kLetters; ++letter)
        order.leaveOut(letter);
    QVERIFY(order.nextSet().isEmpty());
}

QTEST_APPLESS_MAIN(TestKolejnosc)
// What the record, the page, the weighting and the case switch read of a letter: a slip in one
// row would show a wrong capital or ask the wrong partner again.
void TestKolejnosc::lettersTableHoldsTogether()
{
    QCOMPARE(letters::spelled(), QStringLiteral("aąeęioóuy"));
    for (int tile = 0; tile < kTileCount; ++tile) {
        const letters::Letter &letter = letters::of(tile);
        QCOMPARE(letter.capital, letter.small.toUpper());
        QCOMPARE(letters::tileOf(letter.small), tile);
        QCOMPARE(letters::tileOf(letter.capital), tile);
        for (int other : letter.looksLike) {
            QVERIFY2(letters::of(other).looksLike.contains(tile),
                     qPrintable(letter.small + QStringLiteral(" / ") + letters::small(other)));
        }
        QCOMPARE(letters::of(letter.soundsAs).soundsAs, letter.soundsAs);
        QCOMPARE(sounds::soundAlike(letter.small, letters::small(letter.soundsAs)), true);
    }
    QCOMPARE(sounds::alike(), QList<QStringList>({{QStringLiteral("u"), QStringLiteral("ó")}}));
    QCOMPARE(letters::small(kTileCount), QString());
    QCOMPARE(letters::tileOf(QStringLiteral("pa")), -1);
}

#include "tst_kolejnosc.moc"
