// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "Wyrazy" on the real board: the words a plan gives, their syllables' colours, the case, and a
// word read syllable by syllable through SDL's disk driver.
#include "diskaudio.h"
#include "fixture.h"
#include "logic/family.h"
#include "modes/activities.h"
#include "modes/u_wyrazy.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QMessageBox>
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

private:
    void startWords(const family::Plan &plan, bool noChild);
    Panel *tileOf(const QString &word) const;

    QTemporaryDir m_audioDir;
    std::unique_ptr<QTemporaryDir> m_cwd;
    std::unique_ptr<DiskAudio> m_audio;
    Words *m_words = nullptr;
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
    useRecordings();
    const QDir source(QStringLiteral(TIRNELA_SOURCE_DIR "/Zasoby/Wyrazy"));
    QVERIFY(QDir().mkdir(QStringLiteral("Zasoby/Wyrazy")));
    for (const QString &name : source.entryList({QStringLiteral("*.wav")}, QDir::Files))
        QVERIFY(QFile::copy(source.filePath(name), QStringLiteral("Zasoby/Wyrazy/") + name));
}

void TestWyrazyPlansza::cleanup()
{
    m_words = nullptr;
    stopProgram();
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

TIRNELA_TEST_MAIN(TestWyrazyPlansza)
#include "tst_wyrazy_plansza.moc"
