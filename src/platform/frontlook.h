// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// When a keeper of the child's full-screen window looks whether the desktop did something to it.
#pragma once

#include <QTimer>

#include <functional>

/// A look a moment after the desktop did something, so that it has finished; looked at again
/// while the look still finds something to undo, and then only now and then.
class FrontLook : public QObject
{
public:
    /// `undo` puts right what it finds and says whether there was anything.
    explicit FrontLook(std::function<bool()> undo)
        : m_undo(std::move(undo))
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_undo())
                m_timer.start(++m_tries < kTries ? kSettle : kPatience);
        });
    }

    void soon()
    {
        m_tries = 0;
        if (!m_timer.isActive() || m_timer.interval() != kSettle)
            m_timer.start(kSettle);
    }

private:
    // Long enough for a window manager to finish what it started (openbox minimises a dialog's
    // whole group one window after the other), short enough that a child barely sees it.
    static constexpr int kSettle = 250;
    // A desktop that will not give way (a window of its own kept above everything) and does
    // nothing more is asked again only now and then.
    static constexpr int kTries = 8;
    static constexpr int kPatience = 5000;

    std::function<bool()> m_undo;
    QTimer m_timer;
    int m_tries = 0;
};
