// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "Sylaby": the syllable board on the real windows, its recordings, and the syllables in the
// child's mode and in "Znajdź", heard through SDL's disk driver.
#include "diskaudio.h"
#include "fixture.h"
#include "logic/family.h"
#include "logic/results.h"
#include "logic/sounds.h"
#include "logic/syllables.h"
#include "modes/activities.h"
#include "modes/childroom.h"
#include "modes/u_dziecko.h"
#include "modes/u_sylaby.h"
#include "modes/u_wyrazy.h"
#include "modes/u_znajdz.h"
#include "platform/soundfiles.h"
#include "record.h"
#include "room.h"

#include <QAccessible>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cmath>

using namespace fixture;

namespace {

// The syllables of each consonant on the tiles P1 to P9, "-" where the tile is dead.
const QList<std::pair<QString, QString>> kCaptions = {
        {"P", "pa pą pe pę pi po pó pu py"}, {"M", "ma mą me mę mi mo mó mu my"},
        {"B", "ba bą be bę bi bo bó bu by"}, {"L", "la lą le lę li lo ló lu -"},
        {"F", "fa fą fe fę fi fo fó fu fy"}, {"W", "wa wą we wę wi wo wó wu wy"},
        {"T", "ta tą te tę ti to tó tu ty"}, {"D", "da dą de dę di do dó du dy"},
        {"K", "ka ką ke kę ki ko kó ku -"},  {"G", "ga gą ge gę gi go gó gu -"},
        {"N", "na ną ne nę ni no nó nu ny"}, {"S", "sa są se sę si so só su sy"},
        {"Z", "za zą ze zę zi zo zó zu zy"}, {"C", "ca cą ce cę ci co có cu cy"},
        {"Ł", "ła łą łe łę - ło łó łu ły"},  {"J", "ja ją je ję - jo jó ju -"},
        {"R", "ra rą re rę ri ro ró ru ry"}, {"H", "ha hą he hę hi ho hó hu hy"},
};

// The closed syllables of two consonants, each with tiles Polish leaves unwritten.
const QList<std::pair<QString, QString>> kClosedCaptions = {
        {"M", "am - em - im om óm um ym"},
        {"Ł", "ał ął eł - ił oł ół uł ył"},
};

// The pairs "PA–AP" of two consonants: one pair a row, a pair gone where Polish does not write
// one of its syllables ("łi").
const QList<std::pair<QString, QString>> kPairCaptions = {
        {"P", "pa ap - - pi ip - pu up"},
        {"Ł", "ła ał - - - - - łu uł"},
};

// Keeps the "-" of a dead tile in the list, so the index of a syllable is the index of its tile
// and of its vowel: for "K" index 8 is "-". An unknown consonant gives an empty list.
QStringList syllablesOf(const QString &consonant)
{
    for (const auto &[key, row] : kCaptions) {
        if (key == consonant)
            return row.split(QLatin1Char(' '));
    }
    return {};
}

// Reads the name as assistive technology would get it, which may differ from the painted caption.
// A widget without an accessible interface gives an empty string.
QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

double rms(const QList<qint16> &samples)
{
    // The squares are summed as doubles, since a second or so of loud 16-bit samples would
    // overflow an int.
    double sum = 0;
    for (qint16 s : samples)
        sum += double(s) * s;
    // An empty list counts as silence; without this test it would divide by nought.
    return samples.isEmpty() ? 0 : std::sqrt(sum / samples.size());
}

// Two recordings are one when they are as long and their difference is quiet beside them: the
// same phonemes said twice by the synthesiser.
bool sameRecording(const QList<qint16> &a, const QList<qint16> &b)
{
    // Two per cent of the first length is allowed, in whole samples: beside 10000 samples, 9800
    // still pass and 9799 do not. The limit is taken from the first argument, so swapping the two
    // can change a borderline result.
    if (std::abs(a.size() - b.size()) > a.size() / 50)
        return false;
    // Just the common length is compared. The subtraction is done in int and clamped, because two
    // 16-bit samples can lie up to 65535 apart and a plain cast would wrap a large difference into
    // a small one.
    QList<qint16> difference;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        difference << qint16(std::clamp(int(a[i]) - int(b[i]), -32768, 32767));
    // With a first recording of rms 5000 the difference must stay below 500. Two silent recordings
    // are not the same by this test, as 0 < 0 is false.
    return rms(difference) < 0.1 * rms(a);
}


// What the store kept of each round asked, oldest first, once it has written them all.
QStringList keptAsked(results::Store &store)
{
    const WrittenRecord record(store);
    if (!record.written())
        return {QStringLiteral("(the store did not write)")};
    QStringList kept;
    QSqlQuery query(record.database());
    if (!record.open() || !query.exec(QStringLiteral("SELECT asked FROM rounds ORDER BY at")))
        kept << QStringLiteral("(the file could not be read)");
    while (query.next())
        kept << query.value(0).toString();
    return kept;
}

// The first child's summary as the parent's page gets it, or none within 20 s.
std::optional<results::Summary> summaryOf(results::Store &store)
{
    std::optional<results::Summary> summary;
    store.summary(1, QDate::currentDate(),
                  [&summary](const results::Summary &read) { summary = read; });
    (void)QTest::qWaitFor([&summary] { return summary.has_value(); }, 20000);
    return summary;
}

// The rows of a table of captions, one a consonant, its tiles' texts in the column named.
void addConsonantRows(const char *column, const QList<std::pair<QString, QString>> &table)
{
    QTest::addColumn<QString>("consonant");
    QTest::addColumn<QStringList>(column);
    for (const auto &[consonant, row] : table)
        QTest::addRow("%s", qPrintable(consonant)) << consonant << row.split(QLatin1Char(' '));
}

// What tools/dead-syllables.sh finds missing from Debian's word list, or none where it did not
// run through (the test has failed then).
std::optional<QStringList> deadSyllablesOfTheWordList(const QStringList &options)
{
    std::optional<QStringList> found;
    [&] {
        QProcess script;
        script.start(QStringLiteral("bash"),
                     QStringList {QStringLiteral(TIRNELA_SOURCE_DIR "/tools/dead-syllables.sh")}
                             + options);
        QVERIFY(script.waitForFinished(60000));
        QVERIFY2(script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0,
                 script.readAllStandardError().constData());
        found = QString::fromUtf8(script.readAllStandardOutput())
                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }();
    return found;
}

// A recording of the program's own as the syllables' are made: streamed, a quarter to
// nine-tenths of a second, levelled as the letters are (near full scale, never clipped). Its
// samples, or none where it is not (the test has failed then).
std::optional<QList<qint16>> levelledSamples(const QString &file)
{
    std::optional<QList<qint16>> samples;
    [&] {
        QVERIFY2(wavKind(file) == WavKind::Streamed, qPrintable(file));
        const qint64 ms = wavDurationMs(file);
        QVERIFY2(ms >= 250 && ms <= 900, qPrintable(QStringLiteral("%1: %2 ms").arg(file).arg(ms)));
        const QList<qint16> heard = wavSamples(file);
        const auto [low, high] = std::minmax_element(heard.cbegin(), heard.cend());
        const int peak = std::max(-int(*low), int(*high));
        QVERIFY2(peak > 26000 && peak < 32767, qPrintable(file));
        samples = heard;
    }();
    return samples;
}

// The press an assistive technology makes; false where the widget offers none.
bool pressedAccessibly(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    if (!face || !face->actionInterface())
        return false;
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

} // namespace

class TestSylaby : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void captionsForEveryConsonant_data();
    void captionsForEveryConsonant();
    void deadSyllablesAreThoseTheWordListLacks();
    void spaceSwitchesWholeSyllables_data();
    void spaceSwitchesWholeSyllables();
    void pressPresentsTheSyllableAndIsHeard();
    void usersOwnSyllableWinsForItsTileOnly();
    void parentsOwnSyllableAndWordAreReadOnTheWordsBoard();
    void missingSyllableGivesTheBoardsBox();
    void everySyllableIsRecordedPlayableAndDistinct();
    void keysBesideTheTilesOnTheBoardAndInTheChildsMode();
    void findingAsksTheConsonantsSyllables();
    void findingMovesOnAfterASetOnlyWhereTheParentChose_data();
    void findingMovesOnAfterASetOnlyWhereTheParentChose();
    void childsKeyMidSetWaitsForTheSetToEnd_data();
    void childsKeyMidSetWaitsForTheSetToEnd();
    void markedKeyAgainLeavesTheSetAsItIs();
    void closedSyllablesOnTheTiles_data();
    void closedSyllablesOnTheTiles();
    void deadClosedSyllablesAreThoseNoWordEndsIn();
    void pressOfAClosedSyllableIsHeard();
    void closedKeptAcrossConsonantsAndTillTheSetsEnd();
    void findingAsksClosedSyllablesAndTheRecordKeepsThem();
    void pairsOnTheTiles_data();
    void pairsOnTheTiles();
    void findingAsksThePairsAndTheRecordKeepsThem();

private:
    void startSyllables(ChildMode *child = nullptr, FindLetter **find = nullptr);
    // "Znajdź sylabę" on a board the child's mode has just made anew.
    FindLetter *startFindingInTheChildsMode();
    // The board with the voice off, the consonant chosen; the tiles' texts then.
    QStringList showSilently(const QString &consonant);
    void checkTiles(const QStringList &row);
    Panel *stripButton(const QString &name) const;
    Panel *closedKey() const;
    Panel *pairsKey() const;
    Panel *key(const QString &consonant) const;
    Panel *tileOf(const QString &syllable) const;
    bool clickAndHear(QWidget *target, const QString &recording);
    void earnStar(FindLetter *find);

    // Declared before m_audio, so it is destroyed after it: the output's folder outlasts the
    // output.
    QTemporaryDir m_audioDir;
    std::unique_ptr<QTemporaryDir> m_cwd;
    std::unique_ptr<DiskAudio> m_audio;
    Syllables *m_syllables = nullptr;
};

void TestSylaby::initTestCase()
{
    QVERIFY(m_audioDir.isValid());
    m_audio = openDiskOutput(m_audioDir);
}

void TestSylaby::init()
{
    // Recordings are looked up as "Zasoby/..." relative to the current folder. A new folder for
    // each test lets one test delete a recording without the next one missing it.
    m_cwd = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(m_cwd->path()));
    useRecordings();
}

void TestSylaby::cleanup()
{
    // The pointer is dropped before the program is stopped, so nothing can reach the old board
    // through it.
    m_syllables = nullptr;
    stopProgram();
    // A recording left here would win over the program's own in the next test.
    QDir(userSoundFolder()).removeRecursively();
    // The process leaves the folder before it is removed; otherwise its current folder would no
    // longer exist, and some systems refuse to remove a folder in use.
    QDir::setCurrent(QDir::tempPath());
    m_cwd.reset();
}

void TestSylaby::startSyllables(ChildMode *child, FindLetter **find)
{
    // A child's mode is made on the board it is given.
    if (FOperacje && !child)
        destroyWindows();
    if (!FOperacje)
        createWindows();
    m_syllables = new Syllables(FOperacje, child ? Syllables::Keys::WaitForTheSet
                                                     : Syllables::Keys::ChooseAtOnce);
    if (find) {
        *find = new FindLetter(FOperacje, 20261217);
        m_syllables->askedBy(*find);
    }
    if (child)
        child->show();
    else
        FOperacje->show();
    FOperacje->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
}

FindLetter *TestSylaby::startFindingInTheChildsMode()
{
    destroyWindows();
    createWindows();
    FindLetter *find = nullptr;
    startSyllables(new ChildMode(FOperacje), &find);
    return find;
}

QStringList TestSylaby::showSilently(const QString &consonant)
{
    startSyllables();
    FParametry->CBNoGlos->setChecked(true);
    click(key(consonant));
    return captions();
}

// The tiles show the row, "-" a dead tile, which no hand and no assistive technology wakes.
void TestSylaby::checkTiles(const QStringList &row)
{
    const QList<Panel *> tiles = FOperacje->tilesByNumber();
    for (int i = 0; i < tiles.size(); ++i) {
        const bool dead = row[i] == QLatin1String("-");
        QCOMPARE(tiles[i]->caption(), dead ? QString() : row[i]);
        QCOMPARE(tiles[i]->isEnabled(), !dead);
        if (dead) {
            click(tiles[i]);
            tiles[i]->press();
            QVERIFY(!FOperacje->PFull->isVisible());
            QVERIFY(tiles[i]->isVisible());
        } else {
            QCOMPARE(accessibleName(tiles[i]), row[i]);
        }
    }
}

// A key or a tile the test means to press and that is not there ends the run at once, with what
// was looked for: a click on nothing would pass or crash without saying why.
Panel *TestSylaby::key(const QString &consonant) const
{
    for (Panel *k : m_syllables->Spolgloski->keys()) {
        if (k->caption() == consonant)
            return k;
    }
    qFatal("no key %s", qPrintable(consonant));
}

// Found as a child's helper finds it: the strip's button of that name.
Panel *TestSylaby::stripButton(const QString &name) const
{
    for (auto *panel : m_syllables->Spolgloski->findChildren<Panel *>()) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(panel);
        if (face && face->role() == QAccessible::Button && face->text(QAccessible::Name) == name
            && panel->isVisible())
            return panel;
    }
    qFatal("no key \"%s\" on the strip", qPrintable(name));
}

Panel *TestSylaby::closedKey() const
{
    return stripButton(QStringLiteral("PA ↔ AP"));
}

Panel *TestSylaby::pairsKey() const
{
    return stripButton(QStringLiteral("PA–AP"));
}

// The match is exact, case included: "pą" is not found while the board shows "PĄ". A dead tile has
// an empty caption, so no syllable finds it.
Panel *TestSylaby::tileOf(const QString &syllable) const
{
    for (Panel *tile : FOperacje->tilesByNumber()) {
        if (tile->caption() == syllable)
            return tile;
    }
    qFatal("no tile shows \"%s\"", qPrintable(syllable));
}

bool TestSylaby::clickAndHear(QWidget *target, const QString &recording)
{
    return heardAfter(
            *m_audio, [target] { click(target); }, recording);
}

void TestSylaby::captionsForEveryConsonant_data()
{
    addConsonantRows("syllables", kCaptions);
}

void TestSylaby::captionsForEveryConsonant()
{
    QFETCH(QString, consonant);
    QFETCH(QStringList, syllables);
    startSyllables();
    // The keys in the method's order, named by their consonant in capitals.
    QStringList keys;
    for (Panel *k : m_syllables->Spolgloski->keys())
        keys << accessibleName(k);
    QCOMPARE(keys.join(QString()), QStringLiteral("PMBLFWTDKGNSZCŁJRH"));

    Panel *chosen = key(consonant);
    QVERIFY(chosen);
    click(chosen);
    QCOMPARE(chosen->frameShadow(), QFrame::Sunken);
    for (Panel *other : m_syllables->Spolgloski->keys())
        QCOMPARE(other->frameShadow(), other == chosen ? QFrame::Sunken : QFrame::Raised);
    checkTiles(syllables);
}

// The table of syllables against Debian's Polish word list, as the script reads it; without the
// list (the package wpolish) this fails.
void TestSylaby::deadSyllablesAreThoseTheWordListLacks()
{
#ifdef Q_OS_WIN
    QSKIP("the word list is Debian's: the Linux run reads it");
#endif
    std::optional<QStringList> found = deadSyllablesOfTheWordList({});
    if (!found)
        return;
    QStringList dead;
    for (int c = 0; c < syllables::consonants().size(); ++c) {
        for (int tile = 0; tile < kTileCount; ++tile) {
            if (syllables::syllable(c, tile).isEmpty())
                dead << syllables::consonants()[c] + syllables::vowel(tile);
        }
    }
    found->sort();
    dead.sort();
    QCOMPARE(dead, *found);
}

void TestSylaby::spaceSwitchesWholeSyllables_data()
{
    // The capitals are written out, not derived, so that ą, ę, ł and ó are checked against a fixed
    // spelling; "zi" is the plain case.
    QTest::addColumn<QString>("consonant");
    QTest::addColumn<QString>("small");
    QTest::addColumn<QString>("capital");
    QTest::newRow("pą") << "P"
                        << "pą"
                        << "PĄ";
    QTest::newRow("kę") << "K"
                        << "kę"
                        << "KĘ";
    QTest::newRow("łó") << "Ł"
                        << "łó"
                        << "ŁÓ";
    QTest::newRow("zi") << "Z"
                        << "zi"
                        << "ZI";
}

void TestSylaby::spaceSwitchesWholeSyllables()
{
    QFETCH(QString, consonant);
    QFETCH(QString, small);
    QFETCH(QString, capital);
    const QStringList smallRow = showSilently(consonant);
    space();
    QStringList capitalRow;
    for (const QString &s : smallRow)
        capitalRow << s.toUpper();
    QCOMPARE(captions(), capitalRow);
    space();
    QCOMPARE(captions(), smallRow);

    // The big syllable switches alone; the tiles keep their case under it.
    Panel *tile = tileOf(small);
    QVERIFY(tile);
    click(tile);
    QCOMPARE(FOperacje->PFull->caption(), small);
    // Back and forth at each press, the tiles under it as they were.
    for (const QString &shown : {capital, small, capital}) {
        space();
        QCOMPARE(FOperacje->PFull->caption(), shown);
        QCOMPARE(captions(), smallRow);
    }
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    QCOMPARE(captions(), smallRow);
    // The case stays with a new consonant.
    space();
    click(key(QStringLiteral("M")));
    QCOMPARE(captions().first(), QStringLiteral("MA"));
    QCOMPARE(FOperacje->P2->caption(), QStringLiteral("MĄ"));
}

void TestSylaby::pressPresentsTheSyllableAndIsHeard()
{
    startSyllables();
    // The replay button is pressed further down, so its setting must be on before the syllable is
    // presented.
    FParametry->CBReplay->setChecked(true);
    click(key(QStringLiteral("B")));
    Panel *tile = tileOf(QStringLiteral("bę"));
    QVERIFY(tile);
    const QString recording = QStringLiteral("Zasoby/Sylaby/bę.wav");
    QVERIFY(clickAndHear(tile, recording));
    // As the board presents a letter: the big syllable in the letter's colour, the lock, the
    // pointer hidden; the keys go with the tiles.
    QVERIFY(FOperacje->PFull->isVisible());
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("bę"));
    QVERIFY(!m_syllables->Spolgloski->isVisible());
    QVERIFY(FOperacje->Timer1->isActive());
    // The count is -1 while the pointer is hidden and must be back at exactly 0 after the lock, or
    // hides and shows would drift apart over many presses.
    QCOMPARE(pointerDisplayCount(), -1);
    QVERIFY(clickAndHear(FOperacje->BReplay, recording));
    tick(FOperacje->TimerBReplay);
    tick(FOperacje->Timer1);
    QCOMPARE(pointerDisplayCount(), 0);
    click(FOperacje->PFull);
    QVERIFY(tile->isVisible());
    QVERIFY(m_syllables->Spolgloski->isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestSylaby::usersOwnSyllableWinsForItsTileOnly()
{
    // A parent's own "pa": here another syllable's recording, which the test can tell apart.
    const QString own = userSoundFolder() + QStringLiteral("/Zasoby/Sylaby/pa.wav");
    QVERIFY(QDir().mkpath(QFileInfo(own).path()));
    QVERIFY(QFile::copy(QStringLiteral("Zasoby/Sylaby/mo.wav"), own));
    startSyllables();
    // What was heard is kept first; then the lock is ended and the big syllable closed, so the
    // board is ready for the next call.
    const auto presentAndHear = [this](const QString &syllable, const QString &recording) {
        const bool heard = clickAndHear(tileOf(syllable), recording);
        tick(FOperacje->Timer1);
        click(FOperacje->PFull);
        return heard;
    };
    QVERIFY(presentAndHear(QStringLiteral("pa"), own));
    QVERIFY(presentAndHear(QStringLiteral("pe"), QStringLiteral("Zasoby/Sylaby/pe.wav")));
    // The letter of the same tile is not the syllable's.
    QVERIFY(!QFileInfo::exists(userSoundFolder() + QStringLiteral("/Zasoby/P1.wav")));
    // The board is not restarted here: once the parent's file is gone, the very next press must
    // fall back to the program's recording.
    QVERIFY(QFile::remove(own));
    QVERIFY(presentAndHear(QStringLiteral("pa"), QStringLiteral("Zasoby/Sylaby/pa.wav")));
}

void TestSylaby::parentsOwnSyllableAndWordAreReadOnTheWordsBoard()
{
    // The parent's "ko" and "koza" as the recording window keeps them: other recordings, which
    // the test tells apart from the program's.
    QVERIFY(QDir().mkpath(QStringLiteral("Zasoby/Wyrazy")));
    const QString wordsFolder = QStringLiteral(TIRNELA_SOURCE_DIR "/Zasoby/Wyrazy/");
    QVERIFY(QFile::copy(wordsFolder + QStringLiteral("koza.wav"),
                        QStringLiteral("Zasoby/Wyrazy/koza.wav")));
    const QString ownSyllable = userSoundFolder() + QStringLiteral("/Zasoby/Sylaby/ko.wav");
    const QString ownWord = userSoundFolder() + QStringLiteral("/Zasoby/Wyrazy/koza.wav");
    QVERIFY(QDir().mkpath(QFileInfo(ownSyllable).path()));
    QVERIFY(QDir().mkpath(QFileInfo(ownWord).path()));
    QVERIFY(QFile::copy(QStringLiteral("Zasoby/Sylaby/mo.wav"), ownSyllable));
    QVERIFY(QFile::copy(wordsFolder + QStringLiteral("mama.wav"), ownWord));

    createWindows();
    activities::Setting setting;
    setting.board = FOperacje;
    setting.plan.activity = family::Activity::Words;
    setting.noChild = true;
    Words *words = activities::make(setting).words;
    QVERIFY(words);
    FOperacje->show();
    QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    // The test steps the reading: a tick of its own would cut a recording off.
    words->TimerSylaba->setInterval(60 * 60 * 1000);
    Panel *koza = nullptr;
    for (Panel *tile : FOperacje->tilesByNumber()) {
        if (accessibleName(tile) == QStringLiteral("koza"))
            koza = tile;
    }
    if (!koza)
        QFAIL("no tile shows \"koza\"");
    const auto read = [&](const QString &syllable, const QString &word) {
        const bool heard = clickAndHear(koza, syllable)
                           && heardAfter(
                                   *m_audio, [words] { tick(words->TimerSylaba); },
                                   QStringLiteral("Zasoby/Sylaby/za.wav"))
                           && heardAfter(
                                   *m_audio, [words] { tick(words->TimerSylaba); }, word);
        tick(FOperacje->Timer1);
        click(FOperacje->PFull);
        return heard;
    };
    QVERIFY(read(ownSyllable, ownWord));
    // Restored, the program's voice again.
    QVERIFY(QFile::remove(ownWord));
    QVERIFY(read(ownSyllable, QStringLiteral("Zasoby/Wyrazy/koza.wav")));
    QVERIFY(QFile::remove(ownSyllable));
    QVERIFY(read(QStringLiteral("Zasoby/Sylaby/ko.wav"), QStringLiteral("Zasoby/Wyrazy/koza.wav")));
}

void TestSylaby::missingSyllableGivesTheBoardsBox()
{
    QVERIFY(QFile::remove(QStringLiteral("Zasoby/Sylaby/dy.wav")));
    startSyllables();
    click(key(QStringLiteral("D")));
    QString seen;
    // The watch is set before the click because the box is modal and has to be closed from within.
    // The text is read before closing; a modal window of another kind leaves it empty and the
    // comparison fails.
    whenModal([&seen](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            seen = box->text();
        modal->close();
    });
    click(tileOf(QStringLiteral("dy")));
    QTRY_COMPARE(seen, QStringLiteral("wynik<>True - problem z odegraniem dzwieku.."));
    // The failed sound does not stop the presentation: the syllable is still shown big.
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("dy"));
}

void TestSylaby::everySyllableIsRecordedPlayableAndDistinct()
{
    // The program's own recordings, as they are installed.
    const QDir folder(QStringLiteral(TIRNELA_SOURCE_DIR "/Zasoby/Sylaby"));
    QStringList expected;
    QHash<QString, QList<qint16>> samples;
    for (const auto &[consonant, row] : kCaptions) {
        for (const QString &syllable : row.split(QLatin1Char(' '))) {
            if (syllable == QLatin1String("-"))
                continue;
            expected << syllable + QStringLiteral(".wav");
            const std::optional<QList<qint16>> heard
                    = levelledSamples(folder.filePath(expected.last()));
            if (!heard)
                return;
            samples.insert(syllable, *heard);
        }
    }
    // The closed syllables in the same format, each unlike its open pair ("ap" and "pa").
    for (int c = 0; c < syllables::consonants().size(); ++c) {
        for (int tile = 0; tile < kTileCount; ++tile) {
            const QString closed = syllables::closed(c, tile);
            if (closed.isEmpty())
                continue;
            expected << closed + QStringLiteral(".wav");
            const std::optional<QList<qint16>> heard
                    = levelledSamples(folder.filePath(expected.last()));
            if (!heard)
                return;
            const QString open = syllables::syllable(c, tile);
            if (!open.isEmpty())
                QVERIFY2(!sameRecording(*heard, samples[open]), qPrintable(closed));
        }
    }
    expected.sort();
    QStringList present = folder.entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
    present.sort();
    QCOMPARE(present, expected);

    // Each differs from the syllables beside it and from the same vowel's with the next
    // consonant, but where they are one sound.
    for (int c = 0; c < kCaptions.size(); ++c) {
        const QStringList row = syllablesOf(kCaptions[c].first);
        const QStringList next = syllablesOf(kCaptions[(c + 1) % kCaptions.size()].first);
        for (int v = 0; v < row.size(); ++v) {
            QStringList neighbours;
            if (v + 1 < row.size() && !sounds::soundAlike(row[v], row[v + 1]))
                neighbours << row[v + 1];
            neighbours << next[v];
            for (const QString &other : neighbours) {
                if (row[v] == QLatin1String("-") || other == QLatin1String("-"))
                    continue;
                QVERIFY2(!sameRecording(samples[row[v]], samples[other]),
                         qPrintable(row[v] + QStringLiteral(" and ") + other));
            }
        }
    }
    // The nasal vowel keeps its sound at the end of the syllable.
    for (const QString &consonant : {QStringLiteral("p"), QStringLiteral("ł"), QStringLiteral("s")})
        QVERIFY(!sameRecording(samples[consonant + QStringLiteral("ę")],
                               samples[consonant + QStringLiteral("e")]));
}

void TestSylaby::keysBesideTheTilesOnTheBoardAndInTheChildsMode()
{
    startSyllables();
    QWidget *keys = m_syllables->Spolgloski;
    // P3 and P9 are the two ends of the right-hand column, so the right edge of their union is
    // where the tiles end and the keys may begin.
    const QRect tiles = FOperacje->P3->geometry() | FOperacje->P9->geometry();
    QVERIFY(keys->geometry().left() >= tiles.right());
    QVERIFY(FOperacje->centralWidget()->rect().contains(keys->geometry()));
    for (Panel *k : m_syllables->Spolgloski->keys())
        QVERIFY(k->height() >= 50 && k->width() >= 50);
    // Centred on the screen with its keys.
    const QRect screen = FOperacje->screen()->geometry();
    // Two pixels of play allow for the rounding when odd widths are halved.
    QVERIFY(std::abs(FOperacje->frameGeometry().center().x() - screen.center().x()) <= 2);

    // A child's mode needs a fresh board. startSyllables() keeps the board it is given a child
    // for, so the old one is taken down here, and m_syllables is set anew there.
    destroyWindows();
    createWindows();
    auto *child = new ChildMode(FOperacje);
    startSyllables(child);
    const QRect area = FOperacje->centralWidget()->rect();
    const QRect strip = m_syllables->Spolgloski->geometry();
    QVERIFY(area.contains(strip));
    QVERIFY(strip.left() >= (FOperacje->P3->geometry() | FOperacje->P9->geometry()).right());
    QVERIFY(!strip.intersects(child->Znak->geometry()));
    for (Panel *k : m_syllables->Spolgloski->keys())
        QVERIFY(k->height() >= 50 && k->width() >= 50);
    click(key(QStringLiteral("L")));
    QCOMPARE(FOperacje->P1->caption(), QStringLiteral("la"));
    // A syllable that cannot be heard: the crossed loudspeaker, no box.
    QVERIFY(QFile::remove(QStringLiteral("Zasoby/Sylaby/lu.wav")));
    NoModalWatch noBox;
    click(tileOf(QStringLiteral("lu")));
    QTRY_VERIFY(child->BrakDzwieku->isVisible());
    QVERIFY(!noBox.seen());
}

void TestSylaby::findingAsksTheConsonantsSyllables()
{
    FindLetter *find = nullptr;
    startSyllables(nullptr, &find);
    // The mark comes before the question, so that sound written earlier cannot pass for the
    // syllable asked.
    m_audio->mark();
    tick(find->TimerPytanie);
    Panel *asked = find->asked();
    QVERIFY(asked);
    tick(find->TimerDalej);
    const QString recording = QStringLiteral("Zasoby/Sylaby/%1.wav").arg(asked->caption());
    QVERIFY(QTest::qWaitFor([&] { return m_audio->cameOutWhole(wavSamples(recording)); }, 3000));

    // Another consonant: its syllables, never the dead tile, the stars from nought.
    click(asked);
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    QCOMPARE(find->stars(), 1);
    // A change of consonant in the middle of a set drops the star just won and puts the game back
    // to waiting, before any new question.
    click(key(QStringLiteral("G")));
    QCOMPARE(find->stars(), 0);
    QCOMPARE(find->state(), FindLetter::State::Waiting);
    QSet<Panel *> askedTiles;
    // Twice as many rounds as tiles give every living tile time to be asked. Each round answers
    // rightly at the first click, then closes the big syllable so that the next question can come.
    for (int round = 0; round < 2 * kTileCount; ++round) {
        tick(find->TimerPytanie);
        Panel *tile = find->asked();
        QVERIFY(tile);
        QVERIFY(tile->isEnabled());
        QVERIFY(tile->caption().startsWith(QLatin1Char('g')));
        askedTiles << tile;
        click(tile);
        tick(FOperacje->Timer1);
        click(FOperacje->PFull);
        // A full set of stars starts the celebration, which has to be played to its end before the
        // game asks again.
        if (find->state() == FindLetter::State::Celebrating)
            tickUntilStopped(find->TimerBrawo, FindLetter::kCelebrationTicks + 1);
    }
    // A set counts each tile once, so this size means that all the living tiles were asked; the
    // one left out is P9, where "gy" would be.
    QCOMPARE(askedTiles.size(), kTileCount - 1);
    QVERIFY(!askedTiles.contains(FOperacje->P9));

    // The strip speaks of syllables.
    QCOMPARE(find->Pasek->BPosluchaj->accessibleName(),
             QStringLiteral("Posłuchaj, jakiej sylaby szukasz"));
    // The switch takes effect at once, with no timer ticked in between.
    FParametry->CBNoGlos->setChecked(true);
    QCOMPARE(find->state(), FindLetter::State::Silent);
    QCOMPARE(find->Pasek->LKomunikat->text(),
             QStringLiteral("Głos jest wyłączony w ustawieniach. Włącz go, żeby szukać sylab."));
}

void TestSylaby::findingMovesOnAfterASetOnlyWhereTheParentChose_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("next");
    // "p" is the consonant the board starts with, and "m" is the one after it in the order of the
    // keys.
    QTest::newRow("stays") << false << "p";
    QTest::newRow("moves on") << true << "m";
}

void TestSylaby::findingMovesOnAfterASetOnlyWhereTheParentChose()
{
    QFETCH(bool, chosen);
    QFETCH(QString, next);
    FindLetter *find = nullptr;
    startSyllables(nullptr, &find);
    m_syllables->setNextConsonantAfterASet(chosen);
    for (int round = 0; round < FindLetter::kStarsToCelebrate; ++round) {
        earnStar(find);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(find->state(), FindLetter::State::Celebrating);
    tickUntilStopped(find->TimerBrawo, FindLetter::kCelebrationTicks + 1);
    QCOMPARE(find->stars(), 0);
    QCOMPARE(m_syllables->Spolgloski->keys()[m_syllables->consonant()]->caption().toLower(), next);
    tick(find->TimerPytanie);
    QVERIFY(find->asked());
    QVERIFY(find->asked()->caption().startsWith(next));
}

// The syllable asked, found at once.
void TestSylaby::earnStar(FindLetter *find)
{
    if (find->state() == FindLetter::State::Waiting)
        tick(find->TimerPytanie);
    Panel *tile = find->asked();
    QVERIFY(tile);
    click(tile);
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
}

void TestSylaby::childsKeyMidSetWaitsForTheSetToEnd_data()
{
    QTest::addColumn<bool>("nextAfterASet");
    QTest::newRow("the set stays on its consonant") << false;
    // The key the child pressed wins over the next consonant in order (m).
    QTest::newRow("the set moves on") << true;
}

void TestSylaby::childsKeyMidSetWaitsForTheSetToEnd()
{
    QFETCH(bool, nextAfterASet);
    FindLetter *find = startFindingInTheChildsMode();
    m_syllables->setNextConsonantAfterASet(nextAfterASet);
    const auto keyColour = [&](const QString &consonant) { return key(consonant)->color(); };
    const QColor plain = keyColour(QStringLiteral("L"));
    earnStar(find);
    earnStar(find);
    QCOMPARE(find->stars(), 2);

    // A tap on another consonant keeps the stars; its key shows it comes next.
    click(key(QStringLiteral("L")));
    QCOMPARE(find->stars(), 2);
    QCOMPARE(m_syllables->consonant(), 0);
    QVERIFY(FOperacje->P1->caption().startsWith(QLatin1Char('p')));
    QCOMPARE(m_syllables->waiting(), int(syllables::consonants().indexOf(QStringLiteral("l"))));
    QVERIFY(keyColour(QStringLiteral("L")) != plain);
    QCOMPARE(key(QStringLiteral("L"))->frameShadow(), QFrame::Raised);
    QCOMPARE(key(QStringLiteral("P"))->frameShadow(), QFrame::Sunken);
    // The consonant in play again: nothing waits.
    click(key(QStringLiteral("P")));
    QCOMPARE(m_syllables->waiting(), -1);
    QCOMPARE(keyColour(QStringLiteral("L")), plain);
    click(key(QStringLiteral("L")));
    QCOMPARE(find->stars(), 2);

    for (int round = 2; round < FindLetter::kStarsToCelebrate; ++round)
        earnStar(find);
    QCOMPARE(find->state(), FindLetter::State::Celebrating);
    QCOMPARE(m_syllables->consonant(), 0);
    tickUntilStopped(find->TimerBrawo, FindLetter::kCelebrationTicks + 1);
    QCOMPARE(m_syllables->consonant(), int(syllables::consonants().indexOf(QStringLiteral("l"))));
    QCOMPARE(m_syllables->waiting(), -1);
    QCOMPARE(key(QStringLiteral("L"))->frameShadow(), QFrame::Sunken);
    QCOMPARE(find->stars(), 0);
    tick(find->TimerPytanie);
    QVERIFY(find->asked());
    QVERIFY(find->asked()->caption().startsWith(QLatin1Char('l')));
    // With no star yet a tap chooses at once.
    click(key(QStringLiteral("M")));
    QCOMPARE(m_syllables->consonant(), 1);
    QCOMPARE(FOperacje->P1->caption(), QStringLiteral("ma"));
}

// In "Znajdź sylabę" in the child's mode, the key of the consonant in play pressed again, with
// no star yet and with one: the question asked, the set and the stars stay, and nothing waits.
void TestSylaby::markedKeyAgainLeavesTheSetAsItIs()
{
    FindLetter *find = startFindingInTheChildsMode();
    QSignalSpy chosen(m_syllables, &Syllables::consonantChosen);
    const QColor marked = key(QStringLiteral("P"))->color();
    tick(find->TimerPytanie);
    for (int stars = 0; stars < 2; ++stars) {
        QCOMPARE(find->state(), FindLetter::State::Asking);
        const QList<int> set = find->set();
        Panel *asked = find->asked();
        QVERIFY(asked);
        for (int press = 0; press < 2; ++press) {
            click(key(QStringLiteral("P")));
            QCOMPARE(find->state(), FindLetter::State::Asking);
            QCOMPARE(find->asked(), asked);
            QCOMPARE(find->set(), set);
            QCOMPARE(find->stars(), stars);
            QCOMPARE(m_syllables->consonant(), 0);
            QCOMPARE(m_syllables->waiting(), -1);
            QCOMPARE(key(QStringLiteral("P"))->color(), marked);
            QCOMPARE(key(QStringLiteral("P"))->frameShadow(), QFrame::Sunken);
            QCOMPARE(chosen.count(), 0);
        }
        earnStar(find);
        tick(find->TimerPytanie);
    }
}

void TestSylaby::closedSyllablesOnTheTiles_data()
{
    addConsonantRows("closed", kClosedCaptions);
}

void TestSylaby::closedSyllablesOnTheTiles()
{
    QFETCH(QString, consonant);
    QFETCH(QStringList, closed);
    const QStringList open = showSilently(consonant);
    Panel *toggle = closedKey();
    QCOMPARE(toggle->frameShadow(), QFrame::Raised);
    const QColor plain = toggle->color();
    QCOMPARE(plain, key(QStringLiteral("R"))->color());
    // Below the consonants, as wide as a row of them.
    QVERIFY(toggle->geometry().top() > key(QStringLiteral("H"))->geometry().bottom());
    QVERIFY(toggle->height() >= 50 && toggle->width() >= 2 * key(QStringLiteral("H"))->width());

    click(toggle);
    QVERIFY(m_syllables->closed());
    QCOMPARE(toggle->frameShadow(), QFrame::Sunken);
    QVERIFY(toggle->color() != plain);
    checkTiles(closed);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_syllables->unwritten().size(), int(closed.count(QStringLiteral("-"))));
    // Whole closed syllables switch case; a plan's letter stays out of them too.
    space();
    QCOMPARE(FOperacje->P1->caption(), closed[0].toUpper());
    space();
    m_syllables->setNotInPlay({0});
    QCOMPARE(FOperacje->P1->caption(), QString());
    QVERIFY(!FOperacje->P1->isEnabled());
    QCOMPARE(FOperacje->P3->caption(), closed[2]);
    m_syllables->setNotInPlay({});

    // An assistive technology's press toggles it back.
    QVERIFY(pressedAccessibly(toggle));
    QVERIFY(!m_syllables->closed());
    QCOMPARE(toggle->frameShadow(), QFrame::Raised);
    QCOMPARE(captions(), open);
}

// As the open ones: the closed syllables of the nasal vowels and ó against the script that reads
// Debian's word list.
void TestSylaby::deadClosedSyllablesAreThoseNoWordEndsIn()
{
#ifdef Q_OS_WIN
    QSKIP("the word list is Debian's: the Linux run reads it");
#endif
    std::optional<QStringList> found = deadSyllablesOfTheWordList({QStringLiteral("--closed")});
    if (!found)
        return;
    QStringList dead;
    for (int c = 0; c < syllables::consonants().size(); ++c) {
        for (int tile = 0; tile < kTileCount; ++tile) {
            if (syllables::closed(c, tile).isEmpty())
                dead << syllables::vowel(tile) + syllables::consonants()[c];
        }
    }
    found->sort();
    dead.sort();
    QCOMPARE(dead, *found);
}

void TestSylaby::pressOfAClosedSyllableIsHeard()
{
    startSyllables();
    click(key(QStringLiteral("B")));
    click(closedKey());
    Panel *tile = tileOf(QStringLiteral("ąb"));
    QCOMPARE(tile, FOperacje->P2);
    QVERIFY(clickAndHear(tile, QStringLiteral("Zasoby/Sylaby/ąb.wav")));
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("ąb"));
    QVERIFY(!m_syllables->Spolgloski->isVisible());
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    QVERIFY(m_syllables->Spolgloski->isVisible());
    // Back to the open ones: the tile's open syllable again.
    click(closedKey());
    QVERIFY(clickAndHear(tileOf(QStringLiteral("bą")), QStringLiteral("Zasoby/Sylaby/bą.wav")));
}

// In the child's mode a press mid-set waits for the set's end, as a consonant's key does, and
// the choice stays with every consonant after.
void TestSylaby::closedKeptAcrossConsonantsAndTillTheSetsEnd()
{
    FindLetter *find = startFindingInTheChildsMode();
    m_syllables->setNextConsonantAfterASet(true);
    Panel *toggle = closedKey();
    const QColor plain = toggle->color();
    click(toggle);
    QCOMPARE(FOperacje->P1->caption(), QStringLiteral("ap"));
    click(key(QStringLiteral("M")));
    QVERIFY(m_syllables->closed());
    QCOMPARE(toggle->frameShadow(), QFrame::Sunken);
    QCOMPARE(captions().join(QLatin1Char(' ')), QStringLiteral("am  em  im om óm um ym"));

    earnStar(find);
    click(toggle);
    QVERIFY(m_syllables->closed());
    QVERIFY(m_syllables->closedWaiting());
    QCOMPARE(find->stars(), 1);
    QCOMPARE(FOperacje->P1->caption(), QStringLiteral("am"));
    QCOMPARE(toggle->frameShadow(), QFrame::Sunken);
    // Pressed again, nothing waits; and a third time, it waits again.
    click(toggle);
    QVERIFY(!m_syllables->closedWaiting());
    click(toggle);
    QVERIFY(m_syllables->closedWaiting());
    for (int round = 1; round < FindLetter::kStarsToCelebrate; ++round) {
        earnStar(find);
        if (QTest::currentTestFailed())
            return;
        // The set asks on in the closed syllables it began with.
        QVERIFY(m_syllables->closed());
    }
    QCOMPARE(find->state(), FindLetter::State::Celebrating);
    tickUntilStopped(find->TimerBrawo, FindLetter::kCelebrationTicks + 1);
    // The next consonant, in open syllables, asked from nought.
    QCOMPARE(m_syllables->consonant(), 2);
    QVERIFY(!m_syllables->closed());
    QVERIFY(!m_syllables->closedWaiting());
    QCOMPARE(toggle->color(), plain);
    QCOMPARE(FOperacje->P1->caption(), QStringLiteral("ba"));
    tick(find->TimerPytanie);
    QVERIFY(find->asked());
    QVERIFY(find->asked()->caption().startsWith(QLatin1Char('b')));
}

void TestSylaby::findingAsksClosedSyllablesAndTheRecordKeepsThem()
{
    OwnChildRoom own(m_cwd->filePath(QStringLiteral("home")));
    family::Plan plan;
    plan.activity = family::Activity::FindSyllable;
    FindLetter *find = own.start(plan);
    QVERIFY(find);
    results::Store &store = own.store();
    m_syllables = own.room().syllables();
    QVERIFY(m_syllables);
    click(key(QStringLiteral("Ł")));
    click(closedKey());
    QVERIFY(m_syllables->closed());

    QStringList asked;
    for (int round = 0; round < 4; ++round) {
        tick(find->TimerPytanie);
        Panel *tile = find->asked();
        QVERIFY(tile);
        QVERIFY(tile->isEnabled());
        asked << tile->caption();
        QVERIFY2(asked.last().size() == 2 && asked.last().endsWith(QStringLiteral("ł")),
                 qPrintable(asked.last()));
        // The question's recording is the closed syllable's.
        QCOMPARE(tileSound(tile), syllables::soundPath(asked.last()));
        click(tile);
        tick(FOperacje->Timer1);
        click(FOperacje->PFull);
    }
    QCOMPARE(find->stars(), 4);

    QCOMPARE(keptAsked(store), asked);
    // The parent's page reads a closed syllable by the vowel it begins with, apart from the open
    // ones.
    const std::optional<results::Summary> summary = summaryOf(store);
    QVERIFY(summary);
    QCOMPARE(summary->consonants.size(), qsizetype(1));
    QCOMPARE(summary->consonants[0].consonant, QStringLiteral("ł"));
    QVERIFY(summary->consonants[0].syllables.isEmpty());
    for (int tile = 0; tile < kTileCount; ++tile)
        QCOMPARE(summary->consonants[0].closed.value(tile) == results::Level::Practising,
                 asked.contains(syllables::vowel(tile) + QStringLiteral("ł")));

    // The file of answers: the activity's name, the syllable, and its consonant in its column.
    const QString csv = m_cwd->filePath(QStringLiteral("wyniki.csv"));
    bool exported = false;
    store.exportCsv(csv, {{1, QStringLiteral("Ala")}}, 1,
                    [&exported](bool ok, const QString &why) { exported = ok || !why.isEmpty(); });
    QTRY_VERIFY_WITH_TIMEOUT(exported, 20000);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"),
                                                                      Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), asked.size() + 1);
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char(';'));
        QVERIFY2(cells.size() == 11, qPrintable(lines[i]));
        QCOMPARE(cells[3], results::kFindSyllable);
        QVERIFY(asked.contains(cells[4]));
        QCOMPARE(cells[8], QStringLiteral("ł"));
    }
    m_syllables = nullptr;
}

void TestSylaby::pairsOnTheTiles_data()
{
    addConsonantRows("pairs", kPairCaptions);
}

void TestSylaby::pairsOnTheTiles()
{
    QFETCH(QString, consonant);
    QFETCH(QStringList, pairs);
    // Every pair of every consonant has the program's recordings, as installed.
    for (int c = 0; c < syllables::consonants().size(); ++c) {
        for (int tile = 0; tile < kTileCount; ++tile) {
            const QString text = syllables::paired(c, tile);
            const QString file = QStringLiteral(TIRNELA_SOURCE_DIR "/")
                                 + QString::fromUtf8(syllables::soundPath(text));
            QVERIFY2(text.isEmpty() || wavKind(file) == WavKind::Streamed, qPrintable(file));
        }
    }
    const QStringList open = showSilently(consonant);
    Panel *toggle = closedKey();
    Panel *pairsToggle = pairsKey();
    // A key of its own below "PA ↔ AP", as wide and as plain.
    QVERIFY(pairsToggle->geometry().top() > toggle->geometry().bottom());
    QCOMPARE(pairsToggle->width(), toggle->width());
    QVERIFY(pairsToggle->height() >= 50);
    QCOMPARE(pairsToggle->frameShadow(), QFrame::Raised);
    QCOMPARE(pairsToggle->color(), toggle->color());

    click(pairsToggle);
    QCOMPARE(m_syllables->set(), Syllables::Set::Pairs);
    QCOMPARE(pairsToggle->frameShadow(), QFrame::Sunken);
    QCOMPARE(toggle->frameShadow(), QFrame::Raised);
    const QList<Panel *> tiles = FOperacje->tilesByNumber();
    for (int i = 0; i < tiles.size(); ++i) {
        const bool dead = pairs[i] == QLatin1String("-");
        QCOMPARE(tiles[i]->caption(), dead ? QString() : pairs[i]);
        QCOMPARE(tiles[i]->isEnabled(), !dead);
        QCOMPARE(tileSound(tiles[i]), dead ? QByteArray() : syllables::soundPath(pairs[i]));
        if (dead) {
            tiles[i]->press();
            QVERIFY(!FOperacje->PFull->isVisible());
        } else {
            QCOMPARE(accessibleName(tiles[i]), pairs[i]);
            // The open one on its vowel's tile, its pair in the same row right of it.
            const int vowel = syllables::pairedVowel(i);
            QVERIFY(pairs[i].startsWith(syllables::vowel(vowel))
                    || pairs[i].endsWith(syllables::vowel(i)));
            QCOMPARE(tiles[vowel]->geometry().top(), tiles[i]->geometry().top());
        }
    }
    // A beginner's plan has only a, i and u: the pairs' right tiles, on ą, o and y, stay; a
    // vowel out of play takes its pair with it.
    family::Plan beginner;
    beginner.inPlay = family::withGroup({}, family::groups().first());
    m_syllables->setNotInPlay(beginner.leftOut());
    QCOMPARE(captions(), pairs.replaceInStrings(QStringLiteral("-"), QString()));
    m_syllables->setNotInPlay({7});
    QCOMPARE(FOperacje->P8->caption(), QString());
    QCOMPARE(FOperacje->P9->caption(), QString());
    QVERIFY(!FOperacje->P9->isEnabled());
    QCOMPARE(FOperacje->P1->caption(), pairs[0]);
    m_syllables->setNotInPlay({});
    // Whole syllables switch case.
    space();
    QCOMPARE(FOperacje->P2->caption(), pairs[1].toUpper());
    space();

    // "PA ↔ AP" goes from the pairs to the closed ones, and "PA–AP" back to the pairs and, pressed
    // again, to the open ones.
    click(toggle);
    QVERIFY(m_syllables->closed());
    QCOMPARE(pairsToggle->frameShadow(), QFrame::Raised);
    QCOMPARE(FOperacje->P1->caption(), QStringLiteral("a") + consonant.toLower());
    click(pairsToggle);
    QCOMPARE(m_syllables->set(), Syllables::Set::Pairs);
    // Kept with the next consonant chosen.
    click(key(QStringLiteral("M")));
    QCOMPARE(captions().join(QLatin1Char(' ')), QStringLiteral("ma am   mi im  mu um"));
    click(key(consonant));
    QVERIFY(pressedAccessibly(pairsToggle));
    QCOMPARE(m_syllables->set(), Syllables::Set::Open);
    QCOMPARE(captions(), open);
}

void TestSylaby::findingAsksThePairsAndTheRecordKeepsThem()
{
    OwnChildRoom own(m_cwd->filePath(QStringLiteral("home")));
    // A beginner's plan, a, i and u: the closed pairs lie on the tiles of vowels out of play.
    family::Plan plan;
    plan.activity = family::Activity::FindSyllable;
    plan.inPlay = family::withGroup(plan.inPlay, family::groups().first());
    FindLetter *find = own.start(plan);
    QVERIFY(find);
    results::Store &store = own.store();
    m_syllables = own.room().syllables();
    QVERIFY(m_syllables);
    Panel *pairsToggle = pairsKey();
    const QColor plain = pairsToggle->color();
    click(pairsToggle);
    QCOMPARE(m_syllables->set(), Syllables::Set::Pairs);

    // A set of nine asks every pair's syllables, and only them.
    QStringList asked;
    const QStringList pairs = {"pa", "ap", "pi", "ip", "pu", "up"};
    while (find->stars() < FindLetter::kStarsToCelebrate) {
        if (find->state() == FindLetter::State::Waiting)
            tick(find->TimerPytanie);
        Panel *tile = find->asked();
        QVERIFY(tile);
        QVERIFY(tile->isEnabled());
        asked << tile->caption();
        QVERIFY2(pairs.contains(asked.last()), qPrintable(asked.last()));
        QCOMPARE(tileSound(tile), syllables::soundPath(asked.last()));
        earnStar(find);
        if (QTest::currentTestFailed())
            return;
        // The child's key mid-set waits for the set's end, as "PA ↔ AP" does.
        if (find->stars() == 1) {
            click(pairsToggle);
            QVERIFY(m_syllables->pairsWaiting());
            QCOMPARE(pairsToggle->frameShadow(), QFrame::Sunken);
        }
        QCOMPARE(m_syllables->set(), Syllables::Set::Pairs);
    }
    QStringList distinct = asked;
    distinct.removeDuplicates();
    distinct.sort();
    QStringList expected = pairs;
    expected.sort();
    QCOMPARE(distinct, expected);
    tickUntilStopped(find->TimerBrawo, FindLetter::kCelebrationTicks + 1);
    QCOMPARE(m_syllables->set(), Syllables::Set::Open);
    QVERIFY(!m_syllables->pairsWaiting());
    QCOMPARE(pairsToggle->color(), plain);
    QCOMPARE(captions().join(QLatin1Char(' ')), QStringLiteral("pa    pi   pu "));

    QCOMPARE(keptAsked(store), asked);
    // The parent's page: the open ones in their vowels' columns, no closed one anywhere.
    const std::optional<results::Summary> summary = summaryOf(store);
    QVERIFY(summary);
    // Kept as "Znajdź sylabę" rounds: the page reads syllables from those only.
    QCOMPARE(summary->consonants.size(), 1);
    QCOMPARE(summary->consonants[0].consonant, QStringLiteral("p"));
    const QList<results::Level> &levels = summary->consonants[0].syllables;
    QCOMPARE(levels.size(), kTileCount);
    for (int tile = 0; tile < kTileCount; ++tile) {
        const bool askedThere = tile == 0 || tile == 4 || tile == 7;
        QVERIFY2((levels[tile] != results::Level::New) == askedThere,
                 qPrintable(QString::number(tile)));
    }
    m_syllables = nullptr;
}

// The generated moc source is included at the end because the class with Q_OBJECT is defined in
// this source file and must be complete before it.
TIRNELA_TEST_MAIN(TestSylaby)
#include "tst_sylaby.moc"
