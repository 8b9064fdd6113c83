// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The children a parent has named, and each one's plan, kept with the parent's other choices.
// Until a parent names one there is a single child, "Dziecko".
#pragma once

#include "letters.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>

namespace family {

/// The activities by the number a plan keeps, so a new one goes last; their names and what makes
/// them are the table in `modes/activities.h`.
enum class Activity { Board, FindLetter, Syllables, FindSyllable, Say, Words, FindWord, SayWord };
inline constexpr int kActivities = int(Activity::SayWord) + 1;

/// The settings dialog's choices, each as the index of its choice there.
struct Look
{
    bool silent = false;
    bool replay = false;
    int size = 1; // small, medium, big
    int font = 1; // Times New Roman, Arial, Arial Black
    int colour = 0; // black, green, blue, maroon, red

    bool operator==(const Look &) const = default;
};

/// How a child who cannot point reaches the board: a scan stepped or run by switches, or a tile
/// chosen by resting the pointer on it.
enum class Switch { Off, OneSwitch, TwoSwitches, Dwell };
inline constexpr int kMinScanMs = 500, kMaxScanMs = 5000;
inline constexpr int kMaxHoldMs = 1000;
inline constexpr int kMinDwellMs = 500, kMaxDwellMs = 4000;

struct Plan
{
    Activity activity = Activity::Board;
    std::array<bool, kTileCount> inPlay {true, true, true, true, true, true, true, true, true};
    Look look;
    /// The board starts in capitals; the space key still switches.
    bool capitals = false;
    /// "Sylaby" and "Znajdź sylabę": the consonant, by its place in `syllables::consonants()`,
    /// that the child played last.
    int consonant = 0;
    /// "Znajdź sylabę": after a set of nine, the next set asks the next consonant's syllables.
    bool nextConsonant = false;
    /// The words' activities: only words whose every syllable the record shows the child knows.
    bool knownSyllablesOnly = false;
    /// How a child who cannot point chooses a tile.
    Switch switchAccess = Switch::Off;
    /// One switch: how long each group stays lit.
    int scanMs = 1500;
    /// A switch press counts once held this long, and presses this soon after one are ignored.
    int holdMs = 0;
    int ignoreMs = 300;
    /// Dwell: how long the pointer rests on a tile to choose it.
    int dwellMs = 1500;

    /// The tiles, from 0, not in play.
    QList<int> leftOut() const;
    bool operator==(const Plan &) const = default;
};

/// The method's groups of letters, in the order it brings them, each with its caption: the first
/// is where a child begins, each one after it is added to what the child has.
struct Group
{
    QString caption;
    QList<int> tiles;
    bool adds = true;
};
const QList<Group> &groups();
/// The letters in play after the group is chosen on top of those given.
std::array<bool, kTileCount> withGroup(const std::array<bool, kTileCount> &inPlay,
                                       const Group &group);

/// How many colours the name cards have; a child keeps the one it was given.
inline constexpr int kCardColours = 6;

struct Child
{
    int id = 0; // never given to another child, so that results never change hands
    QString name;
    Plan plan;
    int card = 0; // its card's colour, from 0 to kCardColours - 1
};

/// Until a parent names a child, the only one; it goes when the first child is named.
inline const QString kFirstName = QStringLiteral("Dziecko");
inline constexpr int kFirstId = 1;
inline constexpr int kLongestName = 40;

/// A preschool group's children carry the server's number from here on, the same on every
/// computer and never given again, so that their rounds never meet the computer's own children's.
inline constexpr int kGroupIds = 1000000;
inline bool isGroupChild(int id) { return id >= kGroupIds; }

/// The children in the order they were named; never empty. With a group joined, the group's, as
/// this computer last heard them from the server, once the group has any; the computer's own
/// wait apart in the file until it leaves the group. `add`, `rename` and `remove` change only
/// the computer's own.
QList<Child> children();
Child child(int id);
/// Whether the only child is still the one no parent named.
bool onlyFirstChild();
/// Why `name`, trimmed, cannot be a child's, in words for the parent; empty when it can. The
/// child `except` is the one being renamed.
QString whyNotAName(const QString &name, int except = 0);
/// The new child's id, or 0 for a name `whyNotAName` refuses or choices that could not be
/// written. A new child begins in capitals, as the method shows them first. The child no parent
/// named goes; with `takeFirstPlan` its plan becomes the new one's.
int add(const QString &name, bool takeFirstPlan = false);
bool rename(int id, const QString &name);
/// The last child is never removed.
bool remove(int id);
bool setPlan(int id, const Plan &plan);

/// The group's children as the server has them now, in its order, become this computer's copy;
/// a card the server no longer has goes. False when the file could not be written.
bool keepGroupCopy(const QList<Child> &children);
/// A group child's consonant reached on this computer and not yet on the group's server, the
/// newest only (section `grupa_miejsca`); a child of the copy the server no longer has loses it.
bool keepUnsentPlace(int id, int consonant);
QMap<int, int> unsentPlaces();
/// Once the place is on the server; one kept meanwhile, newer, stays.
void forgetUnsentPlace(int id, int consonant);
/// Every one, for a computer that leaves its group or joins another.
void forgetUnsentPlaces();
/// A plan as the group's server keeps it, in `tirnela.plans`, with the card's colour.
QByteArray planToJson(const Plan &plan, int card);
Plan planFromJson(const QByteArray &json, int *card = nullptr);

/// The child last chosen on the name cards or on the parent's page, or 0 before any was.
int lastChild();
void setLastChild(int id);
/// Once: the choice "next consonant after a set", which was one for every child, becomes each
/// child's own where the child has none. Only the parent's windows and the child's room call it.
void adoptOldChoices();

} // namespace family
