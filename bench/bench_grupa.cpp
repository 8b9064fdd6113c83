// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A preschool's group at scale, against a PostgreSQL 15 cluster of the bench's own.
//   bench_grupa send    30 computers, each with its own results' file and sender, keep a round
//                       every 10 s for BENCH_GRUPA_S seconds (300 by default); prints the rounds
//                       per second the server held, the delay from a round kept to its arrival
//                       (p50, p99, max) and whether every round arrived once
//   bench_grupa grid    25 children with 1,000,000 rounds on the server; prints the time to
//                       read the teacher's grid, BENCH_RUNS times (10 by default), and one
//                       child's page of its 40,000 rounds as a group computer reads it
#include "../tests/postgres.h"
#include "logic/family.h"
#include "logic/group.h"
#include "logic/groupchildren.h"
#include "logic/results.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Each of the two modes runs in its own function, and both begin with prepare(), whose connection
// string is then handed to the group code under test. In send() a timer on the event loop writes
// rounds into local SQLite files and wakes the senders. What reached the server is then asked of
// the cluster directly in SQL, not of the senders. grid() skips the senders, fills the tables with
// one SQL script and times the reads. main() must redirect the configuration and data folders
// before either mode joins the group. The exit code is 0 for a good run, 1 for a failed one and 2
// for wrong usage.
constexpr int kComputers = 30;
constexpr int kEveryMs = 10000;
constexpr int kChildren = 25;
// The 17280 ms between rounds in grid() is 200 days (17,280,000,000 ms) divided by this number, so
// the last round falls at the present. Change one and the other must follow.
constexpr qint64 kRounds = 1000000;

// An unset variable, text that is not a number, zero and a negative number all give the default,
// so callers can count on a result above zero as long as their default is.
int envInt(const char *name, int otherwise)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : otherwise;
}

struct Server
{
    std::unique_ptr<fixture::PostgresCluster> cluster;
    QString conninfo;
};

// A cluster with the group's database prepared by the teacher's role, and joined.
bool prepare(Server &server)
{
    // Held by the caller's Server, so the cluster lives as long as the mode that uses it.
    server.cluster = std::make_unique<fixture::PostgresCluster>();
    if (!server.cluster->running())
        return false;
    server.cluster->sql(QStringLiteral("CREATE ROLE pani LOGIN CREATEROLE"));
    server.cluster->sql(QStringLiteral("CREATE DATABASE przedszkole OWNER pani"));
    server.conninfo = server.cluster->conninfo(QStringLiteral("przedszkole"),
                                               QStringLiteral("pani"));
    // Joins as the database's owner; zero means success, as with an exit code.
    return group::joinFromCommandLine(server.conninfo) == 0;
}

// Takes the value at the nearest rank. With 10 values the median is at 0.5 * 9 + 0.5 = 5, the
// sixth smallest, and p99 is at 9.41, cut to 9, the largest. The list is passed by value, so
// sorting leaves the caller's order alone. An empty list gives 0.
double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[qsizetype(std::min<double>(values.size() - 1, p * (values.size() - 1) + 0.5))];
}

int send()
{
    // Declared before the folder and the computers, so it is destroyed after them and the senders
    // never outlive their server.
    Server server;
    if (!prepare(server))
        return 1;
    const int seconds = envInt("BENCH_GRUPA_S", 300);
    QTemporaryDir folder;
    struct Computer
    {
        QString file;
        QString connection;
        std::unique_ptr<group::Sender> sender;
        // Rounds written to this computer's own file, whether or not they have reached the server.
        int kept = 0;
    };
    std::vector<Computer> computers(kComputers);
    for (int i = 0; i < kComputers; ++i) {
        Computer &c = computers[size_t(i)];
        c.file = folder.filePath(QStringLiteral("wyniki%1.sqlite").arg(i));
        c.connection = QStringLiteral("komputer%1").arg(i);
        // The connection stays registered under its name after this handle goes out of scope; the
        // timer and the clean-up find it again by that name.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c.connection);
        if (!results::db::open(database, c.file).kept) {
            std::fprintf(stderr, "bench_grupa: cannot make %s\n", qPrintable(c.file));
            return 1;
        }
        c.sender = std::make_unique<group::Sender>(server.conninfo, c.file);
    }
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    // The computers' rounds spread over the ten seconds, as a room's children play.
    QTimer tick;
    int next = 0;
    // 10000 / 30 gives 333 ms between ticks, so a computer's turn comes every 30 * 333 = 9990 ms.
    const int step = kEveryMs / kComputers;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        Computer &c = computers[size_t(next % kComputers)];
        ++next;
        // The false asks for the connection as it stands, without trying to open it.
        QSqlDatabase database = QSqlDatabase::database(c.connection, false);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const results::Round round {now, 1, results::kFindLetter, c.kept % 9, QStringLiteral("a"),
                                    {{c.kept % 9, QStringLiteral("a"), now}}, now - 2000};
        QString why;
        // Each round gets a fresh UUID, which is what lets the count of distinct ids below show a
        // round stored twice. A failed write is not counted and wakes nobody, so it cannot pass
        // for a round lost on the way.
        if (results::db::write(database, round, &why, nullptr,
                               QUuid::createUuid().toString(QUuid::WithoutBraces))) {
            ++c.kept;
            c.sender->wake();
        }
        // Checked after the round is written, so the run ends with the first tick at or past the
        // deadline.
        if (now - start >= qint64(seconds) * 1000)
            QCoreApplication::quit();
    });
    // Qt's default coarse timer may be off by 5%, about 17 ms on a 333 ms step.
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(step);
    QCoreApplication::exec();
    // Taken before the wait below, so waiting for late rounds does not lower the rate.
    const double elapsed = (QDateTime::currentMSecsSinceEpoch() - start) / 1000.0;
    int kept = 0;
    for (const Computer &c : computers)
        kept += c.kept;
    // What is on its way arrives.
    QElapsedTimer drain;
    drain.start();
    QString arrived;
    // Gives up after 30 s; rounds still missing then show in the verdict and in the exit code.
    while (drain.elapsed() < 30000) {
        arrived = server.cluster->sql(QStringLiteral("SELECT count(*) FROM tirnela.rounds"),
                                      QStringLiteral("przedszkole"));
        if (arrived.toInt() >= kept)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
    // The delay is the server's time of receipt minus the computer's own time of the round, so the
    // two clocks must agree. string_agg packs all the delays into one value, which is split again
    // below.
    const QString delays = server.cluster->sql(
            QStringLiteral("SELECT string_agg((extract(epoch FROM received) * 1000 - at)::bigint"
                           "::text, ' ') FROM tirnela.rounds"),
            QStringLiteral("przedszkole"));
    QList<double> ms;
    for (const QString &d : delays.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        ms << d.toDouble();
    const QString twice = server.cluster->sql(
            QStringLiteral("SELECT count(*) - count(DISTINCT id) FROM tirnela.rounds"),
            QStringLiteral("przedszkole"));
    std::printf("  %d computers, a round each every %d s, for %d s\n", kComputers,
                kEveryMs / 1000, seconds);
    // The number of doubles is compared as text, so an empty answer does not pass for zero.
    std::printf("  rounds kept %d, arrived %d, kept twice %s: %s\n", kept, arrived.toInt(),
                qPrintable(twice), arrived.toInt() == kept && twice == QLatin1String("0")
                                           ? "nothing lost"
                                           : "LOST OR DOUBLED");
    std::printf("  held %.2f rounds/s over %.0f s (offered %.2f)\n", arrived.toDouble() / elapsed,
                elapsed, double(kComputers) * 1000 / kEveryMs);
    std::printf("  send delay ms: p50 %.0f  p99 %.0f  max %.0f\n", percentile(ms, 0.5),
                percentile(ms, 0.99), percentile(ms, 1.0));
    for (Computer &c : computers) {
        // The sender goes before its file's connection is closed. The handle used for closing is a
        // temporary, gone by the next statement, as removeDatabase() needs no handle left in use.
        c.sender.reset();
        QSqlDatabase::database(c.connection, false).close();
        QSqlDatabase::removeDatabase(c.connection);
    }
    return arrived.toInt() == kept ? 0 : 1;
}

int grid()
{
    Server server;
    if (!prepare(server))
        return 1;
    const int runs = envInt("BENCH_RUNS", 10);
    const QString base = QStringLiteral("przedszkole");
    // The script doubles its SQL modulo signs and halves them before arg() fills in the numbers.
    // Children come first, as plans and answers are selected from rows already inserted, and the
    // rounds expect the children's ids to start at kGroupIds + 1. Round i = 7 goes to child
    // kGroupIds + 8, is "Znajdź literę" since 7 % 3 = 1, and has tile 7 / 3 = 2 and the third
    // letter, "e". ANALYZE comes last, so that the planner has figures for the full tables.
    QString why;
    // 25 children; a million rounds of the letters and of "Znajdź sylabę" over 200 days, four
    // in five right at the first try.
    server.cluster->sql(
            QStringLiteral(
                    "INSERT INTO tirnela.children (name) SELECT 'dziecko ' || i FROM "
                    "generate_series(1, %1) i; INSERT INTO tirnela.plans SELECT id, '{}' FROM "
                    "tirnela.children; "
                    "INSERT INTO tirnela.rounds (id, child, at, activity, tile, asked) SELECT "
                    "md5(i::text)::uuid, %2 + 1 + i %% %1, %3 + i::bigint * 17280, "
                    "CASE WHEN i %% 3 = 0 THEN 'Znajdź sylabę' WHEN i %% 3 = 1 THEN "
                    "'Znajdź literę' ELSE 'Powiedz' END, (i / 3) %% 9, CASE WHEN i %% 3 = 0 THEN "
                    "(ARRAY['ma','me','mi','mo','mu','my','pa','pe','pi','po','pu','py','ta','te',"
                    "'ti','to','tu','ty'])[1 + (i / 7) %% 18] ELSE (ARRAY['a','ą','e','ę','i','o',"
                    "'ó','u','y'])[1 + (i / 3) %% 9] END FROM generate_series(1, %4) i; "
                    "INSERT INTO tirnela.answers SELECT r.id, 1, CASE WHEN random() < 0.8 THEN "
                    "r.tile ELSE (r.tile + 1) %% 9 END, CASE WHEN random() < 0.8 THEN r.asked "
                    "ELSE 'x' END, r.at + 1500, 0 FROM tirnela.rounds r; ANALYZE")
                    .replace(QStringLiteral("%%"), QStringLiteral("%"))
                    .arg(kChildren)
                    .arg(family::kGroupIds)
                    .arg(QDateTime::currentMSecsSinceEpoch() - 200LL * 86400000)
                    .arg(kRounds),
            base, {}, &why);
    if (!why.isEmpty()) {
        std::fprintf(stderr, "bench_grupa: %s\n", qPrintable(why));
        return 1;
    }
    std::printf("  %d children, %s rounds on the server\n", kChildren,
                qPrintable(server.cluster->sql(QStringLiteral("SELECT count(*) FROM "
                                                              "tirnela.rounds"),
                                               base)));
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const group::Grid read = group::readGrid(server.conninfo);
        // The clock is read before the result is checked, so the check is not timed.
        ms << timer.nsecsElapsed() / 1e6;
        if (!read.read || read.children.size() != kChildren) {
            std::fprintf(stderr, "bench_grupa: the grid was not read: %s\n", qPrintable(read.why));
            return 1;
        }
    }
    std::printf("  teacher's grid opened, ms: min %.0f  median %.0f  max %.0f  (target <= 300)\n",
                percentile(ms, 0), percentile(ms, 0.5), percentile(ms, 1));

    // One child's own page, its 40,000 rounds read from the server into a record in memory and
    // summed up there, from the ask to the answer on the asking thread.
    const int child = family::kGroupIds + 1;
    const QString rounds = server.cluster->sql(
            QStringLiteral("SELECT count(*) FROM tirnela.rounds WHERE child = %1").arg(child), base);
    QTemporaryDir folder;
    group::Children children(server.conninfo, folder.filePath(QStringLiteral("wyniki.sqlite")));
    QList<double> page;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        bool done = false;
        group::ChildRecord record;
        // The callback writes to this pass's locals by reference, so the pass must not end before
        // it has run. The loop below has no time limit and relies on the callback coming after a
        // failed read too.
        children.readChild(child, QDate::currentDate(), [&](const group::ChildRecord &read) {
            record = read;
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        page << timer.nsecsElapsed() / 1e6;
        // This child has rounds up to the present, so a summary without days counts as a failed
        // read.
        if (!record.read || record.summary.days.isEmpty()) {
            std::fprintf(stderr, "bench_grupa: the child's page was not read: %s\n",
                         qPrintable(record.why));
            return 1;
        }
    }
    std::printf("  a child's page (%s rounds) from the server, ms: min %.0f  median %.0f  "
                "p99 %.0f  (target <= 300)\n",
                qPrintable(rounds), percentile(page, 0), percentile(page, 0.5),
                percentile(page, 0.99));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The bench's own folders: the group it joins is nobody's.
    QTemporaryDir home;
    // Set before the group is joined, so that the join is kept in the temporary folder and not in
    // the user's own settings.
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    // value(1) is an empty string when no mode is given, which falls through to the usage line.
    const QString what = app.arguments().value(1);
    if (what == QLatin1String("send"))
        return send();
    if (what == QLatin1String("grid"))
        return grid();
    std::fprintf(stderr, "usage: bench_grupa send|grid\n");
    return 2;
}
