// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sessionbus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <csignal>
#include <memory>
#include <optional>

// The sound server a test runs on its own: PulseAudio, or PipeWire with WirePlumber and its
// PulseAudio server on a session bus of its own, as GNOME runs it. Either has null sinks whose
// monitors are recorded: "null", the default, and any other named.
class PulseServer
{
public:
    enum class Stack {
        PulseAudio,
        PipeWire, // SDL talks to it as to PulseAudio, as SDL chooses itself there
        PipeWireNative, // SDL's own PipeWire driver
    };
    // From TIRNELA_TEST_SOUND_STACK: "pulseaudio" (or unset), "pipewire" or "pipewire-native".
    static std::optional<Stack> stackFromEnvironment()
    {
        const QByteArray name = qgetenv("TIRNELA_TEST_SOUND_STACK");
        if (name.isEmpty() || name == "pulseaudio")
            return Stack::PulseAudio;
        if (name == "pipewire")
            return Stack::PipeWire;
        if (name == "pipewire-native")
            return Stack::PipeWireNative;
        return std::nullopt;
    }

    // Extra modules are loaded as the server starts, each as "name arguments" (PulseAudio only).
    // From here on this process (and SDL in it) uses only the server in the folder: never one the
    // machine may have, and none started on demand.
    explicit PulseServer(const QString &dir, QStringList modules = {},
                         QStringList sinks = {QStringLiteral("null")},
                         Stack stack = Stack::PulseAudio)
        : m_dir(dir)
        , m_modules(std::move(modules))
        , m_stack(stack)
        , m_clientConfigured(useOnly())
    {
        for (const QString &sink : sinks) {
            m_monitors.push_back(std::make_unique<Monitor>());
            m_monitors.back()->sink = sink;
        }
    }

    ~PulseServer() { kill(); }

    // Says on failure which step failed.
    bool start()
    {
        const auto failed = [](const char *step) {
            qWarning("the test's sound server did not start: %s", step);
            return false;
        };
        if (!m_clientConfigured)
            return failed("no client configuration");
        m_daemons.clear();
        if (m_stack == Stack::PulseAudio) {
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
            args << QStringLiteral("-L")
                 << QStringLiteral("module-null-source source_name=quiet");
            for (const QString &module : m_modules)
                args << QStringLiteral("-L") << module;
            if (!startDaemon(QStringLiteral("pulseaudio"), args,
                             QProcessEnvironment::systemEnvironment()))
                return failed("pulseaudio");
            if (!answers())
                return failed("no answer");
            if (!setDefaultSource(QStringLiteral("quiet")))
                return failed("default source");
        } else {
            // A restart of the sound server keeps the desktop's session bus.
            if (!m_bus.running() && !m_bus.start(m_dir))
                return failed("dbus-daemon");
            const QProcessEnvironment env = pipeWireEnvironment();
            // WirePlumber ends at once when PipeWire does not answer yet.
            if (!startDaemon(QStringLiteral("pipewire"), {}, env))
                return failed("pipewire");
            if (!pipeWireAnswers(env))
                return failed("pipewire does not answer");
            for (const char *daemon : {"wireplumber", "pipewire-pulse"}) {
                if (!startDaemon(QString::fromLatin1(daemon), {}, env))
                    return failed(daemon);
            }
            if (!answers())
                return failed("no answer");
            for (const auto &monitor : m_monitors) {
                if (!pactl({"load-module", "module-null-sink", "sink_name=" + monitor->sink}))
                    return failed("null sink");
            }
        }
        if (!setDefaultSink(QStringLiteral("null")))
            return failed("default sink");
        if (!startRecording())
            return failed("recorders");
        return true;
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
        // The PulseAudio server first, as a crash of the stack's parts would leave it last.
        for (auto it = m_daemons.rbegin(); it != m_daemons.rend(); ++it) {
            (*it)->kill();
            (*it)->waitForFinished();
        }
        m_daemons.clear();
        QFile::remove(socket());
    }
    // Hangs the server as a stuck one does; false when none runs (a pid of 0 would stop the
    // test's own process group).
    [[nodiscard]] bool pause()
    {
        if (m_daemons.empty())
            return false;
        for (const auto &daemon : m_daemons) {
            if (daemon->state() != QProcess::Running
                || ::kill(pid_t(daemon->processId()), SIGSTOP) != 0)
                return false;
        }
        return true;
    }
    void resume()
    {
        for (const auto &daemon : m_daemons) {
            if (daemon->state() == QProcess::Running)
                ::kill(pid_t(daemon->processId()), SIGCONT);
        }
    }

    // Where recordings come from: "quiet" (silence), the null sink's monitor ("null.monitor",
    // silence too) or a source loaded with the server.
    bool setDefaultSource(const QString &name) { return pactl({"set-default-source", name}); }
    // Where sounds go, as when headphones are plugged in. Under PipeWire the default is
    // WirePlumber's to keep, and is asked until it has taken it.
    bool setDefaultSink(const QString &name)
    {
        QByteArray seen;
        for (int i = 0; i < 100; ++i) {
            QProcess get;
            if (pactl({"set-default-sink", name})) {
                get.start(QStringLiteral("pactl"), {"get-default-sink"});
                get.waitForFinished();
                seen = get.readAllStandardOutput().trimmed();
                if (seen == name.toUtf8())
                    return true;
            }
            QThread::msleep(50);
        }
        qWarning("the default sink is %s", seen.isEmpty() ? "not settable" : seen.constData());
        return false;
    }

    // Waits up to five seconds for a client of the server to play into it; the recorder is not
    // one.
    bool hasPlayer()
    {
        for (int i = 0; i < 100; ++i) {
            if (!shortList("sink-inputs").isEmpty())
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    // Waits up to five seconds for the server to have moved every client that plays into the
    // sink; PipeWire moves them after it has told the new default.
    bool playsInto(const QString &sink)
    {
        for (int i = 0; i < 100; ++i) {
            const QList<QStringList> sinks = shortList("sinks");
            const auto found = std::find_if(sinks.cbegin(), sinks.cend(), [&](const auto &row) {
                return row.size() > 1 && row[1] == sink;
            });
            const QList<QStringList> inputs = shortList("sink-inputs");
            if (found != sinks.cend() && !inputs.isEmpty()
                && std::all_of(inputs.cbegin(), inputs.cend(), [&](const auto &row) {
                       return row.size() > 1 && row[1] == (*found)[0];
                   }))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    QString socket() const
    {
        return m_stack == Stack::PulseAudio ? m_dir + QStringLiteral("/pulse.sock")
                                            : runtimeDir() + QStringLiteral("/pulse/native");
    }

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
    bool useOnly() const
    {
        const QString config = m_dir + QStringLiteral("/client.conf");
        QFile conf(config);
        if (!conf.open(QIODevice::WriteOnly) || conf.write("autospawn = no\n") < 0
            || !QDir().mkpath(runtimeDir()))
            return false;
        conf.close();
        qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(config));
        qputenv("PULSE_RUNTIME_PATH", QFile::encodeName(m_dir + QStringLiteral("/runtime")));
        qputenv("PULSE_SERVER", QFile::encodeName("unix:" + socket()));
        // Where SDL's PipeWire driver looks, also when SDL probes the drivers itself.
        qputenv("PIPEWIRE_RUNTIME_DIR", QFile::encodeName(runtimeDir()));
        qputenv("SDL_AUDIODRIVER", m_stack == Stack::PipeWireNative ? "pipewire" : "pulseaudio");
        return true;
    }

    // The PipeWire stack's own folders, so that nothing of the machine's is read or kept.
    QString runtimeDir() const { return m_dir + QStringLiteral("/pipewire"); }
    QProcessEnvironment pipeWireEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), m_dir + QStringLiteral("/state"));
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtimeDir() + QStringLiteral("/pulse"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
        return env;
    }
    static bool pipeWireAnswers(const QProcessEnvironment &env)
    {
        for (int i = 0; i < 100; ++i) {
            QProcess info;
            info.setProcessEnvironment(env);
            info.setStandardOutputFile(QProcess::nullDevice());
            info.start(QStringLiteral("pw-cli"), {"info", "0"});
            if (info.waitForFinished() && info.exitCode() == 0)
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    bool startDaemon(const QString &program, const QStringList &args,
                     const QProcessEnvironment &env)
    {
        auto daemon = std::make_unique<QProcess>();
        daemon->setProcessEnvironment(env);
        daemon->setStandardOutputFile(QProcess::nullDevice());
        daemon->setStandardErrorFile(m_dir + "/" + program + ".log", QIODevice::Append);
        daemon->start(program, args);
        if (!daemon->waitForStarted())
            return false;
        m_daemons.push_back(std::move(daemon));
        return true;
    }

    struct Monitor
    {
        QString sink;
        QProcess process;
        qint64 offset = 0;
    };

    // The rows of `pactl list short`, split at tabs.
    static QList<QStringList> shortList(const char *what)
    {
        QProcess list;
        list.start(QStringLiteral("pactl"), {"list", "short", QString::fromLatin1(what)});
        QList<QStringList> rows;
        if (!list.waitForFinished() || list.exitCode() != 0)
            return rows;
        for (const QString &line : QString::fromUtf8(list.readAllStandardOutput()).split('\n'))
            if (!line.isEmpty())
                rows << line.split('\t');
        return rows;
    }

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
            // WirePlumber otherwise moves a monitor's recorder to the new default sink's monitor.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PULSE_PROP"), QStringLiteral("node.dont-reconnect=true"));
            monitor->process.setProcessEnvironment(env);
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
    Stack m_stack;
    std::vector<std::unique_ptr<QProcess>> m_daemons;
    SessionBus m_bus;
    bool m_clientConfigured;
    std::vector<std::unique_ptr<Monitor>> m_monitors;
};

inline char *toString(PulseServer::Capture c)
{
    static const char *const names[] = {"sound", "silence", "an unreadable recording"};
    return qstrdup(names[int(c)]);
}
