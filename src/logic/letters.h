// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

/// The board's tiles, P1 to P9, one for each letter: every count of letters, rounds, stars and
/// recordings follows this one.
inline constexpr int kTileCount = 9;

/// The nine letters, by tile from 0 (a ą e ę i o ó u y): what the board, the record, the page,
/// the syllables and the plan say of a tile, so that none of them reads a letter off the screen.
namespace letters {

struct Letter
{
    QString small;
    QString capital;
    /// The tiles a child mixes this letter up with by its shape; "Znajdź literę" asks them
    /// again beside a missed one.
    QList<int> looksLike;
    /// The tile whose letter is heard the same, the first of the sound's spellings; the tile
    /// itself for most letters ("ó" is heard as "u").
    int soundsAs;
};

/// The tile's letter, or an empty one outside the board.
const Letter &of(int tile);
QString small(int tile);
QString capital(int tile);
/// The tile whose letter this is, in either case, or -1.
int tileOf(const QString &letter);
/// The nine in small letters, in the tiles' order.
QString spelled();
/// The letter's recording as the sound player looks it up, named after its tile: `Zasoby/P1.wav`.
QByteArray soundPath(int tile);

} // namespace letters
