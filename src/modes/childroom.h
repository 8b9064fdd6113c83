// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "logic/family.h"
#include "logic/results.h"

#include <QObject>
#include <QPointer>

#include <optional>

class ChildMode;
class FindLetter;
class SayLetter;
class Words;
class Syllables;
class TFImiona;

/// The children of a family at the board: with several children their name cards first, then the
/// plan of the child who clicked its name (activity, letters in play, look), its rounds kept in
/// the record. In the child's mode, behind the gate the parent's page, and the way back to the
/// names; after either, the board is made anew for the child. Without it the board is a normal
/// window a parent sits at.
class ChildRoom : public QObject
{
    Q_OBJECT

public:
    enum class Lock {
        ChildsMode, // full screen, for a child alone
        None, // the board's own window
    };

    /// `asked`: the activity the command line chose, in place of each child's plan's; none
    /// leaves it to the plan.
    ChildRoom(std::optional<family::Activity> asked, results::Store *store,
              Lock lock = Lock::ChildsMode, QObject *parent = nullptr);
    ~ChildRoom() override;

    /// How every child reaches the board in this run, in place of its plan's choice.
    void setSwitchAccess(family::Switch access) { m_switchAccess = access; }

    /// Makes the board and shows it, with the names or the only child's plan.
    void start();

    /// The child's mode, or null without it.
    ChildMode *child() const { return m_child; }
    TFImiona *names() const;
    FindLetter *find() const;
    Syllables *syllables() const;
    SayLetter *say() const;
    Words *words() const;
    /// The child playing, or 0 while the names show.
    int playing() const { return m_playing; }

signals:
    void quitRequested();
    /// The board was made anew and shows.
    void started();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void begin(int child);
    void record(results::Round round);
    void openParentPage();
    void again(bool toNames);
    void closeBoard();
    void keepConsonant();
    void makeNames(const QList<family::Child> &all);
    void showNames();
    void groupChanged();

    std::optional<family::Activity> m_asked;
    std::optional<family::Switch> m_switchAccess;
    results::Store *m_store;
    Lock m_lock;
    ChildMode *m_child = nullptr;
    QPointer<TFImiona> m_names;
    QPointer<FindLetter> m_find;
    QPointer<Syllables> m_syllables;
    QPointer<SayLetter> m_say;
    QPointer<Words> m_words;
    int m_playing = 0;
    int m_wanted = 0; // the child to start with when the board is made anew, or 0 for the names
    int m_played = -1; // the consonant the child chose, not yet kept in its plan
};
