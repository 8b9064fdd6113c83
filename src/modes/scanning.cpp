// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanning.h"

#include "platform/pointer.h"
#include "platform/timer.h"
#include "u_dziecko.h"
#include "u_operacje.h"
#include "widgets/panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <memory>

// Runs the board from one or two switches. An event filter on the whole application turns key and
// left button presses into switch presses, drops those too soon or too short, and hands the rest
// to `counted`, which steps, chooses, wakes the scan or leaves the big letter according to
// `m_level`. With one switch a timer calls `step` as well. The position is kept as plain indices
// into `groups()`, which is worked out afresh at each use, so every reader checks them against the
// current lists before the frame is lit.
ScanFrame::ScanFrame(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RamkaSkanowania"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void ScanFrame::light(const QList<QWidget *> &group)
{
    // Guarded pointers, so a widget deleted while lit simply drops out of the next painting.
    m_group.clear();
    for (QWidget *w : group)
        m_group << w;
    setVisible(!group.isEmpty());
    raise();
    update();
}

int ScanFrame::thickness() const
{
    // The smaller ratio decides: at 1920 x 1080 they are 1.875 and about 1.41, giving 14 px. Small
    // windows never go below 4.
    const QWidget *window = parentWidget();
    const double scale = std::min(window->width() / 1024.0, window->height() / 768.0);
    return std::max(4, qRound(10 * scale));
}

void ScanFrame::paintEvent(QPaintEvent *)
{
    QRect bounds;
    for (const QPointer<QWidget> &w : m_group) {
        if (w)
            bounds |= QRect(w->mapTo(parentWidget(), QPoint(0, 0)), w->size());
    }
    if (bounds.isEmpty())
        return;
    const int t = thickness();
    const int edge = std::max(2, t / 4);
    // Around the group, not over its letters: a tile's edge is where the frame starts.
    const int out = t / 2 + edge;
    // With `t` 10, `edge` is 2 and `out` 7. The widest pen is 14, half of it inside the line, so
    // the stroke just touches the widgets' bounds. The intersection keeps the whole stroke inside
    // the window, even if it then covers part of a tile at the border.
    const QRect around = bounds.adjusted(-out, -out, out, out)
                                 .intersected(rect().adjusted(out, out, -out, -out));
    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);
    // The wide dark stroke goes first; the narrower orange one over it leaves `edge` pixels of
    // dark on both sides.
    painter.setPen(
            QPen(QColor(kEdgeColor), t + 2 * edge, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(around);
    painter.setPen(QPen(QColor(kColor), t, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(around);
}

namespace {

// Must differ from 0, which means no switch is held, and from the Qt key codes that share
// `m_held`.
constexpr int kMouseSwitch = -1;

// Top to bottom, then left to right, as the child's eyes follow the frame.
void sortByPlace(QList<QWidget *> &widgets, const QWidget *window)
{
    std::stable_sort(widgets.begin(), widgets.end(), [window](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapTo(window, QPoint(0, 0)), pb = b->mapTo(window, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
}

} // namespace

// Times out of range are clamped, not refused. The timers, clock and frame must exist before the
// filter is installed and `startOver` runs, since both use them.
Scanner::Scanner(TFOperacje *board, const family::Plan &plan)
    : QObject(board)
    , m_board(board)
    , m_bigLetter(board->PFull)
    , m_switches(plan.switchAccess)
    , m_scanMs(std::clamp(plan.scanMs, family::kMinScanMs, family::kMaxScanMs))
    , m_holdMs(std::clamp(plan.holdMs, 0, family::kMaxHoldMs))
    , m_ignoreMs(std::max(0, plan.ignoreMs))
{
    Q_ASSERT(m_switches == family::Switch::OneSwitch || m_switches == family::Switch::TwoSwitches);
    setObjectName(QStringLiteral("Skanowanie"));
    TimerSkanowanie
            = namedTimer(this, "TimerSkanowanie", m_scanMs, Ticks::Once, this, &Scanner::step);
    TimerPrzytrzymaj = namedTimer(this, "TimerPrzytrzymaj", m_holdMs, Ticks::Once, this, [this] {
        if (m_held != 0) {
            // Cleared before the press counts, so the release that follows matches nothing in
            // `switchUp`.
            m_held = 0;
            counted(m_heldPress);
        }
    });
    m_clock = [timer = std::make_shared<QElapsedTimer>()] {
        if (!timer->isValid())
            timer->start();
        return timer->elapsed();
    };
    m_frame = new ScanFrame(board);
    m_frame->setGeometry(board->rect());
    // The child presses a switch, never points: a pointer left on a tile would only distract.
    showPointer(false);
    qApp->installEventFilter(this);
    startOver();
}

Scanner::~Scanner()
{
    showPointer(true);
}

// Each group returned holds at least one widget. Tiles that are hidden, disabled or without a
// caption are left out, so a group's index can come to mean another row between two calls.
QList<QList<QWidget *>> Scanner::groups() const
{
    QList<QWidget *> tiles;
    for (Panel *tile : m_board->tilesByNumber()) {
        if (!tile->isHidden() && tile->isEnabled() && !tile->caption().isEmpty())
            tiles << tile;
    }
    sortByPlace(tiles, m_board);
    QList<QList<QWidget *>> rows;
    int rowTop = 0;
    for (QWidget *tile : tiles) {
        const int top = tile->mapTo(m_board, QPoint(0, 0)).y();
        // A row is measured from its first tile. With tiles 100 high and tops at 10, 12 and 130,
        // the second is 2 away and joins the row; the third is 120 away, more than 50, and opens a
        // new one.
        if (rows.isEmpty() || std::abs(top - rowTop) > tile->height() / 2) {
            rows.append(QList<QWidget *> {});
            rowTop = top;
        }
        rows.last() << tile;
    }
    // The activity's own controls, all its strips' together, after the rows.
    QList<QWidget *> controls;
    for (const TFOperacje::Strip &strip : m_board->strips()) {
        if (strip.user != TFOperacje::StripFor::Child || strip.widget->isHidden())
            continue;
        for (QWidget *w : strip.widget->findChildren<QWidget *>()) {
            const auto *panel = qobject_cast<Panel *>(w);
            const bool pressable
                    = (panel && panel->onMouseDown()) || qobject_cast<QAbstractButton *>(w);
            if (pressable && w->isVisibleTo(strip.widget) && w->isEnabled())
                controls << w;
        }
    }
    sortByPlace(controls, m_board);
    if (!controls.isEmpty())
        rows << controls;
    return rows;
}

QList<QWidget *> Scanner::lit() const
{
    const QList<QList<QWidget *>> all = groups();
    if (m_group >= all.size())
        return {};
    switch (m_level) {
    case Level::Groups:
        return all[m_group];
    case Level::Items:
        // A row may have shrunk since `m_item` was set; then nothing is lit until the next step
        // returns to the rows.
        if (m_item < all[m_group].size())
            return {all[m_group][m_item]};
        return {};
    case Level::Presenting:
    case Level::Resting:
        break;
    }
    return {};
}

void Scanner::showLit()
{
    // The tiles in play may have changed under the scan (a consonant chosen, a tile dimmed out).
    const qsizetype count = groups().size();
    if (m_group >= count)
        m_group = 0;
    m_frame->light(lit());
}

void Scanner::runTimer(bool first)
{
    if (m_switches != family::Switch::OneSwitch)
        return;
    // The timer fires once, so each step has to start it again. Starting it while it runs begins
    // the time anew: with 1000 ms, the first lighting after a choice lasts 1500.
    TimerSkanowanie->start(first ? m_scanMs * kFirstLitPercent / 100 : m_scanMs);
}

void Scanner::startOver()
{
    m_level = Level::Groups;
    m_group = 0;
    m_item = 0;
    // The first row is being lit now and counts. With 4 rows the count reaches 12 after 11 ticks,
    // and the twelfth tick rests the scan, each row having been lit three times.
    m_groupsLit = 1;
    showLit();
    runTimer(true);
}

void Scanner::step()
{
    const QList<QList<QWidget *>> all = groups();
    if (all.isEmpty() || (m_level != Level::Groups && m_level != Level::Items))
        return;
    if (m_group >= all.size())
        m_group = 0;
    if (m_level == Level::Groups) {
        if (m_switches == family::Switch::OneSwitch && m_groupsLit >= kPasses * all.size()) {
            // Nobody is pressing: the scan waits for the next press, using nothing meanwhile.
            m_level = Level::Resting;
            TimerSkanowanie->stop();
            m_frame->light({});
            return;
        }
        m_group = (m_group + 1) % all.size();
        // The test itself moves `m_item` on. In a row of 3, going from 2 to 3 leaves the row, with
        // `m_group` unchanged.
        ++m_groupsLit;
    } else if (++m_item >= all[m_group].size()) {
        // Back to the rows, on the one it came from, so that a press goes in again at once.
        m_level = Level::Groups;
        ++m_groupsLit;
    }
    showLit();
    runTimer(false);
}

void Scanner::choose()
{
    const QList<QList<QWidget *>> all = groups();
    if (m_group >= all.size())
        return;
    // A group of one skips the item level, so its only widget is pressed by the first choice.
    if (m_level == Level::Groups && all[m_group].size() > 1) {
        m_level = Level::Items;
        m_item = 0;
        showLit();
        runTimer(true);
        return;
    }
    QWidget *chosen = all[m_group].value(m_level == Level::Items ? m_item : 0);
    if (!chosen)
        return;
    TimerSkanowanie->stop();
    // Set before the press because the check after it depends on this: still `Presenting` with the
    // big letter hidden means nothing is being shown and nothing has restarted the scan meanwhile.
    m_level = Level::Presenting;
    m_frame->light({});
    if (auto *panel = qobject_cast<Panel *>(chosen))
        m_board->pressBy(panel, TFOperacje::ChoiceBy::Switch);
    else if (auto *button = qobject_cast<QAbstractButton *>(chosen))
        button->click();
    // A wrong answer, a consonant's key: the board stays, and the scan begins again on it.
    if (m_level == Level::Presenting && m_board->PFull->isHidden())
        startOver();
}

void Scanner::counted(Press press)
{
    // Stamped when the press counts, not when the switch goes down, so the ignored time starts
    // after any hold.
    m_lastCounted = m_clock();
    m_countedOnce = true;
    m_groupsLit = 0;
    switch (m_level) {
    case Level::Presenting:
        // Back to the board only once the lock lets the big letter go.
        m_board->pressBy(m_board->PFull, TFOperacje::ChoiceBy::Switch);
        if (m_board->PFull->isHidden())
            startOver();
        return;
    case Level::Resting:
        // The press that wakes a resting scan chooses nothing.
        startOver();
        return;
    case Level::Groups:
    case Level::Items:
        if (press == Press::Step)
            step();
        else
            choose();
        return;
    }
}

void Scanner::switchDown(int which, Press press)
{
    if (m_held != 0)
        return;
    // With `m_ignoreMs` 300 and a press counted at 1000, one at 1200 is dropped and one at 1300
    // passes. `m_countedOnce` lets the very first press through, as the clock starts near 0.
    if (m_countedOnce && m_clock() - m_lastCounted < m_ignoreMs)
        return;
    if (m_holdMs == 0) {
        counted(press);
        return;
    }
    m_held = which;
    m_heldPress = press;
    TimerPrzytrzymaj->start(m_holdMs);
}

void Scanner::switchUp(int which)
{
    // Only the held switch's own release cancels: with a hold of 500 ms, letting go at 400 means
    // the press never counts.
    if (which != m_held)
        return;
    m_held = 0;
    TimerPrzytrzymaj->stop();
}

bool Scanner::isSwitchFor(const QWidget *target) const
{
    if (target->window() != m_board)
        return false;
    // The parent's mark, the parent's strip and the board's menu keep their own presses and
    // holds.
    for (const QWidget *w = target; w && w != m_board; w = w->parentWidget()) {
        if (qobject_cast<const TFDziecko *>(w) || qobject_cast<const QMenuBar *>(w))
            return false;
        for (const TFOperacje::Strip &strip : m_board->strips()) {
            if (strip.user == TFOperacje::StripFor::Parent && strip.widget == w)
                return false;
        }
    }
    return true;
}

bool Scanner::eventFilter(QObject *watched, QEvent *event)
{
    // Compared, never asked: while the board is being destroyed its parts go first.
    if (watched == m_bigLetter && event->type() == QEvent::Show) {
        // The big letter may also appear without `choose`, so the scan is stopped here too.
        TimerSkanowanie->stop();
        m_level = Level::Presenting;
        m_frame->light({});
        return false;
    }
    if (watched == m_bigLetter && event->type() == QEvent::Hide) {
        // The board shows its tiles only after the big letter hides.
        QMetaObject::invokeMethod(
                this,
                [this] {
                    // By the time this queued call runs, `counted` may have restarted the scan or
                    // another letter may be showing; either way it must do nothing.
                    if (m_level == Level::Presenting && m_bigLetter->isHidden())
                        startOver();
                },
                Qt::QueuedConnection);
        return false;
    }
    if (watched == m_board && event->type() == QEvent::Resize) {
        m_frame->setGeometry(QRect(QPoint(0, 0), static_cast<QResizeEvent *>(event)->size()));
        return false;
    }
    // Qt delivers input to the `QWindow` before the widget; acting only on the widget keeps one
    // press from counting twice.
    if (!watched->isWidgetType())
        return false;
    const auto *target = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool space = key->key() == Qt::Key_Space;
        if ((!space && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || target->window() != m_board)
            return false;
        // A held key repeats both presses and releases; a repeated release would cancel the hold.
        if (key->isAutoRepeat())
            return true;
        if (event->type() == QEvent::KeyPress) {
            const bool steps = space && m_switches == family::Switch::TwoSwitches;
            switchDown(key->key(), steps ? Press::Step : Press::Choose);
        } else {
            switchUp(key->key());
        }
        return true;
    }
    case QEvent::MouseButtonPress:
    // Qt sends the second of two quick presses as a double click, so it has to count as a press
    // too.
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        if (!isSwitchFor(target))
            return false;
        // The other buttons would press a tile past the scan.
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return true;
        if (event->type() == QEvent::MouseButtonRelease)
            switchUp(kMouseSwitch);
        else
            switchDown(kMouseSwitch, Press::Choose);
        return true;
    }
    default:
        return false;
    }
}
