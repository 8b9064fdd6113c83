// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dwell.h"

#include "platform/timer.h"
#include "u_operacje.h"
#include "widgets/panel.h"

#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

// Chooses a board panel when the pointer rests on it long enough, and draws the gathered time as a
// ring round it. Pointer and visibility events on the tiles and the big letter settle which panel
// is under the pointer; a repeating timer then adds time to it, and at the full dwell presses it
// through the board. Time gathered on a panel left early is kept for a while and taken up again on
// return. A chosen panel has to be left or hidden before it can be chosen again.
DwellRing::DwellRing(QWidget *parent)
    : QWidget(parent)
{
    // The ring lies over the tile, so without this it would take the pointer itself and the tile
    // would get a Leave.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

// A ninth of the shorter side, but at least 8: a 270 by 300 tile gets 30, a 60 by 60 one gets 8.
int DwellRing::thickness() const
{
    return std::max(8, std::min(width(), height()) / 9);
}

// The tile must be a descendant of the ring's parent, since its place is mapped into that parent's
// coordinates.
void DwellRing::showOver(const QWidget *tile, qreal progress)
{
    m_progress = std::clamp(progress, 0.0, 1.0);
    const QRect bounds(tile->mapTo(parentWidget(), QPoint(0, 0)), tile->size());
    if (geometry() != bounds)
        setGeometry(bounds);
    raise();
    show();
    update();
}

void DwellRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = thickness();
    // The pen is centred on its path, so half its width is taken off each side to keep the stroke
    // inside the widget.
    const QRectF edge = QRectF(rect()).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0);
    // Round the edge clockwise from the top's middle, back to it.
    const QPointF corners[] = {QPointF(edge.center().x(), edge.top()),
                               edge.topRight(),
                               edge.bottomRight(),
                               edge.bottomLeft(),
                               edge.topLeft(),
                               QPointF(edge.center().x(), edge.top())};
    QColor track = kColour;
    track.setAlpha(70);
    painter.setPen(QPen(track, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPolyline(corners, int(std::size(corners)));

    // The length still to draw. On a 100 by 100 edge at 0.5 it is 200: the half top takes 50, the
    // right side 100, and the last 50 end in the bottom's middle.
    qreal left = m_progress * 2 * (edge.width() + edge.height());
    QPolygonF filled {corners[0]};
    for (size_t i = 1; i < std::size(corners) && left > 0; ++i) {
        const QLineF side(corners[i - 1], corners[i]);
        if (side.length() <= left) {
            filled << corners[i];
            left -= side.length();
        } else {
            filled << side.pointAt(left / side.length());
            left = 0;
        }
    }
    painter.setPen(QPen(kColour, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPolyline(filled);
}

Dwell::Dwell(TFOperacje *board, int dwellMs)
    : QObject(board)
    , m_board(board)
    , m_dwellMs(std::max(dwellMs, kTickMs))
{
    TimerSpojrzenie
            = namedTimer(this, "TimerSpojrzenie", kTickMs, Ticks::Repeatedly, this, &Dwell::tick);
    Pierscien = new DwellRing(board->centralWidget());
    Pierscien->setObjectName(QStringLiteral("Pierscien"));
    for (Panel *tile : board->tilesByNumber())
        tile->installEventFilter(this);
    board->PFull->installEventFilter(this);
    // A lock's end says nothing to the big letter the pointer rests on: its time starts then.
    for (QTimer *lock : {board->Timer1, board->TimerBReplay})
        connect(lock, &QTimer::timeout, this, &Dwell::runWhileNeeded);
}

qreal Dwell::progress() const
{
    return m_under ? qreal(m_gatheredMs) / m_dwellMs : 0;
}

// Always returns false, so the panels still handle these events themselves.
bool Dwell::eventFilter(QObject *watched, QEvent *event)
{
    // A panel being destroyed is a QWidget by then; what it leaves behind clears itself.
    auto *panel = qobject_cast<Panel *>(watched);
    if (!panel)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        entered(panel);
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        left(panel);
        break;
    case QEvent::Show:
        // Shown under a pointer that rests, it hears of no entry: the big letter over the tile
        // just chosen, the tiles back under the big letter dismissed.
        QTimer::singleShot(0, this, &Dwell::lookUnderPointer);
        break;
    case QEvent::EnabledChange:
        runWhileNeeded();
        break;
    default:
        break;
    }
    return false;
}

void Dwell::entered(Panel *panel)
{
    if (m_under == panel)
        return;
    m_under = panel;
    m_gatheredMs = 0;
    for (qsizetype i = 0; i < m_memories.size(); ++i) {
        if (m_memories[i].panel == panel) {
            m_gatheredMs = m_memories.takeAt(i).gatheredMs;
            break;
        }
    }
    runWhileNeeded();
}

void Dwell::left(Panel *panel)
{
    // Left, or hidden for the presentation: it may be chosen again.
    if (m_spent == panel)
        m_spent = nullptr;
    // A Leave that comes after another panel was entered must not wipe that panel's time.
    if (m_under != panel)
        return;
    if (m_gatheredMs > 0)
        m_memories << Memory {panel, m_gatheredMs, 0};
    m_under = nullptr;
    m_gatheredMs = 0;
    Pierscien->hide();
    runWhileNeeded();
}

void Dwell::lookUnderPointer()
{
    if (m_under && m_under->isVisible())
        return;
    QWidget *area = m_board->centralWidget();
    if (!area->underMouse())
        return;
    // The big letter goes first: it covers tiles, and the test by rectangle knows nothing of
    // stacking.
    QList<Panel *> panels {m_board->PFull};
    panels << m_board->tilesByNumber();
    const QPoint at = QCursor::pos();
    for (Panel *panel : std::as_const(panels)) {
        if (panel->isVisible() && panel->rect().contains(panel->mapFromGlobal(at))) {
            entered(panel);
            return;
        }
    }
}

bool Dwell::canChoose(const Panel *panel) const
{
    if (!panel || !panel->isVisible() || !panel->isEnabled() || panel == m_spent)
        return false;
    // The big letter's handler is parked while its lock runs.
    return bool(panel->onMouseDown());
}

// The timer also runs with no panel to choose while memories remain, because tick() is what ages
// them out.
void Dwell::runWhileNeeded()
{
    if (canChoose(m_under) || !m_memories.isEmpty()) {
        if (!TimerSpojrzenie->isActive())
            TimerSpojrzenie->start();
    } else {
        TimerSpojrzenie->stop();
    }
    if (!canChoose(m_under))
        Pierscien->hide();
}

void Dwell::tick()
{
    for (Memory &memory : m_memories)
        memory.sinceLeftMs += kTickMs;
    m_memories.removeIf(
            [](const Memory &memory) { return !memory.panel || memory.sinceLeftMs >= kMemoryMs; });
    if (canChoose(m_under)) {
        m_gatheredMs += kTickMs;
        if (m_gatheredMs < m_dwellMs) {
            Pierscien->showOver(m_under, progress());
        } else {
            // Everything is reset before the press, which may hide or show panels and so come back
            // into left(). Marked as spent beforehand, a tile hidden by its own press is freed
            // again there.
            Panel *chosen = m_under;
            m_spent = chosen;
            m_gatheredMs = 0;
            m_memories.clear();
            Pierscien->hide();
            m_board->pressBy(chosen, TFOperacje::ChoiceBy::Dwell);
        }
    }
    runWhileNeeded();
}
