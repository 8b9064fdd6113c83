// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

/// Finds the program that opens a web address in the desktop's default browser: its path and its
/// parameter template, in which the first "%s" stands for the address. With none found the path is
/// empty and the template is "%s" in double quotes.
void findDefaultBrowser(QString &browserPath, QString &browserParams);

/// Raised when a program cannot be started; it names the command line and the system's error code.
class LaunchError : public std::runtime_error
{
public:
    LaunchError(const QString &commandLine, int errorCode);
    int errorCode() const { return m_errorCode; }

private:
    int m_errorCode;
};

/// Starts the program a command line names, without a shell, and returns at once without waiting
/// for it or reading its output. The command line is split at blanks; double quotes group.
class ProcessLauncher
{
public:
    QString commandLine() const { return m_commandLine; }
    void setCommandLine(const QString &commandLine) { m_commandLine = commandLine; }
    /// Throws LaunchError when the program cannot be started.
    void execute();

private:
    QString m_commandLine;
};
