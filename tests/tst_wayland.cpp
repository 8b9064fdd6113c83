// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program on Wayland, under a private headless weston (tests/with_weston.sh --xwayland):
// what the compositor really shows, taken with its screenshooter, and which window system the
// real program picks when the session offers both.
#include "fixture.h"
#include "launcher.h"
#include "modes/u_dziecko.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace fixture;

namespace {

// with_weston.sh paints nothing but this behind the windows.
constexpr QRgb background = 0xff204060;

QImage screenshot()
{
    QTemporaryDir dir;
    QProcess shooter;
    shooter.setWorkingDirectory(dir.path());
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    if (!shooter.waitForFinished(10000) || shooter.exitCode() != 0)
        return {};
    const QStringList shots = QDir(dir.path()).entryList({QStringLiteral("*.png")});
    return shots.isEmpty()
                   ? QImage()
                   : QImage(dir.filePath(shots.first())).convertToFormat(QImage::Format_RGB32);
}

// Everything the compositor shows in front of its background.
QRect windowsOn(const QImage &shot)
{
    QRect all;
    for (int y = 0; y < shot.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            if ((line[x] | 0xff000000) != background)
                all |= QRect(x, y, 1, 1);
        }
    }
    return all;
}

// Pixels unlike the title bar's own colour between the icon and the buttons: the title's text;
// -1 when no window shows.
int titleInk(const QImage &shot)
{
    const QRect window = windowsOn(shot);
    if (window.width() < 200)
        return -1;
    const QRect strip(window.left() + 60, window.top() + 6, window.width() - 180, 18);
    const QRgb bar = shot.pixel(strip.topLeft());
    int ink = 0;
    for (int y = strip.top(); y <= strip.bottom(); ++y) {
        for (int x = strip.left(); x <= strip.right(); ++x)
            ink += shot.pixel(x, y) != bar;
    }
    return ink;
}

} // namespace

class TestWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { stopProgram(); }

    void titleBlankAfterTimer();
    void compositorIsToldABlankTitleAndTheEntry();
    void maximiseLeavesTheBoardsSize();
    void dialogsShowOverTheBoard_data();
    void dialogsShowOverTheBoard();
    void childModeFillsTheScreen();
    void startedProgramPrefersXWayland_data();
    void startedProgramPrefersXWayland();
};

void TestWayland::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    QVERIFY2(!screenshot().isNull(), "weston-screenshooter took no picture");
}

void TestWayland::titleBlankAfterTimer()
{
    startSilentProgram();
    QTRY_VERIFY(titleInk(screenshot()) > 50);
    tick(FOperacje->TimerBelka);
    QTRY_COMPARE(titleInk(screenshot()), 0);
}

void TestWayland::compositorIsToldABlankTitleAndTheEntry()
{
    // Qt's own title bar draws an empty title as nothing, while the compositor (its task bar,
    // its window list) would be told the program's name instead: read what it is told from the
    // real program's protocol log. The app id names the desktop entry, whose icon and name the
    // compositor's dock and title bar show.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    RealProgram program(env);
    QVERIFY(program.launch());
    QString log;
    QStringList titles;
    const auto readTitles = [&] {
        log += QString::fromUtf8(program.process.readAllStandardError());
        static const QRegularExpression setTitle(
                QStringLiteral(R"re(xdg_toplevel@\d+\.set_title\("([^"]*)"\))re"));
        titles.clear();
        for (auto it = setTitle.globalMatch(log); it.hasNext();)
            titles << it.next().captured(1);
        return titles;
    };
    QTRY_VERIFY_WITH_TIMEOUT(readTitles().contains(QStringLiteral("SPACJA - duże/małe litery")),
                             20000);
    // The title bar's timer runs its five seconds in the program.
    QTRY_COMPARE_WITH_TIMEOUT(readTitles().constLast(), QStringLiteral(" "), 15000);
    static const QRegularExpression setAppId(
            QStringLiteral(R"re(xdg_toplevel@\d+\.set_app_id\("([^"]*)"\))re"));
    const QRegularExpressionMatch appId = setAppId.match(log);
    QVERIFY2(appId.hasMatch(), "no app id");
    QCOMPARE(appId.captured(1) + QStringLiteral(".desktop"),
             QFileInfo(QStringLiteral(TIRNELA_DESKTOP_ENTRY)).fileName());
    QVERIFY(QFileInfo::exists(QStringLiteral(TIRNELA_DESKTOP_ENTRY)));
}

void TestWayland::maximiseLeavesTheBoardsSize()
{
    startSilentProgram();
    QRect shown;
    QTRY_VERIFY((shown = windowsOn(screenshot())).width() > FOperacje->width());
    // The request to the compositor that the maximise button of Qt's own title bar sends.
    FOperacje->windowHandle()->setWindowStates(Qt::WindowMaximized);
    QTRY_COMPARE(FOperacje->windowState(), Qt::WindowNoState);
    QTRY_COMPARE(windowsOn(screenshot()).size(), shown.size());
    QCOMPARE(FOperacje->size(), QSize(601, 615));
}

void TestWayland::dialogsShowOverTheBoard_data()
{
    QTest::addColumn<bool>("settings");
    QTest::newRow("settings") << true;
    QTest::newRow("about") << false;
}

void TestWayland::dialogsShowOverTheBoard()
{
    QFETCH(bool, settings);
    startSilentProgram();
    QWidget *dialog = settings ? static_cast<QWidget *>(FParametry) : FOprogramie;
    QImage before;
    QTRY_VERIFY(windowsOn(before = screenshot()).width() > FOperacje->width());
    bool checked = false;
    whenModal([&](QWidget *modal) {
        QCOMPARE(modal, dialog);
        // Where the compositor put it: the pixels that changed, all of them on the screen.
        QRect changed;
        QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    const QImage now = screenshot();
                    if (now.size() != before.size())
                        return false;
                    changed = {};
                    for (int y = 0; y < now.height(); y += 2)
                        for (int x = 0; x < now.width(); x += 2)
                            if (now.pixel(x, y) != before.pixel(x, y))
                                changed |= QRect(x, y, 1, 1);
                    return changed.width() >= dialog->width() - 2
                           && changed.height() >= dialog->height() - 2;
                }(),
                10000);
        qInfo("board at %d,%d; dialog drawn within %d,%d %dx%d", windowsOn(before).x(),
              windowsOn(before).y(), changed.x(), changed.y(), changed.width(), changed.height());
        checked = true;
    });
    QVERIFY(clickMenu(settings ? FOperacje->Parametry : FOperacje->OProgramie));
    QVERIFY(checked);
}

void TestWayland::childModeFillsTheScreen()
{
    // Qt's full-screen windows have been seen to turn black or vanish under some compositors:
    // here every pixel of the screen is the program's, the tiles silver, the big letter drawn.
    createWindows();
    FParametry->CBNoGlos->setChecked(true);
    auto *child = new ChildMode(FOperacje);
    child->show();
    QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    const auto silverAt = [](const QImage &shot, QWidget *w) {
        const QPoint p = w->mapTo(FOperacje, QPoint(8, w->height() / 2));
        return shot.pixel(p) == qRgb(0xc0, 0xc0, 0xc0);
    };
    QImage shot;
    QTRY_VERIFY_WITH_TIMEOUT((shot = screenshot()).size() == FOperacje->size()
                                     && windowsOn(shot) == shot.rect()
                                     && silverAt(shot, FOperacje->P9),
                             10000);
    QCOMPARE(FOperacje->size(), FOperacje->screen()->size());
    QVERIFY(child->scale() > 1);
    QVERIFY(FOperacje->windowState() & Qt::WindowFullScreen);

    // The lock ends at the tick below, however long the screenshots take.
    FOperacje->Timer1->setInterval(60 * 1000);
    click(FOperacje->P1);
    QTRY_VERIFY_WITH_TIMEOUT(!silverAt(shot = screenshot(), FOperacje->P9), 10000);
    QCOMPARE(windowsOn(shot), shot.rect());
    const QColor face = FOperacje->PFull->palette().color(QPalette::Window);
    QCOMPARE(QColor(shot.pixel(5, shot.height() - 5)), face);
    // The letter's ink at the middle of the screen.
    int ink = 0;
    for (int x = 0; x < shot.width(); ++x)
        ink += qGray(shot.pixel(x, shot.height() / 2)) < 64;
    QVERIFY(ink > 20);
    tick(FOperacje->Timer1);
}

void TestWayland::startedProgramPrefersXWayland_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("xServer");
    QTest::addColumn<bool>("onX");
    QTest::newRow("both offered") << QString() << true << true;
    QTest::newRow("Wayland chosen by the user") << QStringLiteral("wayland") << true << false;
    QTest::newRow("no X server") << QString() << false << false;
}

void TestWayland::startedProgramPrefersXWayland()
{
    QFETCH(QString, platform);
    QFETCH(bool, xServer);
    QFETCH(bool, onX);
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "weston was started without --xwayland");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!xServer)
        env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=/nonexistent/tirnela-test-bus"));

    QTRY_VERIFY2(windowsOn(screenshot()).isEmpty(), "the screen is not empty before the start");
    RealProgram program(env);
    QVERIFY(program.launch());
    QTRY_VERIFY_WITH_TIMEOUT(windowsOn(screenshot()).width() > 600, 20000);
    const QStringList xWindows = program.xWindows();
    QCOMPARE(!xWindows.isEmpty(), onX);
    if (onX) {
        // The title goes as on a bare X server: blank after five seconds, with no name in it.
        const QString id = xWindows.first();
        QTRY_COMPARE_WITH_TIMEOUT(
                runTool(QStringLiteral("xprop"),
                        {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_NAME")}),
                QStringLiteral("_NET_WM_NAME(UTF8_STRING) ="), 10000);
    }
}

TIRNELA_TEST_MAIN(TestWayland)
#include "tst_wayland.moc"
