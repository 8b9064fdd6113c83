// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing by resting the pointer on a tile, with the real pointer moved through the X server and
// the dwell's timer ticked by hand: the time, its memory, the ring, no second choice without
// leaving, dead tiles, and the big letter dismissed the same way.
#include "fixture.h"
#include "logic/family.h"
#include "modes/activities.h"
#include "modes/dwell.h"
#include "xclient.h"

#include <QProcess>

using namespace fixture;

namespace {

// Stands for an activity's own handler on a tile that stays on the board after it is chosen,
// as a wrong answer of "Znajdź literę" does.
struct Presses : QObject
{
    void down(QObject *sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
    {
        tiles << sender;
        how << FOperacje->choiceBy();
    }
    QList<QObject *> tiles;
    QList<TFOperacje::ChoiceBy> how;
};

// The pointer moved by the X server onto a point of the widget (its centre by default), and
// the move seen by the program.
void moveTo(QWidget *widget, QPoint at = {-1, -1})
{
    if (at == QPoint(-1, -1))
        at = widget->rect().center();
    const QPoint screen = widget->mapToGlobal(at) * widget->devicePixelRatioF();
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {QStringLiteral("mousemove"), QString::number(screen.x()),
                                QString::number(screen.y())}),
             0);
    QTRY_COMPARE(pointer().first, screen);
    // Seen by Qt too: moves that come together reach it as the last one alone.
    QTRY_VERIFY(QApplication::widgetAt(QCursor::pos()) == widget ? widget->underMouse()
                                                                 : !widget->underMouse());
}

// A point of the board's area on no tile.
QPoint offEveryTile()
{
    const QList<Panel *> tiles = FOperacje->tilesByNumber();
    const QRect first = tiles.first()->geometry();
    const QPoint between(first.right() + 1 + (tiles[1]->geometry().left() - first.right() - 1) / 2,
                         first.center().y());
    for (Panel *tile : tiles) {
        if (tile->geometry().contains(between))
            return {-1, -1};
    }
    return between;
}

} // namespace

class TestDwell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void choosesOnceTheTimeIsGathered();
    void timeKeptWhenBackSoon_data();
    void timeKeptWhenBackSoon();
    void chosenTileMustBeLeftFirst();
    void disabledTileNeverChosen();
    void bigLetterDismissedOnceTheLockIsOver();

private:
    Dwell *m_dwell = nullptr;
    Presses m_presses;
    void useOwnHandlers();
    int ticksToChoose() const { return m_dwell->dwellMs() / Dwell::kTickMs; }
    void leaveAll();
};

void TestDwell::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X server");
}

void TestDwell::init()
{
    startSilentProgram();
    family::Plan plan;
    plan.switchAccess = family::Switch::Dwell;
    plan.dwellMs = 1500;
    activities::Setting setting;
    setting.board = FOperacje;
    setting.plan = plan;
    m_dwell = activities::make(setting).dwell;
    QVERIFY(m_dwell);
    QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    leaveAll();
}

void TestDwell::cleanup()
{
    m_presses.tiles.clear();
    m_presses.how.clear();
    m_dwell = nullptr;
    stopProgram();
}

void TestDwell::leaveAll()
{
    const QPoint off = offEveryTile();
    QVERIFY(off != QPoint(-1, -1));
    QCOMPARE(FOperacje->P1->parentWidget(), FOperacje->centralWidget());
    moveTo(FOperacje->centralWidget(), off);
    const QList<Panel *> tiles = FOperacje->tilesByNumber();
    QTRY_VERIFY(
            std::none_of(tiles.cbegin(), tiles.cend(), [](Panel *t) { return t->underMouse(); }));
    QTRY_VERIFY(!m_dwell->under());
}

void TestDwell::useOwnHandlers()
{
    for (Panel *tile : FOperacje->tilesByNumber())
        tile->setOnMouseDown(MouseDownHandler::of<&Presses::down>(&m_presses));
}

void TestDwell::choosesOnceTheTimeIsGathered()
{
    useOwnHandlers();
    QVERIFY(!m_dwell->TimerSpojrzenie->isActive());
    Panel *tile = FOperacje->P5;
    moveTo(tile);
    QTRY_COMPARE(m_dwell->under(), tile);
    DwellRing *ring = m_dwell->Pierscien;
    for (int i = 1; i < ticksToChoose(); ++i) {
        tick(m_dwell->TimerSpojrzenie);
        QCOMPARE(m_presses.tiles.size(), 0);
        // The ring fills round the tile as the time runs.
        QVERIFY(ring->isVisible());
        QCOMPARE(ring->geometry(), tile->geometry());
        QCOMPARE(ring->progress(), qreal(i) / ticksToChoose());
    }
    QVERIFY(ring->thickness() * 12 >= tile->height());
    tick(m_dwell->TimerSpojrzenie);
    QCOMPARE(m_presses.tiles, QList<QObject *> {tile});
    QCOMPARE(m_presses.how, QList<TFOperacje::ChoiceBy> {TFOperacje::ChoiceBy::Dwell});
    QVERIFY(!ring->isVisible());
    // Off every tile, nothing ticks.
    leaveAll();
    QVERIFY(!ring->isVisible());
    QVERIFY(!m_dwell->TimerSpojrzenie->isActive());
}

void TestDwell::timeKeptWhenBackSoon_data()
{
    QTest::addColumn<int>("ticksAway");
    QTest::addColumn<bool>("onAnotherTile");
    QTest::addColumn<bool>("kept");
    const int most = Dwell::kMemoryMs / Dwell::kTickMs - 1;
    QTest::newRow("back within the half second") << most << false << true;
    QTest::newRow("back by way of the next tile") << most << true << true;
    QTest::newRow("back after the half second") << most + 1 << false << false;
}

void TestDwell::timeKeptWhenBackSoon()
{
    QFETCH(int, ticksAway);
    QFETCH(bool, onAnotherTile);
    QFETCH(bool, kept);
    useOwnHandlers();
    Panel *tile = FOperacje->P2;
    moveTo(tile);
    QTRY_COMPARE(m_dwell->under(), tile);
    const int gathered = ticksToChoose() - 3;
    for (int i = 0; i < gathered; ++i)
        tick(m_dwell->TimerSpojrzenie);
    if (onAnotherTile) {
        moveTo(FOperacje->P3);
        QTRY_COMPARE(m_dwell->under(), FOperacje->P3);
    } else {
        leaveAll();
        QVERIFY(!m_dwell->Pierscien->isVisible());
    }
    for (int i = 0; i < ticksAway; ++i)
        tick(m_dwell->TimerSpojrzenie);
    // Remembering is all that runs the timer off the tiles, and only for the half second.
    QCOMPARE(m_dwell->TimerSpojrzenie->isActive(), kept || onAnotherTile);
    moveTo(tile);
    QTRY_COMPARE(m_dwell->under(), tile);
    QCOMPARE(m_dwell->progress(), kept ? qreal(gathered) / ticksToChoose() : 0.0);
    const int left = kept ? ticksToChoose() - gathered : ticksToChoose();
    for (int i = 1; i < left; ++i)
        tick(m_dwell->TimerSpojrzenie);
    QCOMPARE(m_presses.tiles.size(), 0);
    tick(m_dwell->TimerSpojrzenie);
    QCOMPARE(m_presses.tiles, QList<QObject *> {tile});
}

void TestDwell::chosenTileMustBeLeftFirst()
{
    useOwnHandlers();
    Panel *tile = FOperacje->P7;
    moveTo(tile);
    QTRY_COMPARE(m_dwell->under(), tile);
    for (int i = 0; i < ticksToChoose(); ++i)
        tick(m_dwell->TimerSpojrzenie);
    QCOMPARE(m_presses.tiles.size(), 1);
    // Resting on, or moving within it, chooses nothing more, and nothing ticks meanwhile.
    QVERIFY(!m_dwell->TimerSpojrzenie->isActive());
    moveTo(tile, tile->rect().center() + QPoint(5, 5));
    for (int i = 0; i < 3 * ticksToChoose(); ++i)
        fire(m_dwell->TimerSpojrzenie);
    QCOMPARE(m_presses.tiles.size(), 1);
    QVERIFY(!m_dwell->Pierscien->isVisible());
    // Left and back: chosen again after the whole time.
    leaveAll();
    moveTo(tile);
    QTRY_COMPARE(m_dwell->under(), tile);
    QCOMPARE(m_dwell->progress(), 0.0);
    for (int i = 0; i < ticksToChoose(); ++i)
        tick(m_dwell->TimerSpojrzenie);
    QCOMPARE(m_presses.tiles, (QList<QObject *> {tile, tile}));
}

void TestDwell::disabledTileNeverChosen()
{
    useOwnHandlers();
    Panel *tile = FOperacje->P4;
    leaveOutOfPlay(FOperacje, {3});
    QVERIFY(!tile->isEnabled());
    moveTo(tile);
    QTRY_COMPARE(m_dwell->under(), tile);
    QVERIFY(!m_dwell->TimerSpojrzenie->isActive());
    for (int i = 0; i < 2 * ticksToChoose(); ++i)
        fire(m_dwell->TimerSpojrzenie);
    QCOMPARE(m_presses.tiles.size(), 0);
    QVERIFY(!m_dwell->Pierscien->isVisible());
    // Its neighbour still is.
    moveTo(FOperacje->P5);
    QTRY_COMPARE(m_dwell->under(), FOperacje->P5);
    for (int i = 0; i < ticksToChoose(); ++i)
        tick(m_dwell->TimerSpojrzenie);
    QCOMPARE(m_presses.tiles, QList<QObject *> {FOperacje->P5});
}

void TestDwell::bigLetterDismissedOnceTheLockIsOver()
{
    // The board's own handlers: the tile presents, with its lock.
    Panel *tile = FOperacje->P1;
    moveTo(tile);
    QTRY_COMPARE(m_dwell->under(), tile);
    for (int i = 0; i < ticksToChoose(); ++i)
        tick(m_dwell->TimerSpojrzenie);
    Panel *big = FOperacje->PFull;
    QVERIFY(big->isVisible());
    QCOMPARE(big->caption(), tile->caption());
    QTRY_COMPARE(m_dwell->under(), big);
    // Nothing gathers, nor ticks, while the lock runs.
    QVERIFY(!m_dwell->TimerSpojrzenie->isActive());
    tick(FOperacje->Timer1);
    for (int i = 1; i < ticksToChoose(); ++i) {
        tick(m_dwell->TimerSpojrzenie);
        QVERIFY(big->isVisible());
    }
    QCOMPARE(m_dwell->Pierscien->geometry(), big->geometry());
    tick(m_dwell->TimerSpojrzenie);
    QVERIFY(!big->isVisible());
    QVERIFY(tile->isVisible());
    // The presentation over, the tile under the pointer can be chosen again, from the start.
    QTRY_COMPARE(m_dwell->under(), tile);
    QCOMPARE(m_dwell->progress(), 0.0);
    QVERIFY(m_dwell->TimerSpojrzenie->isActive());
}

TIRNELA_TEST_MAIN(TestDwell)
#include "tst_dwell.moc"
