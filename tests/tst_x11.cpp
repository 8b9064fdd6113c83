// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the X server really shows: the title bar's text and the pointer's pixels. Runs under Xvfb.
#include "fixture.h"

#include <QCursor>
#include <QProcess>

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
    xcb_xfixes_get_cursor_image_reply_t *image =
            xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr);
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

QString titleProperties(QWidget *window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                          QStringLiteral("WM_NAME"), QStringLiteral("_NET_WM_NAME")});
    xprop.waitForFinished();
    return QString::fromUtf8(xprop.readAllStandardOutput());
}

} // namespace

class TestX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }
    void init()
    {
        startProgram();
        FParametry->CBNoGlos->setChecked(true);
    }
    void cleanup() { stopProgram(); }

    void titleBarReallyEmptyAfterTimer();
    void pointerReallyVanishesDuringLock();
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

TIRNELA_TEST_MAIN(TestX11)
#include "tst_x11.moc"
