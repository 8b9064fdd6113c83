// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "compositor.h"

#include "fake-input-client-protocol.h"

#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <unistd.h>
#include <wayland-client.h>

// Picks the desktop driver that the environment names, null for other values, and implements the
// KWin one. Its pointer and keys travel over a Wayland connection of its own; window lists,
// minimising and screenshots go over the session bus. connect() has to succeed before any input is
// sent, because the input methods use m_input and m_display unchecked. Questions about windows are
// put as scripts that KWin runs, whose answer comes back through Report into m_report. Input that
// fails is not returned to the caller but gathers in m_inputRefused.
std::unique_ptr<Compositor> Compositor::started()
{
    const QByteArray name = qgetenv("TIRNELA_TEST_COMPOSITOR");
    if (name == "gnome-shell")
        return std::make_unique<GnomeShell>();
    if (name == "kwin")
        return std::make_unique<KWin>();
    return nullptr;
}

namespace {

// Called for each global during the roundtrip in connect(); data is the address of m_input, which
// stays null if the fake input interface is not among them. The version bound may not exceed the
// advertised one: 2 binds 2, while 5 binds 4.
void announced(void *data, wl_registry *registry, uint32_t name, const char *interface,
               uint32_t version)
{
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
        *static_cast<org_kde_kwin_fake_input **>(data) = static_cast<org_kde_kwin_fake_input *>(
                wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface,
                                 std::min(version, 4u)));
    }
}

void withdrawn(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener = {announced, withdrawn};

} // namespace

KWin::~KWin()
{
    // The proxy goes before the connection it belongs to. Either may still be null if connect()
    // gave up early.
    if (m_input)
        org_kde_kwin_fake_input_destroy(m_input);
    if (m_display)
        wl_display_disconnect(m_display);
}

bool KWin::connect()
{
    // The scripts address their callDBus to this name and path, so both must exist before the
    // first runScript(); exporting the slots is what makes Report callable.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerService(QStringLiteral("org.tirnela.Test"))
        || !bus.registerObject(QStringLiteral("/Windows"), this, QDBusConnection::ExportAllSlots))
        return false;
    m_display = wl_display_connect(nullptr);
    if (!m_display)
        return false;
    wl_registry *registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(registry, &registryListener, &m_input);
    // Returns once the compositor has answered the registry request, so its present globals have
    // passed through announced(). Without it m_input would still be null at the check below.
    wl_display_roundtrip(m_display);
    wl_registry_destroy(registry);
    if (!m_input)
        return false;
    org_kde_kwin_fake_input_authenticate(m_input, "tirnela tests", "the tests' own pointer");
    // Requests only gather in a client-side buffer until flushed.
    wl_display_flush(m_display);
    return !screenshot().isNull();
}

QString KWin::runScript(const QString &source)
{
    // An answer left from an earlier script would end the wait below at once.
    m_report.clear();
    const QString path = m_dir.filePath(QStringLiteral("script.js"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    script.write(source.toUtf8());
    // Closing writes out what is buffered, so that KWin reads the complete script from the path.
    script.close();
    const BusObject scripting{QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                              QStringLiteral("org.kde.kwin.Scripting")};
    const QString name = QStringLiteral("tirnela-test");
    // The same name serves every run, so the previous script has to make way first. On the first
    // run there is none, and the reply is ignored.
    scripting.call(QStringLiteral("unloadScript"), name);
    const QDBusReply<int> id = scripting.call(QStringLiteral("loadScript"), path, name);
    if (!id.isValid() || id.value() < 0)
        return {};
    scripting.call(QStringLiteral("start"));
    const QDeadlineTimer deadline(5000);
    // qWait runs the event loop, through which the Report call is delivered; a plain sleep would
    // block it until the deadline.
    while (m_report.isEmpty() && !deadline.hasExpired())
        QTest::qWait(20);
    return m_report;
}

// No windows and a failed script both give an empty list: the first reports "[]", which ends the
// wait at once, the second an empty string, which parses to an empty array.
QList<DesktopWindow> KWin::windows()
{
    // It reads only what KWin itself tracks.
    const QString report = runScript(QStringLiteral(R"js(
var windows = workspace.clientList().filter(function (c) { return c.normalWindow || c.dialog; })
        .map(function (c) {
            return { title: c.caption, entry: c.desktopFileName, width: c.frameGeometry.width,
                     height: c.frameGeometry.height, focused: c.active, minimised: c.minimized };
        });
callDBus("org.tirnela.Test", "/Windows", "org.tirnela.Test.Windows", "Report",
         JSON.stringify(windows));
)js"));
    QList<DesktopWindow> windows;
    for (const QJsonValue v : QJsonDocument::fromJson(report.toUtf8()).array()) {
        const QJsonObject w = v.toObject();
        windows << DesktopWindow{w[QLatin1String("title")].toString(),
                                 w[QLatin1String("entry")].toString(),
                                 QSize(w[QLatin1String("width")].toInt(),
                                       w[QLatin1String("height")].toInt()),
                                 w[QLatin1String("focused")].toBool(),
                                 w[QLatin1String("minimised")].toBool()};
    }
    return windows;
}

void KWin::minimiseFromTitleBar(QWindow *window)
{
    // The title as a JavaScript string: JSON's quoting, without the array around it.
    QByteArray title = QJsonDocument(QJsonArray{window->title()}).toJson(QJsonDocument::Compact);
    // Drops the brackets: ["Board"] becomes "Board", with its quotes and any escapes kept.
    title = title.mid(1, title.size() - 2);
    // A minimise that found no window would let the check that the dialog came back pass.
    const QString minimised = runScript(QStringLiteral(R"js(
var minimised = workspace.clientList().filter(function (c) { return c.caption === %1; });
minimised.forEach(function (c) { c.minimized = true; });
callDBus("org.tirnela.Test", "/Windows", "org.tirnela.Test.Windows", "Report",
         JSON.stringify(minimised.length));
)js").arg(QString::fromUtf8(title)));
    // The script reports how many windows matched. Both "0" and the empty string of a failed run
    // convert to 0 and count as refused.
    m_inputRefused |= minimised.toInt() < 1;
}

QImage KWin::screenshot()
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const BusObject shooter{QStringLiteral("org.kde.KWin"),
                            QStringLiteral("/org/kde/KWin/ScreenShot2"),
                            QStringLiteral("org.kde.KWin.ScreenShot2")};
    const QDBusMessage reply = shooter.call(QStringLiteral("CaptureActiveScreen"), QVariantMap(),
                                            QDBusUnixFileDescriptor(fds[1]));
    // The read loop below ends only when no write end is open, this process's own included.
    close(fds[1]);
    QByteArray data;
    char chunk[65536];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;)
        data.append(chunk, n);
    close(fds[0]);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    const QVariantMap meta = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    const int width = meta.value(QStringLiteral("width")).toInt();
    const int height = meta.value(QStringLiteral("height")).toInt();
    const int stride = meta.value(QStringLiteral("stride")).toInt();
    const auto format = QImage::Format(meta.value(QStringLiteral("format")).toInt());
    // The pixels must fill every row: a height of 1080 with a stride of 7680 needs 8,294,400
    // bytes, and a transfer cut short gives a null image.
    if (width <= 0 || data.size() < qsizetype(stride) * height)
        return {};
    return QImage(reinterpret_cast<const uchar *>(data.constData()), width, height, stride, format)
            .convertToFormat(QImage::Format_RGB32);
}

void KWin::moveTo(QPoint p)
{
    // The protocol takes fixed-point numbers with 8 fraction bits, so 100 is sent as 25600.
    org_kde_kwin_fake_input_pointer_motion_absolute(m_input, wl_fixed_from_int(p.x()),
                                                    wl_fixed_from_int(p.y()));
    // A negative result means the request could not be sent; or-ing keeps an earlier failure
    // through later successes.
    m_inputRefused |= wl_display_flush(m_display) < 0;
}

void KWin::moveBy(QPoint d)
{
    org_kde_kwin_fake_input_pointer_motion(m_input, wl_fixed_from_int(d.x()),
                                           wl_fixed_from_int(d.y()));
    m_inputRefused |= wl_display_flush(m_display) < 0;
}

void KWin::button(bool pressed)
{
    org_kde_kwin_fake_input_button(m_input, leftButton,
                                   pressed ? WL_POINTER_BUTTON_STATE_PRESSED
                                           : WL_POINTER_BUTTON_STATE_RELEASED);
    m_inputRefused |= wl_display_flush(m_display) < 0;
}

void KWin::key(Key k, bool pressed)
{
    org_kde_kwin_fake_input_keyboard_key(m_input, k,
                                         pressed ? WL_KEYBOARD_KEY_STATE_PRESSED
                                                 : WL_KEYBOARD_KEY_STATE_RELEASED);
    m_inputRefused |= wl_display_flush(m_display) < 0;
}
