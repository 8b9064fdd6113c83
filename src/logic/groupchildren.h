// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The children and plans of a preschool's group, kept on its server in `tirnela.children` and
// `tirnela.plans` and copied into each computer's tirnela.conf, so that a computer starts and
// plays with the server away. Only the teacher's role changes them; a computer's role reads.
#pragma once

#include "family.h"
#include "results.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class QThread;
class QTimer;

namespace group {

/// How often each computer asks the server what changed.
inline constexpr int kPollMs = 5000;

/// A child's number in the group (`tirnela.children.id`) as its rounds and cards carry it.
inline int localId(int serverId)
{
    return family::kGroupIds + serverId;
}
inline int serverId(int localId)
{
    return localId - family::kGroupIds;
}

/// The teacher's grid: each child's letters and syllables as the parent's page sorts them.
enum class Stage { New, Practising, Known };
struct GridChild
{
    int id = 0; // the local one
    QString name;
    QMap<QString, Stage> letters; // by the letter asked
    QMap<QString, Stage> syllables;
};
struct Grid
{
    bool read = false;
    QString why; // where it could not be read, in words
    qint64 at = 0; // when it was read, ms since the epoch
    QList<GridChild> children;
};
/// A group child's own page: its rounds from every computer, as the server has them, with this
/// computer's not yet sent, summed up by the page's own rules.
struct ChildRecord
{
    bool read = false;
    QString why; // where the server could not be read, in words
    qint64 at = 0; // when it was read, ms since the epoch
    results::Summary summary;
};

/// The parent's page's rule (`results::kKnownRounds`), decided on the server.
/// The grid from the server; long on a large record, so never on the GUI thread.
Grid readGrid(const QString &conninfo);

class ChildrenWorker;

/// The group's children on a thread of its own: a poll every `kPollMs` on `TimerDzieciGrupy`
/// that sends the places kept here first, then makes the server's list this computer's copy (a
/// child's consonant its newest place where it has one), and, for a child the server no longer
/// has, removes its rounds from this computer's record and its card (the teacher removed it).
/// The teacher's changes go through here, never waited for.
class Children : public QObject
{
    Q_OBJECT

public:
    Children(const QString &conninfo, const QString &resultsFile, QObject *parent = nullptr);
    ~Children() override;

    QTimer *pollTimer() const;
    /// Asks the server now, as the poll's tick does.
    void poll();

    /// What the last poll found: whether this computer's role may change the group's children,
    /// and, where it could not ask, why.
    bool teacher() const { return m_teacher; }
    bool reached() const { return m_reached; }
    QString why() const { return m_why; }

    /// The teacher's changes; `done` comes back on this thread with the reason a change was not
    /// made, empty when it was (the copy follows at once).
    using Done = std::function<void(const QString &why)>;
    void add(const QString &name, Done done);
    void rename(int id, const QString &name, Done done);
    void setPlan(int id, const family::Plan &plan, int card, Done done);
    void remove(int id, Done done);

    /// Where a group child got to in "Sylaby" on this computer: kept in tirnela.conf at once,
    /// and added on the server from the worker's thread, or by the first poll that reaches it.
    /// Any role may; never waited for.
    void addPlace(int id, int consonant);

    /// The grid, read on a thread of its own; the last one read is kept for when it cannot be.
    void readGrid(std::function<void(const Grid &)> done);
    const Grid &lastGrid() const { return m_grid; }

    /// A group child's record, on the poll's thread: this computer's rounds of it still waiting
    /// to be sent, then the server's, each round once.
    void readChild(int child, QDate today, std::function<void(const ChildRecord &)> done);
    /// One group child's answers as the spreadsheet, from the same copy, written whole or not at
    /// all into `path`; `done` says whether the server was read, the file written, and why not.
    void exportChild(int child, const QString &path, const QMap<int, QString> &names,
                     std::function<void(bool read, bool written, const QString &why)> done);
    /// For a test: runs on the poll's thread between the two reads of `readChild`.
    void setBetweenReads(std::function<void()> hook) { m_betweenReads = std::move(hook); }

signals:
    /// After each poll; `copyChanged` when the cards or plans changed with it.
    void polled();
    void copyChanged();

private:
    void report(bool reached, bool teacher, const QString &why, bool changed);

    QString m_conninfo;
    QThread *m_thread;
    ChildrenWorker *m_worker;
    bool m_teacher = false;
    bool m_reached = false;
    QString m_why;
    Grid m_grid;
    std::function<void()> m_betweenReads;
};

/// The words the page says to a computer's role where the teacher's would change the children.
QString computersMayNotChange();

} // namespace group
