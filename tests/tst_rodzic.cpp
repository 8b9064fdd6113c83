// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The parent's plan and the child's record in the child's mode: the plan's letters on the board
// and in what is asked, the name cards, the rounds kept for the child who plays, the look the
// parent chose behind the gate, and the parent's page, with a store that works and one that
// does not.
#include "diskaudio.h"
#include "record.h"
#include "fixture.h"
#include "logic/choices.h"
#include "logic/family.h"
#include "logic/results.h"
#include "logic/syllables.h"
#include "modes/activities.h"
#include "modes/childroom.h"
#include "modes/u_dziecko.h"
#include "modes/u_imiona.h"
#include "modes/u_powiedz.h"
#include "modes/u_rodzic.h"
#include "modes/u_sylaby.h"
#include "modes/u_wyrazy.h"
#include "modes/u_znajdz.h"

#include <QAccessible>
#include <QBuffer>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

using namespace fixture;
using family::Activity;

namespace {

// The board's letters over its tiles, 29 px on 194, which the name cards follow.
constexpr qreal kBoardShare = 29.0 / 194;

const QList<int> kFirstGroup {0, 4, 6, 7}; // a i ó u
const QString kLetters = QStringLiteral("aąeęioóuy");

// The tiles of the letters named, in any order ("aiu").
QList<int> tilesOf(const QString &letters)
{
    QList<int> tiles;
    for (QChar letter : letters) {
        const int tile = int(kLetters.indexOf(letter));
        if (tile < 0)
            qFatal("no tile for \"%s\"", qPrintable(QString(letter)));
        tiles << tile;
    }
    return tiles;
}

// The letters a plan has in play, in the tiles' order.
QString lettersOf(const family::Plan &plan)
{
    QString letters;
    for (int tile = 0; tile < kTileCount; ++tile) {
        if (plan.inPlay[size_t(tile)])
            letters += kLetters[tile];
    }
    return letters;
}

// Sets the flag of each tile, in or out, so the letters never depend on what a new Plan starts
// with. The look is left as Plan makes it.
family::Plan planOf(Activity activity, const QList<int> &inPlay = kFirstGroup)
{
    family::Plan plan;
    plan.activity = activity;
    for (int tile = 0; tile < kTileCount; ++tile)
        plan.inPlay[size_t(tile)] = inPlay.contains(tile);
    return plan;
}

// Reads one number from the results file through a connection of its own, apart from the store's.
// Settle the store first, or rounds still on their way are not counted. A file that won't open or
// a query that fails gives -1, which no expected count equals.
int rowsOf(const QString &sql)
{
    int n = -1;
    {
        // The inner braces end the query and the database handle before removeDatabase() is
        // called; Qt warns of a connection still in use if either is alive then.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("t"));
        db.setDatabaseName(results::defaultFile());
        QSqlQuery q(db);
        if (db.open() && q.exec(sql) && q.next())
            n = q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("t"));
    return n;
}


// The parent's mark of "Powiedz" in the child's mode, pressed and held for as many ticks.
void holdMark(SayLetter *say, QPushButton *mark, int ticks = SayLetter::kHoldTicks)
{
    QVERIFY(mark->isVisible());
    QWindow *window = mark->window()->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, centreIn(mark));
    for (int i = 0; i < ticks; ++i)
        tick(say->TimerZaznacz);
    QTest::mouseRelease(window, Qt::LeftButton, {}, centreIn(mark));
    QVERIFY(!say->TimerZaznacz->isActive());
}

// A connection of the test's own holding the writer's lock of the store until let go.
struct LockHolder
{
    LockHolder()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(results::defaultFile());
        held = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~LockHolder()
    {
        release();
        QSqlDatabase::removeDatabase(kName);
    }
    void release()
    {
        QSqlDatabase db = QSqlDatabase::database(kName, false);
        if (db.isOpen())
            QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        db.close();
    }
    static inline const QString kName = QStringLiteral("holder");
    bool held = false;
};

// A card goes as soon as it is pressed; the release comes to where it was.
void clickCard(Panel *card)
{
    // The place and the window are taken before the press, since the card may be gone after it.
    // Both events go to the window, not to the card, so the release has somewhere to land.
    const QPoint at = centreIn(card);
    QWindow *window = card->window()->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
}

// Answers the next name dialog, titled `title` and showing `shown`, with `name`; where `refused`
// is given, the dialog must say so and stay open, and is then given up.
void nameInDialog(const QString &title, const QString &name, const QString &refused = {},
                  const QString &shown = {},
                  std::source_location setAt = std::source_location::current())
{
    whenModal(
            [=](QWidget *modal) {
                auto *ask = qobject_cast<NameDialog *>(modal);
                QVERIFY(ask);
                QCOMPARE(ask->windowTitle(), title);
                QCOMPARE(ask->EImie->text(), shown);
                QCOMPARE(ask->BOK->text(), QStringLiteral("OK"));
                QCOMPARE(ask->BAnuluj->text(), QStringLiteral("Anuluj"));
                QVERIFY(!ask->LPowod->isVisible());
                ask->EImie->setText(name);
                QTest::keyClick(ask->EImie, Qt::Key_Return);
                if (refused.isEmpty()) {
                    QVERIFY(!ask->isVisible());
                    return;
                }
                QVERIFY(ask->isVisible());
                QVERIFY(ask->LPowod->isVisible());
                QVERIFY2(ask->LPowod->text().startsWith(refused), qPrintable(ask->LPowod->text()));
                // Typing again takes the reason away.
                QTest::keyClick(ask->EImie, Qt::Key_A);
                QVERIFY(!ask->LPowod->isVisible());
                ask->BAnuluj->click();
                QVERIFY(!ask->isVisible());
            },
            setAt);
}

// Waits until the store reports that its queue is done, running the event loop meanwhile. Call it
// between an action and any look at the file.
void settle(results::Store &store)
{
    bool done = false;
    store.flush([&done] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
}

// A file that can't be opened gives an empty array. The damaged-file test writes its file before
// the first hash, so there it compares real contents.
QByteArray hashOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly)
                   ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                   : QByteArray();
}

const QDate kToday(2026, 3, 10);
const QString kNoAnswers = QStringLiteral("W ostatnich tygodniach nie ma jeszcze odpowiedzi.");

// Rounds of the first child written as "daysAgo asked +" (right at the first try) or
// "daysAgo asked -" (another tile first), a minute apart in the order given. A closed syllable
// ("ap") is on its vowel's tile, or on the tile after "@" ("ap@1", as the pairs set shows it).
void recordRounds(results::Store &store, const QString &activity, const QStringList &rounds)
{
    for (int i = 0; i < rounds.size(); ++i) {
        const QStringList part = rounds[i].split(QLatin1Char(' '));
        QCOMPARE(part.size(), qsizetype(3));
        const QString asked = part[1].section(QLatin1Char('@'), 0, 0);
        const bool closed = letters::tileOf(asked.right(1)) < 0;
        int tile = 0;
        while (tile < kTileCount
               && !(closed ? asked.startsWith(syllables::vowel(tile))
                           : asked.endsWith(syllables::vowel(tile))))
            ++tile;
        if (part[1].contains(QLatin1Char('@')))
            tile = part[1].section(QLatin1Char('@'), 1).toInt();
        QVERIFY2(tile < kTileCount, qPrintable(asked));
        const int other = (tile + 1) % kTileCount;
        QList<results::Answer> answers {{tile, asked}};
        if (part[2] == QLatin1String("-"))
            answers.prepend({other, closed ? syllables::vowel(other) + asked.mid(1)
                                           : asked.chopped(1) + syllables::vowel(other)});
        const QDateTime at(kToday.addDays(-part[0].toInt()), QTime(8, 0).addSecs(60 * i));
        store.record({at.toMSecsSinceEpoch(), 1, activity, tile, asked, answers});
    }
}

// Word rounds of the first child as "daysAgo step word +" or "... -", a minute apart: the step
// "h" heard on "Wyrazy", "f" found ("-": another word first), "s" named ("-": a ✗).
void recordWords(results::Store &store, const QStringList &rounds)
{
    const QMap<QString, QString> steps {{"h", results::kWordHeard},
                                        {"f", results::kFindWord},
                                        {"s", results::kSayWord}};
    for (int i = 0; i < rounds.size(); ++i) {
        const QStringList part = rounds[i].split(QLatin1Char(' '));
        QCOMPARE(part.size(), qsizetype(4));
        QVERIFY2(steps.contains(part[1]), qPrintable(rounds[i]));
        const QString word = part[2];
        const bool right = part[3] == QLatin1String("+");
        QList<results::Answer> answers;
        if (part[1] == QLatin1String("s"))
            answers << (right ? results::Answer {4, word} : results::Answer {-1, {}});
        else if (!right)
            answers << results::Answer {0, QStringLiteral("las")} << results::Answer {4, word};
        else
            answers << results::Answer {4, word};
        const QDateTime at(kToday.addDays(-part[0].toInt()), QTime(8, 0).addSecs(60 * i));
        store.record({at.toMSecsSinceEpoch(), 1, steps[part[1]], 4, word, answers});
    }
}

// The parent's page for the first child, counting from kToday, its figures in.
void showPage(TFRodzic &page)
{
    QSignalSpy shown(&page, &TFRodzic::summaryShown);
    page.today = [] { return kToday; };
    page.show();
    // The figures may come while the window is being exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
}

// A row for each activity a plan of the first group of letters starts, with the tiles' texts it
// shows: small letters, or capitals.
void addPlansRows(bool capitals)
{
    QTest::addColumn<int>("activity");
    QTest::addColumn<QStringList>("captions");
    const auto shown = [capitals](QStringList texts) {
        if (capitals) {
            for (QString &text : texts)
                text = text.toUpper();
        }
        return texts;
    };
    const QStringList letters = shown({"a", "", "", "", "i", "", "ó", "u", ""});
    const QStringList syllables = shown({"pa", "", "", "", "pi", "", "pó", "pu", ""});
    QTest::newRow("the board") << int(Activity::Board) << letters;
    QTest::newRow("Znajdź literę") << int(Activity::FindLetter) << letters;
    QTest::newRow("Sylaby") << int(Activity::Syllables) << syllables;
    QTest::newRow("Znajdź sylabę") << int(Activity::FindSyllable) << syllables;
    QTest::newRow("Powiedz") << int(Activity::Say) << letters;
}

// A round of "Znajdź literę" the child answered right at once: "a" asked and found.
void recordFoundA(results::Store &store, int child, qint64 at = QDateTime::currentMSecsSinceEpoch())
{
    store.record(
            {at, child, results::kFindLetter, 0, QStringLiteral("a"), {{0, QStringLiteral("a")}}});
}

// A table's column headers, left to right.
QStringList headersOf(const QTableWidget *table)
{
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column)
        headers << table->horizontalHeaderItem(column)->text();
    return headers;
}

// Each syllable the page marks as asked, column by column, as its tooltip says it.
QStringList syllablesShown(const QTableWidget *table)
{
    QStringList shown;
    for (int column = 0; column < table->columnCount(); ++column) {
        for (int row = 0; row < table->rowCount(); ++row) {
            const QTableWidgetItem *item = table->item(row, column);
            if (item && !item->toolTip().endsWith(QLatin1String("nowa")))
                shown << item->toolTip();
        }
    }
    return shown;
}

// A table's cells, row by row.
QList<QStringList> cellsOf(const QTableWidget *table)
{
    QList<QStringList> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
        rows << cells;
    }
    return rows;
}

// Whether every row of the table is in its view, with no scroll bar.
bool allRowsInView(const QTableWidget *table)
{
    int last = -1;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (!table->isRowHidden(row))
            last = row;
    }
    return !table->verticalScrollBar()->isVisible() && !table->horizontalScrollBar()->isVisible()
           && last >= 0
           && table->rowViewportPosition(last) + table->rowHeight(last)
                      <= table->viewport()->height();
}

} // namespace

class TestRodzic : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void planShapesTheBoard_data();
    void planShapesTheBoard();
    void nameCardsStartTheChildsPlan();
    void roundsAreKeptForTheChildPlaying();
    void roundsKeptWithoutTheChildsMode_data();
    void roundsKeptWithoutTheChildsMode();
    void activityMadeFromItsRow_data();
    void activityMadeFromItsRow();
    void lookChosenBehindTheGateIsTheChilds();
    void lookBehindTheGateStaysWithTheChildPlaying();
    void parentPageKeepsEveryChangeAtOnce();
    void wordsChoiceOnlyForTheWords();
    void switchChoiceShowsItsTimes_data();
    void switchChoiceShowsItsTimes();
    void switchTimesKeptInThePlan();
    void spaceSwitchesCaseWhateverLettersArePlayed_data();
    void spaceSwitchesCaseWhateverLettersArePlayed();
    void lastLetterCannotBeUnticked();
    void presetsAddTheMethodsGroups_data();
    void presetsAddTheMethodsGroups();
    void capitalsStartTheChildsBoardOnly_data();
    void capitalsStartTheChildsBoardOnly();
    void consonantIsEachChildsAndComesBack();
    void nextConsonantAfterASetIsEachChilds();
    void removingAChildAsksFirst();
    void nameRules_data();
    void nameRules();
    void firstChildGoesWhenOneIsNamed_data();
    void firstChildGoesWhenOneIsNamed();
    void cardKeepsItsColour();
    void longNamesKeepThePageAndCardsTheirWidth();
    void pageShowsWhatTheChildKnows();
    void syllablesShowConsonantByConsonant_data();
    void syllablesShowConsonantByConsonant();
    void wordsShowTheirThreeSteps();
    void wordsTabForTheChildsWords_data();
    void wordsTabForTheChildsWords();
    void rightAnswersNeverLowerKnown_data();
    void rightAnswersNeverLowerKnown();
    void plotCountsEachDay_data();
    void plotCountsEachDay();
    void nineLettersFitA1024x768Screen();
    void pageOpensOnTheLastChild();
    void gateNamesTheChildPlaying_data();
    void gateNamesTheChildPlaying();
    void resultsNotKeptAreSaidAndTheChildPlaysOn();
    void roundsWaitingAreSaidOnThePageAndBehindTheGate();
    void spreadsheetSavedWhereTheParentChose();
    void spreadsheetOfThisChildOrEvery_data();
    void spreadsheetOfThisChildOrEvery();
    void pageHoldsUnderStorm();
    void programEndsAfterItsThreads();
    void threadsInChild();

private:
    // The child's room as `--dziecko` makes it (or, without the lock, as an activity asked on
    // the command line alone does), started, its board up.
    void startRoom(std::optional<Activity> asked = {},
                   ChildRoom::Lock lock = ChildRoom::Lock::ChildsMode);
    void answerRight();
    void answerBesideTheDeadTile(int rounds);
    void chooseCard(const QString &name);
    void behindTheGate(const std::function<void(TFBramka *)> &then);
    Panel *consonantKey(const QString &consonant) const;

    // Declared in order of need: the room holds a bare pointer to the store, and the store's file
    // lies under the home. Members are destroyed in reverse, which suits this, and cleanup() keeps
    // to the same order.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<results::Store> m_store;
    std::unique_ptr<ChildRoom> m_room;
};

void TestRodzic::init()
{
    // The temporary folder becomes the current one because recordings are named by relative paths,
    // such as "Zasoby/P1.wav" in the removal test. The user's folders are set before any store or
    // plan is touched, as results::defaultFile() is asked for afterwards.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(m_home->path()));
    freshUserFolders(m_home->filePath(QStringLiteral("home")));
    useRecordings();
}

void TestRodzic::cleanup()
{
    // The room goes first, while the store it points to still lives, and the store goes before the
    // folder its file is in. The current folder is moved away before the temporary one is deleted,
    // since Windows won't remove a folder in use as the current one.
    m_room.reset();
    stopProgram();
    m_store.reset();
    QDir::setCurrent(QDir::tempPath());
    m_home.reset();
}

void TestRodzic::startRoom(std::optional<Activity> asked, ChildRoom::Lock lock)
{
    m_store = std::make_unique<results::Store>();
    m_room = std::make_unique<ChildRoom>(asked, m_store.get(), lock);
    m_room->start();
    QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
}

// The letter asked, found at once.
void TestRodzic::answerRight()
{
    FindLetter *find = m_room->find();
    QVERIFY(find);
    // Works from two states: Waiting, where the question's timer is fired by hand instead of
    // waited for, and Asking, where the letter is already out. The last click, on the big card,
    // ends the presentation, so calls can follow one another.
    if (find->state() == FindLetter::State::Waiting)
        tick(find->TimerPytanie);
    QCOMPARE(find->state(), FindLetter::State::Asking);
    click(find->asked());
    QCOMPARE(find->state(), FindLetter::State::Presenting);
    tick(FOperacje->Timer1); // the presentation's lock
    click(FOperacje->PFull);
}

// Rounds answered right at once, none of them asked on the consonant's dead tile (the last);
// the cheer after nine ticked through.
void TestRodzic::answerBesideTheDeadTile(int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        FindLetter *find = m_room->find();
        QVERIFY(find);
        tick(find->TimerPytanie);
        QVERIFY(find->asked());
        QVERIFY(find->asked() != FOperacje->P9);
        click(find->asked());
        tick(FOperacje->Timer1);
        click(FOperacje->PFull);
        if (find->state() == FindLetter::State::Celebrating)
            tickUntilStopped(find->TimerBrawo, FindLetter::kCelebrationTicks + 1);
    }
}

// Back to the names when a child plays, then the card of the name: one the test names and that
// is not there ends the test.
void TestRodzic::chooseCard(const QString &name)
{
    if (m_room->playing()) {
        QSignalSpy started(m_room.get(), &ChildRoom::started);
        m_room->child()->onNames();
        QVERIFY(started.wait());
        QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    }
    QVERIFY(m_room->names());
    for (Panel *card : m_room->names()->cards()) {
        if (card->caption() == name) {
            clickCard(card);
            QTRY_VERIFY(!m_room->names());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no card for %1").arg(name)));
}

// The parent's way in, as in the child's mode: the mark held, the number asked typed on the
// gate's keys and confirmed; then `then` behind the gate.
void TestRodzic::behindTheGate(const std::function<void(TFBramka *)> &then)
{
    ChildMode *child = m_room->child();
    QVERIFY(child);
    bool passed = false;
    whenModal([&](QWidget *modal) {
        auto *gate = qobject_cast<TFBramka *>(modal);
        QVERIFY(gate);
        int asked = 10;
        while (asked < 100 && numberInWords(asked) != gate->LLiczba->text())
            ++asked;
        QVERIFY2(asked < 100, qPrintable(gate->LLiczba->text()));
        QPushButton *const digits[] = {gate->B0, gate->B1, gate->B2, gate->B3, gate->B4,
                                       gate->B5, gate->B6, gate->B7, gate->B8, gate->B9};
        digits[asked / 10]->click();
        digits[asked % 10]->click();
        gate->BPotwierdz->click();
        QCOMPARE(gate->Strony->currentWidget(), gate->StronaRodzic);
        passed = true;
        then(gate);
    });
    QWindow *window = FOperacje->windowHandle();
    const QPoint mark = centreIn(child->Znak->LZnak);
    QTest::mousePress(window, Qt::LeftButton, {}, mark);
    for (int i = 0; i < ChildMode::kHoldTicks && !passed; ++i)
        tick(child->TimerTrzymaj);
    if (!QApplication::activeModalWidget())
        QTest::mouseRelease(window, Qt::LeftButton, {}, mark);
    QVERIFY(passed);
}

Panel *TestRodzic::consonantKey(const QString &consonant) const
{
    if (!m_room->syllables())
        qFatal("no syllables on the board");
    for (Panel *key : m_room->syllables()->Spolgloski->keys()) {
        if (key->caption() == consonant)
            return key;
    }
    qFatal("no key %s", qPrintable(consonant));
}

void TestRodzic::planShapesTheBoard_data()
{
    addPlansRows(false);
}

void TestRodzic::planShapesTheBoard()
{
    QFETCH(int, activity);
    QFETCH(QStringList, captions);
    QVERIFY(family::setPlan(1, planOf(Activity(activity))));
    startRoom();
    QVERIFY2(!m_room->names(), "one child starts at once");
    QCOMPARE(m_room->playing(), 1);
    // The plan's activity, and it alone, is made: each row's checks below need theirs.
    const Activity planned = Activity(activity);
    QCOMPARE(bool(m_room->find()),
             planned == Activity::FindLetter || planned == Activity::FindSyllable);
    QCOMPARE(bool(m_room->syllables()),
             planned == Activity::Syllables || planned == Activity::FindSyllable);
    QCOMPARE(bool(m_room->say()), planned == Activity::Say);
    const QList<Panel *> tiles = FOperacje->tilesByNumber();
    const auto check = [&](bool capitals) {
        for (int tile = 0; tile < kTileCount; ++tile) {
            QCOMPARE(tiles[tile]->caption(), capitals ? captions[tile].toUpper() : captions[tile]);
            QCOMPARE(tiles[tile]->isEnabled(), kFirstGroup.contains(tile));
        }
    };
    if (Activity(activity) != Activity::Say) {
        check(false);
        // Blank in either case, as the board keeps its shape.
        space();
        check(true);
        space();
        check(false);
    }

    if (FindLetter *find = m_room->find()) {
        for (int set = 0; set < 3; ++set) {
            QCOMPARE(find->set().size(), qsizetype(9));
            for (int tile : find->set())
                QVERIFY2(kFirstGroup.contains(tile), qPrintable(QString::number(tile)));
            find->startOver({});
        }
        if (Syllables *board = m_room->syllables()) {
            board->choose(int(syllables::consonants().indexOf(QStringLiteral("k"))));
            // ki, kó, ku, ka: no tile outside the plan comes back.
            QCOMPARE(tiles[1]->caption(), QString());
            for (int tile : find->set())
                QVERIFY(kFirstGroup.contains(tile));
        }
    }
    if (SayLetter *say = m_room->say()) {
        for (int round = 0; round < 12; ++round) {
            QTRY_COMPARE(say->state(), SayLetter::State::Showing);
            QVERIFY(kFirstGroup.contains(say->shown()));
            QCOMPARE(FOperacje->PFull->caption(), captions[say->shown()]);
            say->mark(round % 2);
            fire(say->TimerDalej);
        }
    }
}

void TestRodzic::nameCardsStartTheChildsPlan()
{
    const int staś = family::add(QStringLiteral("Staś"));
    const int zuzia = family::add(QStringLiteral("Zuzia"));
    const int ola = family::add(QStringLiteral("Ola"));
    QVERIFY(family::setPlan(zuzia, planOf(Activity::FindLetter)));
    QVERIFY(family::setPlan(ola, planOf(Activity::Syllables)));
    startRoom();
    TFImiona *names = m_room->names();
    QVERIFY(names);
    QVERIFY(names->isVisible());
    QCOMPARE(m_room->playing(), 0);
    QStringList shown;
    for (const Panel *card : names->cards())
        shown << card->caption();
    // The child no parent named went with the first name given.
    QCOMPARE(shown, (QStringList {QStringLiteral("Staś"), QStringLiteral("Zuzia"),
                                  QStringLiteral("Ola")}));
    // Over the tiles, so that no click reaches one; below the parent's mark, which still opens
    // the gate.
    QCOMPARE(FOperacje->childAt(centreIn(FOperacje->P5)), names);
    QWidget *mark = m_room->child()->Znak;
    QVERIFY(mark->isAncestorOf(FOperacje->childAt(centreIn(mark))));
    QVERIFY(bool(m_room->child()->onNames));

    clickCard(names->cards()[1]);
    QCOMPARE(m_room->playing(), zuzia);
    QTRY_VERIFY(!m_room->names());
    QVERIFY(m_room->find());
    QCOMPARE(FOperacje->P2->caption(), QString());

    // Back to the names, only through the gate; then another child's plan.
    QSignalSpy started(m_room.get(), &ChildRoom::started);
    m_room->child()->onNames();
    QVERIFY(started.wait());
    QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    QVERIFY(m_room->names());
    clickCard(m_room->names()->cards()[0]);
    QCOMPARE(m_room->playing(), staś);
    QVERIFY(!m_room->find());
    // A child the parent named begins in capitals.
    QCOMPARE(FOperacje->P2->caption(), QStringLiteral("Ą"));

    // The syllables, chosen on a board already up, come with their consonant keys.
    m_room->child()->onNames();
    QVERIFY(started.wait());
    QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    QVERIFY(m_room->names());
    clickCard(m_room->names()->cards()[2]);
    QCOMPARE(m_room->playing(), ola);
    QTRY_VERIFY(!m_room->names());
    QVERIFY(m_room->syllables());
    QVERIFY(m_room->syllables()->Spolgloski->isVisible());
    QCOMPARE(FOperacje->P1->caption(), QStringLiteral("pa"));
}

void TestRodzic::roundsAreKeptForTheChildPlaying()
{
    QVERIFY(family::setPlan(1, planOf(Activity::FindLetter)));
    startRoom();
    FindLetter *find = m_room->find();
    tick(find->TimerPytanie);
    Panel *asked = find->asked();
    QVERIFY(asked);
    Panel *wrong = asked == FOperacje->P1 ? FOperacje->P5 : FOperacje->P1;
    click(wrong);
    QCOMPARE(find->state(), FindLetter::State::Asking);
    // Apart on the clock, so that the answers' own times show.
    QThread::msleep(5);
    click(asked);
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    answerRight();
    settle(*m_store);
    // The store numbers its activities: 1 "Znajdź literę", 3 "Powiedz".
    QCOMPARE(rowsOf(QStringLiteral("SELECT count(*) FROM rounds WHERE child = 1 AND activity = 1")),
             2);
    QCOMPARE(rowsOf(QStringLiteral("SELECT count(*) FROM answers a JOIN rounds r ON r.id = "
                                   "a.round WHERE r.tries = 2 AND a.try = 1 AND a.text = '%1'")
                            .arg(wrong->caption())),
             1);
    QCOMPARE(rowsOf(QStringLiteral("SELECT count(*) FROM answers a JOIN rounds r ON r.id = "
                                   "a.round WHERE a.try = r.tries AND a.tile = r.tile")),
             2);
    // Each tile chosen keeps the moment it was chosen, in order, by the round's end.
    QCOMPARE(rowsOf(QStringLiteral("SELECT count(*) FROM answers a JOIN rounds r ON r.id = a.round "
                                   "WHERE a.at IS NULL OR a.at > r.at OR a.at < r.at - 60000")),
             0);
    QCOMPARE(rowsOf(QStringLiteral("SELECT count(*) FROM answers a JOIN answers b ON b.round = "
                                   "a.round AND b.try = a.try + 1 WHERE b.at <= a.at + 4")),
             0);

    // "Powiedz": the parent's ✓ and ✗, each held beside the parent's mark.
    m_room.reset();
    stopProgram();
    QVERIFY(family::setPlan(1, planOf(Activity::Say)));
    startRoom();
    SayLetter *say = m_room->say();
    QTRY_COMPARE(say->state(), SayLetter::State::Showing);
    const QRect corner = m_room->child()->Znak->geometry();
    QCOMPARE(say->Pasek->geometry().top(), corner.top());
    QVERIFY(say->Pasek->geometry().right() < corner.left());
    // Let go a tick early, or clicked, it is no mark.
    holdMark(say, say->Pasek->BZle, SayLetter::kHoldTicks - 1);
    click(say->Pasek->BDobrze);
    QCOMPARE(say->state(), SayLetter::State::Showing);
    holdMark(say, say->Pasek->BZle);
    QCOMPARE(say->state(), SayLetter::State::Telling);
    holdMark(say, say->Pasek->BZle, 0); // once a letter
    fire(say->TimerDalej);
    holdMark(say, say->Pasek->BDobrze);
    settle(*m_store);
    QCOMPARE(rowsOf(QStringLiteral("SELECT count(*) FROM rounds WHERE activity = 3")), 2);
    QCOMPARE(rowsOf(QStringLiteral("SELECT count(*) FROM rounds WHERE activity = 3 AND "
                                   "first_right = 1")),
             1);
    QCOMPARE(rowsOf(QStringLiteral("SELECT count(*) FROM answers WHERE tile = -1")), 1);
}

void TestRodzic::roundsKeptWithoutTheChildsMode_data()
{
    QTest::addColumn<int>("activity"); // asked on the command line
    QTest::addColumn<bool>("twoChildren");
    QTest::addColumn<int>("code"); // the store's number of the activity
    QTest::newRow("Znajdź literę, one child") << int(Activity::FindLetter) << false << 1;
    QTest::newRow("Znajdź literę, two children") << int(Activity::FindLetter) << true << 1;
    QTest::newRow("Znajdź sylabę, two children") << int(Activity::FindSyllable) << true << 2;
    QTest::newRow("Powiedz, one child") << int(Activity::Say) << false << 3;
    QTest::newRow("Powiedz, two children") << int(Activity::Say) << true << 3;
}

void TestRodzic::roundsKeptWithoutTheChildsMode()
{
    QFETCH(int, activity);
    QFETCH(bool, twoChildren);
    QFETCH(int, code);
    // The plan's letters hold here too; its activity gives way to the one asked.
    // Two named: the first name given takes the place of the child no parent named.
    if (twoChildren)
        QVERIFY(family::add(QStringLiteral("Ola")));
    const int staś = twoChildren ? family::add(QStringLiteral("Staś")) : 1;
    QVERIFY(family::setPlan(staś, planOf(Activity::Board)));
    const Activity asked = Activity(activity);
    startRoom(asked, ChildRoom::Lock::None);
    // The board's own window: no lock, no gate, the menu there.
    QVERIFY(!m_room->child());
    QVERIFY(!(FOperacje->windowState() & Qt::WindowFullScreen));
    QVERIFY(FOperacje->MainMenu1->isVisible());
    QCOMPARE(FOperacje->size(), FOperacje->minimumSize());
    if (twoChildren) {
        TFImiona *names = m_room->names();
        QVERIFY(names);
        QVERIFY(names->isVisible());
        QCOMPARE(FOperacje->childAt(centreIn(FOperacje->P5)), names);
        QVERIFY(!m_room->find() && !m_room->say());
        clickCard(names->cards()[1]);
        QTRY_VERIFY(!m_room->names());
    }
    QCOMPARE(m_room->playing(), staś);
    // The activity's strip below the tiles, inside the window grown for it.
    QWidget *strip = m_room->find() ? static_cast<QWidget *>(m_room->find()->Pasek)
                                    : m_room->say() ? m_room->say()->Pasek : nullptr;
    QVERIFY(strip);
    QTRY_VERIFY(strip->isVisible());
    QVERIFY(FOperacje->centralWidget()->rect().contains(strip->geometry()));
    QCOMPARE(strip->y(), FOperacje->designedLayout().bottom);
    if (asked == Activity::FindSyllable)
        QVERIFY(m_room->syllables()->Spolgloski->isVisible());

    if (SayLetter *say = m_room->say()) {
        // A parent's click.
        QTRY_COMPARE(say->state(), SayLetter::State::Showing);
        QVERIFY(kFirstGroup.contains(say->shown()));
        click(say->Pasek->BDobrze);
        QCOMPARE(say->state(), SayLetter::State::Telling);
    } else {
        FindLetter *find = m_room->find();
        tick(find->TimerPytanie);
        QVERIFY(find->asked());
        QVERIFY(kFirstGroup.contains(int(FOperacje->tilesByNumber().indexOf(find->asked()))));
        answerRight();
    }
    settle(*m_store);
    QCOMPARE(rowsOf(QStringLiteral("SELECT count(*) FROM rounds WHERE child = %1 AND activity = %2")
                            .arg(staś)
                            .arg(code)),
             1);
    QCOMPARE(rowsOf(QStringLiteral("SELECT count(*) FROM rounds")), 1);
}

void TestRodzic::activityMadeFromItsRow_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("activity");
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<QString>("recordName"); // empty: nothing is kept
    QTest::newRow("Plansza") << QStringList() << int(Activity::Board) << "Plansza"
                             << "";
    QTest::newRow("Znajdź literę")
            << QStringList {"znajdz"} << int(Activity::FindLetter) << "Znajdź literę"
            << "Znajdź literę";
    QTest::newRow("Sylaby") << QStringList {"sylaby"} << int(Activity::Syllables) << "Sylaby"
                            << "";
    QTest::newRow("Znajdź sylabę")
            << QStringList {"znajdz", "sylaby"} << int(Activity::FindSyllable) << "Znajdź sylabę"
            << "Znajdź sylabę";
    QTest::newRow("Powiedz") << QStringList {"powiedz"} << int(Activity::Say) << "Powiedz"
                             << "Powiedz";
    // Each word heard is a round answered by itself.
    QTest::newRow("Wyrazy") << QStringList {"wyrazy"} << int(Activity::Words) << "Wyrazy"
                            << "Wyrazy";
    QTest::newRow("Znajdź wyraz")
            << QStringList {"wyrazy", "znajdz"} << int(Activity::FindWord) << "Znajdź wyraz"
            << "Znajdź wyraz";
    QTest::newRow("Powiedz wyraz")
            << QStringList {"wyrazy", "powiedz"} << int(Activity::SayWord) << "Powiedz wyraz"
            << "Powiedz wyraz";
}

// The options of an activity's row choose the activity a plan names by the same number, that
// activity makes its own rooms, and its rounds are kept under the name the spreadsheet has
// always shown, with the texts of the tiles the child saw.
void TestRodzic::activityMadeFromItsRow()
{
    QFETCH(QStringList, options);
    QFETCH(int, activity);
    QFETCH(QString, pageName);
    QFETCH(QString, recordName);
    const Activity kind = Activity(activity);
    QCOMPARE(int(activities::rows().size()), family::kActivities);
    QCOMPARE(activities::row(kind).activity, kind);
    const auto chosenBy = [](const QStringList &given) {
        return activities::chosenBy(
                [given](const QString &option) { return given.contains(option); });
    };
    const std::optional<Activity> chosen = options.isEmpty() ? std::nullopt : std::optional(kind);
    QCOMPARE(chosenBy(options), chosen);
    QCOMPARE(chosenBy(options + QStringList {"dziecko"}), chosen);

    family::Plan plan = planOf(kind);
    plan.consonant = 2;
    QVERIFY(family::setPlan(1, plan));
    {
        results::Store store;
        TFRodzic page(&store);
        page.chooseChild(1);
        QCOMPARE(page.CBZajecie->currentIndex(), activity);
        QCOMPARE(page.CBZajecie->currentText(), pageName);
    }

    // The plan's activity, as the child's mode makes it, against what the row says it asks.
    startRoom();
    const bool finds = kind == Activity::FindLetter || kind == Activity::FindSyllable
                       || kind == Activity::FindWord;
    QCOMPARE(bool(m_room->find()), finds);
    QCOMPARE(bool(m_room->syllables()),
             kind == Activity::Syllables || kind == Activity::FindSyllable);
    QCOMPARE(bool(m_room->say()), kind == Activity::Say || kind == Activity::SayWord);
    const bool wordy = kind == Activity::Words || kind == Activity::FindWord
                       || kind == Activity::SayWord;
    QCOMPARE(bool(m_room->words()), wordy);
    // A word's caption is markup: the tile names the word it shows.
    const auto seenOn = [](Panel *tile) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(tile);
        return face->text(QAccessible::Name).toLower();
    };
    QString seen;
    if (SayLetter *say = m_room->say()) {
        QTRY_COMPARE(say->state(), SayLetter::State::Showing);
        seen = seenOn(FOperacje->PFull);
        holdMark(say, say->Pasek->BDobrze);
    } else if (FindLetter *find = m_room->find()) {
        tick(find->TimerPytanie);
        QVERIFY(find->asked());
        seen = seenOn(find->asked());
        answerRight();
    } else {
        // A tile pressed on a board where nothing is asked.
        seen = seenOn(FOperacje->P1);
        click(FOperacje->P1);
        tick(FOperacje->Timer1);
        click(FOperacje->PFull);
    }
    settle(*m_store);
    const QList<QStringList> rows = spreadsheetRows();
    if (recordName.isEmpty()) {
        QVERIFY(rows.isEmpty());
        return;
    }
    QCOMPARE(rows.size(), qsizetype(1));
    QCOMPARE(rows[0].value(3), recordName);
    QVERIFY(!seen.isEmpty());
    if (kind == Activity::FindSyllable)
        QVERIFY(seen.startsWith(syllables::consonants()[2]));
    QCOMPARE(rows[0].value(4), seen); // asked
    QCOMPARE(rows[0].value(6), seen); // the answer
    // A word heard was not asked: neither right nor wrong.
    QCOMPARE(rows[0].value(7), kind == Activity::Words ? QString() : QStringLiteral("tak"));
}

void TestRodzic::lookChosenBehindTheGateIsTheChilds()
{
    startRoom();
    // As the gate opens the settings.
    whenModal([](QWidget *modal) {
        QCOMPARE(modal, FParametry);
        FParametry->RBBig->setChecked(true);
        FParametry->RBArialBlack->setChecked(true);
        FParametry->RBMaroon->setChecked(true);
        FParametry->CBReplay->setChecked(true);
        FParametry->BOK->click();
    });
    // exec() doesn't return until the dialog closes, so what happens inside it had to be set up
    // beforehand.
    FParametry->exec();
    // Silence was left off and the replay ticked; the three numbers are the size, the font and the
    // colour, counted as in the lists on the parent's page.
    const family::Look chosen {false, true, 2, 2, 3};
    QCOMPARE(family::child(1).plan.look, chosen);

    // The next start has it, the board's colour too.
    m_room.reset();
    stopProgram();
    startRoom();
    QCOMPARE(FParametry->look(), chosen);
    // Maroon is red 128 with no green or blue. Kept with red in the lowest byte, that is 0x000080
    // and not 0x800000.
    QCOMPARE(FOperacje->kolor_litery, qint32(0x000080));
    QVERIFY(FParametry->RBArialBlack->isChecked());
}

// Two children with plans of their own, each playing in turn: the look a parent changes in the
// settings behind the gate is the plan of the child playing, the rest of that plan as it was,
// and the other child's plan stays untouched.
void TestRodzic::lookBehindTheGateStaysWithTheChildPlaying()
{
    const int kuba = family::add(QStringLiteral("Kuba"));
    const int ola = family::add(QStringLiteral("Ola"));
    family::Plan kubas = planOf(Activity::FindLetter, {0, 4, 7});
    kubas.look = {true, false, 0, 0, 1};
    family::Plan olas = planOf(Activity::Board, {1, 3, 5, 8});
    olas.look = {true, false, 1, 1, 2};
    QVERIFY(family::setPlan(kuba, kubas));
    QVERIFY(family::setPlan(ola, olas));
    startRoom();
    // The settings' choices by their buttons, as the parent clicks them.
    const auto changeLook = [this](const QStringList &buttons) {
        behindTheGate([&](TFBramka *gate) {
            whenModal([&](QWidget *modal) {
                QCOMPARE(modal, FParametry);
                for (const QString &name : buttons) {
                    auto *button = FParametry->findChild<QAbstractButton *>(name);
                    QVERIFY2(button, qPrintable(name));
                    button->click();
                }
                FParametry->BOK->click();
            });
            gate->BUstawienia->click();
        });
    };

    // Ola, the newest child.
    chooseCard(QStringLiteral("Ola"));
    QCOMPARE(m_room->playing(), ola);
    changeLook({"RBBig", "RBArialBlack", "RBMaroon", "CBReplay"});
    olas.look = {true, true, 2, 2, 3};
    QCOMPARE(family::child(ola).plan, olas);
    QCOMPARE(family::child(kuba).plan, kubas);

    // Then Kuba, the first: his own look on the board, and his change his.
    chooseCard(QStringLiteral("Kuba"));
    QCOMPARE(m_room->playing(), kuba);
    QCOMPARE(FOperacje->kolor_litery, qint32(0x008000));
    changeLook({"RBMedium", "RBArial", "RBRed", "CBNoGlos"});
    kubas.look = {false, false, 1, 1, 4};
    QCOMPARE(family::child(kuba).plan, kubas);
    QCOMPARE(family::child(ola).plan, olas);

    // Ola's comes back with her.
    chooseCard(QStringLiteral("Ola"));
    QCOMPARE(FOperacje->kolor_litery, qint32(0x000080));
    QVERIFY(FParametry->RBArialBlack->isChecked());
    QCOMPARE(family::child(ola).plan, olas);
}

void TestRodzic::parentPageKeepsEveryChangeAtOnce()
{
    results::Store store;
    TFRodzic page(&store);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(page.LDzieci->count(), 1);
    QCOMPARE(page.LDzieci->item(0)->text(), family::kFirstName);
    QVERIFY(!page.BUsun->isEnabled());

    // The first name given: the child no parent named, who has no results, goes.
    nameInDialog(QStringLiteral("Dodaj dziecko"), QStringLiteral("  Ola  "));
    page.BDodaj->click();
    QTRY_COMPARE(page.LDzieci->currentItem()->text(), QStringLiteral("Ola"));
    QCOMPARE(page.LDzieci->count(), 1);
    QCOMPARE(family::children().size(), qsizetype(1));
    nameInDialog(QStringLiteral("Dodaj dziecko"), QStringLiteral("Kuba"));
    page.BDodaj->click();
    QCOMPARE(page.LDzieci->count(), 2);
    const int kuba = page.currentChild();
    page.chooseChild(family::children().constFirst().id);
    const int ola = page.currentChild();
    QCOMPARE(family::child(ola).name, QStringLiteral("Ola"));
    // A name already given is refused in the dialog, which says why and stays open: two cards
    // alike would leave a child lost.
    nameInDialog(QStringLiteral("Dodaj dziecko"), QStringLiteral("OLA"),
                 QStringLiteral("Jest już dziecko o imieniu „Ola”"));
    page.BDodaj->click();
    QCOMPARE(family::children().size(), qsizetype(2));

    // The method's first group, then a single letter more: kept at once.
    page.groupButton(0)->click(); // A U I
    QCOMPARE(family::child(ola).plan.leftOut(), (QList<int> {1, 2, 3, 5, 6, 8}));
    page.letterBox(1)->click();
    QCOMPARE(family::child(ola).plan.leftOut(), (QList<int> {2, 3, 5, 6, 8}));
    page.CBZajecie->setCurrentIndex(int(Activity::Say));
    page.CBKolor->setCurrentIndex(4);
    QCOMPARE(family::child(ola).plan.activity, Activity::Say);
    QCOMPARE(family::child(ola).plan.look.colour, 4);
    // Another child's plan is its own, a new child's.
    family::Plan fresh;
    fresh.capitals = true;
    QCOMPARE(family::child(kuba).plan, fresh);

    // Renamed to a name of its own, or to its own in capitals.
    nameInDialog(QStringLiteral("Zmień imię"), QStringLiteral("Kuba"),
                 QStringLiteral("Jest już dziecko o imieniu „Kuba”"), QStringLiteral("Ola"));
    page.BZmienImie->click();
    QCOMPARE(family::child(ola).name, QStringLiteral("Ola"));
    nameInDialog(QStringLiteral("Zmień imię"), QStringLiteral("Aleksandra"), {},
                 QStringLiteral("Ola"));
    page.BZmienImie->click();
    QCOMPARE(family::child(ola).name, QStringLiteral("Aleksandra"));
    QCOMPARE(page.LDzieci->currentItem()->text(), QStringLiteral("Aleksandra"));
    page.close();
}

// "tylko wyrazy ze znanych sylab" is a choice of the words' activities alone; ticked, it stays
// the child's through the activities that do not use it, and comes back on the page.
void TestRodzic::wordsChoiceOnlyForTheWords()
{
    results::Store store;
    auto page = std::make_unique<TFRodzic>(&store);
    showPage(*page);
    const int child = page->currentChild();
    for (const activities::Row &row : activities::rows()) {
        page->CBZajecie->setCurrentIndex(int(row.activity));
        QCOMPARE(family::child(child).plan.activity, row.activity);
        const bool words = row.activity == Activity::Words || row.activity == Activity::FindWord
                           || row.activity == Activity::SayWord;
        QVERIFY2(page->CBZnaneSylaby->isEnabled() == words, qPrintable(row.pageName));
    }
    page->CBZajecie->setCurrentIndex(int(Activity::Words));
    QTest::mouseClick(page->CBZnaneSylaby, Qt::LeftButton, {},
                      QPoint(8, page->CBZnaneSylaby->height() / 2));
    QVERIFY(family::child(child).plan.knownSyllablesOnly);
    page->CBZajecie->setCurrentIndex(int(Activity::FindLetter));
    page->CBKolor->setCurrentIndex(2);
    QVERIFY(!page->CBZnaneSylaby->isEnabled());
    QVERIFY(family::child(child).plan.knownSyllablesOnly);
    page->close();

    // A page opened anew reads it from the plan's file.
    page = std::make_unique<TFRodzic>(&store);
    showPage(*page);
    QVERIFY(page->CBZnaneSylaby->isChecked());
    QVERIFY(!page->CBZnaneSylaby->isEnabled());
    page->CBZajecie->setCurrentIndex(int(Activity::SayWord));
    QVERIFY(page->CBZnaneSylaby->isEnabled());
    page->close();
}

void TestRodzic::switchChoiceShowsItsTimes_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("times");
    QTest::newRow("wyłączony") << int(family::Switch::Off) << QStringList();
    QTest::newRow("jeden przełącznik") << int(family::Switch::OneSwitch)
                                       << QStringList {"LCo", "SCo", "LPrzytrzymanie",
                                                       "SPrzytrzymanie", "LPrzerwa", "SPrzerwa"};
    QTest::newRow("dwa przełączniki")
            << int(family::Switch::TwoSwitches)
            << QStringList {"LPrzytrzymanie", "SPrzytrzymanie", "LPrzerwa", "SPrzerwa"};
    QTest::newRow("spojrzenie") << int(family::Switch::Dwell)
                                << QStringList {"LSpojrzenie", "SSpojrzenie"};
}

// Beside the switch choice, only the times it uses; the page still fits a 1024 x 768 screen.
void TestRodzic::switchChoiceShowsItsTimes()
{
    QFETCH(int, choice);
    QFETCH(QStringList, times);
    results::Store store;
    TFRodzic page(&store);
    showPage(page);
    QCOMPARE(page.CBPrzelacznik->count(), 4);
    QCOMPARE(page.CBPrzelacznik->itemText(choice), QString::fromUtf8(QTest::currentDataTag()));
    page.CBPrzelacznik->setCurrentIndex(choice);
    QCOMPARE(int(family::child(page.currentChild()).plan.switchAccess), choice);
    QStringList shown;
    for (QWidget *time : page.GPlan->findChildren<QWidget *>()) {
        if (time->parentWidget() == page.GPlan && time->isVisible()
            && page.UkladPrzelacznika->indexOf(time) > 0)
            shown << time->objectName();
    }
    std::sort(shown.begin(), shown.end());
    std::sort(times.begin(), times.end());
    QCOMPARE(shown, times);
    constexpr int kTitleBar = 32;
    QVERIFY2(page.minimumSizeHint().width() <= 1024
                     && page.minimumSizeHint().height() <= 768 - kTitleBar,
             qPrintable(QStringLiteral("%1 x %2")
                                .arg(page.minimumSizeHint().width())
                                .arg(page.minimumSizeHint().height())));
    page.close();
}

// The times in seconds to a tenth on the page, in milliseconds in the plan's file, each child's
// own; a time the file holds to the millisecond stays so while the parent changes something else.
void TestRodzic::switchTimesKeptInThePlan()
{
    QVERIFY(family::add(QStringLiteral("Ola")) != 0);
    const int kuba = family::add(QStringLiteral("Kuba"));
    QVERIFY(kuba != 0);
    family::Plan handMade = family::child(kuba).plan;
    handMade.switchAccess = family::Switch::Dwell;
    handMade.dwellMs = 1234;
    QVERIFY(family::setPlan(kuba, handMade));
    results::Store store;
    auto page = std::make_unique<TFRodzic>(&store);
    showPage(*page);
    const int ola = family::children().constFirst().id;
    page->chooseChild(ola);
    page->CBPrzelacznik->setCurrentIndex(int(family::Switch::OneSwitch));
    // As a parent types them: the field's text replaced, Polish decimal commas.
    const auto type = [&](QDoubleSpinBox *box, const QString &text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    };
    type(page->SCo, QStringLiteral("2,5"));
    type(page->SPrzytrzymanie, QStringLiteral("0,2"));
    type(page->SPrzerwa, QStringLiteral("0,6"));
    QCOMPARE(page->SCo->text(), QStringLiteral("2,5 s"));
    family::Plan plan = family::child(ola).plan;
    QCOMPARE(plan.switchAccess, family::Switch::OneSwitch);
    QCOMPARE(plan.scanMs, 2500);
    QCOMPARE(plan.holdMs, 200);
    QCOMPARE(plan.ignoreMs, 600);
    QCOMPARE(plan.dwellMs, family::Plan().dwellMs);
    // Out of range: the box keeps to what the plan allows.
    type(page->SCo, QStringLiteral("9"));
    QVERIFY(family::child(ola).plan.scanMs <= family::kMaxScanMs);

    page->chooseChild(kuba);
    QCOMPARE(page->CBPrzelacznik->currentIndex(), int(family::Switch::Dwell));
    QCOMPARE(page->SSpojrzenie->text(), QStringLiteral("1,2 s"));
    QVERIFY(page->SSpojrzenie->isVisible() && !page->SCo->isVisible());
    page->CBKolor->setCurrentIndex(3);
    QCOMPARE(family::child(kuba).plan.dwellMs, 1234);
    type(page->SSpojrzenie, QStringLiteral("3"));
    QCOMPARE(family::child(kuba).plan.dwellMs, 3000);
    QCOMPARE(family::child(kuba).plan.look.colour, 3);
    page->close();

    // Read back by a page opened anew, from the file.
    QSettings file(choices::file(), QSettings::IniFormat);
    QVERIFY2(file.allKeys().contains(QStringLiteral("dziecko_%1/skan_ms").arg(ola)),
             qPrintable(file.allKeys().join(QLatin1Char(' '))));
    page = std::make_unique<TFRodzic>(&store);
    showPage(*page);
    page->chooseChild(ola);
    QCOMPARE(page->CBPrzelacznik->currentIndex(), int(family::Switch::OneSwitch));
    QCOMPARE(page->SPrzytrzymanie->text(), QStringLiteral("0,2 s"));
    QCOMPARE(page->SPrzerwa->text(), QStringLiteral("0,6 s"));
    page->close();
}

void TestRodzic::spaceSwitchesCaseWhateverLettersArePlayed_data()
{
    QTest::addColumn<int>("activity");
    QTest::addColumn<QString>("letters");
    QTest::newRow("no a") << int(Activity::Board) << "ąeęioóuy";
    QTest::newRow("no a ą e ę") << int(Activity::Board) << "ioóuy";
    QTest::newRow("y alone") << int(Activity::Board) << "y";
    QTest::newRow("a alone") << int(Activity::Board) << "a";
    QTest::newRow("Znajdź literę, no a") << int(Activity::FindLetter) << "eoy";
}

void TestRodzic::spaceSwitchesCaseWhateverLettersArePlayed()
{
    QFETCH(int, activity);
    QFETCH(QString, letters);
    QVERIFY(family::setPlan(1, planOf(Activity(activity), tilesOf(letters))));
    startRoom();
    const auto shown = [&](bool capitals) {
        QStringList expected;
        for (int tile = 0; tile < kTileCount; ++tile) {
            const QString letter
                    = letters.contains(kLetters[tile]) ? QString(kLetters[tile]) : QString();
            expected << (capitals ? letter.toUpper() : letter);
        }
        return expected;
    };
    QCOMPARE(captions(), shown(false));
    space();
    QCOMPARE(captions(), shown(true));
    space();
    QCOMPARE(captions(), shown(false));
    space();
    QCOMPARE(captions(), shown(true));
    if (activity != int(Activity::Board))
        return;
    // The big letter switches too, and the board comes back in the case it left.
    Panel *tile = FOperacje->tilesByNumber()[tilesOf(letters).constFirst()];
    click(tile);
    QCOMPARE(FOperacje->PFull->caption(), letters.left(1).toUpper());
    space();
    QCOMPARE(FOperacje->PFull->caption(), letters.left(1));
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    QCOMPARE(captions(), shown(true));
}

void TestRodzic::lastLetterCannotBeUnticked()
{
    results::Store store;
    TFRodzic page(&store);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.groupButton(0)->click(); // A U I
    click(page.letterBox(4));
    click(page.letterBox(7));
    QCOMPARE(lettersOf(family::child(1).plan), QStringLiteral("a"));
    QVERIFY(page.LZostaje->text().isEmpty());

    // The last one refuses, by the mouse and by the keyboard, and the page says why.
    click(page.letterBox(0));
    QVERIFY(page.letterBox(0)->isChecked());
    QCOMPARE(page.LZostaje->text(), QStringLiteral("Zostaje co najmniej jedna litera."));
    QVERIFY(page.LZostaje->isVisible());
    QCOMPARE(lettersOf(family::child(1).plan), QStringLiteral("a"));
    page.LZostaje->clear();
    page.letterBox(0)->setFocus();
    QTest::keyClick(page.windowHandle(), Qt::Key_Space);
    QVERIFY(page.letterBox(0)->isChecked());
    QVERIFY(!page.LZostaje->text().isEmpty());
    QCOMPARE(lettersOf(family::child(1).plan), QStringLiteral("a"));

    // With another letter ticked, it goes, and the line with it.
    click(page.letterBox(8));
    QVERIFY(page.LZostaje->text().isEmpty());
    click(page.letterBox(0));
    QVERIFY(!page.letterBox(0)->isChecked());
    QCOMPARE(lettersOf(family::child(1).plan), QStringLiteral("y"));
    click(page.letterBox(8));
    QVERIFY(page.letterBox(8)->isChecked());
    QCOMPARE(lettersOf(family::child(1).plan), QStringLiteral("y"));
    page.close();
}

void TestRodzic::presetsAddTheMethodsGroups_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<QString>("after");
    QTest::newRow("A U I") << "aąeęioóuy" << QList<int> {0} << "aiu";
    QTest::newRow("A U I, + O E Y") << "aąeęioóuy" << QList<int> {0, 1} << "aeiouy";
    QTest::newRow("A U I, + O E Y, + Ó") << "aąeęioóuy" << QList<int> {0, 1, 2} << "aeioóuy";
    QTest::newRow("every group") << "a" << QList<int> {0, 1, 2, 3} << "aąeęioóuy";
    QTest::newRow("A U I, + Ą Ę") << "y" << QList<int> {0, 3} << "aąęiu";
    QTest::newRow("+ O E Y twice") << "a" << QList<int> {1, 1} << "aeoy";
    QTest::newRow("+ Ó on a single letter") << "y" << QList<int> {2} << "óy";
    QTest::newRow("A U I after them all") << "a" << QList<int> {1, 2, 3, 0} << "aiu";
}

void TestRodzic::presetsAddTheMethodsGroups()
{
    QFETCH(QString, before);
    QFETCH(QList<int>, presses);
    QFETCH(QString, after);
    QVERIFY(family::setPlan(1, planOf(Activity::Board, tilesOf(before))));
    results::Store store;
    TFRodzic page(&store);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QStringList captions;
    for (int group = 0; group < family::groups().size(); ++group)
        captions << page.groupButton(group)->text();
    QCOMPARE(captions, (QStringList {"A U I", "+ O E Y", "+ Ó", "+ Ą Ę"}));
    for (int group : presses)
        click(page.groupButton(group));
    QCOMPARE(lettersOf(family::child(1).plan), after);
    for (int tile = 0; tile < kTileCount; ++tile)
        QCOMPARE(page.letterBox(tile)->isChecked(), after.contains(kLetters[tile]));
    page.close();
}

void TestRodzic::capitalsStartTheChildsBoardOnly_data()
{
    addPlansRows(true);
}

void TestRodzic::capitalsStartTheChildsBoardOnly()
{
    QFETCH(int, activity);
    QFETCH(QStringList, captions);
    // The first child's plan was there before the choice: small letters, unless ticked.
    QVERIFY(!family::child(1).plan.capitals);
    family::Plan plan = planOf(Activity(activity));
    plan.capitals = true;
    QVERIFY(family::setPlan(1, plan));
    startRoom();
    QCOMPARE(fixture::captions(), captions);
    if (SayLetter *say = m_room->say()) {
        QTRY_COMPARE(say->state(), SayLetter::State::Showing);
        QCOMPARE(FOperacje->PFull->caption(), captions[say->shown()]);
    } else {
        space();
        QCOMPARE(fixture::captions().join(QLatin1Char(' ')),
                 captions.join(QLatin1Char(' ')).toLower());
    }

    // The board started without options, made anew beside it, stays in small letters.
    m_room.reset();
    stopProgram();
    startProgram();
    QCOMPARE(fixture::captions(), (QStringList {"a", "ą", "e", "ę", "i", "o", "ó", "u", "y"}));
    space();
    QCOMPARE(FOperacje->P1->caption(), QStringLiteral("A"));
}

void TestRodzic::consonantIsEachChildsAndComesBack()
{
    const int ola = family::add(QStringLiteral("Ola"));
    const int staś = family::add(QStringLiteral("Staś"));
    QVERIFY(family::setPlan(ola, planOf(Activity::Syllables, tilesOf("aąeęioóuy"))));
    QVERIFY(family::setPlan(staś, planOf(Activity::FindSyllable, tilesOf("aąeęioóuy"))));
    startRoom();
    chooseCard(QStringLiteral("Ola"));
    QCOMPARE(m_room->playing(), ola);
    QCOMPARE(FOperacje->P1->caption(), QStringLiteral("pa"));
    click(consonantKey(QStringLiteral("L")));
    QCOMPARE(FOperacje->P1->caption(), QStringLiteral("la"));
    // The parent's page behind the gate shows where the child is.
    bool seen = false;
    whenModal([&seen](QWidget *modal) {
        auto *page = qobject_cast<TFRodzic *>(modal);
        QVERIFY(page);
        QCOMPARE(page->CBSpolgloska->currentText(), QStringLiteral("L"));
        seen = true;
        page->BZamknij->click();
    });
    m_room->child()->onParentPage();
    QVERIFY(seen);
    QCOMPARE(family::child(ola).plan.consonant, 3);

    chooseCard(QStringLiteral("Staś"));
    QCOMPARE(m_room->playing(), staś);
    QCOMPARE(FOperacje->P1->caption(), QStringLiteral("pa"));
    click(consonantKey(QStringLiteral("K")));
    // The set asks the consonant kept, its dead tile left out.
    answerBesideTheDeadTile(2 * kTileCount);
    if (QTest::currentTestFailed())
        return;

    chooseCard(QStringLiteral("Ola"));
    QCOMPARE(family::child(staś).plan.consonant, 8);
    QCOMPARE(FOperacje->P1->caption(), QStringLiteral("la"));
    QVERIFY(consonantKey(QStringLiteral("L"))->frameShadow() == QFrame::Sunken);
    chooseCard(QStringLiteral("Staś"));
    QCOMPARE(FOperacje->P1->caption(), QStringLiteral("ka"));
    QCOMPARE(FOperacje->P9->caption(), QString());
    answerBesideTheDeadTile(kTileCount);
    if (QTest::currentTestFailed())
        return;
    m_room.reset();
    stopProgram();

    // The page shows each child's consonant and changes it.
    results::Store store;
    TFRodzic page(&store);
    page.show();
    page.chooseChild(ola);
    QCOMPARE(page.CBSpolgloska->currentText(), QStringLiteral("L"));
    page.chooseChild(staś);
    QCOMPARE(page.CBSpolgloska->currentText(), QStringLiteral("K"));
    page.CBSpolgloska->setCurrentIndex(1);
    QCOMPARE(family::child(staś).plan.consonant, 1);
    QCOMPARE(family::child(ola).plan.consonant, 3);
    page.close();
    startRoom();
    chooseCard(QStringLiteral("Staś"));
    QCOMPARE(FOperacje->P1->caption(), QStringLiteral("ma"));
}

void TestRodzic::nextConsonantAfterASetIsEachChilds()
{
    // Kept once for every child, as the recording window used to keep it.
    // The first name given takes the place of the child no parent named.
    const int kuba = family::add(QStringLiteral("Kuba"));
    const int ola = family::add(QStringLiteral("Ola"));
    {
        QSettings old(choices::file(), QSettings::IniFormat);
        old.setValue(QStringLiteral("sylaby/nastepna_spolgloska"), true);
        old.setValue(QStringLiteral("dziecko_%1/nastepna_spolgloska").arg(ola), false);
    }
    results::Store store;
    {
        TFRodzic page(&store);
        page.show();
        QVERIFY(page.CBDalej->isChecked());
        QVERIFY(family::child(kuba).plan.nextConsonant);
        QVERIFY(!family::child(ola).plan.nextConsonant);
        page.chooseChild(ola);
        QVERIFY(!page.CBDalej->isChecked());
        // The old choice was each child's once; a child named now does not inherit it.
        QVERIFY(!QSettings(choices::file(), QSettings::IniFormat)
                         .contains(QStringLiteral("sylaby/nastepna_spolgloska")));
        const int staś = family::add(QStringLiteral("Staś"));
        QVERIFY(!family::child(staś).plan.nextConsonant);
        page.chooseChild(kuba);
        click(page.CBDalej);
        QVERIFY(!family::child(kuba).plan.nextConsonant);
        page.chooseChild(ola);
        click(page.CBDalej);
        QVERIFY(family::child(ola).plan.nextConsonant);
        page.close();
    }

    // In the child's mode the set of the child who chose so moves on.
    QVERIFY(family::setPlan(ola, [&] {
        family::Plan plan = family::child(ola).plan;
        plan.activity = Activity::FindSyllable;
        return plan;
    }()));
    startRoom();
    chooseCard(QStringLiteral("Ola"));
    FindLetter *find = m_room->find();
    QVERIFY(find);
    for (int round = 0; round < FindLetter::kStarsToCelebrate; ++round)
        answerRight();
    QCOMPARE(find->state(), FindLetter::State::Celebrating);
    tickUntilStopped(find->TimerBrawo, FindLetter::kCelebrationTicks + 1);
    QCOMPARE(FOperacje->P1->caption(), QStringLiteral("MA"));
    m_room.reset();
    QCOMPARE(family::child(ola).plan.consonant, 1);
}

void TestRodzic::removingAChildAsksFirst()
{
    const int kuba = family::add(QStringLiteral("Kuba"));
    const int ola = family::add(QStringLiteral("Ola"));
    results::Store store;
    for (int child : {kuba, ola})
        recordFoundA(store, child);
    settle(store);
    // A parent's recording lies in the same data folder.
    const QString recording = results::defaultFile().section(QLatin1Char('/'), 0, -2)
                              + QStringLiteral("/Zasoby/P1.wav");
    QVERIFY(QDir().mkpath(QFileInfo(recording).path()));
    QVERIFY(QFile::copy(QStringLiteral("Zasoby/P1.wav"), recording));

    TFRodzic page(&store);
    page.show();
    page.chooseChild(ola);
    whenModal([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QVERIFY(box->text().contains(QStringLiteral("„Ola”")));
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == QStringLiteral("Anuluj"))
                button->click();
        }
    });
    page.BUsun->click();
    QCOMPARE(family::children().size(), qsizetype(2));

    whenModal([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == QStringLiteral("Usuń"))
                button->click();
        }
    });
    page.BUsun->click();
    QCOMPARE(family::children().size(), qsizetype(1));
    QCOMPARE(page.LDzieci->count(), 1);
    settle(store);
    QCOMPARE(rowsOf(QStringLiteral("SELECT count(*) FROM rounds WHERE child = %1").arg(ola)), 0);
    QCOMPARE(rowsOf(QStringLiteral("SELECT count(*) FROM rounds WHERE child = %1").arg(kuba)), 1);
    QVERIFY(QFile::exists(recording));
    // The last child stays.
    QVERIFY(!page.BUsun->isEnabled());

    // Ola was the newest: the next child gets a number of its own, never hers, so that no
    // result of hers that a crash kept from going could become the new child's.
    nameInDialog(QStringLiteral("Dodaj dziecko"), QStringLiteral("Zuzia"));
    page.BDodaj->click();
    QCOMPARE(family::children().size(), qsizetype(2));
    const int zuzia = family::children().constLast().id;
    QCOMPARE(family::children().constLast().name, QStringLiteral("Zuzia"));
    QVERIFY2(zuzia > ola, qPrintable(QStringLiteral("%1 after %2").arg(zuzia).arg(ola)));
    QCOMPARE(page.LDzieci->currentItem()->data(Qt::UserRole).toInt(), zuzia);
    // And again after her, from a file read afresh.
    QVERIFY(family::remove(zuzia));
    QVERIFY(family::add(QStringLiteral("Staś")) > zuzia);
    page.close();
}

void TestRodzic::nameRules_data()
{
    QTest::addColumn<QStringList>("named"); // before
    QTest::addColumn<int>("renamed"); // of those named, from 1; 0 for a new child
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refused"); // how the reason begins; empty when the name is taken
    const QStringList ola {QStringLiteral("Ola")};
    const QString kept; // no reason: the name is kept
    const QString none = QStringLiteral("Wpisz imię dziecka.");
    const QString length = QStringLiteral("Imię może mieć najwyżej 40 znaków.");
    const QString line = QStringLiteral("Imię musi być jednym wierszem");
    const QString direction = QStringLiteral("Imię nie może zawierać znaków zmieniających");
    const QString taken = QStringLiteral("Jest już dziecko o imieniu „Ola”");
    QTest::newRow("a name") << ola << 0 << "Kuba" << kept;
    QTest::newRow("Polish letters and a space") << ola << 0 << "Łucja Żak" << kept;
    QTest::newRow("spaces around") << ola << 0 << "  Kuba\t " << kept;
    QTest::newRow("nothing") << ola << 0 << QString() << none;
    QTest::newRow("spaces alone") << ola << 0 << " \t " << none;
    QTest::newRow("40 wide letters") << ola << 0 << QString(40, QLatin1Char('W')) << kept;
    QTest::newRow("41 letters") << ola << 0 << QString(41, QLatin1Char('W')) << length;
    QTest::newRow("10000 letters") << ola << 0 << QString(10000, QLatin1Char('a')) << length;
    // Characters, not the UTF-16 units that letters beyond the first plane take two of.
    QString faces;
    for (int i = 0; i < 40; ++i)
        faces += QString::fromUcs4(U"\U0001F600");
    QTest::newRow("40 faces") << ola << 0 << faces << kept;
    QTest::newRow("41 faces") << ola << 0 << faces + QString::fromUcs4(U"\U0001F600") << length;
    QTest::newRow("a newline") << ola << 0 << "Kuba\nNowak" << line;
    QTest::newRow("a tab") << ola << 0 << "Kuba\tNowak" << line;
    QTest::newRow("a carriage return") << ola << 0 << "Kuba\rNowak" << line;
    QTest::newRow("a NUL") << ola << 0 << QStringLiteral("Kuba") + QChar(0) + "x" << line;
    QTest::newRow("a line separator") << ola << 0 << QString::fromUtf8("Kuba\u2028Nowak") << line;
    QTest::newRow("a paragraph separator")
            << ola << 0 << QString::fromUtf8("Kuba\u2029Nowak") << line;
    QTest::newRow("a zero-width space") << ola << 0 << QString::fromUtf8("Ku\u200Bba") << line;
    QTest::newRow("a soft hyphen") << ola << 0 << QString::fromUtf8("Ku\u00ADba") << line;
    QTest::newRow("U+202E") << ola << 0 << QString::fromUtf8("\u202Eabuk") << direction;
    QTest::newRow("U+202A") << ola << 0 << QString::fromUtf8("Ku\u202Aba") << direction;
    QTest::newRow("an isolate") << ola << 0 << QString::fromUtf8("Ku\u2066ba\u2069") << direction;
    QTest::newRow("U+2069") << ola << 0 << QString::fromUtf8("Kuba\u2069") << direction;
    QTest::newRow("a right-to-left mark")
            << ola << 0 << QString::fromUtf8("Kuba\u200F") << direction;
    QTest::newRow("a left-to-right mark")
            << ola << 0 << QString::fromUtf8("\u200EKuba") << direction;
    QTest::newRow("an Arabic letter mark")
            << ola << 0 << QString::fromUtf8("Ku\u061Cba") << direction;
    QTest::newRow("taken") << ola << 0 << "Ola" << taken;
    QTest::newRow("taken in capitals, spaced") << ola << 0 << " OLA " << taken;
    QTest::newRow("another's, renamed") << (QStringList {"Ola", "Kuba"}) << 2 << "ola" << taken;
    QTest::newRow("its own in capitals") << ola << 1 << "OLA" << kept;
    QTest::newRow("renamed too long") << ola << 1 << QString(41, QLatin1Char('o')) << length;
    QTest::newRow("renamed over two lines") << ola << 1 << "Ola\nKuba" << line;
    // The child no parent named goes with the first name, which may be its own.
    QTest::newRow("the first child's name") << QStringList() << 0 << family::kFirstName << kept;
}

void TestRodzic::nameRules()
{
    QFETCH(QStringList, named);
    QFETCH(int, renamed);
    QFETCH(QString, name);
    QFETCH(QString, refused);
    QList<int> ids;
    for (const QString &n : named)
        ids << family::add(n);
    QVERIFY(!ids.contains(0));
    const int child = renamed ? ids[renamed - 1] : 0;
    const QString why = family::whyNotAName(name, child);
    QVERIFY2(refused.isEmpty() ? why.isEmpty() : why.startsWith(refused), qPrintable(why));
    // Adding and renaming keep to it.
    const QList<family::Child> before = family::children();
    const bool kept = renamed ? family::rename(child, name) : family::add(name) != 0;
    QCOMPARE(kept, refused.isEmpty());
    if (!kept) {
        QCOMPARE(family::children().size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i)
            QCOMPARE(family::children()[i].name, before[i].name);
        return;
    }
    const family::Child now = renamed ? family::child(child) : family::children().constLast();
    QCOMPARE(now.name, name.trimmed());
}

void TestRodzic::firstChildGoesWhenOneIsNamed_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("resultsMove");
    QTest::addColumn<bool>("added");
    QTest::newRow("Tak") << "Tak" << true << true;
    QTest::newRow("Nie") << "Nie" << false << true;
    QTest::newRow("Anuluj") << "Anuluj" << false << false;
}

void TestRodzic::firstChildGoesWhenOneIsNamed()
{
    QFETCH(QString, answer);
    QFETCH(bool, resultsMove);
    QFETCH(bool, added);
    // Played before any name was given, with a plan of its own.
    QVERIFY(family::setPlan(family::kFirstId, planOf(Activity::FindLetter)));
    results::Store store;
    for (int minute = 0; minute < 3; ++minute)
        recordFoundA(store, family::kFirstId, QDateTime::currentMSecsSinceEpoch() + minute);
    settle(store);

    TFRodzic page(&store);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    bool asked = false;
    nameInDialog(QStringLiteral("Dodaj dziecko"), QStringLiteral("Ola"));
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->parentWidget(), &page);
        QVERIFY2(box->text().contains(QStringLiteral("„Dziecko”"))
                         && box->text().contains(QStringLiteral("„Ola”"))
                         && box->text().contains(QStringLiteral("usunięte")),
                 qPrintable(box->text()));
        QStringList buttons;
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        buttons.sort();
        QCOMPARE(buttons, (QStringList {"Anuluj", "Nie", "Tak"}));
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == answer)
                button->click();
        }
        asked = true;
    });
    page.BDodaj->click();
    QTRY_VERIFY(asked);
    settle(store);
    const QList<family::Child> now = family::children();
    QCOMPARE(now.size(), qsizetype(1));
    QCOMPARE(page.LDzieci->count(), 1);
    if (!added) {
        QCOMPARE(now[0].id, family::kFirstId);
        QCOMPARE(now[0].name, family::kFirstName);
        QCOMPARE(rowsOf(QStringLiteral("SELECT count(*) FROM rounds WHERE child = 1")), 3);
        page.close();
        return;
    }
    const family::Child ola = now[0];
    QCOMPARE(ola.name, QStringLiteral("Ola"));
    QVERIFY(ola.id > family::kFirstId); // a number once given is never given again
    QCOMPARE(page.LDzieci->item(0)->text(), QStringLiteral("Ola"));
    QCOMPARE(rowsOf(QStringLiteral("SELECT count(*) FROM rounds WHERE child = 1")), 0);
    QCOMPARE(rowsOf(QStringLiteral("SELECT count(*) FROM rounds WHERE child = %1").arg(ola.id)),
             resultsMove ? 3 : 0);
    // The plan goes with the results; without them the child starts afresh.
    family::Plan fresh;
    fresh.capitals = true; // as every new child begins
    QCOMPARE(ola.plan, resultsMove ? planOf(Activity::FindLetter) : fresh);
    // Its figures are on the page.
    QSignalSpy shown(&page, &TFRodzic::summaryShown);
    page.hide();
    page.show();
    QVERIFY(shown.wait());
    const QString last = page.TPostepy->item(0, 3)->text();
    QCOMPARE(last == QStringLiteral("—"), !resultsMove);
    page.close();
}

void TestRodzic::cardKeepsItsColour()
{
    const int ola = family::add(QStringLiteral("Ola"));
    const int kuba = family::add(QStringLiteral("Kuba"));
    const int zuzia = family::add(QStringLiteral("Zuzia"));
    const auto colours = [] {
        const TFImiona cards(family::children(), kBoardShare);
        QMap<QString, QColor> found;
        for (const Panel *card : cards.cards())
            found[card->accessibleName()] = card->color();
        return found;
    };
    const QMap<QString, QColor> before = colours();
    QCOMPARE(before.size(), 3);
    QSet<QRgb> distinct;
    for (const QColor &c : before)
        distinct << c.rgb();
    QCOMPARE(distinct.size(), 3);
    QVERIFY(family::remove(kuba));
    const QMap<QString, QColor> after = colours();
    QCOMPARE(after.value("Ola"), before.value("Ola"));
    QCOMPARE(after.value("Zuzia"), before.value("Zuzia"));
    // The next child has the colour after the last given, not the one Kuba left.
    QVERIFY(family::add(QStringLiteral("Staś")));
    const QMap<QString, QColor> more = colours();
    QCOMPARE(more.value("Zuzia"), before.value("Zuzia"));
    QVERIFY(more.value("Staś") != before.value("Kuba"));
    QCOMPARE(family::children().constLast().card,
             (family::child(zuzia).card + 1) % family::kCardColours);
    // Renaming keeps it too.
    QVERIFY(family::rename(ola, QStringLiteral("Aleksandra")));
    QCOMPARE(colours().value("Aleksandra"), before.value("Ola"));
}

void TestRodzic::longNamesKeepThePageAndCardsTheirWidth()
{
    const QString longest(family::kLongestName, QLatin1Char('W'));
    const int kuba = family::add(QStringLiteral("Kuba"));
    const int wide = family::add(longest);
    QVERIFY(wide);
    results::Store store;
    TFRodzic page(&store);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.chooseChild(kuba);
    const int width = page.width();
    const int least = page.minimumSizeHint().width();
    page.chooseChild(wide);
    QCOMPARE(page.currentChild(), wide);
    QCOMPARE(page.minimumSizeHint().width(), least);
    QCOMPARE(page.width(), width);
    QVERIFY(least <= 1024);
    QVERIFY(page.GPlan->title().startsWith(QStringLiteral("Plan: WWW")));
    page.close();

    // On cards over a board of 1024 x 768: whole, over lines, in letters as large as the card
    // allows; a double name breaks after its hyphen.
    QVERIFY(family::add(QStringLiteral("Zuzanna Maria Wiśniewska-Kowalczykówna")));
    TFImiona cards(family::children(), kBoardShare);
    cards.resize(1024, 768);
    cards.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cards));
    QCOMPARE(cards.size(), QSize(1024, 768));
    QCOMPARE(cards.cards().size(), 3);
    for (const Panel *card : cards.cards()) {
        QVERIFY(card->width() < 1024 / 2);
        const QStringList lines = card->caption().split(QLatin1Char('\n'));
        QVERIFY(lines.size() * card->fontMetrics().lineSpacing() < card->height());
        for (const QString &line : lines)
            QVERIFY2(card->fontMetrics().horizontalAdvance(line) < card->width(), qPrintable(line));
    }
    const QList<Panel *> &all = cards.cards();
    QCOMPARE(all[0]->caption(), QStringLiteral("Kuba"));
    QCOMPARE(all[1]->accessibleName(), longest);
    QCOMPARE(all[1]->caption().remove(QLatin1Char('\n')), longest);
    QVERIFY(all[1]->caption().contains(QLatin1Char('\n')));
    QVERIFY(all[1]->font().pixelSize() < all[0]->font().pixelSize());
    QVERIFY2(all[2]->caption().contains(QStringLiteral("Wiśniewska-\nKowalczykówna")),
             qPrintable(all[2]->caption()));
    cards.close();
}

void TestRodzic::pageShowsWhatTheChildKnows()
{
    const QDate today(2026, 3, 10);
    const auto at = [&](int daysAgo, int minute) {
        return QDateTime(today.addDays(-daysAgo), QTime(9, minute)).toMSecsSinceEpoch();
    };
    results::Store store;
    // a: right at once, over two days, found this many ms after each question.
    const qint64 found[] = {2000, 9000, 2449, 3100, 1000};
    for (int i = 0; i < 5; ++i)
        store.record({at(i < 2 ? 1 : 0, i),
                      1,
                      results::kFindLetter,
                      0,
                      QStringLiteral("a"),
                      {{0, QStringLiteral("a"), at(i < 2 ? 1 : 0, i) + found[i]}},
                      at(i < 2 ? 1 : 0, i)});
    for (int i = 0; i < 2; ++i) // ę: e chosen first, twice
        store.record({at(3, 10 + i),
                      1,
                      results::kFindLetter,
                      3,
                      QStringLiteral("ę"),
                      {{2, QStringLiteral("e")}, {3, QStringLiteral("ę")}}});
    // o: u chosen first three times, e twice, e the nearer tile: the one more often first.
    for (int i = 0; i < 5; ++i) {
        const bool u = i % 2 == 0;
        store.record({at(2, 20 + i),
                      1,
                      results::kFindLetter,
                      5,
                      QStringLiteral("o"),
                      {{u ? 7 : 2, u ? QStringLiteral("u") : QStringLiteral("e")},
                       {5, QStringLiteral("o")}}});
    }
    QVERIFY(family::setPlan(1, planOf(Activity::FindLetter, {0, 1, 2, 3, 4, 5, 6, 7})));
    settle(store);

    TFRodzic page(&store);
    QSignalSpy shown(&page, &TFRodzic::summaryShown);
    page.today = [today] { return today; };
    page.show();
    QVERIFY(shown.wait());
    QCOMPARE(page.TPostepy->rowCount(), 8); // y is not in play
    const auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << page.TPostepy->item(r, c)->text();
        return cells;
    };
    QCOMPARE(row(0), (QStringList {"a", "umie", "", "dziś"}));
    QCOMPARE(row(1), (QStringList {"ą", "nowa", "", "—"}));
    // The time to the first choice: the middle one of a's, and none where none was timed.
    QCOMPARE(page.TPostepy->horizontalHeaderItem(4)->text(), QStringLiteral("Czas"));
    QCOMPARE(page.TPostepy->item(0, 4)->text(), QStringLiteral("2,4 s"));
    QCOMPARE(page.TPostepy->item(3, 4)->text(), QStringLiteral("—"));
    QCOMPARE(row(3).mid(0, 3), (QStringList {"ę", "ćwiczy", "myli ę z e"}));
    QCOMPARE(row(5), (QStringList {"o", "ćwiczy", "myli o z u, e", "8 marca 2026"}));
    QCOMPARE(page.Wykres->days().size(), qsizetype(4));
    QVERIFY(page.LWyniki->text().contains(QStringLiteral("tylko na tym komputerze")));
    page.close();
}

void TestRodzic::syllablesShowConsonantByConsonant_data()
{
    QTest::addColumn<QStringList>("rounds");
    QTest::addColumn<QStringList>("consonants");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("one consonant, known over two days")
            << QStringList {"1 pa +", "1 pa +", "1 pa +", "0 pa +", "0 pa +", "0 pu -"}
            << QStringList {"p"} << QStringList {"pa: umie", "pu: ćwiczy"};
    QTest::newRow("in the order a child meets them, not the order played")
            << QStringList {"2 ma +", "1 ła -", "0 pi +"} << QStringList {"p", "m", "ł"}
            << QStringList {"pi: ćwiczy", "ma: ćwiczy", "ła: ćwiczy"};
    QTest::newRow("five right on one day only")
            << QStringList {"0 bo +", "0 bo +", "0 bo +", "0 bo +", "0 bo +"} << QStringList {"b"}
            << QStringList {"bo: ćwiczy"};
    QTest::newRow("known, then five more right today")
            << QStringList {"1 bo +", "1 bo +", "1 bo +", "0 bo +", "0 bo +",
                            "0 bo +", "0 bo +", "0 bo +", "0 bo +", "0 bo +"}
            << QStringList {"b"} << QStringList {"bo: umie"};
    QTest::newRow("closed syllables beside their consonant's open ones")
            << QStringList {"1 ap +", "1 ap +", "1 ap +", "0 ap +", "0 ap +", "0 pa +", "0 up -"}
            << QStringList {"p", "…p"} << QStringList {"pa: ćwiczy", "ap: umie", "up: ćwiczy"};
    QTest::newRow("closed only, asked on the pairs set's tiles")
            << QStringList {"0 am@1 +", "0 um@8 -", "0 mi +"} << QStringList {"m", "…m"}
            << QStringList {"mi: ćwiczy", "am: ćwiczy", "um: ćwiczy"};
    QTest::newRow("closed only: no open column")
            << QStringList {"0 il -"} << QStringList {"…l"} << QStringList {"il: ćwiczy"};
}

// Kuba played only "Znajdź sylabę": the page shows his syllables, consonant by consonant, and
// never says he gave no answers.
void TestRodzic::syllablesShowConsonantByConsonant()
{
    QFETCH(QStringList, rounds);
    QFETCH(QStringList, consonants);
    QFETCH(QStringList, shown);
    results::Store store;
    recordRounds(store, results::kFindSyllable, rounds);
    settle(store);
    TFRodzic page(&store);
    showPage(page);
    QCOMPARE(page.ZakladkiPostepow->currentWidget(), page.StronaSylab);
    QCOMPARE(headersOf(page.TSylaby), consonants);
    QCOMPARE(syllablesShown(page.TSylaby), shown);
    QVERIFY(!page.Wykres->bars().isEmpty());
    QCOMPARE(page.Wykres->emptyText(), kNoAnswers); // unseen while there are bars

    // The letters have no rounds: they are all new, and the plot says what was played instead.
    page.ZakladkiPostepow->setCurrentWidget(page.StronaLiter);
    QCOMPARE(page.TPostepy->item(0, 1)->text(), QStringLiteral("nowa"));
    QVERIFY(page.Wykres->bars().isEmpty());
    QVERIFY2(page.Wykres->emptyText().contains(QStringLiteral("sylaby")),
             qPrintable(page.Wykres->emptyText()));
    page.close();
}

// One row a word, the most recently played first: how often it was heard, and whether the child
// finds it and reads it by the letters' rule, in the page's colours.
void TestRodzic::wordsShowTheirThreeSteps()
{
    results::Store store;
    recordWords(store, {"3 h koza +", "3 h koza +", "2 h koza +", "2 f koza +", "2 f koza +",
                        "2 f koza +", "1 f koza +", "1 f koza +", "1 s koza -", "1 s koza +",
                        "2 f lis -", "1 s lis +", "1 s lis +", "1 s lis +", "0 s lis +",
                        "0 s lis +", "0 h ul +", "0 f KOT +"});
    recordRounds(store, results::kFindLetter, {"0 a +"});
    QVERIFY(family::setPlan(1, planOf(Activity::FindWord)));
    settle(store);
    TFRodzic page(&store);
    showPage(page);
    QCOMPARE(page.ZakladkiPostepow->currentWidget(), page.StronaWyrazow);
    QCOMPARE(headersOf(page.TWyrazy),
             (QStringList {"Wyraz", "Słyszało", "Znajduje", "Czyta", "Ostatnio"}));
    const QList<QStringList> rows {
            {"kot", "—", "ćwiczy", "—", "dziś"},
            {"ul", "1 raz", "—", "—", "dziś"},
            {"lis", "—", "ćwiczy", "umie", "dziś"},
            {"koza", "3 razy", "umie", "ćwiczy", "wczoraj"},
    };
    QCOMPARE(cellsOf(page.TWyrazy), rows);
    const QColor known(0xd4, 0xed, 0xda);
    const QColor practising(0xff, 0xf0, 0xc2);
    QCOMPARE(page.TWyrazy->item(3, 2)->background().color(), known);
    QCOMPARE(page.TWyrazy->item(3, 3)->background().color(), practising);
    QCOMPARE(page.TWyrazy->item(2, 3)->background().color(), known);
    QCOMPARE(page.TWyrazy->item(1, 2)->background().style(), Qt::NoBrush);
    QVERIFY(page.LWyrazy->text().startsWith(QStringLiteral("Zielone")));
    // The plot counts the rounds that asked a word, on three days: the heard ones aside.
    QCOMPARE(page.Wykres->days().size(), qsizetype(3));
    QCOMPARE(page.Wykres->days().constLast().rounds, 3);
    QCOMPARE(page.Wykres->days().constLast().firstTry, 3);
    // The letter's round is the letters' alone.
    page.ZakladkiPostepow->setCurrentWidget(page.StronaLiter);
    QCOMPARE(page.Wykres->days().size(), qsizetype(1));
    QCOMPARE(page.Wykres->days().constFirst().rounds, 1);
    QCOMPARE(page.TPostepy->item(0, 1)->text(), QStringLiteral("ćwiczy"));
    page.close();
}

void TestRodzic::wordsTabForTheChildsWords_data()
{
    QTest::addColumn<int>("activity");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("lettersPlot"); // what the letters' empty plot says of the rest
    const QString nothing = QStringLiteral("nie ma jeszcze odpowiedzi");
    QTest::newRow("Wyrazy, nothing played")
            << int(Activity::Words) << QStringList() << "StronaWyrazow" << nothing;
    QTest::newRow("Znajdź wyraz, nothing played")
            << int(Activity::FindWord) << QStringList() << "StronaWyrazow" << nothing;
    QTest::newRow("Powiedz wyraz, played")
            << int(Activity::SayWord) << QStringList {"0 s koza +"} << "StronaWyrazow"
            << "tylko wyrazy (zakładka „Wyrazy”)";
    QTest::newRow("the board, only words played")
            << int(Activity::Board) << QStringList {"1 f koza -"} << "StronaWyrazow"
            << "tylko wyrazy (zakładka „Wyrazy”)";
    QTest::newRow("the board, words only heard")
            << int(Activity::Board) << QStringList {"0 h koza +"} << "StronaWyrazow" << nothing;
    // What it has played, where that is not its activity, as for the syllables.
    QTest::newRow("Znajdź literę, only words played")
            << int(Activity::FindLetter) << QStringList {"0 f koza +"} << "StronaWyrazow"
            << "tylko wyrazy (zakładka „Wyrazy”)";
}

// The page opens on the words where the child's plan plays them, or where it played nothing
// else; with nothing yet, the tab says what it will show.
void TestRodzic::wordsTabForTheChildsWords()
{
    QFETCH(int, activity);
    QFETCH(QStringList, words);
    QFETCH(QString, tab);
    QFETCH(QString, lettersPlot);
    results::Store store;
    recordWords(store, words);
    QVERIFY(family::setPlan(1, planOf(Activity(activity))));
    settle(store);
    TFRodzic page(&store);
    showPage(page);
    QCOMPARE(page.ZakladkiPostepow->currentWidget()->objectName(), tab);
    QCOMPARE(page.TWyrazy->rowCount(), int(words.size()));
    if (words.isEmpty())
        QCOMPARE(page.LWyrazy->text(), QStringLiteral("Tu pokażą się wyrazy, które dziecko "
                                                      "słyszało, znajdowało i czytało."));
    page.ZakladkiPostepow->setCurrentWidget(page.StronaLiter);
    QVERIFY(page.Wykres->bars().isEmpty());
    QVERIFY2(page.Wykres->emptyText().contains(lettersPlot), qPrintable(page.Wykres->emptyText()));
    page.close();
}

void TestRodzic::rightAnswersNeverLowerKnown_data()
{
    QTest::addColumn<QStringList>("rounds");
    QTest::addColumn<QString>("level");
    const QStringList known {"1 a +", "1 a +", "1 a +", "0 a +", "0 a +"};
    const QStringList fiveToday {"0 a +", "0 a +", "0 a +", "0 a +", "0 a +"};
    QStringList thirtyToday;
    for (int i = 0; i < 30; ++i)
        thirtyToday << "0 a +";
    QTest::newRow("five right over two days") << known << "umie";
    QTest::newRow("five right on one day") << fiveToday << "ćwiczy";
    QTest::newRow("known, then five more right on one day") << known + fiveToday << "umie";
    QTest::newRow("known two days ago, then five right today")
            << QStringList {"2 a +", "2 a +", "1 a +", "1 a +", "1 a +"} + fiveToday << "umie";
    QTest::newRow("known, then thirty right on one day") << known + thirtyToday << "umie";
    QTest::newRow("known, then a slip") << known + QStringList {"0 a -"} << "ćwiczy";
    QTest::newRow("known, a slip, then five right the same day")
            << known + QStringList {"0 a -"} + fiveToday << "ćwiczy";
    QTest::newRow("a slip, then five right over two days")
            << QStringList {"2 a -", "1 a +", "1 a +", "1 a +", "1 a +", "0 a +"} << "umie";
}

// More right answers never take "umie" away; a round that is not right at the first try does.
void TestRodzic::rightAnswersNeverLowerKnown()
{
    QFETCH(QStringList, rounds);
    QFETCH(QString, level);
    results::Store store;
    recordRounds(store, results::kFindLetter, rounds);
    settle(store);
    TFRodzic page(&store);
    showPage(page);
    QCOMPARE(page.TPostepy->item(0, 0)->text(), QStringLiteral("a"));
    QCOMPARE(page.TPostepy->item(0, 1)->text(), level);
    // The syllables follow the same rule.
    results::Store syllableStore(m_home->filePath(QStringLiteral("sylaby.sqlite")));
    QStringList syllableRounds = rounds;
    syllableRounds.replaceInStrings(QStringLiteral(" a "), QStringLiteral(" pa "));
    recordRounds(syllableStore, results::kFindSyllable, syllableRounds);
    results::Summary summary;
    bool done = false;
    syllableStore.summary(1, kToday, [&](const results::Summary &found) {
        summary = found;
        done = true;
    });
    QTRY_VERIFY(done);
    QCOMPARE(summary.consonants.size(), qsizetype(1));
    QCOMPARE(int(summary.consonants[0].syllables[0]),
             int(level == QLatin1String("umie") ? results::Level::Known
                                                : results::Level::Practising));
    page.close();
}

void TestRodzic::plotCountsEachDay_data()
{
    QTest::addColumn<QList<int>>("rounds"); // of the days, oldest first, one every third day
    QTest::addColumn<QList<int>>("firstTries");
    QTest::addColumn<QList<int>>("axis");
    QTest::newRow("nine and twenty-seven")
            << QList<int> {9, 27} << QList<int> {6, 27} << QList<int> {0, 10, 20, 30};
    QTest::newRow("one round") << QList<int> {1} << QList<int> {0} << QList<int> {0, 1};
    QTest::newRow("four, four and three")
            << QList<int> {4, 4, 3} << QList<int> {1, 4, 3} << QList<int> {0, 1, 2, 3, 4};
    QTest::newRow("a hundred and three")
            << QList<int> {103, 12} << QList<int> {50, 12} << QList<int> {0, 50, 100, 150};
}

// Nine rounds and twenty-seven look three times apart, each bar says its count against an axis
// of counts, and the line marks the share right at the first try.
void TestRodzic::plotCountsEachDay()
{
    QFETCH(QList<int>, rounds);
    QFETCH(QList<int>, firstTries);
    QFETCH(QList<int>, axis);
    results::Store store;
    QStringList written;
    for (int day = 0; day < rounds.size(); ++day) {
        const int daysAgo = 3 * (int(rounds.size()) - 1 - day);
        for (int i = 0; i < rounds[day]; ++i)
            written << QStringLiteral("%1 o %2").arg(daysAgo).arg(i < firstTries[day] ? '+' : '-');
    }
    written << QStringLiteral("%1 o -").arg(results::kPlotDays); // beyond the plot's reach
    recordRounds(store, results::kFindLetter, written);
    settle(store);
    TFRodzic page(&store);
    showPage(page);
    FirstTryPlot *plot = page.Wykres;
    QCOMPARE(plot->axisCounts(), axis);
    const QList<FirstTryPlot::Bar> bars = plot->bars();
    QCOMPARE(bars.size(), rounds.size());
    const qreal full = bars[0].all.height() * axis.constLast() / rounds[0];
    // The line's 100%, read off the first day right at the first try, is above the axis' top.
    qreal hundred = full;
    for (const FirstTryPlot::Bar &bar : bars) {
        if (bar.point.firstTry) {
            hundred = (bar.all.bottom() - bar.share.y()) * bar.point.rounds / bar.point.firstTry;
            break;
        }
    }
    QVERIFY(hundred >= full);
    for (int day = 0; day < rounds.size(); ++day) {
        const FirstTryPlot::Bar &bar = bars[day];
        QCOMPARE(bar.point.day, kToday.addDays(-3 * (rounds.size() - 1 - day)));
        QCOMPARE(bar.point.rounds, rounds[day]);
        QCOMPARE(bar.point.firstTry, firstTries[day]);
        QCOMPARE(bar.all.bottom(), bars[0].all.bottom());
        QCOMPARE(bar.all.height(), full * rounds[day] / axis.constLast());
        QCOMPARE(bar.firstTry.height(), full * firstTries[day] / axis.constLast());
        QCOMPARE(1 + bar.all.bottom() - bar.share.y(), 1 + hundred * firstTries[day] / rounds[day]);
        if (day > 0)
            QVERIFY(bar.all.left() > bars[day - 1].all.right());
        // The green part is the bottom of its bar.
        QCOMPARE(bar.firstTry.bottom(), bar.all.bottom());
        QCOMPARE(bar.firstTry.left(), bar.all.left());
        QCOMPARE(bar.firstTry.width(), bar.all.width());
    }
    QVERIFY(plot->rect().contains(bars.constLast().all.toRect()));

    // As painted: down a column near each bar's left edge, grey above its green share, green
    // below it; the share's line crosses the column once, and the bar's edges are blended.
    const QImage painted = plot->grab().toImage();
    const auto near = [](QRgb pixel, QColor colour) {
        return std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green())
                       + std::abs(qBlue(pixel) - colour.blue())
               < 30;
    };
    const QColor green(0x2e, 0x9e, 0x44);
    const QColor grey(0xd0, 0xd0, 0xd0);
    for (const FirstTryPlot::Bar &bar : bars) {
        const int x = qCeil(bar.all.left()) + 1;
        int greens = 0;
        int greys = 0;
        int misplaced = 0;
        for (int y = qCeil(bar.all.top()) + 1; y < int(bar.all.bottom()) - 1; ++y) {
            const QRgb pixel = painted.pixel(x, y);
            const bool below = y > bar.firstTry.top();
            greens += near(pixel, green);
            greys += near(pixel, grey);
            misplaced += near(pixel, below ? grey : green);
        }
        const QString seen = QStringLiteral("day %1: %2 green, %3 grey, %4 misplaced of %5 px")
                                     .arg(bar.point.day.toString(Qt::ISODate))
                                     .arg(greens)
                                     .arg(greys)
                                     .arg(misplaced)
                                     .arg(bar.all.height());
        QVERIFY2(misplaced == 0, qPrintable(seen));
        QVERIFY2(std::abs(greens - bar.firstTry.height()) <= 5, qPrintable(seen));
        QVERIFY2(std::abs(greys - (bar.all.height() - bar.firstTry.height())) <= 5,
                 qPrintable(seen));
    }
    page.close();
}

// A school's small screen: the nine letters, and the syllables of every consonant, in view
// without scrolling, on a page that fits 1024 x 768 with its title bar.
void TestRodzic::nineLettersFitA1024x768Screen()
{
    results::Store store;
    QStringList written;
    for (int tile = 0; tile < kTileCount; ++tile)
        written << QStringLiteral("0 %1 +").arg(syllables::vowel(tile));
    recordRounds(store, results::kFindLetter, written);
    written.clear();
    for (const QString &consonant : syllables::consonants())
        written << QStringLiteral("0 %1ę -").arg(consonant);
    recordRounds(store, results::kFindSyllable, written);
    settle(store);
    TFRodzic page(&store);
    showPage(page);
    constexpr int kTitleBar = 32;
    QVERIFY2(page.width() <= 1024 && page.height() <= 768 - kTitleBar,
             qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
    QCOMPARE(page.TPostepy->rowCount(), kTileCount);
    QVERIFY(allRowsInView(page.TPostepy));
    page.ZakladkiPostepow->setCurrentWidget(page.StronaSylab);
    QCOMPARE(page.TSylaby->columnCount(), syllables::consonants().size());
    QTRY_VERIFY(page.TSylaby->isVisible() && allRowsInView(page.TSylaby));
    QVERIFY(page.LSylaby->geometry().top() >= page.TSylaby->geometry().bottom());
    page.close();
}

// Whoever was chosen last, on the name cards or on the page, is the one the page opens on.
void TestRodzic::pageOpensOnTheLastChild()
{
    // The first name given takes the place of the child no parent named.
    const int kuba = family::add(QStringLiteral("Kuba"));
    const int ola = family::add(QStringLiteral("Ola"));
    const int staś = family::add(QStringLiteral("Staś"));
    results::Store store;
    const auto opened = [&store] {
        TFRodzic page(&store);
        page.show();
        return page.currentChild();
    };
    QCOMPARE(opened(), kuba);
    // Looking, without choosing, writes nothing.
    const QByteArray before = hashOf(choices::file());
    QCOMPARE(opened(), kuba);
    QCOMPARE(hashOf(choices::file()), before);

    {
        TFRodzic page(&store);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QListWidgetItem *item = page.LDzieci->item(2);
        QCOMPARE(item->text(), QStringLiteral("Staś"));
        QTest::mouseClick(page.LDzieci->viewport(), Qt::LeftButton, {},
                          page.LDzieci->visualItemRect(item).center());
        QCOMPARE(page.currentChild(), staś);
    }
    QCOMPARE(opened(), staś);

    startRoom();
    QVERIFY(m_room->names());
    clickCard(m_room->names()->cards()[1]);
    QCOMPARE(m_room->playing(), ola);
    m_room.reset();
    stopProgram();
    QCOMPARE(opened(), ola);

    // A child no longer named leaves the page on the first.
    QVERIFY(family::remove(ola));
    QCOMPARE(opened(), kuba);
}

void TestRodzic::gateNamesTheChildPlaying_data()
{
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<QString>("said");
    QTest::newRow("one child") << QStringList() << QString();
    // The first name given takes the place of the child no parent named.
    QTest::newRow("Ola of three") << QStringList {"Kuba", "Ola", "Staś"} << "Teraz gra: Ola";
    // The longest name a child may have, cut short: the gate keeps its width.
    QTest::newRow("a name of 40 W")
            << QStringList {"Kuba", QString(family::kLongestName, QLatin1Char('W')), "Staś"}
            << "Teraz gra: WWW…";
}

void TestRodzic::gateNamesTheChildPlaying()
{
    QFETCH(QStringList, more);
    QFETCH(QString, said);
    for (const QString &name : std::as_const(more))
        family::add(name);
    startRoom();
    if (TFImiona *names = m_room->names())
        clickCard(names->cards()[1]);
    QVERIFY(m_room->playing());
    bool seen = false;
    whenModal([&](QWidget *modal) {
        auto *gate = qobject_cast<TFBramka *>(modal);
        QVERIFY(gate);
        // The line of the menu the right number opens.
        QCOMPARE(gate->LGra->isVisibleTo(gate->StronaRodzic), !said.isEmpty());
        const QString line = gate->LGra->text();
        if (said.endsWith(QStringLiteral("…")))
            QVERIFY2(line.startsWith(said.chopped(1)) && line.endsWith(said.right(1)),
                     qPrintable(line));
        else if (!said.isEmpty())
            QCOMPARE(line, said);
        QVERIFY(gate->LGra->sizeHint().width() <= gate->LLiczba->minimumWidth());
        seen = true;
        gate->reject();
    });
    ChildMode *child = m_room->child();
    QWindow *window = FOperacje->windowHandle();
    const QPoint mark = centreIn(child->Znak->LZnak);
    QTest::mousePress(window, Qt::LeftButton, {}, mark);
    for (int i = 0; i < ChildMode::kHoldTicks && !seen; ++i)
        tick(child->TimerTrzymaj);
    QTest::mouseRelease(window, Qt::LeftButton, {}, mark);
    QVERIFY(seen);
}

void TestRodzic::resultsNotKeptAreSaidAndTheChildPlaysOn()
{
    QVERIFY(QDir().mkpath(QFileInfo(results::defaultFile()).path()));
    {
        QFile junk(results::defaultFile());
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(8192, 'x'));
    }
    const QByteArray before = hashOf(results::defaultFile());
    QVERIFY(family::setPlan(1, planOf(Activity::FindLetter)));
    startRoom();
    QTRY_VERIFY(!m_store->opening());
    for (int round = 0; round < 3; ++round)
        answerRight();
    QCOMPARE(m_room->find()->stars(), 3);

    TFRodzic page(m_store.get(), FOperacje);
    QSignalSpy shown(&page, &TFRodzic::summaryShown);
    page.show();
    QVERIFY(page.LWyniki->text().contains(QStringLiteral("uszkodzony")));
    QVERIFY(!page.BZapisz->isEnabled());
    // Nothing read is nothing known: no letter is called new, none is coloured.
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
    QCOMPARE(page.TPostepy->rowCount(), kFirstGroup.size());
    for (int row = 0; row < page.TPostepy->rowCount(); ++row) {
        const QTableWidgetItem *state = page.TPostepy->item(row, 1);
        QCOMPARE(page.TPostepy->item(row, 0)->text(), kLetters[kFirstGroup[row]]);
        QCOMPARE(state->text(), QStringLiteral("—"));
        QCOMPARE(state->background().style(), Qt::NoBrush);
    }
    page.close();
    settle(*m_store);
    QCOMPARE(hashOf(results::defaultFile()), before);
}

void TestRodzic::roundsWaitingAreSaidOnThePageAndBehindTheGate()
{
    QVERIFY(family::setPlan(1, planOf(Activity::FindLetter)));
    startRoom();
    QTRY_VERIFY_WITH_TIMEOUT(!m_store->opening(), 20000);
    QVERIFY2(m_store->status().kept, qPrintable(m_store->status().why));
    // Another program holds the writer's lock longer than SQLite waits for it.
    LockHolder holder;
    QVERIFY(holder.held);
    answerRight();
    answerRight();
    QTRY_VERIFY_WITH_TIMEOUT(!m_store->status().kept, 30000);
    settle(*m_store);
    QCOMPARE(m_store->waiting(), 2);
    QCOMPARE(m_room->find()->stars(), 2);

    {
        TFRodzic page(m_store.get(), FOperacje);
        page.show();
        const QString said = page.LWyniki->text();
        QVERIFY2(said.startsWith(QStringLiteral("Wyniki przestały być zapisywane"))
                         && said.contains(QStringLiteral("zajmuje inny program"))
                         && said.endsWith(QStringLiteral("Czeka na zapis: 2 rundy.")),
                 qPrintable(said));
        page.close();
    }
    QString notice;
    whenModal([&](QWidget *modal) {
        TFBramka *gate = m_room->child()->gate();
        QCOMPARE(modal, gate);
        notice = gate->LDzwiek->text();
        gate->reject();
    });
    QTest::mousePress(FOperacje->windowHandle(), Qt::LeftButton, {},
                      centreIn(m_room->child()->Znak->LZnak));
    for (int i = 0; i < ChildMode::kHoldTicks && !QApplication::activeModalWidget(); ++i)
        tick(m_room->child()->TimerTrzymaj);
    QTest::mouseRelease(FOperacje->windowHandle(), Qt::LeftButton, {},
                        centreIn(m_room->child()->Znak->LZnak));
    QVERIFY2(notice.startsWith(QStringLiteral("Wyniki przestały być zapisywane"))
                     && notice.endsWith(QStringLiteral("Czeka na zapis: 2 rundy.")),
             qPrintable(notice));

    // Let go: the next tick writes both, and the page says they are kept.
    holder.release();
    QTimer *retry = m_store->retryTimer();
    bool running = false;
    QMetaObject::invokeMethod(
            retry, [&] { running = retry->isActive(); }, Qt::BlockingQueuedConnection);
    QVERIFY2(running, "TimerZapis is not running");
    QMetaObject::invokeMethod(retry, "timeout");
    settle(*m_store);
    QCOMPARE(m_store->waiting(), 0);
    TFRodzic page(m_store.get(), FOperacje);
    QCOMPARE(page.LWyniki->text(), QStringLiteral("Wyniki są zapisywane tylko na tym komputerze."));
    QCOMPARE(rowsOf(QStringLiteral("SELECT count(*) FROM rounds")), 2);
}

void TestRodzic::spreadsheetSavedWhereTheParentChose()
{
    results::Store store;
    store.record({QDateTime::currentMSecsSinceEpoch(),
                  1,
                  results::kFindLetter,
                  3,
                  QStringLiteral("ę"),
                  {{2, QStringLiteral("e")}, {3, QStringLiteral("ę")}}});
    settle(store);
    TFRodzic page(&store);
    page.show();
    QTRY_VERIFY(page.BZapisz->isEnabled());
    const QString chosen = m_home->filePath(QStringLiteral("dla nauczycielki.csv"));
    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        dialog->selectFile(chosen);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    page.BZapisz->click();
    settle(store);
    QFile saved(chosen);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(
            lines[0],
            QStringLiteral("data;godzina;dziecko;zajęcie;pytanie;próba;wybrane;dobrze;spółgłoska;"
                           "sposób;czas [s]"));
    QVERIFY(lines[1].endsWith(QStringLiteral(";Dziecko;Znajdź literę;ę;1;e;nie;;klik;")));
    QVERIFY(lines[2].endsWith(QStringLiteral(";Dziecko;Znajdź literę;ę;2;ę;tak;;klik;")));
    page.close();
}

void TestRodzic::spreadsheetOfThisChildOrEvery_data()
{
    QTest::addColumn<int>("whose");
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<QString>("said");
    QTest::newRow("this child") << 0 << "wyniki Staś_Ola.csv" << QStringList {"Staś/Ola"}
                                << "Wyniki dziecka „Staś/Ola” zapisane w pliku ";
    QTest::newRow("every child") << 1 << "wyniki.csv" << QStringList {"Kuba", "Staś/Ola"}
                                 << "Wyniki wszystkich dzieci zapisane w pliku ";
}

void TestRodzic::spreadsheetOfThisChildOrEvery()
{
    QFETCH(int, whose);
    QFETCH(QString, suggested);
    QFETCH(QStringList, children);
    QFETCH(QString, said);
    // The first name given takes the place of the child no parent named.
    const int first = family::add(QStringLiteral("Kuba"));
    const int second = family::add(QStringLiteral("Staś/Ola"));
    results::Store store;
    for (int child : {first, second})
        recordFoundA(store, child);
    settle(store);
    TFRodzic page(&store);
    page.show();
    page.chooseChild(second);
    QTRY_VERIFY(page.BZapisz->isEnabled());
    page.CBCzyje->setCurrentIndex(whose);
    const QString chosen = m_home->filePath(QStringLiteral("dla nauczycielki.csv"));
    QString offered;
    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        offered = dialog->selectedFiles().value(0);
        dialog->selectFile(chosen);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    page.BZapisz->click();
    QCOMPARE(QFileInfo(offered).fileName(), suggested);
    settle(store);
    QTRY_COMPARE(page.LZapisano->text(), said + QDir::toNativeSeparators(chosen));
    QFile saved(chosen);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QStringList named;
    const QStringList lines
            = QString::fromUtf8(saved.readAll().mid(3)).split(QStringLiteral("\r\n"));
    for (const QString &line : lines.mid(1, lines.size() - 2))
        named << line.section(QLatin1Char(';'), 2, 2);
    QCOMPARE(named, children);
    page.close();
}

// A seeded storm of a parent's clicks and keys over the page, the name dialogs answered or
// cancelled at random, with what the page shows and what the file keeps compared after each.
void TestRodzic::pageHoldsUnderStorm()
{
    results::Store store;
    TFRodzic page(&store);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const quint32 seed = qEnvironmentVariableIsSet("TIRNELA_STORM_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("TIRNELA_STORM_SEED"))
                                 : 20261218u;
    QRandomGenerator random(seed);
    const QStringList names {"Ola", "Staś", "Zoë", "  ", "Łucja", "Jaś Fasola", "Ola"};
    QList<QWidget *> targets {
            page.BDodaj,     page.BZmienImie,          page.BUsun,     page.CBZajecie,
            page.CBBezGlosu, page.CBPowtorz,           page.CBRozmiar, page.CBCzcionka,
            page.CBKolor,    page.LDzieci->viewport(), page.CBWielkie, page.CBSpolgloska,
            page.CBDalej};
    for (int tile = 0; tile < kTileCount; ++tile)
        targets << page.letterBox(tile);
    for (int group = 0; group < family::groups().size(); ++group)
        targets << page.groupButton(group);
    const auto broken = [&]() -> QString {
        const QList<family::Child> kept = family::children();
        if (page.LDzieci->count() != kept.size())
            return QStringLiteral("%1 names listed, %2 kept")
                    .arg(page.LDzieci->count())
                    .arg(kept.size());
        for (int row = 0; row < kept.size(); ++row) {
            const QListWidgetItem *item = page.LDzieci->item(row);
            if (item->text() != kept[row].name || item->data(Qt::UserRole).toInt() != kept[row].id)
                return QStringLiteral("row %1 shows %2, kept %3")
                        .arg(row)
                        .arg(item->text(), kept[row].name);
        }
        if (page.BUsun->isEnabled() != (kept.size() > 1))
            return QStringLiteral("\"Usuń…\" offered with %1 children").arg(kept.size());
        const family::Plan plan = family::child(page.currentChild()).plan;
        if (plan.leftOut().size() == kTileCount)
            return QStringLiteral("no letter in play");
        for (int tile = 0; tile < kTileCount; ++tile) {
            if (page.letterBox(tile)->isChecked() != plan.inPlay[size_t(tile)])
                return QStringLiteral("letter %1 ticked unlike the plan").arg(tile);
        }
        if (page.CBZajecie->currentIndex() != int(plan.activity)
            || page.CBKolor->currentIndex() != plan.look.colour
            || page.CBRozmiar->currentIndex() != plan.look.size
            || page.CBCzcionka->currentIndex() != plan.look.font
            || page.CBBezGlosu->isChecked() != plan.look.silent
            || page.CBPowtorz->isChecked() != plan.look.replay
            || page.CBWielkie->isChecked() != plan.capitals
            || page.CBSpolgloska->currentIndex() != plan.consonant
            || page.CBDalej->isChecked() != plan.nextConsonant)
            return QStringLiteral("the plan's choices differ from the page's");
        return {};
    };
    for (int i = 0; i < 1500; ++i) {
        QWidget *target = targets[random.bounded(int(targets.size()))];
        QString step = target->objectName();
        if (target == page.BDodaj || target == page.BZmienImie || target == page.BUsun) {
            if (!target->isEnabled())
                continue;
            const int answer = random.bounded(3);
            const QString name = names[random.bounded(int(names.size()))];
            step += QStringLiteral(" answered %1 %2").arg(answer).arg(name);
            whenModal([answer, name](QWidget *modal) {
                if (auto *ask = qobject_cast<NameDialog *>(modal)) {
                    // A name refused leaves the dialog open, which the watch then closes.
                    ask->EImie->setText(name);
                    (answer ? ask->BOK : ask->BAnuluj)->click();
                } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                    for (QAbstractButton *button : box->buttons()) {
                        if (button->text()
                            == (answer ? QStringLiteral("Usuń") : QStringLiteral("Anuluj")))
                            button->click();
                    }
                }
            });
            click(target);
        } else if (auto *combo = qobject_cast<QComboBox *>(target)) {
            combo->setFocus();
            QTest::keyClick(combo, random.bounded(2) ? Qt::Key_Down : Qt::Key_Up);
        } else if (target == page.LDzieci->viewport()) {
            const int row = random.bounded(page.LDzieci->count());
            QTest::mouseClick(target, Qt::LeftButton, {},
                              page.LDzieci->visualItemRect(page.LDzieci->item(row)).center());
            step += QStringLiteral(" row %1").arg(row);
        } else {
            click(target);
        }
        cancelModalWatches();
        if (const QString wrong = broken(); !wrong.isEmpty())
            QFAIL(qPrintable(QStringLiteral("seed %1, event %2 (%3): %4")
                                     .arg(seed)
                                     .arg(i)
                                     .arg(step, wrong)));
    }
    qInfo("seed %u: 1500 events, %d children at the end", seed, int(family::children().size()));
    // The figures follow the letters in play; shown again, the page reads them anew.
    QSignalSpy shown(&page, &TFRodzic::summaryShown);
    page.hide();
    page.show();
    QVERIFY(shown.wait());
    QCOMPARE(page.TPostepy->rowCount(),
             kTileCount - family::child(page.currentChild()).plan.leftOut().size());
    page.close();
}

// The program's own threads end with it, and it ends: on Windows a thread that fails as it ends
// leaves the process hanging after its last window closed.
void TestRodzic::programEndsAfterItsThreads()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TIRNELA_TEST_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("threadsInChild")});
    const bool ended = child.waitForFinished(60000);
    if (!ended)
        child.kill();
    QVERIFY2(ended, "the program did not end after its threads had");
    const QByteArray output = child.readAllStandardOutput();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0 && output.contains("PASS   : TestRodzic::threadsInChild()"),
             output.constData());
}

void TestRodzic::threadsInChild()
{
    if (qEnvironmentVariableIsEmpty("TIRNELA_TEST_CHILD"))
        QSKIP("runs only as the child of programEndsAfterItsThreads");
    // The record's thread, which loads the SQLite plugin there...
    {
        results::Store store;
        settle(store);
    }
    // ...and more threads that match regular expressions, as Qt's plugin loading does in it,
    // ending while others still run.
    std::vector<std::unique_ptr<QThread>> threads;
    std::atomic<int> matched {0};
    for (int i = 0; i < 32; ++i) {
        threads.emplace_back(QThread::create([&matched] {
            for (int n = 0; n < 100; ++n) {
                if (QRegularExpression(QStringLiteral("^a+b$")).match(u"aaab").hasMatch())
                    ++matched;
            }
        }));
        threads.back()->start();
    }
    for (const auto &thread : threads)
        QVERIFY(thread->wait(10000));
    QCOMPARE(matched.load(), 32 * 100);
}

TIRNELA_TEST_MAIN(TestRodzic)
#include "tst_rodzic.moc"
