// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "letters.h"

#include <array>

namespace letters {

namespace {

const std::array<Letter, kTileCount> &table()
{
    // Row order is the tile number: `of` indexes by it, `tileOf` returns it and `soundPath` names
    // files from it, so moving a row changes all three. The last value is no row number, as ó and
    // u share 7.
    static const std::array<Letter, kTileCount> rows {{
            {QStringLiteral("a"), QStringLiteral("A"), {1}, 0},
            {QStringLiteral("ą"), QStringLiteral("Ą"), {0}, 1},
            {QStringLiteral("e"), QStringLiteral("E"), {3}, 2},
            {QStringLiteral("ę"), QStringLiteral("Ę"), {2}, 3},
            {QStringLiteral("i"), QStringLiteral("I"), {8}, 4},
            {QStringLiteral("o"), QStringLiteral("O"), {6}, 5},
            {QStringLiteral("ó"), QStringLiteral("Ó"), {5, 7}, 7},
            {QStringLiteral("u"), QStringLiteral("U"), {6}, 7},
            {QStringLiteral("y"), QStringLiteral("Y"), {4}, 8},
    }};
    return rows;
}

} // namespace

const Letter &of(int tile)
{
    // Static, because a reference to it is returned; a tile out of range reads as empty strings.
    static const Letter none {{}, {}, {}, -1};
    return tile >= 0 && tile < kTileCount ? table()[tile] : none;
}

QString small(int tile)
{
    return of(tile).small;
}

QString capital(int tile)
{
    return of(tile).capital;
}

// Matches either case exactly: "ą" and "Ą" both give 1, anything not in the table -1.
int tileOf(const QString &letter)
{
    for (int tile = 0; tile < kTileCount; ++tile) {
        if (letter == table()[tile].small || letter == table()[tile].capital)
            return tile;
    }
    return -1;
}

// File numbers start at one, so tile 0 is `Zasoby/P1.wav`; the range is not checked here.
QByteArray soundPath(int tile)
{
    return QByteArrayLiteral("Zasoby/P") + QByteArray::number(tile + 1) + ".wav";
}

// Joined in tile order, "aąeęioóuy", so a character's position is its tile.
QString spelled()
{
    QString all;
    for (const Letter &letter : table())
        all += letter.small;
    return all;
}

} // namespace letters
