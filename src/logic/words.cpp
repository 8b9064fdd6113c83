// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "words.h"

#include "syllables.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace words {

namespace {

// Reads the word list from the program's resources once, takes each line apart into syllables, and
// picks out the words whose syllables are all in play. Each syllable is turned into a consonant's
// place and a vowel's tile, and the filter compares those numbers, not the texts. A syllable that
// does not fit the board stays in its word with tile -1, which keeps that word out of the filter's
// answer.
Syllable syllableOf(const QString &text)
{
    Syllable syllable {text};
    // "ma" gives consonant 1 and tile 0. An unlisted consonant gives -1, the same as a lone vowel,
    // so its tile has to be cleared below.
    if (text.size() == 2)
        syllable.consonant = syllables::consonants().indexOf(text.left(1));
    if (text.size() <= 2)
        syllable.tile = letters::tileOf(text.right(1));
    // A consonant the board lacks or a cluster leaves the syllable out of every plan.
    if (text.size() > 2 || (text.size() == 2 && syllable.consonant < 0))
        syllable.tile = -1;
    return syllable;
}

// One line: the syllables joined by "-", "real" or "made-up", the emoji (its picture's name is
// the word's).
Word wordOf(const QStringList &columns)
{
    Word word;
    for (const QString &text : columns.value(0).split(QLatin1Char('-'))) {
        const Syllable syllable = syllableOf(text);
        word.text += syllable.text;
        word.syllables.append(syllable);
        // "mama" keeps just 1, "koza" 8 and 12.
        if (syllable.consonant >= 0 && !word.consonants.contains(syllable.consonant))
            word.consonants.append(syllable.consonant);
    }
    // A missing column reads as empty, so a line of syllables alone is a real word without a
    // picture.
    word.real = columns.value(1) != QLatin1String("made-up");
    if (!columns.value(2).isEmpty())
        word.picture = QStringLiteral(":/obrazki/%1.png").arg(word.text);
    return word;
}

QList<Word> read()
{
    QFile file(QStringLiteral(":/wyrazy.tsv"));
    // An empty list from here is kept by `all` for the rest of the run.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<Word> list;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        list.append(wordOf(line.split(QLatin1Char('\t'))));
    }
    return list;
}

} // namespace

const QList<Word> &all()
{
    static const QList<Word> list = read();
    return list;
}

QList<Word> within(const std::array<bool, kTileCount> &tiles, const QList<int> &consonants)
{
    const auto has = [&](const Syllable &syllable) {
        // The range is tested before the tile is used as an index; a lone vowel needs no
        // consonant.
        return syllable.tile >= 0 && syllable.tile < kTileCount && tiles[syllable.tile]
               && (syllable.consonant < 0 || consonants.contains(syllable.consonant));
    };
    QList<Word> found;
    for (const Word &word : all()) {
        if (std::all_of(word.syllables.begin(), word.syllables.end(), has))
            found.append(word);
    }
    return found;
}

QByteArray soundPath(const QString &word)
{
    return QStringLiteral("Zasoby/Wyrazy/%1.wav").arg(word.toLower()).toUtf8();
}

QByteArray soundPath(const Syllable &syllable)
{
    if (syllable.consonant < 0 && syllable.tile >= 0)
        return letters::soundPath(syllable.tile);
    return syllables::soundPath(syllable.text);
}

} // namespace words
