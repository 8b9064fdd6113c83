// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A preschool's group: the computers of one room share one record in PostgreSQL, reached through
// Qt's QPSQL driver and libpq's own connection string (`host=… dbname=… user=…` or `service=…`).
// Each computer still keeps its own SQLite record first; rounds go to the group from there, in
// the background, so that a server down or far away never holds a child's click.
#pragma once

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QIODevice;
class QSqlDatabase;
class QSqlError;
class QThread;
class QTimer;

namespace group {

/// The database's own names: a schema of the program's, and the two roles its rights go to.
/// The teacher's role (and the owner who prepared the schema) may change children and plans and
/// delete; the computers' login roles are members of `kComputerRole`, which reads everything and
/// adds rounds only.
inline const QString kSchema = QStringLiteral("tirnela");
inline const QString kTeacherRole = QStringLiteral("tirnela_nauczyciel");
inline const QString kComputerRole = QStringLiteral("tirnela_komputer");
/// The schema's version, in `tirnela.version`; a newer one is left to a newer program.
/// From 2 on it keeps each group child's place in "Sylaby" (`tirnela.places`).
inline constexpr int kVersion = 2;
/// The command line may wait this long for the server; the windows never wait on it at all.
inline constexpr int kConnectTimeoutS = 10;
/// A link that drops everything ends a query on its way after this long, and an idle connection
/// about as soon; the next try is the retry's.
inline constexpr int kDeadLinkMs = 15000;

/// The group this computer joined, as its connection string; empty for none.
QString joined();
/// Keeps the connection string in tirnela.conf; empty leaves the group. False if not written.
bool setJoined(const QString &conninfo);
/// Why a connection string may not be kept (a password in it, which belongs in ~/.pgpass or the
/// service file), in one line; empty where it may.
QString refusal(const QString &conninfo);

/// A QPSQL connection to the group under `name`, not opened yet; invalid without Qt's PostgreSQL
/// driver.
QSqlDatabase addConnection(const QString &name, const QString &conninfo);
/// Why a connection failed, in a parent's words: a wrong or missing password, a server that
/// cannot be reached, no such database or role.
QString whyNot(const QSqlError &error);
/// Where Qt's PostgreSQL driver is missing, in the same words.
QString noDriver();
/// A connection of the calling thread's own under `name`, made where there is none, opened;
/// false with the reason in words.
bool openServer(const QString &conninfo, const QString &name, QString *why);
/// Closes and forgets the connection of that name, where there is one.
void closeConnection(const QString &name);

struct Readiness
{
    bool ready = false;
    bool prepared = false; // the schema was made now, by this role
    bool upgraded = false; // an older schema brought to `kVersion` now
    QString why;
};
/// Makes the schema, its version row and the roles' rights where the connected role may, or
/// checks what is there and upgrades an older one where the role may create in the schema; in
/// one transaction, so two computers joining at once make it once.
Readiness prepare(QSqlDatabase &database);

/// `tirnela --przedszkole CONNINFO`: joins (or, with an empty string, leaves) and prints one line
/// saying what it did. 0 when joined or left, 1 when not, 2 for a string refused.
int joinFromCommandLine(const QString &conninfo);

/// `tirnela --wyniki` with a group joined: the group's record from the server, as the same
/// spreadsheet as a computer's own, children by the names their computers knew them by. False,
/// with the reason in one line, when the server cannot be reached or read.
bool writeRecord(const QString &conninfo, QIODevice &out, QString *why);

/// Ends a worker's thread, which runs `close` first, waiting a second at most; the group's workers
/// live as long as the program, so this is at its end. A server that hangs is not waited for
/// longer: the thread is left to the end of the process, and what it did not commit is sent again
/// by the next run.
void endThread(QThread *thread, QObject *worker, const std::function<void()> &close);

/// The group's rounds read from the server into `memory`, a record of the computers' own kind
/// (`results::db::create`), in one transaction. For one child, its rounds under its own number,
/// but those whose ids are in `skip` (copied already from elsewhere); for `results::kEveryChild`,
/// every child's, each under a number for its name, named in `names`.
bool copyRecord(QSqlDatabase &server, QSqlDatabase &memory, int child,
                const QSet<QString> &skip, QMap<int, QString> *names, QString *why);

class SendWorker;

/// Sends the rounds the results' file marks as not yet sent, oldest first, on a thread of its own
/// with its own connections to the group and to the file: a batch in one transaction, each round
/// kept once by its id however often it is sent, marked sent in the file after the commit. A
/// batch that fails is tried again after a pause that grows, on `TimerGrupa`.
class Sender : public QObject
{
    Q_OBJECT

public:
    Sender(const QString &conninfo, const QString &file, QObject *parent = nullptr);
    /// Waits a second at most for a batch on its way: a server that hangs is not waited for, and
    /// what it did not commit is sent again by the next run.
    ~Sender() override;

    /// Rounds were marked in the file: sent now, unless a pause runs.
    void wake();
    QTimer *retryTimer() const;

    int waiting() const { return m_waiting; }
    qint64 oldest() const { return m_oldest; } // ms since the epoch
    QString why() const { return m_why; }
    /// "3 rundy czekają na wysłanie do grupy od 14:05", and why; empty while none waits.
    QString statusText() const;

signals:
    void changed();

private:
    void report(int waiting, qint64 oldest, const QString &why);

    QThread *m_thread;
    SendWorker *m_worker;
    int m_waiting = 0;
    qint64 m_oldest = 0;
    QString m_why;
};

/// The pause after a batch that failed, doubled each time up to the longest.
inline constexpr int kFirstPauseMs = 2000;
inline constexpr int kLongestPauseMs = 120000;
/// Rounds in one transaction.
inline constexpr int kBatch = 100;

} // namespace group
