// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Looks up xdg-open on the search path, and starts programs without waiting for them to end.
// ProcessLauncher::execute() splits the command line and hands the encoded parts to
// spawnDetached(), which forks twice and runs the program in the grandchild. The errno of a failed
// start comes back to the caller, which throws it as a LaunchError.
void findDefaultBrowser(QString &browserPath, QString &browserParams)
{
    browserPath = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    browserParams = browserPath.isEmpty() ? QStringLiteral("\"%s\"") : QStringLiteral("%s");
}

static std::string launchErrorMessage(const QString &commandLine, int errorCode)
{
    return QStringLiteral("Failed to execute \"%1\": error %2 (%3)")
            .arg(commandLine)
            .arg(errorCode)
            .arg(QString::fromLocal8Bit(strerror(errorCode)))
            .toStdString();
}

LaunchError::LaunchError(const QString &commandLine, int errorCode)
    : std::runtime_error(launchErrorMessage(commandLine, errorCode))
    , m_errorCode(errorCode)
{ }

// Starts argv detached (its parent exits at once, so nothing is left to reap) and returns 0, or the
// errno of the failed exec, which the grandchild hands back through a close-on-exec pipe.
static int spawnDetached(const std::vector<QByteArray> &args)
{
    std::vector<char *> argv;
    for (const QByteArray &arg : args)
        argv.push_back(const_cast<char *>(arg.constData()));
    argv.push_back(nullptr);

    int fds[2];
    // A successful exec closes the write end, which the parent reads as end of file; without the
    // flag it would wait as long as the program runs.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return errno;
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(fds[0]);
        close(fds[1]);
        return error;
    }
    if (child == 0) {
        close(fds[0]);
        const pid_t grandchild = fork();
        // _exit() skips the exit handlers and buffered output copied from the parent.
        if (grandchild > 0)
            _exit(0);
        if (grandchild == 0) {
            setsid();
            execvp(argv[0], argv.data());
        }
        // Reached when the second fork or the exec failed; errno is saved before write() can
        // change it.
        const int error = errno;
        [[maybe_unused]] ssize_t n = write(fds[1], &error, sizeof error);
        _exit(127);
    }
    // The parent's own write end would keep read() from ever seeing the end of file.
    close(fds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    int error = 0;
    ssize_t n;
    while ((n = read(fds[0], &error, sizeof error)) < 0 && errno == EINTR) { }
    close(fds[0]);
    // No bytes mean the exec succeeded; a whole int is its error, such as ENOENT.
    return n == sizeof error ? error : 0;
}

void ProcessLauncher::execute()
{
    const QStringList parts = QProcess::splitCommand(m_commandLine);
    if (parts.isEmpty())
        throw LaunchError(m_commandLine, ENOENT);
    std::vector<QByteArray> args;
    for (const QString &part : parts)
        args.push_back(QFile::encodeName(part));
    if (const int error = spawnDetached(args))
        throw LaunchError(m_commandLine, error);
}
