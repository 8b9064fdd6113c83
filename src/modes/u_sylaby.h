// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_u_sylaby.h"

#include <QList>
#include <QObject>
#include <QWidget>

class FindLetter;
class Panel;
class TFOperacje;

/// The consonant keys beside the tiles, two to a row in the order a child meets them, and below
/// them the key "PA ↔ AP" that turns the tiles to the closed syllables and back, and the key
/// "PA–AP" that puts the open syllables beside their closed pairs. Everything on it follows its
/// width.
class TFSylaby : public QWidget, public Ui::TFSylaby
{
    Q_OBJECT

public:
    static constexpr int kWidth = 132; // in the board's layout pixels

    explicit TFSylaby(QWidget *parent = nullptr);

    /// One key for each consonant, in their order.
    const QList<Panel *> &keys() const { return m_keys; }
    /// Marks the key of the consonant in play, and that of the one chosen to come next, or -1.
    void mark(int consonant, int next = -1);
    /// Shows the closed syllables' key down while they are on the tiles, and paler where the
    /// switch waits for the set's end.
    void markClosed(bool closed, bool waiting = false);
    /// The same for the pairs' key.
    void markPairs(bool pairs, bool waiting = false);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<Panel *> m_keys;
};

/// "Sylaby": the board's tiles show the open syllables of a consonant, each tile keeping its
/// vowel ("pa" "pą" "pe" ...), and present and play them as the board does its letters; the
/// consonant is chosen on the keys beside the tiles. A syllable Polish does not write leaves its
/// tile empty and dead. Space switches the whole syllable's case. The key "PA ↔ AP" puts the
/// closed syllables of the same consonant on the tiles instead ("ap" "ąp" "ep" ...), the key
/// "PA–AP" the pairs of both (`syllables::paired`), and either set stays with every consonant
/// chosen after.
class Syllables : public QObject
{
    Q_OBJECT

public:
    /// What a consonant's key does while "Znajdź sylabę" has stars in its set: chooses at once,
    /// or waits for the set's end, marked as the one to come (a child's stray tap would take
    /// the stars earned so far).
    enum class Keys { ChooseAtOnce, WaitForTheSet };

    /// Takes over the board's captions and sounds, and puts the keys right of the tiles.
    Syllables(TFOperacje *board, Keys keys);

    /// Which syllables of the consonant the tiles show.
    enum class Set { Open, Closed, Pairs };

    int consonant() const { return m_consonant; }
    Set set() const { return m_set; }
    bool closed() const { return m_set == Set::Closed; }
    /// The closed syllables on the tiles, or the open ones again.
    void setClosed(bool closed);
    void setSet(Set set);
    /// The syllable a tile stands for in small letters, open or closed as the tiles are now;
    /// empty where it is dead.
    QString syllable(int tile) const;
    /// The tiles, by number from 0, that are dead for the consonant in play.
    QList<int> unwritten() const;
    /// Puts the consonant's syllables on the tiles.
    void choose(int consonant);
    /// Tiles whose vowel the parent's plan leaves out: blank and dead with every consonant.
    void setNotInPlay(const QList<int> &tiles);
    /// The whole syllables in capitals, as the space key makes them.
    void setCapitals(bool capitals);
    /// "Znajdź sylabę": the activity asks the syllables of the consonant in play, and starts over
    /// with each new one; after a set of nine it moves on to the next consonant where the parent
    /// chose so.
    void askedBy(FindLetter *find);
    void setNextConsonantAfterASet(bool on) { m_nextAfterASet = on; }
    /// The consonant waiting for the set to end, or -1.
    int waiting() const { return m_waiting; }
    /// Whether the key "PA ↔ AP" was pressed mid-set and switches at the set's end.
    bool closedWaiting() const { return m_keyWaiting == Set::Closed; }
    /// The same for the key "PA–AP".
    bool pairsWaiting() const { return m_keyWaiting == Set::Pairs; }

    TFSylaby *Spolgloski;

signals:
    /// Another consonant's syllables are on the tiles.
    void consonantChosen(int consonant);
    /// Another set of syllables is on the tiles.
    void setChosen(Syllables::Set set);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSyllables();
    void switchCase();
    void keyDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                 int Y);
    void closedKeyDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                       int X, int Y);
    void pairsKeyDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                      int X, int Y);
    // A set's key pressed: its set, or the open syllables where its set is on the tiles; in the
    // child's mode mid-set, marked to come at the set's end.
    void setKeyDown(Set keys);
    void markSets();
    // The plan leaves the tile's vowel out: in the pairs set, the vowel of the tile's pair.
    bool outOfPlay(int tile) const;
    QList<int> tilesOutOfPlay() const;

    TFOperacje *m_board;
    Keys m_keys;
    FindLetter *m_find = nullptr;
    int m_consonant = 0;
    int m_waiting = -1;
    bool m_capitals = false;
    Set m_set = Set::Open;
    // The key pressed mid-set, Closed or Pairs, that switches at the set's end; Open for none.
    Set m_keyWaiting = Set::Open;
    bool m_nextAfterASet = false;
    QList<int> m_notInPlay;
};
