// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "okna.h"
#include "platform/application.h"
#include "platform/pointer.h"
#include "platform/sound.h"
#include "u_operacje.h"
#include "u_oprogramie.h"
#include "u_parametry.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointingDevice>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <source_location>
#include <type_traits>
#include <vector>

// Fresh user's folders, where the program keeps recordings, choices and results: under home.
// Windows finds them from the user's profile alone, so there they are QtTest's own, emptied.
inline void freshUserFolders(const QString &home)
{
#ifdef Q_OS_WIN
    Q_UNUSED(home);
    QStandardPaths::setTestModeEnabled(true);
    for (const auto where :
         {QStandardPaths::GenericDataLocation, QStandardPaths::GenericConfigLocation})
        QDir(QStandardPaths::writableLocation(where) + QStringLiteral("/tirnela"))
                .removeRecursively();
#else
    qputenv("XDG_DATA_HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
#endif
}

// Runs a test class under the program's own application object, so that escaped errors, fonts
// and resources behave as in the program. The user's data and configuration folders are fresh
// ones, and so is the system's, so that no recording or choice of the developer's own or of the
// machine's is heard or read.
#define TIRNELA_TEST_MAIN(TestClass) \
    int main(int argc, char *argv[]) \
    { \
        QTemporaryDir userData; \
        freshUserFolders(userData.path()); \
        qputenv("XDG_DATA_DIRS", QFile::encodeName(userData.filePath(QStringLiteral("system")))); \
        Application app(argc, argv); \
        SoundPlayer sound; \
        TestClass tc; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&tc, argc, argv); \
    }

namespace fixture {

// The pollers waiting for a modal widget belong to one test, and each remembers the line that
// set it, where a modal widget that never showed is reported.
struct ModalWatch
{
    std::source_location setAt;
    bool answered = false;
};
struct ModalWatches
{
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::vector<std::shared_ptr<ModalWatch>> set;
};
inline ModalWatches &modalWatches()
{
    static ModalWatches watches;
    return watches;
}

/// Cancels the pollers left over; one that never found its modal widget fails the test at the
/// line that set it.
inline void cancelModalWatches()
{
    ModalWatches &watches = modalWatches();
    *watches.alive = false;
    watches.alive = std::make_shared<bool>(true);
    const auto set = std::exchange(watches.set, {});
    for (const auto &watch : set) {
        if (!watch->answered) {
            QTest::qFail("a modal window the test waited for here never showed",
                         watch->setAt.file_name(), int(watch->setAt.line()));
            return;
        }
    }
}

/// Creates the three windows as the program does and shows the board, active.
inline void startProgram()
{
    // QtTest does not clean up after a start that failed; its windows go before the next start.
    if (FOperacje)
        destroyWindows();
    createWindows();
    FOperacje->show();
    FOperacje->activateWindow();
    // A Wayland client cannot tell whether it is active; there the board only needs to show.
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    else
        QVERIFY(QTest::qWaitForWindowActive(FOperacje));
}

/// The same, with the voice off: for tests about other things, where a missing sound would only
/// open error boxes.
inline void startSilentProgram()
{
    startProgram();
    FParametry->CBNoGlos->setChecked(true);
}

/// A timer's tick as QTimer has it: a single-shot timer stops first, so that it does not tick
/// again on its own.
inline void fire(QTimer *timer)
{
    if (timer->isSingleShot())
        timer->stop();
    QMetaObject::invokeMethod(timer, "timeout");
}

/// Ends every lock still running, checks the pointer is back, and destroys the windows.
inline void stopProgram()
{
    if (!FOperacje)
        return;
    for (QTimer *t : {FOperacje->Timer1, FOperacje->TimerBReplay}) {
        if (t->isActive())
            fire(t);
    }
    cancelModalWatches();
    destroyWindows();
    QCOMPARE(pointerDisplayCount(), 0);
    // A window left open fails this case and is closed, so that the next case starts clean.
    QStringList leftOpen;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            leftOpen << w->objectName();
            w->close();
        }
    }
    QVERIFY2(leftOpen.isEmpty(), qPrintable(QStringLiteral("left open: ") + leftOpen.join(' ')));
}

/// One tick of a running timer, without waiting for it.
inline void tick(QTimer *timer)
{
    QVERIFY2(timer->isActive(), qPrintable(timer->objectName() + " is not running"));
    fire(timer);
}

/// Ticks a running timer until it stops, as it must within `most` ticks. Ticks it had on its own
/// while the test ran the event loop (a click does) count among them.
inline void tickUntilStopped(QTimer *timer, int most)
{
    QVERIFY2(timer->isActive(), qPrintable(timer->objectName() + " is not running"));
    for (int ticks = 0; ticks < most && timer->isActive(); ++ticks)
        fire(timer);
    QVERIFY2(!timer->isActive(), qPrintable(QStringLiteral("%1 still runs after %2 ticks")
                                                    .arg(timer->objectName())
                                                    .arg(most)));
}

inline QPoint centreIn(QWidget *widget)
{
    return widget->mapTo(widget->window(), widget->rect().center());
}

/// A mouse-down and up through the window, as the window system delivers it.
inline void click(QWidget *widget, Qt::MouseButton button = Qt::LeftButton)
{
    QWindow *window = widget->window()->windowHandle();
    QTest::mousePress(window, button, {}, centreIn(widget));
    QTest::mouseRelease(window, button, {}, centreIn(widget));
}

/// The test's touch screen, made once.
inline QPointingDevice *touchScreen()
{
    static QPointingDevice *screen = QTest::createTouchDevice();
    return screen;
}

/// A finger's tap on the touch screen, through the window.
inline void tap(QWidget *widget)
{
    QWindow *window = widget->window()->windowHandle();
    QTest::touchEvent(window, touchScreen()).press(0, centreIn(widget), window);
    QTest::touchEvent(window, touchScreen()).release(0, centreIn(widget), window);
}

inline void press(QWidget *widget, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(widget->window()->windowHandle(), button, {}, centreIn(widget));
}

/// A key press through the focus window, optionally auto-repeated, with its release.
inline void key(QWidget *window, Qt::Key k, const QString &text, bool autoRepeat = false)
{
    QWindow *handle = window->windowHandle();
    QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier, text, autoRepeat);
    QCoreApplication::sendEvent(handle, &down);
    QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier, text, autoRepeat);
    QCoreApplication::sendEvent(handle, &up);
}

inline void space(bool autoRepeat = false)
{
    key(FOperacje, Qt::Key_Space, QStringLiteral(" "), autoRepeat);
}

inline void watchForModal(std::function<void(QWidget *)> action, std::shared_ptr<bool> alive,
                          std::shared_ptr<ModalWatch> watch, int delay,
                          const QList<const QWidget *> &over = {})
{
    QTimer::singleShot(delay, [action = std::move(action), alive, watch, over]() mutable {
        if (!*alive)
            return;
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && !over.contains(modal)) {
            watch->answered = true;
            action(modal);
            if (modal->isVisible())
                modal->close();
        } else {
            watchForModal(std::move(action), alive, watch, 10, over);
        }
    });
}

/// Runs the action on the next modal widget as soon as it shows, and closes the widget after it
/// if the action left it open (a failed check returns early). If no modal widget shows before
/// the test ends, the test fails at the line that called this.
inline void whenModal(std::function<void(QWidget *)> action,
                      std::source_location setAt = std::source_location::current())
{
    auto watch = std::make_shared<ModalWatch>(ModalWatch {setAt});
    modalWatches().set.push_back(watch);
    watchForModal(std::move(action), modalWatches().alive, watch, 0);
}

/// The same for a modal widget opened over those in `over`, modal widgets that stay open.
inline void whenModalOver(const QList<const QWidget *> &over, std::function<void(QWidget *)> action,
                          std::source_location setAt = std::source_location::current())
{
    auto watch = std::make_shared<ModalWatch>(ModalWatch {setAt});
    modalWatches().set.push_back(watch);
    watchForModal(std::move(action), modalWatches().alive, watch, 0, over);
}

/// For steps after which no modal window may show: while it lives, it closes any that does and
/// remembers that one did.
class NoModalWatch
{
public:
    NoModalWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                m_seen = true;
                modal->close();
            }
        });
        m_timer.start(5);
    }
    bool seen() const { return m_seen; }

private:
    QTimer m_timer;
    bool m_seen = false;
};

/// A click on a menu entry of the main window, as a user does it; the entry must be on screen.
/// Returns whether the entry was triggered.
inline bool clickMenu(QAction *action)
{
    QMenuBar *bar = FOperacje->MainMenu1;
    const QRect where = bar->actionGeometry(action);
    const bool onScreen = action->isVisible() && !where.isEmpty();
    [onScreen] { QVERIFY2(onScreen, "the menu entry is not on screen"); }();
    if (!onScreen)
        return false;
    bool triggered = false;
    const QMetaObject::Connection seen
            = QObject::connect(action, &QAction::triggered, [&] { triggered = true; });
    QTest::mouseClick(FOperacje->windowHandle(), Qt::LeftButton, {},
                      bar->mapTo(FOperacje, where.center()));
    QObject::disconnect(seen);
    return triggered;
}

/// Lets another window take the activation and gives it back to the board, as Alt+Tab does.
inline void reactivateBoard()
{
    QWidget other;
    other.resize(50, 50);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.close();
    FOperacje->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
}

/// Opens a dialog from the main window's menu, as a user does, and runs the steps on it while it is
/// modal; the steps end by closing it one way or another.
template<typename Dialog>
void inDialog(QAction *entry, Dialog *dialog,
              const std::type_identity_t<std::function<void(Dialog *)>> &steps,
              std::source_location setAt = std::source_location::current())
{
    bool ran = false;
    whenModal(
            [&](QWidget *modal) {
                ran = modal == dialog;
                steps(dialog);
            },
            setAt);
    QVERIFY(clickMenu(entry));
    QVERIFY(ran);
}

inline QStringList captions()
{
    QStringList result;
    for (Panel *p : FOperacje->tilesByNumber())
        result << p->caption();
    return result;
}

} // namespace fixture
