// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the X server really shows: the title bar's text and the pointer's pixels. Runs under Xvfb.
#include "fixture.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

using namespace fixture;

namespace {

// Whether the pointer as the X server draws it has any visible pixel, asked on a connection of
// our own, as another client would see it.
bool pointerHasPixels()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    xcb_discard_reply(c, xcb_xfixes_query_version(c, 4, 0).sequence);
    xcb_xfixes_get_cursor_image_reply_t *image
            = xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr);
    bool visible = false;
    if (image) {
        const uint32_t *pixels = xcb_xfixes_get_cursor_image_cursor_image(image);
        const int count = xcb_xfixes_get_cursor_image_cursor_image_length(image);
        visible = std::any_of(pixels, pixels + count, [](uint32_t argb) { return argb >> 24; });
        free(image);
    }
    xcb_disconnect(c);
    return visible;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

// What a window manager's close button sends.
void requestClose(xcb_window_t window)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(c, "WM_PROTOCOLS");
    event.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    // A round trip, so that the server has handled the request before this client leaves.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The real program, started from its build folder with its sounds beside it.
struct RunningProgram
{
    QProcess process;
    xcb_window_t window = 0;
    QTemporaryDir audio;

    bool start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
        env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), audio.filePath(QStringLiteral("out.raw")));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QFileInfo(QStringLiteral(TIRNELA_EXECUTABLE)).path());
        process.start(QStringLiteral(TIRNELA_EXECUTABLE), {});
        if (!process.waitForStarted())
            return false;
        const QString id = xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                    QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                    QString::number(process.processId())})
                                   .section('\n', 0, 0);
        window = id.toUInt();
        return window != 0;
    }

    // SDL's disk driver makes its file when the device opens.
    bool audioOpen() const { return QFileInfo::exists(audio.filePath(QStringLiteral("out.raw"))); }

    bool soundHeard() const
    {
        QFile out(audio.filePath(QStringLiteral("out.raw")));
        return out.open(QIODevice::ReadOnly) && out.readAll().count('\0') < out.size();
    }

    void clickAt(int x, int y)
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                 QString::number(x), QString::number(y), QStringLiteral("click"),
                 QStringLiteral("1")});
    }
};

QString titleProperties(QWidget *window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("WM_NAME"),
                 QStringLiteral("_NET_WM_NAME")});
    xprop.waitForFinished();
    return QString::fromUtf8(xprop.readAllStandardOutput());
}

} // namespace

class TestX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }
    void init() { startSilentProgram(); }
    void cleanup() { stopProgram(); }

    void titleBarReallyEmptyAfterTimer();
    void pointerReallyVanishesDuringLock();
    void closingEndsTheProgram_data();
    void closingEndsTheProgram();
    void sigtermEndsTheProgram();
    void tileCentresPresentTheirLetters();
};

void TestX11::titleBarReallyEmptyAfterTimer()
{
    QVERIFY(titleProperties(FOperacje).contains(QStringLiteral("\"SPACJA - duże/małe litery\"")));
    tick(FOperacje->TimerBelka);
    QTRY_COMPARE(titleProperties(FOperacje),
                 QStringLiteral("WM_NAME(STRING) = \n_NET_WM_NAME(UTF8_STRING) = \n"));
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

void TestX11::closingEndsTheProgram_data()
{
    QTest::addColumn<bool>("presenting");
    QTest::newRow("board") << false;
    QTest::newRow("during a lock, sound playing") << true;
}

void TestX11::closingEndsTheProgram()
{
    QFETCH(bool, presenting);
    RunningProgram program;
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

void TestX11::sigtermEndsTheProgram()
{
    RunningProgram program;
    QVERIFY(program.start());
    program.clickAt(300, 320);
    program.process.terminate();
    QVERIFY(program.process.waitForFinished(60000));
    QCOMPARE(program.process.exitStatus(), QProcess::CrashExit);
}

void TestX11::tileCentresPresentTheirLetters()
{
    // Clicked by the X server at each tile's centre in screen pixels, so that a scaled screen
    // (QT_SCALE_FACTOR) must map them back onto the right tile.
    FOperacje->move(0, 0);
    QTRY_COMPARE(FOperacje->pos(), QPoint(0, 0));
    const qreal scale = FOperacje->devicePixelRatioF();
    qInfo("screen pixels per window pixel: %g", scale);
    for (Panel *tile : FOperacje->kafelkiPoKolei()) {
        const QPoint centre = tile->mapToGlobal(tile->rect().center()) * scale;
        xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                 QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
        QTRY_VERIFY(FOperacje->PFull->isVisible());
        QCOMPARE(FOperacje->PFull->caption(), tile->caption());
        tick(FOperacje->Timer1);
        click(FOperacje->PFull);
        QVERIFY(tile->isVisible());
    }
}

TIRNELA_TEST_MAIN(TestX11)
#include "tst_x11.moc"
