// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A preschool's group against a real PostgreSQL 15 cluster of the test's own: the real program
// joining it as the teacher and as the computers, each with folders of its own, and what the
// roles it prepares may and may not do.
#include "logic/family.h"
#include "logic/group.h"
#include "logic/results.h"
#include "modes/u_rodzic.h"
#include "platform/application.h"
#include "postgres.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <cstring>
#include <memory>

#include <signal.h>
#include <unistd.h>

namespace {

// The real program's answer to one command line.
struct Run
{
    // Stays -1 when the program did not end by itself, so a comparison with the exit statuses the
    // tests expect (0, 1 or 2) fails.
    int status = -1;
    QString out;
    QString err;
};

// A computer of the group: the real program with folders of its own.
class Computer
{
public:
    // The folder lives as long as the object: a second run() or join() on the same Computer sees
    // what the first one kept, while a new Computer starts with no group.
    Computer() { m_home.setAutoRemove(true); }

    // Runs the program to its end and blocks meanwhile, for at most 30 seconds. A crash or a
    // timeout marks the test failed and gives back the default Run; otherwise both streams come
    // back trimmed, which lets the tests compare whole messages without the final newline.
    Run run(const QStringList &args, const QMap<QString, QString> &more = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Data, settings and home all point into this computer's folder. The home matters to libpq
        // too: the tests put .pgpass and .pg_service.conf there.
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // libpq reads both of these from the environment. Inherited from whoever runs the tests,
        // they would supply a password or a service that the test never gave.
        env.remove(QStringLiteral("PGPASSWORD"));
        env.remove(QStringLiteral("PGSERVICE"));
        // Applied last, so a caller's entry can replace any of the values above or put back a
        // removed one.
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            env.insert(it.key(), it.value());
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TIRNELA_EXECUTABLE), args);
        Run result;
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) {
            // qFail() records the failure but does not leave the function, hence the explicit
            // return below with a status no test expects.
            QTest::qFail(qPrintable(QStringLiteral("the program did not end: ") + p.errorString()),
                         __FILE__, __LINE__);
            p.kill();
            p.waitForFinished();
            return result;
        }
        result.status = p.exitCode();
        result.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        result.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
        return result;
    }

    // The connection string travels as an argument of its own, with no shell between, so its
    // spaces and quotes need no escaping. An empty one asks the program to leave the group.
    Run join(const QString &conninfo) const
    {
        return run({QStringLiteral("--przedszkole"), conninfo});
    }

    // Reads the settings file itself rather than asking the program, under the same config folder
    // that run() hands over. A missing file or key gives an empty string, which the tests take as
    // "no group kept".
    QString kept() const
    {
        return QSettings(m_home.filePath(QStringLiteral("config/tirnela/tirnela.conf")),
                         QSettings::IniFormat)
                .value(QStringLiteral("przedszkole/polaczenie"))
                .toString();
    }

    QString home() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
};

// One line, no more, as a terminal shows it.
bool oneLine(const Run &run)
{
    // Takes whichever stream has text; the last condition below then rejects a run that wrote to
    // both. Since run() trimmed the text, a newline still found here means a second line.
    const QString said = run.out.isEmpty() ? run.err : run.out;
    return !said.isEmpty() && !said.contains(QLatin1Char('\n')) && (run.out.isEmpty() || run.err.isEmpty());
}

} // namespace

namespace {

// A finished round: each wrong tile is answered 100 ms after the start and the right one, last, at
// 200 ms. round(t, 5, {4}) has two answers, tile 4 at t + 100 and tile 5 at t + 200. The answer
// counts expected from the server rest on this rule of one more answer than wrong tiles.
results::Round round(qint64 at, int tile, const QList<int> &wrong = {})
{
    results::Round r {at, 1, results::kFindLetter, tile, QStringLiteral("a"), {}};
    for (int w : wrong)
        r.answers << results::Answer {w, QStringLiteral("e"), at + 100};
    r.answers << results::Answer {tile, QStringLiteral("a"), at + 200};
    return r;
}

// Waits for what the store was asked so far, its callbacks run.
void settle(results::Store &store)
{
    // The callback writes to this local by reference, so the loop must not be left before it has
    // run. This covers the store's own work only: what has reached the group's server is waited
    // for separately, with QTRY_COMPARE.
    bool done = false;
    store.flush([&done] { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Ticks the group's pause on its own thread; false when it was not running.
bool tickGroup(results::Store &store)
{
    // A store without such a timer counts as one whose pause is not running.
    QTimer *timer = store.groupRetryTimer();
    if (!timer)
        return false;
    // A QTimer belongs to its thread, so it is asked there and this thread blocks until the answer
    // is in. Called from the timer's own thread, the blocking connection would deadlock.
    bool active = false;
    QMetaObject::invokeMethod(timer, [&] { active = timer->isActive(); },
                              Qt::BlockingQueuedConnection);
    // Queued to the timer's thread, so this returns before the try has ended and true says only
    // that the pause was running. A second tickGroup() is answered after that try, because its
    // blocking question stands behind it in the same queue.
    if (active)
        QMetaObject::invokeMethod(timer, "timeout");
    return active;
}

// The test program again, as a computer of the group that plays rounds when told on its
// standard input, so that the test can kill it with SIGKILL mid-send. Each command is answered
// by one line.
int runComputer(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // main() comes here only with exactly three arguments, so argv[2], the path of the results'
    // file, is there.
    results::Store store(QString::fromLocal8Bit(argv[2]));
    while (store.opening())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QTextStream out(stdout);
    QTextStream in(stdin);
    // Taken once, with played counting on across commands, so that each round of this process has
    // a time of its own: "rounds 3" gives start + 0 to 2 and a following "rounds 2" gives start +
    // 3 and 4. groupRecord() tells rounds apart by that time.
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    int played = 0;
    // Ends when the test closes this process's standard input; returning then destroys the store
    // in the ordinary way, unlike the kill.
    for (QString line; in.readLineInto(&line);) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words[0] == QLatin1String("rounds")) {
            // The number of wrong answers goes 0, 1, 2 and round again, so three rounds from the
            // start have 1 + 2 + 3 = 6 answers. A missing or unreadable count is 0 and plays
            // nothing.
            for (int i = 0, n = words.value(1).toInt(); i < n; ++i, ++played)
                store.record(round(start + played, played % 9, QList<int>(played % 3, 8)));
            // Settled before the answer is written: once the test has read "played", the store is
            // done with these rounds, and a kill after that finds them in the file.
            settle(store);
            // endl also flushes. Without it the line would stay in the stream's buffer and the
            // test would wait for it in vain.
            out << "played " << played << Qt::endl;
        } else if (words[0] == QLatin1String("tick")) {
            out << (tickGroup(store) ? "ticked" : "not-running") << Qt::endl;
        } else if (words[0] == QLatin1String("status")) {
            // What the sender's thread reported since, as the parent's page would show it.
            QCoreApplication::processEvents();
            // The count comes before the text with a space after it, so a test can look for
            // "waiting 2 " and not be satisfied by 20.
            out << "waiting " << store.waitingForGroup() << ' ' << store.statusText() << Qt::endl;
        }
    }
    return 0;
}

// A results' file as another process sees it.
class LocalFile
{
public:
    explicit LocalFile(const QString &file)
    {
        // The connection's name is made from the object's address, so two LocalFiles alive at once
        // do not replace each other's connection, as addDatabase() would do with a repeated name.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        database.setDatabaseName(file);
        // The store may be writing to the same file from its own thread or process; a locked file
        // is waited for up to five seconds before a statement fails.
        database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        database.open();
    }
    ~LocalFile()
    {
        // Closed through a temporary handle that is gone by the next line: removeDatabase() wants
        // no QSqlDatabase object left that still uses the connection. The false keeps the lookup
        // from opening it.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // The first column of the first row. A failed statement and an empty result both give an
    // invalid QVariant, whose toInt() is 0.
    QVariant one(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        return query.exec(sql) && query.next() ? query.value(0) : QVariant();
    }
    bool exec(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        return query.exec(sql);
    }

private:
    QString m_name = QStringLiteral("local-%1").arg(quintptr(this));
};

// A link of the test's own between this namespace and one it makes, named after the process so
// that tests beside it do not meet; removed with the object, also after a failed test. Set down
// on this side, it drops whatever the other side sends without a word, as a cut cable does: the
// other side keeps its carrier-less link and a permanent neighbour, so nothing tells it.
class CutLink
{
public:
    // Builds both ends of the link in the order ip needs them. made() has to be asked before the
    // object is used, since a constructor cannot report that a step failed.
    CutLink()
    {
        const qint64 pid = QCoreApplication::applicationPid();
        m_namespace = QStringLiteral("tirnela-siec-%1").arg(pid);
        // Linux limits an interface's name to 15 characters; three letters and at most seven
        // digits stay within that.
        m_here = QStringLiteral("tsh%1").arg(pid % 10000000);
        m_there = QStringLiteral("tst%1").arg(pid % 10000000);
        const QString net = QStringLiteral("10.%1.%2.").arg(100 + pid / 16384 % 150).arg(pid / 64 % 256);
        const int base = int(pid % 64) * 4;
        m_server = net + QString::number(base + 1);
        m_computer = net + QString::number(base + 2);
        // The chain stops at the first command that fails. The order matters: the far end is given
        // its address and set up only after it has moved, because moving an interface to another
        // namespace takes it down and drops its addresses. address() too is reached only once the
        // pair exists.
        m_made = ip({QStringLiteral("netns"), QStringLiteral("add"), m_namespace})
                 && ip({QStringLiteral("link"), QStringLiteral("add"), m_here, QStringLiteral("type"),
                        QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), m_there})
                 && ip({QStringLiteral("link"), QStringLiteral("set"), m_there, QStringLiteral("netns"),
                        m_namespace})
                 && ip({QStringLiteral("addr"), QStringLiteral("add"), m_server + QStringLiteral("/30"),
                        QStringLiteral("dev"), m_here})
                 && ip({QStringLiteral("link"), QStringLiteral("set"), m_here, QStringLiteral("up")})
                 && there({QStringLiteral("addr"), QStringLiteral("add"),
                           m_computer + QStringLiteral("/30"), QStringLiteral("dev"), m_there})
                 && there({QStringLiteral("link"), QStringLiteral("set"), m_there, QStringLiteral("up")})
                 && there({QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
                           QStringLiteral("up")})
                 && there({QStringLiteral("neigh"), QStringLiteral("replace"), m_server,
                           QStringLiteral("lladdr"), address(), QStringLiteral("dev"), m_there,
                           QStringLiteral("nud"), QStringLiteral("permanent")});
    }
    ~CutLink()
    {
        // Deleting one end of a veth pair deletes the other with it, wherever it is. Both results
        // are ignored, as a constructor that stopped halfway may have left nothing to delete.
        ip({QStringLiteral("link"), QStringLiteral("del"), m_here});
        ip({QStringLiteral("netns"), QStringLiteral("del"), m_namespace});
    }

    bool made() const { return m_made; }
    QString server() const { return m_server; }
    // The /30 holds just the two ends of the link, which is all the server has to admit.
    QString network() const { return m_server + QStringLiteral("/30"); }
    QString name() const { return m_namespace; }
    // Only the interface's state changes. Its IPv4 address stays on it while it is down, so mend()
    // has nothing to assign again.
    bool cut() { return ip({QStringLiteral("link"), QStringLiteral("set"), m_here, QStringLiteral("down")}); }
    bool mend() { return ip({QStringLiteral("link"), QStringLiteral("set"), m_here, QStringLiteral("up")}); }

private:
    static bool ip(const QStringList &args)
    {
        QProcess p;
        // What ip complains about goes to the test's own error output, as the return value says
        // only that a command failed.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral("ip"), args);
        // False for a program that could not be started, ran over ten seconds, crashed or ended
        // with another status than 0.
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    bool there(const QStringList &args) const
    {
        // The -n option has to come before the object and its command; it makes ip work inside the
        // namespace while the process itself stays here.
        return ip(QStringList {QStringLiteral("-n"), m_namespace} + args);
    }
    QString address() const
    {
        // The hardware address of this end, which the other side's permanent neighbour entry
        // needs. The kernel's file ends with a newline, hence the trimming.
        QFile file(QStringLiteral("/sys/class/net/%1/address").arg(m_here));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
    }

    QString m_namespace, m_here, m_there, m_server, m_computer;
    bool m_made = false;
};

} // namespace

// Qt Test runs the private slots in the order declared, with init() before each of them and before
// each row of a _data slot. One cluster serves the whole run and each test gets a new database in
// it, but roles belong to the cluster: the tirnela_ roles and the grants made in one test are
// still there in the next. A test that stops the shared server has to start it again.
class TestPrzedszkole : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void teacherPreparesTheGroupAndComputersJoinIt();
    void computerCannotPrepareNorJoinWithoutItsRole();
    void passwordIsNeverKept_data();
    void passwordIsNeverKept();
    void leavingForgetsTheGroup();
    void serviceFileNamesTheGroup();
    void unreachableServerIsSaidInOneLine();
    void passwordFromPgpassOverTcp();
    void rights_data();
    void rights();
    void olderSchemaIsUpgradedByTheTeacher();
    void roundsArriveOnceThroughAStoppedServer();
    void wrongPasswordIsSaidAndTheChildPlaysOn();
    void killedMidSendEveryRoundArrivesOnce();
    void roundsWaitThroughACutNetwork();
    void groupRecordPrintedFromTheServer();
    void parentsPageSaysWhatWaitsAndWhy();

private:
    // The teacher's database prepared, and a computer's role and a teacher's one in it.
    void prepareGroup();
    // The link to this test's database as the given role; right only after init() has set m_base.
    QString conninfo(const QString &role) const { return m_cluster->conninfo(m_base, role); }
    QString base() const { return conninfo(QStringLiteral("pani")); }
    // Runs statements in this test's database. With an error pointer given, the test gets the
    // server's refusal as text to check. The default argument for the caller is evaluated where
    // sql() is called, so it names the line in the test and not this wrapper.
    QString sql(const QString &statements, const QString &role = {}, QString *error = nullptr,
                std::source_location caller = std::source_location::current()) const
    {
        return m_cluster->sql(statements, m_base, role, error, caller);
    }

    std::unique_ptr<fixture::PostgresCluster> m_cluster;
    QString m_base; // the preschool's database, a new one for each test
    // Never set back, so database names do not repeat within the run, however many data rows a
    // test has.
    int m_bases = 0;
};

void TestPrzedszkole::initTestCase()
{
    // The computers, a role of nobody's, and the teacher's helper only log in.
    m_cluster = fixture::groupCluster({QStringLiteral("sala1"), QStringLiteral("sala2"),
                                       QStringLiteral("obcy"), QStringLiteral("pomoc")});
    // When this fails, Qt Test runs none of the tests, which is why they use m_cluster without
    // checking it.
    QVERIFY(m_cluster);
}

void TestPrzedszkole::init()
{
    // The roles are the cluster's; each test its own database, owned by the teacher.
    m_base = QStringLiteral("przedszkole%1").arg(++m_bases);
    // Run for each data row as well, so a row of rights() never meets what another row left in the
    // tables.
    QVERIFY(fixture::groupBase(*m_cluster, m_base));
}

void TestPrzedszkole::cleanupTestCase()
{
    m_cluster.reset();
}

// Gets the group ready the way a teacher would, through the real program, instead of creating the
// schema by hand. The teacher's folders are gone when this returns; what stays is the database and
// the roles.
void TestPrzedszkole::prepareGroup()
{
    Computer teacher;
    const Run joined = teacher.join(base());
    // A failed comparison returns from this helper only: the test is marked failed and the grants
    // below are left out, but the calling test goes on.
    QCOMPARE(joined.status, 0);
    // Comes after the join because joining is what creates the two group roles. Granting a
    // membership that an earlier test already granted is harmless in PostgreSQL.
    m_cluster->sql(QStringLiteral("GRANT tirnela_komputer TO sala1, sala2; "
                                  "GRANT tirnela_nauczyciel TO pomoc"));
}

void TestPrzedszkole::teacherPreparesTheGroupAndComputersJoinIt()
{
    Computer teacher;
    const Run first = teacher.join(base());
    // The error text is compared before the output and the status, so a failed join shows its
    // reason in the log and not just a number.
    QCOMPARE(first.err, QString());
    QCOMPARE(first.out, QStringLiteral("Dołączono do grupy w bazie „%1” jako „pani”; "
                                       "przygotowano bazę").arg(m_base));
    QCOMPARE(first.status, 0);
    QCOMPARE(teacher.kept(), base());
    QCOMPARE(sql(QStringLiteral("SELECT version FROM tirnela.version")),
             QStringLiteral("2"));
    // Asked of the cluster's own catalogue. The f says that neither role can log in: they only
    // carry rights, and the login roles get these by membership.
    QCOMPARE(m_cluster->sql(QStringLiteral("SELECT rolname, rolcanlogin FROM pg_roles WHERE "
                                           "rolname LIKE 'tirnela%' ORDER BY 1")),
             QStringLiteral("tirnela_komputer|f\ntirnela_nauczyciel|f"));
    // Joining again finds it ready and makes nothing twice.
    const Run again = teacher.join(base());
    QCOMPARE(again.out, QStringLiteral("Dołączono do grupy w bazie „%1” jako „pani”; "
                                       "baza była gotowa").arg(m_base));

    // Granted directly, since prepareGroup() would join a teacher once more and this test is about
    // those joins themselves.
    m_cluster->sql(QStringLiteral("GRANT tirnela_komputer TO sala1, sala2"));
    for (const QString &role : {QStringLiteral("sala1"), QStringLiteral("sala2")}) {
        Computer computer;
        const Run joined = computer.join(conninfo(role));
        QCOMPARE(joined.out, QStringLiteral("Dołączono do grupy w bazie „%1” jako "
                                            "„%2”; baza była gotowa")
                                     .arg(m_base, role));
        QCOMPARE(joined.status, 0);
        // The connection string is kept word for word, which lets each computer of the group stay
        // under a role of its own.
        QCOMPARE(computer.kept(), conninfo(role));
    }
}

void TestPrzedszkole::computerCannotPrepareNorJoinWithoutItsRole()
{
    Computer computer;
    // The teacher has not joined in this test's new database yet, so the schema is missing,
    // whatever role memberships earlier tests left in the cluster.
    Run tried = computer.join(conninfo(QStringLiteral("sala1")));
    QCOMPARE(tried.status, 1);
    QVERIFY2(oneLine(tried), qPrintable(tried.err));
    QVERIFY2(tried.err.contains(QStringLiteral("nie jest jeszcze przygotowana")), qPrintable(tried.err));
    // A refused join must leave no trace: no half-made schema in the database here, and no group
    // kept on the computer below.
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = 'tirnela'")),
             QStringLiteral("0"));
    QCOMPARE(computer.kept(), QString());

    prepareGroup();
    // A login role the teacher never made a computer of the group.
    Computer stranger;
    tried = stranger.join(conninfo(QStringLiteral("obcy")));
    QCOMPARE(tried.status, 1);
    QVERIFY2(oneLine(tried), qPrintable(tried.err));
    // The refusal has to name the missing role, because granting it is what the teacher needs to
    // do.
    QVERIFY2(tried.err.contains(QStringLiteral("tirnela_komputer")), qPrintable(tried.err));
    QCOMPARE(stranger.kept(), QString());
}

// The first four rows and the last hold a password keyword in some spelling and must be refused.
// The remaining one has the same letters inside another keyword's quoted value and must pass, so a
// plain search for "password=" would not do.
void TestPrzedszkole::passwordIsNeverKept_data()
{
    QTest::addColumn<QString>("tail");
    QTest::addColumn<bool>("refused");
    QTest::newRow("password=") << QStringLiteral("password=tajne") << true;
    QTest::newRow("spaces") << QStringLiteral("password = tajne") << true;
    QTest::newRow("capitals") << QStringLiteral("PASSWORD=tajne") << true;
    QTest::newRow("quoted") << QStringLiteral("password='ta jne'") << true;
    QTest::newRow("a value that says it") << QStringLiteral("application_name='password=x'") << false;
    // The quoted value contains both a space and an equals sign; the keyword after it is found
    // only by a reader that knows where the quotes end.
    QTest::newRow("after a quoted value") << QStringLiteral("options='-c x=1' password=y") << true;
}

void TestPrzedszkole::passwordIsNeverKept()
{
    QFETCH(QString, tail);
    QFETCH(bool, refused);
    prepareGroup();
    Computer computer;
    // The tail is added to a string that would join by itself, so it alone decides between refusal
    // and success.
    const Run tried = computer.join(conninfo(QStringLiteral("sala1"))
                                    + QLatin1Char(' ') + tail);
    QVERIFY2(oneLine(tried), qPrintable(tried.out + tried.err));
    if (refused) {
        // Status 2 marks a command line that is refused, where a join that fails at the server or
        // for want of a role gives 1.
        QCOMPARE(tried.status, 2);
        QVERIFY2(tried.err.contains(QStringLiteral("~/.pgpass")), qPrintable(tried.err));
        // Stricter than an empty kept(): the settings file must not exist at all, so nothing of
        // the string was written anywhere in it.
        QVERIFY(!QFile::exists(computer.home() + QStringLiteral("/config/tirnela/tirnela.conf")));
    } else {
        QCOMPARE(tried.status, 0);
        QVERIFY(computer.kept().endsWith(tail));
    }
}

void TestPrzedszkole::leavingForgetsTheGroup()
{
    prepareGroup();
    Computer computer;
    QCOMPARE(computer.join(conninfo(QStringLiteral("sala1"))).status, 0);
    // The null string becomes an empty argument after --przedszkole, which means leave.
    Run left = computer.join(QString());
    QCOMPARE(left.status, 0);
    QCOMPARE(left.out, QStringLiteral("Opuszczono grupę; wyniki zostają tylko na tym komputerze"));
    QCOMPARE(computer.kept(), QString());
    // The same request in its other spelling, with an equals sign and nothing after it. By now
    // there is no group to leave: that is told apart in the message but is no error, so leaving
    // twice is fine.
    left = computer.run({QStringLiteral("--przedszkole=")});
    QCOMPARE(left.out, QStringLiteral("Ten komputer nie należał do grupy"));
    QCOMPARE(left.status, 0);
}

void TestPrzedszkole::serviceFileNamesTheGroup()
{
    prepareGroup();
    Computer computer;
    const QString services = computer.home() + QStringLiteral("/.pg_service.conf");
    QFile file(services);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The user and the database stand only in this file. A host that is a folder makes libpq use
    // the Unix socket in it instead of TCP.
    file.write(QStringLiteral("[grupa]\nhost=%1\nport=%2\ndbname=%3\nuser=sala1\n")
                       .arg(m_cluster->socketFolder())
                       .arg(m_cluster->port())
                       .arg(m_base)
                       .toUtf8());
    // Closed before the program starts, so that the section has left the buffer and can be read.
    file.close();
    const Run joined = computer.join(QStringLiteral("service=grupa"));
    QCOMPARE(joined.err, QString());
    // The message still names the database and the role, though the string given holds neither:
    // they have to come from the connection itself.
    QCOMPARE(joined.out, QStringLiteral("Dołączono do grupy w bazie „%1” jako „sala1”; baza była "
                                        "gotowa")
                                 .arg(m_base));
    // Just the reference is kept, not the settings it stood for, so the service file stays the one
    // place that says where the server is.
    QCOMPARE(computer.kept(), QStringLiteral("service=grupa"));
}

void TestPrzedszkole::unreachableServerIsSaidInOneLine()
{
    prepareGroup();
    // Stopped only after the group was prepared, so that the missing server is the sole reason for
    // the join to fail.
    QVERIFY(m_cluster->stop());
    Computer computer;
    const Run tried = computer.join(conninfo(QStringLiteral("sala1")));
    QCOMPARE(tried.status, 1);
    QVERIFY2(oneLine(tried), qPrintable(tried.err));
    // Only the beginning is compared; what follows may give more detail as long as oneLine() still
    // holds.
    QVERIFY2(tried.err.startsWith(QStringLiteral("tirnela: nie dołączono do grupy: nie da się "
                                                 "połączyć z serwerem grupy")),
             qPrintable(tried.err));
    QCOMPARE(computer.kept(), QString());
    // Started again, the same computer joins.
    QVERIFY(m_cluster->start());
    QCOMPARE(computer.join(conninfo(QStringLiteral("sala1"))).status, 0);
}

void TestPrzedszkole::passwordFromPgpassOverTcp()
{
    // A server apart from the shared one, because this one asks for a password over TCP.
    fixture::PostgresCluster server(true);
    QVERIFY(server.running());
    server.makeRole(QStringLiteral("pani"), QStringLiteral("kredki"), QStringLiteral("CREATEROLE"));
    server.sql(QStringLiteral("CREATE DATABASE przedszkole OWNER pani"));
    const QString conninfo = server.tcpConninfo(QStringLiteral("przedszkole"), QStringLiteral("pani"));
    Computer teacher;
    const QString pgpass = teacher.home() + QStringLiteral("/.pgpass");
    const auto writePgpass = [&](const QString &password) {
        QFile file(pgpass);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The fields are host, port, database, user and password, and libpq takes the line only if
        // the first four match the connection. The host is therefore written as the address that
        // the connection uses.
        file.write(QStringLiteral("127.0.0.1:%1:przedszkole:pani:%2\n").arg(server.port()).arg(password).toUtf8());
        file.close();
        // libpq ignores a password file that the group or others may read, so without this the
        // right password would never be used.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    };

    // No password file yet. This and the next two tries walk through a missing, a wrong and a
    // right password; the first two must end in different messages, as the user has to do
    // something different about each.
    Run tried = teacher.join(conninfo);
    QCOMPARE(tried.status, 1);
    QCOMPARE(tried.err, QStringLiteral("tirnela: nie dołączono do grupy: serwer grupy prosi o "
                                       "hasło, a nie ma go w ~/.pgpass ani w pliku usług"));
    writePgpass(QStringLiteral("flamastry"));
    tried = teacher.join(conninfo);
    QCOMPARE(tried.status, 1);
    QCOMPARE(tried.err, QStringLiteral("tirnela: nie dołączono do grupy: serwer grupy nie przyjął "
                                       "hasła (sprawdź ~/.pgpass albo plik usług)"));
    writePgpass(QStringLiteral("kredki"));
    tried = teacher.join(conninfo);
    QCOMPARE(tried.err, QString());
    QCOMPARE(tried.status, 0);
    // The password was used but must not find its way into the kept connection string.
    QVERIFY(!teacher.kept().contains(QStringLiteral("kredki")));
}

// Sixteen statements, each tried by a computer's role, a teacher's role and a role without any
// membership, which makes 48 rows. The two flags beside each statement are for the computer and
// the teacher, in that order.
void TestPrzedszkole::rights_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("allowed");
    // The computer column is left out: the server fills it in with the role that inserts, so a
    // computer does not say who it is.
    const QString round = QStringLiteral("INSERT INTO tirnela.rounds (id, child, at, activity, tile, "
                                         "asked) VALUES ('%1', 1, 0, 'Znajdź literę', 0, 'a')");
    const QString newRound = round.arg(QStringLiteral("00000000-0000-0000-0000-000000000002"));
    // Names the computer itself. That is refused to a computer's role, or one could write rounds
    // in another's name, and allowed to the teacher.
    const QString asAnother = QStringLiteral("INSERT INTO tirnela.rounds (id, computer, child, at, "
                                             "activity, tile, asked) VALUES ('00000000-0000-0000-"
                                             "0000-000000000003', 'sala2', 1, 0, 'Znajdź literę', "
                                             "0, 'a')");
    const QString del = QStringLiteral("DELETE FROM tirnela.rounds");
    const QString upd = QStringLiteral("UPDATE tirnela.rounds SET asked = 'e'");
    const QString delAnswer = QStringLiteral("DELETE FROM tirnela.answers");
    const QString child = QStringLiteral("INSERT INTO tirnela.children (id, name) VALUES (3, 'Ewa')");
    const QString rename = QStringLiteral("UPDATE tirnela.children SET name = 'Ala' WHERE id = 1");
    // For child 1, because rights() has already given child 2 a plan.
    const QString plan = QStringLiteral("INSERT INTO tirnela.plans VALUES (1, '{}')");
    const QString changePlan = QStringLiteral("UPDATE tirnela.plans SET plan = '{\"wielkie\": true}'");
    const QString delPlan = QStringLiteral("DELETE FROM tirnela.plans");
    const QString place = QStringLiteral("INSERT INTO tirnela.places (child, consonant) VALUES (2, 'm')");
    const QString placeAsAnother = QStringLiteral("INSERT INTO tirnela.places (child, consonant, "
                                                  "computer) VALUES (2, 'm', 'sala2')");
    const QString changePlace = QStringLiteral("UPDATE tirnela.places SET consonant = 'l'");
    const QString delPlace = QStringLiteral("DELETE FROM tirnela.places");
    // The tables are joined without a condition only to touch each of them in one statement: the
    // number does not matter, but one table without the right to read fails the whole.
    const QString read = QStringLiteral("SELECT count(*) FROM tirnela.rounds, tirnela.children, "
                                        "tirnela.plans, tirnela.answers, tirnela.version, "
                                        "tirnela.places");
    const QString version = QStringLiteral("UPDATE tirnela.version SET version = 9");
    for (const auto &[name, sql, computer, teacher] : std::initializer_list<std::tuple<const char *, QString, bool, bool>> {
                 {"add a round", newRound, true, true},
                 {"add a round as another computer", asAnother, false, true},
                 {"delete a round", del, false, true},
                 {"delete an answer", delAnswer, false, true},
                 {"change a round", upd, false, false},
                 {"add a child", child, false, true},
                 {"rename a child", rename, false, true},
                 {"add a plan", plan, false, true},
                 {"change a plan", changePlan, false, true},
                 {"delete a plan", delPlan, false, true},
                 {"add a place", place, true, true},
                 {"add a place as another computer", placeAsAnother, false, true},
                 {"change a place", changePlace, false, false},
                 {"delete a place", delPlace, false, true},
                 {"read everything", read, true, true},
                 {"change the version", version, false, false},
         }) {
        QTest::addRow("computer: %s", name) << QStringLiteral("sala1") << sql << computer;
        QTest::addRow("teacher: %s", name) << QStringLiteral("pomoc") << sql << teacher;
        // False for reading too: a role that can log in to the cluster but is in neither group
        // must not even see the records.
        QTest::addRow("stranger: %s", name) << QStringLiteral("obcy") << sql << false;
    }
}

void TestPrzedszkole::rights()
{
    QFETCH(QString, role);
    QFETCH(QString, statement);
    QFETCH(bool, allowed);
    prepareGroup();
    // Every table a statement below touches gets a row first, so that a delete or an update has
    // something to change. The round's id ends in 1, while those the statements insert end in 2
    // and 3, so no key clashes.
    sql(QStringLiteral("INSERT INTO tirnela.rounds (id, child, at, activity, tile, asked) "
                       "VALUES ('00000000-0000-0000-0000-000000000001', 1, 0, 'Znajdź literę', "
                       "0, 'a'); INSERT INTO tirnela.answers VALUES "
                       "('00000000-0000-0000-0000-000000000001', 1, 0, 'a', 0); "
                       "INSERT INTO tirnela.children (id, name) VALUES (1, 'Ola'), (2, 'Jan'); "
                       "INSERT INTO tirnela.plans VALUES (2, '{}'); "
                       "INSERT INTO tirnela.places (child, consonant) VALUES (2, 'p')"),
        QStringLiteral("pani"));
    // The contents that matter from each table, drawn into one row of text. Comparing it before
    // and after shows a change in any of them without knowing which statement ran.
    const QString state = QStringLiteral(
            "SELECT (SELECT string_agg(id || asked, ',') FROM tirnela.rounds), "
            "(SELECT count(*) FROM tirnela.answers), "
            "(SELECT string_agg(name, ',' ORDER BY id) FROM tirnela.children), "
            "(SELECT string_agg(child || ':' || plan::text, ',' ORDER BY child) FROM "
            "tirnela.plans), (SELECT max(version) FROM tirnela.version), "
            "(SELECT string_agg(child || consonant || computer, ',' ORDER BY id) FROM "
            "tirnela.places)");
    const QString before = sql(state);
    QString error;
    if (allowed) {
        // Seen changed inside the role's own transaction, then undone.
        const QString inside = sql(QStringLiteral("BEGIN; %1; %2; ROLLBACK").arg(statement, state),
                                   role, &error);
        QCOMPARE(error, QString());
        // Reading changes nothing, so for it the absence of an error is the whole check.
        if (!statement.startsWith(QLatin1String("SELECT")))
            QVERIFY2(inside.section(QLatin1Char('\n'), -1) != before, qPrintable(inside));
    } else {
        sql(statement, role, &error);
        // The refusal has to be one of rights: a broken key or a mistyped statement would also be
        // an error but would prove nothing here.
        QVERIFY2(error.contains(QStringLiteral("permission denied")), qPrintable(error));
    }
    // Holds on both ways: the allowed change was rolled back and the refused one never took place.
    QCOMPARE(sql(state), before);
}

void TestPrzedszkole::olderSchemaIsUpgradedByTheTeacher()
{
    prepareGroup();
    // The id is left to the server, so the statements below look it up in the table instead of
    // assuming it.
    sql(QStringLiteral("INSERT INTO tirnela.children (name) VALUES ('Ola')"), QStringLiteral("pani"));
    // The schema as the program's first version made it, with a round of Ola's, one of a
    // computer's own child, and one of a child the teacher removed as a computer sent it.
    sql(QStringLiteral("DROP TABLE tirnela.places; ALTER TABLE tirnela.rounds DROP COLUMN "
                       "group_child; UPDATE tirnela.version SET version = 1"));
    const QString played = QStringLiteral("INSERT INTO tirnela.rounds (id, child, at, activity, "
                                          "tile, asked) VALUES (gen_random_uuid(), %1, 1, "
                                          "'Znajdź literę', 0, 'a')");
    // A computer's rounds refer to a group's child by its id raised by kGroupIds. Were Ola's id 1,
    // the three rounds would be for children kGroupIds + 1, 3 and kGroupIds + 2: hers, the
    // computer's own child, and one that is in no table.
    sql(played.arg(QStringLiteral("(SELECT id + %1 FROM tirnela.children)").arg(family::kGroupIds))
                + QLatin1Char(';') + played.arg(3) + QLatin1Char(';')
                + played.arg(QStringLiteral("(SELECT id + %1 + 1 FROM tirnela.children)")
                                     .arg(family::kGroupIds)),
        QStringLiteral("sala1"));
    const QString version = QStringLiteral("SELECT max(version) FROM tirnela.version");
    // Neither a computer's role nor a second teacher's may create in the schema: they join it as
    // it is.
    for (const QString &role : {QStringLiteral("sala1"), QStringLiteral("pomoc")}) {
        Computer computer;
        const Run joined = computer.join(conninfo(role));
        QCOMPARE(joined.err, QString());
        QCOMPARE(joined.out, QStringLiteral("Dołączono do grupy w bazie „%1” jako „%2”; baza była "
                                            "gotowa")
                                     .arg(m_base, role));
        // Read after each of the two joins: they succeed against the old schema and leave its
        // version alone.
        QCOMPARE(sql(version), QStringLiteral("1"));
    }
    Computer teacher;
    Run joined = teacher.join(base());
    QCOMPARE(joined.err, QString());
    QCOMPARE(joined.out, QStringLiteral("Dołączono do grupy w bazie „%1” jako „pani”; "
                                        "uaktualniono bazę")
                                 .arg(m_base));
    QCOMPARE(joined.status, 0);
    QCOMPARE(sql(version), QStringLiteral("2"));
    // The removed child's round is gone, and the server refuses another.
    QCOMPARE(sql(QStringLiteral("SELECT string_agg(coalesce(group_child::text, '-'), ' ' ORDER "
                                "BY child) FROM tirnela.rounds")),
             sql(QStringLiteral("SELECT '- ' || id FROM tirnela.children")));
    QString refused;
    // The same insert as the third one above. The old schema accepted it; the upgraded one ties a
    // group's child to the children's table.
    sql(played.arg(QStringLiteral("(SELECT id + %1 + 1 FROM tirnela.children)")
                           .arg(family::kGroupIds)),
        QStringLiteral("sala1"), &refused);
    QVERIFY2(refused.contains(QLatin1String("foreign key")), qPrintable(refused));
    // With the rights a new schema has.
    sql(QStringLiteral("INSERT INTO tirnela.places (child, consonant) SELECT id, 'm' FROM "
                       "tirnela.children"),
        QStringLiteral("sala1"));
    QString error;
    sql(QStringLiteral("DELETE FROM tirnela.places"), QStringLiteral("sala1"), &error);
    QVERIFY2(error.contains(QStringLiteral("permission denied")), qPrintable(error));
    // Read as the second teacher, so that role's right on the new table is checked as well. The
    // text is the consonant m followed by sala1, which the server filled in by itself.
    QCOMPARE(sql(QStringLiteral("SELECT consonant || computer FROM tirnela.places"),
                 QStringLiteral("pomoc")),
             QStringLiteral("msala1"));
    // The version is current now, so the same teacher upgrades nothing a second time.
    joined = teacher.join(base());
    QVERIFY2(joined.out.endsWith(QStringLiteral("baza była gotowa")), qPrintable(joined.out));
}

// The group's record, as the teacher reads it: rounds, their answers, and the computers.
QString groupRecord(const fixture::PostgresCluster &cluster, const QString &base)
{
    // Gives, for example, "3 6 3". The tests give each round of a computer a time of its own, so
    // the first and last numbers agree only while no round has been stored twice.
    return cluster.sql(QStringLiteral("SELECT (SELECT count(*) FROM tirnela.rounds) || ' ' || "
                                      "(SELECT count(*) FROM tirnela.answers) || ' ' || "
                                      "(SELECT count(DISTINCT (computer, at)) FROM tirnela.rounds)"),
                       base);
}

// Runs the store inside the test process: the server is stopped and started around it, and the
// sender's pause is ticked by hand so that the test need not sit it out.
void TestPrzedszkole::roundsArriveOnceThroughAStoppedServer()
{
    prepareGroup();
    QTemporaryDir folders;
    // Set before setJoined(), as both it and the store in this process find their settings through
    // this variable. Computer::run() puts its own folders in its place.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folders.filePath(QStringLiteral("config"))));
    QVERIFY(group::setJoined(conninfo(QStringLiteral("sala1"))));
    const QString file = folders.filePath(QStringLiteral("wyniki.sqlite"));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    {
        results::Store store(file);
        for (int i = 0; i < 3; ++i)
            store.record(round(now + i, i, {4}));
        settle(store);
        // The sending goes on in another thread after settle() returned, so the server is asked
        // until it has 3 rounds with 2 answers each.
        QTRY_COMPARE(groupRecord(*m_cluster, m_base), QStringLiteral("3 6 3"));
        // Waited for separately: a batch is first committed on the server and only then marked as
        // sent in the file, so for a moment the rounds are in both.
        QTRY_COMPARE(store.waitingForGroup(), 0);
        QCOMPARE(store.statusText(),
                 QStringLiteral("Wyniki są zapisywane na tym komputerze i wysyłane do grupy."));

        // The server goes while the child plays: the rounds wait, said with when they began to.
        QVERIFY(m_cluster->stop());
        store.record(round(now + 10, 5));
        store.record(round(now + 11, 6));
        settle(store);
        QTRY_COMPARE(store.waitingForGroup(), 2);
        QVERIFY(store.status().kept);
        // The text gives the time of the oldest waiting round, now + 10, and not of the latest
        // one.
        const QString since = QDateTime::fromMSecsSinceEpoch(now + 10).toString(QStringLiteral("HH:mm"));
        QVERIFY2(store.statusText().startsWith(
                         QStringLiteral("Wyniki są zapisywane na tym komputerze i wysyłane do "
                                        "grupy. 2 rundy czekają na wysłanie do grupy od %1: nie da "
                                        "się połączyć z serwerem grupy")
                                 .arg(since)),
                 qPrintable(store.statusText()));
        // A round played within the pause waits for its tick, as the one before it.
        store.record(round(now + 12, 7));
        settle(store);
        QTRY_COMPARE(store.waitingForGroup(), 3);
        // True because the failed send left the pause running; the round just added did not start
        // a try of its own.
        QVERIFY(tickGroup(store)); // the server is still away
        QTRY_COMPARE(store.waitingForGroup(), 3);
        QVERIFY(m_cluster->start());
        // The pause runs again after the failed try, and this tick, with the server back, sends
        // all three waiting rounds.
        QVERIFY(tickGroup(store));
        QTRY_COMPARE(store.waitingForGroup(), 0);
        // Three rounds of two answers and three of one make 9 answers.
        QCOMPARE(groupRecord(*m_cluster, m_base), QStringLiteral("6 9 6"));
        // With nothing left to send the pause must have stopped.
        QVERIFY(!tickGroup(store));
    }
    // The store's end closes the sender's connections, here and on the server.
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QVERIFY2(!name.startsWith(QLatin1String("tirnela-group-"))
                         && !name.startsWith(QLatin1String("tirnela-outbox-")),
                 qPrintable(name));
    }
    // A server process may outlive its client by a moment, so the count is asked until it drops to
    // 0.
    QTRY_COMPARE(m_cluster->sql(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                               "usename = 'sala1'"),
                                m_base),
                 QStringLiteral("0"));
    QCOMPARE(LocalFile(file).one(QStringLiteral("SELECT count(*) FROM outbox")).toInt(), 0);
    // For each round the computer, the tile asked and the tiles answered in the order of tries.
    // "sala1:0:4,0" is tile 0 missed once with tile 4, and a round with one answer shows just
    // that.
    QCOMPARE(m_cluster->sql(QStringLiteral("SELECT string_agg(computer || ':' || tile || ':' || "
                                           "(SELECT string_agg(a.tile::text, ',' ORDER BY try) FROM "
                                           "tirnela.answers a WHERE a.round = r.id), ' ' ORDER BY at) "
                                           "FROM tirnela.rounds r"),
                            m_base),
             QStringLiteral("sala1:0:4,0 sala1:1:4,1 sala1:2:4,2 sala1:5:5 sala1:6:6 sala1:7:7"));
}

void TestPrzedszkole::wrongPasswordIsSaidAndTheChildPlaysOn()
{
    fixture::PostgresCluster server(true);
    QVERIFY(server.running());
    server.makeRole(QStringLiteral("pani"), QStringLiteral("kredki"), QStringLiteral("CREATEROLE"));
    server.sql(QStringLiteral("CREATE DATABASE przedszkole OWNER pani"));
    QTemporaryDir folders;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folders.filePath(QStringLiteral("config"))));
    const QString pgpass = folders.filePath(QStringLiteral("pgpass"));
    QFile file(pgpass);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Stars match any host, port and database, so this file needs no rewriting for the port the
    // server got.
    file.write(QStringLiteral("*:*:*:pani:kredki\n").toUtf8());
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    // Here the test process itself connects, with the real user's home, so the password file is
    // named outright instead of being put into a folder of a Computer.
    qputenv("PGPASSFILE", QFile::encodeName(pgpass));
    // Joined while the password was right; the server's was changed since.
    QVERIFY(group::setJoined(server.tcpConninfo(QStringLiteral("przedszkole"), QStringLiteral("pani"))));
    // Prepares the group through the program's own functions and a connection of the test's,
    // without starting the program.
    QSqlDatabase probe = group::addConnection(QStringLiteral("probe"), group::joined());
    QVERIFY(probe.open());
    QVERIFY(group::prepare(probe).ready);
    probe.close();
    // The handle is emptied before the connection is removed, because Qt warns about a connection
    // still in use otherwise.
    probe = {};
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    // PostgreSQL checks the password when a connection opens, so the store created below is the
    // first to meet the change.
    server.sql(QStringLiteral("ALTER ROLE pani PASSWORD 'flamastry'"));

    results::Store store(folders.filePath(QStringLiteral("wyniki.sqlite")));
    store.record(round(QDateTime::currentMSecsSinceEpoch(), 0));
    settle(store);
    QTRY_COMPARE(store.waitingForGroup(), 1);
    // The failure is the group's only: the round is still kept in the computer's own file.
    QVERIFY(store.status().kept);
    QVERIFY2(store.statusText().endsWith(QStringLiteral("1 runda czeka na wysłanie do grupy od %1: "
                                                        "serwer grupy nie przyjął hasła (sprawdź "
                                                        "~/.pgpass albo plik usług)."
                                                        ).arg(QTime::currentTime().toString(QStringLiteral("HH:mm")))),
             qPrintable(store.statusText()));
    // The server takes the old password again and the same store sends at the next try: the
    // refusal must not make it give up for good.
    server.sql(QStringLiteral("ALTER ROLE pani PASSWORD 'kredki'"));
    QVERIFY(tickGroup(store));
    QTRY_COMPARE(store.waitingForGroup(), 0);
    // Removed so that the tests after this one, and the programs they start, do not inherit the
    // file.
    qunsetenv("PGPASSFILE");
}

void TestPrzedszkole::killedMidSendEveryRoundArrivesOnce()
{
    prepareGroup();
    struct Home
    {
        QTemporaryDir dir;
        QString file() const { return dir.filePath(QStringLiteral("wyniki.sqlite")); }
    };
    Home first, second;
    // Writes the setting straight into the file, without the program. QSettings saves it when the
    // local object goes, which is before any process is started.
    const auto join = [this](const Home &home, const QString &role) {
        QSettings conf(home.dir.filePath(QStringLiteral("config/tirnela/tirnela.conf")), QSettings::IniFormat);
        conf.setValue(QStringLiteral("przedszkole/polaczenie"), conninfo(role));
    };
    join(first, QStringLiteral("sala1"));
    join(second, QStringLiteral("sala2"));
    // Each process gets its settings folder through its own environment, so the two computers can
    // run side by side under different roles.
    const auto start = [](QProcess &p, const Home &home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.dir.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--computer"), home.file()});
        return p.waitForStarted();
    };
    // Sends one command and waits for its one line. A silence of 20 seconds or a process that
    // ended gives an empty string, which fails the comparison around the call.
    const auto ask = [](QProcess &p, const QByteArray &command) {
        p.write(command + '\n');
        while (!p.canReadLine())
            if (!p.waitForReadyRead(20000))
                return QString();
        return QString::fromUtf8(p.readLine()).trimmed();
    };

    // Played while the server was away: 250 rounds wait in the first computer's file.
    QVERIFY(m_cluster->stop());
    QProcess computer;
    QVERIFY(start(computer, first));
    QCOMPARE(ask(computer, "rounds 250"), QStringLiteral("played 250"));
    QTRY_COMPARE(LocalFile(first.file()).one(QStringLiteral("SELECT count(*) FROM outbox")).toInt(), 250);
    QVERIFY(m_cluster->start());
    {
        // The file held by another writer: the first batch commits on the server and cannot be
        // marked sent; the program is killed right then.
        LocalFile lock(first.file());
        // IMMEDIATE takes SQLite's write lock at once instead of at the first write, so the sender
        // cannot slip in between.
        QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QCOMPARE(ask(computer, "tick"), QStringLiteral("ticked"));
        // Only the number of rounds is taken from the record. It stops at one batch, because the
        // sender cannot go on before that batch is marked.
        QTRY_COMPARE(groupRecord(*m_cluster, m_base).section(QLatin1Char(' '), 0, 0),
                     QString::number(group::kBatch));
        ::kill(pid_t(computer.processId()), SIGKILL);
        QVERIFY(computer.waitForFinished());
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
    }
    // The file still lists the whole 250, the batch on the server included. The next start must
    // therefore send that batch again, and the server must keep it once.
    QCOMPARE(LocalFile(first.file()).one(QStringLiteral("SELECT count(*) FROM outbox")).toInt(), 250);

    // Started again beside a second computer of the group playing: each round there once.
    QProcess again, other;
    QVERIFY(start(again, first));
    QVERIFY(start(other, second));
    QCOMPARE(ask(other, "rounds 40"), QStringLiteral("played 40"));
    QCOMPARE(ask(again, "rounds 10"), QStringLiteral("played 10"));
    // Rounds of 0, 1 or 2 wrong answers before the right one: 250 and 10 of the first computer's
    // runs, 40 of the other's.
    int answers = 0;
    // The wrong answers go round in threes, so three rounds make 6. 250 rounds make 83 * 6 + 1 =
    // 499, the 10 make 19 and the 40 make 79, together 597. The sums are taken apart because each
    // process counts its rounds from 0.
    for (int i = 0; i < 250; ++i)
        answers += 1 + i % 3;
    for (int i = 0; i < 10; ++i)
        answers += 1 + i % 3;
    for (int i = 0; i < 40; ++i)
        answers += 1 + i % 3;
    // The first and the last 300 together say that all rounds arrived and that the repeated batch
    // was not stored twice. More time than usual, as the rounds go in batches.
    QTRY_COMPARE_WITH_TIMEOUT(groupRecord(*m_cluster, m_base),
                              QStringLiteral("300 %1 300").arg(answers), 20000);
    QTRY_COMPARE(LocalFile(first.file()).one(QStringLiteral("SELECT count(*) FROM outbox")).toInt(), 0);
    QCOMPARE(m_cluster->sql(QStringLiteral("SELECT string_agg(computer || ' ' || n, ', ' ORDER BY computer) FROM "
                                           "(SELECT computer, count(*) n FROM tirnela.rounds GROUP BY computer) c"),
                            m_base),
             QStringLiteral("sala1 260, sala2 40"));
    // The end of their input ends the processes' command loops, so they leave by themselves and
    // are not killed when the QProcess objects go.
    again.closeWriteChannel();
    other.closeWriteChannel();
    QVERIFY(again.waitForFinished());
    QVERIFY(other.waitForFinished());
}

void TestPrzedszkole::roundsWaitThroughACutNetwork()
{
    if (::geteuid() != 0)
        QSKIP("a network namespace of the test's own needs root");
    // Declared before the server, so it is destroyed after it: the address the server listens on
    // is there as long as the server is.
    CutLink link;
    QVERIFY(link.made());
    // A server of its own: the address it listens on goes with the link.
    fixture::PostgresCluster server;
    QVERIFY(server.running());
    QVERIFY(server.listenAlso(link.server(), link.network()));
    // This cluster does not come with the shared one's roles, so the teacher and the computer are
    // made here.
    server.sql(QStringLiteral("CREATE ROLE pani LOGIN CREATEROLE; CREATE ROLE sala1 LOGIN"));
    server.sql(QStringLiteral("CREATE DATABASE przedszkole OWNER pani"));
    Computer teacher;
    QCOMPARE(teacher.join(server.conninfo(QStringLiteral("przedszkole"), QStringLiteral("pani"))).status, 0);
    server.sql(QStringLiteral("GRANT tirnela_komputer TO sala1"));

    QTemporaryDir home;
    // A temporary that writes its file at the end of the statement, before the computer starts.
    // The host is the link's address and not the socket folder, so that the traffic goes over the
    // link.
    QSettings(home.filePath(QStringLiteral("config/tirnela/tirnela.conf")), QSettings::IniFormat)
            .setValue(QStringLiteral("przedszkole/polaczenie"),
                      QStringLiteral("host=%1 port=%2 dbname=przedszkole user=sala1")
                              .arg(link.server())
                              .arg(server.port()));
    QProcess computer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    computer.setProcessEnvironment(env);
    computer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Started inside the namespace, where the link is the process's only way to the server. The
    // namespace changes the network alone, so it still sees the same files.
    computer.start(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("exec"), link.name(),
                                          QCoreApplication::applicationFilePath(), QStringLiteral("--computer"),
                                          home.filePath(QStringLiteral("wyniki.sqlite"))});
    QVERIFY(computer.waitForStarted());
    const auto ask = [&computer](const QByteArray &command) {
        computer.write(command + '\n');
        while (!computer.canReadLine())
            if (!computer.waitForReadyRead(20000))
                return QString();
        return QString::fromUtf8(computer.readLine()).trimmed();
    };
    const auto record = [&server] { return groupRecord(server, QStringLiteral("przedszkole")); };

    QCOMPARE(ask("rounds 3"), QStringLiteral("played 3"));
    QTRY_COMPARE(record(), QStringLiteral("3 6 3"));
    // Asked over and over: the status command first runs the events the sender's thread has
    // posted, and the count falls only once the server has confirmed.
    QTRY_COMPARE(ask("status").section(QLatin1Char(' '), 0, 1), QStringLiteral("waiting 0"));

    // Cut while the sender's connection is open: its next batch is sent into silence.
    QVERIFY(link.cut());
    QElapsedTimer noticed;
    noticed.start();
    // Answered though the cable is cut: playing and keeping a round must not wait for the network.
    QCOMPARE(ask("rounds 2"), QStringLiteral("played 5"));
    // No word of the cut reaches this side, so the sender has to find it out by its own limit; the
    // test allows twice that.
    QTRY_VERIFY_WITH_TIMEOUT(ask("status").startsWith(QLatin1String("waiting 2 ")), 2 * group::kDeadLinkMs);
    qInfo("the cut noticed after %lld ms", noticed.elapsed());
    const QString status = ask("status");
    QVERIFY2(status.contains(QStringLiteral("2 rundy czekają na wysłanie do grupy od ")), qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral("nie da się połączyć z serwerem grupy")), qPrintable(status));
    // Tried again while still cut: the new connection gives up within its own timeout, and the
    // pause runs again.
    QCOMPARE(ask("rounds 1"), QStringLiteral("played 6"));
    // Only starts the try. The next tick is the one that waits for it.
    QCOMPARE(ask("tick"), QStringLiteral("ticked"));
    QElapsedTimer connecting;
    connecting.start();
    QCOMPARE(ask("tick"), QStringLiteral("ticked")); // answered once the try ended
    QVERIFY(connecting.elapsed() < 2 * group::kConnectTimeoutS * 1000);
    QVERIFY(ask("status").startsWith(QLatin1String("waiting 3 ")));
    // Read through the test's own connection, which does not use the link, so the server can be
    // asked while it is cut.
    QCOMPARE(record(), QStringLiteral("3 6 3"));

    QVERIFY(link.mend());
    // The comma ticks and then asks at each turn of the wait, so the result is that of the
    // question. Repeated, as a try begun before the mending may still have to fail, and each tick
    // spares waiting for the pause.
    QTRY_VERIFY_WITH_TIMEOUT((ask("tick"), ask("status").startsWith(QLatin1String("waiting 0 "))),
                             3 * group::kConnectTimeoutS * 1000);
    // Each round once: 3 + 2 + 1, of 1, 2 or 3 answers.
    QCOMPARE(record(), QStringLiteral("6 12 6"));
    computer.closeWriteChannel();
    QVERIFY(computer.waitForFinished());
}

void TestPrzedszkole::groupRecordPrintedFromTheServer()
{
    prepareGroup();
    QTemporaryDir folders;
    const QString config = folders.filePath(QStringLiteral("config"));
    const QString data = folders.filePath(QStringLiteral("data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    // Both folders are set because the store below is made without a path and the child is added
    // by family: they and the program started later must find the same files.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    QVERIFY(group::setJoined(conninfo(QStringLiteral("sala1"))));
    const int ola = family::add(QStringLiteral("Ola"));
    QVERIFY(ola > 0);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    {
        results::Store store;
        for (int i = 0; i < 4; ++i) {
            // One minute apart, with one wrong answer in the second and the fourth: 1 + 2 + 1 + 2
            // = 6 answers, and room between two rounds for the other computer's.
            results::Round r = round(now + 60000 * i, i, QList<int>(i % 2, 8));
            r.child = ola;
            // How each was chosen and how fast, as the computer's own file keeps them.
            r.askedAt = r.at - 3000;
            if (i % 2)
                r.answers.last().how = results::ChosenBy::Switch;
            store.record(r);
        }
        settle(store);
        QTRY_COMPARE(groupRecord(*m_cluster, m_base), QStringLiteral("4 6 4"));
    }
    // Another computer's child it knew by no name, played in between.
    sql(QStringLiteral("INSERT INTO tirnela.rounds (id, computer, child, at, activity, tile, asked) "
                       "VALUES ('00000000-0000-0000-0000-00000000000a', 'sala2', 7, %1, 'Powiedz', "
                       "2, 'i'); INSERT INTO tirnela.answers VALUES "
                       "('00000000-0000-0000-0000-00000000000a', 1, -1, '', %1)")
                .arg(now + 90000));

    // Runs the program over the same folders either way. For the run that is to print the
    // computer's own file the group is forgotten, then joined again, so the test's setting is the
    // same after each call.
    const auto printed = [&](bool joined) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        QProcess p;
        p.setProcessEnvironment(env);
        if (!joined)
            group::setJoined({});
        p.start(QStringLiteral(TIRNELA_EXECUTABLE), {QStringLiteral("--wyniki")});
        p.waitForFinished(30000);
        if (!joined)
            group::setJoined(conninfo(QStringLiteral("sala1")));
        // The output is not trimmed here, since its line ends are what the rows are split by.
        return Run {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                    QString::fromUtf8(p.readAllStandardError()).trimmed()};
    };
    const Run fromGroup = printed(true);
    QCOMPARE(fromGroup.err, QString());
    QCOMPARE(fromGroup.status, 0);
    const Run fromFile = printed(false);
    QCOMPARE(fromFile.status, 0);
    // The same rows as the computer's own file, and the other computer's between them.
    QStringList rows = fromGroup.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList own = fromFile.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The header, a row for each of the six answers, and the other computer's one answer.
    QCOMPARE(rows.size(), 1 + 6 + 1);
    QCOMPARE(own.size(), 1 + 6);
    QCOMPARE(rows.first(), own.first());
    const qsizetype other = rows.indexOf(QRegularExpression(QStringLiteral(".*;dziecko 7 \\(sala2\\);Powiedz;.*")));
    // Row 0 is the header, row 1 the first round, rows 2 and 3 the second with its two answers, so
    // the stranger comes at 4. A child whose name the group does not know is shown by number and
    // computer.
    QVERIFY2(other == 4, qPrintable(rows.join(QLatin1Char('\n'))));
    rows.removeAt(other);
    // With that row taken out, the group's record and the file's must be equal to the last
    // character.
    QCOMPARE(rows, own);
    QVERIFY(own[1].contains(QStringLiteral(";Ola;")));

    // A server that cannot be reached is said in one line, and nothing else is printed.
    QVERIFY(m_cluster->stop());
    const Run away = printed(true);
    QCOMPARE(away.status, 1);
    QVERIFY2(away.err.startsWith(QStringLiteral("tirnela: nie da się odczytać wyników grupy: nie "
                                                "da się połączyć z serwerem grupy")),
             qPrintable(away.err));
    QVERIFY(!away.err.contains(QLatin1Char('\n')));
    QVERIFY(m_cluster->start());
}

void TestPrzedszkole::parentsPageSaysWhatWaitsAndWhy()
{
    prepareGroup();
    QTemporaryDir folders;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folders.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folders.filePath(QStringLiteral("data"))));
    QVERIFY(group::setJoined(conninfo(QStringLiteral("sala1"))));
    results::Store store;
    TFRodzic page(&store);
    const QString sent = QStringLiteral("Wyniki są zapisywane na tym komputerze i wysyłane do grupy.");
    // The page learns of the store's state through events, which run while QTRY_COMPARE waits.
    QTRY_COMPARE(page.LWyniki->text(), sent);

    QVERIFY(m_cluster->stop());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < 3; ++i)
        store.record(round(now + i, i));
    settle(store);
    // Three rounds wait since the first of them, so the time is that of now. The usual sentence
    // stays in front and the reason is added after it.
    const QString waiting = QStringLiteral("%1 3 rundy czekają na wysłanie do grupy od %2: nie da "
                                           "się połączyć z serwerem grupy")
                                    .arg(sent, QDateTime::fromMSecsSinceEpoch(now).toString(QStringLiteral("HH:mm")));
    QTRY_VERIFY2(page.LWyniki->text().startsWith(waiting), qPrintable(page.LWyniki->text()));
    // The page's own part stays the parent's: the file is kept, the spreadsheet can be saved.
    QVERIFY(page.BZapisz->isEnabled());

    QVERIFY(m_cluster->start());
    // The page goes back to the plain sentence without being opened again, once the waiting rounds
    // are sent.
    QVERIFY(tickGroup(store));
    QTRY_COMPARE(page.LWyniki->text(), sent);
    QCOMPARE(groupRecord(*m_cluster, m_base), QStringLiteral("3 3 3"));
}

int main(int argc, char *argv[])
{
    // Decided before any application object is made, as runComputer() creates its own and Qt
    // allows one at a time. The exact count and the first argument keep Qt Test's own options
    // going the ordinary way.
    if (argc == 3 && std::strcmp(argv[1], "--computer") == 0)
        return runComputer(argc, argv);
    Application app(argc, argv);
    TestPrzedszkole test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_przedszkole.moc"
