// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The record as a parent's spreadsheet reads it, for tests that check what was kept.
#pragma once

#include "logic/results.h"

#include <QBuffer>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QTest>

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

/// The store's file as a connection of the test's own reads it, once the store has written all
/// it was given (20 s at the most). Queries on the connection go before it does.
class WrittenRecord
{
public:
    explicit WrittenRecord(results::Store &store)
    {
        bool done = false;
        store.flush([&done] { done = true; });
        m_written = QTest::qWaitFor([&done] { return done; }, 20000);
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        database.setDatabaseName(store.file());
        m_open = m_written && database.open();
    }
    ~WrittenRecord() { QSqlDatabase::removeDatabase(kName); }
    WrittenRecord(const WrittenRecord &) = delete;
    WrittenRecord &operator=(const WrittenRecord &) = delete;

    bool written() const { return m_written; }
    bool open() const { return m_open; }
    QSqlDatabase database() const { return QSqlDatabase::database(kName, false); }

private:
    inline static const QString kName = QStringLiteral("read");
    bool m_written = false;
    bool m_open = false;
};
