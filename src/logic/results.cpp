// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "results.h"

#include "group.h"
#include "groupchildren.h"
#include "letters.h"
#include "platform/timer.h"
#include "sounds.h"
#include "syllables.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <limits>

namespace results {

namespace {

// 2: each answer has its own time. 3: how it was chosen, and when the question began.
// 4: each round an id made where it was played, and the rounds not yet sent to a group.
constexpr int kSchema = 4;
// How often rounds that could not be written are tried again.
constexpr int kRetryMs = 10000;

// SQLite's result codes, as QSQLITE gives them.
constexpr int kBusy = 5, kLocked = 6, kReadOnly = 8, kCorrupt = 11, kFull = 13, kNotADatabase = 26;

const char *const kCreate[] = {
        "CREATE TABLE rounds ("
        " id INTEGER PRIMARY KEY,"
        " child INTEGER NOT NULL,"
        " at INTEGER NOT NULL," // ms since the epoch
        " day INTEGER NOT NULL," // the local day, as a Julian day
        " activity INTEGER NOT NULL," // by its place in kActivities, from 1
        " tile INTEGER NOT NULL,"
        " asked TEXT NOT NULL,"
        " tries INTEGER NOT NULL,"
        " first_right INTEGER NOT NULL,"
        " asked_at INTEGER," // ms since the epoch; NULL where not known
        " uid TEXT)", // NULL in rounds kept before it was: never sent to a group
        "CREATE TABLE answers ("
        " round INTEGER NOT NULL REFERENCES rounds(id) ON DELETE CASCADE,"
        " try INTEGER NOT NULL,"
        " tile INTEGER NOT NULL," // -1: a parent's "✗"
        " text TEXT NOT NULL,"
        " at INTEGER," // ms since the epoch; NULL in answers kept before it was: the round's
        " how INTEGER," // ChosenBy; NULL in answers kept before it was
        " PRIMARY KEY (round, try)) WITHOUT ROWID",
        "CREATE INDEX rounds_by_letter ON rounds (child, tile, at)",
        // Holds all the plot reads, so that a day of rounds is counted without the rows.
        "CREATE INDEX rounds_by_day ON rounds (child, day, activity, first_right)",
        "CREATE UNIQUE INDEX rounds_by_uid ON rounds (uid)",
        "CREATE TABLE outbox (round INTEGER PRIMARY KEY REFERENCES rounds(id) ON DELETE CASCADE)",
};

// What each version after the first adds to the one before.
const QStringList kUpgrades[] = {
        {QStringLiteral("ALTER TABLE answers ADD COLUMN at INTEGER")},
        {QStringLiteral("ALTER TABLE answers ADD COLUMN how INTEGER"),
         QStringLiteral("ALTER TABLE rounds ADD COLUMN asked_at INTEGER")},
        {QStringLiteral("ALTER TABLE rounds ADD COLUMN uid TEXT"),
         QStringLiteral("CREATE UNIQUE INDEX rounds_by_uid ON rounds (uid)"),
         QStringLiteral("CREATE TABLE outbox (round INTEGER PRIMARY KEY REFERENCES rounds(id) "
                        "ON DELETE CASCADE)")},
};

// Kept as small numbers: a million answers name their activity a million times. A file keeps
// these numbers for good: append only.
const QStringList kActivities {kFindLetter, kFindSyllable, kSay, kWordHeard, kFindWord, kSayWord};

int activityCode(const QString &name)
{
    return int(kActivities.indexOf(name)) + 1;
}

// The rounds that tell what a child knows of a letter: those asking the letter itself.
const QString kLetterRounds = QStringLiteral("activity IN (%1, %2)")
                                      .arg(activityCode(kFindLetter))
                                      .arg(activityCode(kSay));

QString lastError(const QSqlQuery &query)
{
    return query.lastError().text();
}

int codeOf(const QSqlQuery &query)
{
    return query.lastError().nativeErrorCode().toInt() & 0xff;
}

void failedAt(const QSqlQuery &query, QString *why, int *code)
{
    if (why)
        *why = lastError(query);
    if (code)
        *code = codeOf(query);
}

bool exec(QSqlDatabase &database, const QString &sql, QString *why = nullptr,
          int *code = nullptr)
{
    QSqlQuery query(database);
    if (query.exec(sql))
        return true;
    failedAt(query, why, code);
    return false;
}

// How long a statement waits for another copy of the program that is writing.
constexpr int kWaitMs = 10000;

// Turning the log on needs the file alone for a moment. Two copies asking at once each hold what
// the other waits for, and SQLite then refuses one of them at once rather than wait: it asks
// again.
bool execWhenAlone(QSqlDatabase &database, const QString &sql, QString *why)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QSqlQuery query(database);
        if (query.exec(sql))
            return true;
        const int code = codeOf(query);
        if ((code != kBusy && code != kLocked) || waited.hasExpired(kWaitMs)) {
            if (why)
                *why = lastError(query);
            return false;
        }
        QThread::msleep(20);
    }
}

Status notKept(const QString &why)
{
    return {false, why};
}

// Not kept for now; tried again.
Status notYetKept(const QString &why)
{
    return {false, why, true};
}

QString damaged(const QString &file)
{
    return QStringLiteral("Plik z wynikami %1 jest uszkodzony albo nie jest plikiem wyników tego "
                          "programu. Program go nie zmienia i nie usuwa; dopóki tam leży, wyniki "
                          "nie są zapisywane. Przenieś go w inne miejsce, a program zacznie nowy.")
            .arg(QDir::toNativeSeparators(file));
}

// A write refused for a while, in the parent's words.
QString notWritten(const QString &file, const QString &why, int code, bool stopped)
{
    const QString shown = QDir::toNativeSeparators(file);
    QString reason;
    switch (code) {
    case kReadOnly:
        reason = QStringLiteral("pliku %1 nie wolno zmieniać (jest tylko do odczytu)").arg(shown);
        break;
    case kFull:
        reason = QStringLiteral("na dysku z plikiem %1 nie ma miejsca").arg(shown);
        break;
    case kBusy:
    case kLocked:
        reason = QStringLiteral("plik %1 zajmuje inny program").arg(shown);
        break;
    default:
        reason = QStringLiteral("nie da się zapisać pliku %1 (%2)").arg(shown, why);
    }
    return (stopped ? QStringLiteral("Wyniki przestały być zapisywane: ")
                    : QStringLiteral("Wyniki nie są zapisywane: "))
           + reason
           + QStringLiteral(". Program czeka z nimi i próbuje znowu co 10 sekund.");
}

// What opening can afford on a file of any size: the schema, and the first page of every table
// and index, which a file damaged from its second page on fails. The rest is `check`'s.
bool looksWhole(QSqlDatabase &database)
{
    QSqlQuery schema(database);
    if (!schema.exec(QStringLiteral("SELECT type, name, tbl_name FROM sqlite_schema WHERE "
                                    "type IN ('table', 'index') AND sql IS NOT NULL")))
        return false;
    QStringList reads;
    QStringList tables;
    const auto name = [](const QString &n) {
        return QLatin1Char('"') + QString(n).replace(QLatin1String("\""), QLatin1String("\"\""))
               + QLatin1Char('"');
    };
    while (schema.next()) {
        const QString table = schema.value(2).toString();
        if (schema.value(0).toString() == QLatin1String("table")) {
            tables << table;
            reads << QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(name(table));
        } else {
            reads << QStringLiteral("SELECT 1 FROM %1 INDEXED BY %2 LIMIT 1")
                             .arg(name(table), name(schema.value(1).toString()));
        }
    }
    schema.finish();
    if (!tables.contains(QLatin1String("rounds")) || !tables.contains(QLatin1String("answers")))
        return false;
    for (const QString &sql : reads) {
        QSqlQuery read(database);
        if (!read.exec(sql))
            return false;
        read.next();
        if (read.lastError().isValid())
            return false;
    }
    return true;
}

bool looksLikeSqlite(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.size() == 0 || f.read(16) == QByteArray("SQLite format 3", 16);
}

// A null string binds as SQL's NULL, which the columns refuse.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

int userVersion(QSqlDatabase &database)
{
    QSqlQuery version(database);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next())
        return -1;
    return version.value(0).toInt();
}

// An older file gets the newer columns with the first round written into it, in that round's
// transaction, so that printing one changes nothing. Its older answers keep no time of their
// own and show their round's, and say neither how they were chosen nor how fast; its older
// rounds have no id and are never sent to a group.
bool upgradeInTransaction(QSqlDatabase &database, QString *why)
{
    const int schema = userVersion(database);
    if (schema == kSchema)
        return true;
    if (schema < 1 || schema > kSchema) {
        if (why)
            *why = QStringLiteral("nieznana wersja pliku: %1").arg(schema);
        return false;
    }
    for (int from = schema; from < kSchema; ++from) {
        for (const QString &sql : kUpgrades[from - 1]) {
            if (!exec(database, sql, why))
                return false;
        }
    }
    return exec(database, QStringLiteral("PRAGMA user_version = %1").arg(kSchema), why);
}

// Decides a letter's or a syllable's level from its rounds, fed newest first, and says when the
// older ones can no longer change it.
class KnownRule
{
public:
    void add(qint64 day, bool firstRight)
    {
        if (m_decided)
            return;
        ++m_rounds;
        if (!firstRight) {
            m_decided = true;
            return;
        }
        // The right answers since the newest miss: five of them running over two days once made
        // it known, and the right answers after never undo that.
        m_rightDays << day;
        const qsizetype n = m_rightDays.size();
        if (n >= kKnownRounds && m_rightDays[n - kKnownRounds] != day) {
            m_known = true;
            m_decided = true;
        }
    }
    bool decided() const { return m_decided; }
    Level level() const
    {
        return m_known ? Level::Known : m_rounds ? Level::Practising : Level::New;
    }

private:
    QList<qint64> m_rightDays;
    int m_rounds = 0;
    bool m_known = false;
    bool m_decided = false;
};

QList<DayPoint> daysOf(QSqlDatabase &database, int child, qint64 todayDay, const QString &which)
{
    QList<DayPoint> found;
    QSqlQuery days(database);
    // As isRight: a round kept as wrong is looked at again where its first answer sounds as what
    // was asked.
    days.prepare(QStringLiteral("SELECT day, count(*), sum(CASE WHEN first_right THEN 1 WHEN "
                                "EXISTS (SELECT 1 FROM answers a WHERE a.round = rounds.id AND "
                                "a.try = 1 AND a.tile >= 0 AND a.text != '' AND %2 = %3) THEN 1 "
                                "ELSE 0 END) FROM rounds WHERE child = ? AND day > ? AND %1 "
                                "GROUP BY day ORDER BY day")
                         .arg(which, sounds::heardInSql(QStringLiteral("a.text")),
                              sounds::heardInSql(QStringLiteral("rounds.asked"))));
    days.addBindValue(child);
    days.addBindValue(todayDay - kPlotDays);
    if (days.exec()) {
        while (days.next())
            found << DayPoint {QDate::fromJulianDay(days.value(0).toLongLong()),
                               days.value(1).toInt(), days.value(2).toInt()};
    }
    return found;
}

} // namespace

Weights weightsFrom(const Summary &summary)
{
    Weights weights;
    // What a child knows shapes the words' board from the first day; the weights come after it.
    for (const ConsonantProgress &consonant : summary.consonants) {
        const int c = int(syllables::consonants().indexOf(consonant.consonant));
        for (int tile = 0; tile < consonant.syllables.size(); ++tile) {
            if (consonant.syllables[tile] != Level::Known)
                continue;
            const QString syllable = c >= 0 ? syllables::syllable(c, tile)
                                            : consonant.consonant + syllables::vowel(tile);
            if (!syllable.isEmpty())
                weights.knownSyllables << syllable;
        }
    }
    if (!summary.earlierDays)
        return weights;
    for (int tile = 0; tile < summary.letters.size(); ++tile) {
        if (summary.letters[tile].level == Level::Known)
            weights.known << tile;
        else if (summary.letters[tile].missedBefore)
            weights.missed << tile;
    }
    for (const WordProgress &word : summary.words) {
        // Known where every step it has been asked in is known; a step never asked says nothing.
        const bool asked = word.found != Level::New || word.named != Level::New;
        const bool known = asked && word.found != Level::Practising
                           && word.named != Level::Practising;
        if (known)
            weights.knownWords << word.word;
        else if (word.missedBefore)
            weights.missedWords << word.word;
    }
    return weights;
}

bool isRight(int askedTile, const QString &asked, const Answer &answer)
{
    return answer.tile >= 0 && (answer.tile == askedTile || sounds::soundAlike(answer.text, asked));
}

QString defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/tirnela/wyniki.sqlite");
}

namespace db {

Status open(QSqlDatabase &database, const QString &file)
{
    const QFileInfo info(file);
    const QString shown = QDir::toNativeSeparators(file);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
        return notYetKept(QStringLiteral("Wyniki nie są zapisywane: w folderze %1 nie da się "
                                      "zapisać pliku.")
                               .arg(QDir::toNativeSeparators(folder)));
    if (info.exists()) {
        if (!info.isFile() || !info.isReadable() || !QFile(file).open(QIODevice::ReadOnly))
            return notKept(QStringLiteral("Pliku z wynikami %1 nie da się odczytać. Program go "
                                          "nie zmienia; dopóki tak jest, wyniki nie są "
                                          "zapisywane.")
                                   .arg(shown));
        // Read before SQLite sees it: a file of another kind is never touched.
        if (!looksLikeSqlite(file))
            return notKept(damaged(file));
    }
    database.setDatabaseName(file);
    // Another copy of the program may be writing; the wait is on this thread, not a window's.
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kWaitMs));
    if (!database.open())
        return notKept(damaged(file));

    QSqlQuery version(database);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next())
        return notKept(damaged(file));
    const int schema = version.value(0).toInt();
    // A statement left open holds a read transaction, and the log's mode cannot change in one.
    version.finish();
    if (schema > kSchema)
        return notKept(QStringLiteral("Plik z wynikami %1 zapisała nowsza wersja programu. Ta "
                                      "wersja go nie zmienia i nie zapisuje wyników; zrobi to "
                                      "nowsza.")
                               .arg(shown));
    if (schema != 0 && !looksWhole(database))
        return notKept(damaged(file));
    QString why;
    if (schema == 0) {
        // Another copy may be making it at this moment: looked at again inside the writer's lock.
        bool made = exec(database, QStringLiteral("BEGIN IMMEDIATE"), &why);
        QSqlQuery state(database);
        made = made
               && state.exec(QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version),"
                                            " (SELECT count(*) FROM sqlite_schema)"))
               && state.next();
        const int now = made ? state.value(0).toInt() : -1;
        const int tables = made ? state.value(1).toInt() : -1;
        state.finish();
        if (made && now == 0 && tables != 0) {
            exec(database, QStringLiteral("ROLLBACK"));
            return notKept(damaged(file)); // someone else's database
        }
        if (made && now == 0) {
            for (const char *sql : kCreate)
                made = made && exec(database, QString::fromLatin1(sql), &why);
            made = made
                   && exec(database, QStringLiteral("PRAGMA user_version = %1").arg(kSchema), &why);
        }
        if (!made || !exec(database, QStringLiteral("COMMIT"), &why)) {
            exec(database, QStringLiteral("ROLLBACK"));
            return notYetKept(QStringLiteral("Wyniki nie są zapisywane: nie da się założyć pliku "
                                          "%1 (%2).")
                                   .arg(shown, why));
        }
    }
    // Kept through a crash at any moment; with the log beside it, a reader never waits for a
    // writer.
    if (!execWhenAlone(database, QStringLiteral("PRAGMA journal_mode = WAL"), &why)
        || !exec(database, QStringLiteral("PRAGMA synchronous = FULL"), &why)
        || !exec(database, QStringLiteral("PRAGMA foreign_keys = ON"), &why))
        return notYetKept(QStringLiteral("Wyniki nie są zapisywane: %1 (%2).").arg(shown, why));
    return {true, {}};
}

Status check(QSqlDatabase &database, const QString &file)
{
    QSqlQuery check(database);
    check.setForwardOnly(true);
    if (check.exec(QStringLiteral("PRAGMA quick_check")) && check.next())
        return check.value(0).toString() == QLatin1String("ok") ? Status {true, {}}
                                                                 : notKept(damaged(file));
    const int code = codeOf(check);
    if (code == kCorrupt || code == kNotADatabase)
        return notKept(damaged(file));
    // Not read to the end (a lock, a disk error): nothing found either way.
    return notYetKept(lastError(check));
}

Status tryWrite(QSqlDatabase &database, const QString &file)
{
    // The version written over with itself: a commit of nothing new, where a round would go.
    QString why;
    int code = 0;
    bool ok = exec(database, QStringLiteral("BEGIN IMMEDIATE"), &why, &code);
    QSqlQuery version(database);
    if (ok && !(version.exec(QStringLiteral("PRAGMA user_version")) && version.next())) {
        failedAt(version, &why, &code);
        ok = false;
    }
    const int schema = ok ? version.value(0).toInt() : 0;
    version.finish();
    ok = ok && exec(database, QStringLiteral("PRAGMA user_version = %1").arg(schema), &why, &code)
         && exec(database, QStringLiteral("COMMIT"), &why, &code);
    if (ok)
        return {true, {}};
    exec(database, QStringLiteral("ROLLBACK"));
    if (code == kCorrupt || code == kNotADatabase)
        return notKept(damaged(file));
    return notYetKept(notWritten(file, why, code, false));
}

// A round's statements, prepared once for as many rounds as are written with them.
struct Copy::Statements
{
    explicit Statements(QSqlDatabase &database)
        : insert(database)
        , answer(database)
        , outbox(database)
    {
        insert.prepare(QStringLiteral("INSERT INTO rounds (child, at, day, activity, tile, asked, "
                                      "tries, first_right, asked_at, uid) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        answer.prepare(QStringLiteral("INSERT INTO answers (round, try, tile, text, at, how) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"));
        outbox.prepare(QStringLiteral("INSERT INTO outbox (round) VALUES (?)"));
    }

    // Within a transaction the caller holds.
    bool insertRound(const Round &round, QString *why, int *code, const QString &uid)
    {
        insert.addBindValue(round.child);
        insert.addBindValue(round.at);
        insert.addBindValue(QDateTime::fromMSecsSinceEpoch(round.at).date().toJulianDay());
        insert.addBindValue(activityCode(round.activity));
        insert.addBindValue(round.tile);
        insert.addBindValue(notNull(round.asked));
        insert.addBindValue(int(round.answers.size()));
        insert.addBindValue(isRight(round.tile, round.asked, round.answers.constFirst()) ? 1 : 0);
        insert.addBindValue(round.askedAt ? QVariant(round.askedAt)
                                          : QVariant(QMetaType::fromType<qint64>()));
        insert.addBindValue(uid.isEmpty() ? QVariant() : QVariant(uid));
        bool ok = insert.exec();
        if (!ok)
            failedAt(insert, why, code);
        const QVariant id = insert.lastInsertId();
        for (int i = 0; ok && i < round.answers.size(); ++i) {
            answer.addBindValue(id);
            answer.addBindValue(i + 1);
            answer.addBindValue(round.answers[i].tile);
            answer.addBindValue(notNull(round.answers[i].text));
            answer.addBindValue(round.answers[i].at ? round.answers[i].at : round.at);
            answer.addBindValue(int(round.answers[i].how));
            ok = answer.exec();
            if (!ok)
                failedAt(answer, why, code);
        }
        if (ok && !uid.isEmpty()) {
            outbox.addBindValue(id);
            ok = outbox.exec();
            if (!ok)
                failedAt(outbox, why, code);
        }
        return ok;
    }

    QSqlQuery insert;
    QSqlQuery answer;
    QSqlQuery outbox;
};

bool write(QSqlDatabase &database, const Round &round, QString *why, int *code, const QString &uid)
{
    if (round.answers.isEmpty())
        return true;
    if (!exec(database, QStringLiteral("BEGIN IMMEDIATE"), why, code))
        return false;
    if (!upgradeInTransaction(database, why)) {
        exec(database, QStringLiteral("ROLLBACK"));
        return false;
    }
    {
        // Prepared after the upgrade, which may have changed the tables.
        Copy::Statements statements(database);
        if (statements.insertRound(round, why, code, uid)
            && exec(database, QStringLiteral("COMMIT"), why, code))
            return true;
    }
    exec(database, QStringLiteral("ROLLBACK"));
    return false;
}

Copy::Copy(QSqlDatabase &database)
    : m_database(database)
{
    m_open = exec(m_database, QStringLiteral("BEGIN"), &m_why);
    if (m_open)
        m_statements = std::make_unique<Statements>(m_database);
}

Copy::~Copy()
{
    m_statements.reset();
    if (m_open)
        exec(m_database, QStringLiteral("ROLLBACK"));
}

bool Copy::add(const Round &round, QString *why)
{
    if (!m_open) {
        *why = m_why;
        return false;
    }
    return round.answers.isEmpty() || m_statements->insertRound(round, why, nullptr, {});
}

bool Copy::commit(QString *why)
{
    if (!m_open) {
        *why = m_why;
        return false;
    }
    m_statements.reset();
    m_open = !exec(m_database, QStringLiteral("COMMIT"), why);
    return !m_open;
}

Outbox outbox(QSqlDatabase &database)
{
    Outbox found;
    QSqlQuery count(database);
    // A file of an older version has no outbox: nothing waits in it.
    if (count.exec(QStringLiteral("SELECT count(*), min(r.at) FROM outbox o JOIN rounds r ON "
                                  "r.id = o.round"))
        && count.next()) {
        found.count = count.value(0).toInt();
        found.oldest = count.value(1).toLongLong();
    }
    return found;
}

QList<Unsent> unsent(QSqlDatabase &database, int most)
{
    QList<Unsent> rounds;
    QSqlQuery read(database);
    read.prepare(QStringLiteral("SELECT r.id, r.uid, r.at, r.child, r.activity, r.tile, r.asked, "
                                "r.asked_at FROM outbox o JOIN rounds r ON r.id = o.round ORDER "
                                "BY r.id LIMIT ?"));
    read.addBindValue(most);
    if (!read.exec())
        return rounds;
    QList<qint64> rows;
    while (read.next()) {
        Round round;
        rows << read.value(0).toLongLong();
        const QString id = read.value(1).toString();
        round.at = read.value(2).toLongLong();
        round.child = read.value(3).toInt();
        round.activity = kActivities.value(read.value(4).toInt() - 1);
        round.tile = read.value(5).toInt();
        round.asked = read.value(6).toString();
        round.askedAt = read.value(7).toLongLong();
        rounds << Unsent {id, round};
    }
    read.finish();
    QSqlQuery answers(database);
    answers.prepare(QStringLiteral("SELECT tile, text, at, how FROM answers WHERE round = ? "
                                   "ORDER BY try"));
    for (int i = 0; i < rounds.size(); ++i) {
        answers.addBindValue(rows[i]);
        if (!answers.exec())
            return {};
        while (answers.next())
            rounds[i].round.answers << Answer {answers.value(0).toInt(), answers.value(1).toString(),
                                               answers.value(2).isNull()
                                                       ? rounds[i].round.at
                                                       : answers.value(2).toLongLong(),
                                               ChosenBy(answers.value(3).toInt())};
    }
    return rounds;
}

bool markSent(QSqlDatabase &database, const QStringList &ids, QString *why)
{
    if (!exec(database, QStringLiteral("BEGIN IMMEDIATE"), why))
        return false;
    QSqlQuery sent(database);
    sent.prepare(QStringLiteral("DELETE FROM outbox WHERE round = (SELECT id FROM rounds WHERE "
                                "uid = ?)"));
    bool ok = true;
    for (const QString &id : ids) {
        sent.addBindValue(id);
        if (!(ok = sent.exec())) {
            failedAt(sent, why, nullptr);
            break;
        }
    }
    if (ok && exec(database, QStringLiteral("COMMIT"), why))
        return true;
    exec(database, QStringLiteral("ROLLBACK"));
    return false;
}

std::optional<bool> holds(QSqlDatabase &database, const Round &round)
{
    // No two rounds of a child share their millisecond.
    QSqlQuery found(database);
    found.prepare(QStringLiteral("SELECT 1 FROM rounds WHERE child = ? AND tile = ? AND at = ? "
                                 "AND activity = ? AND tries = ? LIMIT 1"));
    found.addBindValue(round.child);
    found.addBindValue(round.tile);
    found.addBindValue(round.at);
    found.addBindValue(activityCode(round.activity));
    found.addBindValue(int(round.answers.size()));
    if (!found.exec())
        return std::nullopt;
    const bool there = found.next();
    if (found.lastError().isValid())
        return std::nullopt;
    return there;
}

bool removeChild(QSqlDatabase &database, int child, QString *why)
{
    QSqlQuery remove(database);
    remove.prepare(QStringLiteral("DELETE FROM rounds WHERE child = ?"));
    remove.addBindValue(child);
    if (remove.exec())
        return true;
    if (why)
        *why = lastError(remove);
    return false;
}

bool moveChild(QSqlDatabase &database, int from, int to, QString *why)
{
    QSqlQuery move(database);
    move.prepare(QStringLiteral("UPDATE rounds SET child = ? WHERE child = ?"));
    move.addBindValue(to);
    move.addBindValue(from);
    if (move.exec())
        return true;
    if (why)
        *why = lastError(move);
    return false;
}

int roundCount(QSqlDatabase &database, int child)
{
    QSqlQuery count(database);
    count.prepare(QStringLiteral("SELECT count(*) FROM rounds WHERE child = ?"));
    count.addBindValue(child);
    return count.exec() && count.next() ? count.value(0).toInt() : 0;
}

Summary summary(QSqlDatabase &database, int child, QDate today)
{
    Summary result;
    result.letters.resize(kTileCount);
    const qint64 todayDay = today.toJulianDay();
    QSqlQuery rounds(database);
    // Read newest first only as far as the level or the mix-ups need. A round kept before it
    // counted an answer of the same sound as wrong: its first answer is read again.
    rounds.setForwardOnly(true);
    // The time to the first choice: the child's own in "Znajdź literę", where "Powiedz" times
    // the parent's mark.
    const QString firstChoice
            = userVersion(database) >= 3
                      ? QStringLiteral("CASE WHEN r.activity = %1 THEN a.at - r.asked_at END")
                                .arg(activityCode(kFindLetter))
                      : QStringLiteral("NULL");
    rounds.prepare(QStringLiteral("SELECT r.id, r.day, r.first_right, r.asked, a.tile, a.text, %2 "
                                  "FROM rounds r LEFT JOIN answers a ON a.round = r.id AND "
                                  "a.try = 1 WHERE r.child = ? AND r.tile = ? AND %1 "
                                  "ORDER BY r.at DESC")
                           .arg(kLetterRounds, firstChoice));
    for (int tile = 0; tile < int(result.letters.size()); ++tile) {
        LetterProgress &letter = result.letters[tile];
        rounds.addBindValue(child);
        rounds.addBindValue(tile);
        if (!rounds.exec())
            continue;
        QStringList ids;
        QList<qint64> times;
        KnownRule rule;
        while ((ids.size() < kMixRounds || !rule.decided()) && rounds.next()) {
            const qint64 day = rounds.value(1).toLongLong();
            const bool firstRight
                    = rounds.value(2).toBool()
                      || isRight(tile, rounds.value(3).toString(),
                                 {rounds.value(4).toInt(), rounds.value(5).toString()});
            rule.add(day, firstRight);
            if (ids.size() >= kMixRounds)
                continue;
            if (ids.isEmpty())
                letter.lastDay = QDate::fromJulianDay(day);
            if (!firstRight && day < todayDay)
                letter.missedBefore = true;
            ids << rounds.value(0).toString();
            if (const QVariant ms = rounds.value(6); !ms.isNull() && ms.toLongLong() >= 0)
                times << ms.toLongLong();
        }
        rounds.finish();
        if (!times.isEmpty()) {
            std::sort(times.begin(), times.end());
            const qsizetype half = times.size() / 2;
            letter.firstChoiceMs = times.size() % 2 ? times[half]
                                                    : (times[half - 1] + times[half]) / 2;
        }
        if (ids.isEmpty())
            continue;
        letter.level = rule.level();
        QSqlQuery chosen(database);
        chosen.prepare(QStringLiteral("SELECT a.round, a.tile, a.text, r.asked FROM answers a "
                                      "JOIN rounds r ON r.id = a.round WHERE a.round IN (%1) "
                                      "AND a.tile >= 0 AND a.tile != r.tile")
                               .arg(ids.join(QLatin1Char(','))));
        if (chosen.exec()) {
            // Counted once a round, however often the round chose it.
            QMap<int, QSet<qint64>> wrongIn;
            while (chosen.next()) {
                const Answer answer {chosen.value(1).toInt(), chosen.value(2).toString()};
                if (!isRight(tile, chosen.value(3).toString(), answer))
                    wrongIn[answer.tile] << chosen.value(0).toLongLong();
            }
            for (auto it = wrongIn.cbegin(); it != wrongIn.cend(); ++it) {
                if (it->size() >= kMixTimes)
                    letter.mixedWith << it.key();
            }
            std::stable_sort(letter.mixedWith.begin(), letter.mixedWith.end(),
                             [&](int a, int b) { return wrongIn[a].size() > wrongIn[b].size(); });
        }
    }
    result.days = daysOf(database, child, todayDay, kLetterRounds);

    // A syllable is known by the same rule as a letter, from the rounds that asked it; a word's
    // three steps each from its own activity's rounds: found and named by the letters' rule,
    // heard only counted, since a word read to the child asks nothing. One pass over the
    // child's rounds for both, which a large store makes long.
    const int syllableCode = activityCode(kFindSyllable);
    const int heardCode = activityCode(kWordHeard);
    const int foundCode = activityCode(kFindWord);
    const int namedCode = activityCode(kSayWord);
    const QString syllableRounds = QStringLiteral("activity = %1").arg(syllableCode);
    const QString wordRounds = QStringLiteral("activity IN (%1, %2)").arg(foundCode).arg(namedCode);
    QSqlQuery asked(database);
    asked.setForwardOnly(true);
    asked.prepare(QStringLiteral("SELECT r.asked, r.tile, r.day, r.first_right, a.tile, a.text, "
                                 "r.activity FROM rounds r LEFT JOIN answers a ON a.round = r.id "
                                 "AND a.try = 1 WHERE r.child = ? AND r.activity IN (%1, %2, %3, "
                                 "%4) ORDER BY r.at DESC")
                          .arg(syllableCode)
                          .arg(heardCode)
                          .arg(foundCode)
                          .arg(namedCode));
    asked.addBindValue(child);
    QMap<QString, QList<KnownRule>> rules; // by consonant, then tile
    QMap<QString, QList<KnownRule>> closedRules; // by consonant, then the vowel's tile
    struct WordRules
    {
        KnownRule found;
        KnownRule named;
        int scored = 0; // found and named rounds looked at for a miss
    };
    QHash<QString, qsizetype> wordAt; // by the word in small letters, its place in the list
    QList<WordRules> wordRules;
    if (asked.exec()) {
        while (asked.next()) {
            const int tile = asked.value(1).toInt();
            const QString text = asked.value(0).toString();
            const qint64 day = asked.value(2).toLongLong();
            const int activity = asked.value(6).toInt();
            // A "✗" of "Powiedz wyraz" is kept as no tile, which is never right.
            const auto firstRight = [&] {
                return asked.value(3).toBool()
                       || isRight(tile, text, {asked.value(4).toInt(), asked.value(5).toString()});
            };
            if (activity == syllableCode) {
                const QString vowel = syllables::vowel(tile);
                if (!vowel.isEmpty() && text.endsWith(vowel) && text.size() > vowel.size()) {
                    QList<KnownRule> &consonant = rules[text.chopped(vowel.size())];
                    consonant.resize(kTileCount);
                    consonant[tile].add(day, firstRight());
                    continue;
                }
                // A closed syllable is kept by its vowel, which the pairs set shows on another
                // tile than the vowel's own.
                const QString consonant = syllables::consonantOf(text);
                const int c = int(syllables::consonants().indexOf(consonant));
                const int vowelTile = letters::tileOf(text.left(1));
                if (c < 0 || vowelTile < 0 || syllables::closed(c, vowelTile) != text)
                    continue;
                QList<KnownRule> &closed = closedRules[consonant];
                closed.resize(kTileCount);
                closed[vowelTile].add(day, firstRight());
                continue;
            }
            // The board may have shown the word in capitals.
            const QString word = text.toLower();
            if (word.isEmpty())
                continue;
            auto place = wordAt.find(word);
            if (place == wordAt.end()) {
                place = wordAt.insert(word, result.words.size());
                result.words << WordProgress {word, 0, Level::New, Level::New,
                                              QDate::fromJulianDay(day), false};
                wordRules << WordRules {};
            }
            WordProgress &progress = result.words[*place];
            WordRules &steps = wordRules[*place];
            if (activity == heardCode) {
                ++progress.heard;
                continue;
            }
            const bool right = firstRight();
            (activity == foundCode ? steps.found : steps.named).add(day, right);
            if (steps.scored++ < kMixRounds && !right && day < todayDay)
                progress.missedBefore = true;
        }
    }
    for (qsizetype i = 0; i < result.words.size(); ++i) {
        result.words[i].found = wordRules[i].found.level();
        result.words[i].named = wordRules[i].named.level();
    }
    const QStringList &order = syllables::consonants();
    QStringList played = rules.keys();
    for (const QString &consonant : closedRules.keys()) {
        if (!rules.contains(consonant))
            played << consonant;
    }
    std::stable_sort(played.begin(), played.end(), [&order](const QString &a, const QString &b) {
        // A consonant the board no longer has goes last.
        return quint64(order.indexOf(a)) < quint64(order.indexOf(b));
    });
    const auto levels = [](const QList<KnownRule> &kept) {
        QList<Level> found;
        for (const KnownRule &rule : kept)
            found << rule.level();
        return found;
    };
    for (const QString &consonant : std::as_const(played))
        result.consonants << ConsonantProgress {consonant, levels(rules.value(consonant)),
                                                levels(closedRules.value(consonant))};
    result.syllableDays = daysOf(database, child, todayDay, syllableRounds);
    result.wordDays = daysOf(database, child, todayDay, wordRounds);

    QSqlQuery earlier(database);
    earlier.prepare(QStringLiteral("SELECT 1 FROM rounds WHERE child = ? AND day < ? LIMIT 1"));
    earlier.addBindValue(child);
    earlier.addBindValue(todayDay);
    result.earlierDays = earlier.exec() && earlier.next();
    return result;
}

namespace {

constexpr char kHeader[]
        = "data;godzina;dziecko;zajęcie;pytanie;próba;wybrane;dobrze;spółgłoska;sposób;"
          "czas [s]\r\n";
// By ChosenBy's numbers.
const QByteArray kChosenByCells[] = {"klik", "przełącznik", "spojrzenie"};

// Seconds to a tenth, with the decimal comma a Polish spreadsheet reads as a number.
QByteArray secondsCell(qint64 ms)
{
    const qint64 tenths = (ms + 50) / 100;
    return QByteArray::number(tenths / 10) + ',' + char('0' + tenths % 10);
}
// The mark tells a spreadsheet the file is UTF-8; without it some read it as Windows-1250.
constexpr char kMark[] = "\xEF\xBB\xBF";

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - (a % b < 0 ? 1 : 0);
}

// The local day and time of many moments in order. The zone's offset is asked once a quarter of an
// hour, as every zone changes it on one: asked for each row, the C library looked at the zone's
// file each time, a million times for a million answers.
class LocalClock
{
public:
    void set(qint64 ms)
    {
        constexpr qint64 kQuarterMs = 15 * 60 * 1000;
        constexpr qint64 kDayMs = 24 * 3600 * 1000;
        constexpr qint64 kEpochJulianDay = 2440588; // 1970-01-01
        const qint64 quarter = floorDiv(ms, kQuarterMs);
        if (quarter != m_quarter) {
            m_quarter = quarter;
            m_offsetMs = QDateTime::fromMSecsSinceEpoch(quarter * kQuarterMs).offsetFromUtc()
                         * qint64(1000);
        }
        const qint64 local = ms + m_offsetMs;
        const qint64 day = floorDiv(local, kDayMs);
        if (day != m_day) {
            m_day = day;
            m_date = QDate::fromJulianDay(kEpochJulianDay + day).toString(Qt::ISODate).toLatin1();
        }
        const int seconds = int((local - day * kDayMs) / 1000);
        const int parts[] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
        for (int i = 0; i < 3; ++i) {
            m_time[i * 3] = char('0' + parts[i] / 10);
            m_time[i * 3 + 1] = char('0' + parts[i] % 10);
        }
    }
    const QByteArray &date() const { return m_date; }
    const char *time() const { return m_time; }

private:
    qint64 m_quarter = std::numeric_limits<qint64>::min();
    qint64 m_offsetMs = 0;
    qint64 m_day = std::numeric_limits<qint64>::min();
    QByteArray m_date;
    char m_time[9] = "00:00:00";
};

// SQLite's reason, in words for a parent, with SQLite's own words after it for whoever helps.
QString readFailure(const QSqlError &error)
{
    QString words;
    switch (error.nativeErrorCode().toInt() & 0xff) {
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        words = QStringLiteral("plik jest uszkodzony");
        break;
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        words = QStringLiteral("plik jest zajęty przez inny program");
        break;
    case 7: // SQLITE_NOMEM
        words = QStringLiteral("zabrakło pamięci");
        break;
    case 8: // SQLITE_READONLY
    case 14: // SQLITE_CANTOPEN
        words = QStringLiteral("nie da się otworzyć pliku");
        break;
    case 10: // SQLITE_IOERR
        words = QStringLiteral("błąd odczytu z dysku");
        break;
    default:
        words = QStringLiteral("błąd bazy SQLite nr %1").arg(error.nativeErrorCode());
    }
    const QString own = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    return own.isEmpty() ? words : QStringLiteral("%1 (%2)").arg(words, own);
}

QString readingFailed(const QString &file, const QSqlError &error)
{
    return QStringLiteral("nie da się odczytać wyników z pliku %1: %2")
            .arg(QDir::toNativeSeparators(file), readFailure(error));
}

bool isCorrupt(const QSqlError &error)
{
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == 11 || code == 26;
}

void setReadOnly(QSqlDatabase &database, const QString &file, bool immutable)
{
    database.close();
    if (immutable) {
        // Read as it lies, with no locks and no log: a read-only medium or folder, where the log's
        // index cannot be made, or a file with no log beside it, which holds everything then.
        database.setDatabaseName(
                QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded)
                + QStringLiteral("?immutable=1"));
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    } else {
        database.setDatabaseName(file);
        database.setConnectOptions(
                QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(kWaitMs));
    }
}

Reading failedReading(const QString &why)
{
    Reading reading;
    reading.status = notKept(why);
    return reading;
}

Reading emptyReading()
{
    Reading reading;
    reading.status = {true, {}};
    reading.empty = true;
    return reading;
}

} // namespace

Reading openForReading(QSqlDatabase &database, const QString &file)
{
    const QString shown = QDir::toNativeSeparators(file);
    QFile bytes(file);
    if (!QFileInfo(file).isFile())
        return failedReading(QStringLiteral("%1 nie jest plikiem").arg(shown));
    if (!bytes.open(QIODevice::ReadOnly))
        return failedReading(QStringLiteral("nie da się odczytać pliku z wynikami %1: %2")
                                     .arg(shown, bytes.errorString()));
    // SQLite would take it for an empty database; the program makes its tables at the first write.
    if (bytes.size() == 0)
        return emptyReading();
    const QString notOurs = QStringLiteral("plik %1 jest uszkodzony albo nie jest plikiem wyników "
                                           "tego programu")
                                    .arg(shown);
    if (bytes.read(16) != QByteArray("SQLite format 3", 16))
        return failedReading(notOurs);
    bytes.close();

    const bool logged = QFile::exists(file + QStringLiteral("-wal"))
                        || QFile::exists(file + QStringLiteral("-journal"));
    bool immutable = !logged;
    int schema = -1;
    int tables = 0;
    for (;;) {
        setReadOnly(database, file, immutable);
        QSqlError error;
        if (database.open()) {
            QSqlQuery state(database);
            if (state.exec(QStringLiteral(
                        "SELECT (SELECT user_version FROM pragma_user_version), (SELECT count(*) "
                        "FROM sqlite_schema WHERE name IN ('rounds', 'answers'))"))
                && state.next()) {
                schema = state.value(0).toInt();
                tables = state.value(1).toInt();
                break;
            }
            error = state.lastError();
        } else {
            error = database.lastError();
        }
        if (immutable || isCorrupt(error))
            return failedReading(readingFailed(file, error));
        immutable = true;
    }
    QString unreadLog;
    if (immutable && QFileInfo(file + QStringLiteral("-wal")).size() > 0)
        unreadLog = QStringLiteral("odpowiedzi z dziennika %1 nie dało się odczytać (%2 leży tam, "
                                   "gdzie nie da się zapisać); wypisano tylko te z samego pliku")
                            .arg(QDir::toNativeSeparators(file + QStringLiteral("-wal")), shown);
    if (schema > kSchema)
        return failedReading(QStringLiteral("plik z wynikami %1 zapisała nowsza wersja programu; "
                                            "odczyta go nowsza")
                                     .arg(shown));
    if (schema == 0) {
        QSqlQuery any(database);
        if (any.exec(QStringLiteral("SELECT count(*) FROM sqlite_schema")) && any.next()
            && any.value(0).toInt() == 0)
            return emptyReading();
        return failedReading(notOurs);
    }
    if (tables != 2)
        return failedReading(notOurs);
    Reading reading;
    reading.status = {true, {}};
    reading.unreadLog = unreadLog;
    return reading;
}

bool create(QSqlDatabase &database, QString *why)
{
    for (const char *sql : kCreate) {
        if (!exec(database, QString::fromLatin1(sql), why))
            return false;
    }
    return exec(database, QStringLiteral("PRAGMA user_version = %1").arg(kSchema), why);
}

void writeCsvHeader(QIODevice &out)
{
    out.write(kMark);
    out.write(kHeader);
}

QByteArray csvCell(const QString &text)
{
    QString cell = text;
    // What a spreadsheet would take for a formula, whatever follows (OWASP's advice).
    if (!cell.isEmpty() && QStringView(u"=+-@\t\r").contains(cell.front()))
        cell.prepend(QLatin1Char('\''));
    if (cell.contains(QLatin1Char(';')) || cell.contains(QLatin1Char('"'))
        || cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'))) {
        cell.replace(QLatin1String("\""), QLatin1String("\"\""));
        cell = QLatin1Char('"') + cell + QLatin1Char('"');
    }
    return cell.toUtf8();
}

bool writeCsv(QSqlDatabase &database, const QMap<int, QString> &names, QIODevice &out, QString *why,
              int child)
{
    writeCsvHeader(out);
    const int schema = userVersion(database);
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // A first version's answers have no time of their own.
    const QString when
            = schema >= 2 ? QStringLiteral("coalesce(a.at, r.at)") : QStringLiteral("r.at");
    // Nor how or how fast, before the third.
    const QString how = schema >= 3 ? QStringLiteral("a.how, a.at - r.asked_at")
                                    : QStringLiteral("NULL, NULL");
    // The small numbers come packed in one column: Qt makes a QVariant of every column of every
    // row, which cost more than SQLite's own reading of a large store.
    const QString sql
            = QStringLiteral("SELECT %1, (r.child << 32) | (r.activity << 24) | "
                             "(a.try << 2) | ((a.tile >= 0) << 1) | (a.tile = r.tile), r.asked, a.text, "
                             "%3 FROM rounds r JOIN "
                             "answers a ON a.round = r.id %2 ORDER BY r.at, r.id, a.try")
                      .arg(when,
                           child == kEveryChild ? QString() : QStringLiteral("WHERE r.child = ?"),
                           how);
    const bool prepared = query.prepare(sql);
    if (child != kEveryChild)
        query.addBindValue(child);
    if (!prepared || !query.exec()) {
        if (why)
            *why = readFailure(query.lastError());
        return false;
    }
    QHash<int, QByteArray> childCells;
    // The letters and syllables are few, and each comes back a million times in a large store.
    QHash<QString, QByteArray> textCells;
    const auto cellOf = [&textCells](const QString &text) -> const QByteArray & {
        auto cell = textCells.find(text);
        if (cell == textCells.end())
            cell = textCells.insert(text, csvCell(text));
        return *cell;
    };
    // As isRight, from the texts: a tile of the asked one's sound is a right answer too.
    QHash<QString, bool> alike;
    const auto soundsAlike = [&alike](const QString &asked, const QString &chosen) {
        const QString pair = asked + QChar(0x1f) + chosen;
        auto found = alike.find(pair);
        if (found == alike.end())
            found = alike.insert(pair, sounds::soundAlike(asked, chosen));
        return *found;
    };
    QList<QByteArray> activityCells;
    for (const QString &activity : kActivities)
        activityCells << csvCell(activity);
    const int syllableCode = activityCode(kFindSyllable);
    const int heardCode = activityCode(kWordHeard);
    LocalClock clock;
    QByteArray rows;
    constexpr qsizetype kChunk = 1 << 16;
    rows.reserve(kChunk + 1024);
    while (query.next()) {
        clock.set(query.value(0).toLongLong());
        const qint64 packed = query.value(1).toLongLong();
        const int who = int(packed >> 32);
        const int activity = int(packed >> 24 & 0xff);
        const int attempt = int(packed >> 2 & 0x3fffff);
        auto name = childCells.find(who);
        if (name == childCells.end())
            name = childCells.insert(
                    who, csvCell(names.value(who, QStringLiteral("dziecko %1").arg(who))));
        const QString asked = query.value(2).toString();
        rows += clock.date();
        rows += ';';
        rows.append(clock.time(), 8);
        rows += ';';
        rows += *name;
        rows += ';';
        rows += activityCells.value(activity - 1);
        rows += ';';
        rows += cellOf(asked);
        rows += ';';
        if (attempt >= 0 && attempt < 10)
            rows += char('0' + attempt);
        else
            rows += QByteArray::number(attempt);
        rows += ';';
        const QString chosen = query.value(3).toString();
        rows += cellOf(chosen);
        // A word read to the child asked nothing: neither right nor wrong.
        if (activity == heardCode)
            rows += ";;";
        else
            rows += (packed & 1) || ((packed & 2) && soundsAlike(asked, chosen)) ? ";tak;"
                                                                                 : ";nie;";
        // The consonant opens or closes the syllable ("pa", "ap").
        if (activity == syllableCode && asked.size() > 1)
            rows += cellOf(syllables::consonantOf(asked));
        rows += ';';
        if (const QVariant by = query.value(4);
            !by.isNull() && by.toInt() >= 0 && by.toInt() < int(std::size(kChosenByCells)))
            rows += kChosenByCells[by.toInt()];
        rows += ';';
        if (const QVariant ms = query.value(5); !ms.isNull() && ms.toLongLong() >= 0)
            rows += secondsCell(ms.toLongLong());
        rows += "\r\n";
        if (rows.size() >= kChunk) {
            // A full disk: the failure stays on `out`, and the rest need not be read.
            if (out.write(rows) < 0)
                return true;
            rows.clear();
        }
    }
    out.write(rows);
    if (query.lastError().isValid()) {
        if (why)
            *why = readFailure(query.lastError());
        return false;
    }
    return true;
}

} // namespace db

// Holds the writing connection; every call runs on the store's thread, in the order asked.
class Worker : public QObject
{
public:
    explicit Worker(Store *store)
        : m_store(store)
        , m_retry(namedTimer(this, "TimerZapis", kRetryMs, Ticks::Repeatedly, this,
                             &Worker::retry))
    { }
    ~Worker() override { close(); }

    QTimer *retryTimer() const { return m_retry; }

    QSqlDatabase database() { return QSqlDatabase::database(m_name, false); }
    // Opened and whole as far as is known: figures can be read even while writes fail.
    bool readable() const { return !m_name.isEmpty(); }
    bool writable() const { return m_status.kept; }
    Status status() const { return m_status; }

    void open(const QString &file, bool toGroup)
    {
        m_file = file;
        m_toGroup = toGroup;
        setStatus(connect(true));
        report();
    }

    void record(const Round &round)
    {
        if (round.answers.isEmpty() || (!m_status.kept && !m_status.passing))
            return; // a file this program does not write to
        // Made where it was played, once, so that a retry keeps the same.
        m_waiting.append({round, false, QUuid::createUuid().toString(QUuid::WithoutBraces)});
        // While writes fail, the retry's tick tries, not each round: a lock would hold each one
        // for the whole of SQLite's wait.
        if (!m_retry->isActive())
            writeWaiting();
        report();
    }

    void retry()
    {
        const Status found = connect(false);
        if (found.kept) {
            setStatus(found);
            writeWaiting();
        } else if (!found.passing) {
            setStatus(found);
        }
        report();
    }

    void close()
    {
        // One last try for what waits, as the program ends.
        if (!m_waiting.isEmpty() && m_retry->isActive())
            retry();
        m_retry->stop();
        if (m_checker) {
            m_checker->wait();
            delete std::exchange(m_checker, nullptr);
        }
        disconnect();
    }

private:
    struct Waiting
    {
        Round round;
        bool tried; // a commit that failed may still have been kept
        QString id;
    };

    // A connection of its own each time: one that SQLite opened read-only stays so after the
    // file is made writable again. A retry does not wait for a lock: the figures the parent's
    // page asks for would wait behind it.
    Status connect(bool waitForLock)
    {
        disconnect();
        // SQLite makes the log files with the file's mode of the moment: those made while it
        // was read-only stay so after the file is made writable again.
        if (QFileInfo(m_file).isWritable()) {
            for (const char *log : {"-wal", "-shm"}) {
                const QString path = m_file + QLatin1String(log);
                if (QFileInfo::exists(path) && !QFileInfo(path).isWritable())
                    QFile::setPermissions(path, QFile::permissions(m_file));
            }
        }
        static std::atomic<int> stores {0};
        m_name = QStringLiteral("tirnela-results-%1").arg(++stores);
        Status status;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            status = db::open(database, m_file);
            if (status.kept && !waitForLock)
                exec(database, QStringLiteral("PRAGMA busy_timeout = 0"));
            if (status.kept)
                status = db::tryWrite(database, m_file);
            if (status.kept || status.passing)
                exec(database, QStringLiteral("PRAGMA busy_timeout = %1").arg(kWaitMs));
        }
        if (!status.kept && !status.passing)
            disconnect(); // nothing more is read or written: the file is left as it is
        return status;
    }

    void disconnect()
    {
        if (m_name.isEmpty())
            return;
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(std::exchange(m_name, {}));
    }

    void setStatus(const Status &status)
    {
        m_status = status;
        if (status.kept) {
            m_everKept = true;
            m_retry->stop();
            startCheck();
        } else if (status.passing) {
            m_retry->start();
        } else {
            m_retry->stop();
            m_waiting.clear(); // never to be written
            disconnect();
        }
    }

    // Oldest first, each once; the first that fails waits, with those after it, for the tick.
    void writeWaiting()
    {
        QSqlDatabase connection = database();
        while (!m_waiting.isEmpty()) {
            Waiting &next = m_waiting.first();
            if (next.tried) {
                const std::optional<bool> there = db::holds(connection, next.round);
                if (!there) {
                    setStatus(notWrittenNow(connection.lastError().text(), 0));
                    return;
                }
                if (*there) {
                    m_waiting.removeFirst();
                    continue;
                }
            }
            QString why;
            int code = 0;
            next.tried = true;
            if (!db::write(connection, next.round, &why, &code,
                           m_toGroup ? next.id : QString())) {
                setStatus(code == kCorrupt || code == kNotADatabase ? notKept(damaged(m_file))
                                                                    : notWrittenNow(why, code));
                return;
            }
            m_waiting.removeFirst();
            if (m_toGroup)
                QMetaObject::invokeMethod(m_store, [store = m_store] { store->roundsToSend(); });
        }
    }

    Status notWrittenNow(const QString &why, int code) const
    {
        // The reason the writes first failed stays until they succeed again.
        if (!m_status.kept)
            return m_status;
        return notYetKept(notWritten(m_file, why, code, m_everKept));
    }

    // The whole file is read for damage on a reading connection of its own, beside the writes:
    // on a large file this takes longer than a child takes to earn a star.
    void startCheck()
    {
        if (m_checker)
            return;
        m_checking = true;
        m_checker = QThread::create([this, file = m_file, name = m_name + QStringLiteral("-check")] {
            Status found {true, {}};
            {
                QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                database.setDatabaseName(file);
                database.setConnectOptions(
                        QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(kWaitMs));
                if (database.open())
                    found = db::check(database, file);
                database.close();
            }
            QSqlDatabase::removeDatabase(name);
            QMetaObject::invokeMethod(this, [this, found] { checked(found); });
        });
        m_checker->setObjectName(QStringLiteral("results-check"));
        m_checker->start(QThread::IdlePriority);
    }

    void checked(const Status &found)
    {
        m_checking = false;
        if (!found.kept && !found.passing)
            setStatus(found); // damaged: written no more from now
        report();
    }

    void report()
    {
        QMetaObject::invokeMethod(m_store, [store = m_store, status = m_status,
                                            waiting = int(m_waiting.size()),
                                            checking = m_checking] {
            store->report(status, waiting, checking);
        });
    }

    Store *m_store;
    QTimer *m_retry;
    QThread *m_checker = nullptr;
    QString m_file;
    QString m_name;
    Status m_status;
    QList<Waiting> m_waiting;
    bool m_everKept = false;
    bool m_checking = false;
    bool m_toGroup = false;
};

Store::Store(const QString &file, QObject *parent)
    : QObject(parent)
    , m_file(file)
    , m_thread(new QThread(this))
    , m_worker(new Worker(this))
{
    m_thread->setObjectName(QStringLiteral("results"));
    m_worker->moveToThread(m_thread);
    const QString joined = group::joined();
    if (!joined.isEmpty()) {
        m_sender = new group::Sender(joined, file, this);
        connect(m_sender, &group::Sender::changed, this, &Store::groupChanged);
        m_groupChildren = new group::Children(joined, file, this);
    }
    // First in the thread's queue, whatever is asked before it runs.
    QMetaObject::invokeMethod(m_worker, [this, file, toGroup = m_sender != nullptr] {
        m_worker->open(file, toGroup);
    });
    // Its thread starts once the program is up: loading the SQLite plugin beside the window's
    // own start would hold the loader's lock the window needs.
    QTimer::singleShot(0, this, &Store::startThread);
}

void Store::startThread()
{
    if (!m_thread->isRunning())
        m_thread->start(QThread::LowPriority);
}

Store::~Store()
{
    startThread();
    // After every write still queued; the connection is closed on the thread that opened it.
    QMetaObject::invokeMethod(
            m_worker, [worker = m_worker] { worker->close(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_sender;
}

void Store::roundsToSend()
{
    if (m_sender)
        m_sender->wake();
}

QTimer *Store::groupRetryTimer() const
{
    return m_sender ? m_sender->retryTimer() : nullptr;
}

int Store::waitingForGroup() const
{
    return m_sender ? m_sender->waiting() : 0;
}

QTimer *Store::retryTimer() const
{
    return m_worker->retryTimer();
}

void Store::report(const Status &status, int waiting, bool checking)
{
    const bool changed = m_opening || status.kept != m_status.kept || status.why != m_status.why
                         || checking != m_checking;
    m_opening = false;
    m_status = status;
    m_checking = checking;
    if (changed)
        emit statusChanged();
    if (std::exchange(m_waiting, waiting) != waiting)
        emit waitingChanged(waiting);
}

QString roundsInWords(int count)
{
    const int tens = count % 100;
    const int ones = count % 10;
    const char *word = count == 1                                          ? "runda"
                       : ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? "rundy"
                                                                            : "rund";
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(word));
}

QString Store::statusText() const
{
    if (m_opening)
        return QStringLiteral("Wczytuję wyniki…");
    QString text = !m_status.kept ? m_status.why
                   : m_sender     ? QStringLiteral("Wyniki są zapisywane na tym komputerze "
                                                   "i wysyłane do grupy.")
                                  : QStringLiteral("Wyniki są zapisywane tylko na tym komputerze.");
    if (m_waiting > 0)
        text += QStringLiteral(" Czeka na zapis: %1.").arg(roundsInWords(m_waiting));
    if (m_sender && m_sender->waiting() > 0)
        text += QLatin1Char(' ') + m_sender->statusText();
    return text;
}

void Store::record(const Round &round)
{
    QMetaObject::invokeMethod(m_worker, [this, round] { m_worker->record(round); });
}

void Store::removeChild(int child)
{
    QMetaObject::invokeMethod(m_worker, [this, child] {
        if (!m_worker->writable())
            return;
        QSqlDatabase database = m_worker->database();
        db::removeChild(database, child, nullptr);
    });
}

void Store::moveChild(int from, int to)
{
    QMetaObject::invokeMethod(m_worker, [this, from, to] {
        if (!m_worker->writable())
            return;
        QSqlDatabase database = m_worker->database();
        db::moveChild(database, from, to, nullptr);
    });
}

void Store::roundCount(int child, std::function<void(int)> done)
{
    QMetaObject::invokeMethod(m_worker, [this, child, done] {
        int found = 0;
        if (m_worker->readable()) {
            QSqlDatabase database = m_worker->database();
            found = db::roundCount(database, child);
        }
        QMetaObject::invokeMethod(this, [found, done] { done(found); });
    });
}

void Store::summary(int child, QDate today, std::function<void(const Summary &)> done)
{
    QMetaObject::invokeMethod(m_worker, [this, child, today, done] {
        Summary found;
        if (m_worker->readable()) {
            QSqlDatabase database = m_worker->database();
            found = db::summary(database, child, today);
        } else {
            found.letters.resize(kTileCount);
        }
        QMetaObject::invokeMethod(this, [found, done] { done(found); });
    });
}

void Store::exportCsv(const QString &path, const QMap<int, QString> &names, int child,
                      std::function<void(bool, const QString &)> done)
{
    QMetaObject::invokeMethod(m_worker, [this, path, names, child, done] {
        bool ok = false;
        QString why;
        // Whole or not at all: a spreadsheet the parent had saved there before is not cut short.
        QSaveFile out(path);
        // Unless the folder takes no file beside it: then straight into the file.
        out.setDirectWriteFallback(true);
        if (!m_worker->readable()) {
            why = m_worker->status().why;
        } else if (!out.open(QIODevice::WriteOnly)) {
            why = out.errorString();
        } else {
            QSqlDatabase database = m_worker->database();
            if (!db::writeCsv(database, names, out, &why, child))
                out.cancelWriting();
            else if (!(ok = out.commit()))
                why = out.errorString();
        }
        QMetaObject::invokeMethod(this, [ok, why, done] { done(ok, why); });
    });
}

void Store::flush(std::function<void()> done)
{
    QMetaObject::invokeMethod(m_worker, [this, done] { QMetaObject::invokeMethod(this, done); });
}

} // namespace results
