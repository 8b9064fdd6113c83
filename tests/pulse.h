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
#include <optional>

// A PulseAudio server of the test's own, with a null sink whose monitor is recorded.
class PulseServer
{
public:
    // Extra modules are loaded as the server starts, each as "name arguments". From here on this
    // process (and SDL in it) uses only the server in the folder: never one the machine may
    // have, and none started on demand.
    explicit PulseServer(const QString &dir, QStringList modules = {})
        : m_dir(dir)
        , m_modules(std::move(modules))
        , m_clientConfigured(useOnly(dir))
    { }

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
                          "module-null-sink sink_name=null",
                          "-L",
                          "module-native-protocol-unix auth-anonymous=1 socket=" + socket()};
        for (const QString &module : m_modules)
            args << QStringLiteral("-L") << module;
        m_server.setArguments(args);
        m_server.setStandardErrorFile(m_dir + QStringLiteral("/pulse.log"), QIODevice::Append);
        m_server.start();
        if (!m_server.waitForStarted())
            return false;
        return answers() && startRecording();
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
        for (QProcess *p : {&m_monitor, &m_server}) {
            p->kill();
            p->waitForFinished();
        }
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

    // Where recordings come from: the null sink's monitor ("null.monitor", silence) or a source
    // loaded with the server.
    bool setDefaultSource(const QString &name)
    {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("set-default-source"), name});
        return pactl.waitForFinished() && pactl.exitCode() == 0;
    }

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
    void mark() { m_offset = QFileInfo(recording()).size(); }
    // Whether anything above -30 dBFS reached the sink since mark(); a recording that cannot be
    // read is neither sound nor silence.
    Capture sinceMark() const
    {
        const std::optional<qint64> ms = audibleMsSinceMark();
        return !ms ? Capture::Unreadable : *ms >= 0 ? Capture::Sound : Capture::Silence;
    }
    // From the first to the last sample above -30 dBFS since mark(), in milliseconds; -1 when
    // there is none, nothing when the recording cannot be read.
    std::optional<qint64> audibleMsSinceMark() const
    {
        QFile f(recording());
        if (m_monitor.state() != QProcess::Running || !f.open(QIODevice::ReadOnly)
            || !f.seek(m_offset))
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

    QString recording() const { return m_dir + QStringLiteral("/monitor.raw"); }
    bool startRecording()
    {
        QFile::remove(recording());
        m_offset = 0;
        m_monitor.setProgram(QStringLiteral("parec"));
        m_monitor.setArguments({"-d", "null.monitor", "--raw", "--format=s16le", "--channels=1",
                                "--rate=44100", "--latency-msec=20"});
        m_monitor.setStandardOutputFile(recording());
        m_monitor.start();
        if (!m_monitor.waitForStarted())
            return false;
        // Recording sets the null sink's latency low, as a real sound card's is; until its
        // first two-second block is over, it takes sound in such blocks.
        static const QRegularExpression latency(QStringLiteral("\\sLatency: (\\d+) usec"));
        for (int i = 0; i < 200; ++i) {
            QProcess list;
            list.start(QStringLiteral("pactl"), {"list", "sinks"});
            list.waitForFinished();
            const QRegularExpressionMatch m
                    = latency.match(QString::fromUtf8(list.readAllStandardOutput()));
            if (m.hasMatch() && m.captured(1).toLongLong() < 100000)
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    QString m_dir;
    QStringList m_modules;
    QProcess m_server;
    QProcess m_monitor;
    qint64 m_offset = 0;
    bool m_clientConfigured;
};

inline char *toString(PulseServer::Capture c)
{
    static const char *const names[] = {"sound", "silence", "an unreadable recording"};
    return qstrdup(names[int(c)]);
}
