// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The activities on the board, one row each: the options that choose it on the command line,
// what the record and the parent's page call it, and what makes it. The table of modes and the
// children's room both make an activity here, and nowhere else.
#pragma once

#include "logic/family.h"
#include "logic/results.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Dwell;
class FindLetter;
class SayLetter;
class Syllables;
class TFOperacje;
class Words;

namespace activities {

/// What an activity is made with.
struct Setting
{
    TFOperacje *board = nullptr;
    /// A child alone with the board (the child's mode): a tap marks no "Powiedz" and changes no
    /// consonant mid-set.
    bool childAlone = false;
    /// The child's plan, or a default one where no child is known; its activity is the one made.
    family::Plan plan;
    /// No child is known: "Wyrazy" takes every consonant, not only the plan's first.
    bool noChild = false;
    quint32 seed = 0;
    /// Takes each round asked, its texts in small letters; null where no rounds are kept. The
    /// round's time and child are the taker's.
    std::function<void(const results::Round &)> keep;
    /// Reads the record of earlier days and hands its weights on once read; null without a record.
    std::function<void(std::function<void(const results::Weights &)>)> weights;
};

/// The rooms an activity put on the board, or null; each goes with the board.
struct Made
{
    FindLetter *find = nullptr;
    Syllables *syllables = nullptr;
    SayLetter *say = nullptr;
    Words *words = nullptr;
    Dwell *dwell = nullptr;
};

struct Row
{
    family::Activity activity;
    /// The options that choose it when all of them are given; none for the board.
    QStringList options;
    /// What the record keeps its rounds as, one of the store's; empty where nothing is asked.
    QString recordName;
    QString pageName;
    Made (*make)(const Setting &);
};

/// In the order of `family::Activity`.
const QList<Row> &rows();
const Row &row(family::Activity activity);
/// The activity that the options set choose, or none.
std::optional<family::Activity> chosenBy(const std::function<bool(const QString &)> &isSet);
/// The plan's activity, made on the board.
Made make(const Setting &setting);

} // namespace activities
