// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "Znajdź literę": the rounds on the real board with real playback into SDL's disk driver (the
// order of the letters is tst_kolejnosc's).
#include "diskaudio.h"
#include "fixture.h"
#include "logic/family.h"
#include "logic/results.h"
#include "logic/sounds.h"
#include "modes/childroom.h"
#include "modes/u_dziecko.h"
#include "modes/u_powiedz.h"
#include "modes/u_sylaby.h"
#include "modes/u_znajdz.h"
#include "record.h"
#include "room.h"
#include "widgets/marks.h"

#include <QDir>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace fixture;

namespace {

constexpr quint32 kSeed = 20261216;

QList<int> sorted(QList<int> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

class TestZnajdz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Runs first, while no sound device has been opened: SDL finds no driver at all.
    void noSoundIsSaidOnTheBoard();

    void rightAnswerPresentsCheersAndEarnsAStar();
    void wrongAnswerSaysTheClickedLetterThenTheAskedOne();
    void secondWrongTryMarksTheRightTile();
    void letterLeftUnansweredIsAskedAgainThreeTimes();
    void missingQuestionStillAsksTheLetter();
    void nineStarsAreCelebratedAndANewSetBegins();
    void missingRecordingGivesItsBoxOnceAndIsLeftOut();
    void voiceOffIsSaidAndTheBoardStaysUsable();
    void voiceOffReachesFindingAndSaying_data();
    void voiceOffReachesFindingAndSaying();
    void stripBelowTheBoardAndInTheChildsMode();
    void oneSoundIsOneAnswer_data();
    void oneSoundIsOneAnswer();
    void howAndWhenEachTileWasChosenAreKept();
    void stormNeverCountsAClickThatWasNotAsked();

private:
    // The board with the activity on it, shown; the first letter not yet asked.
    void startFinding(ChildMode *child = nullptr);
    // Asks the letter now, and returns its tile.
    Panel *askNow();
    Panel *wrongTile() const;
    // Whether the recordings came out of the disk driver since mark(), in this order.
    bool cameOut(const QStringList &files, int timeoutMs = 3000);

    QTemporaryDir m_audioDir;
    std::unique_ptr<QTemporaryDir> m_cwd;
    std::unique_ptr<DiskAudio> m_audio;
    FindLetter *m_find = nullptr;
};

void TestZnajdz::initTestCase()
{
    QVERIFY(m_audioDir.isValid());
    m_audio = std::make_unique<DiskAudio>(m_audioDir.filePath(QStringLiteral("out.raw")));
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_audioDir.filePath(QStringLiteral("out.raw"))));
}

void TestZnajdz::init()
{
    // A driver SDL does not have, for the first case; each later one opens the disk driver anew.
    qputenv("SDL_AUDIODRIVER",
            QTest::currentTestFunction() == QLatin1String("noSoundIsSaidOnTheBoard")
                    ? "no-such-driver"
                    : "disk");
    m_cwd = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(m_cwd->path()));
    useRecordings();
}

void TestZnajdz::cleanup()
{
    m_find = nullptr;
    stopProgram();
    QDir::setCurrent(QDir::tempPath());
    m_cwd.reset();
}

void TestZnajdz::startFinding(ChildMode *child)
{
    if (FOperacje)
        destroyWindows();
    createWindows();
    m_find = new FindLetter(FOperacje, kSeed);
    if (child)
        child->show();
    else
        FOperacje->show();
    FOperacje->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    QCOMPARE(m_find->state(), FindLetter::State::Waiting);
}

Panel *TestZnajdz::askNow()
{
    m_audio->mark();
    [this] { tick(m_find->TimerPytanie); }();
    return m_find->asked();
}

Panel *TestZnajdz::wrongTile() const
{
    const QList<Panel *> tiles = FOperacje->tilesByNumber();
    return tiles[(tiles.indexOf(m_find->asked()) + 4) % tiles.size()];
}

bool TestZnajdz::cameOut(const QStringList &files, int timeoutMs)
{
    return QTest::qWaitFor(
            [&] {
                const QList<qint16> output = m_audio->leftChannel();
                qsizetype from = 0;
                for (const QString &file : files) {
                    const qsizetype at = playedAt(output.mid(from), wavSamples(file));
                    if (at < 0)
                        return false;
                    from += at + 1;
                }
                return true;
            },
            timeoutMs);
}

void TestZnajdz::noSoundIsSaidOnTheBoard()
{
    startFinding();
    QVERIFY(askNow());
    // The device cannot open: known within the second, and said on the board, not in a box.
    NoModalWatch noBox;
    QTRY_COMPARE_WITH_TIMEOUT(m_find->state(), FindLetter::State::Silent, 2000);
    QVERIFY(m_find->Pasek->LKomunikat->isVisible());
    QVERIFY(m_find->Pasek->LKomunikat->text().startsWith(QStringLiteral("Nie słychać dźwięku")));
    QVERIFY(!m_find->Pasek->Gwiazdki->isVisible());
    QVERIFY(!noBox.seen());
}

void TestZnajdz::rightAnswerPresentsCheersAndEarnsAStar()
{
    startFinding();
    Panel *tile = askNow();
    QVERIFY(tile);
    const QString recording = QStringLiteral("Zasoby/%1.wav").arg(tile->objectName());
    // The question, then the letter.
    QVERIFY(cameOut({QString::fromLatin1(FindLetter::kQuestion)}));
    tick(m_find->TimerDalej);
    QVERIFY(cameOut({QString::fromLatin1(FindLetter::kQuestion), recording}));

    m_audio->mark();
    click(tile);
    // The big letter as the board presents it, with its lock.
    QVERIFY(FOperacje->PFull->isVisible());
    QCOMPARE(FOperacje->PFull->caption(), tile->caption());
    QCOMPARE(pointerDisplayCount(), -1);
    QCOMPARE(m_find->stars(), 1);
    QCOMPARE(m_find->Pasek->Gwiazdki->count(), 1);
    QVERIFY(m_find->Pasek->isVisible());
    // Its recording once more, then the cheer.
    QVERIFY(QTest::qWaitFor([&] { return m_audio->cameOutWhole(wavSamples(recording)); }, 3000));
    tick(m_find->TimerDalej);
    QVERIFY(cameOut({recording, QStringLiteral("Zasoby/Brawo.wav")}));
    QVERIFY(!m_find->TimerPonow->isActive());

    // Clicks during the lock do nothing; after it, the board and the next round.
    click(FOperacje->PFull);
    QVERIFY(FOperacje->PFull->isVisible());
    tick(FOperacje->Timer1);
    QCOMPARE(pointerDisplayCount(), 0);
    click(FOperacje->PFull);
    QVERIFY(tile->isVisible());
    QCOMPARE(m_find->state(), FindLetter::State::Waiting);
    Panel *next = askNow();
    QVERIFY(next && next != tile);
    QCOMPARE(m_find->tries(), 0);
}

void TestZnajdz::wrongAnswerSaysTheClickedLetterThenTheAskedOne()
{
    startFinding();
    Panel *asked = askNow();
    QVERIFY(asked);
    Panel *wrong = wrongTile();
    const QColor colour = wrong->color();
    m_audio->mark();
    click(wrong);
    QVERIFY(!FOperacje->PFull->isVisible());
    QCOMPARE(m_find->state(), FindLetter::State::Asking);
    QCOMPARE(m_find->tries(), 1);
    QCOMPARE(m_find->stars(), 0);
    QVERIFY(wrong->color().lightness() < colour.lightness());
    QVERIFY(!m_find->Obwodka->isVisible());
    const QString wrongRecording = QStringLiteral("Zasoby/%1.wav").arg(wrong->objectName());
    QVERIFY(cameOut({wrongRecording}));
    tick(m_find->TimerDalej);
    QVERIFY(cameOut({wrongRecording, QStringLiteral("Zasoby/%1.wav").arg(asked->objectName())}));
    tick(m_find->TimerPrzygas);
    QCOMPARE(wrong->color(), colour);
    QCOMPARE(m_find->asked(), asked);
}

void TestZnajdz::secondWrongTryMarksTheRightTile()
{
    startFinding();
    Panel *asked = askNow();
    QVERIFY(asked);
    click(wrongTile());
    QVERIFY(!m_find->Obwodka->isVisible());
    click(wrongTile());
    QCOMPARE(m_find->tries(), 2);
    QVERIFY(m_find->Obwodka->isVisible());
    QVERIFY(m_find->Obwodka->geometry().contains(asked->geometry()));
    const bool bright = m_find->Obwodka->bright();
    tick(m_find->TimerPuls);
    QCOMPARE(m_find->Obwodka->bright(), !bright);
    // The mark lets the click through to the tile; it goes with the answer.
    click(m_find->Obwodka);
    QVERIFY(FOperacje->PFull->isVisible());
    QCOMPARE(FOperacje->PFull->caption(), asked->caption());
    QVERIFY(!m_find->Obwodka->isVisible());
    QVERIFY(!m_find->TimerPuls->isActive());
    QCOMPARE(m_find->stars(), 1);
}

void TestZnajdz::letterLeftUnansweredIsAskedAgainThreeTimes()
{
    startFinding();
    Panel *asked = askNow();
    QVERIFY(asked);
    const QStringList question = {QString::fromLatin1(FindLetter::kQuestion),
                                  QStringLiteral("Zasoby/%1.wav").arg(asked->objectName())};
    // The letter follows the question once it has been said.
    const auto questionThenLetter = [&] {
        QVERIFY(cameOut(question.mid(0, 1)));
        tick(m_find->TimerDalej);
        QVERIFY(cameOut(question));
    };
    questionThenLetter();
    QCOMPARE(m_find->TimerPonow->interval(), FindLetter::kRepeatAfterMs);
    for (int repeat = 1; repeat <= FindLetter::kRepeats; ++repeat) {
        m_audio->mark();
        tick(m_find->TimerPonow);
        QCOMPARE(m_find->repeats(), repeat);
        questionThenLetter();
    }
    // Then it waits quietly for a click.
    QVERIFY(!m_find->TimerPonow->isActive());
    QCOMPARE(m_find->asked(), asked);
    // A wrong answer is something done: the count starts again.
    click(wrongTile());
    QCOMPARE(m_find->repeats(), 0);
    QVERIFY(m_find->TimerPonow->isActive());
    tick(m_find->TimerPonow);
    QCOMPARE(m_find->repeats(), 1);
    // So is the button that says the letter again.
    m_find->Pasek->BPosluchaj->click();
    QCOMPARE(m_find->repeats(), 0);
    click(asked);
    QVERIFY(!m_find->TimerPonow->isActive());
}

void TestZnajdz::missingQuestionStillAsksTheLetter()
{
    QVERIFY(QFile::remove(QString::fromLatin1(FindLetter::kQuestion)));
    startFinding();
    NoModalWatch noBox;
    Panel *asked = askNow();
    QVERIFY(asked);
    QVERIFY(cameOut({QStringLiteral("Zasoby/%1.wav").arg(asked->objectName())}));
    QCOMPARE(m_find->state(), FindLetter::State::Asking);
    QVERIFY(!noBox.seen());
}

void TestZnajdz::nineStarsAreCelebratedAndANewSetBegins()
{
    startFinding();
    QList<int> asked;
    for (int round = 0; round < FindLetter::kStarsToCelebrate; ++round) {
        Panel *tile = askNow();
        QVERIFY(tile);
        asked << int(FOperacje->tilesByNumber().indexOf(tile));
        click(tile);
        tick(FOperacje->Timer1);
        click(FOperacje->PFull);
    }
    QCOMPARE(sorted(asked), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(m_find->state(), FindLetter::State::Celebrating);
    QCOMPARE(m_find->stars(), 9);
    // A click during the celebration counts for nothing.
    click(FOperacje->P5);
    QVERIFY(!FOperacje->PFull->isVisible());
    QCOMPARE(m_find->stars(), 9);
    // With a cheer of its own, not that of one star.
    QVERIFY(cameOut({QString::fromLatin1(FindLetter::kCelebration)}));
    tickUntilStopped(m_find->TimerBrawo, FindLetter::kCelebrationTicks);
    QCOMPARE(m_find->stars(), 0);
    QCOMPARE(m_find->Pasek->Gwiazdki->count(), 0);
    QVERIFY(askNow());
}

void TestZnajdz::missingRecordingGivesItsBoxOnceAndIsLeftOut()
{
    startFinding();
    const int first = m_find->set().first();
    Panel *missing = FOperacje->tilesByNumber()[first];
    QVERIFY(QFile::remove(QStringLiteral("Zasoby/%1.wav").arg(missing->objectName())));
    int boxes = 0;
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        boxes += box
                 && box->text() == QStringLiteral("wynik<>True - problem z odegraniem dzwieku..");
    });
    // Asked, after the question the box comes; the round goes to another letter.
    tick(m_find->TimerPytanie);
    QCOMPARE(boxes, 0);
    tick(m_find->TimerDalej);
    QCOMPARE(boxes, 1);
    QCOMPARE(m_find->state(), FindLetter::State::Waiting);
    NoModalWatch noMoreBoxes;
    for (int round = 0; round < 30; ++round) {
        Panel *tile = askNow();
        QVERIFY(tile && tile != missing);
        if (round == 0) {
            // Clicked as a wrong answer, it is still silent and tells nothing more.
            click(missing);
            QCOMPARE(m_find->tries(), 1);
        }
        click(tile);
        tick(FOperacje->Timer1);
        click(FOperacje->PFull);
        if (m_find->state() == FindLetter::State::Celebrating)
            tickUntilStopped(m_find->TimerBrawo, FindLetter::kCelebrationTicks);
    }
    QVERIFY(!noMoreBoxes.seen());
}

void TestZnajdz::voiceOffIsSaidAndTheBoardStaysUsable()
{
    startFinding();
    FParametry->CBNoGlos->setChecked(true);
    QCOMPARE(m_find->state(), FindLetter::State::Silent);
    QVERIFY(!m_find->TimerPytanie->isActive());
    QVERIFY(m_find->Pasek->LKomunikat->text().startsWith(QStringLiteral("Głos jest wyłączony")));
    // Nothing is asked: a tile presents its letter as on the board, and earns nothing.
    click(FOperacje->P3);
    QVERIFY(FOperacje->PFull->isVisible());
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    QVERIFY(FOperacje->P3->isVisible());
    QCOMPARE(m_find->stars(), 0);
    // The voice back on, the game goes on.
    FParametry->CBNoGlos->setChecked(false);
    QCOMPARE(m_find->state(), FindLetter::State::Waiting);
    QVERIFY(!m_find->Pasek->LKomunikat->isVisible());
    QVERIFY(askNow());
}

void TestZnajdz::voiceOffReachesFindingAndSaying_data()
{
    QTest::addColumn<bool>("saying"); // "Powiedz" rather than "Znajdź literę"
    QTest::addColumn<bool>("byPlan"); // a child's plan rather than the dialog's check box
    QTest::newRow("Znajdź literę, the check box") << false << false;
    QTest::newRow("Znajdź literę, a child's plan") << false << true;
    QTest::newRow("Powiedz, the check box") << true << false;
    QTest::newRow("Powiedz, a child's plan") << true << true;
}

void TestZnajdz::voiceOffReachesFindingAndSaying()
{
    QFETCH(bool, saying);
    QFETCH(bool, byPlan);
    // Through the settings the board offers, not the dialog's control.
    const auto setVoice = [byPlan](bool on) {
        if (byPlan) {
            family::Look look = FParametry->look();
            look.silent = !on;
            FParametry->setLook(look);
        } else if (FParametry->CBNoGlos->isChecked() == on) {
            FParametry->CBNoGlos->click();
        }
    };
    if (!saying) {
        startFinding();
        setVoice(false);
        QVERIFY(FOperacje->settings().voiceOff());
        QCOMPARE(m_find->state(), FindLetter::State::Silent);
        QVERIFY(!m_find->TimerPytanie->isActive());
        setVoice(true);
        QVERIFY(!FOperacje->settings().voiceOff());
        QCOMPARE(m_find->state(), FindLetter::State::Waiting);
        QVERIFY(askNow());
        QVERIFY(cameOut({QString::fromLatin1(FindLetter::kQuestion)}));
        return;
    }
    createWindows();
    auto *say = new SayLetter(FOperacje, SayLetter::Marks::Clicked, kSeed);
    FOperacje->show();
    FOperacje->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    // Silent first; then heard, which shows that a recording played would have come out.
    for (const bool on : {false, true}) {
        setVoice(on);
        QCOMPARE(FOperacje->settings().voiceOff(), !on);
        QTRY_COMPARE(say->state(), SayLetter::State::Showing);
        const Panel *shown = FOperacje->tilesByNumber()[say->shown()];
        m_audio->mark();
        click(say->Pasek->BDobrze);
        QCOMPARE(say->state(), SayLetter::State::Telling);
        // Silent, the next letter comes by itself while nothing is heard.
        QCOMPARE(cameOut({QString::fromLatin1(tileSound(shown))}, on ? 3000 : 1000), on);
        if (on)
            tick(say->TimerDalej);
    }
    QTRY_COMPARE(say->state(), SayLetter::State::Showing);
}

void TestZnajdz::stripBelowTheBoardAndInTheChildsMode()
{
    startFinding();
    // Below the tiles, the window grown by it, the tiles where the board has them.
    const QRect strip = m_find->Pasek->geometry();
    QCOMPARE(strip.top(), 595);
    QCOMPARE(strip.height(), TFZnajdz::kHeight);
    QCOMPARE(FOperacje->P9->geometry(), QRect(403, 398, 194, 194));
    QVERIFY(FOperacje->centralWidget()->height() >= 595 + TFZnajdz::kHeight);
    QCOMPARE(FOperacje->P1->geometry(), QRect(3, 2, 194, 194));

    // In the child's mode, the tiles and the strip share the screen in proportion.
    destroyWindows();
    createWindows();
    auto *child = new ChildMode(FOperacje);
    m_find = new FindLetter(FOperacje, kSeed);
    child->show();
    QTRY_COMPARE(FOperacje->geometry(), FOperacje->screen()->geometry());
    const qreal s = child->scale();
    const QRect area = FOperacje->centralWidget()->rect();
    const QRect childStrip = m_find->Pasek->geometry();
    QVERIFY(area.contains(childStrip));
    QVERIFY(childStrip.top() >= FOperacje->P9->geometry().bottom());
    QVERIFY(qAbs(childStrip.height() - TFZnajdz::kHeight * s) <= 1);
    QVERIFY(qAbs(childStrip.width() - 600 * s) <= 1);
    QVERIFY(qAbs(m_find->Pasek->BPosluchaj->height() - 56 * s) <= 1);
    // Centred: as much room above the tiles as below the strip, or at the sides.
    const int above = FOperacje->P1->geometry().top();
    const int below = area.bottom() - childStrip.bottom();
    QVERIFY2(qAbs(above - below) <= 2 * s + 1 || above < 4 * s,
             qPrintable(QStringLiteral("%1 above, %2 below").arg(above).arg(below)));
}

void TestZnajdz::oneSoundIsOneAnswer_data()
{
    QTest::addColumn<bool>("syllables");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("askedText");
    QTest::addColumn<QString>("chosenText");
    QTest::newRow("ó for u") << false << 7 << 6 << QStringLiteral("u") << QStringLiteral("ó");
    QTest::newRow("u for ó") << false << 6 << 7 << QStringLiteral("ó") << QStringLiteral("u");
    QTest::newRow("pó for pu") << true << 7 << 6 << QStringLiteral("pu") << QStringLiteral("pó");
    QTest::newRow("pu for pó") << true << 6 << 7 << QStringLiteral("pó") << QStringLiteral("pu");
}

// The child's room with its record, as `--dziecko` runs it: the tile of the same sound answers
// the round asked, each time it is asked, while a tile of another sound answers "e" wrongly.
void TestZnajdz::oneSoundIsOneAnswer()
{
    QFETCH(bool, syllables);
    QFETCH(int, asked);
    QFETCH(int, chosen);
    QFETCH(QString, askedText);
    QFETCH(QString, chosenText);
    constexpr int kE = 2;
    constexpr int kA = 0;
    constexpr int kTimes = 2; // as often as makes a mix-up
    const auto unseeded = qScopeGuard([] { qunsetenv("TIRNELA_ZNAJDZ_SEED"); });
    OwnChildRoom own(m_cwd->filePath(QStringLiteral("home")));
    qputenv("TIRNELA_ZNAJDZ_SEED", QByteArray::number(kSeed));
    family::Plan plan;
    plan.activity = syllables ? family::Activity::FindSyllable : family::Activity::FindLetter;
    FindLetter *find = own.start(plan);
    QVERIFY(find);
    QCOMPARE(bool(own.room().syllables()), syllables);
    const QList<Panel *> tiles = FOperacje->tilesByNumber();
    QCOMPARE(tiles[asked]->caption().toLower(), askedText);
    QCOMPARE(tiles[chosen]->caption().toLower(), chosenText);

    QList<QList<int>> ended;
    connect(find, &FindLetter::roundEnded, this,
            [&](int tile, const QList<int> &answers) { ended << (QList<int> {tile} + answers); });
    int answeredBySound = 0;
    int missed = 0;
    for (int round = 0; round < 40 && (answeredBySound < kTimes || missed < kTimes); ++round) {
        if (find->state() == FindLetter::State::Celebrating)
            tickUntilStopped(find->TimerBrawo, FindLetter::kCelebrationTicks);
        tick(find->TimerPytanie);
        Panel *tile = find->asked();
        QVERIFY(tile);
        const int stars = find->stars();
        Panel *answer = tile;
        if (tile == tiles[asked]) {
            answer = tiles[chosen];
            ++answeredBySound;
        } else if (tile == tiles[kE] && missed < kTimes) {
            click(tiles[kA]);
            QCOMPARE(find->tries(), 1);
            QCOMPARE(find->state(), FindLetter::State::Asking);
            ++missed;
        }
        m_audio->mark();
        click(answer);
        QCOMPARE(find->state(), FindLetter::State::Presenting);
        QCOMPARE(find->stars() % FindLetter::kStarsToCelebrate, (stars + 1) % 9);
        QCOMPARE(FOperacje->PFull->caption(), answer->caption());
        if (answer != tile) {
            QCOMPARE(ended.constLast(), (QList<int> {asked, chosen}));
            QVERIFY(cameOut({QString::fromUtf8(tileSound(answer))}));
        }
        tick(FOperacje->Timer1);
        click(FOperacje->PFull);
    }
    QCOMPARE(answeredBySound, kTimes);
    QCOMPARE(missed, kTimes);

    {
        const WrittenRecord record(own.store());
        QVERIFY(record.written());
        QVERIFY(record.open());
        QSqlDatabase database = record.database();
        QSqlQuery query(database);
        QVERIFY(query.exec(QStringLiteral("SELECT r.asked, r.tries, r.first_right, a.tile, a.text "
                                          "FROM rounds r JOIN answers a ON a.round = r.id "
                                          "WHERE r.tile = %1")
                                   .arg(asked)));
        int rows = 0;
        for (; query.next(); ++rows) {
            QCOMPARE(query.value(0).toString(), askedText);
            QCOMPARE(query.value(1).toInt(), 1);
            QCOMPARE(query.value(2).toInt(), 1);
            QCOMPARE(query.value(3).toInt(), chosen);
            QCOMPARE(query.value(4).toString(), chosenText);
        }
        QCOMPARE(rows, kTimes);
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM rounds WHERE tile = %1 AND "
                                          "first_right = 0")
                                   .arg(kE)));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), kTimes);

        // The parent's page reads the letters' rounds: no mix-up of one sound, the real one kept.
        const results::Summary summary = results::db::summary(database, 1, QDate::currentDate());
        if (!syllables) {
            QCOMPARE(summary.letters[asked].mixedWith, QList<int> {});
            QCOMPARE(summary.letters[kE].mixedWith, QList<int> {kA});
            QCOMPARE(summary.letters[asked].missedBefore, false);
        } else {
            // The syllables' rounds are not the letters'.
            QCOMPARE(summary.letters[kE].mixedWith, QList<int> {});
        }
    }
}

// A wrong tile chosen by a switch's scan and the right one by dwelling: the record says so for
// each, and how long after the question each came.
void TestZnajdz::howAndWhenEachTileWasChosenAreKept()
{
    OwnChildRoom own(m_cwd->filePath(QStringLiteral("home")));
    family::Plan plan;
    plan.activity = family::Activity::FindLetter;
    FindLetter *find = own.start(plan);
    QVERIFY(find);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    tick(find->TimerPytanie);
    Panel *asked = find->asked();
    QVERIFY(asked);
    const QList<Panel *> tiles = FOperacje->tilesByNumber();
    Panel *wrong = nullptr;
    for (Panel *tile : tiles) {
        if (tile != asked && !sounds::soundAlike(tile->caption(), asked->caption()))
            wrong = tile;
    }
    QVERIFY(wrong);
    QTest::qWait(30);
    FOperacje->pressBy(wrong, TFOperacje::ChoiceBy::Switch);
    QCOMPARE(find->tries(), 1);
    FOperacje->pressBy(asked, TFOperacje::ChoiceBy::Dwell);
    QCOMPARE(find->state(), FindLetter::State::Presenting);
    QCOMPARE(FOperacje->choiceBy(), TFOperacje::ChoiceBy::Click);

    const WrittenRecord record(own.store());
    QVERIFY(record.written());
    QVERIFY(record.open());
    QSqlDatabase database = record.database();
    QSqlQuery query(database);
    QVERIFY(query.exec(QStringLiteral("SELECT a.how, r.asked_at, a.at FROM rounds r JOIN answers "
                                      "a ON a.round = r.id ORDER BY a.try")));
    QList<int> how;
    while (query.next()) {
        how << query.value(0).toInt();
        const qint64 askedAt = query.value(1).toLongLong();
        QVERIFY(askedAt >= before);
        QVERIFY2(query.value(2).toLongLong() - askedAt >= 30,
                 "the time runs from the question, not from the round's end");
    }
    QCOMPARE(how, (QList<int> {int(results::ChosenBy::Switch), int(results::ChosenBy::Dwell)}));
    query.finish();
    database.close();
}

void TestZnajdz::stormNeverCountsAClickThatWasNotAsked()
{
    startFinding();
    const int count = qEnvironmentVariableIsSet("TIRNELA_STORM_EVENTS")
                              ? qEnvironmentVariableIntValue("TIRNELA_STORM_EVENTS")
                              : 3000;
    const quint32 seed = qEnvironmentVariableIsSet("TIRNELA_STORM_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("TIRNELA_STORM_SEED"))
                                 : kSeed;
    QRandomGenerator random(seed);
    const QList<Panel *> tiles = FOperacje->tilesByNumber();
    QList<QTimer *> timers
            = {m_find->TimerPytanie, m_find->TimerDalej, m_find->TimerPrzygas,   m_find->TimerPuls,
               m_find->TimerBrawo,   m_find->TimerPonow, FOperacje->Timer1,
               FOperacje->TimerBReplay};
    FParametry->CBReplay->setChecked(true);
    int found = 0;
    for (int event = 0; event < count; ++event) {
        const FindLetter::State before = m_find->state();
        const int stars = m_find->stars();
        const int tries = m_find->tries();
        Panel *asked = m_find->asked();
        QString what;
        const int kind = random.bounded(20);
        if (kind < 8) {
            Panel *tile = tiles[random.bounded(int(tiles.size()))];
            what = QStringLiteral("click on ") + tile->objectName();
            if (tile->isVisible())
                click(tile);
        } else if (kind < 12) {
            what = QStringLiteral("tick");
            QList<QTimer *> running;
            for (QTimer *t : timers) {
                if (t->isActive())
                    running << t;
            }
            if (!running.isEmpty()) {
                QTimer *t = running[random.bounded(int(running.size()))];
                what += QLatin1Char(' ') + t->objectName();
                tick(t);
            }
        } else if (kind < 16) {
            what = QStringLiteral("click on the big letter");
            if (FOperacje->PFull->isVisible())
                click(FOperacje->PFull);
        } else if (kind < 18) {
            what = QStringLiteral("the speaker");
            click(m_find->Pasek->BPosluchaj);
        } else if (kind < 19) {
            // Space, and what a palm reaches beside it: modifiers alone, Escape, Tab, Return,
            // F10, the keypad.
            static const std::pair<Qt::Key, const char *> keys[]
                    = {{Qt::Key_Space, " "},     {Qt::Key_Space, " "}, {Qt::Key_Alt, ""},
                       {Qt::Key_Control, ""},    {Qt::Key_Shift, ""},  {Qt::Key_Meta, ""},
                       {Qt::Key_Escape, "\x1b"}, {Qt::Key_Tab, "\t"},  {Qt::Key_Return, "\r"},
                       {Qt::Key_F10, ""},        {Qt::Key_5, "5"},     {Qt::Key_A, "a"}};
            const auto &[k, text] = keys[random.bounded(int(std::size(keys)))];
            what = QStringLiteral("key %1").arg(int(k), 0, 16);
            key(FOperacje, k, QString::fromLatin1(text));
        } else {
            // A parent switches the voice off or on in the settings.
            what = QStringLiteral("the voice switched");
            FParametry->CBNoGlos->toggle();
        }
        const QString at = QStringLiteral("event %1 (%2)").arg(event).arg(what);
        QVERIFY2(QApplication::activeModalWidget() == nullptr, qPrintable(at));
        QVERIFY2(m_find->stars() >= 0 && m_find->stars() <= 9, qPrintable(at));
        // A star or a try only for a round that was asked, and only one per click.
        if (m_find->stars() == stars + 1) {
            QVERIFY2(before == FindLetter::State::Asking && asked, qPrintable(at));
            // The tile chosen is presented: the one asked, or one of its sound.
            QVERIFY2(sounds::soundAlike(FOperacje->PFull->caption(), asked->caption()),
                     qPrintable(at));
            ++found;
        } else if (m_find->tries() == tries + 1) {
            QVERIFY2(before == FindLetter::State::Asking, qPrintable(at));
        } else {
            QVERIFY2(m_find->stars() == stars || m_find->stars() == 0, qPrintable(at));
        }
        if (m_find->state() == FindLetter::State::Asking)
            QVERIFY2(m_find->asked() && m_find->asked()->isVisible(), qPrintable(at));
        QVERIFY2(!m_find->Obwodka->isVisible()
                         || (m_find->state() == FindLetter::State::Asking && m_find->tries() >= 2),
                 qPrintable(at));
        QVERIFY2(pointerDisplayCount() <= 0 && pointerDisplayCount() >= -2, qPrintable(at));
    }
    qInfo("seed %u: %d events, %d letters found", seed, count, found);
    QVERIFY(found > 0);
}

TIRNELA_TEST_MAIN(TestZnajdz)
#include "tst_znajdz.moc"
