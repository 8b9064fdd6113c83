// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "u_znajdz.h"

#include "logic/sounds.h"
#include "platform/pictures.h"
#include "platform/sound.h"
#include "platform/soundfiles.h"
#include "platform/timer.h"
#include "u_operacje.h"
#include "widgets/marks.h"

#include <QDateTime>
#include <QTimer>

// Runs a listening game as a state machine driven by timers, clicks and sound lengths. nextRound
// picks a tile number, askSoon starts a short pause, and ask moves Waiting to Asking and plays the
// question, then the letter. tileDown judges a click: right goes to Presenting until the big
// letter is pressed, while wrong stays in Asking and plays the clicked letter, then the asked one.
// A missing voice or sound leads to Silent, which the strip's button or a settings change can
// leave. Since timers and dialogs can outlive a round, handlers check m_state before they act.
const QByteArray FindLetter::kQuestion = QByteArrayLiteral("Zasoby/Gdzie.wav");
const QByteArray FindLetter::kCheer = QByteArrayLiteral("Zasoby/Brawo.wav");
const QByteArray FindLetter::kCelebration = QByteArrayLiteral("Zasoby/Hura.wav");

TFZnajdz::TFZnajdz(QWidget *parent)
    : QWidget(parent)
{
    setupUi(this);
    BPosluchaj->setIcon(speakerIcon());
}

void TFZnajdz::say(const QString &message)
{
    LKomunikat->setText(message);
    LKomunikat->setVisible(!message.isEmpty());
    Gwiazdki->setVisible(message.isEmpty());
}

void TFZnajdz::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Laid out for its own height, also when the child's mode scales the board.
    const qreal s = height() / qreal(kHeight);
    // Sizes scale from the layout height of 64: at a height of 96, s is 1.5, so the button is 84
    // pixels square and its icon 54.
    BPosluchaj->setFixedSize(qRound(56 * s), qRound(56 * s));
    BPosluchaj->setIconSize(QSize(qRound(36 * s), qRound(36 * s)));
    Uklad->setContentsMargins(qRound(8 * s), qRound(4 * s), qRound(8 * s), qRound(4 * s));
    Uklad->setSpacing(qRound(12 * s));
    QFont font = LKomunikat->font();
    font.setPixelSize(qRound(15 * s));
    LKomunikat->setFont(font);
}

// The one seed starts both the first order and the generator of later orders, so the same seed
// also repeats the orders after each startOver.
FindLetter::FindLetter(TFOperacje *board, quint32 seed)
    : QObject(board)
    , m_board(board)
    , m_seeds(seed)
    , m_order(seed)
{
    QWidget *area = board->centralWidget();
    Pasek = new TFZnajdz(area);
    Obwodka = new PulsingFrame(area);
    TimerPytanie = namedTimer(this, "TimerPytanie", 400, Ticks::Once, this, &FindLetter::ask);
    // The 0 is only a placeholder: after gives the interval with each start.
    TimerDalej = namedTimer(this, "TimerDalej", 0, Ticks::Once, this, &FindLetter::playNext);
    TimerPrzygas = namedTimer(this, "TimerPrzygas", 600, Ticks::Once, this, &FindLetter::undim);
    TimerPuls = namedTimer(this, "TimerPuls", 350, Ticks::Repeatedly, Obwodka,
                           &PulsingFrame::pulse);
    TimerBrawo = namedTimer(this, "TimerBrawo", 80, Ticks::Repeatedly, this,
                            &FindLetter::celebrationStep);
    TimerPonow = namedTimer(this, "TimerPonow", kRepeatAfterMs, Ticks::Once, this,
                            &FindLetter::askAgain);

    for (Panel *tile : board->tilesByNumber())
        tile->setOnMouseDown(MouseDownHandler::of<&FindLetter::tileDown>(this));
    board->PFull->setOnMouseDown(MouseDownHandler::of<&FindLetter::bigLetterDown>(this));
    // While asking, only the letter is replayed, without the question, and it counts as activity.
    // In Silent the press tries the same round again.
    connect(Pasek->BPosluchaj, &QPushButton::clicked, this, [this] {
        if (m_state == State::Asking) {
            heard();
            playLetter(m_set[m_round]);
        } else if (m_state == State::Silent)
            askSoon();
    });
    connect(&board->settings(), &Settings::changed, this, &FindLetter::voiceChanged);

    board->addStrip(Pasek, Qt::BottomEdge, TFZnajdz::kHeight);
    if (board->isVisible()) {
        // Chosen on a board already up (a child's name card): its strip is laid out with the
        // tiles at once.
        Pasek->show();
        // Deferred to the event loop, so the creator can still set texts, sounds and left-out
        // tiles before the first set is drawn.
        QTimer::singleShot(0, this, &FindLetter::nextRound);
        return;
    }
    connect(board, &TFOperacje::shown, this, &FindLetter::nextRound, Qt::SingleShotConnection);
}

quint32 FindLetter::seedFromEnvironment()
{
    // The flag is tested rather than the value, so a seed of 0 counts; an unset or non-numeric
    // variable gives a random seed.
    bool seeded = false;
    const quint32 seed = qEnvironmentVariableIntValue("TIRNELA_ZNAJDZ_SEED", &seeded);
    return seeded ? seed : QRandomGenerator::system()->generate();
}

void FindLetter::setNotInPlay(const QList<int> &tiles)
{
    // Kept besides being passed on, because startOver replaces m_order and must leave these tiles
    // out again.
    m_notInPlay = tiles;
    for (int letter : tiles)
        m_order.leaveOut(letter);
}

void FindLetter::rememberEarlierDays(const QList<int> &missed, const QList<int> &known)
{
    // Before the first round m_round is still -1, so the test below fails and the first nextRound
    // draws with these lists anyway.
    m_order.rememberEarlierDays(missed, known);
    // Come before the first question: the first set is drawn again with it.
    if (m_round == 0 && stars() == 0 && m_state == State::Waiting && m_tries == 0) {
        m_set = m_order.nextSet();
        m_round = -1;
        nextRound();
    }
}

void FindLetter::startOver(const QList<int> &leftOut)
{
    if (!m_begun) {
        // Before the board shows: the first round waits for it, with the new order.
        m_order = LetterOrder(m_seeds.generate());
        for (int letter : leftOut + m_notInPlay)
            m_order.leaveOut(letter);
        // m_set is still empty and m_round -1, so the first nextRound draws from the new order.
        return;
    }
    // endFeedback does not stop these two. A celebration left running would clear the new stars
    // and emit setDone.
    TimerPytanie->stop();
    TimerBrawo->stop();
    endFeedback();
    m_order = LetterOrder(m_seeds.generate());
    for (int letter : leftOut + m_notInPlay)
        m_order.leaveOut(letter);
    m_set.clear();
    m_round = -1;
    // Tile numbers may now stand for other sounds, so a failure may be reported again.
    m_told.clear();
    Pasek->Gwiazdki->setHop(-1);
    Pasek->Gwiazdki->setCount(0);
    // The board's own letter, if it is up, is dismissed first, as at the start.
    m_state = State::Waiting;
    nextRound();
}

void FindLetter::askForSyllables()
{
    m_asked = QStringLiteral("sylab");
    const QString listen = QStringLiteral("Posłuchaj, jakiej sylaby szukasz");
    Pasek->BPosluchaj->setToolTip(listen);
    Pasek->BPosluchaj->setAccessibleName(listen);
}

void FindLetter::askForWords()
{
    m_asked = QStringLiteral("wyrazów");
    const QString listen = QStringLiteral("Posłuchaj, jakiego wyrazu szukasz");
    Pasek->BPosluchaj->setToolTip(listen);
    Pasek->BPosluchaj->setAccessibleName(listen);
}

Panel *FindLetter::asked() const
{
    // Outside Asking the set may be empty or m_round -1, so the state is tested before indexing.
    return m_state == State::Asking ? m_board->tilesByNumber()[m_set[m_round]] : nullptr;
}

int FindLetter::letterOf(const QObject *tile) const
{
    return int(m_board->tilesByNumber().indexOf(qobject_cast<const Panel *>(tile)));
}

void FindLetter::endFeedback()
{
    TimerDalej->stop();
    TimerPonow->stop();
    TimerPuls->stop();
    Obwodka->hide();
    undim();
}

void FindLetter::nextRound()
{
    m_begun = true;
    endFeedback();
    m_tries = 0;
    m_chosen.clear();
    m_chosenAt.clear();
    m_chosenBy.clear();
    m_askedAt = 0;
    // Letters left out since the set was drawn are skipped.
    do {
        // After the last entry of a nine-letter set m_round goes from 8 to 9, so a new set is
        // drawn and play resumes at 0. An empty set ends the loop before it is indexed, and
        // askSoon then reports it.
        if (++m_round >= m_set.size()) {
            m_set = m_order.nextSet();
            m_round = 0;
        }
    } while (!m_set.isEmpty() && !m_order.playable(m_set[m_round]));
    askSoon();
}

void FindLetter::askSoon()
{
    if (m_set.isEmpty()) {
        beSilent(QStringLiteral("Żadnego nagrania %1 nie da się odtworzyć.").arg(m_asked));
        return;
    }
    if (m_board->settings().voiceOff()) {
        beSilent(QStringLiteral("Głos jest wyłączony w ustawieniach. Włącz go, żeby szukać %1.")
                         .arg(m_asked));
        return;
    }
    Pasek->say({});
    m_state = State::Waiting;
    // Starting a running timer restarts it, so repeated calls still lead to one question.
    TimerPytanie->start();
}

void FindLetter::beSilent(const QString &why)
{
    TimerPytanie->stop();
    endFeedback();
    m_state = State::Silent;
    Pasek->say(why);
}

// Returning because the big letter is up does not rearm the timer; bigLetterDown does that after
// the press.
void FindLetter::ask()
{
    // A letter the board presents while nothing was asked is dismissed first.
    if (m_state != State::Waiting || m_board->PFull->isVisible())
        return;
    // Set before any sound starts: if the letter fails at once, cannotPlay moves on only from
    // Asking.
    m_state = State::Asking;
    m_repeats = 0;
    m_askedAt = QDateTime::currentMSecsSinceEpoch();
    sayAsked();
    TimerPonow->start();
}

void FindLetter::sayAsked()
{
    // Without its question the letter is still asked: the question is only a help.
    if (const SoundStart question = playSoundAsync(kQuestion, this, [] { }))
        after(question.lengthMs, m_set[m_round]);
    else
        playLetter(m_set[m_round]);
}

void FindLetter::askAgain()
{
    // With no action, the repeats come about 20, 40 and 60 seconds after the question; then the
    // timer rests until heard restarts the count.
    if (m_state != State::Asking || m_repeats >= kRepeats)
        return;
    ++m_repeats;
    sayAsked();
    if (m_repeats < kRepeats)
        TimerPonow->start();
}

void FindLetter::heard()
{
    m_repeats = 0;
    TimerPonow->start();
}

SoundStart FindLetter::playLetter(int letter)
{
    const SoundStart start = playSoundAsync(soundOf(letter), this,
                                            [this, letter] { cannotPlay(letter); });
    // cannotPlay may open a box and change the round before this returns, so wrong checks the
    // state again afterwards.
    if (!start)
        cannotPlay(letter);
    return start;
}

void FindLetter::cannotPlay(int letter)
{
    // A file that looks like a WAV points to the sound output: the letter stays in play and the
    // game falls silent. Otherwise the letter itself is left out.
    const Panel *tile = m_board->tilesByNumber()[letter];
    if (looksLikeWav(resolveSoundFile(soundOf(letter)))) {
        // The recording is sound; the sound is not. The strip says so, in place of a box.
        m_board->reportSoundFailure(tile, TFOperacje::FailureBox::SaidOnScreen);
        beSilent(QStringLiteral("Nie słychać dźwięku. Sprawdź głośnik i kliknij przycisk "
                                "z głośnikiem."));
        return;
    }
    m_order.leaveOut(letter);
    // Read before the box opens. When the failed recording belongs to a wrongly clicked tile, this
    // is false and the round goes on.
    const bool wasAsked = m_state == State::Asking && m_set[m_round] == letter;
    if (!m_told.contains(letter)) {
        m_told << letter;
        m_board->reportSoundFailure(tile);
    }
    // The box runs its own event loop: the round may have moved on while it was open.
    if (wasAsked && m_state == State::Asking)
        nextRound();
}

void FindLetter::tileDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                          int X, int Y)
{
    auto *tile = qobject_cast<Panel *>(Sender);
    switch (m_state) {
    case State::Asking:
        if (tile == asked()
            || sounds::soundAlike(m_textOf(letterOf(tile)), m_textOf(m_set[m_round])))
            right(tile, Button, Shift, X, Y);
        else
            wrong(tile);
        break;
    case State::Silent:
        // Nothing is asked: the board as it is.
        if (m_present)
            m_present(tile, Button, Shift, X, Y);
        else
            m_board->P1MouseDown(Sender, Button, Shift, X, Y);
        break;
    // Clicks here are dropped, so they count neither as answers nor as tries.
    case State::Waiting:
    case State::Presenting:
    case State::Celebrating:
        break;
    }
}

void FindLetter::right(Panel *tile, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                       int x, int y)
{
    const int letter = letterOf(tile);
    // The two can differ: if "u" is asked and "ó" clicked, the order records "u", while "ó" is
    // listed as chosen and presented.
    const int askedLetter = m_set[m_round];
    endFeedback();
    // Wrong tries plus this one: found after two misses counts as 3.
    m_order.answered(askedLetter, m_tries + 1);
    m_chosen << letter;
    m_chosenAt << QDateTime::currentMSecsSinceEpoch();
    m_chosenBy << m_board->choiceBy();
    // Emitted before the star is added and while the state is still Asking, so directly connected
    // slots see both as they were.
    emit roundEnded(askedLetter, m_chosen, m_chosenAt);
    Pasek->Gwiazdki->setCount(stars() + 1);
    m_state = State::Presenting;
    if (m_present) {
        after(m_present(tile, button, modifiers, x, y), -1);
        return;
    }
    m_board->P1MouseDown(tile, button, modifiers, x, y);
    // The board played it; its length is read here.
    after(wavDurationMs(resolveSoundFile(soundOf(letter))), -1);
}

void FindLetter::wrong(Panel *tile)
{
    const int letter = letterOf(tile);
    ++m_tries;
    m_chosen << letter;
    m_chosenAt << QDateTime::currentMSecsSinceEpoch();
    m_chosenBy << m_board->choiceBy();
    heard();
    // Must come before the colour is saved: a second click on the same tile would otherwise store
    // the dimmed colour as its own.
    undim();
    m_dimmed = tile;
    m_undimmed = tile->color();
    // A factor of 160 divides the brightness by 1.6, so 240 becomes 150.
    tile->setColor(m_undimmed.darker(160));
    TimerPrzygas->start();
    if (m_tries >= 2) {
        Obwodka->frame(asked());
        Obwodka->show();
        TimerPuls->start();
    }
    // The clicked letter, so that the child hears the difference, then the one asked for.
    if (const SoundStart clicked = playLetter(letter))
        after(clicked.lengthMs, m_set[m_round]);
    else if (m_state == State::Asking)
        after(0, m_set[m_round]);
}

void FindLetter::after(qint64 soundMs, int next)
{
    // One timer serves all delayed sounds, so a new call replaces the one waiting. A 900 ms sound
    // gives 1050 ms, an unknown length 800.
    m_next = next;
    TimerDalej->start(soundMs < 0 ? 800 : int(soundMs) + 150);
}

QByteArray FindLetter::soundOf(int letter) const
{
    if (m_soundOf)
        return m_soundOf(letter);
    return tileSound(m_board->tilesByNumber()[letter]);
}

void FindLetter::playNext()
{
    // Tile numbers start at 0, so 0 is a letter too. A letter due after its round has ended is
    // dropped.
    if (m_next >= 0) {
        if (m_state == State::Asking)
            playLetter(m_next);
    } else {
        // A cheer that cannot be heard costs nothing: the star and the letter say it all.
        playSoundAsync(kCheer, this, [] { });
    }
}

void FindLetter::undim()
{
    TimerPrzygas->stop();
    // The pointer is cleared as the colour returns, so calling this again changes nothing.
    if (m_dimmed)
        std::exchange(m_dimmed, nullptr)->setColor(m_undimmed);
}

void FindLetter::bigLetterDown(QObject *Sender, Qt::MouseButton Button,
                               Qt::KeyboardModifiers Shift, int X, int Y)
{
    // The board handles the press first, so its letter is dealt with before a new round or the
    // celebration begins.
    m_board->PFullMouseDown(Sender, Button, Shift, X, Y);
    if (m_state == State::Waiting)
        TimerPytanie->start();
    if (m_state != State::Presenting)
        return;
    if (stars() >= kStarsToCelebrate)
        celebrate();
    else
        nextRound();
}

void FindLetter::celebrate()
{
    // A quick press can come before the cheer, which would otherwise start over the celebration's
    // sound.
    TimerDalej->stop();
    m_state = State::Celebrating;
    m_celebrationTick = 0;
    TimerBrawo->start();
    playSoundAsync(kCelebration, this, [] { });
}

void FindLetter::celebrationStep()
{
    // 16 steps of 80 ms make about 1.3 seconds; the last one also clears the stars.
    Pasek->Gwiazdki->setHop(++m_celebrationTick);
    if (m_celebrationTick < kCelebrationTicks)
        return;
    TimerBrawo->stop();
    Pasek->Gwiazdki->setHop(-1);
    Pasek->Gwiazdki->setCount(0);
    emit setDone();
    // Unless a new start over has begun already.
    if (m_state == State::Celebrating)
        nextRound();
}

void FindLetter::voiceChanged(const family::Look &before)
{
    const bool voiceOff = m_board->settings().voiceOff();
    // The signal also comes for other settings; only a change of the voice matters here.
    if (voiceOff == before.silent)
        return;
    // Nothing is lost by waiting: the next round's askSoon reads the setting again.
    if (m_state == State::Presenting || m_state == State::Celebrating)
        return;
    // askSoon serves both directions: it falls silent when the voice is off, and otherwise asks
    // the same round again with its tries kept.
    if (voiceOff || m_state == State::Silent)
        askSoon();
}
