// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The children's record against a real SQLite file: what is kept, what it says a child knows,
// the spreadsheet, and nothing lost when a writer is killed, the folder is read-only or full, the
// file is not the program's, or two copies write at once.
#include "logic/family.h"
#include "logic/finding.h"
#include "logic/results.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>

#include <cstdio>

using results::Answer;
using results::Level;
using results::Round;

Q_DECLARE_METATYPE(Round)

namespace {

const QDate kToday(2026, 3, 10);

qint64 at(int daysAgo, int minute = 0)
{
    return QDateTime(kToday.addDays(-daysAgo), QTime(10, minute)).toMSecsSinceEpoch();
}

const QString kLetters = QStringLiteral("aąeęioóuy");

// A round of "Znajdź literę" for `tile`, answered by the tiles given, the right one last.
Round round(int child, int tile, int daysAgo, QList<int> wrong = {}, int minute = 0)
{
    Round r {at(daysAgo, minute), child, results::kFindLetter, tile, kLetters.mid(tile, 1), {}};
    for (int t : wrong << tile)
        r.answers << Answer {t, kLetters.mid(t, 1)};
    return r;
}

// Waits for everything asked of the store so far.
void settle(results::Store &store)
{
    bool done = false;
    store.flush([&done] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
}

results::Summary summaryOf(results::Store &store, int child, QDate today = kToday)
{
    results::Summary found;
    bool done = false;
    store.summary(child, today, [&](const results::Summary &s) {
        found = s;
        done = true;
    });
    [&] { QTRY_VERIFY_WITH_TIMEOUT(done, 20000); }();
    return found;
}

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
    explicit Reader(const QString &file)
        : name(QStringLiteral("reader-%1").arg(++count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
    }
    ~Reader()
    {
        QSqlDatabase::database(name).close();
        QSqlDatabase::removeDatabase(name);
    }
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
    int written = 0;
    std::function<void()> next = [&] {
        if (written == rounds) {
            app.quit();
            return;
        }
        Round r = round(child, written % 9, 0, QList<int>(written % 3, (written + 1) % 9));
        r.at = QDateTime::currentMSecsSinceEpoch();
        store.record(r);
        store.flush([&] {
            std::printf("round %d\n", ++written);
            std::fflush(stdout);
            next();
        });
    };
    next();
    return app.exec();
}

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
    return lastLine(out, "round ").section(QLatin1Char(' '), 1).toInt();
}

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
    void unusableFileIsLeftUntouched_data();
    void unusableFileIsLeftUntouched();
    void killedWriterLosesAtMostTheRoundInProgress();
    void readOnlyOrFullFolder_data();
    void readOnlyOrFullFolder();
    void twoCopiesKeepEveryAnswer();
    void removingAChildRemovesOnlyItsResults();

private:
    QScopedPointer<QTemporaryDir> m_dir;
    QString file() const { return m_dir->filePath(QStringLiteral("tirnela/wyniki.sqlite")); }
};

void TestWyniki::init()
{
    m_dir.reset(new QTemporaryDir);
}

void TestWyniki::roundsComeBackAsASpreadsheet()
{
    // The real program prints the store of its data folder, named by the children's names.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("config"))));
    const int ola = 1;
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
            QStringLiteral("data;godzina;dziecko;zajęcie;pytanie;próba;wybrane;dobrze;spółgłoska"),
            before + QStringLiteral(";10:05:00;Dziecko;Znajdź literę;ę;1;e;nie;"),
            before + QStringLiteral(";10:05:00;Dziecko;Znajdź literę;ę;2;e;nie;"),
            before + QStringLiteral(";10:05:00;Dziecko;Znajdź literę;ę;3;ę;tak;"),
            day + QStringLiteral(";10:07:00;\"Zoë; \"\"Mała\"\"\";Powiedz;ó;1;;nie;"),
            day + QStringLiteral(";10:08:00;\"Zoë; \"\"Mała\"\"\";Powiedz;ó;1;ó;tak;"),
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
    const auto right = [](int days) {
        QList<Round> list;
        for (int i = 0; i < 5; ++i)
            list << round(1, ee, i < 3 ? days : 0, {}, i);
        return list;
    };
    QTest::newRow("never asked") << QList<Round>() << int(Level::New) << QList<int>() << false;
    QTest::newRow("four right") << right(1).mid(0, 4) << int(Level::Practising) << QList<int>()
                                << false;
    QTest::newRow("five right on one day")
            << right(0) << int(Level::Practising) << QList<int>() << false;
    QTest::newRow("five right over two days")
            << right(1) << int(Level::Known) << QList<int>() << false;
    QTest::newRow("known, then one miss today") << (right(1) << round(1, ee, 0, {e}, 30))
                                                << int(Level::Practising) << QList<int>() << false;
    QTest::newRow("a miss long ago, five right since")
            << (QList<Round> {round(1, ee, 9, {e})} + right(1)) << int(Level::Known) << QList<int>()
            << true;
    QTest::newRow("e chosen in two rounds")
            << QList<Round> {round(1, ee, 2, {e}), round(1, ee, 1, {0, e})}
            << int(Level::Practising) << QList<int> {e} << true;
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
    syllable.activity = results::kFindSyllable;
    store.record(syllable);
    const results::Summary summary = summaryOf(store, 1);
    QVERIFY2(store.status().kept, qPrintable(store.status().why));
    const results::LetterProgress &ee = summary.letters[3];
    QCOMPARE(int(ee.level), level);
    QCOMPARE(ee.mixedWith, mixedWith);
    QCOMPARE(ee.missedBefore, missedBefore);
    QDate last;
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
}

void TestWyniki::earlierDaysWeightTheSets()
{
    // Yesterday ę was missed, a i o known; today is the second day.
    results::Store store(file());
    const int ee = 3;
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
    order.rememberEarlierDays(weights.missed, weights.known);
    QList<QList<int>> sets;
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
    QCOMPARE(order.nextSet().count(ee), 1);
}

void TestWyniki::unusableFileIsLeftUntouched_data()
{
    QTest::addColumn<QString>("make");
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
            for (int i = 0; i < 400; ++i)
                store.record(round(1, i % 9, 0, {(i + 1) % 9}));
            settle(store);
        }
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
        QVERIFY(sqlite({QStringLiteral("CREATE TABLE rounds (id INTEGER PRIMARY KEY)"),
                        QStringLiteral("PRAGMA user_version = 9")}));
    } else {
        QVERIFY(QDir().mkpath(file()));
    }
    const QByteArray before = hashOf(file());
    const QDateTime modified = QFileInfo(file()).lastModified();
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
    QCOMPARE(summary.letters.size(), qsizetype(9));
    QVERIFY(summary.days.isEmpty());

    QCOMPARE(hashOf(file()), before);
    QCOMPARE(QFileInfo(file()).lastModified(), modified);
    QCOMPARE(QDir(QFileInfo(file()).path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             beside);
}

void TestWyniki::killedWriterLosesAtMostTheRoundInProgress()
{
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
        kept += roundsWritten(writer.readAllStandardOutput());

        if (!QFile::exists(file()))
            continue;
        Reader reader(file());
        QCOMPARE(reader.one(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        // Every round that said it was kept is there, and whole.
        QVERIFY(reader.one(QStringLiteral("SELECT count(*) FROM rounds")).toInt() >= kept);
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
    QTest::addColumn<QString>("words");
    QTest::newRow("read-only") << QStringLiteral("mount -o remount,ro \"$1\"")
                               << QStringLiteral("nie są zapisywane");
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
    writer.start(QStringLiteral("unshare"),
                 {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                  QStringLiteral("sh"), folder, QCoreApplication::applicationFilePath()});
    QVERIFY(writer.waitForFinished(120000));
    const QByteArray out = writer.readAllStandardOutput();
    // The child plays on: every round is asked for, the program ends as it should.
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
    QCOMPARE(roundsWritten(out), 400);
    QVERIFY2(lastLine(out, "not-kept").contains(words), out.constData());
}

void TestWyniki::twoCopiesKeepEveryAnswer()
{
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
        QVERIFY2(lastLine(out, "not-kept").isEmpty(), out.constData());
    }
    Reader reader(file());
    for (int child : {1, 2}) {
        QCOMPARE(reader.one(QStringLiteral("SELECT count(*) FROM rounds WHERE child = %1")
                                    .arg(child))
                         .toInt(),
                 150);
        QCOMPARE(reader.one(QStringLiteral("SELECT sum(tries) FROM rounds WHERE child = %1")
                                    .arg(child))
                         .toInt(),
                 reader.one(QStringLiteral("SELECT count(*) FROM answers a JOIN rounds r ON "
                                           "r.id = a.round WHERE r.child = %1")
                                    .arg(child))
                         .toInt());
    }
    qDeleteAll(writers);
}

void TestWyniki::removingAChildRemovesOnlyItsResults()
{
    results::Store store(file());
    for (int child : {1, 2, 3}) {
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

int main(int argc, char *argv[])
{
    if (argc >= 4 && qstrcmp(argv[1], "--writer") == 0)
        return runWriter(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QCoreApplication app(argc, argv);
    TestWyniki test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wyniki.moc"
