// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "logic/family.h"
#include "logic/results.h"
#include "ui_u_imiona.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class ChildMode;
class FindLetter;
class Panel;
class SayLetter;
class Syllables;

/// The children's names as large cards over the child's board: a child finds its own name and
/// clicks it.
class TFImiona : public QWidget, public Ui::TFImiona
{
    Q_OBJECT

public:
    /// `letterShare`: how much of a card's height its letters take, as a tile's letter does.
    TFImiona(const QList<family::Child> &children, qreal letterShare, QWidget *parent = nullptr);

    const QList<Panel *> &cards() const { return m_cards; }

signals:
    void chosen(int child);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void cardDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                  int Y);

    QList<Panel *> m_cards;
    QList<int> m_ids;
    QStringList m_names;
    int m_columns = 2;
    qreal m_letterShare;
};

/// What the activities to run were asked for on the command line, beside the child's mode.
struct AskedActivities
{
    bool find = false;
    bool syllables = false;
    bool say = false;
};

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

    ChildRoom(AskedActivities asked, results::Store *store, Lock lock = Lock::ChildsMode,
              QObject *parent = nullptr);
    ~ChildRoom() override;

    /// Makes the board and shows it, with the names or the only child's plan.
    void start();

    /// The child's mode, or null without it.
    ChildMode *child() const { return m_child; }
    TFImiona *names() const { return m_names; }
    FindLetter *find() const { return m_find; }
    Syllables *syllables() const { return m_syllables; }
    SayLetter *say() const { return m_say; }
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
    void record(const QString &activity, int asked, const QList<results::Answer> &answers);
    void openParentPage();
    void again(bool toNames);
    void closeBoard();
    void keepConsonant();

    AskedActivities m_asked;
    results::Store *m_store;
    Lock m_lock;
    ChildMode *m_child = nullptr;
    QPointer<TFImiona> m_names;
    QPointer<FindLetter> m_find;
    QPointer<Syllables> m_syllables;
    QPointer<SayLetter> m_say;
    int m_playing = 0;
    int m_wanted = 0; // the child to start with when the board is made anew, or 0 for the names
    int m_played = -1; // the consonant the child chose, not yet kept in its plan
};
