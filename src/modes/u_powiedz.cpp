// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "u_powiedz.h"

#include "platform/sound.h"
#include "platform/timer.h"
#include "u_operacje.h"
#include "widgets/panel.h"

#include <QDateTime>
#include <QResizeEvent>
#include <QTimer>

// Shows one letter after another across the whole board, without sound, and lets two buttons below
// it say whether the child named it. A round starts in next(), which puts the letter up and
// enables the buttons; mark() disables them, reports the answer and starts the recording, and
// TimerDalej then leads back to next(). m_state lets a round take a single mark, and m_set with
// m_round tell which tile is up. The strip's buttons, fonts and margins follow its height, so they
// grow with a scaled board.
TFPowiedz::TFPowiedz(QWidget *parent)
    : QWidget(parent)
{
    setupUi(this);
    // The marks in the colours a teacher's pen gives them.
    const std::pair<QPushButton *, QColor> marks[]
            = {{BDobrze, QColor(0x2e, 0x7d, 0x32)}, {BZle, QColor(0xc6, 0x28, 0x28)}};
    for (const auto &[button, colour] : marks) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, colour);
        button->setPalette(palette);
    }
}

void TFPowiedz::holdToMark()
{
    m_inCorner = true;
    setAutoFillBackground(false);
    PBTrzymaj->show();
    LPodpowiedz->setText(QStringLiteral("rodzic: przytrzymaj 1 s"));
    QFont font = LPodpowiedz->font();
    font.setPointSize(8);
    LPodpowiedz->setFont(font);
    LPodpowiedz->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void TFPowiedz::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // In the corner it keeps the size of the parent's mark beside it, which does not scale.
    if (m_inCorner)
        return;
    const qreal s = height() / qreal(kHeight);
    for (QPushButton *button : {BDobrze, BZle}) {
        button->setFixedSize(qRound(56 * s), qRound(56 * s));
        QFont font = button->font();
        font.setPixelSize(qRound(30 * s));
        button->setFont(font);
    }
    Uklad->setContentsMargins(qRound(8 * s), qRound(4 * s), qRound(8 * s), qRound(4 * s));
    Uklad->setSpacing(qRound(12 * s));
    UkladPrzyciskow->setSpacing(qRound(12 * s));
    QFont font = LPodpowiedz->font();
    font.setPixelSize(qRound(15 * s));
    LPodpowiedz->setFont(font);
}

SayLetter::SayLetter(TFOperacje *board, Marks marks, quint32 seed)
    : QObject(board)
    , m_board(board)
    , m_seeds(seed)
    , m_order(seed)
{
    Pasek = new TFPowiedz(board->centralWidget());
    TimerDalej = namedTimer(this, "TimerDalej", 0, Ticks::Once, this, &SayLetter::next);
    TimerZaznacz = namedTimer(this, "TimerZaznacz", 50, Ticks::Repeatedly, this,
                              &SayLetter::holdTick);
    // The big letter stays until the parent marks it.
    board->PFull->setOnMouseDown({});
    if (marks == Marks::Held) {
        // A child alone taps anywhere, and would mark itself right: the marks count only once
        // held, as the gate does, and sit where the parent's hand is (the strip is the parent's).
        Pasek->holdToMark();
        for (QPushButton *button : {Pasek->BDobrze, Pasek->BZle}) {
            connect(button, &QPushButton::pressed, this, [this, button] { hold(button); });
            connect(button, &QPushButton::released, this, &SayLetter::letGo);
        }
    } else {
        connect(Pasek->BDobrze, &QPushButton::clicked, this, [this] { mark(true); });
        connect(Pasek->BZle, &QPushButton::clicked, this, [this] { mark(false); });
    }
    board->addStrip(Pasek, Qt::BottomEdge, TFPowiedz::kHeight, TFOperacje::StripFor::Parent);
    if (board->isVisible()) {
        // Chosen on a board already up (a child's name card).
        Pasek->show();
        QTimer::singleShot(0, this, &SayLetter::next);
        return;
    }
    connect(board, &TFOperacje::shown, this, &SayLetter::next, Qt::SingleShotConnection);
}

void SayLetter::hold(QPushButton *button)
{
    if (m_state != State::Showing)
        return;
    m_held = button;
    m_heldTicks = 0;
    TimerZaznacz->start();
}

void SayLetter::holdTick()
{
    // A finger that slid off, or a release that never came, ends the hold too.
    if (!m_held || !m_held->isDown()) {
        letGo();
        return;
    }
    ++m_heldTicks;
    Pasek->PBTrzymaj->setValue(m_heldTicks * Pasek->PBTrzymaj->maximum() / kHoldTicks);
    if (m_heldTicks < kHoldTicks)
        return;
    const bool right = m_held == Pasek->BDobrze;
    letGo();
    mark(right);
}

void SayLetter::letGo()
{
    TimerZaznacz->stop();
    m_held = nullptr;
    m_heldTicks = 0;
    Pasek->PBTrzymaj->setValue(0);
}

void SayLetter::setNotInPlay(const QList<int> &tiles)
{
    m_notInPlay = tiles;
    for (int tile : tiles)
        m_order.leaveOut(tile);
}

void SayLetter::startOver(const QList<int> &leftOut)
{
    m_order = LetterOrder(m_seeds.generate());
    for (int tile : leftOut + m_notInPlay)
        m_order.leaveOut(tile);
    m_set.clear();
    m_round = -1;
    // A tile up and not yet marked is another's now; once marked, the next comes as it would.
    if (m_state == State::Showing)
        next();
}

void SayLetter::next()
{
    if (++m_round >= m_set.size()) {
        // Whoever starts over here gives the set after it.
        if (!m_set.isEmpty())
            emit setDone();
        m_set = m_order.nextSet();
        m_round = 0;
    }
    if (m_set.isEmpty())
        return;
    Panel *big = m_board->PFull;
    const QString letter = m_board->tilesByNumber()[m_set[m_round]]->caption();
    // The case the child last switched to stays; the first letter comes in the tiles' case.
    const QString inCase = big->isVisible() ? big->caption() : letter;
    const bool capitals = inCase == inCase.toUpper() && inCase != inCase.toLower();
    m_board->UkryjWszystkie();
    m_board->UkryjMenu();
    big->show();
    big->setAlign(Panel::Align::Client);
    // A word keeps its case with the words' board, which switches it.
    if (m_show)
        m_show(m_set[m_round]);
    else
        big->setCaption(capitals ? letter.toUpper() : letter.toLower());
    big->setFontColor(colorFromBgr(m_board->kolor_litery));
    Pasek->raise();
    Pasek->BDobrze->setEnabled(true);
    Pasek->BZle->setEnabled(true);
    m_state = State::Showing;
    m_shownAt = QDateTime::currentMSecsSinceEpoch();
}

void SayLetter::mark(bool right)
{
    if (m_state != State::Showing)
        return;
    const int tile = m_set[m_round];
    m_state = State::Telling;
    m_marked = true;
    Pasek->BDobrze->setEnabled(false);
    Pasek->BZle->setEnabled(false);
    m_order.answered(tile, right ? 1 : 2);
    emit roundEnded(tile, right);
    Panel *tilePanel = m_board->tilesByNumber()[tile];
    qint64 length = -1;
    if (!m_board->settings().voiceOff()) {
        const SoundStart start = playSoundAsync(
                m_soundOf ? m_soundOf(tile) : tileSound(tilePanel), this, [this, tilePanel] {
            m_board->reportSoundFailure(tilePanel);
        });
        if (start)
            length = start.lengthMs;
        else
            m_board->reportSoundFailure(tilePanel);
    }
    TimerDalej->start(length < 0 ? 800 : int(length) + 700);
}
