// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A Wayland desktop's own view of the windows and its own input, for tests that run under the
// real compositor (GNOME Shell or KWin, started headless by the test's wrapper script): what
// its window list knows, what it shows, and a pointer and keys that go through it as a user's.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

/// A remote object, called without introspection: QDBusInterface asks the object to describe
/// itself first, and Qt keeps what it learnt to the end of the process.
struct BusObject
{
    QString service, path, interface;

    template<typename... Args>
    QDBusMessage call(const QString &method, const Args &...args) const
    {
        QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
        m.setArguments({QVariant::fromValue(args)...});
        return QDBusConnection::sessionBus().call(m);
    }
};

struct DesktopWindow
{
    QString title;
    QString entry; ///< the desktop entry the desktop matched the window to, without ".desktop"
    QSize size;    ///< with the frame, if the desktop draws one
    bool focused = false;
    bool minimised = false;
};

class Compositor
{
public:
    virtual ~Compositor() = default;

    /// The one the wrapper started, from TIRNELA_TEST_COMPOSITOR; null if it names none.
    static std::unique_ptr<Compositor> started();

    /// Connects to the desktop's services; false if one did not answer.
    virtual bool connect() = 0;
    /// Empty if the desktop did not answer.
    virtual QList<DesktopWindow> windows() = 0;
    /// The whole screen; null if the desktop took no picture.
    virtual QImage screenshot() = 0;

    /// Evdev key codes, as the keyboard sends them.
    enum Key : quint32 { Escape = 1, Up = 103, Super = 125 };

    /// Clicks once the window under the pointer has seen it come: a desktop may send the
    /// pointer in and the click apart otherwise.
    void click(QPoint p, int times = 1)
    {
        moveTo(p);
        QTest::qWait(200);
        for (int i = 0; i < times; ++i) {
            button(true);
            button(false);
        }
    }

    /// Keys pressed in order and released in reverse, as a chord.
    void chord(std::initializer_list<Key> keys)
    {
        for (Key k : keys)
            key(k, true);
        for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
            key(*it, false);
    }

    /// Presses at `from`, moves the pointer by `by` in steps, as a hand does, and lets go.
    void drag(QPoint from, QPoint by)
    {
        moveTo(from);
        QTest::qWait(200);
        button(true);
        QTest::qWait(100);
        constexpr int steps = 4;
        for (int i = 0; i < steps; ++i) {
            moveBy(by / steps);
            QTest::qWait(50);
        }
        QTest::qWait(200);
        button(false);
    }

    virtual void moveTo(QPoint p) = 0;
    virtual void moveBy(QPoint d) = 0;

    /// Minimises the window as its title bar's button does.
    virtual void minimiseFromTitleBar(QWindow *window) = 0;

    /// Whether the desktop refused a pointer or key event of the test's, or its minimise: a
    /// click that never came would let a check that nothing happened pass.
    bool inputRefused() const { return m_inputRefused; }

    std::optional<DesktopWindow> windowTitled(const QString &title)
    {
        for (const DesktopWindow &w : windows()) {
            if (w.title == title)
                return w;
        }
        return std::nullopt;
    }

protected:
    virtual void button(bool pressed) = 0;
    virtual void key(Key k, bool pressed) = 0;

    static constexpr quint32 leftButton = 0x110; // BTN_LEFT
    bool m_inputRefused = false;
};

/// GNOME Shell: its introspection, screenshot and remote desktop services. It lets only its
/// portal use the first two: on the test's private bus the test takes the portal's name.
class GnomeShell : public Compositor
{
public:
    bool connect() override
    {
        if (!QDBusConnection::sessionBus().registerService(
                    QStringLiteral("org.freedesktop.impl.portal.desktop.gnome")))
            return false;
        // The shell learns of the portal's name from the bus, a moment later.
        const QDeadlineTimer deadline(15000);
        while (screenshot().isNull()) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(100);
        }
        const BusObject desktop{remote, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                                QStringLiteral("org.gnome.Mutter.RemoteDesktop")};
        const QDBusReply<QDBusObjectPath> path = desktop.call(QStringLiteral("CreateSession"));
        if (!path.isValid())
            return false;
        m_session = {remote, path.value().path(),
                     QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session")};
        if (m_session.call(QStringLiteral("Start")).type() != QDBusMessage::ReplyMessage)
            return false;
        // It starts in its overview, which Escape closes.
        while (!desktopShown(screenshot())) {
            if (deadline.hasExpired())
                return false;
            chord({Escape});
            QTest::qWait(300);
        }
        return true;
    }

    QList<DesktopWindow> windows() override
    {
        const BusObject introspect{QStringLiteral("org.gnome.Shell.Introspect"),
                                   QStringLiteral("/org/gnome/Shell/Introspect"),
                                   QStringLiteral("org.gnome.Shell.Introspect")};
        const QDBusMessage reply = introspect.call(QStringLiteral("GetWindows"));
        QList<DesktopWindow> windows;
        if (reply.type() != QDBusMessage::ReplyMessage)
            return windows;
        const auto map = reply.arguments().constFirst().value<QDBusArgument>();
        map.beginMap();
        while (!map.atEnd()) {
            quint64 id;
            QVariantMap p;
            map.beginMapEntry();
            map >> id >> p;
            map.endMapEntry();
            QString entry = p.value(QStringLiteral("app-id")).toString();
            entry.chop(entry.endsWith(QLatin1String(".desktop")) ? 8 : 0);
            windows << DesktopWindow{p.value(QStringLiteral("title")).toString(), entry,
                                     QSize(p.value(QStringLiteral("width")).toInt(),
                                           p.value(QStringLiteral("height")).toInt()),
                                     p.value(QStringLiteral("has-focus")).toBool(),
                                     p.value(QStringLiteral("is-hidden")).toBool()};
        }
        map.endMap();
        return windows;
    }

    QImage screenshot() override
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("shot.png"));
        const BusObject shooter{QStringLiteral("org.gnome.Shell.Screenshot"),
                                QStringLiteral("/org/gnome/Shell/Screenshot"),
                                QStringLiteral("org.gnome.Shell.Screenshot")};
        const QDBusMessage reply = shooter.call(QStringLiteral("Screenshot"), false, false, file);
        if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool())
            return {};
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

    /// The pointer moves only by steps: into the lower right corner (the upper left one opens
    /// the overview), then from there to the point.
    void moveTo(QPoint p) override
    {
        const QSize screen = m_screen.isEmpty() ? (m_screen = screenshot().size()) : m_screen;
        relative(QPoint(100000, 100000));
        relative(p - QPoint(screen.width() - 1, screen.height() - 1));
    }
    void moveBy(QPoint d) override { relative(d); }
    // Qt draws the title bar here, and its minimise button asks for this.
    void minimiseFromTitleBar(QWindow *window) override
    {
        window->setWindowState(Qt::WindowMinimized);
    }

protected:
    void button(bool pressed) override
    {
        sent(m_session.call(QStringLiteral("NotifyPointerButton"), qint32(leftButton), pressed));
    }
    void key(Key k, bool pressed) override
    {
        sent(m_session.call(QStringLiteral("NotifyKeyboardKeycode"), quint32(k), pressed));
    }

private:
    void sent(const QDBusMessage &reply)
    {
        m_inputRefused |= reply.type() != QDBusMessage::ReplyMessage;
    }
    void relative(QPoint d)
    {
        sent(m_session.call(QStringLiteral("NotifyPointerMotionRelative"), double(d.x()),
                            double(d.y())));
    }

    /// The desktop, not the overview, where windows are drawn smaller over a dark grey.
    static bool desktopShown(const QImage &shot)
    {
        if (shot.isNull())
            return false;
        const QColor corner = shot.pixelColor(shot.width() - 4, shot.height() - 4);
        return corner.blue() > corner.red() + 40;
    }

    const QString remote = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
    BusObject m_session;
    QSize m_screen;
};

struct wl_display;
struct org_kde_kwin_fake_input;

/// KWin: its screenshot service, a script of the test's that reports the windows back over the
/// bus, and its fake input protocol on a Wayland connection of the test's own.
class KWin : public QObject, public Compositor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tirnela.Test.Windows")

public:
    ~KWin() override;
    bool connect() override;
    QList<DesktopWindow> windows() override;
    QImage screenshot() override;
    void moveTo(QPoint p) override;
    void moveBy(QPoint d) override;
    // KWin draws the title bar: its button minimises the window in KWin itself.
    void minimiseFromTitleBar(QWindow *window) override;

public slots:
    /// Called by the script.
    void Report(const QString &json) { m_report = json; }

protected:
    void button(bool pressed) override;
    void key(Key k, bool pressed) override;

private:
    wl_display *m_display = nullptr;
    org_kde_kwin_fake_input *m_input = nullptr;
    /// Runs a script of the test's in KWin, once, and returns what it reported (empty if KWin
    /// did not take it or it reported nothing within five seconds).
    QString runScript(const QString &source);

    QString m_report;
    QTemporaryDir m_dir;
};
