// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What each child answered, kept on this machine in an SQLite file. The file is written on a
// thread of its own, so that no click ever waits for the disk; a file this program cannot use is
// left exactly as it is, and the child plays on without a record.
#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class QSqlDatabase;
class QThread;
class QTimer;

namespace group {
class Children;
class Sender;
}

namespace results {

/// What the record and the spreadsheet call an activity's rounds: an activity whose rounds are
/// kept names one of these in its row (`modes/activities.h`). The file keeps each by its place in
/// the store's list, so a new one goes last there.
inline const QString kFindLetter = QStringLiteral("Znajdź literę");
inline const QString kFindSyllable = QStringLiteral("Znajdź sylabę");
inline const QString kSay = QStringLiteral("Powiedz");
/// The words: a word read to the child on "Wyrazy" (heard), found when said, named when shown.
inline const QString kWordHeard = QStringLiteral("Wyrazy");
inline const QString kFindWord = QStringLiteral("Znajdź wyraz");
inline const QString kSayWord = QStringLiteral("Powiedz wyraz");

/// How a tile was chosen: the file keeps the number, so a new way goes last.
enum class ChosenBy { Click = 0, Switch = 1, Dwell = 2 };

/// One tile chosen for a question, or a parent's mark: the tile -1 is a "✗" of "Powiedz".
struct Answer
{
    int tile = -1;
    QString text;
    qint64 at = 0; // ms since the epoch; 0 takes the round's
    ChosenBy how = ChosenBy::Click;
};

/// A question and every answer to it, in order; the last is right, unless the round is a "✗".
struct Round
{
    qint64 at = 0; // ms since the epoch
    int child = 0;
    QString activity;
    int tile = 0; // the vowel's tile asked, from 0
    QString asked;
    QList<Answer> answers;
    qint64 askedAt = 0; // when the question began, ms since the epoch; 0 where not known
};

/// Whether an answer is right for the tile and text asked: that tile, or one whose text sounds
/// the same ("ó" for "u", `sounds.h`). Decided from the texts whenever the record is read, so
/// rounds kept before read the same way.
bool isRight(int askedTile, const QString &asked, const Answer &answer);

/// Where a child stands with a letter.
enum class Level { New, Practising, Known };

/// A letter (or a syllable) is known once five of its rounds running were right at the first try
/// and lay on two days at least, and stays known through every right answer after them: only a
/// round not right at the first try makes it practising again. A letter chosen wrongly for it
/// twice among its last twenty rounds is one it mixes up (one of its sound never is).
inline constexpr int kKnownRounds = 5;
inline constexpr int kKnownDays = 2;
inline constexpr int kMixRounds = 20;
inline constexpr int kMixTimes = 2;
/// The plot's reach.
inline constexpr int kPlotDays = 42;

struct LetterProgress
{
    Level level = Level::New;
    QList<int> mixedWith; // tiles, most often first
    QDate lastDay;
    bool missedBefore = false; // not right at the first try on a day before the one asked about
    // The median time from the question to the first choice over its last rounds of
    // "Znajdź literę"; -1 where none was timed.
    qint64 firstChoiceMs = -1;
};

struct DayPoint
{
    QDate day;
    int rounds = 0;
    int firstTry = 0; // rounds right at the first try
};

/// The syllables of one consonant that "Znajdź sylabę" asked, by their vowel's tile.
struct ConsonantProgress
{
    QString consonant;
    QList<Level> syllables; // New for those never asked and those Polish does not write
    QList<Level> closed; // "ap", by its vowel's tile; empty where none was asked
};

/// A word's three steps: heard on "Wyrazy", found when it was said ("Znajdź wyraz"), named when it
/// was shown ("Powiedz wyraz"); found and named are known by the letters' rule.
struct WordProgress
{
    QString word;
    int heard = 0; // rounds
    Level found = Level::New;
    Level named = Level::New;
    QDate lastDay;
    bool missedBefore = false; // found or named wrongly on a day before the one asked about
};

/// A child's letters, by tile, and its days with letter rounds in the plot's reach, oldest first;
/// the same for its syllables, the consonants in the order a child meets them.
struct Summary
{
    QList<LetterProgress> letters;
    QList<DayPoint> days;
    QList<ConsonantProgress> consonants;
    QList<DayPoint> syllableDays;
    QList<WordProgress> words; // the most recently played first
    QList<DayPoint> wordDays; // the rounds that found or named a word
    bool earlierDays = false; // rounds on a day before the one asked about
};

/// What "Znajdź literę" weights its sets by, from the second day on: the letters missed on an
/// earlier day and not known since, and the letters known.
struct Weights
{
    QList<int> missed;
    QList<int> known;
    /// The same for the words' activities, by their words in small letters; and the syllables
    /// the child knows, for a plan that shows only words made of them.
    QStringList missedWords;
    QStringList knownWords;
    QStringList knownSyllables;
};
Weights weightsFrom(const Summary &summary);

/// The store's file: `$XDG_DATA_HOME/tirnela/wyniki.sqlite`.
QString defaultFile();

/// Why a store is not kept, in words for the parent; empty while it is.
struct Status
{
    bool kept = false;
    QString why;
    // Not kept for now: a lock, a full disk, a file or folder made read-only may pass.
    bool passing = false;
};

/// Every child's answers, where a child's id would say one child's.
inline constexpr int kEveryChild = 0;

// The store's work, for one connection on one thread. `--wyniki` runs it directly.
namespace db {
/// Opens the file, making it if it does not exist; a file that is not this program's, or is
/// newer, is never written to.
Status open(QSqlDatabase &database, const QString &file);
/// Reads the whole file for damage; long on a large file, so on a reading connection of its own.
Status check(QSqlDatabase &database, const QString &file);
/// Whether a round written now would be kept: SQLite opens a file it may not write read-only
/// without a word, and a full disk shows only at a commit.
Status tryWrite(QSqlDatabase &database, const QString &file);
/// One round in one transaction; false with the reason (and SQLite's code) when it was not kept.
/// A round `id` (a UUID made where it was played, by which the group keeps a round sent twice
/// once) is left marked as not yet sent to the group.
bool write(QSqlDatabase &database, const Round &round, QString *why, int *code = nullptr,
           const QString &id = {});
/// Rounds copied into a record in memory (one made by `create`): one transaction, its
/// statements prepared once, so that a child's tens of thousands of rounds take a moment. What
/// was not committed is rolled back when it goes.
class Copy
{
public:
    explicit Copy(QSqlDatabase &database);
    ~Copy();
    bool add(const Round &round, QString *why);
    bool commit(QString *why);

    struct Statements;

private:
    QSqlDatabase &m_database;
    std::unique_ptr<Statements> m_statements;
    bool m_open = false;
    QString m_why;
};
/// The rounds not yet sent to the group: how many, and when the oldest was played.
struct Outbox
{
    int count = 0;
    qint64 oldest = 0;
};
Outbox outbox(QSqlDatabase &database);
/// The oldest `most` of them, in the order they were played, with their answers and ids.
struct Unsent
{
    QString id;
    Round round;
};
QList<Unsent> unsent(QSqlDatabase &database, int most);
/// The rounds of these ids are in the group's record now.
bool markSent(QSqlDatabase &database, const QStringList &ids, QString *why);
/// Whether the round is in the file already (a commit that failed may still have been kept);
/// nothing when the file could not be read.
std::optional<bool> holds(QSqlDatabase &database, const Round &round);
bool removeChild(QSqlDatabase &database, int child, QString *why);
/// A child's rounds become another's.
bool moveChild(QSqlDatabase &database, int from, int to, QString *why);
int roundCount(QSqlDatabase &database, int child);
Summary summary(QSqlDatabase &database, int child, QDate today);
/// Opens the file for reading only, as `--wyniki` does: nothing is made or changed, and no log is
/// left beside it that was not there. `empty` for a file of no bytes, which holds no answers yet;
/// `unreadLog` says why the answers in the log beside the file cannot be read with it.
struct Reading
{
    Status status;
    bool empty = false;
    QString unreadLog;
};
Reading openForReading(QSqlDatabase &database, const QString &file);

/// Every answer, one row each, as a Polish spreadsheet opens it: UTF-8 with its mark, semicolons,
/// a header row, and no cell a spreadsheet would run as a formula. Children by name; a child no
/// longer named shows by number. False, with the reason in words, when the file could not be
/// read to its end; a failed write shows on `out`.
bool writeCsv(QSqlDatabase &database, const QMap<int, QString> &names, QIODevice &out,
              QString *why = nullptr, int child = kEveryChild);
/// The tables of a new file, in a database of no tables (a copy in memory of another record).
bool create(QSqlDatabase &database, QString *why);
/// The header row alone, for a store that has no file yet.
void writeCsvHeader(QIODevice &out);
/// A cell as the spreadsheet gets it: text that begins like a formula keeps an apostrophe in
/// front, and a cell with a semicolon, a quote or a line break is quoted.
QByteArray csvCell(const QString &text);
} // namespace db

class Worker;

/// The results' store of a run, written and read on its own thread. Calls return at once; what
/// they find comes back in a callback on the caller's thread.
class Store : public QObject
{
    Q_OBJECT

public:
    explicit Store(const QString &file = defaultFile(), QObject *parent = nullptr);
    /// Waits for what is still to be written.
    ~Store() override;

    QString file() const { return m_file; }
    /// Opening, then kept or not: not kept while writes fail, kept again once one succeeds.
    bool opening() const { return m_opening; }
    Status status() const { return m_status; }
    /// Rounds asked to be written that are not in the file yet; they are tried again on each
    /// tick of `TimerZapis`, in order, until they are kept or the store closes.
    int waiting() const { return m_waiting; }
    /// The whole file is still being read for damage beside the writes.
    bool checking() const { return m_checking; }
    /// The retry's timer, on the store's thread, for tests to drive its tick.
    QTimer *retryTimer() const;
    /// The status in words for the parent: kept, or not kept and how many rounds wait; with a
    /// group joined, how many wait to be sent to it, since when, and why they wait.
    QString statusText() const;
    /// With a group joined: the sender's pause before it tries again, on its own thread, for
    /// tests to drive its tick; nothing without a group.
    QTimer *groupRetryTimer() const;
    /// Rounds not yet in the group's record, as last counted.
    int waitingForGroup() const;
    /// With a group joined: its children and plans, polled on a thread of their own; nothing
    /// without a group.
    group::Children *groupChildren() const { return m_groupChildren; }

    void record(const Round &round);
    void removeChild(int child);
    void moveChild(int from, int to);
    void roundCount(int child, std::function<void(int)> done);
    void summary(int child, QDate today, std::function<void(const Summary &)> done);
    /// One child's answers into the file at `path`, or every child's with `kEveryChild`.
    void exportCsv(const QString &path, const QMap<int, QString> &names, int child,
                   std::function<void(bool ok, const QString &why)> done);
    /// Calls back once everything asked before has been done.
    void flush(std::function<void()> done);

signals:
    void statusChanged();
    void waitingChanged(int waiting);
    /// With a group joined: the rounds waiting to be sent, or why they wait, changed.
    void groupChanged();

private:
    friend class Worker;
    void startThread();
    void roundsToSend();
    void report(const Status &status, int waiting, bool checking);

    QString m_file;
    QThread *m_thread;
    Worker *m_worker;
    bool m_opening = true;
    Status m_status;
    int m_waiting = 0;
    bool m_checking = false;
    group::Sender *m_sender = nullptr; // with a group joined
    group::Children *m_groupChildren = nullptr;
};

/// "1 runda", "2 rundy", "5 rund".
QString roundsInWords(int count);

} // namespace results
