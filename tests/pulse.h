// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <csignal>
#include <memory>
#include <optional>

// A PulseAudio server of the test's own, with null sinks whose monitors are recorded: "null",
// the default, and any other named.
class PulseServer
{
public:
    // Extra modules are loaded as the server starts, each as "name arguments". From here on this
    // process (and SDL in it) uses only the server in the folder: never one the machine may
    // have, and none started on demand.
    explicit PulseServer(const QString &dir, QStringList modules = {},
                         QStringList sinks = {QStringLiteral("null")})
        : m_dir(dir)
        , m_modules(std::move(modules))
        , m_clientConfigured(useOnly(dir))
    {
        for (const QString &sink : sinks) {
            m_monitors.push_back(std::make_unique<Monitor>());
            m_monitors.back()->sink = sink;
        }
    }

    ~PulseServer() { kill(); }

    bool start()
    {
        if (!m_clientConfigured)
            return false;
        m_server.setProgram(QStringLiteral("pulseaudio"));
        QStringList args {"-n",
                          "--daemonize=no",
                          "--exit-idle-time=-1",
                          "--use-pid-file=no",
                          "--log-target=stderr",
                          "-L",
                          "module-native-protocol-unix auth-anonymous=1 socket=" + socket()};
        for (const auto &monitor : m_monitors)
            args << QStringLiteral("-L") << "module-null-sink sink_name=" + monitor->sink;
        // A default source that is no sink's monitor: while it is one, PulseAudio moves the
        // monitors' recorders along with a new default sink.
        args << QStringLiteral("-L") << QStringLiteral("module-null-source source_name=quiet");
        for (const QString &module : m_modules)
            args << QStringLiteral("-L") << module;
        m_server.setArguments(args);
        m_server.setStandardErrorFile(m_dir + QStringLiteral("/pulse.log"), QIODevice::Append);
        m_server.start();
        if (!m_server.waitForStarted())
            return false;
        return answers() && setDefaultSink(QStringLiteral("null"))
               && setDefaultSource(QStringLiteral("quiet")) && startRecording();
    }

    // Waits up to five seconds for the server to answer a client.
    bool answers()
    {
        for (int i = 0; i < 100; ++i) {
            QProcess info;
            info.start(QStringLiteral("pactl"), {"info"});
            if (info.waitForFinished() && info.exitCode() == 0)
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    void kill()
    {
        resume();
        for (const auto &monitor : m_monitors) {
            monitor->process.kill();
            monitor->process.waitForFinished();
        }
        m_server.kill();
        m_server.waitForFinished();
        QFile::remove(socket());
    }
    // Hangs the server as a stuck one does; false when none runs (a pid of 0 would stop the
    // test's own process group).
    [[nodiscard]] bool pause()
    {
        return m_server.state() == QProcess::Running
               && ::kill(pid_t(m_server.processId()), SIGSTOP) == 0;
    }
    void resume()
    {
        if (m_server.state() == QProcess::Running)
            ::kill(pid_t(m_server.processId()), SIGCONT);
    }

    // Where recordings come from: "quiet" (silence), the null sink's monitor ("null.monitor",
    // silence too) or a source loaded with the server.
    bool setDefaultSource(const QString &name) { return pactl({"set-default-source", name}); }
    // Where sounds go, as when headphones are plugged in.
    bool setDefaultSink(const QString &name) { return pactl({"set-default-sink", name}); }

    // Waits up to five seconds for a client of the server to play into it; the recorder is not
    // one.
    bool hasPlayer()
    {
        for (int i = 0; i < 100; ++i) {
            QProcess list;
            list.start(QStringLiteral("pactl"), {"list", "short", "sink-inputs"});
            if (list.waitForFinished() && list.exitCode() == 0
                && !list.readAllStandardOutput().trimmed().isEmpty())
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    QString socket() const { return m_dir + QStringLiteral("/pulse.sock"); }

    enum class Capture { Sound, Silence, Unreadable };
    void mark()
    {
        for (const auto &monitor : m_monitors)
            monitor->offset = QFileInfo(recording(*monitor)).size();
    }
    // Whether anything above -30 dBFS reached the sink since mark(); a recording that cannot be
    // read is neither sound nor silence.
    Capture sinceMark(const QString &sink = QStringLiteral("null")) const
    {
        const std::optional<qint64> ms = audibleMsSinceMark(sink);
        return !ms ? Capture::Unreadable : *ms >= 0 ? Capture::Sound : Capture::Silence;
    }
    // From the first to the last sample above -30 dBFS since mark(), in milliseconds; -1 when
    // there is none, nothing when the recording cannot be read.
    std::optional<qint64> audibleMsSinceMark(const QString &sink = QStringLiteral("null")) const
    {
        const auto found = std::find_if(m_monitors.cbegin(), m_monitors.cend(),
                                        [&](const auto &m) { return m->sink == sink; });
        if (found == m_monitors.cend())
            return std::nullopt;
        const Monitor &monitor = **found;
        QFile f(recording(monitor));
        if (monitor.process.state() != QProcess::Running || !f.open(QIODevice::ReadOnly)
            || !f.seek(monitor.offset))
            return std::nullopt;
        const QByteArray bytes = f.readAll();
        qsizetype first = -1;
        qsizetype last = -1;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            if (std::abs(qint16(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8))) > 1000) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        return first < 0 ? -1 : (last - first) / 2 * 1000 / 44100;
    }

private:
    static bool useOnly(const QString &dir)
    {
        const QString config = dir + QStringLiteral("/client.conf");
        QFile conf(config);
        if (!conf.open(QIODevice::WriteOnly) || conf.write("autospawn = no\n") < 0)
            return false;
        conf.close();
        qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(config));
        qputenv("PULSE_RUNTIME_PATH", QFile::encodeName(dir + QStringLiteral("/runtime")));
        qputenv("PULSE_SERVER", QFile::encodeName("unix:" + dir + QStringLiteral("/pulse.sock")));
        qputenv("SDL_AUDIODRIVER", "pulseaudio");
        return true;
    }

    struct Monitor
    {
        QString sink;
        QProcess process;
        qint64 offset = 0;
    };

    bool pactl(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral("pactl"), args);
        return p.waitForFinished() && p.exitCode() == 0;
    }

    QString recording(const Monitor &monitor) const
    {
        return m_dir + QStringLiteral("/monitor-") + monitor.sink + QStringLiteral(".raw");
    }
    bool startRecording()
    {
        for (const auto &monitor : m_monitors) {
            QFile::remove(recording(*monitor));
            monitor->offset = 0;
            monitor->process.setProgram(QStringLiteral("parec"));
            monitor->process.setArguments({"-d", monitor->sink + ".monitor", "--raw",
                                           "--format=s16le", "--channels=1", "--rate=44100",
                                           "--latency-msec=20"});
            monitor->process.setStandardOutputFile(recording(*monitor));
            monitor->process.start();
            if (!monitor->process.waitForStarted())
                return false;
        }
        // Recording sets each null sink's latency low, as a real sound card's is; until its
        // first two-second block is over, it takes sound in such blocks.
        static const QRegularExpression latency(QStringLiteral("\\sLatency: (\\d+) usec"));
        for (int i = 0; i < 200; ++i) {
            QProcess list;
            list.start(QStringLiteral("pactl"), {"list", "sinks"});
            list.waitForFinished();
            int low = 0;
            for (auto it = latency.globalMatch(QString::fromUtf8(list.readAllStandardOutput()));
                 it.hasNext();)
                low += it.next().captured(1).toLongLong() < 100000;
            if (low == int(m_monitors.size()))
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    QString m_dir;
    QStringList m_modules;
    QProcess m_server;
    bool m_clientConfigured;
    std::vector<std::unique_ptr<Monitor>> m_monitors;
};

inline char *toString(PulseServer::Capture c)
{
    static const char *const names[] = {"sound", "silence", "an unreadable recording"};
    return qstrdup(names[int(c)]);
}
