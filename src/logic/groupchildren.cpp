// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "groupchildren.h"

#include "group.h"
#include "platform/timer.h"
#include "results.h"
#include "sounds.h"
#include "syllables.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>

namespace group {

namespace {

QString nextName(const char *what)
{
    static std::atomic<int> made {0};
    return QStringLiteral("tirnela-%1-%2").arg(QLatin1String(what)).arg(++made);
}

// The schema's version, or 0 where it cannot be read.
int versionOf(QSqlDatabase &server)
{
    QSqlQuery query(server);
    if (query.exec(QStringLiteral("SELECT max(version) FROM tirnela.version")) && query.next())
        return query.value(0).toInt();
    return 0;
}

// Places are kept from this version of the schema on.
constexpr int kPlacesVersion = 2;

const QString kForeignKey = QStringLiteral("23503");

} // namespace

QString computersMayNotChange()
{
    return QStringLiteral("Ten komputer jest komputerem grupy: dzieci i ich plany zmienia tylko "
                          "nauczyciel, na swoim komputerze.");
}

// Holds the poll's connections; every call runs on its own thread.
class ChildrenWorker : public QObject
{
    Q_OBJECT

public:
    ChildrenWorker(const QString &conninfo, const QString &file)
        : m_conninfo(conninfo)
        , m_file(file)
        , m_poll(namedTimer(this, "TimerDzieciGrupy", kPollMs, Ticks::Repeatedly, this,
                            &ChildrenWorker::poll))
        , m_server(nextName("dzieci"))
        , m_local(nextName("dzieci-wyniki"))
    {
    }

    QTimer *pollTimer() const { return m_poll; }

    void start()
    {
        m_poll->start();
        poll();
    }

    void poll()
    {
        QString why;
        bool changed = false;
        if (!openServer(m_conninfo, m_server, &why)) {
            closeServer();
            emit reported(false, m_teacher, why, false);
            return;
        }
        QSqlDatabase server = QSqlDatabase::database(m_server, false);
        readVersion(server);
        // Before the read: a place of this computer's is newer than any the server has now.
        const QMap<int, int> unsent = sendPlaces(server);
        QSqlQuery query(server);
        query.setForwardOnly(true);
        const QString place = m_version >= kPlacesVersion
                                      ? QStringLiteral("(SELECT consonant FROM tirnela.places "
                                                       "WHERE child = c.id ORDER BY id DESC LIMIT 1)")
                                      : QStringLiteral("NULL");
        if (!query.exec(QStringLiteral("SELECT has_table_privilege('tirnela.children', 'INSERT'), "
                                       "c.id, c.name, p.plan::text, %1 FROM (SELECT 1) one LEFT "
                                       "JOIN tirnela.children c ON true LEFT JOIN tirnela.plans p "
                                       "ON p.child = c.id ORDER BY c.id")
                                .arg(place))) {
            why = whyNot(query.lastError());
            // Let go of before the connection is closed.
            query = QSqlQuery();
            server = QSqlDatabase();
            closeServer();
            emit reported(false, m_teacher, why, false);
            return;
        }
        QList<family::Child> found;
        while (query.next()) {
            m_teacher = query.value(0).toBool();
            if (query.value(1).isNull())
                continue;
            family::Child child;
            child.id = localId(query.value(1).toInt());
            child.name = query.value(2).toString();
            child.plan = family::planFromJson(query.value(3).toByteArray(), &child.card);
            if (const qsizetype at = syllables::consonants().indexOf(query.value(4).toString());
                at >= 0)
                child.plan.consonant = int(at);
            // One the server could not take yet is still the newest.
            child.plan.consonant = unsent.value(child.id, child.plan.consonant);
            found << child;
        }
        query.finish();
        QList<family::Child> before;
        for (const family::Child &child : family::children()) {
            if (family::isGroupChild(child.id))
                before << child;
        }
        changed = !sameCards(before, found);
        // A child gone from the server was removed by the teacher: its rounds go from here too.
        for (const family::Child &child : std::as_const(before)) {
            const bool kept = std::any_of(found.cbegin(), found.cend(),
                                          [&](const family::Child &c) { return c.id == child.id; });
            if (!kept && !removeLocalRounds(child.id, &why)) {
                emit reported(true, m_teacher, why, false);
                return;
            }
        }
        if (changed && !family::keepGroupCopy(found))
            why = QStringLiteral("nie da się zapisać kopii dzieci grupy w pliku ustawień");
        emit reported(true, m_teacher, why, changed);
    }

    // A place handed over now: sent at once where the server answers, else by a poll.
    void keepPlaces()
    {
        QString why;
        if (!openServer(m_conninfo, m_server, &why)) {
            closeServer();
            return;
        }
        QSqlDatabase server = QSqlDatabase::database(m_server, false);
        sendPlaces(server);
    }

    // The teacher's changes, each in one transaction; the poll after it brings the copy.
    void change(const std::function<QString(QSqlDatabase &)> &what, quint64 ticket)
    {
        QString why;
        if (!openServer(m_conninfo, m_server, &why)) {
            closeServer();
            emit changeDone(ticket, why);
            return;
        }
        QSqlDatabase server = QSqlDatabase::database(m_server, false);
        server.transaction();
        // What failed has rolled back already.
        why = what(server);
        if (why.isEmpty() && !server.commit()) {
            why = whyNot(server.lastError());
            server.rollback();
        }
        if (why.contains(QLatin1String("permission denied")))
            why = computersMayNotChange();
        // The copy first, so that what answers the change finds it there.
        poll();
        emit changeDone(ticket, why);
    }

    void readGrid(quint64 ticket)
    {
        Grid grid = group::readGrid(m_conninfo);
        emit gridRead(ticket, grid);
    }

    void readChild(quint64 ticket, int child, QDate today, const std::function<void()> &between)
    {
        ChildRecord record;
        record.read = copyChild(child, between, &record.why, [&](QSqlDatabase &memory) {
            record.summary = results::db::summary(memory, child, today);
        });
        if (record.read)
            record.at = QDateTime::currentMSecsSinceEpoch();
        emit childRead(ticket, record);
    }

    void exportChild(quint64 ticket, int child, const QString &path,
                     const QMap<int, QString> &names)
    {
        QString why;
        bool written = false;
        const bool read = copyChild(child, {}, &why, [&](QSqlDatabase &memory) {
            QSaveFile file(path);
            written = file.open(QIODevice::WriteOnly)
                      && results::db::writeCsv(memory, names, file, &why, child) && file.commit();
            if (!written && why.isEmpty())
                why = file.errorString();
        });
        emit childExported(ticket, read, written, why);
    }

    void close()
    {
        m_poll->stop();
        closeServer();
        closeConnection(m_local);
    }

signals:
    void reported(bool reached, bool teacher, const QString &why, bool changed);
    void changeDone(quint64 ticket, const QString &why);
    void gridRead(quint64 ticket, const group::Grid &grid);
    void childRead(quint64 ticket, const group::ChildRecord &record);
    void childExported(quint64 ticket, bool read, bool written, const QString &why);

private:
    void closeServer()
    {
        closeConnection(m_server);
        m_version = 0;
    }

    // Once a connection, but again while old: the teacher may upgrade it meanwhile.
    int readVersion(QSqlDatabase &server)
    {
        if (m_version < kPlacesVersion)
            m_version = versionOf(server);
        return m_version;
    }

    // The places kept here, each added on the server and then forgotten here; those it could not
    // take yet come back. A child the server no longer has takes its place with it.
    QMap<int, int> sendPlaces(QSqlDatabase &server)
    {
        const QMap<int, int> kept = family::unsentPlaces();
        if (kept.isEmpty())
            return {};
        if (readVersion(server) < kPlacesVersion)
            return kept;
        QMap<int, int> unsent;
        QSqlQuery insert(server);
        insert.prepare(QStringLiteral("INSERT INTO tirnela.places (child, consonant) VALUES (?, ?)"));
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            insert.addBindValue(serverId(it.key()));
            insert.addBindValue(syllables::consonants().value(it.value()));
            if (insert.exec() || insert.lastError().nativeErrorCode() == kForeignKey)
                family::forgetUnsentPlace(it.key(), it.value());
            else
                unsent.insert(it.key(), it.value());
        }
        return unsent;
    }

    static bool sameCards(const QList<family::Child> &a, const QList<family::Child> &b)
    {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a[i].id != b[i].id || a[i].name != b[i].name || a[i].card != b[i].card
                || !(a[i].plan == b[i].plan))
                return false;
        }
        return true;
    }

    // The child's record in memory, given to `use`: this computer's rounds of it still in the
    // outbox first, the server's second. The sender commits on the server before it marks a round
    // sent here, so a round sent between the two reads is in both, and is taken once.
    bool copyChild(int child, const std::function<void()> &between, QString *why,
                   const std::function<void(QSqlDatabase &)> &use)
    {
        const QString name = nextName("dziecko");
        bool ok = false;
        {
            QSqlDatabase memory = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            memory.setDatabaseName(QStringLiteral(":memory:"));
            if (!memory.open())
                *why = memory.lastError().text();
            else
                ok = results::db::create(memory, why);
            QSet<QString> copied;
            ok = ok && copyOutbox(child, memory, &copied, why);
            if (ok && between)
                between();
            ok = ok && openServer(m_conninfo, m_server, why);
            if (ok) {
                QSqlDatabase server = QSqlDatabase::database(m_server, false);
                ok = copyRecord(server, memory, child, copied, nullptr, why);
            }
            if (!ok)
                closeServer(); // made anew at the next try
            if (ok)
                use(memory);
            memory.close();
        }
        QSqlDatabase::removeDatabase(name);
        return ok;
    }

    bool copyOutbox(int child, QSqlDatabase &memory, QSet<QString> *copied, QString *why)
    {
        if (!QFileInfo::exists(m_file))
            return true;
        if (!openLocal(why))
            return false;
        QSqlDatabase local = QSqlDatabase::database(m_local, false);
        results::db::Copy copy(memory);
        for (const results::db::Unsent &unsent :
             results::db::unsent(local, std::numeric_limits<int>::max())) {
            if (unsent.round.child != child)
                continue;
            if (!copy.add(unsent.round, why))
                return false;
            copied->insert(unsent.id);
        }
        return copy.commit(why);
    }

    bool removeLocalRounds(int child, QString *why)
    {
        // No file yet: nothing played here to remove.
        if (!QFileInfo::exists(m_file))
            return true;
        if (!openLocal(why))
            return false;
        QSqlDatabase local = QSqlDatabase::database(m_local, false);
        return results::db::removeChild(local, child, why);
    }

    bool openLocal(QString *why)
    {
        if (!QSqlDatabase::contains(m_local)) {
            QSqlDatabase local = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_local);
            local.setDatabaseName(m_file);
            local.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        }
        QSqlDatabase local = QSqlDatabase::database(m_local, false);
        if (!local.isOpen()) {
            // Its answers and its place in the outbox go with each round.
            if (!local.open() || !QSqlQuery(local).exec(QStringLiteral("PRAGMA foreign_keys = ON"))) {
                *why = local.lastError().text();
                local.close();
                return false;
            }
        }
        return true;
    }

    QString m_conninfo;
    QString m_file;
    QTimer *m_poll;
    QString m_server;
    QString m_local;
    bool m_teacher = false;
    int m_version = 0; // of the schema, as this connection read it; 0 before it did
};

Children::Children(const QString &conninfo, const QString &resultsFile, QObject *parent)
    : QObject(parent)
    , m_conninfo(conninfo)
    , m_thread(new QThread)
    , m_worker(new ChildrenWorker(conninfo, resultsFile))
{
    qRegisterMetaType<group::Grid>();
    qRegisterMetaType<group::ChildRecord>();
    m_thread->setObjectName(QStringLiteral("group-children"));
    m_worker->moveToThread(m_thread);
    connect(m_worker, &ChildrenWorker::reported, this, &Children::report);
    m_thread->start(QThread::LowPriority);
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->start(); });
}

Children::~Children()
{
    endThread(m_thread, m_worker, [worker = m_worker] { worker->close(); });
}

QTimer *Children::pollTimer() const
{
    return m_worker->pollTimer();
}

void Children::poll()
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->poll(); });
}

namespace {

quint64 nextTicket()
{
    static std::atomic<quint64> tickets {0};
    return ++tickets;
}

// The worker's answer with this ticket, once, on the context's thread.
template<typename... Args, typename Handler>
void onAnswer(ChildrenWorker *worker, void (ChildrenWorker::*signal)(quint64, Args...),
              QObject *context, quint64 ticket, Handler handler)
{
    // Held by the slot itself, so that it goes with it, also where the context goes first and
    // the answer never comes.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(worker, signal, context,
                                   [ticket, connection, handler](quint64 t, Args... args) {
                                       if (t != ticket)
                                           return;
                                       QObject::disconnect(*connection);
                                       handler(args...);
                                   });
}

template<typename What>
void ask(ChildrenWorker *worker, QObject *context, What what, Children::Done done)
{
    const quint64 ticket = nextTicket();
    onAnswer(worker, &ChildrenWorker::changeDone, context, ticket, [done](const QString &why) {
        if (done)
            done(why);
    });
    QMetaObject::invokeMethod(worker, [worker, what, ticket] {
        worker->change(std::function<QString(QSqlDatabase &)>(what), ticket);
    });
}

QString run(QSqlDatabase &server, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(server);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (query.exec())
        return {};
    const QSqlError error = query.lastError();
    const QString said = error.databaseText();
    // Before the statement is freed, which an aborted transaction refuses.
    server.rollback();
    if (said.contains(QLatin1String("duplicate key")))
        return QStringLiteral("W grupie jest już dziecko o tym imieniu.");
    return said.contains(QLatin1String("permission denied")) ? said : whyNot(error);
}

} // namespace

void Children::add(const QString &name, Done done)
{
    const QString trimmed = name.trimmed();
    // As on a computer of its own, a new child begins in capitals, as the method shows them first.
    family::Plan first;
    first.capitals = true;
    ask(m_worker, this, [trimmed, first](QSqlDatabase &server) {
        QString why = run(server, QStringLiteral("INSERT INTO tirnela.children (name) VALUES (?)"),
                          {trimmed});
        if (why.isEmpty())
            why = run(server, QStringLiteral("INSERT INTO tirnela.plans SELECT id, ?::jsonb || "
                                             "jsonb_build_object('karta', mod(id - 1, %1)) FROM "
                                             "tirnela.children WHERE name = ?")
                                      .arg(family::kCardColours),
                      {QString::fromUtf8(family::planToJson(first, 0)), trimmed});
        return why;
    }, done);
}

void Children::rename(int id, const QString &name, Done done)
{
    const QString trimmed = name.trimmed();
    ask(m_worker, this, [id, trimmed](QSqlDatabase &server) {
        return run(server, QStringLiteral("UPDATE tirnela.children SET name = ? WHERE id = ?"),
                   {trimmed, serverId(id)});
    }, done);
}

void Children::setPlan(int id, const family::Plan &plan, int card, Done done)
{
    const QString json = QString::fromUtf8(family::planToJson(plan, card));
    // Against the copy the page showed: a plan changed in another choice keeps the consonant a
    // computer may have moved the child to since.
    const bool moved = plan.consonant != family::child(id).plan.consonant;
    const QString consonant = syllables::consonants().value(plan.consonant);
    ask(m_worker, this, [id, json, moved, consonant](QSqlDatabase &server) {
        QString why = run(server, QStringLiteral("INSERT INTO tirnela.plans VALUES (?, ?::jsonb) "
                                                 "ON CONFLICT (child) DO UPDATE SET plan = "
                                                 "excluded.plan"),
                          {serverId(id), json});
        if (why.isEmpty() && moved && versionOf(server) >= kPlacesVersion) {
            why = run(server, QStringLiteral("INSERT INTO tirnela.places (child, consonant) "
                                             "VALUES (?, ?)"),
                      {serverId(id), consonant});
            // The teacher's choice is the newest: one this computer kept earlier is not sent.
            if (why.isEmpty())
                family::forgetUnsentPlace(id, family::unsentPlaces().value(id, -1));
        }
        return why;
    }, done);
}

void Children::addPlace(int id, int consonant)
{
    family::keepUnsentPlace(id, consonant);
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->keepPlaces(); });
}

void Children::remove(int id, Done done)
{
    ask(m_worker, this, [id](QSqlDatabase &server) {
        // Its rounds first, each computer's under the group's number; the answers go with them.
        QString why = run(server, QStringLiteral("DELETE FROM tirnela.rounds WHERE child = ?"),
                          {id});
        if (why.isEmpty())
            why = run(server, QStringLiteral("DELETE FROM tirnela.children WHERE id = ?"),
                      {serverId(id)});
        return why;
    }, done);
}

void Children::readGrid(std::function<void(const Grid &)> done)
{
    const quint64 ticket = nextTicket();
    onAnswer(m_worker, &ChildrenWorker::gridRead, this, ticket, [this, done](const Grid &grid) {
        if (grid.read)
            m_grid = grid;
        else
            m_grid.why = grid.why;
        if (done)
            done(m_grid);
    });
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, ticket] { worker->readGrid(ticket); });
}

void Children::readChild(int child, QDate today, std::function<void(const ChildRecord &)> done)
{
    const quint64 ticket = nextTicket();
    onAnswer(m_worker, &ChildrenWorker::childRead, this, ticket, [done](const ChildRecord &record) {
        if (done)
            done(record);
    });
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, ticket, child, today,
                                         between = m_betweenReads] {
        worker->readChild(ticket, child, today, between);
    });
}

void Children::exportChild(int child, const QString &path, const QMap<int, QString> &names,
                           std::function<void(bool read, bool written, const QString &why)> done)
{
    const quint64 ticket = nextTicket();
    onAnswer(m_worker, &ChildrenWorker::childExported, this, ticket,
             [done](bool read, bool written, const QString &why) {
                 if (done)
                     done(read, written, why);
             });
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, ticket, child, path, names] {
        worker->exportChild(ticket, child, path, names);
    });
}

void Children::report(bool reached, bool teacher, const QString &why, bool changed)
{
    m_reached = reached;
    m_teacher = teacher;
    m_why = why;
    if (changed)
        emit copyChanged();
    emit polled();
}

Grid readGrid(const QString &conninfo)
{
    Grid grid;
    const QString name = nextName("siatka");
    {
        if (!openServer(conninfo, name, &grid.why)) {
            closeConnection(name);
            return grid;
        }
        QSqlDatabase server = QSqlDatabase::database(name, false);
        QSqlQuery query(server);
        query.setForwardOnly(true);
        // The page's rule, on the server: known once the right answers since the newest miss are
        // five at least, over two days; practising once asked at all. The items are found by
        // skipping through the index by child, item and time, and each one's newest miss and the
        // rounds since it are read through it too, so that a large record is not read whole.
        const QString right = QStringLiteral("(a.tile >= 0 AND (a.tile = r.tile OR %1 = %2))")
                                      .arg(sounds::heardInSql(QStringLiteral("a.text")),
                                           sounds::heardInSql(QStringLiteral("r.asked")));
        const QString sql = QStringLiteral(
                "WITH RECURSIVE items AS ("
                " (SELECT child, activity, asked FROM tirnela.rounds WHERE child >= %2"
                "  ORDER BY child, activity, asked LIMIT 1)"
                " UNION ALL"
                " SELECT n.child, n.activity, n.asked FROM items i CROSS JOIN LATERAL"
                "  (SELECT r.child, r.activity, r.asked FROM tirnela.rounds r"
                "   WHERE (r.child, r.activity, r.asked) > (i.child, i.activity, i.asked)"
                "   ORDER BY r.child, r.activity, r.asked LIMIT 1) n)"
                " SELECT c.id, c.name, i.activity, i.asked, k.known"
                " FROM tirnela.children c LEFT JOIN (items i CROSS JOIN LATERAL"
                "  (SELECT count(*) >= %6 AND count(DISTINCT to_timestamp(s.at / 1000)::date) >= 2"
                "   AS known FROM tirnela.rounds s WHERE s.child = i.child"
                "   AND s.activity = i.activity AND s.asked = i.asked AND s.at > coalesce("
                "    (SELECT r.at FROM tirnela.rounds r JOIN tirnela.answers a ON a.round = r.id"
                "     AND a.try = 1 WHERE r.child = i.child AND r.activity = i.activity"
                "     AND r.asked = i.asked AND NOT %1 ORDER BY r.at DESC LIMIT 1), -1)) k)"
                "  ON i.child = c.id + %2 AND i.activity IN ('%3', '%4', '%5')"
                " ORDER BY c.name, c.id")
                                  .arg(right)
                                  .arg(family::kGroupIds)
                                  .arg(results::kFindLetter, results::kSay,
                                       results::kFindSyllable)
                                  .arg(results::kKnownRounds);
        if (!query.exec(sql)) {
            grid.why = whyNot(query.lastError());
        } else {
            while (query.next()) {
                const int id = localId(query.value(0).toInt());
                if (grid.children.isEmpty() || grid.children.constLast().id != id)
                    grid.children << GridChild {id, query.value(1).toString(), {}, {}};
                if (query.value(2).isNull())
                    continue;
                GridChild &child = grid.children.last();
                const Stage stage = query.value(4).toBool() ? Stage::Known : Stage::Practising;
                auto &items = query.value(2).toString() == results::kFindSyllable
                                      ? child.syllables
                                      : child.letters;
                const QString asked = query.value(3).toString().toLower();
                // A letter asked by two activities is known by the one that knows it.
                if (!items.contains(asked) || stage == Stage::Known)
                    items[asked] = stage;
            }
            grid.read = !query.lastError().isValid();
            if (!grid.read)
                grid.why = whyNot(query.lastError());
            grid.at = QDateTime::currentMSecsSinceEpoch();
        }
    }
    closeConnection(name);
    return grid;
}

} // namespace group

#include "groupchildren.moc"
