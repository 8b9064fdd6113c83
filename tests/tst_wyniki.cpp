// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The children's record against a real SQLite file: what is kept, what it says a child knows,
// the spreadsheet, and nothing lost when a writer is killed, the folder is read-only or full, the
// file is not the program's, or two copies write at once; rounds that could not be written wait
// and are written once each when the file takes them again.
#include "logic/family.h"
#include "logic/finding.h"
#include "logic/results.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QTimer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QTimeZone>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

using results::Answer;
using results::Level;
using results::Round;

// Exercises the store in three ways: directly in this process, through the program run with
// `--wyniki`, and through copies of this test binary run as writers that a test can kill or run
// side by side. The store answers through callbacks, so a test first waits in settle() or
// summaryOf(), which run the event loop, and then looks at the summary, the status or, with
// Reader, the file itself. A writer prints a round only after the store has called back for it,
// which lets a test compare what was announced with what lies in the file. The tests share no
// file: init() gives each run a fresh folder.
Q_DECLARE_METATYPE(Round)

namespace {

// A fixed day in place of the clock, so that "yesterday" and "two days" in the tests mean the same
// dates on every run. The writers are the exception: they stamp their rounds with the real time.
const QDate kToday(2026, 3, 10);

// Counts back from kToday, in local time, always in the hour from ten: at(1, 5) is 10:05 on 9
// March 2026. The minute has to stay below 60, and it is what puts rounds of one day in order.
qint64 at(int daysAgo, int minute = 0)
{
    return QDateTime(kToday.addDays(-daysAgo), QTime(10, minute)).toMSecsSinceEpoch();
}

// The position of a letter is its tile number, which the tests use as bare numbers: 0 is a, 2 is
// e, 3 is ę, 4 is i, 5 is o, 6 is ó. Reordering the string would change what those numbers mean.
const QString kLetters = QStringLiteral("aąeęioóuy");

// A round of "Znajdź literę" for `tile`, answered by the tiles given, the right one last.
Round round(int child, int tile, int daysAgo, QList<int> wrong = {}, int minute = 0)
{
    Round r {at(daysAgo, minute), child, results::kFindLetter, tile, kLetters.mid(tile, 1), {}};
    // `wrong` is the function's own copy, so appending the right tile to it leaves the caller's
    // list alone. round(1, 3, 0, {2, 2}) gives the answers e, e, ę: three tries, with the repeated
    // mistake kept. With no wrong tiles there is one answer, which is a round right at the first
    // try.
    for (int t : wrong << tile)
        r.answers << Answer {t, kLetters.mid(t, 1)};
    return r;
}

// A round of one of the words' activities for "koza" on tile 2: found at once or after "lis",
// marked ✓ or ✗, or read to the child.
Round wordRound(const QString &activity, int daysAgo, bool right = true, int minute = 0,
                int child = 1, const QString &word = QStringLiteral("koza"))
{
    Round r {at(daysAgo, minute), child, activity, 2, word, {}};
    if (activity == results::kSayWord)
        r.answers << (right ? Answer {2, word} : Answer {-1, {}});
    else if (!right)
        r.answers << Answer {5, QStringLiteral("lis")} << Answer {2, word};
    else
        r.answers << Answer {2, word};
    return r;
}

// Waits for everything asked of the store so far.
void settle(results::Store &store)
{
    bool done = false;
    store.flush([&done] { done = true; });
    // The macro runs the event loop while it waits, so the callback can arrive. On a timeout it
    // fails the test and returns from settle() alone; the caller's next line still runs.
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
}

// `today` is the day the summary is asked for, not a filter on one day. Passing an earlier date
// shows what the store would have said then.
results::Summary summaryOf(results::Store &store, int child, QDate today = kToday)
{
    results::Summary found;
    bool done = false;
    store.summary(child, today, [&](const results::Summary &s) {
        found = s;
        done = true;
    });
    // The macro contains a plain `return;`, which does not compile in a function that returns a
    // value. The lambda gives it a void function to return from; after a timeout the empty summary
    // is returned.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(done, 20000); }();
    return found;
}

// Gives an empty array when the path can't be opened as a file, which includes a folder. Two such
// results compare equal, so for a folder the time and the listing have to show that nothing
// changed.
QByteArray hashOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A query on a connection of the test's own.
struct Reader
{
    // Qt keeps connections in one table by name, and adding a name again replaces the earlier
    // connection. The counter gives each Reader its own: reader-1, reader-2 and so on.
    explicit Reader(const QString &file)
        : name(QStringLiteral("reader-%1").arg(++count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
    }
    ~Reader()
    {
        // Qt wants no handle to a connection left when it is removed. The one used here to close
        // it is a temporary that is gone by the next line, and the query in one() ends with that
        // call.
        QSqlDatabase::database(name).close();
        QSqlDatabase::removeDatabase(name);
    }
    // The first column of the first row. A failed query and an empty result both give an invalid
    // QVariant, which reads as 0 or as an empty string.
    QVariant one(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(name));
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }
    QString name;
    static inline int count = 0;
};

// The test program again, as a writer of rounds into a file: it prints each round once the store
// has kept or dropped it, and the store's state whenever it changes.
int runWriter(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    results::Store store(QString::fromLocal8Bit(argv[2]));
    const int rounds = QByteArray(argv[3]).toInt();
    const int child = argc > 4 ? QByteArray(argv[4]).toInt() : 1;
    QObject::connect(&store, &results::Store::statusChanged, [&store] {
        std::printf("%s %s\n", store.status().kept ? "kept" : "not-kept",
                    qPrintable(store.status().why));
        std::fflush(stdout);
    });
    // As at a power cut: the log is left beside the file, unmerged.
    const bool leaveLog = argc > 5 && qstrcmp(argv[5], "leave-log") == 0;
    int written = 0;
    std::function<void()> next = [&] {
        if (written == rounds) {
            if (leaveLog)
                std::_Exit(0);
            app.quit();
            return;
        }
        Round r = round(child, written % 9, 0, QList<int>(written % 3, (written + 1) % 9));
        r.at = QDateTime::currentMSecsSinceEpoch();
        store.record(r);
        store.flush([&] {
            // Whether the whole file was still being read for damage as the round was kept.
            std::printf("round %d %s\n", ++written, store.checking() ? "checking" : "checked");
            std::fflush(stdout);
            next();
        });
    };
    next();
    return app.exec();
}

// The test program again, as a writer told what to do on its standard input, line by line, so
// that the test acts between its steps where it cannot reach itself (a tmpfs of its own user
// namespace). Each command is answered by one line.
int runDriven(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[2]);
    results::Store store(file);
    int recorded = 0;
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    QTextStream out(stdout);
    const auto state = [&] {
        out << "state " << (store.status().kept ? "kept " : "not-kept ") << store.waiting() << ' '
            << recorded << ' ' << store.status().why << Qt::endl;
    };
    const auto settled = [&] {
        bool done = false;
        store.flush([&done] { done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    const auto recordOne = [&] {
        Round r = round(1, recorded % 9, 0, QList<int>(recorded % 3, (recorded + 1) % 9));
        r.at = start + recorded++; // each its own millisecond, as a child's rounds are
        store.record(r);
        settled();
    };
    while (!store.status().kept && store.opening())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QTextStream in(stdin);
    for (QString line; in.readLineInto(&line);) {
        const QStringList words = line.split(QLatin1Char(' '));
        const QString command = words.value(0);
        const int n = words.value(1).toInt();
        if (command == QLatin1String("rounds")) {
            for (int i = 0; i < n; ++i)
                recordOne();
            state();
        } else if (command == QLatin1String("until-not-kept")) {
            for (int i = 0; i < n && store.status().kept; ++i)
                recordOne();
            state();
        } else if (command == QLatin1String("fill")) {
            QFile fill(words.value(1));
            fill.open(QIODevice::WriteOnly);
            const QByteArray block(4096, '\0');
            while (fill.write(block) == block.size() && fill.flush()) { }
            fill.close();
            out << "filled " << QFileInfo(fill).size() << Qt::endl;
        } else if (command == QLatin1String("free")) {
            out << "freed " << QFile::remove(words.value(1)) << Qt::endl;
        } else if (command == QLatin1String("tick")) {
            // The retry's own tick, on its thread; a timer that does not run is not ticked.
            QTimer *timer = store.retryTimer();
            bool active = false;
            QMetaObject::invokeMethod(
                    timer, [&] { active = timer->isActive(); }, Qt::BlockingQueuedConnection);
            if (!active) {
                out << "not-running" << Qt::endl;
                continue;
            }
            QMetaObject::invokeMethod(timer, "timeout");
            settled();
            state();
        } else if (command == QLatin1String("count")) {
            Reader reader(file);
            out << "count "
                << reader.one(QStringLiteral("SELECT count(*) FROM rounds")).toInt() << ' '
                << reader.one(QStringLiteral("SELECT count(*) FROM (SELECT at FROM rounds GROUP "
                                             "BY at HAVING count(*) > 1)"))
                           .toInt()
                << ' '
                << reader.one(QStringLiteral("SELECT count(*) FROM rounds r WHERE tries != "
                                             "(SELECT count(*) FROM answers WHERE round = r.id)"))
                           .toInt()
                << Qt::endl;
        } else {
            break;
        }
    }
    return 0;
}

// A second copy holding the writer's lock for the milliseconds given, as another program may.
int runHolder(char *argv[])
{
    int argc = 1;
    QCoreApplication app(argc, argv);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(QString::fromLocal8Bit(argv[2]));
        QSqlQuery begin(db);
        if (!db.open() || !begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return 1;
        std::printf("held\n");
        std::fflush(stdout);
        QThread::msleep(QByteArray(argv[3]).toULong());
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    return 0;
}

// The driven writer: it answers each command with one line, read here into its words.
struct Driven
{
    QStringList ask(const QString &command)
    {
        process.write(command.toUtf8() + '\n');
        QElapsedTimer waited;
        waited.start();
        while (!process.canReadLine() && !waited.hasExpired(60000)) {
            if (!process.waitForReadyRead(1000) && process.state() != QProcess::Running)
                break;
        }
        if (!process.canReadLine())
            return {QStringLiteral("no answer to"), command,
                    QString::fromLocal8Bit(process.readAllStandardError())};
        return QString::fromUtf8(process.readLine()).trimmed().split(QLatin1Char(' '));
    }
    bool end()
    {
        process.closeWriteChannel();
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    }
    QProcess process;
};

// The program as a user without root's way past a file's permissions, which root here has.
QStringList asUser(const QStringList &command)
{
    if (::geteuid() != 0)
        return command;
    return QStringList {QStringLiteral("setpriv"),
                        QStringLiteral("--bounding-set=-dac_override,-dac_read_search"),
                        QStringLiteral("--")}
           + command;
}

// A store of a million answers, made in two statements rather than a million round trips.
void makeLargeStore(const QString &file, int rounds)
{
    {
        results::Store store(file);
        QTRY_VERIFY_WITH_TIMEOUT(!store.opening(), 20000);
        QVERIFY2(store.status().kept, qPrintable(store.status().why));
    }
    Reader reader(file);
    QSqlDatabase db = QSqlDatabase::database(reader.name);
    QSqlQuery q(db);
    const qint64 from = at(30);
    QVERIFY(q.exec(QStringLiteral("BEGIN")));
    QVERIFY2(q.exec(QStringLiteral(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                     "%1) INSERT INTO rounds (id, child, at, day, activity, tile, asked, tries, "
                     "first_right) SELECT i, 1 + i % 3, %2 + i * 1000, %3 + i / 5000, 1, i % 9, "
                     "'a', 2, 0 FROM n")
                             .arg(rounds)
                             .arg(from)
                             .arg(kToday.addDays(-30).toJulianDay())),
             qPrintable(q.lastError().text()));
    QVERIFY2(q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM "
                                   "n WHERE i < %1) INSERT INTO answers (round, try, tile, text) "
                                   "SELECT i / 2 + 1, i % 2 + 1, i % 9, 'a' FROM n")
                             .arg(2 * rounds - 1)),
             qPrintable(q.lastError().text()));
    QVERIFY(q.exec(QStringLiteral("COMMIT")));
}

// Each match replaces the one before. For "not-kept" this is the last failure reported, even if a
// "kept" line followed it; with no match the string is null.
QString lastLine(const QByteArray &out, const QByteArray &prefix)
{
    QString last;
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith(prefix))
            last = QString::fromUtf8(line);
    }
    return last;
}

int roundsWritten(const QByteArray &out)
{
    return lastLine(out, "round ").section(QLatin1Char(' '), 1, 1).toInt();
}

// The retry's tick, on the store's thread; a timer that does not run fails the test.
void tickRetry(results::Store &store)
{
    QTimer *timer = store.retryTimer();
    bool active = false;
    QMetaObject::invokeMethod(
            timer, [&] { active = timer->isActive(); }, Qt::BlockingQueuedConnection);
    QVERIFY2(active, "TimerZapis is not running");
    QMetaObject::invokeMethod(timer, "timeout");
    settle(store);
}

// Runs a line of shell on `file`, as the test's own user.
bool shell(const QString &line, const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), line, QStringLiteral("sh"), file});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The real program's `--wyniki` on the store and the children of a data and a config folder.
struct Printed
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Printed printResults(const QString &data, const QString &config)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TIRNELA_EXECUTABLE), {QStringLiteral("--wyniki")});
    if (!program.waitForFinished(30000) || program.exitStatus() != QProcess::NormalExit)
        return {};
    return {program.exitCode(), program.readAllStandardOutput(), program.readAllStandardError()};
}

// The spreadsheet as a real CSV reader reads it: Python's, with semicolons, row by row.
QList<QStringList> readCsv(const QByteArray &bytes)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("read.csv")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, delimiter=';'))))"),
                  file.fileName()});
    if (!python.waitForFinished(20000) || python.exitCode() != 0)
        return {};
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

// The files of a folder with their bytes' hashes.
QStringList folderState(const QString &folder)
{
    QStringList state;
    for (const QFileInfo &info : QDir(folder).entryInfoList(
                 QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name))
        state << info.fileName() + QLatin1Char(' ')
                         + QString::fromLatin1(hashOf(info.filePath()).toHex());
    return state;
}

// A store of the first version, as the program wrote it before the answers had their own time.
bool makeFirstVersion(const QString &file, qint64 at)
{
    QDir().mkpath(QFileInfo(file).path());
    const QString sql
            = QStringLiteral(
                      "CREATE TABLE rounds (id INTEGER PRIMARY KEY, child INTEGER NOT NULL, at "
                      "INTEGER NOT "
                      "NULL, day INTEGER NOT NULL, activity INTEGER NOT NULL, tile INTEGER NOT "
                      "NULL, asked "
                      "TEXT NOT NULL, tries INTEGER NOT NULL, first_right INTEGER NOT NULL);"
                      "CREATE TABLE answers (round INTEGER NOT NULL REFERENCES rounds(id) ON "
                      "DELETE CASCADE, "
                      "try INTEGER NOT NULL, tile INTEGER NOT NULL, text TEXT NOT NULL, PRIMARY "
                      "KEY (round, "
                      "try)) WITHOUT ROWID;"
                      "CREATE INDEX rounds_by_letter ON rounds (child, tile, at);"
                      "CREATE INDEX rounds_by_day ON rounds (child, day, activity, first_right);"
                      "INSERT INTO rounds VALUES (1, 1, %1, %2, 1, 3, 'ę', 2, 0);"
                      "INSERT INTO answers VALUES (1, 1, 2, 'e'), (1, 2, 3, 'ę');"
                      "PRAGMA journal_mode = WAL; PRAGMA user_version = 1;")
                      .arg(at)
                      .arg(QDateTime::fromMSecsSinceEpoch(at).date().toJulianDay());
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

// A store of the second version, as the program wrote it before it kept how and how fast a
// child chose: its own CREATE statements, and two rounds of "ę".
bool makeSecondVersion(const QString &file, qint64 at)
{
    QDir().mkpath(QFileInfo(file).path());
    const qint64 day = QDateTime::fromMSecsSinceEpoch(at).date().toJulianDay();
    const QString sql
            = QStringLiteral(
                      "CREATE TABLE rounds (id INTEGER PRIMARY KEY, child INTEGER NOT NULL, at "
                      "INTEGER NOT NULL, day INTEGER NOT NULL, activity INTEGER NOT NULL, tile "
                      "INTEGER NOT NULL, asked TEXT NOT NULL, tries INTEGER NOT NULL, "
                      "first_right INTEGER NOT NULL);"
                      "CREATE TABLE answers (round INTEGER NOT NULL REFERENCES rounds(id) ON "
                      "DELETE CASCADE, try INTEGER NOT NULL, tile INTEGER NOT NULL, text TEXT NOT "
                      "NULL, at INTEGER, PRIMARY KEY (round, try)) WITHOUT ROWID;"
                      "CREATE INDEX rounds_by_letter ON rounds (child, tile, at);"
                      "CREATE INDEX rounds_by_day ON rounds (child, day, activity, first_right);"
                      "INSERT INTO rounds VALUES (1, 1, %1, %2, 1, 3, 'ę', 2, 0);"
                      "INSERT INTO answers VALUES (1, 1, 2, 'e', %3), (1, 2, 3, 'ę', %1);"
                      "INSERT INTO rounds VALUES (2, 1, %4, %2, 1, 3, 'ę', 1, 1);"
                      "INSERT INTO answers VALUES (2, 1, 3, 'ę', %4);"
                      "PRAGMA journal_mode = WAL; PRAGMA user_version = 2;")
                      .arg(at)
                      .arg(day)
                      .arg(at - 2000)
                      .arg(at + 60000);
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

// Tries the real thing: runs `true` as root of a new user namespace with its own mounts. It is
// also false where the `unshare` command isn't installed, because the process then never starts.
bool canUnshare()
{
    QProcess p;
    p.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class TestWyniki : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void roundsComeBackAsASpreadsheet();
    void whatAChildKnows_data();
    void whatAChildKnows();
    void oneSoundIsOneAnswer_data();
    void oneSoundIsOneAnswer();
    void earlierDaysWeightTheSets();
    void wordsByTheLettersRule_data();
    void wordsByTheLettersRule();
    void wordsStayOutOfTheLettersAndSyllables();
    void unusableFileIsLeftUntouched_data();
    void unusableFileIsLeftUntouched();
    void fileLogsAheadAndSyncsInFull();
    void killedWriterLosesAtMostTheRoundInProgress();
    void readOnlyOrFullFolder_data();
    void readOnlyOrFullFolder();
    void twoCopiesKeepEveryAnswer();
    void starKeptThroughKillWhileTheFileIsChecked();
    void damageFoundBesideTheWritesStopsThem();
    void lockHeldLongerThanTheWaitKeepsEveryRoundOnce();
    void fullDiskFreedKeepsEveryRoundOnce();
    void unwritableStoreSaysSoAndTakesTheRoundsLater_data();
    void unwritableStoreSaysSoAndTakesTheRoundsLater();
    void removingAChildRemovesOnlyItsResults();
    void printingWritesNothing_data();
    void printingWritesNothing();
    void unreadableStoreSaysWhy_data();
    void unreadableStoreSaysWhy();
    void hostileTextStaysText_data();
    void hostileTextStaysText();
    void firstVersionIsReadAsItIsAndUpgradedByAWriter();
    void secondVersionTakesHowAndHowFastAChildChose();
    void firstChoiceTimeIsTheMedianOfTheLastRounds_data();
    void firstChoiceTimeIsTheMedianOfTheLastRounds();
    void outputThatCannotBeWrittenIsSaid();
    void timesAreLocalAcrossTheClockChanges();

private:
    QScopedPointer<QTemporaryDir> m_dir;
    // The folder `tirnela` doesn't exist in the fresh temporary folder. A test that opens a store
    // here at once therefore also relies on the store to make it; a test that writes the file
    // itself has to make the folder first.
    QString file() const { return m_dir->filePath(QStringLiteral("tirnela/wyniki.sqlite")); }
};

void TestWyniki::init()
{
    // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder with
    // everything in it.
    m_dir.reset(new QTemporaryDir);
}

void TestWyniki::roundsComeBackAsASpreadsheet()
{
    // The real program prints the store of its data folder, named by the children's names.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
    const int ola = family::add(QStringLiteral("Ola"));
    const int second = family::add(QStringLiteral("Zoë; \"Mała\""));
    QVERIFY(second > ola);
    {
        results::Store store(results::defaultFile());
        store.record(round(ola, 3, 1, {2, 2}, 5)); // ę, after e twice
        Round say {at(0, 7), second, results::kSay, 6, QStringLiteral("ó"), {{-1, {}}}};
        store.record(say);
        say.at = at(0, 8);
        say.answers = {{6, QStringLiteral("ó")}};
        store.record(say);
        settle(store);
        QVERIFY2(store.status().kept, qPrintable(store.status().why));
    }

    QProcess program;
    program.start(QStringLiteral(TIRNELA_EXECUTABLE), {QStringLiteral("--wyniki")});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), 0);
    const QByteArray out = program.readAllStandardOutput();
    QVERIFY2(out.startsWith("\xEF\xBB\xBF"), "a spreadsheet needs the UTF-8 mark");
    const QStringList lines = QString::fromUtf8(out.mid(3)).split(QStringLiteral("\r\n"));
    const QString day = kToday.toString(Qt::ISODate);
    const QString before = kToday.addDays(-1).toString(Qt::ISODate);
    const QStringList expected {
            QStringLiteral("data;godzina;dziecko;zajęcie;pytanie;próba;wybrane;dobrze;spółgłoska;"
                           "sposób;czas [s]"),
            before + QStringLiteral(";10:05:00;Ola;Znajdź literę;ę;1;e;nie;;klik;"),
            before + QStringLiteral(";10:05:00;Ola;Znajdź literę;ę;2;e;nie;;klik;"),
            before + QStringLiteral(";10:05:00;Ola;Znajdź literę;ę;3;ę;tak;;klik;"),
            day + QStringLiteral(";10:07:00;\"Zoë; \"\"Mała\"\"\";Powiedz;ó;1;;nie;;klik;"),
            day + QStringLiteral(";10:08:00;\"Zoë; \"\"Mała\"\"\";Powiedz;ó;1;ó;tak;;klik;"),
            QString(),
    };
    QCOMPARE(lines, expected);

    // Nothing stored yet: the header alone, and no file made.
    QTemporaryDir empty;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), empty.path());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TIRNELA_EXECUTABLE), {QStringLiteral("--wyniki")});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput().mid(3)),
             expected[0] + QStringLiteral("\r\n"));
    QVERIFY(QDir(empty.path()).isEmpty());
}

void TestWyniki::whatAChildKnows_data()
{
    QTest::addColumn<QList<Round>>("rounds");
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<int>>("mixedWith");
    QTest::addColumn<bool>("missedBefore");

    const int e = 2;
    const int ee = 3; // ę
    // Five rounds right at the first try, the first three `days` ago and the last two today.
    // right(1) thus covers two days and right(0) one.
    const auto right = [](int days) {
        QList<Round> list;
        for (int i = 0; i < 5; ++i)
            list << round(1, ee, i < 3 ? days : 0, {}, i);
        return list;
    };
    QTest::newRow("never asked") << QList<Round>() << int(Level::New) << QList<int>() << false;
    // Three rounds yesterday and one today: the two days are there, so it is the count of four
    // that keeps the letter from being known.
    QTest::newRow("four right") << right(1).mid(0, 4) << int(Level::Practising) << QList<int>()
                                << false;
    QTest::newRow("five right on one day")
            << right(0) << int(Level::Practising) << QList<int>() << false;
    QTest::newRow("five right over two days")
            << right(1) << int(Level::Known) << QList<int>() << false;
    // Minute 30 puts the miss after today's other rounds, at minutes 3 and 4. It takes the level
    // back, but missedBefore stays false, as that looks at earlier days only.
    QTest::newRow("known, then one miss today") << (right(1) << round(1, ee, 0, {e}, 30))
                                                << int(Level::Practising) << QList<int>() << false;
    QTest::newRow("a miss long ago, five right since")
            << (QList<Round> {round(1, ee, 9, {e})} + right(1)) << int(Level::Known) << QList<int>()
            << true;
    // e was chosen in both rounds and is reported; a was chosen in one and is not.
    QTest::newRow("e chosen in two rounds")
            << QList<Round> {round(1, ee, 2, {e}), round(1, ee, 1, {0, e})}
            << int(Level::Practising) << QList<int> {e} << true;
    // Two mistakes, but within a single round: mixedWith counts rounds, not answers.
    QTest::newRow("e chosen twice in one round") << QList<Round> {round(1, ee, 2, {e, e})}
                                                 << int(Level::Practising) << QList<int>() << true;
    QTest::newRow("another child's rounds")
            << QList<Round> {round(2, ee, 1), round(2, ee, 2, {e}), round(2, ee, 3, {e})}
            << int(Level::New) << QList<int>() << false;
}

void TestWyniki::whatAChildKnows()
{
    QFETCH(QList<Round>, rounds);
    QFETCH(int, level);
    QFETCH(QList<int>, mixedWith);
    QFETCH(bool, missedBefore);
    results::Store store(file());
    for (const Round &r : rounds)
        store.record(r);
    // A syllable of ę counts for the syllables, not for the letter.
    Round syllable = round(1, 3, 0, {2, 2});
    // If this round were counted for the letter, "never asked" would no longer be New, and the
    // plot would have one round too many for today.
    syllable.activity = results::kFindSyllable;
    store.record(syllable);
    const results::Summary summary = summaryOf(store, 1);
    QVERIFY2(store.status().kept, qPrintable(store.status().why));
    const results::LetterProgress &ee = summary.letters[3];
    QCOMPARE(int(ee.level), level);
    QCOMPARE(ee.mixedWith, mixedWith);
    QCOMPARE(ee.missedBefore, missedBefore);
    // Starts as a null date, which sorts before any valid one. With no rounds of child 1 it stays
    // null, and lastDay has to be null too.
    QDate last;
    // Counts the child's rounds, not the days; it is compared with the sum over the plot.
    int days = 0;
    for (const Round &r : rounds) {
        if (r.child == 1) {
            last = std::max(last, QDateTime::fromMSecsSinceEpoch(r.at).date());
            ++days;
        }
    }
    QCOMPARE(ee.lastDay, last);
    // The plot: the rounds per day, and those right at once.
    int plotted = 0;
    for (const results::DayPoint &point : summary.days) {
        int all = 0;
        int first = 0;
        for (const Round &r : rounds) {
            if (r.child == 1 && QDateTime::fromMSecsSinceEpoch(r.at).date() == point.day) {
                ++all;
                first += r.answers.size() == 1;
            }
        }
        QCOMPARE(point.rounds, all);
        QCOMPARE(point.firstTry, first);
        plotted += all;
    }
    // The loop checks only the days the summary contains. The total shows that no day with rounds
    // was left out.
    QCOMPARE(plotted, days);
}

void TestWyniki::oneSoundIsOneAnswer_data()
{
    QTest::addColumn<QList<Round>>("rounds");
    // As a program kept them that counted only the tile asked as right.
    QTest::addColumn<bool>("keptAsWrong");
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<int>>("mixedWith");
    QTest::addColumn<int>("firstTry");

    const int o = 5;
    const int oo = 6; // ó
    const int u = 7;
    // Five rounds of "u" over two days, each answered by the tiles given.
    const auto rounds = [](const QList<int> &answers) {
        QList<Round> list;
        for (int i = 0; i < 5; ++i) {
            Round r = round(1, u, i < 3 ? 1 : 0, {}, i);
            r.answers.clear();
            for (int t : answers)
                r.answers << Answer {t, kLetters.mid(t, 1)};
            list << r;
        }
        return list;
    };
    QTest::newRow("ó for u") << rounds({oo}) << false << int(Level::Known) << QList<int>() << 5;
    QTest::newRow("ó for u, kept as wrong")
            << rounds({oo}) << true << int(Level::Known) << QList<int>() << 5;
    QTest::newRow("ó, then u, kept as wrong")
            << rounds({oo, u}) << true << int(Level::Known) << QList<int>() << 5;
    QTest::newRow("o, then u: a mix-up")
            << rounds({o, u}) << false << int(Level::Practising) << QList<int> {o} << 0;
    QTest::newRow("o, then ó: a mix-up")
            << rounds({o, oo}) << false << int(Level::Practising) << QList<int> {o} << 0;
}

// Spellings of one sound are one answer when a round is kept and whenever it is read, also in
// rounds kept before that was so.
void TestWyniki::oneSoundIsOneAnswer()
{
    QFETCH(QList<Round>, rounds);
    QFETCH(bool, keptAsWrong);
    QFETCH(int, level);
    QFETCH(QList<int>, mixedWith);
    QFETCH(int, firstTry);
    results::Store store(file());
    for (const Round &r : rounds)
        store.record(r);
    settle(store);
    QVERIFY2(store.status().kept, qPrintable(store.status().why));
    Reader reader(file());
    QCOMPARE(reader.one(QStringLiteral("SELECT sum(first_right) FROM rounds")).toInt(), firstTry);
    if (keptAsWrong)
        QVERIFY(reader.one(QStringLiteral("UPDATE rounds SET first_right = 0 RETURNING 1"))
                        .isValid());
    QCOMPARE(reader.one(QStringLiteral("SELECT count(*) FROM rounds WHERE tile = 7 AND asked = "
                                       "'u'"))
                     .toInt(),
             5);

    const results::Summary summary = summaryOf(store, 1);
    const results::LetterProgress &u = summary.letters[7];
    QCOMPARE(int(u.level), level);
    QCOMPARE(u.mixedWith, mixedWith);
    QCOMPARE(u.missedBefore, firstTry < 5);
    int plotted = 0;
    for (const results::DayPoint &point : summary.days)
        plotted += point.firstTry;
    QCOMPARE(plotted, firstTry);
    QCOMPARE(results::weightsFrom(summary).missed.contains(7), firstTry < 5);

    // The spreadsheet says the same of every answer.
    const QString saved = m_dir->filePath(QStringLiteral("alike.csv"));
    bool done = false;
    store.exportCsv(saved, {}, results::kEveryChild, [&](bool, const QString &) { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    QFile f(saved);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = readCsv(f.readAll()).mid(1);
    qsizetype answers = 0;
    for (const Round &r : rounds)
        answers += r.answers.size();
    QCOMPARE(rows.size(), answers);
    for (const QStringList &row : rows) {
        const bool right = row.value(6) == u"u" || row.value(6) == u"ó";
        QCOMPARE(row.value(7), right ? QStringLiteral("tak") : QStringLiteral("nie"));
    }
}

void TestWyniki::earlierDaysWeightTheSets()
{
    // Yesterday ę was missed, a i o known; today is the second day.
    results::Store store(file());
    const int ee = 3;
    // Three rounds two days ago and two yesterday for each letter: five right over two days, which
    // makes it known. Two days ago is also the first day in the file, which the last check of the
    // weights asks about.
    for (int i = 0; i < 5; ++i) {
        for (int known : {0, 4, 5})
            store.record(round(1, known, i < 3 ? 2 : 1, {}, i));
    }
    store.record(round(1, ee, 1, {2}));
    results::Summary summary = summaryOf(store, 1);
    results::Weights weights = results::weightsFrom(summary);
    QCOMPARE(weights.missed, QList<int> {ee});
    QCOMPARE(weights.known, (QList<int> {0, 4, 5}));
    // On the first day there is nothing to weight by.
    QVERIFY(results::weightsFrom(summaryOf(store, 1, kToday.addDays(-2))).known.isEmpty());

    LetterOrder order(7);
    // The sets drawn below are weighted only by what is handed over here, so this comes before the
    // first nextSet().
    order.rememberEarlierDays(weights.missed, weights.known);
    QList<QList<int>> sets;
    // One set can't show that a letter comes less often. Over forty, each known letter has to be
    // absent at least once, yet never from two sets in a row.
    for (int s = 0; s < 40; ++s) {
        sets << order.nextSet();
        QCOMPARE(sets.last().size(), LetterOrder::kRounds);
        QVERIFY2(sets.last().count(ee) >= 2, "a letter missed on an earlier day comes back more");
    }
    for (int known : {0, 4, 5}) {
        int absent = 0;
        for (int s = 0; s < sets.size(); ++s) {
            absent += !sets[s].contains(known);
            if (s > 0)
                QVERIFY2(sets[s].contains(known) || sets[s - 1].contains(known),
                         "a known letter still comes, every other set at least");
        }
        QVERIFY2(absent > 0, "a known letter comes less");
    }
    // Found at the first try today, it is no longer weighted.
    order.answered(ee, 1);
    // The 1 in the call above is the number of tries. After it ę comes once in a set, where it
    // came at least twice before.
    QCOMPARE(order.nextSet().count(ee), 1);
}

void TestWyniki::wordsByTheLettersRule_data()
{
    QTest::addColumn<QList<Round>>("rounds");
    QTest::addColumn<int>("heard");
    QTest::addColumn<int>("found");
    QTest::addColumn<int>("named");
    QTest::addColumn<bool>("missedBefore");

    // Five rounds, the first three `days` ago and the rest today.
    const auto five = [](const QString &activity, int days) {
        QList<Round> list;
        for (int i = 0; i < 5; ++i)
            list << wordRound(activity, i < 3 ? days : 0, true, i);
        return list;
    };
    const int n = int(Level::New);
    const int p = int(Level::Practising);
    const int k = int(Level::Known);
    const QString &find = results::kFindWord;
    const QString &say = results::kSayWord;
    QTest::newRow("heard three times") << QList<Round> {wordRound(results::kWordHeard, 2),
                                                        wordRound(results::kWordHeard, 1),
                                                        wordRound(results::kWordHeard, 0)}
                                       << 3 << n << n << false;
    QTest::newRow("found four times over two days") << five(find, 1).mid(0, 4) << 0 << p << n
                                                    << false;
    QTest::newRow("found five times over two days") << five(find, 1) << 0 << k << n << false;
    QTest::newRow("found five times on one day") << five(find, 0) << 0 << p << n << false;
    QTest::newRow("found known, then a miss today")
            << (five(find, 1) << wordRound(find, 0, false, 30)) << 0 << p << n << false;
    QTest::newRow("a miss, then five found over two days")
            << (QList<Round> {wordRound(find, 4, false)} + five(find, 2)) << 0 << k << n << true;
    QTest::newRow("named five times over two days") << five(say, 1) << 0 << n << k << false;
    QTest::newRow("named four times over two days") << five(say, 1).mid(1) << 0 << n << p
                                                    << false;
    QTest::newRow("a ✗ yesterday") << QList<Round> {wordRound(say, 1, false)} << 0 << n << p
                                   << true;
    QTest::newRow("named known, then a ✗ today")
            << (five(say, 1) << wordRound(say, 0, false, 30)) << 0 << n << p << false;
    // Each step by its own rounds: a ✗ never undoes finding, nor hearing either.
    QTest::newRow("found known, named wrongly")
            << (five(find, 1) << wordRound(say, 0, false, 30) << wordRound(results::kWordHeard, 0))
            << 1 << k << p << false;
    QTest::newRow("in capitals, one word") << (five(find, 1).mid(0, 3) << [] {
        QList<Round> upper;
        for (int i = 3; i < 5; ++i)
            upper << wordRound(results::kFindWord, 0, true, i, 1, QStringLiteral("KOZA"));
        return upper;
    }()) << 0 << k << n
                                           << false;
    QTest::newRow("another child's rounds")
            << QList<Round> {wordRound(find, 1, true, 0, 2), wordRound(say, 1, false, 1, 2),
                             wordRound(results::kWordHeard, 1, true, 2, 2)}
            << 0 << n << n << false;
}

void TestWyniki::wordsByTheLettersRule()
{
    QFETCH(QList<Round>, rounds);
    QFETCH(int, heard);
    QFETCH(int, found);
    QFETCH(int, named);
    QFETCH(bool, missedBefore);
    results::Store store(file());
    for (const Round &r : rounds)
        store.record(r);
    const results::Summary summary = summaryOf(store, 1);
    QVERIFY2(store.status().kept, qPrintable(store.status().why));
    QDate last;
    for (const Round &r : rounds) {
        if (r.child == 1)
            last = std::max(last, QDateTime::fromMSecsSinceEpoch(r.at).date());
    }
    if (!last.isValid()) {
        QVERIFY(summary.words.isEmpty());
        return;
    }
    QCOMPARE(summary.words.size(), qsizetype(1));
    const results::WordProgress &word = summary.words.constFirst();
    QCOMPARE(word.word, QStringLiteral("koza"));
    QCOMPARE(word.heard, heard);
    QCOMPARE(int(word.found), found);
    QCOMPARE(int(word.named), named);
    QCOMPARE(word.missedBefore, missedBefore);
    QCOMPARE(word.lastDay, last);
}

// A word's rounds name a tile and may end in its vowel, as a syllable's do: the letters, the
// syllables and their plots never count them, the words never count theirs, and the
// spreadsheet gives a word no consonant.
void TestWyniki::wordsStayOutOfTheLettersAndSyllables()
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
    const int ola = family::add(QStringLiteral("Ola"));
    results::Summary summary;
    {
        results::Store store(results::defaultFile());
        store.record(round(ola, 0, 3));
        Round syllable {at(3, 1), ola, results::kFindSyllable, 0, QStringLiteral("ba"),
                        {{1, QStringLiteral("bą")}, {0, QStringLiteral("ba")}}};
        store.record(syllable);
        for (int i = 0; i < 5; ++i) {
            store.record(wordRound(results::kFindWord, i < 3 ? 2 : 1, true, i, ola));
            store.record(wordRound(results::kSayWord, 1, i > 0, 10 + i, ola));
        }
        store.record(wordRound(results::kWordHeard, 0, true, 20, ola, QStringLiteral("pa")));
        store.record(wordRound(results::kFindWord, 0, false, 21, ola, QStringLiteral("pe")));
        store.record(wordRound(results::kSayWord, 0, false, 22, ola, QStringLiteral("pe")));
        summary = summaryOf(store, ola);
        QVERIFY2(store.status().kept, qPrintable(store.status().why));
    }
    QCOMPARE(int(summary.letters[0].level), int(Level::Practising));
    QCOMPARE(summary.letters[0].lastDay, kToday.addDays(-3));
    for (const results::LetterProgress &letter : summary.letters.mid(1)) {
        QCOMPARE(int(letter.level), int(Level::New));
        QVERIFY(!letter.lastDay.isValid());
    }
    QCOMPARE(summary.days.size(), qsizetype(1));
    QCOMPARE(summary.days[0].rounds, 1);
    QCOMPARE(summary.consonants.size(), qsizetype(1));
    QCOMPARE(summary.consonants[0].consonant, QStringLiteral("b"));
    QCOMPARE(summary.syllableDays.size(), qsizetype(1));
    QCOMPARE(summary.syllableDays[0].rounds, 1);
    // The most recently played first; the plot of the words counts those that asked something.
    QStringList order;
    for (const results::WordProgress &word : std::as_const(summary.words))
        order << word.word;
    QCOMPARE(order, (QStringList {"pe", "pa", "koza"}));
    QCOMPARE(int(summary.words[2].found), int(Level::Known));
    QCOMPARE(int(summary.words[2].named), int(Level::Practising));
    QCOMPARE(summary.words[1].heard, 1);
    QCOMPARE(summary.wordDays.size(), qsizetype(3));
    QCOMPARE(summary.wordDays[0].rounds, 3);
    QCOMPARE(summary.wordDays[1].rounds, 7);
    QCOMPARE(summary.wordDays[1].firstTry, 6);
    QCOMPARE(summary.wordDays[2].rounds, 2);
    QCOMPARE(summary.wordDays[2].firstTry, 0);

    // `--wyniki`: each answer a row as the syllables' are, the word asked and chosen; a word
    // read to the child is neither right nor wrong, and no word has a consonant.
    const Printed printed = printResults(m_dir->path(), m_dir->filePath(QStringLiteral("config")));
    QCOMPARE(printed.status, 0);
    QVERIFY2(printed.err.isEmpty(), printed.err.constData());
    const QList<QStringList> csv = readCsv(printed.out);
    QCOMPARE(csv.size(), 1 + 1 + 2 + 10 + 1 + 2 + 1);
    const QString today = kToday.toString(Qt::ISODate);
    const QList<QStringList> lastRows {
            {today, "10:20:00", "Ola", "Wyrazy", "pa", "1", "pa", "", "", "klik", ""},
            {today, "10:21:00", "Ola", "Znajdź wyraz", "pe", "1", "lis", "nie", "", "klik", ""},
            {today, "10:21:00", "Ola", "Znajdź wyraz", "pe", "2", "pe", "tak", "", "klik", ""},
            {today, "10:22:00", "Ola", "Powiedz wyraz", "pe", "1", "", "nie", "", "klik", ""},
    };
    QCOMPARE(csv.mid(csv.size() - 4), lastRows);
    for (const QStringList &row : csv.mid(1)) {
        QCOMPARE(row.size(), qsizetype(11));
        QCOMPARE(row[8], row[3] == results::kFindSyllable ? QStringLiteral("b") : QString());
    }
    // The first mark of "koza", a ✗, after the letter, the syllable and its five rounds found.
    QCOMPARE(csv[9].mid(3, 6), (QStringList {"Powiedz wyraz", "koza", "1", "", "nie", ""}));
}

void TestWyniki::unusableFileIsLeftUntouched_data()
{
    QTest::addColumn<QString>("make");
    // A piece of the Polish message that the status has to contain. Text, damage and another
    // program's tables share one wording; a newer file and a folder each have their own.
    QTest::addColumn<QString>("words");
    QTest::newRow("not SQLite") << "text"
                                << "uszkodzony";
    QTest::newRow("damaged pages") << "damaged"
                                   << "uszkodzony";
    QTest::newRow("another program's database") << "foreign"
                                                << "uszkodzony";
    QTest::newRow("from a newer version") << "newer"
                                          << "nowsza wersja";
    QTest::newRow("a folder in its place") << "folder"
                                           << "nie da się odczytać";
}

void TestWyniki::unusableFileIsLeftUntouched()
{
    QFETCH(QString, make);
    QFETCH(QString, words);
    QDir().mkpath(QFileInfo(file()).path());
    // Runs the sqlite3 command-line tool as a separate process, so this process holds no
    // connection to the file afterwards. It returns false if the tool is missing or reports an
    // error.
    const auto sqlite = [this](const QStringList &sql) {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {file(), sql.join(QLatin1Char(';'))});
        return p.waitForFinished(10000) && p.exitCode() == 0;
    };
    if (make == QLatin1String("text")) {
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("data;godzina\nnot a database at all\n");
    } else if (make == QLatin1String("damaged")) {
        {
            results::Store store(file());
            // Enough rounds for the file to grow past two pages, which the size check below
            // confirms before anything is overwritten.
            for (int i = 0; i < 400; ++i)
                store.record(round(1, i % 9, 0, {(i + 1) % 9}));
            settle(store);
        }
        // Moves the rows from the write-ahead log into the main file and empties the log.
        // Otherwise good copies of the pages could still be read from the log, and the damage
        // would go unseen.
        QVERIFY(sqlite({QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")}));
        QFile f(file());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 8192);
        f.seek(4096); // past the header page: the schema and rows are garbage
        f.write(QByteArray(f.size() - 4096, '\x5a'));
    } else if (make == QLatin1String("foreign")) {
        QVERIFY(sqlite({QStringLiteral("CREATE TABLE cards (front TEXT, back TEXT)"),
                        QStringLiteral("INSERT INTO cards VALUES ('a', 'b')")}));
    } else if (make == QLatin1String("newer")) {
        // The table has a name the store itself uses, so the version number has to be what gives
        // the file away.
        QVERIFY(sqlite({QStringLiteral("CREATE TABLE rounds (id INTEGER PRIMARY KEY)"),
                        QStringLiteral("PRAGMA user_version = 9")}));
    } else {
        QVERIFY(QDir().mkpath(file()));
    }
    const QByteArray before = hashOf(file());
    const QDateTime modified = QFileInfo(file()).lastModified();
    // Listed before the store opens the file. The same listing at the end shows that no log, copy
    // or renamed file was left beside it.
    const QStringList beside
            = QDir(QFileInfo(file()).path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

    results::Store store(file());
    // Found out without a round to write, as on the parent's page alone.
    QTRY_VERIFY_WITH_TIMEOUT(!store.opening() && !store.status().kept, 20000);
    store.record(round(1, 0, 0));
    settle(store);
    QVERIFY2(store.status().why.contains(words), qPrintable(store.status().why));
    // The figures ask nothing of the file, and answer empty.
    const results::Summary summary = summaryOf(store, 1);
    // One entry for each of the nine tiles even without a readable file, so that code can index
    // `letters` by tile.
    QCOMPARE(summary.letters.size(), qsizetype(9));
    QVERIFY(summary.days.isEmpty());

    QCOMPARE(hashOf(file()), before);
    QCOMPARE(QFileInfo(file()).lastModified(), modified);
    QCOMPARE(QDir(QFileInfo(file()).path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             beside);
}

// What keeps a round through a crash or a power cut at any moment, and lets the page read while
// a child's round is written: the file's log ahead of it, read back from the file while the store
// has it open and after it closed, and a connection that syncs in full, read back from one opened
// as the store opens its own.
void TestWyniki::fileLogsAheadAndSyncsInFull()
{
    {
        results::Store store(file());
        store.record(round(1, 0, 0));
        settle(store);
        QVERIFY2(store.status().kept, qPrintable(store.status().why));
        const Reader beside(file());
        QCOMPARE(beside.one(QStringLiteral("PRAGMA journal_mode")).toString(),
                 QStringLiteral("wal"));
        QCOMPARE(beside.one(QStringLiteral("SELECT count(*) FROM rounds")).toInt(), 1);
    }
    QCOMPARE(Reader(file()).one(QStringLiteral("PRAGMA journal_mode")).toString(),
             QStringLiteral("wal"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                    QStringLiteral("opened"));
        const results::Status opened = results::db::open(db, file());
        QVERIFY2(opened.kept, qPrintable(opened.why));
        const auto pragma = [&db](const char *name) {
            QSqlQuery q(db);
            return q.exec(QStringLiteral("PRAGMA %1").arg(QLatin1String(name))) && q.next()
                           ? q.value(0).toString()
                           : QStringLiteral("unread");
        };
        QCOMPARE(pragma("journal_mode"), QStringLiteral("wal"));
        QCOMPARE(pragma("synchronous"), QStringLiteral("2")); // FULL
        QCOMPARE(pragma("foreign_keys"), QStringLiteral("1"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("opened"));
}

void TestWyniki::killedWriterLosesAtMostTheRoundInProgress()
{
    // The fixed seed repeats the same waits on each run, though where a writer is at that moment
    // still varies.
    QRandomGenerator random(31);
    int kept = 0;
    for (int kill = 0; kill < 8; ++kill) {
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--writer"), file(), QStringLiteral("100000")});
        QVERIFY(writer.waitForStarted());
        // Killed at any moment: while it opens the file, or in the middle of its rounds.
        QTest::qWait(kill == 0 ? 5 : random.bounded(30, 400));
        writer.kill();
        QVERIFY(writer.waitForFinished(10000));
        // Summed over all the writers, as they add to the same file. A writer can be killed after
        // a round is stored but before its line is printed, so the file may hold more than this
        // number, and the check below uses >=.
        kept += roundsWritten(writer.readAllStandardOutput());

        // The first writer gets only 5 ms and may die before it has made the file. Opening a
        // Reader then would create an empty one.
        if (!QFile::exists(file()))
            continue;
        Reader reader(file());
        QCOMPARE(reader.one(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        // Every round that said it was kept is there, and whole.
        QVERIFY(reader.one(QStringLiteral("SELECT count(*) FROM rounds")).toInt() >= kept);
        // Each round stores its number of tries, and its answers are rows of their own. A round
        // with tries 3 and only two answer rows would be counted here as torn.
        QCOMPARE(reader.one(QStringLiteral("SELECT count(*) FROM rounds r WHERE tries != "
                                           "(SELECT count(*) FROM answers WHERE round = r.id)"))
                         .toInt(),
                 0);
    }
    QVERIFY2(kept > 0, "no writer kept a round before it was killed");
    // The file opens again and takes more.
    results::Store store(file());
    store.record(round(1, 0, 0));
    settle(store);
    QVERIFY2(store.status().kept, qPrintable(store.status().why));
}

void TestWyniki::readOnlyOrFullFolder_data()
{
    QTest::addColumn<QString>("setUp");
    // The wording tells two cases apart: results that are not being saved at all, and results that
    // stopped being saved after some had been.
    QTest::addColumn<QString>("words");
    QTest::newRow("read-only") << QStringLiteral("mount -o remount,ro \"$1\"")
                               << QStringLiteral("nie są zapisywane");
    // cat runs until the tmpfs is full and then fails. Its error is thrown away and the script
    // goes on to the writer on the next line.
    QTest::newRow("full from the start")
            << QStringLiteral("cat /dev/zero > \"$1/fill\" 2>/dev/null")
            << QStringLiteral("nie są zapisywane");
    // The log beside the file outgrows the folder after a few dozen rounds.
    QTest::newRow("full while rounds are kept")
            << QString() << QStringLiteral("przestały być zapisywane");
}

void TestWyniki::readOnlyOrFullFolder()
{
    QFETCH(QString, setUp);
    QFETCH(QString, words);
    if (!canUnshare())
        QSKIP("no user namespaces here: a private tmpfs cannot be mounted");
    // A small tmpfs of the writer's own, as the data folder.
    const QString script
            = QStringLiteral("mount -t tmpfs -o size=128k tmpfs \"$1\" || exit 9; ") + setUp
              + QStringLiteral("\nexec \"$2\" --writer \"$1/tirnela/wyniki.sqlite\" 400");
    const QString folder = m_dir->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(folder));
    QProcess writer;
    // The `sh` after the script fills $0, so the folder is $1 and this binary $2. A failed mount
    // ends with code 9, and `exec` puts the writer in the shell's place, so the exit code checked
    // below is the writer's own. The mount vanishes with the namespace, which leaves the printed
    // output as the evidence.
    writer.start(QStringLiteral("unshare"),
                 {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                  QStringLiteral("sh"), folder, QCoreApplication::applicationFilePath()});
    QVERIFY(writer.waitForFinished(120000));
    const QByteArray out = writer.readAllStandardOutput();
    // The child plays on: every round is asked for, the program ends as it should.
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
    // The store calls back for dropped rounds too, so the count reaches 400 although not all of
    // them were kept.
    QCOMPARE(roundsWritten(out), 400);
    QVERIFY2(lastLine(out, "not-kept").contains(words), out.constData());
}

void TestWyniki::twoCopiesKeepEveryAnswer()
{
    // Both writers are started before either is waited for, so that their writes overlap.
    QList<QProcess *> writers;
    for (int child : {1, 2}) {
        auto *writer = new QProcess(this);
        writer->start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--writer"), file(), QStringLiteral("150"),
                       QString::number(child)});
        writers << writer;
    }
    for (QProcess *writer : writers) {
        QVERIFY(writer->waitForFinished(120000));
        QCOMPARE(writer->exitCode(), 0);
        const QByteArray out = writer->readAllStandardOutput();
        QCOMPARE(roundsWritten(out), 150);
        // Finding the file locked by the other copy must not show up as a failure to keep results,
        // not even for a moment.
        QVERIFY2(lastLine(out, "not-kept").isEmpty(), out.constData());
    }
    Reader reader(file());
    for (int child : {1, 2}) {
        QCOMPARE(reader.one(QStringLiteral("SELECT count(*) FROM rounds WHERE child = %1")
                                    .arg(child))
                         .toInt(),
                 150);
        // With mistakes going 0, 1, 2, the 150 rounds of a child have 50 × (1 + 2 + 3) = 300
        // tries, and there should be as many answer rows. A lost or doubled answer would part the
        // two sums.
        QCOMPARE(reader.one(QStringLiteral("SELECT sum(tries) FROM rounds WHERE child = %1")
                                    .arg(child))
                         .toInt(),
                 reader.one(QStringLiteral("SELECT count(*) FROM answers a JOIN rounds r ON "
                                           "r.id = a.round WHERE r.child = %1")
                                    .arg(child))
                         .toInt());
    }
    // Frees them at once on success. If a check above returns early, the test object, their
    // parent, deletes them later.
    qDeleteAll(writers);
}

void TestWyniki::starKeptThroughKillWhileTheFileIsChecked()
{
    makeLargeStore(file(), 500000); // a million answers
    if (QTest::currentTestFailed())
        return;
    QProcess writer;
    writer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--writer"), file(), QStringLiteral("100000")});
    QVERIFY(writer.waitForStarted());
    // Killed the moment the first round is kept, as the star shows it: the write has not waited
    // for the whole file to be read.
    QByteArray out;
    while (!out.contains("round 1 ")) {
        QVERIFY2(writer.waitForReadyRead(20000), out.constData());
        out += writer.readAllStandardOutput();
    }
    writer.kill();
    QVERIFY(writer.waitForFinished(10000));
    out += writer.readAllStandardOutput();
    const QString first
            = QString::fromUtf8(out).split(QLatin1Char('\n')).filter(QStringLiteral("round 1 ")).value(0);
    QCOMPARE(first, QStringLiteral("round 1 checking"));

    Reader reader(file());
    QCOMPARE(reader.one(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QVERIFY(reader.one(QStringLiteral("SELECT count(*) FROM rounds WHERE id > 500000")).toInt()
            >= roundsWritten(out));
    QCOMPARE(reader.one(QStringLiteral("SELECT count(*) FROM answers")).toInt()
                     - reader.one(QStringLiteral("SELECT sum(tries) FROM rounds")).toInt(),
             0);
}

void TestWyniki::damageFoundBesideTheWritesStopsThem()
{
    makeLargeStore(file(), 20000);
    if (QTest::currentTestFailed())
        return;
    {
        // A page in the middle, which no cheap look at opening reads.
        QFile f(file());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QCOMPARE(QFileInfo(file() + QStringLiteral("-wal")).exists(), false);
        f.seek(f.size() / 4096 / 2 * 4096);
        f.write(QByteArray(4096, '\x5a'));
    }
    results::Store store(file());
    QList<bool> kept;
    connect(&store, &results::Store::statusChanged, this,
            [&] { kept << store.status().kept; });
    QTRY_VERIFY_WITH_TIMEOUT(!store.opening() && !store.checking(), 20000);
    QCOMPARE(kept, (QList<bool> {true, false}));
    QVERIFY2(store.status().why.contains(QStringLiteral("uszkodzony")),
             qPrintable(store.status().why));
    // Written no more from now, not even kept to be written.
    const QByteArray before = hashOf(file()) + hashOf(file() + QStringLiteral("-wal"));
    store.record(round(1, 0, 0));
    settle(store);
    QCOMPARE(store.waiting(), 0);
    QCOMPARE(hashOf(file()) + hashOf(file() + QStringLiteral("-wal")), before);
}

void TestWyniki::lockHeldLongerThanTheWaitKeepsEveryRoundOnce()
{
    results::Store store(file());
    store.record(round(1, 0, 1));
    settle(store);
    QVERIFY2(store.status().kept, qPrintable(store.status().why));
    // Another copy holds the writer's lock for 13 s: longer than SQLite's wait of ten.
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--hold"), file(), QStringLiteral("13000")});
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine(), QByteArray("held\n"));
    for (int i = 0; i < 5; ++i)
        store.record(round(1, i, 0, {(i + 1) % 9}, i));
    // The first waited and failed; those behind it wait without trying.
    QTRY_VERIFY_WITH_TIMEOUT(!store.opening() && !store.status().kept, 30000);
    QVERIFY2(store.status().why.contains(QStringLiteral("zajmuje inny program")),
             qPrintable(store.status().why));
    settle(store);
    QCOMPARE(store.waiting(), 5);
    store.record(round(1, 5, 0, {}, 5));
    settle(store);
    QCOMPARE(store.waiting(), 6);
    // A tick while the lock is still held finds it so, and every round still waits.
    tickRetry(store);
    QVERIFY(!store.status().kept);
    QCOMPARE(store.waiting(), 6);
    QVERIFY(holder.waitForFinished(30000));
    QCOMPARE(holder.exitCode(), 0);

    tickRetry(store);
    QVERIFY2(store.status().kept, qPrintable(store.status().why));
    QCOMPARE(store.waiting(), 0);
    Reader reader(file());
    QCOMPARE(reader.one(QStringLiteral("SELECT count(*) FROM rounds")).toInt(), 7);
    QCOMPARE(reader.one(QStringLiteral("SELECT count(DISTINCT at) FROM rounds")).toInt(), 7);
    QCOMPARE(reader.one(QStringLiteral("SELECT count(*) FROM answers")).toInt(), 1 + 5 * 2 + 1);
}

void TestWyniki::fullDiskFreedKeepsEveryRoundOnce()
{
    if (!canUnshare())
        QSKIP("no user namespaces here: a private tmpfs cannot be mounted");
    const QString folder = m_dir->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(folder));
    const QString fill = folder + QStringLiteral("/fill");
    Driven writer;
    writer.process.start(
            QStringLiteral("unshare"),
            {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("mount -t tmpfs -o size=512k tmpfs \"$1\" || exit 9; exec \"$2\" "
                            "--driven \"$1/tirnela/wyniki.sqlite\""),
             QStringLiteral("sh"), folder, QCoreApplication::applicationFilePath()});
    QCOMPARE(writer.ask(QStringLiteral("rounds 10")).mid(0, 4),
             (QStringList {"state", "kept", "0", "10"}));
    QCOMPARE(writer.ask(QStringLiteral("fill ") + fill).value(0), QStringLiteral("filled"));
    QStringList full = writer.ask(QStringLiteral("until-not-kept 2000"));
    QCOMPARE(full.mid(0, 2), (QStringList {"state", "not-kept"}));
    QVERIFY2(full.join(QLatin1Char(' ')).contains(QStringLiteral("przestały być zapisywane")),
             qPrintable(full.join(QLatin1Char(' '))));
    const int waiting = full[2].toInt();
    QVERIFY(waiting >= 1);
    QCOMPARE(writer.ask(QStringLiteral("rounds 5")).mid(1, 2),
             (QStringList {"not-kept", QString::number(waiting + 5)}));
    QCOMPARE(writer.ask(QStringLiteral("free ") + fill), (QStringList {"freed", "1"}));
    const QStringList freed = writer.ask(QStringLiteral("tick"));
    QCOMPARE(freed.mid(0, 3), (QStringList {"state", "kept", "0"}));
    // Every round asked, once each, whole.
    QCOMPARE(writer.ask(QStringLiteral("count")),
             (QStringList {"count", freed[3], "0", "0"}));
    QVERIFY(writer.end());
}

void TestWyniki::unwritableStoreSaysSoAndTakesTheRoundsLater_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("undo");
    QTest::addColumn<QString>("words");
    // SQLite opens such a file read-only without a word.
    QTest::newRow("file 0444") << "chmod 444 \"$1\""
                               << "chmod 644 \"$1\""
                               << "tylko do odczytu";
    QTest::newRow("another user's file") << "chown 65534 \"$1\""
                                         << "chown 0 \"$1\"*"
                                         << "tylko do odczytu";
    QTest::newRow("read-only folder") << "chmod 555 \"$(dirname \"$1\")\""
                                      << "chmod 755 \"$(dirname \"$1\")\""
                                      << "w folderze";
}

void TestWyniki::unwritableStoreSaysSoAndTakesTheRoundsLater()
{
    QFETCH(QString, setUp);
    QFETCH(QString, undo);
    QFETCH(QString, words);
    if (setUp.startsWith(QLatin1String("chown")) && ::geteuid() != 0)
        QSKIP("giving the file to another user needs root");
    {
        results::Store store(file());
        store.record(round(1, 0, 1, {}, 1));
        store.record(round(1, 1, 1, {}, 2));
        settle(store);
        QVERIFY2(store.status().kept, qPrintable(store.status().why));
    }
    QVERIFY(shell(setUp, file()));
    Driven writer;
    const QStringList command = asUser(
            {QCoreApplication::applicationFilePath(), QStringLiteral("--driven"), file()});
    writer.process.start(command[0], command.mid(1));
    const QStringList refused = writer.ask(QStringLiteral("rounds 3"));
    const QString said = refused.mid(4).join(QLatin1Char(' '));
    const bool undone = shell(undo, file()); // before any check, so that the folder goes back
    QCOMPARE(refused.mid(0, 4), (QStringList {"state", "not-kept", "3", "3"}));
    QVERIFY2(said.startsWith(QStringLiteral("Wyniki nie są zapisywane")) && said.contains(words),
             qPrintable(said));
    QVERIFY(undone);
    const QStringList again = writer.ask(QStringLiteral("tick"));
    QVERIFY2(again.mid(0, 3) == (QStringList {"state", "kept", "0"}),
             qPrintable(again.join(QLatin1Char(' '))));
    QCOMPARE(writer.ask(QStringLiteral("count")), (QStringList {"count", "5", "0", "0"}));
    QVERIFY(writer.end());
}

void TestWyniki::removingAChildRemovesOnlyItsResults()
{
    results::Store store(file());
    for (int child : {1, 2, 3}) {
        // One mistake and then the right tile: two answers a round, so 12 rounds and 24 answers in
        // all. Without child 2, 8 rounds and 16 answers remain.
        for (int i = 0; i < 4; ++i)
            store.record(round(child, i, 0, {i + 1}));
    }
    store.removeChild(2);
    settle(store);
    Reader reader(file());
    QCOMPARE(reader.one(QStringLiteral("SELECT count(*) FROM rounds WHERE child = 2")).toInt(), 0);
    QCOMPARE(reader.one(QStringLiteral("SELECT count(*) FROM rounds")).toInt(), 8);
    // Their answers go with them.
    QCOMPARE(reader.one(QStringLiteral("SELECT count(*) FROM answers")).toInt(), 16);
}

void TestWyniki::printingWritesNothing_data()
{
    QTest::addColumn<QString>("mount");
    QTest::addColumn<bool>("leaveLog");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("words");
    const QString roMount = QStringLiteral("mount -o remount,ro \"$1\"");
    const QString roFolder = QStringLiteral("mount --bind \"$1/tirnela\" \"$1/tirnela\" && "
                                            "mount -o remount,bind,ro \"$1/tirnela\"");
    // 30 rounds of one, two and three answers: 60 rows.
    QTest::newRow("read-only mount") << roMount << false << QString() << 0 << 60 << QString();
    QTest::newRow("read-only mount, the log beside it")
            << roMount << true << QString() << 0 << 60 << QString();
    // The rounds are all in the log, which cannot be read without its index.
    QTest::newRow("read-only mount, the log without its index")
            << roMount << true << QStringLiteral("rm \"$1/tirnela/wyniki.sqlite-shm\"") << 1 << 0
            << QStringLiteral("dziennika");
    QTest::newRow("read-only folder") << roFolder << false << QString() << 0 << 60 << QString();
    QTest::newRow("read-only folder, the log beside it")
            << roFolder << true << QString() << 0 << 60 << QString();
    QTest::newRow("writable folder") << QString() << false << QString() << 0 << 60 << QString();
    QTest::newRow("writable folder, the log beside it")
            << QString() << true << QString() << 0 << 60 << QString();
}

void TestWyniki::printingWritesNothing()
{
    QFETCH(QString, mount);
    QFETCH(bool, leaveLog);
    QFETCH(QString, before);
    QFETCH(int, status);
    QFETCH(int, rows);
    QFETCH(QString, words);
    if (!mount.isEmpty() && !canUnshare())
        QSKIP("no user namespaces here: a private tmpfs cannot be mounted");
    // The store's folder as it is before and after, the log's index aside: a reader of the log
    // marks in it what it reads, as SQLite's readers do.
    const QString state
            = QStringLiteral("(cd \"$1/tirnela\" && ls -A | sort && sha256sum wyniki.sqlite && "
                             "{ [ ! -e wyniki.sqlite-wal ] || sha256sum wyniki.sqlite-wal; })");
    const QString script
            = QStringLiteral("set -e\n")
              + (mount.isEmpty() ? QString()
                                 : QStringLiteral("mount -t tmpfs -o size=4m tmpfs \"$1\"\n"))
              + QStringLiteral("\"$2\" --writer \"$1/tirnela/wyniki.sqlite\" 30 1 %1 >/dev/null\n")
                        .arg(leaveLog ? QStringLiteral("leave-log") : QString())
              + before + QLatin1Char('\n') + mount + QLatin1Char('\n') + state
              + QStringLiteral(" > \"$3/before\"\nset +e\n"
                               "XDG_DATA_HOME=\"$1\" \"$4\" --wyniki > \"$3/out\" 2> \"$3/err\"\n"
                               "echo $? > \"$3/status\"\n")
              + state + QStringLiteral(" > \"$3/after\"\n");
    const QString data = m_dir->filePath(QStringLiteral("data"));
    const QString outside = m_dir->filePath(QStringLiteral("seen"));
    QVERIFY(QDir().mkpath(data) && QDir().mkpath(outside));
    QStringList command {QStringLiteral("sh"),
                         QStringLiteral("-c"),
                         script,
                         QStringLiteral("sh"),
                         data,
                         QCoreApplication::applicationFilePath(),
                         outside,
                         QStringLiteral(TIRNELA_EXECUTABLE)};
    if (!mount.isEmpty())
        command.prepend(QStringLiteral("-rm"));
    QProcess run;
    run.start(mount.isEmpty() ? command.takeFirst() : QStringLiteral("unshare"), command);
    QVERIFY(run.waitForFinished(60000));
    QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
    const auto read = [&](const char *name) {
        QFile f(outside + QLatin1Char('/') + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    const QByteArray err = read("err");
    QCOMPARE(read("status").trimmed().toInt(), status);
    QCOMPARE(read("after"), read("before"));
    if (leaveLog)
        QVERIFY2(read("before").contains("wyniki.sqlite-wal\n"), read("before").constData());
    else
        QVERIFY2(!read("after").contains("-wal") && !read("after").contains("-shm"),
                 read("after").constData());
    const QList<QStringList> csv = readCsv(read("out"));
    QCOMPARE(csv.size(), 1 + rows);
    if (status == 0) {
        QVERIFY2(err.isEmpty(), err.constData());
    } else {
        QVERIFY2(err.startsWith("tirnela: ") && err.count('\n') == 1, err.constData());
        QVERIFY2(QString::fromUtf8(err).contains(words), err.constData());
    }
}

void TestWyniki::unreadableStoreSaysWhy_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("words");
    QTest::newRow("a damaged page") << "damaged page" << 1 << "jest uszkodzony";
    QTest::newRow("no bytes") << "empty" << 0 << QString();
    QTest::newRow("not SQLite") << "text" << 1 << "nie jest plikiem wyników";
    QTest::newRow("another program's database") << "foreign" << 1 << "nie jest plikiem wyników";
    QTest::newRow("from a newer version") << "newer" << 1 << "nowsza wersja";
    QTest::newRow("a folder in its place") << "folder" << 1 << "nie jest plikiem";
}

void TestWyniki::unreadableStoreSaysWhy()
{
    QFETCH(QString, make);
    QFETCH(int, status);
    QFETCH(QString, words);
    QDir().mkpath(QFileInfo(file()).path());
    const auto sqlite = [this](const QString &sql) {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {file(), sql});
        return p.waitForFinished(10000) && p.exitCode() == 0 ? p.readAllStandardOutput()
                                                             : QByteArray();
    };
    if (make == QLatin1String("damaged page")) {
        {
            results::Store store(file());
            for (int i = 0; i < 600; ++i)
                store.record(round(1, i % 9, 0, {(i + 1) % 9}));
            settle(store);
        }
        // One leaf of the rounds in the middle of the file, overwritten.
        const int page
                = sqlite(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'rounds' AND "
                                        "pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET "
                                        "(SELECT count(*) / 2 FROM dbstat WHERE name = 'rounds' "
                                        "AND pagetype = 'leaf')"))
                          .trimmed()
                          .toInt();
        QVERIFY(page > 1);
        QFile f(file());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(qint64(page - 1) * 4096));
        QCOMPARE(f.write(QByteArray(4096, '\x5a')), qint64(4096));
    } else if (make == QLatin1String("empty")) {
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (make == QLatin1String("text")) {
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("data;godzina\nnot a database at all\n");
    } else if (make == QLatin1String("foreign")) {
        sqlite(QStringLiteral("CREATE TABLE cards (front TEXT, back TEXT)"));
    } else if (make == QLatin1String("newer")) {
        sqlite(QStringLiteral("CREATE TABLE rounds (id INTEGER PRIMARY KEY); "
                              "PRAGMA user_version = 9"));
    } else {
        QVERIFY(QDir().mkpath(file()));
    }
    const QStringList before = folderState(QFileInfo(file()).path());
    const Printed printed = printResults(m_dir->path(), m_dir->filePath(QStringLiteral("config")));
    QCOMPARE(printed.status, status);
    QCOMPARE(folderState(QFileInfo(file()).path()), before);
    if (status == 0) {
        QVERIFY2(printed.err.isEmpty(), printed.err.constData());
        QCOMPARE(readCsv(printed.out).size(), 1); // the header
        return;
    }
    const QString err = QString::fromUtf8(printed.err);
    QVERIFY2(err.startsWith(QLatin1String("tirnela: ")) && err.count(QLatin1Char('\n')) == 1
                     && err.endsWith(QLatin1Char('\n')),
             printed.err.constData());
    QVERIFY2(err.contains(words), printed.err.constData());
    QVERIFY2(!err.contains(QLatin1String("Unable to")), printed.err.constData());
}

void TestWyniki::hostileTextStaysText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cell");
    // The children's list gives a name without the white space around it.
    QTest::addColumn<QString>("listedCell");
    // The cell's bytes between its semicolons, as another reader than Python's gets them.
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("a sum") << "=1+1"
                           << "'=1+1"
                           << "'=1+1" << QByteArray("'=1+1");
    QTest::newRow("a telephone number") << "+48 600 100 200"
                                        << "'+48 600 100 200"
                                        << "'+48 600 100 200" << QByteArray("'+48 600 100 200");
    QTest::newRow("a difference") << "-2+3"
                                  << "'-2+3"
                                  << "'-2+3" << QByteArray("'-2+3");
    QTest::newRow("a function") << "@SUM(1;2)"
                                << "'@SUM(1;2)"
                                << "'@SUM(1;2)" << QByteArray("\"'@SUM(1;2)\"");
    QTest::newRow("a tab first") << "\t=1+1"
                                 << "'\t=1+1"
                                 << "'=1+1" << QByteArray("'\t=1+1");
    QTest::newRow("a carriage return first") << "\r=1+1"
                                             << "'\r=1+1"
                                             << "'=1+1" << QByteArray("\"'\r=1+1\"");
    QTest::newRow("quotes and a semicolon") << "Ola \"Mała\"; Kasia"
                                            << "Ola \"Mała\"; Kasia"
                                            << "Ola \"Mała\"; Kasia"
                                            << QByteArray("\"Ola \"\"Mała\"\"; Kasia\"");
    // A quote alone is quoted too: a reader that takes a quote mid-cell for one that opens a
    // quoted part would run the cell into the next ones.
    QTest::newRow("quotes inside") << "Ola \"Mała\""
                                   << "Ola \"Mała\""
                                   << "Ola \"Mała\"" << QByteArray("\"Ola \"\"Mała\"\"\"");
    QTest::newRow("a name in quotes") << "\"Mała\""
                                      << "\"Mała\""
                                      << "\"Mała\"" << QByteArray("\"\"\"Mała\"\"\"");
    QTest::newRow("a quote last") << "Kasia\""
                                  << "Kasia\""
                                  << "Kasia\"" << QByteArray("\"Kasia\"\"\"");
    QTest::newRow("a line break inside") << "Ja\r\nś"
                                         << "Ja\r\nś"
                                         << "Ja\r\nś" << QByteArray("\"Ja\r\nś\"");
    QTest::newRow("a carriage return inside") << "Ja\rś"
                                              << "Ja\rś"
                                              << "Ja\rś" << QByteArray("\"Ja\rś\"");
    QTest::newRow("a plain name") << "Zoë"
                                  << "Zoë"
                                  << "Zoë" << QByteArray("Zoë");
}

void TestWyniki::hostileTextStaysText()
{
    QFETCH(QString, name);
    QFETCH(QString, cell);
    QFETCH(QString, listedCell);
    QFETCH(QByteArray, written);
    // Written as the name dialog never would: straight into the settings.
    const QString config = m_dir->filePath(QStringLiteral("config"));
    {
        QSettings settings(config + QStringLiteral("/tirnela/tirnela.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("dzieci/lista"), QStringList {"1", "2"});
        settings.setValue(QStringLiteral("dziecko_1/imie"), QStringLiteral("Ola"));
        settings.setValue(QStringLiteral("dziecko_2/imie"), name);
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }
    const QString data = m_dir->filePath(QStringLiteral("data"));
    const QString store = data + QStringLiteral("/tirnela/wyniki.sqlite");
    {
        results::Store writer(store);
        writer.record(round(1, 0, 1));
        writer.record(round(2, 3, 1, {2}));
        // The texts asked and chosen are cells too.
        Round say {at(0), 2, results::kSay, 6, name, {{6, name}}};
        writer.record(say);
        settle(writer);
        QVERIFY2(writer.status().kept, qPrintable(writer.status().why));

        // The page's spreadsheet of this child alone.
        const QString saved = m_dir->filePath(QStringLiteral("jedno.csv"));
        bool done = false;
        bool ok = false;
        QMap<int, QString> names {{1, QStringLiteral("Ola")}, {2, name}};
        writer.exportCsv(saved, names, 2, [&](bool written, const QString &) {
            ok = written;
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QVERIFY(ok);
        QFile f(saved);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The child's name in its three rows, and the text asked and chosen in "Powiedz".
        QCOMPARE(bytes.count(';' + written + ';'), 5);
        const QList<QStringList> rows = readCsv(bytes);
        QCOMPARE(rows.size(), 4);
        for (const QStringList &row : rows.mid(1))
            QCOMPARE(row.value(2), cell);
    }
    const Printed printed = printResults(data, config);
    QCOMPARE(printed.status, 0);
    const QList<QStringList> rows = readCsv(printed.out);
    const QStringList expected[] = {
            {"data", "godzina", "dziecko", "zajęcie", "pytanie", "próba", "wybrane", "dobrze",
             "spółgłoska", "sposób", "czas [s]"},
            {kToday.addDays(-1).toString(Qt::ISODate), "10:00:00", "Ola", results::kFindLetter, "a",
             "1", "a", "tak", "", "klik", ""},
            {kToday.addDays(-1).toString(Qt::ISODate), "10:00:00", listedCell, results::kFindLetter,
             "ę", "1", "e", "nie", "", "klik", ""},
            {kToday.addDays(-1).toString(Qt::ISODate), "10:00:00", listedCell, results::kFindLetter,
             "ę", "2", "ę", "tak", "", "klik", ""},
            {kToday.toString(Qt::ISODate), "10:00:00", listedCell, results::kSay, cell, "1", cell,
             "tak", "", "klik", ""},
    };
    QCOMPARE(rows.size(), qsizetype(std::size(expected)));
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rows[i], expected[i]);
}

void TestWyniki::firstVersionIsReadAsItIsAndUpgradedByAWriter()
{
    const QString config = m_dir->filePath(QStringLiteral("config"));
    const QString store = m_dir->filePath(QStringLiteral("tirnela/wyniki.sqlite"));
    QVERIFY(makeFirstVersion(store, at(1, 5)));
    const QStringList before = folderState(QFileInfo(store).path());
    const QString yesterday = kToday.addDays(-1).toString(Qt::ISODate);
    const QStringList old[] = {
            {yesterday, "10:05:00", "Dziecko", results::kFindLetter, "ę", "1", "e", "nie", "", "", ""},
            {yesterday, "10:05:00", "Dziecko", results::kFindLetter, "ę", "2", "ę", "tak", "", "", ""},
    };
    // Its answers take their round's time, and the file stays the first version's.
    Printed printed = printResults(m_dir->path(), config);
    QCOMPARE(printed.status, 0);
    QList<QStringList> rows = readCsv(printed.out);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1], old[0]);
    QCOMPARE(rows[2], old[1]);
    QCOMPARE(folderState(QFileInfo(store).path()), before);

    // The first round written upgrades it; each answer of a new round keeps its own time, and a
    // syllable's row its consonant.
    {
        results::Store writer(store);
        Round syllable {at(0, 30), 1, results::kFindSyllable, 1, QStringLiteral("pą"), {}};
        syllable.answers = {{0, QStringLiteral("pa"), at(0, 20) + 1500},
                            {1, QStringLiteral("pą"), at(0, 29) + 59999}};
        writer.record(syllable);
        settle(writer);
        QVERIFY2(writer.status().kept, qPrintable(writer.status().why));
    }
    QCOMPARE(Reader(store).one(QStringLiteral("PRAGMA user_version")).toInt(), 4);
    printed = printResults(m_dir->path(), config);
    QCOMPARE(printed.status, 0);
    rows = readCsv(printed.out);
    const QString today = kToday.toString(Qt::ISODate);
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows[1], old[0]);
    QCOMPARE(rows[2], old[1]);
    QCOMPARE(rows[3], (QStringList {today, "10:20:01", "Dziecko", results::kFindSyllable, "pą", "1",
                                    "pa", "nie", "p", "klik", ""}));
    QCOMPARE(rows[4], (QStringList {today, "10:29:59", "Dziecko", results::kFindSyllable, "pą", "2",
                                    "pą", "tak", "p", "klik", ""}));
}

void TestWyniki::secondVersionTakesHowAndHowFastAChildChose()
{
    const QString config = m_dir->filePath(QStringLiteral("config"));
    const QString store = file();
    QVERIFY(makeSecondVersion(store, at(1, 5)));
    const QStringList before = folderState(QFileInfo(store).path());
    const QString yesterday = kToday.addDays(-1).toString(Qt::ISODate);
    const QStringList old[] = {
            {yesterday, "10:04:58", "Dziecko", results::kFindLetter, "ę", "1", "e", "nie", "", "", ""},
            {yesterday, "10:05:00", "Dziecko", results::kFindLetter, "ę", "2", "ę", "tak", "", "", ""},
            {yesterday, "10:06:00", "Dziecko", results::kFindLetter, "ę", "1", "ę", "tak", "", "", ""},
    };
    // Printed as it is: how and how fast are not known, and nothing is written.
    Printed printed = printResults(m_dir->path(), config);
    QCOMPARE(printed.status, 0);
    QList<QStringList> rows = readCsv(printed.out);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.mid(1), QList<QStringList>(std::begin(old), std::end(old)));
    QCOMPARE(folderState(QFileInfo(store).path()), before);
    // Read as it is too, with no time to show.
    {
        results::Store reader(store);
        const results::Summary summary = summaryOf(reader, 1);
        QCOMPARE(summary.letters[3].level, Level::Practising);
        QCOMPARE(summary.letters[3].firstChoiceMs, qint64(-1));
    }

    // The first round written takes the new columns; the old rounds stay, each of the new
    // answers says how it was chosen and how long after the question.
    {
        results::Store writer(store);
        Round r {at(0, 30), 1, results::kFindLetter, 3, QStringLiteral("ę"), {}};
        r.askedAt = at(0, 20);
        r.answers = {{2, QStringLiteral("e"), at(0, 20) + 2449, results::ChosenBy::Dwell},
                     {3, QStringLiteral("ę"), at(0, 20) + 61950, results::ChosenBy::Switch}};
        writer.record(r);
        Round say {at(0, 40), 1, results::kSay, 3, QStringLiteral("ę"), {{3, QStringLiteral("ę")}}};
        writer.record(say); // nothing asked on a clock: no time
        settle(writer);
        QVERIFY2(writer.status().kept, qPrintable(writer.status().why));
        QCOMPARE(summaryOf(writer, 1).letters[3].firstChoiceMs, qint64(2449));
    }
    QCOMPARE(Reader(store).one(QStringLiteral("PRAGMA user_version")).toInt(), 4);
    QCOMPARE(Reader(store).one(QStringLiteral("SELECT count(*) FROM rounds")).toInt(), 4);
    printed = printResults(m_dir->path(), config);
    QCOMPARE(printed.status, 0);
    rows = readCsv(printed.out);
    const QString today = kToday.toString(Qt::ISODate);
    QCOMPARE(rows.size(), 7);
    QCOMPARE(rows[0].mid(9), (QStringList {"sposób", "czas [s]"}));
    QCOMPARE(rows.mid(1, 3), QList<QStringList>(std::begin(old), std::end(old)));
    QCOMPARE(rows[4], (QStringList {today, "10:20:02", "Dziecko", results::kFindLetter, "ę", "1",
                                    "e", "nie", "", "spojrzenie", "2,4"}));
    QCOMPARE(rows[5], (QStringList {today, "10:21:01", "Dziecko", results::kFindLetter, "ę", "2",
                                    "ę", "tak", "", "przełącznik", "62,0"}));
    QCOMPARE(rows[6], (QStringList {today, "10:40:00", "Dziecko", results::kSay, "ę", "1", "ę",
                                    "tak", "", "klik", ""}));
}

void TestWyniki::firstChoiceTimeIsTheMedianOfTheLastRounds_data()
{
    QTest::addColumn<QList<int>>("seconds"); // to the first choice, oldest round first
    QTest::addColumn<qint64>("median");
    QTest::newRow("one round") << QList<int> {3} << qint64(3000);
    QTest::newRow("odd: the middle one, not the mean") << QList<int> {1, 9, 2} << qint64(2000);
    QTest::newRow("even: between the middle two") << QList<int> {4, 1, 2, 30} << qint64(3000);
    // Only the last twenty rounds: the slow ones long ago no longer count.
    QList<int> slowThenQuick(10, 50);
    slowThenQuick << QList<int>(20, 1);
    QTest::newRow("the last rounds only") << slowThenQuick << qint64(1000);
}

void TestWyniki::firstChoiceTimeIsTheMedianOfTheLastRounds()
{
    QFETCH(QList<int>, seconds);
    QFETCH(qint64, median);
    results::Store store(file());
    for (int i = 0; i < seconds.size(); ++i) {
        Round r = round(1, 4, 1, {2}, i);
        r.askedAt = r.at - 60000;
        r.answers[0].at = r.askedAt + seconds[i] * 1000;
        r.answers[1].at = r.answers[0].at + 500; // the right one later: not the first choice
        store.record(r);
        // "Powiedz" times the parent's mark, not the child's choice.
        Round say {r.at + 1, 1, results::kSay, 4, QStringLiteral("i"), {{4, QStringLiteral("i")}}};
        say.askedAt = r.askedAt;
        say.answers[0].at = r.at;
        store.record(say);
    }
    settle(store);
    QCOMPARE(summaryOf(store, 1).letters[4].firstChoiceMs, median);
    QCOMPARE(summaryOf(store, 1).letters[3].firstChoiceMs, qint64(-1));
}

void TestWyniki::outputThatCannotBeWrittenIsSaid()
{
    {
        results::Store writer(file());
        for (int i = 0; i < 2000; ++i)
            writer.record(round(1, i % 9, 0, {(i + 1) % 9}));
        settle(writer);
    }
    for (const bool empty : {false, true}) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QTemporaryDir none;
        env.insert(QStringLiteral("XDG_DATA_HOME"), empty ? none.path() : m_dir->path());
        program.setProcessEnvironment(env);
        program.setStandardOutputFile(QStringLiteral("/dev/full"));
        program.start(QStringLiteral(TIRNELA_EXECUTABLE), {QStringLiteral("--wyniki")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 3);
        const QByteArray err = program.readAllStandardError();
        QVERIFY2(err.startsWith("tirnela: nie da się wypisać wyników") && err.count('\n') == 1,
                 err.constData());
    }
}

void TestWyniki::timesAreLocalAcrossTheClockChanges()
{
    // Around Poland's changes of 2026, on both sides of each and at odd moments within the hour.
    const QTimeZone poland("Europe/Warsaw");
    QVERIFY(poland.isValid());
    QList<qint64> moments;
    for (const QDateTime &change : {QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC),
                                    QDateTime(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC)}) {
        for (qint64 ms :
             {-3600001LL, -900000LL, -1LL, 0LL, 1LL, 899999LL, 900000LL, 3599999LL, 86400000LL})
            moments << change.toMSecsSinceEpoch() + ms;
    }
    {
        results::Store writer(file());
        for (qint64 moment : moments) {
            Round r = round(1, 0, 0);
            r.at = moment;
            writer.record(r);
        }
        settle(writer);
    }
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir->path());
    env.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Warsaw"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TIRNELA_EXECUTABLE), {QStringLiteral("--wyniki")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    const QList<QStringList> rows = readCsv(program.readAllStandardOutput());
    QCOMPARE(rows.size(), moments.size() + 1);
    for (int i = 0; i < moments.size(); ++i) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(moments[i], poland);
        QCOMPARE(rows[i + 1].mid(0, 2),
                 (QStringList {local.date().toString(Qt::ISODate),
                               local.time().toString(QStringLiteral("hh:mm:ss"))}));
    }
}

int main(int argc, char *argv[])
{
    if (argc >= 4 && qstrcmp(argv[1], "--writer") == 0)
        return runWriter(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--driven") == 0)
        return runDriven(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--hold") == 0)
        return runHolder(argv);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QCoreApplication app(argc, argv);
    TestWyniki test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wyniki.moc"
