// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the X server really shows: the title bar's text, the pointer's pixels, where the windows
// are and which is on top. Runs under Xvfb, also with a real window manager
// (TIRNELA_TEST_WM=openbox), which the test starts and ends itself.
#include "fixture.h"
#include "launcher.h"
#include "logic/choices.h"
#include "logic/family.h"
#include "logic/results.h"
#include "modes/activities.h"
#include "modes/childroom.h"
#include "modes/u_imiona.h"
#include "modes/u_powiedz.h"
#include "modes/u_sylaby.h"
#include "modes/u_wyrazy.h"
#include "modes/u_znajdz.h"
#include "xclient.h"

#include <QCursor>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <csignal>
#include <memory>

using namespace fixture;

namespace {

// The X server as another client sees it, on a connection of the test's own.
class XView
{
public:
    XView()
        : m_c(xcb_connect(nullptr, nullptr))
        , m_root(xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root)
        , m_managed(hasWindowManager())
    { }
    ~XView() { xcb_disconnect(m_c); }

    // The outer frame of a client window: the root's child that holds it, in screen pixels.
    xcb_window_t frameOf(xcb_window_t window) const
    {
        for (;;) {
            xcb_query_tree_reply_t *tree
                    = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr);
            if (!tree)
                return XCB_WINDOW_NONE;
            const xcb_window_t parent = tree->parent;
            free(tree);
            if (parent == m_root)
                return window;
            window = parent;
        }
    }

    // The outer frame the user sees: what the window manager says it draws around the client
    // area (_NET_FRAME_EXTENTS; mutter's frame window also holds an invisible border), or
    // without a manager the window itself. Null while the manager has not framed the window
    // yet: mutter maps a new dialog as it is, then puts it in a frame window at (0, 0), moves the
    // frame and only then says what it draws.
    QRect frameGeometry(QWidget *window) const
    {
        const auto client = xcb_window_t(window->winId());
        const xcb_window_t frame = frameOf(client);
        const QList<uint32_t> extents = property(client, "_NET_FRAME_EXTENTS");
        if (m_managed && extents.size() != 4)
            return {};
        xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(
                m_c, xcb_get_geometry(m_c, extents.size() == 4 ? client : frame), nullptr);
        QRect result;
        if (g && extents.size() == 4) {
            xcb_translate_coordinates_reply_t *at = xcb_translate_coordinates_reply(
                    m_c, xcb_translate_coordinates(m_c, client, m_root, 0, 0), nullptr);
            if (at) {
                result = QRect(at->dst_x - int(extents[0]), at->dst_y - int(extents[2]),
                               g->width + int(extents[0] + extents[1]),
                               g->height + int(extents[2] + extents[3]));
                free(at);
            }
        } else if (g) {
            // The border is part of the frame the user sees.
            result = QRect(g->x, g->y, g->width + 2 * g->border_width,
                           g->height + 2 * g->border_width);
        }
        free(g);
        const qreal scale = window->devicePixelRatioF();
        return QRectF(QPointF(result.topLeft()) / scale, QSizeF(result.size()) / scale).toRect();
    }

    // Whether `upper`'s frame is stacked above `lower`'s.
    bool above(QWidget *upper, QWidget *lower) const
    {
        xcb_query_tree_reply_t *tree
                = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr);
        if (!tree)
            return false;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        const xcb_window_t *end = children + xcb_query_tree_children_length(tree);
        const auto *u = std::find(children, end, frameOf(xcb_window_t(upper->winId())));
        const auto *l = std::find(children, end, frameOf(xcb_window_t(lower->winId())));
        free(tree);
        return u != end && l != end && u > l;
    }

    QList<uint32_t> property(xcb_window_t window, const char *name) const
    {
        return cardinals(window, name);
    }

    xcb_atom_t atomNamed(const char *name) const { return atom(m_c, name); }

    // What a pager or a title-bar button sends: a _NET_WM_STATE change, 1 adds and 0 removes.
    void requestState(QWidget *window, uint32_t add, const char *first,
                      const char *second = nullptr) const
    {
        x11::askWindowManager(m_c, xcb_window_t(window->winId()), atom(m_c, "_NET_WM_STATE"),
                              {add, atom(m_c, first), second ? atom(m_c, second) : 0, 1});
    }

    // What a minimise button sends (ICCCM's WM_CHANGE_STATE to IconicState).
    void requestIconic(QWidget *window) const
    {
        x11::askWindowManager(m_c, xcb_window_t(window->winId()), atom(m_c, "WM_CHANGE_STATE"),
                              {3});
    }

    // Returns once the window manager has handled everything sent to it before: it handles
    // requests in order, and this one shows in a property.
    void waitForWindowManager(QWidget *window) const
    {
        if (!hasWindowManager())
            return;
        const xcb_atom_t skipPager = atom(m_c, "_NET_WM_STATE_SKIP_PAGER");
        const auto marked = [&] {
            return property(xcb_window_t(window->winId()), "_NET_WM_STATE").contains(skipPager);
        };
        requestState(window, 1, "_NET_WM_STATE_SKIP_PAGER");
        QTRY_VERIFY(marked());
        requestState(window, 0, "_NET_WM_STATE_SKIP_PAGER");
        QTRY_VERIFY(!marked());
    }

private:
    xcb_connection_t *m_c;
    xcb_window_t m_root;
    bool m_managed;
};

// The window's properties as xprop prints them.
QString xprop(WId window, const QStringList &properties)
{
    return runTool(QStringLiteral("xprop"),
                   QStringList {QStringLiteral("-id"), QString::number(window)} + properties);
}

QString titleProperties(QWidget *window)
{
    return xprop(window->winId(), {QStringLiteral("WM_NAME"), QStringLiteral("_NET_WM_NAME")});
}

// What another client sees of the real program's child's mode: nothing when its board shows full
// screen with only the program's own windows above it, one of them active; otherwise what is
// wrong.
QString childModeOutOfFront(const RealProgram &program)
{
    const xcb_window_t board = program.window;
    const qint64 pid = program.process.processId();
    if (!viewable(board))
        return QStringLiteral("the board is not shown");
    if (windowGeometry(board) != xScreen())
        return QStringLiteral("the board is not full screen");
    if (!hasWindowManager())
        return {};
    const QList<uint32_t> stacking = cardinals(rootWindow(), "_NET_CLIENT_LIST_STACKING");
    const qsizetype at = stacking.indexOf(board);
    if (at < 0)
        return QStringLiteral("the board is not among the managed windows");
    // Named by its process, so that a failure says whose window it is.
    const auto whose = [](uint32_t window) {
        return QStringLiteral(" (0x%1 of process %2)").arg(window, 0, 16).arg(ownerOf(window));
    };
    for (qsizetype i = at + 1; i < stacking.size(); ++i) {
        if (ownerOf(stacking[i]) != pid)
            return QStringLiteral("another program's window is above the board")
                   + whose(stacking[i]);
    }
    const QList<uint32_t> active = cardinals(rootWindow(), "_NET_ACTIVE_WINDOW");
    if (active.isEmpty() || ownerOf(active[0]) != pid)
        return QStringLiteral("another program's window is active") + whose(active.value(0));
    return {};
}

// Another program's window on the screen, as a child's desktop has one.
class OtherProgram
{
public:
    OtherProgram()
    {
        // Found by its title: xmessage does not name its process on its window.
        const QString title = QStringLiteral("tirnela-test-other-%1").arg(qApp->applicationPid());
        m_process.start(QStringLiteral("xmessage"),
                        {QStringLiteral("-title"), title, QStringLiteral("-geometry"),
                         QStringLiteral("300x100+40+40"), QStringLiteral("inny program")});
        if (m_process.waitForStarted())
            window = xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                              QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
                             .section(QLatin1Char('\n'), 0, 0)
                             .toUInt();
    }
    ~OtherProgram()
    {
        m_process.terminate();
        m_process.waitForFinished();
    }

    quint32 window = 0;

private:
    QProcess m_process;
};

} // namespace

class TestX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { startSilentProgram(); }
    void cleanup() { stopProgram(); }

    void boardCentredInOneSize_data();
    void boardCentredInOneSize();
    void dialogsAtTheirOffsetsAboveTheBoard_data();
    void dialogsAtTheirOffsetsAboveTheBoard();
    void settingsDialogNeverMinimisedAlone();

    void titleBarReallyEmptyAfterTimer();
    void pointerReallyVanishesDuringLock();
    void fingerPresentsAndDismisses();
    void closingEndsTheProgram_data();
    void closingEndsTheProgram();
    void signalEndsTheProgram_data();
    void signalEndsTheProgram();
    void recordingWindowOpensWithoutTheBoard();
    void windowLeadsToItsDesktopEntry();
    void tileCentresPresentTheirLetters();
    void spaceSwitchesAfterModifierAlone_data();
    void spaceSwitchesAfterModifierAlone();
    void commandLine_data();
    void commandLine();
    void roundsKeptHoweverStarted_data();
    void roundsKeptHoweverStarted();
    void childModeStaysInFront_data();
    void childModeStaysInFront();
    void childModeHoldsUnderStorm_data();
    void childModeHoldsUnderStorm();

private:
    // Another program's window for the child's mode to stay in front of, started once: a storm
    // leaves the desktop in states of its own (seen: mutter under load showed no new window
    // for 20 s after one).
    const OtherProgram &other();

    TestWindowManager m_windowManager;
    std::unique_ptr<OtherProgram> m_other;
};

const OtherProgram &TestX11::other()
{
    if (!m_other)
        m_other = std::make_unique<OtherProgram>();
    return *m_other;
}

void TestX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_windowManager.start();
}

void TestX11::cleanupTestCase()
{
    m_other.reset();
    m_windowManager.stop();
}

void TestX11::boardCentredInOneSize_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::newRow("maximised") << QByteArray("_NET_WM_STATE_MAXIMIZED_VERT")
                               << QByteArray("_NET_WM_STATE_MAXIMIZED_HORZ");
    QTest::newRow("full screen") << QByteArray("_NET_WM_STATE_FULLSCREEN") << QByteArray();
}

void TestX11::boardCentredInOneSize()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    const XView x;
    // The outer frame centred from the layout's size, before the window grew by 20.
    const QRect screen = FOperacje->screen()->geometry();
    const QPoint centred(screen.x() + (screen.width() - FOperacje->width()) / 2,
                         screen.y() + (screen.height() - (FOperacje->height() - 20)) / 2);
    QTRY_COMPARE(x.frameGeometry(FOperacje).topLeft(), centred);
    const QRect frame = x.frameGeometry(FOperacje);

    const QList<uint32_t> hints = x.property(xcb_window_t(FOperacje->winId()), "WM_NORMAL_HINTS");
    QVERIFY(hints.size() >= 9);
    constexpr uint32_t minAndMaxSize = 16 | 32;
    QCOMPARE(hints[0] & minAndMaxSize, minAndMaxSize);
    const QSize size = FOperacje->size() * FOperacje->devicePixelRatioF();
    QCOMPARE(QSize(int(hints[5]), int(hints[6])), size);
    QCOMPARE(QSize(int(hints[7]), int(hints[8])), size);
    if (hasWindowManager()) {
        const QList<uint32_t> actions
                = x.property(xcb_window_t(FOperacje->winId()), "_NET_WM_ALLOWED_ACTIONS");
        QVERIFY(!actions.isEmpty());
        for (const char *action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                                   "_NET_WM_ACTION_RESIZE"})
            QVERIFY2(!actions.contains(x.atomNamed(action)), action);
    }

    // Asked anyway, as a pager or a keyboard shortcut can: the board stays as it was.
    x.requestState(FOperacje, 1, first.constData(),
                   second.isEmpty() ? nullptr : second.constData());
    x.waitForWindowManager(FOperacje);
    QTRY_COMPARE(x.frameGeometry(FOperacje), frame);
    QCOMPARE(FOperacje->windowState(), Qt::WindowNoState);
    const QList<uint32_t> state = x.property(xcb_window_t(FOperacje->winId()), "_NET_WM_STATE");
    QVERIFY(!state.contains(x.atomNamed(first.constData())));
}

void TestX11::dialogsAtTheirOffsetsAboveTheBoard_data()
{
    QTest::addColumn<bool>("settings");
    QTest::addColumn<QPoint>("offset");
    QTest::newRow("settings") << true << QPoint(8, 20);
    QTest::newRow("about") << false << QPoint(8, 37);
}

void TestX11::dialogsAtTheirOffsetsAboveTheBoard()
{
    QFETCH(bool, settings);
    QFETCH(QPoint, offset);
    QWidget *dialog = settings ? static_cast<QWidget *>(FParametry) : FOprogramie;
    const XView x;
    // The offsets follow the board where the user moved it.
    const QPoint centred = x.frameGeometry(FOperacje).topLeft();
    FOperacje->move(40, 30);
    // KWin may pass through other places before it settles where the program hears it is.
    QPoint board;
    QTRY_VERIFY((board = x.frameGeometry(FOperacje).topLeft()) != centred
                && FOperacje->pos() == board);

    bool checked = false;
    whenModal([&](QWidget *modal) {
        QCOMPARE(modal, dialog);
        // mutter has been seen to take five seconds over it on a busy machine.
        QTRY_COMPARE_WITH_TIMEOUT(x.frameGeometry(dialog).topLeft(), board + offset, 15000);
        // Placed first, stacked a moment later.
        x.waitForWindowManager(FOperacje);
        QTRY_VERIFY(x.above(dialog, FOperacje));
        // A click on the board where the dialog leaves it uncovered keeps the dialog on top.
        const QPoint spot
                = FOperacje->P9->mapToGlobal(FOperacje->P9->rect().bottomRight() - QPoint(10, 10))
                  * FOperacje->devicePixelRatioF();
        QVERIFY(!x.frameGeometry(dialog).contains(spot / FOperacje->devicePixelRatioF()));
        xdotool(QStringList {QStringLiteral("mousemove"), QString::number(spot.x()),
                             QString::number(spot.y())}
                + xdo::click());
        // A click that missed the board would leave the checks below true as well.
        const auto [at, under] = pointer();
        QCOMPARE(at, spot);
        QCOMPARE(under, x.frameOf(xcb_window_t(FOperacje->winId())));
        x.waitForWindowManager(FOperacje);
        QVERIFY(x.above(dialog, FOperacje));
        QVERIFY(!FOperacje->PFull->isVisible());
        checked = true;
    });
    // Clicked through the X server: a window manager that prevents focus stealing judges the
    // new dialog by the time of the user's last real input.
    QAction *entry = settings ? FOperacje->Parametry : FOperacje->OProgramie;
    QMenuBar *bar = FOperacje->MainMenu1;
    QVERIFY(!bar->actionGeometry(entry).isEmpty());
    const QPoint where = bar->mapToGlobal(bar->actionGeometry(entry).center())
                         * FOperacje->devicePixelRatioF();
    xdotool(QStringList {QStringLiteral("mousemove"), QString::number(where.x()),
                         QString::number(where.y())}
            + xdo::click());
    QTRY_VERIFY(checked);
}

void TestX11::settingsDialogNeverMinimisedAlone()
{
    // The board takes no input while the dialog is open: a parent who minimised the dialog alone
    // would find nothing that answers.
    bool checked = false;
    whenModal([&](QWidget *modal) {
        QCOMPARE(modal, FParametry);
        const auto window = xcb_window_t(modal->winId());
        const std::optional<uint32_t> functions = motifFunctions(window);
        QVERIFY2(functions, "every function left to the window manager");
        QCOMPARE(*functions & ~(kMotifMove | kMotifResize), 0u);
        if (hasWindowManager()) {
            std::optional<QStringList> offered;
            QTRY_VERIFY((offered = minimiseOrMaximiseAllowed(window)).has_value());
            qInfo("the window manager allows: %s", qPrintable(offered->join(QLatin1Char(' '))));
            // Openbox and KWin keep minimise and maximise on any window that can be resized,
            // whatever it asks. A minimise request must then never leave the board up without
            // the dialog: KWin minimises the board with it, openbox keeps both.
            if (offered->contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE"))) {
                const XView x;
                const auto iconic
                        = [](xcb_window_t w) { return cardinals(w, "WM_STATE").value(0) == 3; };
                const auto board = xcb_window_t(FOperacje->winId());
                x.requestIconic(modal);
                x.waitForWindowManager(FOperacje);
                QTRY_COMPARE(iconic(board), iconic(window));
                qInfo("after a minimise request: %s",
                      iconic(window) ? "both minimised" : "both shown");
            }
        }
        modal->close();
        checked = true;
    });
    FOperacje->ParametryClick(FOperacje->Parametry);
    QVERIFY(checked);
}

void TestX11::titleBarReallyEmptyAfterTimer()
{
    QVERIFY(titleProperties(FOperacje).contains(QStringLiteral("\"SPACJA - duże/małe litery\"")));
    tick(FOperacje->TimerBelka);
    QTRY_COMPARE(titleProperties(FOperacje),
                 QStringLiteral("WM_NAME(STRING) = \n_NET_WM_NAME(UTF8_STRING) ="));
}

void TestX11::pointerReallyVanishesDuringLock()
{
    QCursor::setPos(FOperacje->P5->mapToGlobal(FOperacje->P5->rect().center()));
    QTRY_VERIFY(pointerHasPixels());
    click(FOperacje->P5);
    QTRY_VERIFY(!pointerHasPixels());
    tick(FOperacje->Timer1);
    QTRY_VERIFY(pointerHasPixels());
}

void TestX11::fingerPresentsAndDismisses()
{
    // A touch screen: Qt makes a mouse-down of an unhandled touch, the lock holds as for a click.
    QCursor::setPos(FOperacje->P8->mapToGlobal(FOperacje->P8->rect().center()));
    QTRY_VERIFY(pointerHasPixels());
    tap(FOperacje->P8);
    QVERIFY(FOperacje->PFull->isVisible());
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("u"));
    QVERIFY(FOperacje->Timer1->isActive());
    QTRY_VERIFY(!pointerHasPixels());
    tap(FOperacje->PFull);
    QVERIFY(FOperacje->PFull->isVisible());
    tick(FOperacje->Timer1);
    tap(FOperacje->PFull);
    QVERIFY(FOperacje->P8->isVisible());
    QVERIFY(!FOperacje->PFull->isVisible());
}

void TestX11::closingEndsTheProgram_data()
{
    QTest::addColumn<bool>("presenting");
    QTest::newRow("board") << false;
    QTest::newRow("during a lock, sound playing") << true;
}

void TestX11::closingEndsTheProgram()
{
    QFETCH(bool, presenting);
    RealProgram program;
    QVERIFY(program.start());
    if (presenting) {
        // A sound that cannot start within a second of its click is dropped; a slow build may
        // take that long to open the device.
        QTRY_VERIFY_WITH_TIMEOUT(program.audioOpen(), 20000);
        program.clickAt(100, 120);
        QTRY_VERIFY(program.soundHeard());
    }
    QElapsedTimer ending;
    ending.start();
    requestClose(program.window);
    QVERIFY(program.process.waitForFinished(60000));
    qInfo("ended %lld ms after the close request", ending.elapsed());
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
    QVERIFY2(!program.process.readAllStandardError().contains("QObject"),
             "no complaint while shutting down");
}

void TestX11::signalEndsTheProgram_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("signal");
    QTest::newRow("board, SIGTERM") << QStringList() << int(SIGTERM);
    QTest::newRow("child's mode, SIGTERM") << QStringList {"--dziecko"} << int(SIGTERM);
    QTest::newRow("child's mode, SIGINT") << QStringList {"--dziecko"} << int(SIGINT);
}

void TestX11::signalEndsTheProgram()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, signal);
    RealProgram program;
    QVERIFY(program.start(arguments));
    program.clickAt(300, 320);
    ::kill(pid_t(program.process.processId()), signal);
    QVERIFY(program.process.waitForFinished(60000));
    QCOMPARE(program.process.exitStatus(), QProcess::CrashExit);
}

void TestX11::recordingWindowOpensWithoutTheBoard()
{
    RealProgram program;
    QVERIFY(program.start({QStringLiteral("--nagraj")}));
    QCOMPARE(program.xWindows(), QStringList {QString::number(program.window)});
    QCOMPARE(xprop(program.window, {QStringLiteral("_NET_WM_NAME")}),
             QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"Nagraj własny głos\""));
    requestClose(program.window);
    QVERIFY(program.process.waitForFinished(60000));
    QCOMPARE(program.process.exitCode(), 0);
}

void TestX11::windowLeadsToItsDesktopEntry()
{
    // GNOME and KDE match an X11 window to the desktop entry whose StartupWMClass is the
    // window's class.
    RealProgram program;
    QVERIFY(program.start());
    const QString shown = xprop(program.window, {QStringLiteral("WM_CLASS")});
    static const QRegularExpression wmClass(
            QStringLiteral(R"re(WM_CLASS\(STRING\) = "[^"]*", "([^"]+)")re"));
    const QRegularExpressionMatch windowClass = wmClass.match(shown);
    QVERIFY2(windowClass.hasMatch(), qPrintable(shown));
    QFile entry(QStringLiteral(TIRNELA_DESKTOP_ENTRY));
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QVERIFY(QString::fromUtf8(entry.readAll())
                    .split(QLatin1Char('\n'))
                    .contains(QStringLiteral("StartupWMClass=") + windowClass.captured(1)));
}

void TestX11::tileCentresPresentTheirLetters()
{
    // Clicked by the X server at each tile's centre in window pixels, so that a scaled screen
    // (QT_SCALE_FACTOR) must map them back onto the right tile.
    // The place is taken relative to the board's X window at the moment of the click: KWin was
    // seen under load to move the board again after Qt and the frame had agreed where it was,
    // and a click aimed in screen pixels then landed on the neighbouring tile.
    const qreal scale = FOperacje->devicePixelRatioF();
    qInfo("screen pixels per window pixel: %g", scale);
    FOperacje->move(0, 0);
    QTRY_VERIFY2(
            [scale] {
                const QRect frame = XView().frameGeometry(FOperacje);
                return !frame.isNull()
                       && frame.topLeft() == (QPointF(FOperacje->pos()) * scale).toPoint();
            }(),
            "the window manager's frame and Qt never agree where the board is");
    const QString board = QString::number(FOperacje->winId());
    for (Panel *tile : FOperacje->tilesByNumber()) {
        const QPoint centre = tile->mapTo(FOperacje, tile->rect().center()) * scale;
        xdotool(QStringList {QStringLiteral("mousemove"), QStringLiteral("--window"), board,
                             QString::number(centre.x()), QString::number(centre.y())}
                + xdo::click());
        const auto [at, under] = pointer();
        QTRY_VERIFY2(FOperacje->PFull->isVisible(),
                     qPrintable(QStringLiteral("%1: pointer at %2,%3 over %4, board frame %5")
                                        .arg(tile->caption())
                                        .arg(at.x())
                                        .arg(at.y())
                                        .arg(under)
                                        .arg(XView().frameOf(xcb_window_t(FOperacje->winId())))));
        QCOMPARE(FOperacje->PFull->caption(), tile->caption());
        tick(FOperacje->Timer1);
        click(FOperacje->PFull);
        QVERIFY(tile->isVisible());
    }
}

void TestX11::spaceSwitchesAfterModifierAlone_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("when");
    const char *const moments[] = {"on the board", "during the lock", "after the lock"};
    for (const char *k : {"Alt_L", "Alt_R", "Alt_L+Shift_L", "Control_L+Escape", "ISO_Level3_Shift",
                          "Super_L", "Menu", "F10", "Control_L", "Shift_L", "Caps_Lock"}) {
        for (int when = 0; when < 3; ++when)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(k, moments[when])))
                    << QString::fromLatin1(k) << when;
    }
}

void TestX11::spaceSwitchesAfterModifierAlone()
{
    // Pressed through the X server, as a child's palm presses them beside the space bar.
    QFETCH(QString, keys);
    QFETCH(int, when);
    const auto press = [](const QString &k) {
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), xdo::key(k)), 0);
    };
    if (when == 0)
        press(keys);
    click(FOperacje->P6);
    QVERIFY(FOperacje->PFull->isVisible());
    if (when == 2)
        tick(FOperacje->Timer1);
    if (when > 0)
        press(keys);
    press(QStringLiteral("space"));
    QTRY_COMPARE(FOperacje->PFull->caption(), QStringLiteral("O"));
    if (when < 2)
        tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    QVERIFY(FOperacje->P1->isVisible());
    press(QStringLiteral("space"));
    QTRY_COMPARE(captions().first(), QStringLiteral("A"));
    press(QStringLiteral("space"));
    QTRY_COMPARE(captions().first(), QStringLiteral("a"));
    // Caps Lock stays on after its press: the next case starts without it.
    if (keys == QLatin1String("Caps_Lock"))
        press(keys);
}

void TestX11::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("help") << QStringList {"--help"} << "C" << 0 << "--znajdz" << "";
    // Qt's own words follow the system's language; the program's are Polish in any.
    QTest::newRow("help in Polish") << QStringList {"--help"} << "pl_PL.UTF-8" << 0 << "Opcje:"
                                    << "";
    QTest::newRow("version") << QStringList {"--version"} << "C" << 0 << "TirnelaPlus 1.1" << "";
    QTest::newRow("unknown option") << QStringList {"--bogus"} << "C" << 2 << ""
                                    << "tirnela: Unknown option 'bogus'.";
    QTest::newRow("unknown option in Polish")
            << QStringList {"--bogus"} << "pl_PL.UTF-8" << 2 << ""
            << "tirnela: Nieznana opcja \"bogus\".";
    QTest::newRow("a file") << QStringList {"plik.wav"} << "C" << 2 << ""
                            << "tirnela: nieznany argument: plik.wav";
    QTest::newRow("both modes") << QStringList {"--dziecko", "--nagraj"} << "C" << 2 << ""
                                << "tirnela: --nagraj i --dziecko wykluczają się";
    QTest::newRow("recording and finding") << QStringList {"--nagraj", "--znajdz"} << "C" << 2
                                           << "" << "tirnela: --nagraj i --znajdz wykluczają się";
    QTest::newRow("help names the syllables") << QStringList {"--help"} << "C" << 0 << "--sylaby"
                                              << "";
    QTest::newRow("the parent's page and the child's mode")
            << QStringList {"--rodzic", "--dziecko"} << "C" << 2 << ""
            << "tirnela: --rodzic i --dziecko wykluczają się";
    QTest::newRow("naming and finding") << QStringList {"--powiedz", "--znajdz"} << "C" << 2 << ""
                                        << "tirnela: --powiedz i --znajdz wykluczają się";
    // The record is printed with no display, a header alone while there is none.
    QTest::newRow("results") << QStringList {"--wyniki"} << "C" << 0
                             << "data;godzina;dziecko;zajęcie;pytanie;próba;wybrane;dobrze" << "";
    QTest::newRow("results and a mode") << QStringList {"--wyniki", "--dziecko"} << "C" << 2 << ""
                                        << "tirnela: --wyniki nie łączy się z innymi opcjami";
    // The toolkit's own options are its, with or without a display to use them on.
    QTest::newRow("a platform and both modes")
            << QStringList {"-platform", "xcb", "--dziecko", "--nagraj"} << "C" << 2 << ""
            << "tirnela: --nagraj i --dziecko wykluczają się";
    QTest::newRow("a style and an unknown option")
            << QStringList {"-style", "Fusion", "--reverse", "--bogus"} << "pl_PL.UTF-8" << 2 << ""
            << "tirnela: Nieznana opcja \"bogus\".";
    QTest::newRow("a display named and a file")
            << QStringList {"-display", ":0", "plik.wav"} << "C" << 2 << ""
            << "tirnela: nieznany argument: plik.wav";
    QTest::newRow("a display named last") << QStringList {"--nagraj", "-display"} << "C" << 2 << ""
                                          << "tirnela: Unknown options: d, i, s, p, l, a, y.";
}

void TestX11::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, language);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    struct Answer
    {
        int exitCode = -1;
        QString out;
        QStringList err;
    };
    QTemporaryDir runtime;
    const auto answer = [&](const QString &platform) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("LC_ALL"), language);
        if (platform.isEmpty()) {
            for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                env.remove(QLatin1String(name));
        } else {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        }
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TIRNELA_EXECUTABLE), arguments);
        Answer given;
        if (!program.waitForFinished(20000) || program.exitStatus() != QProcess::NormalExit)
            return given;
        given.exitCode = program.exitCode();
        given.out = QString::fromUtf8(program.readAllStandardOutput());
        given.err = QString::fromUtf8(program.readAllStandardError())
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return given;
    };
    // With no display at all (a terminal over ssh, a cron job), as on this X server and offscreen.
    const Answer alone = answer(QString());
    QCOMPARE(alone.exitCode, exitCode);
    QVERIFY2(out.isEmpty() ? alone.out.isEmpty() : alone.out.contains(out), qPrintable(alone.out));
    QCOMPARE(alone.err, err.isEmpty() ? QStringList() : QStringList {err});
    for (const QString &platform : {QStringLiteral("xcb"), QStringLiteral("offscreen")}) {
        const Answer given = answer(platform);
        QCOMPARE(given.exitCode, alone.exitCode);
        QCOMPARE(given.out, alone.out);
        QCOMPARE(given.err, alone.err);
    }
}

// The rounds the record holds, as "child activity tile" each (activity as the store numbers it).
QStringList roundsKept()
{
    QStringList rounds;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("r"));
        db.setDatabaseName(results::defaultFile());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("SELECT child, activity, tile FROM rounds"))) {
            while (q.next())
                rounds << QStringLiteral("%1 %2 %3")
                                  .arg(q.value(0).toInt())
                                  .arg(q.value(1).toInt())
                                  .arg(q.value(2).toInt());
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("r"));
    return rounds;
}

void TestX11::roundsKeptHoweverStarted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("twoChildren");
    QTest::addColumn<int>("activity"); // as the store numbers it; 0: nothing is kept
    QTest::newRow("tirnela --znajdz, one child") << QStringList {"--znajdz"} << false << 1;
    QTest::newRow("tirnela --znajdz, two children") << QStringList {"--znajdz"} << true << 1;
    QTest::newRow("tirnela --sylaby --znajdz")
            << QStringList {"--sylaby", "--znajdz"} << false << 2;
    QTest::newRow("tirnela --powiedz, two children") << QStringList {"--powiedz"} << true << 3;
    QTest::newRow("tirnela --wyrazy --znajdz")
            << QStringList {"--wyrazy", "--znajdz"} << false << 5;
    QTest::newRow("tirnela --wyrazy --powiedz, two children")
            << QStringList {"--wyrazy", "--powiedz"} << true << 6;
    // Nothing is asked, but a word heard is kept.
    QTest::newRow("tirnela --wyrazy, two children") << QStringList {"--wyrazy"} << true << 4;
    // A board to explore, where nothing is asked.
    QTest::newRow("the board") << QStringList() << true << 0;
    QTest::newRow("tirnela --sylaby") << QStringList {"--sylaby"} << true << 0;
}

void TestX11::roundsKeptHoweverStarted()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, twoChildren);
    QFETCH(int, activity);
    const auto forget = qScopeGuard([] {
        for (const QString &file : {choices::file(), results::defaultFile()})
            QFile::remove(file);
        for (const char *suffix : {"-wal", "-shm"})
            QFile::remove(results::defaultFile() + QLatin1String(suffix));
    });
    // Two named: the first name given takes the place of the child no parent named.
    if (twoChildren)
        QVERIFY(family::add(QStringLiteral("Ola")));
    const int staś = twoChildren ? family::add(QStringLiteral("Staś")) : 1;
    QVERIFY(staś);
    const QByteArray choicesBefore = [] {
        QFile f(choices::file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The same letters asked of the program as of its twin here.
    qputenv("TIRNELA_ZNAJDZ_SEED", "20270103");
    const auto unseed = qScopeGuard([] { qunsetenv("TIRNELA_ZNAJDZ_SEED"); });

    // Where the program will have its name card, the tile asked and the ✓: on a twin made here,
    // from the same layouts and with the recordings beside the program, its store elsewhere.
    const bool asking = arguments.contains(QStringLiteral("--znajdz"));
    QPoint card;
    QPoint answer;
    if (activity) {
        const QString here = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QFileInfo(QStringLiteral(TIRNELA_EXECUTABLE)).path()));
        const auto back = qScopeGuard([here] { QDir::setCurrent(here); });
        QTemporaryDir twinRecord;
        results::Store twinStore(twinRecord.filePath(QStringLiteral("twin.sqlite")));
        stopProgram();
        ChildRoom twin(activities::chosenBy([&arguments](const QString &option) {
                           return arguments.contains(QStringLiteral("--") + option);
                       }),
                       &twinStore, ChildRoom::Lock::None);
        twin.start();
        QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
        const qreal scale = FOperacje->devicePixelRatioF();
        const auto inWindow
                = [scale](QWidget *w) { return w->mapTo(FOperacje, w->rect().center()) * scale; };
        if (twoChildren) {
            QVERIFY(twin.names());
            QTRY_VERIFY(twin.names()->cards().value(1) && twin.names()->cards()[1]->isVisible());
            card = inWindow(twin.names()->cards()[1]);
            // The card goes at its press; the release comes to where it was.
            const QPoint at = centreIn(twin.names()->cards()[1]);
            QTest::mousePress(FOperacje->windowHandle(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(FOperacje->windowHandle(), Qt::LeftButton, {}, at);
            QCOMPARE(twin.playing(), staś);
        }
        if (FindLetter *find = twin.find()) {
            tick(find->TimerPytanie);
            QVERIFY(find->asked());
            answer = inWindow(find->asked());
        } else if (!twin.say()) {
            QVERIFY(twin.words());
            answer = inWindow(FOperacje->P1);
        } else {
            QVERIFY(twin.say());
            QTRY_COMPARE(twin.say()->state(), SayLetter::State::Showing);
            answer = inWindow(twin.say()->Pasek->BDobrze);
        }
        destroyWindows();
        startSilentProgram();
    }
    // The test's own board out of the way of the program's.
    FOperacje->hide();
    QTRY_VERIFY(!viewable(xcb_window_t(FOperacje->winId())));

    RealProgram program;
    QVERIFY(program.start(arguments));
    // A window of the board's own size, the keyboard free: no lock, no gate.
    QCOMPARE(program.xWindows(), QStringList {QString::number(program.window)});
    QVERIFY(windowGeometry(program.window) != xScreen());
    QCOMPARE(keyboardGrabAnswer(), int(XCB_GRAB_STATUS_SUCCESS));
    const auto clickInWindow = [&program](QPoint at) {
        xdotool(QStringList {QStringLiteral("mousemove"), QStringLiteral("--window"),
                             QString::number(program.window), QString::number(at.x()),
                             QString::number(at.y())}
                + xdo::click());
    };
    if (!activity) {
        // A tile pressed and the board back; then the program's end, after which nothing is
        // left unwritten.
        clickInWindow(QPoint(100, 120));
        QTRY_VERIFY_WITH_TIMEOUT(program.soundHeard(), 20000);
    } else {
        if (twoChildren) {
            QVERIFY2(!program.soundHeard(), "the name cards come first");
            clickInWindow(card);
        }
        // A letter asked, or shown, once its question is heard or the window has grown by the
        // strip of the ✓ and ✗ (the words' board, by its "Dalej ›").
        if (asking)
            QTRY_VERIFY_WITH_TIMEOUT(program.soundHeard(), 30000);
        else
            QTRY_VERIFY(windowGeometry(program.window).height()
                        > FOperacje->height() * FOperacje->devicePixelRatioF());
        clickInWindow(answer);
        const QStringList kept {QStringLiteral("%1 %2").arg(staś).arg(activity)};
        QTRY_COMPARE_WITH_TIMEOUT(roundsKept().size(), 1, 20000);
        QCOMPARE(roundsKept().constFirst().section(QLatin1Char(' '), 0, 1), kept.constFirst());
    }
    requestClose(program.window);
    QVERIFY(program.process.waitForFinished(60000));
    QCOMPARE(program.process.exitCode(), 0);
    if (!activity) {
        QVERIFY2(!QFileInfo::exists(results::defaultFile()), "a record was made");
        QFile after(choices::file());
        QCOMPARE(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), choicesBefore);
    } else {
        QCOMPARE(roundsKept().size(), 1);
    }
}

void TestX11::childModeStaysInFront_data()
{
    QTest::addColumn<QString>("what");
    // A box would need a child to read it, and its title bar would take the board along.
    QTest::newRow("no sound device, a tile pressed") << "no sound";
    // SDL's disk driver taking a buffer each quarter of a second: too slowly for a sound to
    // start within its second, as a server that hangs takes the few that fit its client's buffer.
    QTest::newRow("a sound device that hangs, a tile pressed") << "hung sound";
    if (!hasWindowManager())
        return;
    QTest::newRow("the board minimised, as a task bar does") << "minimise board";
    QTest::newRow("the parent's gate minimised") << "minimise gate";
    QTest::newRow("another program activated, as a task bar does") << "activate other";
    // Openbox lowers a window on Alt and the middle button, which the keyboard grab leaves to it.
    QTest::newRow("Alt and the middle button on the board") << "alt middle";
}

void TestX11::childModeStaysInFront()
{
    QFETCH(QString, what);
    // The board of this test program is one more window of another program's.
    const quint32 otherWindow = other().window;
    QVERIFY2(otherWindow, "xmessage shows no window");
    RealProgram program;
    const bool noSound = what == QLatin1String("no sound");
    const bool hungSound = what == QLatin1String("hung sound");
    if (noSound || hungSound) {
        QProcessEnvironment env = program.process.processEnvironment();
        if (noSound)
            env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("nosuchdriver"));
        else
            env.insert(QStringLiteral("SDL_DISKAUDIODELAY"), QStringLiteral("250"));
        program.process.setProcessEnvironment(env);
    }
    QVERIFY(program.start({QStringLiteral("--dziecko")}));
    const xcb_window_t board = program.window;
    const qint64 pid = program.process.processId();
    QTRY_COMPARE(childModeOutOfFront(program), QString());
    const QRect screen = xScreen();
    const auto windowsShown = [&] { return viewableWindowsOf(pid); };

    if (noSound || hungSound) {
        xdotool(QStringList {QStringLiteral("mousemove"), QString::number(screen.width() / 2),
                             QString::number(screen.height() / 2)}
                + xdo::click());
        // Presented: the pointer is blank for the lock.
        QTRY_VERIFY(!pointerHasPixels());
        // The failure is known within a second of the press; nothing more may show.
        QElapsedTimer since;
        since.start();
        while (since.elapsed() < 2000) {
            QCOMPARE(windowsShown(), QList<xcb_window_t> {board});
            QTest::qWait(20);
        }
        if (hungSound) {
            // The device took the sound's first buffers and, once the sound was given up,
            // nothing more of it: not late, when it had time again. Without SDL's delay it would
            // have played whole, and SDL writes its file in blocks of a few buffers.
            QVERIFY2(program.audioOpen(), "the device never opened");
            const qsizetype given = program.framesHeard();
            QTest::qWait(2500);
            QCOMPARE(program.framesHeard(), given);
            QVERIFY2(given < 44100 / 10, qPrintable(QStringLiteral("%1 frames heard").arg(given)));
            qInfo("%lld frames of the sound in SDL's file once it was given up", qint64(given));
        }
        QCOMPARE(childModeOutOfFront(program), QString());
        return;
    }

    xcb_window_t gate = XCB_WINDOW_NONE;
    if (what == QLatin1String("minimise gate")) {
        // The parent's mark, held for its three seconds as a parent does.
        xdotool({QStringLiteral("mousemove"), QString::number(screen.width() - 40),
                 QStringLiteral("28"), QStringLiteral("mousedown"), QStringLiteral("1"),
                 QStringLiteral("sleep"), QStringLiteral("3.5"), QStringLiteral("mouseup"),
                 QStringLiteral("1")});
        QTRY_COMPARE(windowsShown().size(), 2);
        gate = windowsShown().constLast() == board ? windowsShown().constFirst()
                                                   : windowsShown().constLast();
        QTRY_COMPARE(childModeOutOfFront(program), QString());
    }
    const QString target = QString::number(gate ? gate : board);
    if (what.startsWith(QLatin1String("minimise")))
        xdotool({QStringLiteral("windowminimize"), target});
    else if (what == QLatin1String("activate other"))
        xdotool({QStringLiteral("windowactivate"), QString::number(otherWindow)});
    else
        xdotool(QStringList {QStringLiteral("mousemove"), QString::number(screen.width() / 2),
                             QString::number(screen.height() / 2)}
                + xdo::keyDown(QStringLiteral("alt")) + xdo::click(QStringLiteral("2"))
                + xdo::keyUp(QStringLiteral("alt")));
    // Seen as another client sees it, until it is undone.
    QElapsedTimer since;
    since.start();
    QString wrong;
    qint64 undone = -1;
    while (since.elapsed() < 5000) {
        const QString now = childModeOutOfFront(program);
        if (!now.isEmpty())
            wrong = now;
        else if (!wrong.isEmpty() || since.elapsed() > 1000) {
            undone = since.elapsed();
            break;
        }
        QThread::msleep(5);
    }
    QVERIFY2(undone >= 0, qPrintable(childModeOutOfFront(program)));
    const QString seen = wrong.isEmpty()
                                 ? QStringLiteral("never seen out of front")
                                 : QStringLiteral("%1, undone in %2 ms").arg(wrong).arg(undone);
    qInfo("%s: %s", qPrintable(what), qPrintable(seen));
    if (gate) {
        QVERIFY(viewable(gate));
        QCOMPARE(cardinals(rootWindow(), "_NET_ACTIVE_WINDOW"), QList<uint32_t> {gate});
    } else {
        QCOMPARE(cardinals(rootWindow(), "_NET_ACTIVE_WINDOW"), QList<uint32_t> {board});
        // The keyboard is the board's again, so that the desktop's shortcuts stay away.
        QTRY_COMPARE(keyboardGrabAnswer(), int(XCB_GRAB_STATUS_ALREADY_GRABBED));
    }
}

void TestX11::childModeHoldsUnderStorm_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("children"); // named, in place of the first no parent named
    QTest::newRow("the board") << QStringList {"--dziecko"} << QStringList();
    QTest::newRow("Znajdź literę") << QStringList {"--dziecko", "--znajdz"} << QStringList();
    QTest::newRow("Znajdź sylabę")
            << QStringList {"--dziecko", "--sylaby", "--znajdz"} << QStringList();
    // The name cards first, and "Imiona dzieci" and the parent's page behind the gate.
    QTest::newRow("three children, Znajdź literę")
            << QStringList {"--dziecko", "--znajdz"} << QStringList {"Ola", "Staś", "Zuzia"};
}

void TestX11::childModeHoldsUnderStorm()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, children);
    for (const QString &name : children)
        QVERIFY(family::add(name));
    const auto forget = qScopeGuard([] { QFile::remove(choices::file()); });
    // Keys a child's palm reaches, alone and in chords, every button anywhere on the screen, alone
    // and with modifiers, pressed or dragged (window managers bind those), and now and then a hold
    // on the parent's mark, so that the gate opens and takes its share: through the X server to the
    // real program in its child's mode, with another program's window on the screen.
    static const QStringList keys
            = {"space", "a", "Return", "Escape", "Tab", "BackSpace", "Alt_L", "Alt_R",
               "ISO_Level3_Shift", "Control_L", "Control_R", "Shift_L", "Shift_R", "Super_L",
               "Menu", "Caps_Lock", "Num_Lock", "Print", "Left", "Right", "Up", "Down", "KP_5",
               "KP_Enter", "KP_Add", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
               "F11", "F12", "alt+F4", "alt+Tab", "super+space", "ctrl+Escape", "ctrl+alt+a",
               "shift+Alt_L", "alt+space", "ctrl+shift+space", "ctrl+q", "ctrl+w", "alt+F2",
               // The gate takes digits from the keyboard.
               "1", "5", "9", "0", "KP_1", "KP_0"};
    static const char *const buttons[] = {"1", "2", "3", "8", "9", "4", "5"};
    // Window managers bind buttons with one modifier and with two (openbox: Shift, Alt and the
    // wheel send the window to another desktop).
    static const char *const modifiers[]
            = {"alt", "super", "ctrl", "shift", "alt+shift", "ctrl+alt", "super+shift"};
    QVERIFY2(other().window, "xmessage shows no window");
    // Keys that reach none of the real program's windows (while it starts again after the
    // parent quit) would reach this test program's own board, whose menu opened a modal dialog
    // there and held the storm for good (seen): the other program is the xmessage alone.
    FOperacje->hide();
    QTRY_VERIFY(!viewable(xcb_window_t(FOperacje->winId())));
    const QRect screen = xScreen();
    std::unique_ptr<RealProgram> program;
    bool held = false; // since the program started: only behind the gate may it end
    int ended = 0;
    const auto start = [&] {
        program = std::make_unique<RealProgram>();
        held = false;
        QVERIFY(program->start(arguments));
        QTRY_COMPARE(windowGeometry(program->window), screen);
    };
    start();

    const int count = qEnvironmentVariableIsSet("TIRNELA_STORM_EVENTS")
                              ? qEnvironmentVariableIntValue("TIRNELA_STORM_EVENTS")
                              : 10000;
    QRandomGenerator random(20261216);
    constexpr int kBatch = 100;
    constexpr int kHoldEvery = 25; // batches
    for (int done = 0; done < count; done += kBatch) {
        QStringList batch;
        for (int i = 0; i < kBatch; ++i) {
            const int kind = random.bounded(8);
            if (kind < 4) {
                batch << xdo::key(keys[random.bounded(int(keys.size()))]);
                continue;
            }
            const QString button = QString::fromLatin1(buttons[random.bounded(7)]);
            const QString modifier = QString::fromLatin1(modifiers[random.bounded(7)]);
            const auto somewhere = [&] {
                return QStringList {QStringLiteral("mousemove"),
                                    QString::number(random.bounded(screen.width())),
                                    QString::number(random.bounded(screen.height()))};
            };
            batch << somewhere();
            if (kind >= 6)
                batch << xdo::keyDown(modifier);
            batch << QStringLiteral("mousedown") << button;
            // A drag with a modifier moves or resizes a window in most window managers.
            if (kind == 6)
                batch << somewhere();
            batch << QStringLiteral("mouseup") << button;
            if (kind >= 6)
                batch << xdo::keyUp(modifier);
        }
        if ((done / kBatch) % kHoldEvery == kHoldEvery - 1) {
            batch << QStringLiteral("mousemove") << QString::number(screen.width() - 40)
                  << QStringLiteral("28") << QStringLiteral("mousedown") << QStringLiteral("1")
                  << QStringLiteral("sleep") << QStringLiteral("3.5") << QStringLiteral("mouseup")
                  << QStringLiteral("1");
            held = true;
        }
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), batch), 0);
        const QString after = QStringLiteral("after %1 events").arg(done + kBatch);
        if (program->process.state() != QProcess::Running) {
            // Random presses on the gate's keys may find its number, and then "Zakończ".
            QVERIFY2(program->process.waitForFinished(20000), qPrintable(after));
            QVERIFY2(held && program->process.exitStatus() == QProcess::NormalExit
                             && program->process.exitCode() == 0,
                     qPrintable(after + QStringLiteral(": ended without the gate")));
            ++ended;
            start();
            continue;
        }
        // A window manager's hide, move or restack in the batch's last events may still be
        // being undone. What was wrong first is said, as it may be mended by the time the wait
        // gives up.
        // The room makes its board anew after the parent's page or the way back to the names:
        // then the board is the program's full-screen window that shows.
        const auto check = [&] {
            if (!viewable(program->window)) {
                for (const QString &w : program->xWindows()) {
                    if (windowGeometry(w.toUInt()) == screen)
                        program->window = w.toUInt();
                }
            }
            return childModeOutOfFront(*program);
        };
        QString wrong = check();
        const QString first = wrong;
        QDeadlineTimer undone(3000);
        while (!wrong.isEmpty() && !undone.hasExpired()) {
            QTest::qWait(20);
            wrong = check();
        }
        QVERIFY2(wrong.isEmpty(),
                 qPrintable(QStringLiteral("%1: %2 (first: %3); the batch ended with: %4")
                                    .arg(after, wrong, first,
                                         batch.mid(batch.size() - 40).join(QLatin1Char(' ')))));
    }
    qInfo("%d events, the board full screen and in front throughout; ended behind the gate %d "
          "times",
          count, ended);
    program->process.terminate();
    QVERIFY(program->process.waitForFinished(20000));
    QCOMPARE(program->process.exitStatus(), QProcess::CrashExit);
}

TIRNELA_TEST_MAIN(TestX11)
#include "tst_x11.moc"
