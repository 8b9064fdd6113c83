// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a native Wayland client of GNOME Shell (tests/with_gnome_shell.sh: headless,
// no X server). What the shell knows of the windows comes from its own introspection service,
// what it shows from its screenshot service, and the pointer and the keys from its remote
// desktop service, so that every click and key goes through the compositor as a user's does.
// The shell lets only its portal use the first two: on this private bus the test is that portal.
#include "fixture.h"
#include "launcher.h"
#include "u_parametry.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QTemporaryDir>

using namespace fixture;

namespace {

const QString shellPortal = QStringLiteral("org.freedesktop.impl.portal.desktop.gnome");
constexpr QSize monitor(1280, 1024);
constexpr QRgb silver = 0xffc0c0c0;

struct ShellWindow
{
    quint64 id = 0;
    QVariantMap properties;
    QString title() const { return properties.value(QStringLiteral("title")).toString(); }
    bool focused() const { return properties.value(QStringLiteral("has-focus")).toBool(); }
    QSize size() const
    {
        return {properties.value(QStringLiteral("width")).toInt(),
                properties.value(QStringLiteral("height")).toInt()};
    }
};

/// The shell's windows as its window list and dock see them; empty if it did not answer.
QList<ShellWindow> shellWindows()
{
    QDBusInterface introspect(QStringLiteral("org.gnome.Shell.Introspect"),
                              QStringLiteral("/org/gnome/Shell/Introspect"),
                              QStringLiteral("org.gnome.Shell.Introspect"));
    const QDBusMessage reply = introspect.call(QStringLiteral("GetWindows"));
    QList<ShellWindow> windows;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return windows;
    const auto map = reply.arguments().constFirst().value<QDBusArgument>();
    map.beginMap();
    while (!map.atEnd()) {
        ShellWindow w;
        map.beginMapEntry();
        map >> w.id >> w.properties;
        map.endMapEntry();
        windows << w;
    }
    map.endMap();
    return windows;
}

std::optional<ShellWindow> shellWindowTitled(const QString &title)
{
    for (const ShellWindow &w : shellWindows()) {
        if (w.title() == title)
            return w;
    }
    return std::nullopt;
}

QImage screenshot()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    QDBusInterface shooter(QStringLiteral("org.gnome.Shell.Screenshot"),
                           QStringLiteral("/org/gnome/Shell/Screenshot"),
                           QStringLiteral("org.gnome.Shell.Screenshot"));
    const QDBusMessage reply = shooter.call(QStringLiteral("Screenshot"), false, false, file);
    if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool())
        return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

/// The shell's remote desktop session: a pointer and a keyboard of the compositor's own.
class RemoteInput
{
public:
    bool start()
    {
        QDBusInterface desktop(service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                               QStringLiteral("org.gnome.Mutter.RemoteDesktop"));
        const QDBusReply<QDBusObjectPath> path = desktop.call(QStringLiteral("CreateSession"));
        if (!path.isValid())
            return false;
        m_session = std::make_unique<QDBusInterface>(
                service, path.value().path(),
                QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"));
        return m_session->call(QStringLiteral("Start")).type() == QDBusMessage::ReplyMessage;
    }

    /// The pointer moves only by steps: into the lower right corner (the upper left one opens
    /// the overview), then from there to the point.
    void moveTo(QPoint p)
    {
        relative(QPoint(10000, 10000));
        relative(p - QPoint(monitor.width() - 1, monitor.height() - 1));
    }

    /// Clicks once the window under the pointer has seen it come: the shell sends the pointer
    /// in and the click apart otherwise.
    void click(QPoint p, int times = 1)
    {
        moveTo(p);
        QTest::qWait(200);
        for (int i = 0; i < times; ++i) {
            button(true);
            button(false);
        }
    }

    /// Keys by X keysym, pressed in order and released in reverse, as a chord.
    void chord(std::initializer_list<quint32> keysyms)
    {
        for (quint32 k : keysyms)
            keysym(k, true);
        for (auto it = std::rbegin(keysyms); it != std::rend(keysyms); ++it)
            keysym(*it, false);
    }

private:
    void relative(QPoint d)
    {
        m_session->call(QStringLiteral("NotifyPointerMotionRelative"), double(d.x()),
                        double(d.y()));
    }
    void button(bool pressed)
    {
        constexpr qint32 leftButton = 0x110; // BTN_LEFT
        m_session->call(QStringLiteral("NotifyPointerButton"), leftButton, pressed);
    }
    void keysym(quint32 k, bool pressed)
    {
        m_session->call(QStringLiteral("NotifyKeyboardKeysym"), k, pressed);
    }

    const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
    std::unique_ptr<QDBusInterface> m_session;
};

constexpr quint32 keyEscape = 0xff1b, keyUp = 0xff52, keySuper = 0xffeb;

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

/// The shell's desktop, not its overview, which it opens at start: in the overview, windows
/// are drawn smaller over a dark grey.
bool desktopShown(const QImage &shot)
{
    const QColor corner = shot.pixelColor(shot.width() - 4, shot.height() - 4);
    return corner.blue() > corner.red() + 40;
}

/// Where the board's content lies on the screen: the offset from the window's own coordinates
/// to the screenshot's, once the shell's animation of a new window has ended; none if no tile
/// shows still within ten seconds.
std::optional<QPoint> boardOffset()
{
    const QPoint inWindow = firstSilver(FOperacje->grab().toImage());
    const QDeadlineTimer deadline(10000);
    QPoint last(-1, -1);
    do {
        const QPoint onScreen = firstSilver(screenshot());
        if (onScreen.x() >= 0 && onScreen == last)
            return onScreen - inWindow;
        last = onScreen;
        QTest::qWait(200);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

} // namespace

class TestGnomeShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { stopProgram(); }

    void windowLeadsToItsEntryAndTitleClears();
    void tileClickPresentsTheLetter();
    void maximiseLeavesTheBoardsSize_data();
    void maximiseLeavesTheBoardsSize();
    void settingsDialogKeepsTheFocus();

private:
    RemoteInput m_input;
};

void TestGnomeShell::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    QVERIFY(QDBusConnection::sessionBus().registerService(shellPortal));
    // The shell learns of the portal's name from the bus, a moment later.
    QTRY_VERIFY_WITH_TIMEOUT(!screenshot().isNull(), 10000);
    QVERIFY2(m_input.start(), "the shell gave no remote desktop session");
    QImage shot;
    QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                m_input.chord({keyEscape});
                QTest::qWait(300);
                return desktopShown(shot = screenshot());
            }(),
            15000);
    QCOMPARE(shot.size(), monitor);
}

void TestGnomeShell::windowLeadsToItsEntryAndTitleClears()
{
    // The dock's icon, the top bar's name and the window list come from the desktop entry the
    // shell matched the window to, by its app id.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    RealProgram program(env);
    QVERIFY(program.launch());
    std::optional<ShellWindow> board;
    QTRY_VERIFY_WITH_TIMEOUT(
            (board = shellWindowTitled(QStringLiteral("SPACJA - duże/małe litery"))).has_value(),
            20000);
    // The shell names the window by itself until its tracker has matched it.
    QTRY_COMPARE_WITH_TIMEOUT(shellWindows().value(0).properties.value(QStringLiteral("app-id"))
                                      .toString(),
                              QStringLiteral(TIRNELA_APP_ID ".desktop"), 10000);
    QCOMPARE(board->properties.value(QStringLiteral("wm-class")).toString(),
             QStringLiteral(TIRNELA_APP_ID));
    // The title bar's timer runs its five seconds in the program.
    QTRY_VERIFY_WITH_TIMEOUT(shellWindowTitled(QStringLiteral(" ")).has_value(), 15000);
    QCOMPARE(shellWindows().size(), 1);
}

void TestGnomeShell::tileClickPresentsTheLetter()
{
    startSilentProgram();
    const std::optional<QPoint> shown = boardOffset();
    QVERIFY2(shown, "no tile on the screen");
    const QPoint offset = *shown;
    m_input.click(FOperacje->P1->mapTo(FOperacje, FOperacje->P1->rect().center()) + offset);
    QTRY_VERIFY_WITH_TIMEOUT(FOperacje->PFull->isVisible(), 10000);
    QCOMPARE(FOperacje->PFull->text(), FOperacje->P1->text());
    // The compositor shows it: no tile is left on the screen.
    QTRY_VERIFY_WITH_TIMEOUT(firstSilver(screenshot()).x() < 0, 10000);
    // During the lock a click on the big letter does nothing; after it, the click dismisses it.
    const QPoint big = centreIn(FOperacje->PFull) + offset;
    m_input.click(big);
    QTest::qWait(300);
    QVERIFY(FOperacje->PFull->isVisible());
    tick(FOperacje->Timer1);
    m_input.click(big);
    QTRY_VERIFY_WITH_TIMEOUT(!FOperacje->PFull->isVisible(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(firstSilver(screenshot()).x() >= 0, 10000);
}

void TestGnomeShell::maximiseLeavesTheBoardsSize_data()
{
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("Super+Up") << true;
    QTest::newRow("double click on the title bar") << false;
}

void TestGnomeShell::maximiseLeavesTheBoardsSize()
{
    QFETCH(bool, keyboard);
    startSilentProgram();
    const std::optional<QPoint> shown = boardOffset();
    QVERIFY2(shown, "no tile on the screen");
    const QPoint offset = *shown;
    std::optional<ShellWindow> board;
    QTRY_VERIFY_WITH_TIMEOUT(
            (board = shellWindowTitled(QStringLiteral("SPACJA - duże/małe litery"))).has_value(),
            10000);
    const QSize framed = board->size();
    if (keyboard) {
        m_input.moveTo(centreIn(FOperacje->P5) + offset);
        m_input.chord({keySuper, keyUp});
    } else {
        // Qt draws the title bar itself, just above the window's content.
        m_input.click(offset + QPoint(FOperacje->width() / 2, -12), 2);
    }
    QTest::qWait(1000);
    QCOMPARE(FOperacje->windowState(), Qt::WindowNoState);
    QCOMPARE(FOperacje->size(), QSize(601, 615));
    QTRY_COMPARE(shellWindows().value(0).size(), framed);
    QCOMPARE(boardOffset(), std::optional(offset));
}

void TestGnomeShell::settingsDialogKeepsTheFocus()
{
    startSilentProgram();
    const std::optional<QPoint> shown = boardOffset();
    QVERIFY2(shown, "no tile on the screen");
    const QPoint offset = *shown;
    bool checked = false;
    bool focusStayed = false;
    whenModal([&](QWidget *modal) {
        QCOMPARE(modal, FParametry);
        std::optional<ShellWindow> dialog;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = shellWindowTitled(FParametry->windowTitle()))
                                         && dialog->focused(),
                                 10000);
        // The board's last tile, away from where the shell puts the dialog: the board takes
        // no click while the dialog waits.
        m_input.click(centreIn(FOperacje->P9) + offset);
        QTest::qWait(1000);
        QVERIFY(!FOperacje->PFull->isVisible());
        QVERIFY(FParametry->isVisible());
        focusStayed = shellWindowTitled(FParametry->windowTitle())->focused();
        FParametry->reject();
        checked = true;
    });
    const QRect entry = FOperacje->MainMenu1->actionGeometry(FOperacje->Parametry);
    m_input.click(FOperacje->MainMenu1->mapTo(FOperacje, entry.center()) + offset);
    QTRY_VERIFY_WITH_TIMEOUT(checked, 30000);
    // Qt 6.4 tells the compositor nothing of modality, and asks for the activation of a window
    // without the click that led to it, which the shell refuses: the click moves the focus to
    // the board, which ignores it, and the parent finds the dialog behind.
    QEXPECT_FAIL("", "the shell gives the focus to the board under the modal dialog", Continue);
    QVERIFY(focusStayed);
}

TIRNELA_TEST_MAIN(TestGnomeShell)
#include "tst_gnome_shell.moc"
