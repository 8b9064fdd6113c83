// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The real program and the command-line tools the tests drive it with, each a process of its own.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <source_location>

namespace fixture {

/// Runs a tool to its end and returns what it printed. A tool that does not end within 20 s, or
/// ends with a status not accepted, fails the test at the line that asked for it.
inline QString runTool(const QString &program, const QStringList &args,
                       std::initializer_list<int> accepted = {0},
                       std::source_location caller = std::source_location::current())
{
    QProcess p;
    p.start(program, args);
    const bool ended = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit;
    if (!ended || std::find(accepted.begin(), accepted.end(), p.exitCode()) == accepted.end()) {
        const QString what = QStringLiteral("%1 %2: %3")
                                     .arg(program, args.join(QLatin1Char(' ')),
                                          ended ? QStringLiteral("exit status %1").arg(p.exitCode())
                                                : QStringLiteral("did not end"));
        QTest::qFail(qPrintable(what), caller.file_name(), int(caller.line()));
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

inline QString xdotool(const QStringList &args,
                       std::source_location caller = std::source_location::current())
{
    return runTool(QStringLiteral("xdotool"), args, {0}, caller);
}

/// The real program, started from its build folder with its sounds beside it, in the given
/// environment. SDL plays into a file of its own; the program is ended with the object.
class RealProgram
{
public:
    explicit RealProgram(QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
    {
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
        env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), audioFile());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QFileInfo(QStringLiteral(TIRNELA_EXECUTABLE)).path());
    }
    ~RealProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            process.waitForFinished();
        }
    }

    /// Starts it; true once its process runs.
    bool launch(const QStringList &arguments = {})
    {
        process.start(QStringLiteral(TIRNELA_EXECUTABLE), arguments);
        return process.waitForStarted();
    }

    /// Starts it; true once its first window is shown on the X server.
    bool start(const QStringList &arguments = {},
               std::source_location caller = std::source_location::current())
    {
        if (!launch(arguments))
            return false;
        // xdotool gives up (status 1) when a window it walks past vanishes under it, as those
        // of a program that has just ended do: it is asked again while this one runs.
        window = 0;
        QElapsedTimer since;
        since.start();
        while (window == 0 && process.state() == QProcess::Running && since.elapsed() < 20000) {
            window = runTool(QStringLiteral("xdotool"),
                             {QStringLiteral("search"), QStringLiteral("--sync"),
                              QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                              QString::number(process.processId())},
                             {0, 1}, caller)
                             .section(QLatin1Char('\n'), 0, 0)
                             .toUInt();
        }
        return window != 0;
    }

    /// Its windows shown on the X server, none when it has no X window (xdotool's status 1).
    QStringList xWindows(std::source_location caller = std::source_location::current()) const
    {
        const QString found
                = runTool(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--pid"), QString::number(process.processId())},
                          {0, 1}, caller);
        return found.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    /// SDL's disk driver makes its file when the device opens.
    bool audioOpen() const { return QFileInfo::exists(audioFile()); }

    bool soundHeard() const
    {
        QFile out(audioFile());
        return out.open(QIODevice::ReadOnly) && out.readAll().count('\0') < out.size();
    }

    /// How many of the frames SDL has written carry sound: its stereo 16-bit frames that are not
    /// silence.
    qsizetype framesHeard() const
    {
        QFile out(audioFile());
        if (!out.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray bytes = out.readAll();
        qsizetype heard = 0;
        for (qsizetype i = 0; i + 3 < bytes.size(); i += 4)
            heard += (bytes[i] | bytes[i + 1] | bytes[i + 2] | bytes[i + 3]) != 0;
        return heard;
    }

    /// A click at a point of the first window, through the X server.
    void clickAt(int x, int y,
                 std::source_location caller = std::source_location::current()) const
    {
        // Without xdotool's own pause of 100 ms after the click.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                 QString::number(x), QString::number(y), QStringLiteral("click"),
                 QStringLiteral("--delay"), QStringLiteral("0"), QStringLiteral("1")},
                caller);
    }

    QProcess process;
    quint32 window = 0;

private:
    QString audioFile() const { return m_audio.filePath(QStringLiteral("out.raw")); }

    QTemporaryDir m_audio;
};

} // namespace fixture
