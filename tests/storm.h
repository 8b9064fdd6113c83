// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the seeded storms share: the seed and length a run may be given instead of its own, and
// the shrinker that finds a short sequence that still fails.
#pragma once

#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace storm {

/// TIRNELA_STORM_SEED replays another storm.
inline quint32 seed(quint32 byDefault)
{
    return qEnvironmentVariableIsSet("TIRNELA_STORM_SEED")
                   ? quint32(qEnvironmentVariableIntValue("TIRNELA_STORM_SEED"))
                   : byDefault;
}

/// TIRNELA_STORM_EVENTS makes it longer or shorter.
inline int length(int byDefault)
{
    return qEnvironmentVariableIsSet("TIRNELA_STORM_EVENTS")
                   ? qEnvironmentVariableIntValue("TIRNELA_STORM_EVENTS")
                   : byDefault;
}

/// Removes ever smaller runs of events while the sequence still fails, within `most` replays.
/// `replay` plays a sequence from a fresh start and returns the index of the event after which it
/// failed, or -1.
template<typename Event>
QList<Event> shrink(QList<Event> events,
                    const std::function<qsizetype(const QList<Event> &)> &replay, int most = 400)
{
    int replays = 0;
    for (qsizetype chunk = events.size() / 2; chunk >= 1 && replays < most; chunk /= 2) {
        for (qsizetype from = 0; from + chunk <= events.size() && replays < most;) {
            QList<Event> candidate = events;
            candidate.remove(from, chunk);
            ++replays;
            const qsizetype failed = replay(candidate);
            if (failed >= 0)
                events = candidate.mid(0, failed + 1);
            else
                from += chunk;
        }
    }
    return events;
}

/// The failure as a storm reports it: the seed to replay it with, and the short sequence.
inline QString report(quint32 seed, qsizetype failedAfter, const QString &what,
                      const QStringList &shortest)
{
    return QStringLiteral(
                   "seed %1: after event %2, %3.\nShortest sequence found (%4 events):\n  %5")
            .arg(seed)
            .arg(failedAfter + 1)
            .arg(what)
            .arg(shortest.size())
            .arg(shortest.join(QStringLiteral("\n  ")));
}

} // namespace storm
