// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// Spellings Polish writes differently for one sound. A child who hears one of them and picks
/// the other heard right: the texts are one answer wherever a text is asked for.
namespace sounds {

/// The groups of spellings that sound alike, each a row of the table, in small letters.
const QList<QStringList> &alike();

/// The text in small letters with every spelling of a group written as the group's first, so
/// that texts that sound the same read the same: "pó" and "pu" both as "pu".
QString heard(const QString &text);

/// Whether two texts sound the same; an empty text sounds like nothing.
bool soundAlike(const QString &a, const QString &b);

/// What `heard` does, as an SQLite expression over the given one (a column of texts kept in
/// small letters), so that a query compares what was heard without reading the rows out.
QString heardInSql(const QString &expression);

} // namespace sounds
