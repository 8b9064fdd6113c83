// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a native Wayland client of the desktops families run, GNOME Shell and KWin,
// each started headless with no X server by its wrapper script (with_gnome_shell.sh,
// with_kwin.sh). What the desktop knows of the windows, what it shows and the pointer and keys
// all come from the desktop itself (compositor.h), so that every click and key goes through the
// compositor as a user's does.
#include "compositor.h"
#include "fixture.h"
#include "launcher.h"
#include "u_parametry.h"

#include <QDeadlineTimer>

using namespace fixture;

namespace {

constexpr QRgb silver = 0xffc0c0c0;

Compositor *desktop = nullptr;

/// The first pixel of the first long silver run of an image, scanning by lines: the first
/// tile's face.
QPoint firstSilver(const QImage &image)
{
    constexpr int run = 20;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int length = 0;
        for (int x = 0; x < image.width(); ++x) {
            length = (line[x] | 0xff000000) == silver ? length + 1 : 0;
            if (length == run)
                return {x - run + 1, y};
        }
    }
    return {-1, -1};
}

DesktopWindow focusedWindow()
{
    for (const DesktopWindow &w : desktop->windows()) {
        if (w.focused)
            return w;
    }
    return {};
}

/// Where the board's content lies on the screen: the offset from the window's own coordinates
/// to the screenshot's, once the desktop has made it the active window and its animation of a
/// new window has ended (GNOME Shell has been seen to move a new board after it first showed
/// it still); none if that takes more than ten seconds.
std::optional<QPoint> boardOffset()
{
    const QPoint inWindow = firstSilver(FOperacje->grab().toImage());
    const QDeadlineTimer deadline(10000);
    while (focusedWindow().title.trimmed() != FOperacje->windowTitle().trimmed()) {
        if (deadline.hasExpired())
            return std::nullopt;
        QTest::qWait(50);
    }
    QPoint last(-1, -1);
    do {
        const QPoint onScreen = firstSilver(desktop->screenshot());
        if (onScreen.x() >= 0 && onScreen == last)
            return onScreen - inWindow;
        last = onScreen;
        QTest::qWait(200);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

/// Clicks the point of the board where the board shows it, and again where it shows then if
/// the click did not lead to done within three seconds: GNOME Shell has been seen to move a new
/// board after it stood still at its first place. Leaves the board's offset in offset.
bool clickOnBoard(QPoint inWindow, const std::function<bool()> &done, QPoint &offset)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::optional<QPoint> shown = boardOffset();
        if (!shown)
            return false;
        offset = *shown;
        desktop->click(inWindow + offset);
        const QDeadlineTimer deadline(3000);
        while (!done() && !deadline.hasExpired())
            QTest::qWait(50);
        if (done())
            return true;
    }
    return false;
}

/// The settings dialog as the desktop sees it.
DesktopWindow shownSettings()
{
    return desktop->windowTitled(FParametry->windowTitle()).value_or(DesktopWindow());
}

/// Opens the settings dialog by a real click on its menu entry, runs the steps once the desktop
/// has given the dialog the focus, and closes it; `offset` is then the board's on the screen.
void withSettingsDialog(QPoint &offset, const std::function<void()> &steps)
{
    bool opened = false;
    bool checked = false;
    whenModal([&](QWidget *modal) {
        opened = true;
        QCOMPARE(modal, FParametry);
        QTRY_VERIFY_WITH_TIMEOUT(shownSettings().focused, 10000);
        steps();
        if (QTest::currentTestFailed())
            return;
        FParametry->reject();
        checked = true;
    });
    const QRect entry = FOperacje->MainMenu1->actionGeometry(FOperacje->Parametry);
    QVERIFY(clickOnBoard(FOperacje->MainMenu1->mapTo(FOperacje, entry.center()),
                         [&] { return opened; }, offset));
    QTRY_VERIFY_WITH_TIMEOUT(checked || QTest::currentTestFailed(), 30000);
    QVERIFY(checked);
}

} // namespace

class TestWaylandDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup()
    {
        stopProgram();
        QVERIFY2(!desktop->inputRefused(), "the desktop refused the test's pointer, keys or minimise");
    }

    void windowLeadsToItsEntryAndTitleClears();
    void tileClickPresentsTheLetter();
    void maximiseLeavesTheBoardsSize_data();
    void maximiseLeavesTheBoardsSize();
    void settingsDialogKeepsTheFocus();
    void settingsDialogNeverMinimisedAlone();

private:
    std::unique_ptr<Compositor> m_desktop;
};

void TestWaylandDesktop::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    m_desktop = Compositor::started();
    QVERIFY2(m_desktop, "TIRNELA_TEST_COMPOSITOR names no desktop");
    desktop = m_desktop.get();
    QVERIFY2(desktop->connect(), "the desktop's services did not answer");
}

void TestWaylandDesktop::windowLeadsToItsEntryAndTitleClears()
{
    // The dock's icon, the top bar's name and the window list come from the desktop entry the
    // desktop matched the window to, by its app id.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    RealProgram program(env);
    QVERIFY(program.launch());
    QTRY_VERIFY_WITH_TIMEOUT(
            desktop->windowTitled(QStringLiteral("SPACJA - duże/małe litery")).has_value(), 20000);
    // GNOME Shell names the window by itself until its tracker has matched it.
    QTRY_COMPARE_WITH_TIMEOUT(desktop->windows().value(0).entry, QStringLiteral(TIRNELA_APP_ID),
                              10000);
    // The title bar's timer runs its five seconds in the program.
    // KWin trims the blank title to nothing; GNOME Shell keeps the blank.
    QTRY_COMPARE_WITH_TIMEOUT(desktop->windows().value(0).title.trimmed(), QString(), 15000);
    QCOMPARE(desktop->windows().size(), 1);
}

void TestWaylandDesktop::tileClickPresentsTheLetter()
{
    startSilentProgram();
    // The lock ends at the test's tick, however long the desktop takes to pass the clicks on
    // (under a sanitizer it took more than the lock's two seconds).
    FOperacje->Timer1->setInterval(60 * 1000);
    QPoint offset;
    QVERIFY(clickOnBoard(centreIn(FOperacje->P1), [] { return FOperacje->PFull->isVisible(); },
                         offset));
    QCOMPARE(FOperacje->PFull->text(), FOperacje->P1->text());
    // The compositor shows it: no tile is left on the screen.
    QTRY_VERIFY_WITH_TIMEOUT(firstSilver(desktop->screenshot()).x() < 0, 10000);
    // During the lock a click on the big letter does nothing; after it, the click dismisses it.
    const QPoint big = centreIn(FOperacje->PFull) + offset;
    desktop->click(big);
    QTest::qWait(300);
    QVERIFY(FOperacje->PFull->isVisible());
    tick(FOperacje->Timer1);
    desktop->click(big);
    QTRY_VERIFY_WITH_TIMEOUT(!FOperacje->PFull->isVisible(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(firstSilver(desktop->screenshot()).x() >= 0, 10000);
}

void TestWaylandDesktop::maximiseLeavesTheBoardsSize_data()
{
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("Super+Up") << true;
    QTest::newRow("double click on the title bar") << false;
}

void TestWaylandDesktop::maximiseLeavesTheBoardsSize()
{
    QFETCH(bool, keyboard);
    startSilentProgram();
    const std::optional<QPoint> shown = boardOffset();
    QVERIFY2(shown, "no tile on the screen");
    QPoint offset = *shown;
    // The board is the desktop's active window by now.
    const QSize framed = focusedWindow().size;
    QVERIFY(!framed.isEmpty());
    if (keyboard) {
        desktop->moveTo(centreIn(FOperacje->P5) + offset);
        desktop->chord({Compositor::Super, Compositor::Up});
    } else {
        // The title bar lies just above the window's content, drawn by Qt (GNOME Shell) or by
        // the desktop (KWin). That the spot is the title bar shows in that a drag from it moves
        // the board; a double click that missed it would change nothing either.
        const QPoint bar(FOperacje->width() / 2, -12);
        const QPoint by(80, 40);
        desktop->drag(offset + bar, by);
        const std::optional<QPoint> moved = boardOffset();
        QVERIFY2(moved, "no tile on the screen after the drag");
        QCOMPARE(*moved, offset + by);
        offset = *moved;
        desktop->click(offset + bar, 2);
    }
    QTest::qWait(1000);
    QCOMPARE(FOperacje->windowState(), Qt::WindowNoState);
    QCOMPARE(FOperacje->size(), QSize(601, 615));
    QTRY_COMPARE(desktop->windows().value(0).size, framed);
    // Nor does it move.
    QCOMPARE(boardOffset(), std::optional<QPoint>(offset));
}

void TestWaylandDesktop::settingsDialogKeepsTheFocus()
{
    startSilentProgram();
    QPoint offset;
    // Twice: the dialog has a new surface each time it shows, and the desktop must hear of the
    // modality again.
    for (int opening = 1; opening <= 2; ++opening) {
        bool focusStayed = false;
        withSettingsDialog(offset, [&] {
            // The board's last tile, away from where the desktop puts the dialog: the board
            // takes no click while the dialog waits.
            desktop->click(centreIn(FOperacje->P9) + offset);
            QTest::qWait(1000);
            QVERIFY(!FOperacje->PFull->isVisible());
            QVERIFY(FParametry->isVisible());
            // GNOME Shell hears of the modality from the program (Qt tells a compositor nothing
            // of it); KWin keeps the focus on a dialog over its parent by itself.
            focusStayed = shownSettings().focused;
        });
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(focusStayed, qPrintable(QStringLiteral("opening %1").arg(opening)));
        // And the board has it back once the dialog has gone.
        QTRY_COMPARE_WITH_TIMEOUT(focusedWindow().title.trimmed(),
                                  FOperacje->windowTitle().trimmed(), 10000);
    }
}

void TestWaylandDesktop::settingsDialogNeverMinimisedAlone()
{
    // The board takes no input while the dialog is open: a parent who minimised the dialog alone
    // would find nothing that answers. GNOME Shell refuses to minimise a modal dialog; KWin does
    // it, then gives the board the focus, and the program hands it back to the dialog.
    startSilentProgram();
    QPoint offset;
    withSettingsDialog(offset, [] {
        desktop->minimiseFromTitleBar(FParametry->windowHandle());
        // Long enough for the desktop to have minimised it and moved the focus.
        QTest::qWait(1000);
        QTRY_VERIFY_WITH_TIMEOUT(!shownSettings().minimised && shownSettings().focused, 5000);
        QVERIFY(FParametry->isVisible());
    });
}

TIRNELA_TEST_MAIN(TestWaylandDesktop)
#include "tst_wayland_desktop.moc"
