// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The child's mode under a real X server (Xvfb, also with a window manager the test starts): the
// board full screen and in proportion, what the desktop's close does, the keyboard held, and the
// parent's gate, opened only by a held mark and the right answer.
#include "fixture.h"
#include "u_dziecko.h"
#include "xclient.h"

#include <QAbstractNativeEventFilter>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QThread>

#include <xcb/xcb.h>

using namespace fixture;

namespace {

ChildMode *child = nullptr;

// Notes the moment the program receives the desktop's close request.
struct CloseRequestSeen : QAbstractNativeEventFilter
{
    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        seen = seen || client->data.data32[0] == deleteWindow;
        return false;
    }

    xcb_atom_t deleteWindow = [] {
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        const xcb_atom_t a = atom(c, "WM_DELETE_WINDOW");
        xcb_disconnect(c);
        return a;
    }();
    bool seen = false;
};

// What another client hears when it asks for the keyboard now (XCB_GRAB_STATUS_SUCCESS, or
// ALREADY_GRABBED while a program holds it); -1 when the server gave no answer.
int keyboardGrabAnswer()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    xcb_grab_keyboard_reply_t *reply = xcb_grab_keyboard_reply(
            c,
            xcb_grab_keyboard(c, 0, firstScreen(c)->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                              XCB_GRAB_MODE_ASYNC),
            nullptr);
    const int answer = reply ? reply->status : -1;
    free(reply);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_disconnect(c);
    return answer;
}

void clickButton(QWidget *dialog, QAbstractButton *button)
{
    QVERIFY(button->isVisible());
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(dialog, button->rect().center()));
}

// The parent's way in: the mark held for its three seconds, as many ticks of its timer.
void holdMark(int ticks = ChildMode::kHoldTicks)
{
    QWindow *window = FOperacje->windowHandle();
    const QPoint mark = centreIn(child->Znak->LZnak);
    QTest::mousePress(window, Qt::LeftButton, {}, mark);
    for (int i = 0; i < ticks; ++i)
        tick(child->TimerTrzymaj);
    if (!QApplication::activeModalWidget())
        QTest::mouseRelease(window, Qt::LeftButton, {}, mark);
}

// The gate's keys for the answer, right or off by one, as a parent reads the question; none
// when it cannot be read.
QList<QPushButton *> answerKeys(TFBramka *gate, bool right)
{
    const QRegularExpressionMatch sum
            = QRegularExpression(QStringLiteral("(\\d) \\+ (\\d)")).match(gate->LPytanie->text());
    if (!sum.hasMatch())
        return {};
    const int value = sum.captured(1).toInt() + sum.captured(2).toInt() + (right ? 0 : 1);
    QPushButton *digits[] = {gate->B0, gate->B1, gate->B2, gate->B3, gate->B4,
                             gate->B5, gate->B6, gate->B7, gate->B8, gate->B9};
    return {digits[value / 10], digits[value % 10]};
}

// Types the gate's answer, right or off by one, with clicks on its keys.
void answer(TFBramka *gate, bool right)
{
    const QList<QPushButton *> keys = answerKeys(gate, right);
    QVERIFY2(!keys.isEmpty(), qPrintable(gate->LPytanie->text()));
    for (QPushButton *key : keys)
        clickButton(gate, key);
}

} // namespace

class TestDziecko : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void fillsTheScreenWithoutMenuBar();
    void boardInProportion();
    void bigLetterAndReplayButtonInProportion();
    void desktopCloseRefused_data();
    void desktopCloseRefused();
    void keyboardHeldWhileBoardActive();
    void shownOnEveryDesktop();
    void gate_data();
    void gate();
    void fingerAlone();

private:
    TestWindowManager m_windowManager;
};

void TestDziecko::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_windowManager.start();
}

void TestDziecko::cleanupTestCase()
{
    m_windowManager.stop();
}

void TestDziecko::init()
{
    // QtTest does not clean up after a start that failed; its windows go before the next start.
    if (FOperacje)
        destroyWindows();
    createWindows();
    FParametry->CBNoGlos->setChecked(true);
    child = new ChildMode(FOperacje);
    child->show();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    QTRY_COMPARE(windowGeometry(xcb_window_t(FOperacje->winId())), xScreen());
}

void TestDziecko::cleanup()
{
    child = nullptr;
    stopProgram();
}

void TestDziecko::fillsTheScreenWithoutMenuBar()
{
    const QRect screen = FOperacje->screen()->geometry();
    qInfo("screen %dx%d", screen.width(), screen.height());
    QVERIFY(FOperacje->windowState() & Qt::WindowFullScreen);
    QCOMPARE(FOperacje->geometry(), screen);
    QVERIFY(!FOperacje->MainMenu1->isVisible());
    QCOMPARE(FOperacje->centralWidget()->geometry(), QRect(QPoint(0, 0), screen.size()));
    // Presenting and going back leave it so.
    click(FOperacje->P5);
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    QVERIFY(!FOperacje->MainMenu1->isVisible());
    QCOMPARE(FOperacje->geometry(), screen);
}

void TestDziecko::boardInProportion()
{
    const QSize area = FOperacje->centralWidget()->size();
    const qreal s = child->scale();
    QVERIFY(s > 1);
    const QList<Panel *> tiles = FOperacje->tilesByNumber();
    QRect all;
    for (int i = 0; i < 9; ++i) {
        const QRect g = tiles[i]->geometry();
        QCOMPARE(g.width(), g.height());
        QVERIFY(qAbs(g.width() - 194 * s) <= 1);
        // In the board's order, row by row, with the gaps in proportion.
        QVERIFY(qAbs(g.left() - tiles[i - i % 3]->x() - (i % 3) * 200 * s) <= 1);
        QVERIFY(qAbs(g.top() - tiles[i % 3]->y() - (i / 3) * 198 * s) <= 1);
        all |= g;
    }
    // As large as the screen allows: it touches two opposite edges, and is centred.
    QVERIFY(qAbs(all.left() - (area.width() - all.right() - 1)) <= 2);
    QVERIFY(qAbs(all.top() - (area.height() - all.bottom() - 1)) <= 3);
    QVERIFY(qMin(all.left(), all.top()) <= qRound(3 * s) + 1);
    QCOMPARE(tiles[0]->font().pixelSize(), qRound(29 * s));

    // The settings' letter size and font, in proportion too.
    FParametry->RBBig->setChecked(true);
    FParametry->RBTimesNewRoman->setChecked(true);
    for (Panel *tile : tiles) {
        QCOMPARE(tile->font().pointSizeF(), 28 * s);
        QCOMPARE(tile->font().family(), QStringLiteral("Times New Roman"));
    }
    QCOMPARE(FOperacje->PFull->font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(FOperacje->PFull->font().pixelSize(), qRound(160 * s));
}

void TestDziecko::bigLetterAndReplayButtonInProportion()
{
    const qreal s = child->scale();
    FParametry->CBReplay->setChecked(true);
    click(FOperacje->P6);
    QCOMPARE(FOperacje->PFull->geometry(), FOperacje->centralWidget()->rect());
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("o"));
    QCOMPARE(FOperacje->PFull->font().pixelSize(), qRound(160 * s));
    QCOMPARE(pointerDisplayCount(), -1);
    QPushButton *replay = FOperacje->BReplay;
    QVERIFY(replay->isVisible());
    QCOMPARE(replay->size(), QSize(qRound(24 * s), qRound(24 * s)));
    QVERIFY(qAbs(replay->geometry().center().x() - FOperacje->PFull->width() / 2) <= 1);
    QCOMPARE(replay->y(), FOperacje->PFull->height() / 2 + qRound(100 * s));
    // The parent's mark stays above the big letter.
    QCOMPARE(QApplication::widgetAt(child->Znak->LZnak->mapToGlobal(QPoint(5, 5))),
             child->Znak->LZnak);
    tick(FOperacje->Timer1);
    QCOMPARE(pointerDisplayCount(), 0);
}

void TestDziecko::desktopCloseRefused_data()
{
    QTest::addColumn<bool>("throughManager");
    QTest::newRow("WM_DELETE_WINDOW") << false;
    if (hasWindowManager())
        QTest::newRow("_NET_CLOSE_WINDOW") << true;
}

void TestDziecko::desktopCloseRefused()
{
    QFETCH(bool, throughManager);
    CloseRequestSeen seen;
    qApp->installNativeEventFilter(&seen);
    requestClose(xcb_window_t(FOperacje->winId()), throughManager);
    // Seen before Qt handles it, and handled in the same dispatch.
    QTRY_VERIFY(seen.seen);
    qApp->removeNativeEventFilter(&seen);
    QVERIFY(FOperacje->isVisible());
    QCOMPARE(windowGeometry(xcb_window_t(FOperacje->winId())), xScreen());
}

void TestDziecko::keyboardHeldWhileBoardActive()
{
    constexpr int held = XCB_GRAB_STATUS_ALREADY_GRABBED;
    constexpr int free = XCB_GRAB_STATUS_SUCCESS;
    QTRY_COMPARE(keyboardGrabAnswer(), held);
    bool freeInGate = false;
    whenModal([&](QWidget *gate) {
        QCOMPARE(gate, child->gate());
        QTRY_COMPARE(keyboardGrabAnswer(), free);
        freeInGate = true;
        clickButton(gate, child->gate()->BWroc);
    });
    holdMark();
    QVERIFY(freeInGate);
    FOperacje->activateWindow();
    QTRY_COMPARE(keyboardGrabAnswer(), held);
}

void TestDziecko::shownOnEveryDesktop()
{
    // Openbox switches desktops on Alt and the mouse wheel, which holding the keyboard does not
    // keep back; the board must not go with the desktop it was on.
    const auto board = xcb_window_t(FOperacje->winId());
    QCOMPARE(cardinals(board, "_NET_WM_DESKTOP"), QList<uint32_t> {0xFFFFFFFF});
    if (!hasWindowManager())
        return;
    const QList<uint32_t> desktops = cardinals(rootWindow(), "_NET_NUMBER_OF_DESKTOPS");
    QVERIFY2(!desktops.isEmpty() && desktops[0] > 1, "the window manager offers one desktop");
    // As a pager asks for it.
    const auto showDesktop = [](int n) {
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("set_desktop"), QString::number(n)}),
                 0);
    };
    showDesktop(1);
    QTRY_COMPARE(cardinals(rootWindow(), "_NET_CURRENT_DESKTOP"), QList<uint32_t> {1});
    QVERIFY(viewable(board));
    showDesktop(0);
    QTRY_COMPARE(cardinals(rootWindow(), "_NET_CURRENT_DESKTOP"), QList<uint32_t> {0});
    QVERIFY(viewable(board));
    // Sent to one desktop, as openbox does on Shift, Alt and the wheel: back on every one.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {QStringLiteral("set_desktop_for_window"), QString::number(board),
                                QStringLiteral("1")}),
             0);
    // The board answers from this thread's event loop: waiting without running it sees the
    // manager's move before the board can undo it.
    QDeadlineTimer moved(5000);
    while (cardinals(board, "_NET_WM_DESKTOP") != QList<uint32_t> {1} && !moved.hasExpired())
        QThread::msleep(10);
    QCOMPARE(cardinals(board, "_NET_WM_DESKTOP"), QList<uint32_t> {1});
    QTRY_COMPARE(cardinals(board, "_NET_WM_DESKTOP"), QList<uint32_t> {0xFFFFFFFF});
    QVERIFY(viewable(board));
}

void TestDziecko::gate_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("released early") << ChildMode::kHoldTicks - 1 << ""
                                    << "nothing";
    QTest::newRow("wrong answer") << ChildMode::kHoldTicks << "wrong"
                                  << "nothing";
    QTest::newRow("back") << ChildMode::kHoldTicks << "back"
                          << "nothing";
    QTest::newRow("left alone") << ChildMode::kHoldTicks << "idle"
                                << "nothing";
    QTest::newRow("right answer, back to the child") << ChildMode::kHoldTicks << "right,child"
                                                     << "nothing";
    QTest::newRow("right answer, settings") << ChildMode::kHoldTicks << "right,settings"
                                            << "settings";
    QTest::newRow("right answer, quit") << ChildMode::kHoldTicks << "right,quit"
                                        << "quit";
}

void TestDziecko::gate()
{
    QFETCH(int, ticks);
    QFETCH(QString, steps);
    QFETCH(QString, outcome);
    QSignalSpy quit(child, &ChildMode::quitRequested);
    TFBramka *gate = child->gate();
    bool settingsShown = false;
    if (!steps.isEmpty()) {
        whenModal([&](QWidget *modal) {
            QCOMPARE(modal, gate);
            const QStringList parts = steps.split(QLatin1Char(','));
            if (parts[0] == QLatin1String("idle")) {
                tick(gate->TimerBramka);
            } else if (parts[0] == QLatin1String("back")) {
                clickButton(gate, gate->BWroc);
            } else {
                answer(gate, parts[0] == QLatin1String("right"));
                if (parts.size() < 2) {
                    QVERIFY(!gate->isVisible());
                    return;
                }
                QCOMPARE(gate->Strony->currentWidget(), gate->StronaRodzic);
                if (parts[1] == QLatin1String("settings")) {
                    whenModal([&](QWidget *settings) {
                        QCOMPARE(settings, FParametry);
                        QVERIFY(FOperacje->geometry().contains(FParametry->frameGeometry()));
                        settingsShown = true;
                        FParametry->BOK->click();
                    });
                }
                QAbstractButton *button = parts[1] == QLatin1String("child")  ? gate->BDoDziecka
                                          : parts[1] == QLatin1String("quit") ? gate->BZakoncz
                                                                              : gate->BUstawienia;
                clickButton(gate, button);
            }
            QVERIFY(!gate->isVisible());
        });
    }
    if (steps.isEmpty()) {
        NoModalWatch none;
        holdMark(ticks);
        QVERIFY(!none.seen());
    } else {
        holdMark(ticks);
    }
    QCOMPARE(settingsShown, outcome == QLatin1String("settings"));
    QCOMPARE(quit.count(), outcome == QLatin1String("quit") ? 1 : 0);
    QVERIFY(FOperacje->isVisible());
    QVERIFY(!child->TimerTrzymaj->isActive());
}

void TestDziecko::fingerAlone()
{
    // A touch screen and nothing else: a tap presents and dismisses, a held finger opens the
    // gate, and taps answer it.
    tap(FOperacje->P2);
    QVERIFY(FOperacje->PFull->isVisible());
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("ą"));
    tick(FOperacje->Timer1);
    tap(FOperacje->PFull);
    QVERIFY(FOperacje->P2->isVisible());

    TFBramka *gate = child->gate();
    bool answered = false;
    whenModal([&](QWidget *modal) {
        QCOMPARE(modal, gate);
        const QList<QPushButton *> keys = answerKeys(gate, true);
        QVERIFY2(!keys.isEmpty(), qPrintable(gate->LPytanie->text()));
        for (QPushButton *key : keys)
            tap(key);
        QCOMPARE(gate->Strony->currentWidget(), gate->StronaRodzic);
        answered = true;
        tap(gate->BDoDziecka);
    });
    QWindow *window = FOperacje->windowHandle();
    const QPoint mark = centreIn(child->Znak->LZnak);
    QTest::touchEvent(window, touchScreen()).press(0, mark, window);
    QVERIFY(child->TimerTrzymaj->isActive());
    for (int i = 0; i < ChildMode::kHoldTicks; ++i)
        tick(child->TimerTrzymaj);
    QTest::touchEvent(window, touchScreen()).release(0, mark, window);
    QVERIFY(answered);
    QVERIFY(!gate->isVisible());
}

TIRNELA_TEST_MAIN(TestDziecko)
#include "tst_dziecko.moc"
