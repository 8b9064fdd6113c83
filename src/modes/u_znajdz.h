// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "logic/family.h"
#include "logic/finding.h"
#include "logic/letters.h"
#include "platform/sound.h"
#include "u_operacje.h"
#include "ui_u_znajdz.h"

#include <QObject>
#include <QSet>
#include <QWidget>

#include <functional>

class Panel;
class PulsingFrame;
class QTimer;
class TFOperacje;

/// The strip below the tiles: the button that says the letter again, the stars, and a message
/// in place of the stars when nothing can be asked. Everything on it follows its height.
class TFZnajdz : public QWidget, public Ui::TFZnajdz
{
    Q_OBJECT

public:
    static constexpr int kHeight = 64; // in the board's layout pixels

    explicit TFZnajdz(QWidget *parent = nullptr);

    /// Shows the message instead of the stars; an empty one brings the stars back.
    void say(const QString &message);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

/// "Znajdź literę": the program asks "Gdzie jest…" and says a letter, the child finds its tile on
/// the board, or a tile of the same sound (`sounds.h`: "ó" for "u"). A right answer presents the
/// chosen tile as the board does and earns a star; a wrong one
/// says the clicked letter, dims its tile and asks again; after two wrong tries the right tile
/// pulses. A child who does nothing is asked again, a few times. Nine stars are celebrated with a
/// cheer of their own and a new set begins. Each round is handed on as it ends: the children's
/// room keeps it in the child's record, whose earlier days weight the sets of the next runs.
class FindLetter : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Waiting,     // the next letter is about to be asked
        Asking,      // a letter was asked; a tile click answers it
        Presenting,  // found: the big letter is up
        Celebrating, // nine stars
        Silent,      // nothing can be asked: no sound, or the voice is off
    };

    /// Takes over the board's tiles and big letter, and puts its strip below the tiles. The first
    /// letter is asked once the board shows; the seed draws the order.
    FindLetter(TFOperacje *board, quint32 seed);
    /// A fresh seed, unless the environment gives one to repeat an order (the benchmark's).
    static quint32 seedFromEnvironment();

    /// Begins anew with a fresh order over other tiles' sounds (another consonant's syllables),
    /// the tiles given left out; the stars start again.
    void startOver(const QList<int> &leftOut);
    /// The strip speaks of syllables instead of letters.
    void askForSyllables();
    /// The strip speaks of words instead of letters.
    void askForWords();
    /// Tiles the parent's plan leaves out: never asked, in this set or after a start over.
    void setNotInPlay(const QList<int> &tiles);
    /// What each tile holds, by number from 0, in small letters: its letter unless told so.
    /// Answers are judged by these texts, never by what a caption shows.
    void setTextOf(std::function<QString(int)> textOf) { m_textOf = std::move(textOf); }
    /// The recording that asks for a tile, and that a wrong click on it plays: the tile's own
    /// unless told so.
    void setSoundOf(std::function<QByteArray(int)> soundOf) { m_soundOf = std::move(soundOf); }
    /// How a tile found is presented, in place of the board's own press; it returns how long the
    /// presentation sounds (-1: unknown), after which the cheer comes.
    using Present = std::function<qint64(Panel *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)>;
    void setPresent(Present present) { m_present = std::move(present); }
    /// The letters the record of earlier days says were missed, and those known.
    void rememberEarlierDays(const QList<int> &missed, const QList<int> &known);

    State state() const { return m_state; }
    /// The tile whose letter is asked, or null.
    Panel *asked() const;
    int tries() const { return m_tries; }
    /// How often the letter asked was asked again because nothing was done.
    int repeats() const { return m_repeats; }
    int stars() const { return Pasek->Gwiazdki->count(); }
    /// The rounds of the set in play, by tile number from 0.
    const QList<int> &set() const { return m_set; }
    /// How each tile of the round in play was chosen, in the order of `roundEnded`'s.
    const QList<TFOperacje::ChoiceBy> &chosenBy() const { return m_chosenBy; }
    /// When the round in play was first asked, ms since the epoch; 0 before it was.
    qint64 askedAt() const { return m_askedAt; }

    TFZnajdz *Pasek;
    PulsingFrame *Obwodka;
    QTimer *TimerPytanie; // the pause before a letter is asked
    QTimer *TimerDalej;   // the next sound of an answer: the cheer, or the letter asked again
    QTimer *TimerPrzygas; // a wrong tile's dimming
    QTimer *TimerPuls;    // the mark round the right tile
    QTimer *TimerBrawo;   // the celebration's steps
    QTimer *TimerPonow;   // a letter asked and nothing done since

    static constexpr int kCelebrationTicks = 16;
    static constexpr int kStarsToCelebrate = kTileCount;
    static constexpr int kRepeatAfterMs = 20000;
    static constexpr int kRepeats = 3;
    // The sounds beside the letters, looked up as theirs are: the question before a letter, the
    // cheer of a found letter and that of the ninth star.
    static const QByteArray kQuestion;
    static const QByteArray kCheer;
    static const QByteArray kCelebration;

signals:
    /// Nine stars were celebrated; the next set begins once this returns.
    void setDone();
    /// The tile asked was found; the tiles clicked for it, in order, the right one last (the
    /// asked tile or one of its sound), and when each was clicked (ms since the epoch).
    void roundEnded(int asked, const QList<int> &chosen, const QList<qint64> &at);

private:
    void nextRound();
    void askSoon();
    void ask();
    // The question, then the letter asked.
    void sayAsked();
    void askAgain();
    // A child's answer or press: the count of questions unanswered starts again.
    void heard();
    void beSilent(const QString &why);
    // Ends the sound still to come, the dimming and the mark of a round.
    void endFeedback();
    void tileDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                  int Y);
    void bigLetterDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                       int Y);
    void right(Panel *tile, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void wrong(Panel *tile);
    void celebrate();
    void celebrationStep();
    // Plays a letter's recording, and answers its failure; false when it failed at once.
    SoundStart playLetter(int letter);
    void cannotPlay(int letter);
    // Once a sound of this length has been heard (-1: unknown), TimerDalej plays the letter
    // given, or the cheer for -1.
    void after(qint64 soundMs, int next);
    QByteArray soundOf(int letter) const;
    void playNext();
    void undim();
    void voiceChanged(const family::Look &before);
    int letterOf(const QObject *tile) const;

    TFOperacje *m_board;
    QRandomGenerator m_seeds; // of the orders after a start over
    LetterOrder m_order;
    QList<int> m_set;
    int m_round = -1;
    int m_tries = 0;
    int m_repeats = 0;
    int m_celebrationTick = 0;
    State m_state = State::Waiting;
    int m_next = -1; // what TimerDalej plays: a letter, or -1 for the cheer
    Panel *m_dimmed = nullptr;
    QColor m_undimmed;
    // The letters whose recording could not be played and whose box was shown for it: once in
    // a run is enough.
    QSet<int> m_told;
    QList<int> m_notInPlay;
    std::function<QString(int)> m_textOf = &letters::small;
    std::function<QByteArray(int)> m_soundOf;
    Present m_present;
    bool m_begun = false; // the first round was drawn: the board has shown
    QList<int> m_chosen; // in the round in play
    QList<qint64> m_chosenAt;
    QList<TFOperacje::ChoiceBy> m_chosenBy;
    qint64 m_askedAt = 0;
    // What the strip's messages call what is asked, in the genitive plural.
    QString m_asked = QStringLiteral("liter");
};
