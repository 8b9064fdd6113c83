// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "Wyrazy" on the real board: the words a plan gives, their syllables' colours, the case, and a
// word read syllable by syllable through SDL's disk driver; "Znajdź wyraz" and "Powiedz wyraz",
// the words heard, and the rounds of all three read back from a real SQLite store; the sets after
// nine words, the record's weights and the words of known syllables alone.
#include "diskaudio.h"
#include "record.h"
#include "fixture.h"
#include "logic/family.h"
#include "logic/results.h"
#include "logic/syllables.h"
#include "modes/activities.h"
#include "modes/childroom.h"
#include "modes/u_powiedz.h"
#include "modes/u_wyrazy.h"
#include "modes/u_znajdz.h"

#include <QAccessible>
#include <QBuffer>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

using namespace fixture;

namespace {

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The caption as a child sees it: its letters, and where the colour changes, a "-".
QString seenSplit(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    QString seen;
    QColor last;
    for (QTextBlock::iterator it = doc.begin().begin(); !it.atEnd(); ++it) {
        const QTextFragment part = it.fragment();
        // The picture and the line under it are no letters.
        if (part.charFormat().isImageFormat() || part.text() == QChar(QChar::LineSeparator))
            continue;
        const QColor colour = part.charFormat().foreground().color();
        if (!seen.isEmpty() && colour != last)
            seen += QLatin1Char('-');
        seen += part.text();
        last = colour;
    }
    return seen;
}

void settle(results::Store &store)
{
    bool done = false;
    store.flush([&done] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
}

// Every consonant's words, as with no child known: more than nine of them.
family::Plan everyWord(family::Activity activity)
{
    family::Plan plan;
    plan.activity = activity;
    plan.consonant = int(syllables::consonants().size()) - 1;
    return plan;
}

QStringList textsOf(const QList<words::Word> &list)
{
    QStringList texts;
    for (const words::Word &word : list)
        texts << word.text;
    return texts;
}

QString splitOf(const words::Word &word)
{
    QStringList parts;
    for (const words::Syllable &syllable : word.syllables)
        parts << syllable.text;
    return parts.join(QLatin1Char('-'));
}

} // namespace

class TestWyrazyPlansza : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tilesShowThePlansFirstWords_data();
    void tilesShowThePlansFirstWords();
    void pressPresentsTheWordAndReadsItSyllableBySyllable();
    void spaceSwitchesTheWholeWords();
    void loneVowelSoundsAsItsLetter();
    void syllableNotPlayedStopsTheReading();
    void findWordAsksAndKeepsAWrongThenARightAnswer();
    void sayWordShowsTheWordUnreadAndKeepsTheMarks();
    void wordsHeardAreKeptInTheChildrensRoomOnly();
    void childNoParentNamedHasEveryConsonantsWords_data();
    void childNoParentNamedHasEveryConsonantsWords();
    void nextNineWordsAfterASet_data();
    void nextNineWordsAfterASet();
    void nextKeyTurnsToTheNextNine();
    void weightsFromTheRecordsWords();
    void missedWordComesFirst_data();
    void missedWordComesFirst();
    void knownSyllablesOnly_data();
    void knownSyllablesOnly();
    void childsModeFindsWordsThatFitItsTiles();

private:
    void startWords(const family::Plan &plan, bool noChild);
    // The children's room, its board its own window, with the only child's plan.
    void startRoom(const family::Plan &plan, ChildRoom::Lock lock = ChildRoom::Lock::None);
    // The word asked, found at once, its presentation dismissed.
    void findRight(FindLetter *find);
    Panel *tileOf(const QString &word) const;

    QTemporaryDir m_audioDir;
    std::unique_ptr<QTemporaryDir> m_cwd;
    std::unique_ptr<DiskAudio> m_audio;
    Words *m_words = nullptr;
    std::unique_ptr<results::Store> m_store;
    std::unique_ptr<ChildRoom> m_room;
};

void TestWyrazyPlansza::initTestCase()
{
    QVERIFY(m_audioDir.isValid());
    m_audio = openDiskOutput(m_audioDir);
}

void TestWyrazyPlansza::init()
{
    m_cwd = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(m_cwd->path()));
    // The record and the plans of this case alone.
    freshUserFolders(m_cwd->filePath(QStringLiteral("home")));
    useRecordings();
    const QDir source(QStringLiteral(TIRNELA_SOURCE_DIR "/Zasoby/Wyrazy"));
    QVERIFY(QDir().mkdir(QStringLiteral("Zasoby/Wyrazy")));
    for (const QString &name : source.entryList({QStringLiteral("*.wav")}, QDir::Files))
        QVERIFY(QFile::copy(source.filePath(name), QStringLiteral("Zasoby/Wyrazy/") + name));
}

void TestWyrazyPlansza::cleanup()
{
    m_words = nullptr;
    m_room.reset();
    stopProgram();
    m_store.reset();
    QDir::setCurrent(QDir::tempPath());
    m_cwd.reset();
}

void TestWyrazyPlansza::startWords(const family::Plan &plan, bool noChild)
{
    if (FOperacje)
        destroyWindows();
    createWindows();
    activities::Setting setting;
    setting.board = FOperacje;
    setting.plan = plan;
    setting.plan.activity = family::Activity::Words;
    setting.noChild = noChild;
    m_words = activities::make(setting).words;
    QVERIFY(m_words);
    FOperacje->show();
    FOperacje->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
}

// A tile the test means to press and that is not there ends the run with what was looked for.
Panel *TestWyrazyPlansza::tileOf(const QString &word) const
{
    for (Panel *tile : FOperacje->tilesByNumber()) {
        if (accessibleName(tile) == word)
            return tile;
    }
    qFatal("no tile shows \"%s\"", qPrintable(word));
}

void TestWyrazyPlansza::tilesShowThePlansFirstWords_data()
{
    QTest::addColumn<QList<int>>("inPlay");
    QTest::addColumn<int>("consonant");
    QTest::addColumn<bool>("noChild");
    QTest::addColumn<bool>("capitals");
    // Each tile's word, its syllables as their colours part them.
    QTest::addColumn<QStringList>("seen");
    const QList<int> every {0, 1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("no child: every letter and consonant")
            << every << 0 << true << false
            << QStringList {"ma-ma", "ta-ta", "la-la", "bu-ty", "lo-dy",
                            "wo-da", "no-ga", "ko-za", "ry-ba"};
    // a o u y, and P M B L.
    QTest::newRow("a child's plan, in capitals")
            << QList<int> {0, 5, 7, 8} << 3 << false << true
            << QStringList {"MA-MA", "LA-LA", "LA-MA", "MA-PA", "LU-PA",
                            "PU-PA", "LA-MY", "BA-BA", "A-PA"};
    // a alone, and P M: fewer words than tiles.
    QTest::newRow("a child's first letters")
            << QList<int> {0} << 1 << false << false
            << QStringList {"ma-ma", "ma-pa", "a-pa", "a-ma"};
}

void TestWyrazyPlansza::tilesShowThePlansFirstWords()
{
    QFETCH(QList<int>, inPlay);
    QFETCH(int, consonant);
    QFETCH(bool, noChild);
    QFETCH(bool, capitals);
    QFETCH(QStringList, seen);
    family::Plan plan;
    for (int tile = 0; tile < kTileCount; ++tile)
        plan.inPlay[size_t(tile)] = inPlay.contains(tile);
    plan.consonant = consonant;
    plan.capitals = capitals;
    startWords(plan, noChild);

    const QList<Panel *> tiles = FOperacje->tilesByNumber();
    QStringList shown;
    for (Panel *tile : tiles) {
        if (tile->isEnabled())
            shown << seenSplit(tile->caption());
    }
    QCOMPARE(shown.join(' '), seen.join(' '));
    for (int i = 0; i < tiles.size(); ++i) {
        if (i >= seen.size()) {
            // Fewer words than tiles: the rest are blank and take no click.
            QCOMPARE(seenSplit(tiles[i]->caption()), QString());
            click(tiles[i]);
            QVERIFY(FOperacje->PFull->isHidden());
            continue;
        }
        const QString word = QString(seen[i]).remove(QLatin1Char('-'));
        // Named by the word in small letters, not by the caption's markup.
        QCOMPARE(accessibleName(tiles[i]), word.toLower());
        // Its word fits the tile, in capitals too.
        QVERIFY2(QFontMetrics(tiles[i]->font()).horizontalAdvance(word.toUpper())
                         <= tiles[i]->contentsRect().width(),
                 qPrintable(word));
    }
}

void TestWyrazyPlansza::pressPresentsTheWordAndReadsItSyllableBySyllable()
{
    startWords(family::Plan(), true);
    // The test drives the steps: a tick of its own would cut a syllable off.
    m_words->TimerSylaba->setInterval(60 * 60 * 1000);
    Panel *koza = tileOf(QStringLiteral("koza"));
    QVERIFY(heardAfter(*m_audio, [koza] { click(koza); }, QStringLiteral("Zasoby/Sylaby/ko.wav")));
    Panel *big = FOperacje->PFull;
    QVERIFY(big->isVisible());
    for (Panel *tile : FOperacje->tilesByNumber())
        QVERIFY(tile->isHidden());
    // Its picture above the word.
    QVERIFY2(big->caption().contains(QStringLiteral("<img src=\":/obrazki/")),
             qPrintable(big->caption()));
    QCOMPARE(seenSplit(big->caption()), QStringLiteral("ko-za"));
    QCOMPARE(m_words->lit(), 0);
    QVERIFY(big->caption().contains(Words::kLitColor.name()));

    QVERIFY(heardAfter(
            *m_audio, [this] { tick(m_words->TimerSylaba); },
            QStringLiteral("Zasoby/Sylaby/za.wav")));
    QCOMPARE(m_words->lit(), 1);
    QVERIFY(heardAfter(
            *m_audio, [this] { tick(m_words->TimerSylaba); },
            QStringLiteral("Zasoby/Wyrazy/koza.wav")));
    QCOMPARE(m_words->lit(), -1);
    QVERIFY(!big->caption().contains(Words::kLitColor.name()));
    QVERIFY(!m_words->TimerSylaba->isActive());

    // The board's own dismissal, after its lock.
    tick(FOperacje->Timer1);
    click(big);
    QVERIFY(big->isHidden());
    QVERIFY(koza->isVisible());
}

void TestWyrazyPlansza::spaceSwitchesTheWholeWords()
{
    startSilentProgram();
    destroyWindows();
    startWords(family::Plan(), true);
    FParametry->CBNoGlos->setChecked(true);
    Panel *first = FOperacje->P1;
    QCOMPARE(seenSplit(first->caption()), QStringLiteral("ma-ma"));
    space();
    QCOMPARE(seenSplit(first->caption()), QStringLiteral("MA-MA"));
    QCOMPARE(seenSplit(FOperacje->P9->caption()), QStringLiteral("RY-BA"));
    // Still named in small letters.
    QCOMPARE(accessibleName(first), QStringLiteral("mama"));
    click(first);
    QCOMPARE(seenSplit(FOperacje->PFull->caption()), QStringLiteral("MA-MA"));
    // Silent, nothing is read.
    QVERIFY(!m_words->TimerSylaba->isActive());
    space();
    QCOMPARE(seenSplit(FOperacje->PFull->caption()), QStringLiteral("ma-ma"));
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    QCOMPARE(seenSplit(first->caption()), QStringLiteral("ma-ma"));
}

// A made-up word's lone vowel is the board's letter, and sounds as its tile does.
void TestWyrazyPlansza::loneVowelSoundsAsItsLetter()
{
    family::Plan plan;
    plan.inPlay.fill(false);
    plan.inPlay[0] = true;
    plan.consonant = 0;
    startWords(plan, false);
    m_words->TimerSylaba->setInterval(60 * 60 * 1000);
    QVERIFY(heardAfter(
            *m_audio, [this] { click(tileOf(QStringLiteral("apa"))); },
            QStringLiteral("Zasoby/P1.wav")));
    QVERIFY(heardAfter(
            *m_audio, [this] { tick(m_words->TimerSylaba); },
            QStringLiteral("Zasoby/Sylaby/pa.wav")));
}

// A syllable that cannot be played is said once, in the board's box, and the reading stops
// there: each syllable after it would open the box again.
void TestWyrazyPlansza::syllableNotPlayedStopsTheReading()
{
    QVERIFY(QFile::remove(QStringLiteral("Zasoby/Sylaby/za.wav")));
    startWords(family::Plan(), true);
    m_words->TimerSylaba->setInterval(60 * 60 * 1000);
    QVERIFY(heardAfter(
            *m_audio, [this] { click(tileOf(QStringLiteral("koza"))); },
            QStringLiteral("Zasoby/Sylaby/ko.wav")));
    QString seen;
    whenModal([&seen](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            seen = box->text();
        modal->close();
    });
    tick(m_words->TimerSylaba);
    QTRY_COMPARE(seen, QStringLiteral("wynik<>True - problem z odegraniem dzwieku.."));
    QVERIFY(!m_words->TimerSylaba->isActive());
}

void TestWyrazyPlansza::startRoom(const family::Plan &plan, ChildRoom::Lock lock)
{
    QVERIFY(family::setPlan(family::kFirstId, plan));
    m_store = std::make_unique<results::Store>();
    m_room = std::make_unique<ChildRoom>(plan.activity, m_store.get(), lock);
    m_room->start();
    QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    QVERIFY(m_room->words());
    m_words = m_room->words();
    // The test drives the reading's steps.
    m_words->TimerSylaba->setInterval(60 * 60 * 1000);
}

void TestWyrazyPlansza::findRight(FindLetter *find)
{
    if (find->state() == FindLetter::State::Waiting)
        tick(find->TimerPytanie);
    QCOMPARE(find->state(), FindLetter::State::Asking);
    click(find->asked());
    QCOMPARE(find->state(), FindLetter::State::Presenting);
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
}

// The word asked is heard, a wrong word answers with its own recording, the right one is
// presented as a click presents it; both answers are kept, with the words in small letters.
void TestWyrazyPlansza::findWordAsksAndKeepsAWrongThenARightAnswer()
{
    startRoom(everyWord(family::Activity::FindWord));
    FindLetter *find = m_room->find();
    QVERIFY(find);
    QVERIFY(heardAfter(
            *m_audio, [find] { tick(find->TimerPytanie); }, QStringLiteral("Zasoby/Gdzie.wav")));
    Panel *asked = find->asked();
    QVERIFY(asked);
    const int askedTile = int(FOperacje->tilesByNumber().indexOf(asked));
    const words::Word word = m_words->shown()[askedTile];
    QVERIFY(heardAfter(
            *m_audio, [find] { tick(find->TimerDalej); },
            QStringLiteral("Zasoby/Wyrazy/%1.wav").arg(word.text)));

    const int wrongTile = (askedTile + 1) % kTileCount;
    Panel *wrong = FOperacje->tilesByNumber()[wrongTile];
    const QString wrongWord = m_words->textOf(wrongTile);
    const QColor before = wrong->color();
    QColor dimmed;
    QVERIFY(heardAfter(
            *m_audio,
            [wrong, &dimmed] {
                click(wrong);
                dimmed = wrong->color();
            },
            QStringLiteral("Zasoby/Wyrazy/%1.wav").arg(wrongWord)));
    QVERIFY(dimmed != before);
    QVERIFY(FOperacje->PFull->isHidden());
    QCOMPARE(find->state(), FindLetter::State::Asking);
    // After the clicked word, the one asked again.
    QVERIFY(heardAfter(
            *m_audio, [find] { tick(find->TimerDalej); },
            QStringLiteral("Zasoby/Wyrazy/%1.wav").arg(word.text)));

    QVERIFY(heardAfter(
            *m_audio, [asked] { click(asked); },
            QString::fromUtf8(words::soundPath(word.syllables[0]))));
    QCOMPARE(find->state(), FindLetter::State::Presenting);
    QCOMPARE(find->stars(), 1);
    Panel *big = FOperacje->PFull;
    QVERIFY(big->isVisible());
    QCOMPARE(seenSplit(big->caption()), splitOf(word));
    QCOMPARE(big->caption().contains(QStringLiteral("<img")), !word.picture.isEmpty());
    QCOMPARE(m_words->lit(), 0);
    QVERIFY(m_words->TimerSylaba->isActive());
    // The reading goes on to its end, and the cheer waits for it.
    QVERIFY(heardAfter(
            *m_audio, [this] { tick(m_words->TimerSylaba); },
            QString::fromUtf8(words::soundPath(word.syllables[1]))));
    QVERIFY(find->TimerDalej->interval() > int(word.syllables.size()) * 900);

    settle(*m_store);
    const QList<QStringList> rows = spreadsheetRows();
    QCOMPARE(rows.size(), qsizetype(2));
    for (const QStringList &row : rows) {
        QCOMPARE(row.value(3), results::kFindWord);
        QCOMPARE(row.value(4), word.text);
    }
    QCOMPARE(rows[0].value(6), wrongWord);
    QCOMPARE(rows[0].value(7), QStringLiteral("nie"));
    QCOMPARE(rows[1].value(6), word.text);
    QCOMPARE(rows[1].value(7), QStringLiteral("tak"));
}

// The word is up to be read, without its sound or its picture; a mark plays the word and shows
// its picture, and each mark is kept.
void TestWyrazyPlansza::sayWordShowsTheWordUnreadAndKeepsTheMarks()
{
    startRoom(everyWord(family::Activity::SayWord));
    SayLetter *say = m_room->say();
    QVERIFY(say);
    QTRY_COMPARE(say->state(), SayLetter::State::Showing);
    Panel *big = FOperacje->PFull;
    const words::Word first = m_words->shown()[say->shown()];
    QCOMPARE(seenSplit(big->caption()), splitOf(first));
    QVERIFY(!big->caption().contains(QStringLiteral("<img")));
    QVERIFY(!m_words->TimerSylaba->isActive());
    QCOMPARE(accessibleName(big), first.text);
    for (Panel *tile : FOperacje->tilesByNumber())
        QVERIFY(tile->isHidden());

    QVERIFY(heardAfter(
            *m_audio, [say] { click(say->Pasek->BDobrze); },
            QStringLiteral("Zasoby/Wyrazy/%1.wav").arg(first.text)));
    QCOMPARE(big->caption().contains(QStringLiteral("<img")), !first.picture.isEmpty());
    fire(say->TimerDalej);
    QCOMPARE(say->state(), SayLetter::State::Showing);
    const QString second = m_words->textOf(say->shown());
    QCOMPARE(accessibleName(big), second);
    click(say->Pasek->BZle);

    settle(*m_store);
    const QList<QStringList> rows = spreadsheetRows();
    QCOMPARE(rows.size(), qsizetype(2));
    QCOMPARE(rows[0].value(3), results::kSayWord);
    QCOMPARE(rows[0].value(4), first.text);
    QCOMPARE(rows[0].value(6), first.text);
    QCOMPARE(rows[0].value(7), QStringLiteral("tak"));
    QCOMPARE(rows[1].value(3), results::kSayWord);
    QCOMPARE(rows[1].value(4), second);
    QCOMPARE(rows[1].value(6), QString());
    QCOMPARE(rows[1].value(7), QStringLiteral("nie"));
}

// A word a child presents is a round of "Wyrazy" in the children's room; the board made with
// nothing to keep (no child known) writes no record at all.
void TestWyrazyPlansza::wordsHeardAreKeptInTheChildrensRoomOnly()
{
    startWords(family::Plan(), true);
    FParametry->CBNoGlos->setChecked(true);
    click(tileOf(QStringLiteral("koza")));
    QVERIFY(FOperacje->PFull->isVisible());
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    QVERIFY(!QFileInfo::exists(results::defaultFile()));
    destroyWindows();

    startRoom(everyWord(family::Activity::Words));
    FParametry->CBNoGlos->setChecked(true);
    click(tileOf(QStringLiteral("koza")));
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    click(tileOf(QStringLiteral("mama")));
    settle(*m_store);
    const QList<QStringList> rows = spreadsheetRows();
    QCOMPARE(rows.size(), qsizetype(2));
    const QStringList words {"koza", "mama"};
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(rows[i].value(3), results::kWordHeard);
        QCOMPARE(rows[i].value(4), words[i]);
        QCOMPARE(rows[i].value(6), words[i]);
        // Heard, not asked: neither right nor wrong.
        QCOMPARE(rows[i].value(7), QString());
    }
}

void TestWyrazyPlansza::nextNineWordsAfterASet_data()
{
    QTest::addColumn<int>("activity");
    QTest::newRow("Znajdź wyraz") << int(family::Activity::FindWord);
    QTest::newRow("Powiedz wyraz") << int(family::Activity::SayWord);
}

// Each word of the nine is asked once, then the next nine of the plan's words come.
void TestWyrazyPlansza::nextNineWordsAfterASet()
{
    QFETCH(int, activity);
    startRoom(everyWord(family::Activity(activity)));
    FParametry->CBNoGlos->setChecked(false);
    const QStringList planned = textsOf(m_words->planned());
    QVERIFY2(planned.size() > 2 * kTileCount, qPrintable(planned.join(' ')));
    QCOMPARE(textsOf(m_words->shown()), planned.mid(0, kTileCount));

    QStringList asked;
    if (FindLetter *find = m_room->find()) {
        for (int round = 0; round < kTileCount; ++round) {
            tick(find->TimerPytanie);
            QVERIFY(find->asked());
            asked << m_words->textOf(int(FOperacje->tilesByNumber().indexOf(find->asked())));
            findRight(find);
        }
        QCOMPARE(find->state(), FindLetter::State::Celebrating);
        tickUntilStopped(find->TimerBrawo, FindLetter::kCelebrationTicks + 1);
        QCOMPARE(find->state(), FindLetter::State::Waiting);
        tick(find->TimerPytanie);
        QVERIFY(find->asked());
        QVERIFY(planned.mid(kTileCount, kTileCount)
                        .contains(m_words->textOf(
                                int(FOperacje->tilesByNumber().indexOf(find->asked())))));
    } else {
        SayLetter *say = m_room->say();
        QVERIFY(say);
        QTRY_COMPARE(say->state(), SayLetter::State::Showing);
        for (int round = 0; round < kTileCount; ++round) {
            QCOMPARE(say->state(), SayLetter::State::Showing);
            asked << m_words->textOf(say->shown());
            click(round % 2 ? say->Pasek->BZle : say->Pasek->BDobrze);
            fire(say->TimerDalej);
        }
        QCOMPARE(say->state(), SayLetter::State::Showing);
        QCOMPARE(accessibleName(FOperacje->PFull), m_words->textOf(say->shown()));
        QVERIFY(planned.mid(kTileCount, kTileCount).contains(m_words->textOf(say->shown())));
    }
    asked.sort();
    QStringList first = planned.mid(0, kTileCount);
    first.sort();
    QCOMPARE(asked, first);
    QCOMPARE(textsOf(m_words->shown()), planned.mid(kTileCount, kTileCount));
}

// The words' weights come from the record's levels of each word, the syllables known from the
// consonants' syllables at their level.
void TestWyrazyPlansza::weightsFromTheRecordsWords()
{
    using results::Level;
    results::Summary summary;
    results::WordProgress koza;
    koza.word = QStringLiteral("koza");
    koza.found = Level::Practising;
    koza.missedBefore = true;
    results::WordProgress mama;
    mama.word = QStringLiteral("mama");
    mama.found = Level::Known;
    mama.named = Level::Known;
    results::WordProgress lody;
    lody.word = QStringLiteral("lody");
    lody.named = Level::Known; // never asked to be found
    results::WordProgress buty;
    buty.word = QStringLiteral("buty");
    buty.found = Level::Known;
    buty.named = Level::Practising; // missed today only
    results::WordProgress woda;
    woda.word = QStringLiteral("woda");
    woda.heard = 3; // heard, never asked
    summary.words = {koza, mama, lody, buty, woda};
    results::ConsonantProgress m;
    m.consonant = QStringLiteral("m");
    m.syllables = QList<Level>(kTileCount, Level::New);
    m.syllables[0] = Level::Known;     // ma
    m.syllables[5] = Level::Practising; // mo
    m.syllables[8] = Level::Known;     // my
    summary.consonants = {m};

    results::Weights today = results::weightsFrom(summary);
    QVERIFY(today.missedWords.isEmpty());
    QVERIFY(today.knownWords.isEmpty());
    QCOMPARE(today.knownSyllables, (QStringList {"ma", "my"}));

    summary.earlierDays = true;
    const results::Weights weights = results::weightsFrom(summary);
    QCOMPARE(weights.missedWords, QStringList {"koza"});
    QCOMPARE(weights.knownWords, (QStringList {"mama", "lody"}));
    QCOMPARE(weights.knownSyllables, (QStringList {"ma", "my"}));
}

void TestWyrazyPlansza::missedWordComesFirst_data()
{
    QTest::addColumn<bool>("later");
    QTest::newRow("weights read before the board shows") << false;
    QTest::newRow("weights read once it shows") << true;
}

// Words missed on earlier days are on the first nine tiles and asked once more; a known one
// waits for a later set.
void TestWyrazyPlansza::missedWordComesFirst()
{
    QFETCH(bool, later);
    createWindows();
    activities::Setting setting;
    setting.board = FOperacje;
    setting.plan = everyWord(family::Activity::FindWord);
    setting.keep = [](const results::Round &) { };
    results::Weights weights;
    // Words past the first nine, and one of them.
    weights.missedWords = {QStringLiteral("mama"), QStringLiteral("sowa")};
    weights.knownWords = {QStringLiteral("tata")};
    setting.weights = [weights, later](std::function<void(const results::Weights &)> take) {
        if (later)
            QTimer::singleShot(0, FOperacje, [take, weights] { take(weights); });
        else
            take(weights);
    };
    const activities::Made made = activities::make(setting);
    m_words = made.words;
    QVERIFY(m_words && made.find);
    const QStringList planned = textsOf(m_words->planned());
    QVERIFY2(planned.contains(QStringLiteral("sowa")), qPrintable(planned.join(' ')));
    FOperacje->show();
    QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    QTRY_COMPARE(m_words->textOf(0), QStringLiteral("mama"));
    QCOMPARE(m_words->textOf(1), QStringLiteral("sowa"));
    QVERIFY(!textsOf(m_words->shown()).contains(QStringLiteral("tata")));
    QCOMPARE(m_words->planned().constLast().text, QStringLiteral("tata"));
    QCOMPARE(made.find->set().count(0), qsizetype(2));
    QCOMPARE(made.find->set().count(1), qsizetype(2));
    // The first word asked is one of the set, and the set begins once.
    tick(made.find->TimerPytanie);
    QVERIFY(made.find->asked());
    QCOMPARE(made.find->set().size(), qsizetype(kTileCount));
    QCOMPARE(int(FOperacje->tilesByNumber().indexOf(made.find->asked())),
             made.find->set().constFirst());
}

void TestWyrazyPlansza::knownSyllablesOnly_data()
{
    QTest::addColumn<QStringList>("known");
    QTest::addColumn<QStringList>("shown");
    // a alone, and P M: mama, mapa, apa, ama.
    QTest::newRow("ma known: a lone a counts") << QStringList {"ma"}
                                               << QStringList {"mama", "ama"};
    QTest::newRow("pa and ma known") << QStringList {"pa", "ma", "mo"}
                                     << QStringList {"mama", "mapa", "apa", "ama"};
    QTest::newRow("none known: the plan's words") << QStringList {}
                                                  << QStringList {"mama", "mapa", "apa", "ama"};
    QTest::newRow("another consonant's only: the plan's words")
            << QStringList {"ta", "la"} << QStringList {"mama", "mapa", "apa", "ama"};
}

// Only the words whose syllables the child knows; the other tiles blank, dead and never asked;
// never an empty board.
void TestWyrazyPlansza::knownSyllablesOnly()
{
    QFETCH(QStringList, known);
    QFETCH(QStringList, shown);
    family::Plan plan;
    plan.activity = family::Activity::FindWord;
    plan.inPlay.fill(false);
    plan.inPlay[0] = true;
    plan.consonant = 1;
    plan.knownSyllablesOnly = true;
    createWindows();
    activities::Setting setting;
    setting.board = FOperacje;
    setting.plan = plan;
    setting.keep = [](const results::Round &) { };
    setting.weights = [known](std::function<void(const results::Weights &)> take) {
        results::Weights weights;
        weights.knownSyllables = known;
        QTimer::singleShot(0, FOperacje, [take, weights] { take(weights); });
    };
    const activities::Made made = activities::make(setting);
    m_words = made.words;
    QVERIFY(m_words && made.find);
    FOperacje->show();
    QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    QTRY_COMPARE(textsOf(m_words->shown()), shown);
    const QList<Panel *> tiles = FOperacje->tilesByNumber();
    for (int tile = 0; tile < kTileCount; ++tile) {
        QCOMPARE(tiles[tile]->isEnabled(), tile < shown.size());
        QCOMPARE(accessibleName(tiles[tile]).trimmed(), shown.value(tile));
    }
    for (int tile : made.find->set())
        QVERIFY2(tile < shown.size(), qPrintable(QString::number(tile)));
    click(tiles[kTileCount - 1]);
    QVERIFY(FOperacje->PFull->isHidden());
}

// "Wyrazy" shows the first nine; its key below the tiles turns to the next nine, and round to
// the first, but never while a word is up; with nine words or fewer it does nothing.
void TestWyrazyPlansza::nextKeyTurnsToTheNextNine()
{
    startWords(family::Plan(), true);
    FParametry->CBNoGlos->setChecked(true);
    QVERIFY(m_words->Pasek);
    QPushButton *next = m_words->Pasek->BDalej;
    QVERIFY(next->isVisible());
    QCOMPARE(next->text(), QStringLiteral("Dalej ›"));
    // Below the tiles, inside the window.
    QVERIFY(next->mapTo(FOperacje, QPoint(0, 0)).y()
            >= FOperacje->P9->mapTo(FOperacje, QPoint(0, FOperacje->P9->height())).y());
    QVERIFY(FOperacje->rect().contains(QRect(next->mapTo(FOperacje, QPoint(0, 0)), next->size())));
    const QStringList planned = textsOf(m_words->planned());
    QVERIFY(planned.size() > 2 * kTileCount);
    QVERIFY(next->isEnabled());
    click(next);
    QCOMPARE(textsOf(m_words->shown()), planned.mid(kTileCount, kTileCount));
    QCOMPARE(accessibleName(FOperacje->P1), planned[kTileCount]);

    click(FOperacje->P1);
    QVERIFY(FOperacje->PFull->isVisible());
    QVERIFY(!next->isEnabled());
    click(next);
    QCOMPARE(accessibleName(FOperacje->PFull), planned[kTileCount]);
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    QVERIFY(next->isEnabled());

    // Round to the first nine after the last words.
    const int sets = int((planned.size() + kTileCount - 1) / kTileCount);
    for (int set = 1; set < sets; ++set)
        click(next);
    QCOMPARE(textsOf(m_words->shown()), planned.mid(0, kTileCount));

    family::Plan few;
    few.inPlay.fill(false);
    few.inPlay[0] = true;
    few.consonant = 1;
    startWords(few, false);
    QVERIFY(!m_words->Pasek->BDalej->isEnabled());
}

// The child's mode scales the tiles and their letters in pixels: the words still fit, the word
// asked is found and kept.
void TestWyrazyPlansza::childsModeFindsWordsThatFitItsTiles()
{
    startRoom(everyWord(family::Activity::FindWord), ChildRoom::Lock::ChildsMode);
    QVERIFY(m_room->child());
    FindLetter *find = m_room->find();
    QVERIFY(find);
    const QList<Panel *> tiles = FOperacje->tilesByNumber();
    QTRY_VERIFY(tiles[0]->width() > 200);
    QVERIFY(tiles[0]->font().pixelSize() > 0);
    // Every set, the longest words among them.
    const qsizetype sets = (m_words->planned().size() + kTileCount - 1) / kTileCount;
    for (qsizetype set = 0; set < sets; ++set) {
        for (int tile = 0; tile < kTileCount; ++tile) {
            const QString word = m_words->textOf(tile).toUpper();
            QVERIFY2(QFontMetrics(tiles[tile]->font()).horizontalAdvance(word)
                             <= tiles[tile]->contentsRect().width(),
                     qPrintable(word));
        }
        m_words->nextSet();
    }
    tick(find->TimerPytanie);
    QVERIFY(find->asked());
    const QString asked
            = m_words->textOf(int(FOperacje->tilesByNumber().indexOf(find->asked())));
    findRight(find);
    settle(*m_store);
    const QList<QStringList> rows = spreadsheetRows();
    QCOMPARE(rows.size(), qsizetype(1));
    QCOMPARE(rows[0].value(3), results::kFindWord);
    QCOMPARE(rows[0].value(4), asked);
    QCOMPARE(rows[0].value(7), QStringLiteral("tak"));
}

void TestWyrazyPlansza::childNoParentNamedHasEveryConsonantsWords_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<int>("consonant");
    QTest::addColumn<QString>("first");
    QTest::newRow("no child named, nothing played") << false << 0 << "mama tata lala";
    QTest::newRow("no child named, at M") << false << 1 << "mama mapa pupa";
    QTest::newRow("a child named, at P") << true << 0 << "pupa apa opo";
}

// The room keeps the words to the consonants the plan says the child has met; for the child no
// parent named, still at the first one, nothing says so, and the words are as with no child.
void TestWyrazyPlansza::childNoParentNamedHasEveryConsonantsWords()
{
    QFETCH(bool, named);
    QFETCH(int, consonant);
    QFETCH(QString, first);
    if (named)
        QVERIFY(family::add(QStringLiteral("Ola"), true));
    QCOMPARE(family::onlyFirstChild(), !named);
    family::Plan plan = everyWord(family::Activity::Words);
    plan.consonant = consonant;
    QVERIFY(family::setPlan(family::children().constFirst().id, plan));
    m_store = std::make_unique<results::Store>();
    m_room = std::make_unique<ChildRoom>(plan.activity, m_store.get(), ChildRoom::Lock::None);
    m_room->start();
    QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    QVERIFY(m_room->words());
    QCOMPARE(textsOf(m_room->words()->shown()).mid(0, 3).join(' '), first);
}

TIRNELA_TEST_MAIN(TestWyrazyPlansza)
#include "tst_wyrazy_plansza.moc"
