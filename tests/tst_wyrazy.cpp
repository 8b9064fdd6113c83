// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The words of "Wyrazy": made of the board's syllables, in Debian's Polish word list where they
// are real, each recorded and pictured where it should be, and chosen by the child's plan.
#include "logic/syllables.h"
#include "logic/words.h"
#include "platform/soundfiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QtEndian>

#include <list>
#include <string_view>
#include <unordered_set>

namespace {

const QString kSources = QStringLiteral(TIRNELA_SOURCE_DIR);

// The words in order, one string, so that a failure shows them.
QString textsOf(const QList<words::Word> &list)
{
    QStringList texts;
    for (const words::Word &word : list)
        texts << word.text;
    return texts.join(QLatin1Char(' '));
}

// What a recording of the program's voice is: the syllables' format.
struct WavFormat
{
    quint16 encoding = 0;
    quint16 channels = 0;
    quint32 rate = 0;
    quint16 bits = 0;
    bool operator==(const WavFormat &) const = default;
};

WavFormat formatOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(4096);
    for (qsizetype at = 12; at + 8 <= head.size();) {
        const auto size = qFromLittleEndian<quint32>(head.constData() + at + 4);
        if (head.mid(at, 4) == "fmt " && at + 24 <= head.size()) {
            const char *fmt = head.constData() + at + 8;
            return {qFromLittleEndian<quint16>(fmt), qFromLittleEndian<quint16>(fmt + 2),
                    qFromLittleEndian<quint32>(fmt + 4), qFromLittleEndian<quint16>(fmt + 14)};
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

// Something drawn: a tenth of the picture or more opaque.
bool drawn(const QImage &picture)
{
    int opaque = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            opaque += qAlpha(picture.pixel(x, y)) == 255;
    }
    return opaque * 10 > picture.width() * picture.height();
}

std::array<bool, kTileCount> tilesOf(const QString &vowels)
{
    std::array<bool, kTileCount> tiles {};
    for (const QChar vowel : vowels)
        tiles[letters::tileOf(vowel)] = true;
    return tiles;
}

QList<int> consonantsOf(const QString &letters)
{
    QList<int> found;
    for (const QChar letter : letters)
        found << syllables::consonants().indexOf(letter);
    return found;
}

} // namespace

class TestWyrazy : public QObject
{
    Q_OBJECT

private slots:
    void everyWordIsMadeOfTheBoardsSyllables();
    void realWordsAreInDebiansWordList();
    void picturesAreTheRealWordsOwn();
    void everyWordAndSyllableIsRecorded();
    void synthesiserReadsEachAsOneWord();
    void planChoosesTheWordsItCanSpell_data();
    void planChoosesTheWordsItCanSpell();
    void letterOutOfPlayLeavesOutItsWords();
};

// A syllable is one of the board's open syllables, a dead one refused, or a lone vowel; one after
// a syllable ending in i would be read with it ("pia"), so it is no syllable of its own there.
void TestWyrazy::everyWordIsMadeOfTheBoardsSyllables()
{
    const QList<words::Word> &list = words::all();
    QVERIFY2(list.size() >= 150, qPrintable(QString::number(list.size())));
    QStringList faults;
    QSet<QString> seen;
    for (const words::Word &word : list) {
        if (seen.contains(word.text))
            faults << word.text + QStringLiteral(": twice");
        seen.insert(word.text);
        if (word.syllables.size() < 2 || word.syllables.size() > 3)
            faults << word.text + QStringLiteral(": not two or three syllables");
        QString before;
        QList<int> consonants;
        for (const words::Syllable &syllable : word.syllables) {
            const bool lone
                    = syllable.consonant < 0 && syllable.text == letters::small(syllable.tile);
            const bool open
                    = syllable.consonant >= 0
                      && syllable.text == syllables::syllable(syllable.consonant, syllable.tile);
            if (!lone && !open)
                faults << word.text
                                  + QStringLiteral(": \"%1\" is no syllable of the board")
                                            .arg(syllable.text);
            if (lone && before.endsWith(QLatin1Char('i')))
                faults << word.text
                                  + QStringLiteral(": \"%1\" is read with \"%2\"")
                                            .arg(syllable.text, before);
            if (open && !consonants.contains(syllable.consonant))
                consonants << syllable.consonant;
            before = syllable.text;
        }
        if (word.consonants != consonants)
            faults << word.text + QStringLiteral(": its consonants");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    // The first words are those a child meets first.
    QCOMPARE(textsOf(list.mid(0, 5)), QStringLiteral("mama tata lala buty lody"));
}

void TestWyrazy::realWordsAreInDebiansWordList()
{
#ifdef Q_OS_WIN
    QSKIP("the word list is Debian's: the Linux run reads it");
#endif
    QFile list(QStringLiteral("/usr/share/dict/polish"));
    QVERIFY2(list.open(QIODevice::ReadOnly), "no /usr/share/dict/polish: install wpolish");
    // Some 4 million lines, read without a string made of each: a sanitizer build records a
    // stack for every allocation.
    const QByteArray all = list.readAll();
    std::list<QByteArray> texts;
    std::unordered_set<std::string_view> missing;
    for (const words::Word &word : words::all()) {
        if (word.real) {
            texts.push_back(word.text.toUtf8());
            missing.insert(std::string_view(texts.back().constData(), texts.back().size()));
        }
    }
    for (qsizetype at = 0; at < all.size() && !missing.empty();) {
        qsizetype end = all.indexOf('\n', at);
        if (end < 0)
            end = all.size();
        missing.erase(std::string_view(all.constData() + at, end - at));
        at = end + 1;
    }
    QStringList names;
    for (const std::string_view word : missing)
        names << QString::fromUtf8(word.data(), word.size());
    names.sort();
    QVERIFY2(names.isEmpty(), qPrintable(names.join(QLatin1Char(' '))));
}

// Every real word with an emoji has its picture in the resources, the font's bitmap at its
// size; a made-up word has none, and there is no picture of a word that has none.
void TestWyrazy::picturesAreTheRealWordsOwn()
{
    QSet<QString> named;
    int real = 0;
    for (const words::Word &word : words::all()) {
        real += word.real;
        if (word.picture.isEmpty())
            continue;
        QVERIFY2(word.real, qPrintable(word.text + QStringLiteral(": made up, with a picture")));
        QCOMPARE(word.picture, QStringLiteral(":/obrazki/%1.png").arg(word.text));
        const QImage picture(word.picture, "PNG");
        QVERIFY2(!picture.isNull(), qPrintable(word.picture));
        QVERIFY(picture.width() >= 128 && picture.height() >= 128);
        QVERIFY2(drawn(picture), qPrintable(word.picture));
        named.insert(word.text + QStringLiteral(".png"));
    }
    QVERIFY(real > 0 && real < words::all().size());
    QVERIFY(named.size() >= 20);
    const QStringList shipped = QDir(QStringLiteral(":/obrazki")).entryList(QDir::Files);
    QCOMPARE(QSet<QString>(shipped.begin(), shipped.end()), named);
}

// In the syllables' format, about as long as a word is said (a word spelled letter by letter
// lasts far longer), with no recording left over of a word the list lost.
void TestWyrazy::everyWordAndSyllableIsRecorded()
{
    const WavFormat format = formatOf(kSources + QStringLiteral("/Zasoby/Sylaby/ma.wav"));
    QCOMPARE(format, (WavFormat {1, 1, 44100, 16}));
    QStringList faults;
    QSet<QString> recorded;
    for (const words::Word &word : words::all()) {
        const QString path
                = kSources + QLatin1Char('/') + QString::fromUtf8(words::soundPath(word.text));
        recorded.insert(QFileInfo(path).fileName());
        const qint64 ms = wavDurationMs(path);
        if (ms < 0)
            faults << word.text + QStringLiteral(": no recording");
        else if (formatOf(path) != format)
            faults << word.text + QStringLiteral(": not in the syllables' format");
        else if (ms < 300 || ms > 1200)
            faults << word.text + QStringLiteral(": %1 ms").arg(ms);
        for (const words::Syllable &syllable : word.syllables) {
            const QString sound
                    = syllable.consonant < 0
                              ? QStringLiteral("/Zasoby/P%1.wav").arg(syllable.tile + 1)
                              : QString::fromUtf8("/" + syllables::soundPath(syllable.text));
            if (wavDurationMs(kSources + sound) < 0)
                faults << word.text + QStringLiteral(": no ") + sound;
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    const QStringList files = QDir(kSources + QStringLiteral("/Zasoby/Wyrazy"))
                                      .entryList({QStringLiteral("*.wav")}, QDir::Files);
    QCOMPARE(QSet<QString>(files.begin(), files.end()), recorded);
}

// The recordings are espeak-ng's: what it cannot read as a word it spells, a stress on each
// letter's name ("ptk" is p,Et,Ek'a), which a recording's length does not tell from a word.
void TestWyrazy::synthesiserReadsEachAsOneWord()
{
#ifdef Q_OS_WIN
    QSKIP("the recordings are made on Linux");
#endif
    QStringList texts;
    for (const words::Word &word : words::all())
        texts << word.text;
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("pl"),
                                               QStringLiteral("-q"), QStringLiteral("-x")});
    QVERIFY2(espeak.waitForStarted(), "no espeak-ng: install it");
    espeak.write((texts.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    espeak.closeWriteChannel();
    QVERIFY(espeak.waitForFinished(30000));
    QCOMPARE(espeak.exitCode(), 0);
    const QStringList read = QString::fromUtf8(espeak.readAllStandardOutput())
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(read.size(), texts.size());
    QStringList spelled;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString phonemes = read[i].trimmed();
        if (phonemes.contains(QLatin1Char(',')) || phonemes.contains(QLatin1Char(' ')))
            spelled << texts[i] + QStringLiteral(" (") + phonemes + QLatin1Char(')');
    }
    QVERIFY2(spelled.isEmpty(), qPrintable(spelled.join(QStringLiteral("; "))));
}

void TestWyrazy::planChoosesTheWordsItCanSpell_data()
{
    QTest::addColumn<QString>("vowels");
    QTest::addColumn<QString>("consonants");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char *name, const char *vowels, const char *consonants,
                        const char *expected) {
        QTest::newRow(name) << QString::fromUtf8(vowels) << QString::fromUtf8(consonants)
                            << QString::fromUtf8(expected);
    };
    row("a; m t l", "a", "mtl", "mama tata lala lama tama mata ama ata");
    row("a o; p m b l", "ao", "pmbl", "mama lala lama mapa baba apa ama opo omo obo olo");
    // The last consonant and the last tile, and two tiles side by side.
    row("a o u; h l", "aou", "hl", "lala hala halo hula olo");
    row("o y; d t k r", "oy", "dtkr", "oko koty tory");
    row("ę i; m d b g", "ęi", "mdbg", "idę będę imi idi");
    row("every vowel, no consonant", "aąeęioóuy", "", "");
    row("no vowel", "", "pmbl", "");
}

void TestWyrazy::planChoosesTheWordsItCanSpell()
{
    QFETCH(QString, vowels);
    QFETCH(QString, consonants);
    QFETCH(QString, expected);
    QCOMPARE(textsOf(words::within(tilesOf(vowels), consonantsOf(consonants))), expected);
}

// With every letter in play the plan has every word; without one vowel, those that write it.
void TestWyrazy::letterOutOfPlayLeavesOutItsWords()
{
    QList<int> everyConsonant;
    for (int c = 0; c < syllables::consonants().size(); ++c)
        everyConsonant << c;
    QCOMPARE(textsOf(words::within(tilesOf(letters::spelled()), everyConsonant)),
             textsOf(words::all()));
    for (int tile = 0; tile < kTileCount; ++tile) {
        std::array<bool, kTileCount> tiles = tilesOf(letters::spelled());
        tiles[tile] = false;
        QStringList expected;
        for (const words::Word &word : words::all()) {
            if (!word.text.contains(letters::small(tile)))
                expected << word.text;
        }
        QCOMPARE(textsOf(words::within(tiles, everyConsonant)), expected.join(QLatin1Char(' ')));
    }
    for (int c = 0; c < everyConsonant.size(); ++c) {
        QList<int> others = everyConsonant;
        others.removeAt(c);
        QStringList expected;
        for (const words::Word &word : words::all()) {
            if (!word.text.contains(syllables::consonants()[c]))
                expected << word.text;
        }
        QCOMPARE(textsOf(words::within(tilesOf(letters::spelled()), others)),
                 expected.join(QLatin1Char(' ')));
    }
}

QTEST_MAIN(TestWyrazy)
#include "tst_wyrazy.moc"
