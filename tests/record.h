// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The record as a parent's spreadsheet reads it, for tests that check what was kept.
#pragma once

#include "logic/results.h"

#include <QBuffer>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>

/// The spreadsheet's rows of every round in the store's file, the header left out: data, godzina,
/// dziecko, zajęcie, pytanie, próba, wybrane, dobrze, spółgłoska, sposób, czas [s]. None where the
/// file cannot be read.
inline QList<QStringList> spreadsheetRows(const QString &file = results::defaultFile())
{
    QByteArray bytes;
    {
        QSqlDatabase db
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("csv"));
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        if (!results::db::openForReading(db, file).status.kept || !results::db::writeCsv(db, {}, out))
            bytes.clear();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("csv"));
    QList<QStringList> rows;
    for (const QByteArray &line : bytes.split('\n').mid(1)) {
        if (!line.trimmed().isEmpty())
            rows << QString::fromUtf8(line.trimmed()).split(QLatin1Char(';'));
    }
    return rows;
}
