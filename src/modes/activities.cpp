// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "activities.h"

#include "dwell.h"
#include "logic/letters.h"
#include "logic/syllables.h"
#include "scanning.h"
#include "u_operacje.h"
#include "u_powiedz.h"
#include "u_sylaby.h"
#include "u_wyrazy.h"
#include "u_znajdz.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>

namespace activities {

namespace {

using family::Activity;

results::ChosenBy chosenBy(TFOperacje::ChoiceBy by)
{
    switch (by) {
    case TFOperacje::ChoiceBy::Switch:
        return results::ChosenBy::Switch;
    case TFOperacje::ChoiceBy::Dwell:
        return results::ChosenBy::Dwell;
    case TFOperacje::ChoiceBy::Click:
        break;
    }
    return results::ChosenBy::Click;
}

// The letters' board as the plan has it: the letters out of play blank and dead, its case.
void shapeBoard(const Setting &setting)
{
    leaveOutOfPlay(setting.board, setting.plan.leftOut());
    if (setting.plan.capitals)
        setting.board->PowiekszLitery_na_9_panelach();
}

Syllables *makeSyllables(const Setting &setting)
{
    auto *syllables
            = new Syllables(setting.board, setting.childAlone ? Syllables::Keys::WaitForTheSet
                                                              : Syllables::Keys::ChooseAtOnce);
    syllables->setNotInPlay(setting.plan.leftOut());
    syllables->setCapitals(setting.plan.capitals);
    syllables->choose(setting.plan.consonant);
    syllables->setNextConsonantAfterASet(setting.plan.nextConsonant);
    return syllables;
}

// Each round with the texts of the tile asked and of those chosen, as `text` names a tile when
// the round ends.
FindLetter *makeFind(const Setting &setting, const QString &recordName,
                     std::function<QString(int)> text)
{
    auto *find = new FindLetter(setting.board, setting.seed);
    find->setNotInPlay(setting.plan.leftOut());
    find->setTextOf(text);
    if (setting.keep) {
        QObject::connect(
                find, &FindLetter::roundEnded, find,
                [keep = setting.keep, recordName, text, find](int asked, const QList<int> &chosen,
                                                              const QList<qint64> &at) {
                    results::Round round;
                    round.activity = recordName;
                    round.tile = asked;
                    round.asked = text(asked);
                    round.askedAt = find->askedAt();
                    for (qsizetype i = 0; i < chosen.size(); ++i)
                        round.answers << results::Answer {chosen[i], text(chosen[i]), at.value(i),
                                                          chosenBy(find->chosenBy().value(i))};
                    keep(round);
                });
    }
    return find;
}

Made makeBoard(const Setting &setting)
{
    shapeBoard(setting);
    return {};
}

Made makeFindLetter(const Setting &setting)
{
    shapeBoard(setting);
    const QPointer<FindLetter> find
            = makeFind(setting, row(Activity::FindLetter).recordName, &letters::small);
    // The record of earlier days, read off the click's path; it weights the sets once it comes.
    if (setting.weights) {
        setting.weights([find](const results::Weights &weights) {
            if (find && (!weights.missed.isEmpty() || !weights.known.isEmpty()))
                find->rememberEarlierDays(weights.missed, weights.known);
        });
    }
    return {find, nullptr, nullptr};
}

Made makeSyllableBoard(const Setting &setting)
{
    return {nullptr, makeSyllables(setting), nullptr};
}

Made makeFindSyllable(const Setting &setting)
{
    const QPointer<Syllables> syllables = makeSyllables(setting);
    // The consonant in play when the round ends: a set's end may move on to the next one only
    // after.
    FindLetter *find
            = makeFind(setting, row(Activity::FindSyllable).recordName, [syllables](int tile) {
                  return syllables ? syllables->syllable(tile) : QString();
              });
    syllables->askedBy(find);
    return {find, syllables, nullptr};
}

Made makeSay(const Setting &setting)
{
    shapeBoard(setting);
    auto *say = new SayLetter(
            setting.board, setting.childAlone ? SayLetter::Marks::Held : SayLetter::Marks::Clicked,
            setting.seed);
    say->setNotInPlay(setting.plan.leftOut());
    if (setting.keep) {
        QObject::connect(say, &SayLetter::roundEnded, say,
                         [keep = setting.keep, say](int tile, bool right) {
                             results::Round round;
                             round.activity = row(Activity::Say).recordName;
                             round.tile = tile;
                             round.asked = letters::small(tile);
                             round.askedAt = say->shownAt();
                             // The parent's mark, at once.
                             const qint64 now = QDateTime::currentMSecsSinceEpoch();
                             round.answers << (right ? results::Answer {tile, letters::small(tile),
                                                                        now}
                                                     : results::Answer {-1, {}, now});
                             keep(round);
                         });
    }
    return {nullptr, nullptr, say};
}

Words *makeWordBoard(const Setting &setting)
{
    auto *words = new Words(setting.board);
    // The plan's consonant is the last one the child has met: the words need none after it.
    words->choose(setting.plan.inPlay, setting.noChild
                                                ? int(syllables::consonants().size()) - 1
                                                : setting.plan.consonant);
    words->setCapitals(setting.plan.capitals);
    return words;
}

// The record of earlier days, once read: only the words of the syllables known where the plan
// says so, and, where `weighted`, the words missed first. The first set shows again only while
// nothing has been answered on it.
void weightWords(const Setting &setting, Words *words, bool weighted,
                 std::function<bool()> untouched,
                 std::function<void(const results::Weights &)> weightTiles = {})
{
    if (!setting.weights || (!weighted && !setting.plan.knownSyllablesOnly))
        return;
    setting.weights([words = QPointer<Words>(words), weighted, untouched, weightTiles,
                     knownOnly = setting.plan.knownSyllablesOnly](const results::Weights &w) {
        if (!words)
            return;
        const bool showAgain = untouched();
        if (knownOnly)
            words->keepKnownOnly(w.knownSyllables, showAgain);
        if (weighted)
            words->weight(w.missedWords, w.knownWords, showAgain);
        if (weightTiles && showAgain)
            weightTiles(w);
    });
}

// The tiles of the words the record names, on the board now.
QList<int> tilesOf(const Words *words, const QStringList &texts)
{
    QList<int> tiles;
    for (int tile = 0; tile < words->shown().size(); ++tile) {
        if (texts.contains(words->textOf(tile)))
            tiles << tile;
    }
    return tiles;
}

Made makeWords(const Setting &setting)
{
    Words *words = makeWordBoard(setting);
    if (setting.keep) {
        // A word heard is kept as a round answered by itself: nothing was asked.
        QObject::connect(words, &Words::presented, words,
                         [keep = setting.keep, words,
                          board = setting.board](int tile) {
                             results::Round round;
                             round.activity = row(Activity::Words).recordName;
                             round.tile = tile;
                             round.asked = words->textOf(tile);
                             round.answers << results::Answer {
                                     tile, round.asked, QDateTime::currentMSecsSinceEpoch(),
                                     chosenBy(board->choiceBy())};
                             keep(round);
                         });
    }
    weightWords(setting, words, false, [] { return true; });
    words->offerNextSet();
    Made made;
    made.words = words;
    return made;
}

Made makeFindWord(const Setting &setting)
{
    const QPointer<Words> words = makeWordBoard(setting);
    FindLetter *find = makeFind(setting, row(Activity::FindWord).recordName, [words](int tile) {
        return words ? words->textOf(tile) : QString();
    });
    find->askForWords();
    find->setSoundOf([words](int tile) { return words ? words->soundOf(tile) : QByteArray(); });
    find->setPresent([words](Panel *tile, Qt::MouseButton button,
                             Qt::KeyboardModifiers modifiers, int x, int y) {
        return words ? words->present(tile, button, modifiers, x, y) : qint64(-1);
    });
    // The tiles are words, not the plan's letters: only a blank tile is never asked.
    find->setNotInPlay({});
    find->startOver(words->blank());
    QObject::connect(find, &FindLetter::setDone, words, &Words::nextSet);
    QObject::connect(words, &Words::setChanged, find,
                     [words, find] { find->startOver(words->blank()); });
    const QPointer<FindLetter> asking = find;
    weightWords(
            setting, words, true,
            [asking] {
                return asking && asking->stars() == 0 && asking->tries() == 0
                       && asking->state() != FindLetter::State::Presenting;
            },
            [asking, words](const results::Weights &w) {
                // Missed words are asked again in the set, as missed letters are; a record with
                // nothing to say leaves the set as drawn.
                if (asking && words && (!w.missedWords.isEmpty() || !w.knownWords.isEmpty()))
                    asking->rememberEarlierDays(tilesOf(words, w.missedWords),
                                                tilesOf(words, w.knownWords));
            });
    Made made;
    made.find = find;
    made.words = words;
    return made;
}

Made makeSayWord(const Setting &setting)
{
    const QPointer<Words> words = makeWordBoard(setting);
    auto *say = new SayLetter(
            setting.board, setting.childAlone ? SayLetter::Marks::Held : SayLetter::Marks::Clicked,
            setting.seed);
    say->setShow([words](int tile) {
        if (words)
            words->showUnread(tile);
    });
    say->setSoundOf([words](int tile) { return words ? words->soundOf(tile) : QByteArray(); });
    say->startOver(words->blank());
    QObject::connect(say, &SayLetter::roundEnded, words, &Words::showPicture);
    QObject::connect(say, &SayLetter::setDone, words, &Words::nextSet);
    QObject::connect(words, &Words::setChanged, say,
                     [words, say] { say->startOver(words->blank()); });
    if (setting.keep) {
        QObject::connect(say, &SayLetter::roundEnded, say,
                         [keep = setting.keep, words, say](int tile, bool right) {
                             results::Round round;
                             round.activity = row(Activity::SayWord).recordName;
                             round.tile = tile;
                             round.asked = words ? words->textOf(tile) : QString();
                             round.askedAt = say->shownAt();
                             // The parent's mark, at once.
                             const qint64 now = QDateTime::currentMSecsSinceEpoch();
                             round.answers << (right ? results::Answer {tile, round.asked, now}
                                                     : results::Answer {-1, {}, now});
                             keep(round);
                         });
    }
    const QPointer<SayLetter> saying = say;
    weightWords(setting, words, true, [saying] { return saying && !saying->marked(); });
    Made made;
    made.say = say;
    made.words = words;
    return made;
}

} // namespace

const QList<Row> &rows()
{
    static const QList<Row> table {
            {Activity::Board, {}, {}, QStringLiteral("Plansza"), &makeBoard},
            {Activity::FindLetter,
             {QStringLiteral("znajdz")},
             results::kFindLetter,
             QStringLiteral("Znajdź literę"),
             &makeFindLetter},
            // Alone, a board to explore: nothing is asked, so nothing is kept.
            {Activity::Syllables,
             {QStringLiteral("sylaby")},
             {},
             QStringLiteral("Sylaby"),
             &makeSyllableBoard},
            {Activity::FindSyllable,
             {QStringLiteral("sylaby"), QStringLiteral("znajdz")},
             results::kFindSyllable,
             QStringLiteral("Znajdź sylabę"),
             &makeFindSyllable},
            {Activity::Say,
             {QStringLiteral("powiedz")},
             results::kSay,
             QStringLiteral("Powiedz"),
             &makeSay},
            // A board to explore, as "Sylaby" alone: nothing is kept.
            // Nothing is asked; each word a child hears is kept, as the words' first step.
            {Activity::Words,
             {QStringLiteral("wyrazy")},
             results::kWordHeard,
             QStringLiteral("Wyrazy"),
             &makeWords},
            {Activity::FindWord,
             {QStringLiteral("wyrazy"), QStringLiteral("znajdz")},
             results::kFindWord,
             QStringLiteral("Znajdź wyraz"),
             &makeFindWord},
            {Activity::SayWord,
             {QStringLiteral("wyrazy"), QStringLiteral("powiedz")},
             results::kSayWord,
             QStringLiteral("Powiedz wyraz"),
             &makeSayWord},
    };
    return table;
}

const Row &row(Activity activity)
{
    return rows()[qsizetype(activity)];
}

std::optional<Activity> chosenBy(const std::function<bool(const QString &)> &isSet)
{
    // The row that takes most of the options given: "--sylaby --znajdz" is neither alone.
    std::optional<Activity> chosen;
    qsizetype taken = 0;
    for (const Row &r : rows()) {
        if (r.options.size() > taken && std::all_of(r.options.cbegin(), r.options.cend(), isSet)) {
            chosen = r.activity;
            taken = r.options.size();
        }
    }
    return chosen;
}

Made make(const Setting &setting)
{
    Made made = row(setting.plan.activity).make(setting);
    // After the activity, whose strips the scan reaches too.
    const family::Switch access = setting.plan.switchAccess;
    if (access == family::Switch::OneSwitch || access == family::Switch::TwoSwitches)
        new Scanner(setting.board, setting.plan);
    if (access == family::Switch::Dwell)
        made.dwell = new Dwell(setting.board, setting.plan.dwellMs);
    return made;
}

} // namespace activities
