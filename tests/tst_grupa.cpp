// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A preschool group's children and plans against a real PostgreSQL 15 cluster of the test's own:
// two programs as two computers, each with folders of its own, the teacher's and a computer's,
// sharing cards and plans through the server; a child removed everywhere; the teacher's grid.
#include "logic/choices.h"
#include "logic/family.h"
#include "logic/group.h"
#include "logic/groupchildren.h"
#include "logic/results.h"
#include "logic/syllables.h"
#include "fixture.h"
#include "modes/childroom.h"
#include "modes/u_imiona.h"
#include "modes/u_rodzic.h"
#include "modes/u_sylaby.h"
#include "u_parametry.h"
#include "widgets/panel.h"
#include "platform/application.h"
#include "postgres.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QThread>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <memory>

namespace {

// Waits for what the store was asked so far, its callbacks run.
void settle(results::Store &store)
{
    bool done = false;
    store.flush([&done] { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

int idOf(const QString &name)
{
    for (const family::Child &child : family::children()) {
        if (child.name == name)
            return child.id;
    }
    return 0;
}

// The test program again, as one computer of the group, told what to do on its standard input
// and answering each line with one. With its folders its own, it reads and writes its own
// tirnela.conf and results' file, as the program does.
int runComputer(int argc, char *argv[])
{
    // Widgets, for the teacher's page.
    Application app(argc, argv);
    QTextStream out(stdout);
    QTextStream in(stdin);
    std::unique_ptr<results::Store> store;
    const auto open = [&] {
        store = std::make_unique<results::Store>();
        while (store->opening())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    const auto wait = [](const bool &done) {
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    // A change's answer: "ok", or why it was not made.
    const auto answer = [&](auto change) {
        bool done = false;
        QString said;
        change([&](const QString &why) {
            said = why.isEmpty() ? QStringLiteral("ok") : why;
            done = true;
        });
        wait(done);
        out << said << Qt::endl;
    };
    for (QString line; in.readLineInto(&line);) {
        const QStringList words = line.split(QLatin1Char(' '));
        const QString command = words.value(0);
        group::Children *children = store ? store->groupChildren() : nullptr;
        if (command == QLatin1String("join")) {
            store.reset();
            const int status = group::joinFromCommandLine(words.mid(1).join(QLatin1Char(' ')));
            open();
            out << (status == 0 ? "joined" : "not-joined") << Qt::endl;
        } else if (command == QLatin1String("open")) {
            open();
            out << "opened" << Qt::endl;
        } else if (command == QLatin1String("cards")) {
            QStringList cards;
            for (const family::Child &child : family::children())
                cards << QStringLiteral("%1:%2:%3:%4")
                                 .arg(child.id)
                                 .arg(child.name)
                                 .arg(int(child.plan.activity))
                                 .arg(child.plan.capitals);
            out << cards.join(QLatin1Char(' ')) << Qt::endl;
        } else if (!children) {
            out << "no-group" << Qt::endl;
        } else if (command == QLatin1String("poll")) {
            // The poll's own timer, ticked; one that does not run fails the test.
            QTimer *timer = children->pollTimer();
            bool active = false;
            int interval = 0;
            QMetaObject::invokeMethod(
                    timer, [&] { active = timer->isActive(), interval = timer->interval(); },
                    Qt::BlockingQueuedConnection);
            if (!active) {
                out << "not-running" << Qt::endl;
                continue;
            }
            // Ticked twice: the first poll to end may be one begun before the command, on what
            // the server held then; the second began after it, so after the command.
            for (int i = 0; i < 2; ++i) {
                bool done = false;
                const auto connection = QObject::connect(children, &group::Children::polled,
                                                         [&done] { done = true; });
                QMetaObject::invokeMethod(timer, "timeout");
                wait(done);
                QObject::disconnect(connection);
            }
            out << "polled " << interval << ' ' << (children->teacher() ? "teacher" : "computer")
                << ' ' << (children->reached() ? "reached" : children->why()) << Qt::endl;
        } else if (command == QLatin1String("add")) {
            answer([&](auto done) { children->add(words.value(1), done); });
        } else if (command == QLatin1String("rename")) {
            answer([&](auto done) {
                children->rename(idOf(words.value(1)), words.value(2), done);
            });
        } else if (command == QLatin1String("plan")) {
            const family::Child child = family::child(idOf(words.value(1)));
            family::Plan plan = child.plan;
            plan.activity = family::Activity(words.value(2).toInt());
            plan.capitals = words.value(3) == QLatin1String("1");
            answer([&](auto done) { children->setPlan(child.id, plan, child.card, done); });
        } else if (command == QLatin1String("consonant")) {
            // Where the child's copy here has it in "Sylaby".
            out << syllables::consonants().value(family::child(idOf(words.value(1))).plan.consonant)
                << Qt::endl;
        } else if (command == QLatin1String("page")) {
            // The teacher chooses the child's consonant on the page; answered once the copy here
            // has it from the server, or "unchanged".
            const int id = idOf(words.value(1));
            const int consonant = int(syllables::consonants().indexOf(words.value(2)));
            TFRodzic page(store.get());
            QDeadlineTimer polled(10000);
            while (!page.GPlan->isEnabled() && !polled.hasExpired())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
            if (!page.GPlan->isEnabled()) {
                out << "not-editable" << Qt::endl;
                continue;
            }
            page.chooseChild(id);
            page.CBSpolgloska->setCurrentIndex(consonant);
            QDeadlineTimer deadline(10000);
            while (family::child(id).plan.consonant != consonant && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
            out << (family::child(id).plan.consonant == consonant ? "ok" : "unchanged") << Qt::endl;
        } else if (command == QLatin1String("remove")) {
            answer([&](auto done) { children->remove(idOf(words.value(1)), done); });
        } else if (command == QLatin1String("play")) {
            // Rounds of "Znajdź literę" for the child, each right at the first try; played so
            // many days ago where a third word says.
            const int id = idOf(words.value(1));
            const qint64 now = QDateTime::currentMSecsSinceEpoch()
                               - words.value(3).toLongLong() * 86400000;
            for (int i = 0, n = words.value(2).toInt(); i < n; ++i)
                store->record({now + i, id, results::kFindLetter, 0, QStringLiteral("a"),
                               {{0, QStringLiteral("a"), now + i + 500}}});
            settle(*store);
            out << "played " << id << Qt::endl;
        } else if (command == QLatin1String("rounds")) {
            bool done = false;
            int count = -1;
            store->roundCount(words.value(1).toInt(), [&](int n) {
                count = n;
                done = true;
            });
            wait(done);
            out << count << Qt::endl;
        } else {
            out << "unknown" << Qt::endl;
        }
    }
    return 0;
}

// A computer of the group: the test program with folders of its own, kept running.
class Computer
{
public:
    Computer()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("PGPASSWORD"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        start();
    }
    ~Computer() { stop(); }

    void start()
    {
        m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--computer")});
        if (!m_process.waitForStarted())
            QTest::qFail("the computer did not start", __FILE__, __LINE__);
    }
    void stop()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // One line told, its one line of answer.
    QString say(const QString &line)
    {
        if (!line.isEmpty())
            m_process.write((line + QLatin1Char('\n')).toUtf8());
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000)) {
                QTest::qFail(qPrintable(QStringLiteral("no answer to: ") + line), __FILE__,
                             __LINE__);
                return {};
            }
        }
        const QString said = QString::fromUtf8(m_process.readLine()).trimmed();
        // Joining says its own line first, as the command line does.
        if (line.startsWith(QLatin1String("join ")) && said.startsWith(QStringLiteral("Dołączono")))
            return say({});
        return said;
    }

    QString conf() const
    {
        return m_home.filePath(QStringLiteral("config/tirnela/tirnela.conf"));
    }

private:
    QTemporaryDir m_home;
    QProcess m_process;
};

// Ticks this process's poll and waits for what it found; false when the poll was not running.
bool pollHere(results::Store &store)
{
    group::Children *children = store.groupChildren();
    if (!children)
        return false;
    QTimer *timer = children->pollTimer();
    bool active = false;
    // Asked on the poll's thread, so after a poll on its way there; what that poll found is
    // heard before the tick, so that the poll waited for is one begun after the call. Once, not
    // twice: a test of what one poll does in order would not see a second put it right.
    QMetaObject::invokeMethod(timer, [&] { active = timer->isActive(); },
                              Qt::BlockingQueuedConnection);
    if (!active)
        return false;
    QCoreApplication::sendPostedEvents(children, QEvent::MetaCall);
    bool done = false;
    const auto connection = QObject::connect(children, &group::Children::polled,
                                             [&done] { done = true; });
    QMetaObject::invokeMethod(timer, "timeout");
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
    return true;
}

// A group child's page once the server's answer came, or said why it could not.
bool readFromServer(const TFRodzic &page)
{
    static const QRegularExpression read(QStringLiteral(
            "^Wyniki dziecka z całej grupy, odczytane z serwera o \\d\\d:\\d\\d\\.$"));
    return page.LSkadWyniki->isVisible() && read.match(page.LSkadWyniki->text()).hasMatch();
}

QString levelOf(const TFRodzic &page, const QString &letter)
{
    for (int row = 0; row < page.TPostepy->rowCount(); ++row) {
        if (page.TPostepy->item(row, 0)->text() == letter)
            return page.TPostepy->item(row, 1)->text();
    }
    return QStringLiteral("no row of ") + letter;
}

int roundsOnPlot(const TFRodzic &page)
{
    int rounds = 0;
    for (const results::DayPoint &day : page.Wykres->days())
        rounds += day.rounds;
    return rounds;
}

// The rows of a spreadsheet saved through the page's button, its header left out; the file
// dialog not shown fails the test.
QStringList savedRows(TFRodzic &page, const QString &path)
{
    QFile::remove(path);
    page.LZapisano->clear();
    fixture::whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    page.BZapisz->click();
    if (!QTest::qWaitFor([&] { return !page.LZapisano->text().isEmpty(); }, 20000))
        return {QStringLiteral("nothing said")};
    QFile saved(path);
    if (!saved.open(QIODevice::ReadOnly))
        return {QStringLiteral("not saved")};
    QStringList lines = QString::fromUtf8(saved.readAll().mid(3)).split(QStringLiteral("\r\n"));
    return lines.mid(1, lines.size() - 2);
}

// Holds the children's thread between the outbox's read and the server's, until let go.
struct Gate
{
    QSemaphore entered;
    QSemaphore open;
    ~Gate() { open.release(1000); }
    // The thread came to the gate, with the events of the test's thread served meanwhile.
    bool reached()
    {
        return QTest::qWaitFor([this] { return entered.tryAcquire(); }, 10000);
    }
};

// The consonant of the child's copy on this computer, in "Sylaby".
QString consonantHere(int child)
{
    return syllables::consonants().value(family::child(child).plan.consonant);
}

// This process as a computer of the group, with a fresh tirnela.conf, joined as `conninfo`.
bool joinHere(const QString &conninfo)
{
    QFile::remove(choices::file());
    return group::joinFromCommandLine(conninfo) == 0;
}

// The child's room as `--dziecko` makes it, the only child at once on "Sylaby": the child taps
// the consonant's key, and the board closes.
void movesTo(results::Store &store, int child, const QString &consonant)
{
    {
        ChildRoom room(std::nullopt, &store, ChildRoom::Lock::ChildsMode);
        room.start();
        QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
        QCOMPARE(room.playing(), child);
        QVERIFY(room.syllables());
        Panel *key = nullptr;
        for (Panel *k : room.syllables()->Spolgloski->keys()) {
            if (k->caption() == consonant.toUpper())
                key = k;
        }
        QVERIFY2(key, qPrintable(QStringLiteral("no key %1").arg(consonant)));
        fixture::click(key);
        QCOMPARE(FOperacje->P1->caption(), consonant + QLatin1Char('a'));
    }
    fixture::stopProgram();
}

} // namespace

class TestGrupa : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void cardsAndPlansAreTheGroupsOnEveryComputer();
    void computersRoleMayNotChangeThem_data();
    void computersRoleMayNotChangeThem();
    void removedChildGoesFromEveryComputer();
    void gridSortsAsThePage_data();
    void gridSortsAsThePage();
    void gridSaysWhenItCannotRead();
    void pageShowsTheGroup();
    void roomFollowsTheGroup();
    void childsPageHasTheWholeGroup();
    void computersOwnChildStaysLocal();
    void placeTravelsWithTheGroup();
    void placeWaitsForAStoppedServer();
    void teachersConsonantIsTheNewest();
    void versionOneStillPolls();

private:
    QString conninfo(const QString &role) const { return m_cluster->conninfo(m_base, role); }
    QString sql(const QString &statements) const { return m_cluster->sql(statements, m_base); }
    // The teacher's computer and a computer of the group, joined.
    void joinBoth(Computer &teacher, Computer &room);
    // Both joined (with `versionOne`, to a schema of version 1), the teacher's one child on
    // "Sylaby", and this process a second computer of the group (sala2) that has heard of it:
    // the child's number.
    int childOnSyllables(Computer &teacher, Computer &room, results::Store *&here,
                         bool versionOne = false);
    // The newest place on the server: its consonant and the role that added it.
    QString newestPlace() const
    {
        return sql(QStringLiteral("SELECT consonant || ' ' || computer FROM tirnela.places ORDER "
                                  "BY id DESC LIMIT 1"));
    }
    std::unique_ptr<results::Store> m_store;

    std::unique_ptr<fixture::PostgresCluster> m_cluster;
    QString m_base;
    int m_bases = 0;
};

void TestGrupa::initTestCase()
{
    m_cluster = fixture::groupCluster({QStringLiteral("sala1"), QStringLiteral("sala2")});
    QVERIFY(m_cluster);
}

void TestGrupa::init()
{
    m_base = QStringLiteral("grupa%1").arg(++m_bases);
    QVERIFY(fixture::groupBase(*m_cluster, m_base));
}

void TestGrupa::cleanup()
{
    m_store.reset();
    QVERIFY(group::setJoined({}));
    // A board a test's room left up goes with the test, so that the next one starts clean.
    if (FOperacje)
        destroyWindows();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->close();
    }
}

void TestGrupa::cleanupTestCase()
{
    m_cluster.reset();
}

void TestGrupa::joinBoth(Computer &teacher, Computer &room)
{
    QCOMPARE(teacher.say(QStringLiteral("join ") + conninfo(QStringLiteral("pani"))),
             QStringLiteral("joined"));
    m_cluster->sql(QStringLiteral("GRANT tirnela_komputer TO sala1"));
    QCOMPARE(room.say(QStringLiteral("join ") + conninfo(QStringLiteral("sala1"))),
             QStringLiteral("joined"));
}

void TestGrupa::cardsAndPlansAreTheGroupsOnEveryComputer()
{
    Computer teacher, room;
    joinBoth(teacher, room);
    // The computer's own child stays in its file, apart from the group's.
    QSettings(room.conf(), QSettings::IniFormat).setValue(QStringLiteral("dzieci/lista"),
                                                          QStringList {QStringLiteral("7")});
    QCOMPARE(teacher.say(QStringLiteral("add Ala")), QStringLiteral("ok"));
    QCOMPARE(teacher.say(QStringLiteral("add Ola")), QStringLiteral("ok"));
    QCOMPARE(teacher.say(QStringLiteral("plan Ala %1 0").arg(int(family::Activity::FindSyllable))),
             QStringLiteral("ok"));
    const QString ids = sql(QStringLiteral("SELECT string_agg(id::text, ' ' ORDER BY id) FROM "
                                           "tirnela.children"));
    const QStringList server = ids.split(QLatin1Char(' '));
    QCOMPARE(server.size(), 2);
    const QString cards = QStringLiteral("%1:Ala:%3:0 %2:Ola:0:1")
                                  .arg(group::localId(server[0].toInt()))
                                  .arg(group::localId(server[1].toInt()))
                                  .arg(int(family::Activity::FindSyllable));
    QCOMPARE(teacher.say(QStringLiteral("cards")), cards);

    // Within one poll of at most five seconds, on the same numbers.
    QCOMPARE(room.say(QStringLiteral("poll")), QStringLiteral("polled 5000 computer reached"));
    QCOMPARE(room.say(QStringLiteral("cards")), cards);
    QCOMPARE(teacher.say(QStringLiteral("plan Ola %1 1").arg(int(family::Activity::Words))),
             QStringLiteral("ok"));
    QCOMPARE(teacher.say(QStringLiteral("rename Ala Alicja")), QStringLiteral("ok"));
    QCOMPARE(room.say(QStringLiteral("poll")), QStringLiteral("polled 5000 computer reached"));
    const QString changed = QStringLiteral("%1:Alicja:%3:0 %2:Ola:%4:1")
                                    .arg(group::localId(server[0].toInt()))
                                    .arg(group::localId(server[1].toInt()))
                                    .arg(int(family::Activity::FindSyllable))
                                    .arg(int(family::Activity::Words));
    QCOMPARE(room.say(QStringLiteral("cards")), changed);

    // The server away, the computer starts again from its copy and plays.
    QVERIFY(m_cluster->stop());
    room.stop();
    room.start();
    QCOMPARE(room.say(QStringLiteral("open")), QStringLiteral("opened"));
    const QString polled = room.say(QStringLiteral("poll"));
    QVERIFY2(polled.startsWith(QStringLiteral("polled 5000 computer nie da się połączyć")),
             qPrintable(polled));
    QCOMPARE(room.say(QStringLiteral("cards")), changed);
    QCOMPARE(room.say(QStringLiteral("play Alicja 2")),
             QStringLiteral("played %1").arg(group::localId(server[0].toInt())));
    QVERIFY(m_cluster->start());
    // Left, the computer's own children are its cards again.
    room.stop();
    QSettings conf(room.conf(), QSettings::IniFormat);
    conf.remove(QStringLiteral("przedszkole/polaczenie"));
    conf.setValue(QStringLiteral("dziecko_7/imie"), QStringLiteral("Staś"));
    conf.sync();
    room.start();
    QCOMPARE(room.say(QStringLiteral("open")), QStringLiteral("opened"));
    QCOMPARE(room.say(QStringLiteral("cards")), QStringLiteral("7:Staś:0:0"));
    QCOMPARE(room.say(QStringLiteral("poll")), QStringLiteral("no-group"));
}

void TestGrupa::computersRoleMayNotChangeThem_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("add") << QStringLiteral("add Ela");
    QTest::newRow("rename") << QStringLiteral("rename Ala Ela");
    QTest::newRow("plan") << QStringLiteral("plan Ala 2 1");
    QTest::newRow("remove") << QStringLiteral("remove Ala");
}

void TestGrupa::computersRoleMayNotChangeThem()
{
    QFETCH(QString, change);
    Computer teacher, room;
    joinBoth(teacher, room);
    QCOMPARE(teacher.say(QStringLiteral("add Ala")), QStringLiteral("ok"));
    QCOMPARE(room.say(QStringLiteral("poll")), QStringLiteral("polled 5000 computer reached"));
    const QString before = sql(QStringLiteral("SELECT c.name, p.plan FROM tirnela.children c JOIN "
                                              "tirnela.plans p ON p.child = c.id"));
    const QString cards = room.say(QStringLiteral("cards"));
    QCOMPARE(room.say(change), group::computersMayNotChange());
    QCOMPARE(sql(QStringLiteral("SELECT c.name, p.plan FROM tirnela.children c JOIN "
                                "tirnela.plans p ON p.child = c.id")),
             before);
    QCOMPARE(room.say(QStringLiteral("cards")), cards);
    QCOMPARE(teacher.say(QStringLiteral("poll")), QStringLiteral("polled 5000 teacher reached"));
}

void TestGrupa::removedChildGoesFromEveryComputer()
{
    Computer teacher, room;
    joinBoth(teacher, room);
    QCOMPARE(teacher.say(QStringLiteral("add Ala")), QStringLiteral("ok"));
    QCOMPARE(teacher.say(QStringLiteral("add Ola")), QStringLiteral("ok"));
    QCOMPARE(room.say(QStringLiteral("poll")), QStringLiteral("polled 5000 computer reached"));
    const QString ala = room.say(QStringLiteral("play Ala 3")).section(QLatin1Char(' '), 1);
    const QString ola = room.say(QStringLiteral("play Ola 2")).section(QLatin1Char(' '), 1);
    QCOMPARE(teacher.say(QStringLiteral("play Ala 1")), QStringLiteral("played ") + ala);
    QTRY_COMPARE_WITH_TIMEOUT(sql(QStringLiteral("SELECT count(*) FROM tirnela.rounds")),
                              QStringLiteral("6"), 20000);
    QCOMPARE(room.say(QStringLiteral("rounds ") + ala), QStringLiteral("3"));

    QCOMPARE(teacher.say(QStringLiteral("remove Ala")), QStringLiteral("ok"));
    // On the server: the child, its plan, its rounds and their answers, from every computer.
    QCOMPARE(sql(QStringLiteral("SELECT (SELECT count(*) FROM tirnela.children), (SELECT "
                                "count(*) FROM tirnela.plans), (SELECT count(*) FROM "
                                "tirnela.rounds WHERE child = %1), (SELECT count(*) FROM "
                                "tirnela.answers)")
                         .arg(ala)),
             QStringLiteral("1|1|0|2"));
    QCOMPARE(teacher.say(QStringLiteral("rounds ") + ala), QStringLiteral("0"));
    // The other computer plays on for her before it hears: the server keeps none of it, and
    // what is sent beside it arrives.
    QCOMPARE(room.say(QStringLiteral("play Ala 2")), QStringLiteral("played ") + ala);
    QCOMPARE(room.say(QStringLiteral("play Ola 1")), QStringLiteral("played ") + ola);
    QTRY_COMPARE_WITH_TIMEOUT(sql(QStringLiteral("SELECT count(*) FROM tirnela.rounds WHERE "
                                                 "child = %1")
                                          .arg(ola)),
                              QStringLiteral("3"), 20000);
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM tirnela.rounds WHERE child = %1").arg(ala)),
             QStringLiteral("0"));
    // Nor when a computer's round races the removal past that check: the server refuses it.
    QString refused;
    m_cluster->sql(QStringLiteral("INSERT INTO tirnela.rounds (id, child, at, activity, tile, "
                                  "asked) VALUES (gen_random_uuid(), %1, 1, 'Znajdź literę', 0, "
                                  "'a')")
                           .arg(ala),
                   m_base, QStringLiteral("sala1"), &refused);
    QVERIFY2(refused.contains(QLatin1String("foreign key")), qPrintable(refused));
    // The other computer, when it next hears: its card and its rounds here.
    QCOMPARE(room.say(QStringLiteral("rounds ") + ala), QStringLiteral("5"));
    QCOMPARE(room.say(QStringLiteral("poll")), QStringLiteral("polled 5000 computer reached"));
    QCOMPARE(room.say(QStringLiteral("cards")), QStringLiteral("%1:Ola:0:1").arg(ola));
    QCOMPARE(room.say(QStringLiteral("rounds ") + ala), QStringLiteral("0"));
    QCOMPARE(room.say(QStringLiteral("rounds ") + ola), QStringLiteral("3"));
    const QSettings conf(room.conf(), QSettings::IniFormat);
    QVERIFY(!conf.childGroups().contains(QStringLiteral("grupa_dziecko_") + ala));
}

void TestGrupa::gridSortsAsThePage_data()
{
    QTest::addColumn<QString>("rounds"); // newest last: + right at the first try, - not, | a day
    QTest::addColumn<int>("stage");
    QTest::newRow("none") << QString() << int(group::Stage::New);
    QTest::newRow("once") << QStringLiteral("+") << int(group::Stage::Practising);
    QTest::newRow("five over two days") << QStringLiteral("++|+++") << int(group::Stage::Known);
    QTest::newRow("five on one day") << QStringLiteral("|+++++") << int(group::Stage::Practising);
    QTest::newRow("a miss after") << QStringLiteral("++|+++-") << int(group::Stage::Practising);
    QTest::newRow("five since the miss") << QStringLiteral("-+|++++") << int(group::Stage::Known);
    QTest::newRow("four since the miss") << QStringLiteral("++-+|+++") << int(group::Stage::Practising);
}

void TestGrupa::gridSortsAsThePage()
{
    QFETCH(QString, rounds);
    QFETCH(int, stage);
    Computer teacher;
    QCOMPARE(teacher.say(QStringLiteral("join ") + conninfo(QStringLiteral("pani"))),
             QStringLiteral("joined"));
    QCOMPARE(teacher.say(QStringLiteral("add Ala")), QStringLiteral("ok"));
    QCOMPARE(teacher.say(QStringLiteral("add Ola")), QStringLiteral("ok"));
    const int ala = group::localId(sql(QStringLiteral("SELECT id FROM tirnela.children WHERE "
                                                      "name = 'Ala'"))
                                           .toInt());
    // Rounds of the letter "e" and of the syllable "ma", as computers send them.
    qint64 at = QDateTime::currentMSecsSinceEpoch() - 3LL * 86400000;
    int n = 0;
    for (const QChar c : rounds) {
        if (c == QLatin1Char('|')) {
            at += 86400000;
            continue;
        }
        const bool right = c == QLatin1Char('+');
        for (const auto &[activity, tile, asked] :
             {std::tuple {results::kFindLetter, 2, QStringLiteral("e")},
              std::tuple {results::kFindSyllable, 0, QStringLiteral("ma")}}) {
            const QString id = QStringLiteral("00000000-0000-0000-0000-%1").arg(++n, 12, 10,
                                                                                 QLatin1Char('0'));
            sql(QStringLiteral("INSERT INTO tirnela.rounds (id, child, at, activity, tile, asked) "
                               "VALUES ('%1', %2, %3, '%4', %5, '%6'); INSERT INTO "
                               "tirnela.answers VALUES ('%1', 1, %7, '%8', %3 + 100, 0)")
                        .arg(id)
                        .arg(ala)
                        .arg(at)
                        .arg(activity)
                        .arg(tile)
                        .arg(asked)
                        .arg(right ? tile : 5)
                        .arg(right ? asked : QStringLiteral("o")));
        }
        at += 1000;
    }
    const group::Grid grid = group::readGrid(conninfo(QStringLiteral("pani")));
    QVERIFY2(grid.read, qPrintable(grid.why));
    QCOMPARE(grid.children.size(), 2);
    QCOMPARE(grid.children[0].name, QStringLiteral("Ala"));
    QCOMPARE(grid.children[0].id, ala);
    QCOMPARE(int(grid.children[0].letters.value(QStringLiteral("e"), group::Stage::New)), stage);
    QCOMPARE(int(grid.children[0].syllables.value(QStringLiteral("ma"), group::Stage::New)),
             stage);
    QCOMPARE(grid.children[0].letters.size(), rounds.isEmpty() ? 0 : 1);
    QCOMPARE(grid.children[1].name, QStringLiteral("Ola"));
    QVERIFY(grid.children[1].letters.isEmpty() && grid.children[1].syllables.isEmpty());
}

void TestGrupa::gridSaysWhenItCannotRead()
{
    Computer teacher;
    QCOMPARE(teacher.say(QStringLiteral("join ") + conninfo(QStringLiteral("pani"))),
             QStringLiteral("joined"));
    QVERIFY(m_cluster->stop());
    const group::Grid grid = group::readGrid(conninfo(QStringLiteral("pani")));
    QVERIFY(!grid.read);
    QVERIFY2(grid.why.startsWith(QStringLiteral("nie da się połączyć z serwerem grupy")),
             qPrintable(grid.why));
    QVERIFY(m_cluster->start());
}

void TestGrupa::pageShowsTheGroup()
{
    QCOMPARE(group::joinFromCommandLine(conninfo(QStringLiteral("pani"))), 0);
    m_cluster->sql(QStringLiteral("GRANT tirnela_komputer TO sala1"));
    QStringList names {QStringLiteral("Ala"), QStringLiteral("Bartek"), QStringLiteral("Celina")};
    for (const QString &name : names)
        sql(QStringLiteral("INSERT INTO tirnela.children (name) VALUES ('%1'); INSERT INTO "
                           "tirnela.plans SELECT id, '{}' FROM tirnela.children WHERE name = '%1'")
                    .arg(name));
    // Ala knows "a" over two days and practises "ma"; Bartek practises "e"; Celina is new.
    const qint64 day = 86400000;
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 3 * day;
    int n = 0;
    const auto played = [&](const QString &name, const QString &activity, int tile,
                            const QString &asked, qint64 at) {
        const QString id = QStringLiteral("00000000-0000-0000-0000-%1").arg(++n, 12, 10,
                                                                             QLatin1Char('0'));
        sql(QStringLiteral("INSERT INTO tirnela.rounds (id, child, at, activity, tile, asked) "
                           "SELECT '%1', id + %2, %3, '%4', %5, '%6' FROM tirnela.children WHERE "
                           "name = '%7'; INSERT INTO tirnela.answers VALUES ('%1', 1, %5, '%6', "
                           "%3 + 100, 0)")
                    .arg(id)
                    .arg(family::kGroupIds)
                    .arg(start + at)
                    .arg(activity)
                    .arg(tile)
                    .arg(asked, name));
    };
    for (int i = 0; i < 5; ++i)
        played(names[0], results::kFindLetter, 0, QStringLiteral("a"), (i < 2 ? 0 : day) + i);
    played(names[0], results::kFindSyllable, 0, QStringLiteral("ma"), day);
    played(names[1], results::kFindLetter, 2, QStringLiteral("e"), 0);

    {
        results::Store store;
        TFRodzic page(&store);
        page.resize(1024, 768);
        page.show();
        QVERIFY(pollHere(store));
        QTRY_COMPARE(page.LDzieci->count(), 3);
        QCOMPARE(page.LGrupa->text(), QStringLiteral("Dzieci i plany są wspólne dla całej "
                                                     "grupy: zmiana pojawi się na innych "
                                                     "komputerach w ciągu kilku sekund."));
        QVERIFY(page.BDodaj->isEnabled() && page.GPlan->isEnabled());
        page.ZakladkiPostepow->setCurrentWidget(page.StronaGrupy);
        QTRY_COMPARE(page.TGrupa->rowCount(), 3);
        // One child's plot would read as the group's.
        QVERIFY(!page.Wykres->isVisible());
        QCOMPARE(page.CBCzyje->itemText(1), QStringLiteral("wszystkich dzieci z tego komputera"));
        QVERIFY(!page.LSkadWyniki->isVisible());
        QCOMPARE(page.TGrupa->columnCount(), 1 + 9 + 1);
        const auto cell = [&](int row, int column) { return page.TGrupa->item(row, column)->text(); };
        QCOMPARE(cell(0, 0), QStringLiteral("Ala"));
        QCOMPARE(cell(0, 1), QStringLiteral("umie"));
        QCOMPARE(page.TGrupa->item(0, 1)->background().color(), QColor(0xd4, 0xed, 0xda));
        QCOMPARE(page.TGrupa->horizontalHeaderItem(10)->text(), QStringLiteral("ma"));
        QCOMPARE(cell(0, 10), QStringLiteral("ćwiczy"));
        QCOMPARE(page.TGrupa->item(0, 10)->background().color(), QColor(0xff, 0xf0, 0xc2));
        QCOMPARE(cell(1, 0), QStringLiteral("Bartek"));
        QCOMPARE(cell(1, 3), QStringLiteral("ćwiczy"));
        QCOMPARE(cell(1, 1), QString());
        QCOMPARE(cell(2, 0), QStringLiteral("Celina"));
        for (int column = 1; column < page.TGrupa->columnCount(); ++column)
            QCOMPARE(cell(2, column), QString());
        QVERIFY2(page.LGrupaStan->text().startsWith(QStringLiteral("Wyniki grupy odczytane z "
                                                                   "serwera o ")),
                 qPrintable(page.LGrupaStan->text()));
        // Each child's own page, as without a group.
        QSignalSpy shown(&page, &TFRodzic::summaryShown);
        emit page.TGrupa->cellDoubleClicked(1, 0);
        QCOMPARE(page.LDzieci->currentItem()->text(), QStringLiteral("Bartek"));
        QTRY_VERIFY(shown.count() > 0);
        QCOMPARE(page.ZakladkiPostepow->currentWidget(), page.StronaLiter);
        QVERIFY(page.Wykres->isVisible());
        QVERIFY(page.LSkadWyniki->isVisible());
        if (const QByteArray shot = qgetenv("TIRNELA_SHOT_GRUPA"); !shot.isEmpty()) {
            page.chooseChild(page.TGrupa->item(0, 0)->data(Qt::UserRole).toInt());
            QTRY_VERIFY(shown.count() > 1);
            page.ZakladkiPostepow->setCurrentWidget(page.StronaGrupy);
            QTRY_COMPARE(page.TGrupa->rowCount(), 3);
            // The layout, once the plot has gone for the tab.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QVERIFY(page.grab().save(QString::fromLocal8Bit(shot)));
        }

        // The server away: said in words, the last grid kept.
        QVERIFY(m_cluster->stop());
        page.ZakladkiPostepow->setCurrentIndex(0);
        page.ZakladkiPostepow->setCurrentWidget(page.StronaGrupy);
        QTRY_VERIFY2(page.LGrupaStan->text().startsWith(QStringLiteral("Nie da się odczytać "
                                                                       "wyników grupy z serwera "
                                                                       "(nie da się połączyć")),
                     qPrintable(page.LGrupaStan->text()));
        QVERIFY(page.LGrupaStan->text().contains(QStringLiteral("Pokazano wyniki odczytane o")));
        QCOMPARE(page.TGrupa->rowCount(), 3);
        QCOMPARE(cell(0, 1), QStringLiteral("umie"));
        QVERIFY(pollHere(store));
        QVERIFY2(page.LGrupa->text().startsWith(QStringLiteral("Nie da się teraz połączyć z "
                                                               "serwerem grupy")),
                 qPrintable(page.LGrupa->text()));
        QCOMPARE(page.LDzieci->count(), 3);
        QVERIFY(!page.BDodaj->isEnabled());
        QVERIFY(m_cluster->start());
    }

    // A computer's role: the same cards, nothing to change, and the page says why.
    QVERIFY(group::setJoined(conninfo(QStringLiteral("sala1"))));
    results::Store store;
    TFRodzic page(&store);
    QVERIFY(pollHere(store));
    QCOMPARE(page.LDzieci->count(), 3);
    QCOMPARE(page.LGrupa->text(), group::computersMayNotChange());
    QVERIFY(!page.BDodaj->isEnabled());
    QVERIFY(!page.BZmienImie->isEnabled());
    QVERIFY(!page.BUsun->isEnabled());
    QVERIFY(!page.GPlan->isEnabled());
    QVERIFY(group::setJoined({}));
}

// The name cards a child waits at.
QStringList cardsOf(const ChildRoom &room)
{
    QStringList names;
    if (room.names()) {
        for (const Panel *card : room.names()->cards())
            names << card->caption();
    }
    return names;
}

// The children's room with a group: the names a child waits at follow the teacher's changes, a
// child the teacher removes leaves the board, and the look set behind the gate goes to the
// group's plan, or, on a computer's role, is said to stay on this board only.
void TestGrupa::roomFollowsTheGroup()
{
    QCOMPARE(group::joinFromCommandLine(conninfo(QStringLiteral("pani"))), 0);
    m_cluster->sql(QStringLiteral("GRANT tirnela_komputer TO sala1"));
    const auto add = [&](const QString &name) {
        sql(QStringLiteral("INSERT INTO tirnela.children (name) VALUES ('%1'); INSERT INTO "
                           "tirnela.plans SELECT id, '{}' FROM tirnela.children WHERE name = '%1'")
                    .arg(name));
    };
    add(QStringLiteral("Ala"));
    add(QStringLiteral("Ola"));
    {
        results::Store store;
        QVERIFY(pollHere(store));
        ChildRoom room(std::nullopt, &store, ChildRoom::Lock::None);
        room.start();
        QCOMPARE(cardsOf(room), (QStringList {"Ala", "Ola"}));
        add(QStringLiteral("Celina"));
        QVERIFY(pollHere(store));
        QCOMPARE(cardsOf(room), (QStringList {"Ala", "Ola", "Celina"}));

        const int ala = idOf(QStringLiteral("Ala"));
        emit room.names()->chosen(ala);
        QCOMPARE(room.playing(), ala);
        // Behind the gate: the teacher's computer keeps the look in the group's plan.
        family::Look look = FParametry->look();
        look.silent = true;
        FParametry->setLook(look);
        FParametry->done(QDialog::Accepted);
        QTRY_COMPARE_WITH_TIMEOUT(sql(QStringLiteral("SELECT p.plan->>'bez_glosu' FROM "
                                                     "tirnela.plans p JOIN tirnela.children c "
                                                     "ON c.id = p.child WHERE c.name = 'Ala'")),
                                  QStringLiteral("true"), 10000);
        QVERIFY(family::child(ala).plan.look.silent);

        // Removed while at the board: back to the names, without hers.
        QSignalSpy started(&room, &ChildRoom::started);
        sql(QStringLiteral("DELETE FROM tirnela.children WHERE name = 'Ala'"));
        QVERIFY(pollHere(store));
        QTRY_COMPARE(started.count(), 1);
        QCOMPARE(room.playing(), 0);
        QCOMPARE(cardsOf(room), (QStringList {"Ola", "Celina"}));
        QVERIFY(!family::child(ala).id);
    }
    // The room leaves its board to whoever made the next one.
    fixture::stopProgram();

    // A computer's role: the look stays on this board, and a box says so before the child plays.
    QVERIFY(group::setJoined(conninfo(QStringLiteral("sala1"))));
    {
        results::Store store;
        QVERIFY(pollHere(store));
        ChildRoom room(std::nullopt, &store, ChildRoom::Lock::None);
        room.start();
        const int ola = idOf(QStringLiteral("Ola"));
        emit room.names()->chosen(ola);
        QString said;
        fixture::whenModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            said = box->text();
            box->accept();
        });
        family::Look look = FParametry->look();
        look.silent = true;
        FParametry->setLook(look);
        FParametry->done(QDialog::Accepted);
        QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty(), 10000);
        QCOMPARE(said, QStringLiteral("Wygląd zmieniono tylko na tej planszy, do jej zamknięcia: ")
                               + group::computersMayNotChange());
        QCOMPARE(sql(QStringLiteral("SELECT p.plan->>'bez_glosu' FROM tirnela.plans p JOIN "
                                    "tirnela.children c ON c.id = p.child WHERE c.name = 'Ola'")),
                 QString());
        QVERIFY(FParametry->look().silent);
    }
    QVERIFY(group::setJoined({}));
}

void TestGrupa::childsPageHasTheWholeGroup()
{
    // Computer A, the teacher's, plays Ala's "a" over two days; this process is computer B.
    Computer teacher;
    QCOMPARE(teacher.say(QStringLiteral("join ") + conninfo(QStringLiteral("pani"))),
             QStringLiteral("joined"));
    m_cluster->sql(QStringLiteral("GRANT tirnela_komputer TO sala1"));
    QCOMPARE(teacher.say(QStringLiteral("add Ala")), QStringLiteral("ok"));
    QCOMPARE(teacher.say(QStringLiteral("add Ola")), QStringLiteral("ok"));
    const int ala = teacher.say(QStringLiteral("play Ala 2 1")).section(QLatin1Char(' '), 1).toInt();
    QCOMPARE(teacher.say(QStringLiteral("play Ala 3")), QStringLiteral("played %1").arg(ala));
    QTRY_COMPARE_WITH_TIMEOUT(sql(QStringLiteral("SELECT count(*) FROM tirnela.rounds")),
                              QStringLiteral("5"), 20000);

    QVERIFY(group::setJoined(conninfo(QStringLiteral("sala1"))));
    const auto leave = qScopeGuard([] { group::setJoined({}); });
    results::Store store;
    while (store.opening())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    TFRodzic page(&store);
    page.resize(1024, 768);
    page.show();
    QVERIFY(pollHere(store));
    QTRY_COMPARE(page.LDzieci->count(), 2);
    page.chooseChild(ala);
    QCOMPARE(page.currentChild(), ala);
    QTRY_VERIFY2(readFromServer(page), qPrintable(page.LSkadWyniki->text()));
    QCOMPARE(levelOf(page, QStringLiteral("a")), QStringLiteral("umie"));
    QCOMPARE(roundsOnPlot(page), 5);
    const QString csv = QDir::temp().filePath(QStringLiteral("tst_grupa-%1.csv")
                                                      .arg(QCoreApplication::applicationPid()));
    const auto removeCsv = qScopeGuard([&csv] { QFile::remove(csv); });
    QCOMPARE(savedRows(page, csv).size(), 5);
    QCOMPARE(page.LZapisano->text(), QStringLiteral("Wyniki dziecka „Ala” zapisane w pliku ")
                                             + QDir::toNativeSeparators(csv));

    // B's own round of Ala, a miss, kept with the server away: the page has B's alone, and says
    // why in words; so has the spreadsheet.
    QVERIFY(m_cluster->stop());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    store.record({now, ala, results::kFindLetter, 0, QStringLiteral("a"),
                  {{5, QStringLiteral("o"), now + 400}, {0, QStringLiteral("a"), now + 900}}});
    settle(store);
    QTRY_COMPARE(store.waitingForGroup(), 1);
    page.hide();
    page.show();
    const QString notRead = QStringLiteral("Nie da się odczytać wyników dziecka z serwera grupy "
                                           "(nie da się połączyć z serwerem grupy");
    QTRY_VERIFY2(page.LSkadWyniki->text().startsWith(notRead),
                 qPrintable(page.LSkadWyniki->text()));
    QVERIFY(page.LSkadWyniki->text().endsWith(
            QStringLiteral("): pokazano tylko rundy zagrane na tym komputerze.")));
    QTRY_COMPARE(roundsOnPlot(page), 1);
    QCOMPARE(levelOf(page, QStringLiteral("a")), QStringLiteral("ćwiczy"));
    const QStringList local = savedRows(page, csv);
    QCOMPARE(local.size(), 2);
    QVERIFY2(page.LZapisano->text().startsWith(QStringLiteral("Nie da się odczytać wyników z "
                                                              "serwera grupy (nie da się "
                                                              "połączyć")),
             qPrintable(page.LZapisano->text()));
    QVERIFY(page.LZapisano->text().endsWith(
            QStringLiteral("): w pliku %1 zapisano tylko rundy zagrane na tym komputerze.")
                    .arg(QDir::toNativeSeparators(csv))));
    QVERIFY(local[0].contains(QStringLiteral(";Ala;Znajdź literę;a;1;o;nie;")));

    // The server back, the sender's pause held: B's round waits and shows with A's.
    QTimer *pause = store.groupRetryTimer();
    QVERIFY(pause);
    bool pausing = false;
    QMetaObject::invokeMethod(pause, [&] { pausing = pause->isActive(), pause->stop(); },
                              Qt::BlockingQueuedConnection);
    QVERIFY(pausing);
    QVERIFY(m_cluster->start());
    page.hide();
    page.show();
    QTRY_VERIFY2(readFromServer(page), qPrintable(page.LSkadWyniki->text()));
    QCOMPARE(roundsOnPlot(page), 6);
    QCOMPARE(levelOf(page, QStringLiteral("a")), QStringLiteral("ćwiczy"));
    QCOMPARE(store.waitingForGroup(), 1);
    QCOMPARE(savedRows(page, csv).size(), 5 + 2);

    // This computer's figures, read again, never hide the group's, which come after them.
    auto gate = std::make_shared<Gate>();
    group::Children *children = store.groupChildren();
    children->setBetweenReads([gate] {
        gate->entered.release();
        gate->open.acquire();
    });
    page.hide();
    page.show();
    QVERIFY(gate->reached());
    settle(store);
    QCOMPARE(page.LSkadWyniki->text(),
             QStringLiteral("Wyniki dziecka są odczytywane z serwera grupy…"));
    QCOMPARE(roundsOnPlot(page), 6);
    QCOMPARE(levelOf(page, QStringLiteral("a")), QStringLiteral("ćwiczy"));
    gate->open.release();
    QTRY_VERIFY(readFromServer(page));

    // An answer for a child no longer chosen is not shown for the one chosen now.
    const int ola = idOf(QStringLiteral("Ola"));
    QVERIFY(ola && ola != ala);
    page.hide();
    page.show();
    QVERIFY(gate->reached());
    page.chooseChild(ola);
    settle(store);
    QCOMPARE(levelOf(page, QStringLiteral("a")), QStringLiteral("nowa"));
    gate->open.release();
    // Ala's answer is on its way once Ola's read has begun.
    QVERIFY(gate->reached());
    QCoreApplication::processEvents();
    QCOMPARE(levelOf(page, QStringLiteral("a")), QStringLiteral("nowa"));
    QCOMPARE(roundsOnPlot(page), 0);
    QCOMPARE(page.LSkadWyniki->text(),
             QStringLiteral("Wyniki dziecka są odczytywane z serwera grupy…"));
    gate->open.release();
    QTRY_VERIFY(readFromServer(page));
    QCOMPARE(roundsOnPlot(page), 0);

    // B's round sent between the two reads, as the sender may at any time: counted once.
    children->setBetweenReads({});
    page.chooseChild(ala);
    QTRY_VERIFY(readFromServer(page));
    std::atomic<bool> sentBetween = false;
    const QString file = store.file();
    children->setBetweenReads([&sentBetween, pause, file] {
        QMetaObject::invokeMethod(pause, "timeout", Qt::QueuedConnection);
        const QString name = QStringLiteral("tst_grupa-outbox");
        {
            QSqlDatabase local = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            local.setDatabaseName(file);
            QDeadlineTimer deadline(20000);
            while (local.open() && !deadline.hasExpired()) {
                if ((sentBetween = results::db::outbox(local).count == 0))
                    break;
                QThread::msleep(10);
            }
            local.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    page.hide();
    page.show();
    QTRY_VERIFY_WITH_TIMEOUT(readFromServer(page) && sentBetween, 30000);
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM tirnela.rounds")), QStringLiteral("6"));
    QCOMPARE(roundsOnPlot(page), 6);
    children->setBetweenReads({});
    QTRY_COMPARE(store.waitingForGroup(), 0);
    page.hide();
    page.show();
    QTRY_VERIFY(readFromServer(page));
    QCOMPARE(roundsOnPlot(page), 6);
    QCOMPARE(savedRows(page, csv).size(), 5 + 2);
}

void TestGrupa::computersOwnChildStaysLocal()
{
    // A group with no children yet: the computer's own child is the page's, and its figures are
    // this computer's alone, the server never asked.
    QCOMPARE(group::joinFromCommandLine(conninfo(QStringLiteral("pani"))), 0);
    const auto leave = qScopeGuard([] { group::setJoined({}); });
    const int stas = family::add(QStringLiteral("Staś"));
    QVERIFY(!family::isGroupChild(stas));
    results::Store store;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    store.record({now, stas, results::kFindLetter, 0, QStringLiteral("a"),
                  {{0, QStringLiteral("a"), now + 400}}});
    settle(store);
    // What an earlier group left in the copy goes at the first poll.
    QVERIFY(pollHere(store));
    int asked = 0;
    store.groupChildren()->setBetweenReads([&asked] { ++asked; });
    TFRodzic page(&store);
    QSignalSpy shown(&page, &TFRodzic::summaryShown);
    page.show();
    page.chooseChild(stas);
    QCOMPARE(page.currentChild(), stas);
    QTRY_VERIFY(shown.count() > 0);
    QTRY_COMPARE(roundsOnPlot(page), 1);
    QVERIFY(page.LSkadWyniki->isHidden());
    // The poll's thread has done what it was asked before this.
    QVERIFY(pollHere(store));
    QCOMPARE(asked, 0);
    const QString csv = QDir::temp().filePath(QStringLiteral("tst_grupa-own-%1.csv")
                                                      .arg(QCoreApplication::applicationPid()));
    const auto removeCsv = qScopeGuard([&csv] { QFile::remove(csv); });
    QCOMPARE(savedRows(page, csv).size(), 1);
    QCOMPARE(page.LZapisano->text(), QStringLiteral("Wyniki dziecka „Staś” zapisane w pliku ")
                                             + QDir::toNativeSeparators(csv));
    QCOMPARE(asked, 0);
    store.groupChildren()->setBetweenReads({});
    family::remove(stas);
}

int TestGrupa::childOnSyllables(Computer &teacher, Computer &room, results::Store *&here,
                                bool versionOne)
{
    here = nullptr;
    if (teacher.say(QStringLiteral("join ") + conninfo(QStringLiteral("pani")))
        != QLatin1String("joined")) {
        QTest::qFail("the teacher did not join", __FILE__, __LINE__);
        return 0;
    }
    if (versionOne) {
        // The schema as the program's first version made it, met by every connection from now.
        sql(QStringLiteral("DROP TABLE tirnela.places; ALTER TABLE tirnela.rounds DROP COLUMN "
                           "group_child; UPDATE tirnela.version SET version = 1"));
        teacher.stop();
        teacher.start();
        if (teacher.say(QStringLiteral("open")) != QLatin1String("opened")) {
            QTest::qFail("the teacher's computer did not start again", __FILE__, __LINE__);
            return 0;
        }
    }
    m_cluster->sql(QStringLiteral("GRANT tirnela_komputer TO sala1"));
    if (room.say(QStringLiteral("join ") + conninfo(QStringLiteral("sala1")))
        != QLatin1String("joined")) {
        QTest::qFail("the computer did not join", __FILE__, __LINE__);
        return 0;
    }
    if (teacher.say(QStringLiteral("add Ala")) != QLatin1String("ok")
        || teacher.say(QStringLiteral("plan Ala %1 0").arg(int(family::Activity::Syllables)))
                   != QLatin1String("ok")
        || room.say(QStringLiteral("poll")) != QLatin1String("polled 5000 computer reached")) {
        QTest::qFail("the group's child not made", __FILE__, __LINE__);
        return 0;
    }
    m_cluster->sql(QStringLiteral("GRANT tirnela_komputer TO sala2"));
    if (!joinHere(conninfo(QStringLiteral("sala2")))) {
        QTest::qFail("this process did not join", __FILE__, __LINE__);
        return 0;
    }
    m_store = std::make_unique<results::Store>();
    if (!pollHere(*m_store) || !m_store->groupChildren()->reached()) {
        QTest::qFail("this process did not hear the group", __FILE__, __LINE__);
        return 0;
    }
    here = m_store.get();
    return idOf(QStringLiteral("Ala"));
}

void TestGrupa::placeTravelsWithTheGroup()
{
    Computer teacher, room;
    results::Store *here = nullptr;
    const int ala = childOnSyllables(teacher, room, here);
    QVERIFY(here && ala);
    QCOMPARE(consonantHere(ala), QStringLiteral("p"));
    movesTo(*here, ala, QStringLiteral("l"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(consonantHere(ala), QStringLiteral("l"));
    // Sent from the worker's thread, not waiting for a poll; the plan itself is the teacher's.
    QTRY_COMPARE_WITH_TIMEOUT(newestPlace(), QStringLiteral("l sala2"), 10000);
    QCOMPARE(sql(QStringLiteral("SELECT plan->>'spolgloska' FROM tirnela.plans")),
             QStringLiteral("p"));
    QCOMPARE(room.say(QStringLiteral("consonant Ala")), QStringLiteral("p"));
    QCOMPARE(room.say(QStringLiteral("poll")), QStringLiteral("polled 5000 computer reached"));
    QCOMPARE(room.say(QStringLiteral("consonant Ala")), QStringLiteral("l"));
    QVERIFY(pollHere(*here));
    QCOMPARE(consonantHere(ala), QStringLiteral("l"));
    QVERIFY(!QSettings(choices::file(), QSettings::IniFormat)
                     .contains(QStringLiteral("grupa_miejsca/%1").arg(ala)));

    // Moved again on the other computer: the newest wins here too.
    QCOMPARE(m_cluster->sql(QStringLiteral("INSERT INTO tirnela.places (child, consonant) VALUES "
                                           "(%1, 'm')")
                                    .arg(group::serverId(ala)),
                            m_base, QStringLiteral("sala1")),
             QString());
    QVERIFY(pollHere(*here));
    QCOMPARE(consonantHere(ala), QStringLiteral("m"));

    // Removing the child removes its places.
    QCOMPARE(teacher.say(QStringLiteral("remove Ala")), QStringLiteral("ok"));
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM tirnela.places")), QStringLiteral("0"));
}

void TestGrupa::placeWaitsForAStoppedServer()
{
    Computer teacher, room;
    results::Store *here = nullptr;
    const int ala = childOnSyllables(teacher, room, here);
    QVERIFY(here && ala);
    QVERIFY(m_cluster->stop());
    movesTo(*here, ala, QStringLiteral("t"));
    if (QTest::currentTestFailed())
        return;
    const QString kept = QStringLiteral("grupa_miejsca/%1").arg(ala);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(pollHere(*here));
        QVERIFY(!here->groupChildren()->reached());
        QCOMPARE(consonantHere(ala), QStringLiteral("t"));
    }
    QCOMPARE(QSettings(choices::file(), QSettings::IniFormat).value(kept).toString(),
             QStringLiteral("t"));

    QVERIFY(m_cluster->start());
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM tirnela.places")), QStringLiteral("0"));
    // The first poll that reaches the server sends the place before it reads the plans.
    QVERIFY(pollHere(*here));
    QVERIFY(here->groupChildren()->reached());
    QCOMPARE(consonantHere(ala), QStringLiteral("t"));
    QCOMPARE(newestPlace(), QStringLiteral("t sala2"));
    QVERIFY(!QSettings(choices::file(), QSettings::IniFormat).contains(kept));
    QVERIFY(pollHere(*here));
    QCOMPARE(consonantHere(ala), QStringLiteral("t"));
    QCOMPARE(sql(QStringLiteral("SELECT count(*) FROM tirnela.places")), QStringLiteral("1"));
    // The other computer's connection the stop ended fails one poll of its own first.
    room.say(QStringLiteral("poll"));
    QCOMPARE(room.say(QStringLiteral("poll")), QStringLiteral("polled 5000 computer reached"));
    QCOMPARE(room.say(QStringLiteral("consonant Ala")), QStringLiteral("t"));
}

void TestGrupa::teachersConsonantIsTheNewest()
{
    Computer teacher, room;
    results::Store *here = nullptr;
    const int ala = childOnSyllables(teacher, room, here);
    QVERIFY(here && ala);
    movesTo(*here, ala, QStringLiteral("l"));
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(newestPlace(), QStringLiteral("l sala2"), 10000);
    QCOMPARE(teacher.say(QStringLiteral("poll")), QStringLiteral("polled 5000 teacher reached"));
    QCOMPARE(teacher.say(QStringLiteral("consonant Ala")), QStringLiteral("l"));
    // After the child's place, the teacher's choice on the page.
    QCOMPARE(teacher.say(QStringLiteral("page Ala b")), QStringLiteral("ok"));
    QCOMPARE(newestPlace(), QStringLiteral("b pani"));
    QVERIFY(pollHere(*here));
    QCOMPARE(consonantHere(ala), QStringLiteral("b"));
    QCOMPARE(room.say(QStringLiteral("poll")), QStringLiteral("polled 5000 computer reached"));
    QCOMPARE(room.say(QStringLiteral("consonant Ala")), QStringLiteral("b"));

    // The child moves on after it; a plan the teacher then changes in another choice, on a page
    // that has not heard of the move yet, leaves the child where it is.
    movesTo(*here, ala, QStringLiteral("d"));
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(newestPlace(), QStringLiteral("d sala2"), 10000);
    QCOMPARE(teacher.say(QStringLiteral("consonant Ala")), QStringLiteral("b"));
    QCOMPARE(teacher.say(QStringLiteral("plan Ala %1 1").arg(int(family::Activity::Syllables))),
             QStringLiteral("ok"));
    QCOMPARE(teacher.say(QStringLiteral("consonant Ala")), QStringLiteral("d"));
    QVERIFY(pollHere(*here));
    QCOMPARE(consonantHere(ala), QStringLiteral("d"));
    QVERIFY(family::child(ala).plan.capitals);
}

void TestGrupa::versionOneStillPolls()
{
    Computer teacher, room;
    results::Store *here = nullptr;
    const int ala = childOnSyllables(teacher, room, here, true);
    QVERIFY(here && ala);
    movesTo(*here, ala, QStringLiteral("l"));
    if (QTest::currentTestFailed())
        return;
    // Every poll works on it, and the place waits here, this computer's copy keeping it.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(pollHere(*here));
        QVERIFY2(here->groupChildren()->reached(), qPrintable(here->groupChildren()->why()));
        QCOMPARE(consonantHere(ala), QStringLiteral("l"));
    }
    QCOMPARE(room.say(QStringLiteral("poll")), QStringLiteral("polled 5000 computer reached"));
    QCOMPARE(room.say(QStringLiteral("consonant Ala")), QStringLiteral("p"));
    QCOMPARE(teacher.say(QStringLiteral("plan Ala %1 1").arg(int(family::Activity::Syllables))),
             QStringLiteral("ok"));
    // A computer's join leaves it as it is; the teacher's brings it to 2.
    QCOMPARE(room.say(QStringLiteral("join ") + conninfo(QStringLiteral("sala1"))),
             QStringLiteral("joined"));
    QCOMPARE(sql(QStringLiteral("SELECT max(version), to_regclass('tirnela.places') IS NULL FROM "
                                "tirnela.version")),
             QStringLiteral("1|t"));
    QCOMPARE(teacher.say(QStringLiteral("join ") + conninfo(QStringLiteral("pani"))),
             QStringLiteral("joined"));
    QCOMPARE(sql(QStringLiteral("SELECT max(version) FROM tirnela.version")), QStringLiteral("2"));
    // The same connection here hears of it at its next poll, and sends what waited.
    QVERIFY(pollHere(*here));
    QCOMPARE(newestPlace(), QStringLiteral("l sala2"));
    QCOMPARE(consonantHere(ala), QStringLiteral("l"));
    QCOMPARE(room.say(QStringLiteral("poll")), QStringLiteral("polled 5000 computer reached"));
    QCOMPARE(room.say(QStringLiteral("consonant Ala")), QStringLiteral("l"));
}

int main(int argc, char *argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--computer") == 0)
        return runComputer(argc, argv);
    // This process's own folders: what it reads of tirnela.conf is nobody's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    Application app(argc, argv);
    TestGrupa test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_grupa.moc"
