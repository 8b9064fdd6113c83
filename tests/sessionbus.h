// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

/// A D-Bus session bus of the test's own, as a desktop session has one; ended with the object.
class SessionBus
{
public:
    ~SessionBus() { stop(); }

    /// Starts dbus-daemon listening in the folder; true once it listens there.
    bool start(const QString &dir)
    {
        m_socket = dir + QStringLiteral("/bus");
        QFile::remove(m_socket);
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {"--session", "--nofork", "--nopidfile", "--address=" + address()});
        if (!m_daemon.waitForStarted())
            return false;
        for (int i = 0; i < 100 && !QFileInfo::exists(m_socket); ++i)
            QThread::msleep(20);
        return QFileInfo::exists(m_socket);
    }

    void stop()
    {
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    bool running() const { return m_daemon.state() == QProcess::Running; }
    QString address() const { return "unix:path=" + m_socket; }

private:
    QProcess m_daemon;
    QString m_socket;
};
