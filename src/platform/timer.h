// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' timers: each one named, so that tests find it by its name and drive its ticks.
#pragma once

#include <QTimer>

enum class Ticks { Repeatedly, Once };

/// A timer owned by `owner`, named and not yet started.
inline QTimer *namedTimer(QObject *owner, const char *name, int ms, Ticks ticks)
{
    auto *timer = new QTimer(owner);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(ms);
    timer->setSingleShot(ticks == Ticks::Once);
    return timer;
}

/// The same, each tick calling `slot` of `receiver`.
template<typename Receiver, typename Slot>
QTimer *namedTimer(QObject *owner, const char *name, int ms, Ticks ticks, const Receiver *receiver,
                   Slot slot)
{
    QTimer *timer = namedTimer(owner, name, ms, ticks);
    QObject::connect(timer, &QTimer::timeout, receiver, slot);
    return timer;
}
