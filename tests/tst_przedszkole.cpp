// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A preschool's group against a real PostgreSQL 15 cluster of the test's own: the real program
// joining it as the teacher and as the computers, each with folders of its own, and what the
// roles it prepares may and may not do.
#include "postgres.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The real program's answer to one command line.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// A computer of the group: the real program with folders of its own.
class Computer
{
public:
    Computer() { m_home.setAutoRemove(true); }

    Run run(const QStringList &args, const QMap<QString, QString> &more = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("PGPASSWORD"));
        env.remove(QStringLiteral("PGSERVICE"));
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            env.insert(it.key(), it.value());
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TIRNELA_EXECUTABLE), args);
        Run result;
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) {
            QTest::qFail("the program did not end", __FILE__, __LINE__);
            p.kill();
            p.waitForFinished();
            return result;
        }
        result.status = p.exitCode();
        result.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        result.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
        return result;
    }

    Run join(const QString &conninfo) const
    {
        return run({QStringLiteral("--przedszkole"), conninfo});
    }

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
    const QString said = run.out.isEmpty() ? run.err : run.out;
    return !said.isEmpty() && !said.contains(QLatin1Char('\n')) && (run.out.isEmpty() || run.err.isEmpty());
}

} // namespace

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
    void unreachableServerIsSaidInOneLine();
    void passwordFromPgpassOverTcp();
    void rights_data();
    void rights();

private:
    // The teacher's database prepared, and a computer's role and a teacher's one in it.
    void prepareGroup();
    QString conninfo(const QString &role) const { return m_cluster->conninfo(m_base, role); }
    QString base() const { return conninfo(QStringLiteral("pani")); }
    QString sql(const QString &statements, const QString &role = {}, QString *error = nullptr,
                std::source_location caller = std::source_location::current()) const
    {
        return m_cluster->sql(statements, m_base, role, error, caller);
    }

    std::unique_ptr<fixture::PostgresCluster> m_cluster;
    QString m_base; // the preschool's database, a new one for each test
    int m_bases = 0;
};

void TestPrzedszkole::initTestCase()
{
    QVERIFY(QFile::exists(fixture::PostgresCluster::bin(QStringLiteral("initdb"))));
    m_cluster = std::make_unique<fixture::PostgresCluster>();
    QVERIFY(m_cluster->running());
    // The teacher may make roles; the computers and the teacher's helper only log in.
    m_cluster->sql(QStringLiteral("CREATE ROLE pani LOGIN CREATEROLE; CREATE ROLE sala1 LOGIN; "
                                  "CREATE ROLE sala2 LOGIN; CREATE ROLE obcy LOGIN; "
                                  "CREATE ROLE pomoc LOGIN"));
}

void TestPrzedszkole::init()
{
    QVERIFY(m_cluster->running() || m_cluster->start());
    // The roles are the cluster's, made by the first test's teacher; each test its own database,
    // owned by the teacher.
    m_base = QStringLiteral("przedszkole%1").arg(++m_bases);
    m_cluster->sql(QStringLiteral("CREATE DATABASE %1 OWNER pani").arg(m_base));
    sql(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
}

void TestPrzedszkole::cleanupTestCase()
{
    m_cluster.reset();
}

void TestPrzedszkole::prepareGroup()
{
    Computer teacher;
    const Run joined = teacher.join(base());
    QCOMPARE(joined.status, 0);
    m_cluster->sql(QStringLiteral("GRANT tirnela_komputer TO sala1, sala2; "
                                  "GRANT tirnela_nauczyciel TO pomoc"));
}

void TestPrzedszkole::teacherPreparesTheGroupAndComputersJoinIt()
{
    Computer teacher;
    const Run first = teacher.join(base());
    QCOMPARE(first.err, QString());
    QCOMPARE(first.out, QStringLiteral("Dołączono do grupy w bazie „%1” jako „pani”; "
                                       "przygotowano bazę").arg(m_base));
    QCOMPARE(first.status, 0);
    QCOMPARE(teacher.kept(), base());
    QCOMPARE(sql(QStringLiteral("SELECT version FROM tirnela.version")),
             QStringLiteral("1"));
    QCOMPARE(m_cluster->sql(QStringLiteral("SELECT rolname, rolcanlogin FROM pg_roles WHERE "
                                           "rolname LIKE 'tirnela%' ORDER BY 1")),
             QStringLiteral("tirnela_komputer|f\ntirnela_nauczyciel|f"));
    // Joining again finds it ready and makes nothing twice.
    const Run again = teacher.join(base());
    QCOMPARE(again.out, QStringLiteral("Dołączono do grupy w bazie „%1” jako „pani”; "
                                       "baza była gotowa").arg(m_base));

    m_cluster->sql(QStringLiteral("GRANT tirnela_komputer TO sala1, sala2"));
    for (const QString &role : {QStringLiteral("sala1"), QStringLiteral("sala2")}) {
        Computer computer;
        const Run joined = computer.join(conninfo(role));
        QCOMPARE(joined.out, QStringLiteral("Dołączono do grupy w bazie „%1” jako "
                                            "„%2”; baza była gotowa")
                                     .arg(m_base, role));
        QCOMPARE(joined.status, 0);
        QCOMPARE(computer.kept(), conninfo(role));
    }
}

void TestPrzedszkole::computerCannotPrepareNorJoinWithoutItsRole()
{
    Computer computer;
    Run tried = computer.join(conninfo(QStringLiteral("sala1")));
    QCOMPARE(tried.status, 1);
    QVERIFY2(oneLine(tried), qPrintable(tried.err));
    QVERIFY2(tried.err.contains(QStringLiteral("nie jest jeszcze przygotowana")), qPrintable(tried.err));
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = 'tirnela'")),
             QStringLiteral("0"));
    QCOMPARE(computer.kept(), QString());

    prepareGroup();
    // A login role the teacher never made a computer of the group.
    Computer stranger;
    tried = stranger.join(conninfo(QStringLiteral("obcy")));
    QCOMPARE(tried.status, 1);
    QVERIFY2(oneLine(tried), qPrintable(tried.err));
    QVERIFY2(tried.err.contains(QStringLiteral("tirnela_komputer")), qPrintable(tried.err));
    QCOMPARE(stranger.kept(), QString());
}

void TestPrzedszkole::passwordIsNeverKept_data()
{
    QTest::addColumn<QString>("tail");
    QTest::addColumn<bool>("refused");
    QTest::newRow("password=") << QStringLiteral("password=tajne") << true;
    QTest::newRow("spaces") << QStringLiteral("password = tajne") << true;
    QTest::newRow("capitals") << QStringLiteral("PASSWORD=tajne") << true;
    QTest::newRow("quoted") << QStringLiteral("password='ta jne'") << true;
    QTest::newRow("a value that says it") << QStringLiteral("application_name='password=x'") << false;
    QTest::newRow("after a quoted value") << QStringLiteral("options='-c x=1' password=y") << true;
}

void TestPrzedszkole::passwordIsNeverKept()
{
    QFETCH(QString, tail);
    QFETCH(bool, refused);
    prepareGroup();
    Computer computer;
    const Run tried = computer.join(conninfo(QStringLiteral("sala1"))
                                    + QLatin1Char(' ') + tail);
    QVERIFY2(oneLine(tried), qPrintable(tried.out + tried.err));
    if (refused) {
        QCOMPARE(tried.status, 2);
        QVERIFY2(tried.err.contains(QStringLiteral("~/.pgpass")), qPrintable(tried.err));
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
    Run left = computer.join(QString());
    QCOMPARE(left.status, 0);
    QCOMPARE(left.out, QStringLiteral("Opuszczono grupę; wyniki zostają tylko na tym komputerze"));
    QCOMPARE(computer.kept(), QString());
    left = computer.run({QStringLiteral("--przedszkole=")});
    QCOMPARE(left.out, QStringLiteral("Ten komputer nie należał do grupy"));
    QCOMPARE(left.status, 0);
}

void TestPrzedszkole::unreachableServerIsSaidInOneLine()
{
    prepareGroup();
    QVERIFY(m_cluster->stop());
    Computer computer;
    const Run tried = computer.join(conninfo(QStringLiteral("sala1")));
    QCOMPARE(tried.status, 1);
    QVERIFY2(oneLine(tried), qPrintable(tried.err));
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
        file.write(QStringLiteral("127.0.0.1:%1:przedszkole:pani:%2\n").arg(server.port()).arg(password).toUtf8());
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    };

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
    QVERIFY(!teacher.kept().contains(QStringLiteral("kredki")));
}

void TestPrzedszkole::rights_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("allowed");
    const QString round = QStringLiteral("INSERT INTO tirnela.rounds (id, child, at, activity, tile, "
                                         "asked) VALUES ('%1', 1, 0, 'Znajdź literę', 0, 'a')");
    const QString newRound = round.arg(QStringLiteral("00000000-0000-0000-0000-000000000002"));
    const QString del = QStringLiteral("DELETE FROM tirnela.rounds");
    const QString upd = QStringLiteral("UPDATE tirnela.rounds SET asked = 'e'");
    const QString delAnswer = QStringLiteral("DELETE FROM tirnela.answers");
    const QString child = QStringLiteral("INSERT INTO tirnela.children (id, name) VALUES (3, 'Ewa')");
    const QString rename = QStringLiteral("UPDATE tirnela.children SET name = 'Ala' WHERE id = 1");
    const QString plan = QStringLiteral("INSERT INTO tirnela.plans VALUES (1, '{}')");
    const QString read = QStringLiteral("SELECT count(*) FROM tirnela.rounds, tirnela.children, "
                                        "tirnela.plans, tirnela.answers, tirnela.version");
    const QString version = QStringLiteral("UPDATE tirnela.version SET version = 9");
    for (const auto &[name, sql, computer, teacher] : std::initializer_list<std::tuple<const char *, QString, bool, bool>> {
                 {"add a round", newRound, true, true},
                 {"delete a round", del, false, true},
                 {"delete an answer", delAnswer, false, true},
                 {"change a round", upd, false, false},
                 {"add a child", child, false, true},
                 {"rename a child", rename, false, true},
                 {"add a plan", plan, false, true},
                 {"read everything", read, true, true},
                 {"change the version", version, false, false},
         }) {
        QTest::addRow("computer: %s", name) << QStringLiteral("sala1") << sql << computer;
        QTest::addRow("teacher: %s", name) << QStringLiteral("pomoc") << sql << teacher;
        QTest::addRow("stranger: %s", name) << QStringLiteral("obcy") << sql << false;
    }
}

void TestPrzedszkole::rights()
{
    QFETCH(QString, role);
    QFETCH(QString, statement);
    QFETCH(bool, allowed);
    prepareGroup();
    sql(QStringLiteral("INSERT INTO tirnela.rounds (id, child, at, activity, tile, asked) "
                       "VALUES ('00000000-0000-0000-0000-000000000001', 1, 0, 'Znajdź literę', "
                       "0, 'a'); INSERT INTO tirnela.answers VALUES "
                       "('00000000-0000-0000-0000-000000000001', 1, 0, 'a', 0); "
                       "INSERT INTO tirnela.children (id, name) VALUES (1, 'Ola'), (2, 'Jan')"),
        QStringLiteral("pani"));
    const QString state = QStringLiteral(
            "SELECT (SELECT string_agg(id || asked, ',') FROM tirnela.rounds), "
            "(SELECT count(*) FROM tirnela.answers), "
            "(SELECT string_agg(name, ',' ORDER BY id) FROM tirnela.children), "
            "(SELECT count(*) FROM tirnela.plans), (SELECT max(version) FROM tirnela.version)");
    const QString before = sql(state);
    QString error;
    if (allowed) {
        // Seen changed inside the role's own transaction, then undone.
        const QString inside = sql(QStringLiteral("BEGIN; %1; %2; ROLLBACK").arg(statement, state),
                                   role, &error);
        QCOMPARE(error, QString());
        if (!statement.startsWith(QLatin1String("SELECT")))
            QVERIFY2(inside.section(QLatin1Char('\n'), -1) != before, qPrintable(inside));
    } else {
        sql(statement, role, &error);
        QVERIFY2(error.contains(QStringLiteral("permission denied")), qPrintable(error));
    }
    QCOMPARE(sql(state), before);
}

QTEST_GUILESS_MAIN(TestPrzedszkole)
#include "tst_przedszkole.moc"
