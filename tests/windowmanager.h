// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QTest>

namespace fixture {

/// Whether a window manager has announced itself on the X server.
inline bool hasWindowManager()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    xprop.waitForFinished();
    return xprop.readAllStandardOutput().contains("window id");
}

/// The window manager that TIRNELA_TEST_WM names, if any, started on the test's own display by
/// `start` and ended by `stop`.
class TestWindowManager
{
public:
    void start()
    {
        const QByteArray manager = qgetenv("TIRNELA_TEST_WM");
        if (manager.isEmpty())
            return;
        m_process.start(QString::fromLocal8Bit(manager), {});
        QVERIFY2(m_process.waitForStarted(), manager.constData());
        QTRY_VERIFY_WITH_TIMEOUT(hasWindowManager(), 20000);
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        QVERIFY(m_process.waitForFinished());
    }

private:
    QProcess m_process;
};

} // namespace fixture
