// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The results' store at scale.
//   bench_wyniki make FILE ANSWERS   fills a new store with that many answers over three children
//                                    and 200 days (child 3's only today), and prints its size
//   bench_wyniki page FILE RUNS      opens the parent's page on it, each time with a store of its
//                                    own, and prints the time from the start to the first frame
//                                    with the figures and the plot
//   bench_wyniki first FILE RUNS     opens a store of its own on it each time, keeps a round at
//                                    once, and prints the time from the start to that round on
//                                    disk and to the end of the whole file's check beside it
#include "logic/results.h"
#include "modes/u_rodzic.h"
#include "platform/application.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <cstdio>

namespace {

int make(const QString &file, qint64 answers)
{
    qint64 written = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        const results::Status status = results::db::open(db, file);
        if (!status.kept) {
            std::fprintf(stderr, "%s\n", qPrintable(status.why));
            return 1;
        }
        QRandomGenerator random(5);
        const QString letters = QStringLiteral("aąeęioóuy");
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        constexpr qint64 kDay = 24 * 3600 * 1000;
        db.transaction();
        QSqlQuery round(db);
        round.prepare(QStringLiteral("INSERT INTO rounds (child, at, day, activity, tile, asked, "
                                     "tries, first_right) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery answer(db);
        answer.prepare(QStringLiteral("INSERT INTO answers (round, try, tile, text, at) "
                                      "VALUES (?, ?, ?, ?, ?)"));
        while (written < answers) {
            const int child = int(random.bounded(3)) + 1;
            // The child who plays in the benchmark has only today's rounds, so that the order
            // of its first set is the seed's.
            const qint64 at = child == 3 ? now - random.bounded(3600 * 1000)
                                         : now - random.bounded(200) * kDay - random.bounded(kDay);
            const int tile = int(random.bounded(9));
            const int tries = random.bounded(4) == 0 ? 2 : 1;
            round.addBindValue(child);
            round.addBindValue(at);
            round.addBindValue(QDateTime::fromMSecsSinceEpoch(at).date().toJulianDay());
            // "Znajdź literę", and one round in five "Powiedz", in the store's own numbers.
            round.addBindValue(random.bounded(5) == 0 ? 3 : 1);
            round.addBindValue(tile);
            round.addBindValue(letters.mid(tile, 1));
            round.addBindValue(tries);
            round.addBindValue(tries == 1 ? 1 : 0);
            round.exec();
            const QVariant id = round.lastInsertId();
            for (int t = 1; t <= tries; ++t) {
                const int chosen = t == tries ? tile : (tile + 1) % 9;
                answer.addBindValue(id);
                answer.addBindValue(t);
                answer.addBindValue(chosen);
                answer.addBindValue(letters.mid(chosen, 1));
                // A few seconds a try, the last one at the round's end.
                answer.addBindValue(at - (tries - t) * 3000);
                answer.exec();
                ++written;
            }
        }
        db.commit();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    const qint64 size = QFileInfo(file).size();
    std::printf("store %lld answers, %.1f MB, %.1f MB per million answers\n",
                static_cast<long long>(written), size / 1e6, size / 1e6 * 1e6 / double(written));
    return 0;
}

int page(int argc, char *argv[], const QString &file, int runs)
{
    Application app(argc, argv);
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        results::Store store(file);
        TFRodzic page(&store);
        bool shown = false;
        QObject::connect(&page, &TFRodzic::summaryShown, &page, [&] {
            // The figures are in; the frame that shows them is the next paint.
            page.Wykres->repaint();
            shown = true;
        });
        page.show();
        while (!shown)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        std::printf("page %.2f\n", clock.nsecsElapsed() / 1e6);
        std::fflush(stdout);
    }
    return 0;
}

int first(const QString &file, int runs)
{
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        results::Store store(file);
        const qint64 at = QDateTime::currentMSecsSinceEpoch();
        store.record({at, 3, results::kFindLetter, 0, QStringLiteral("a"),
                      {{0, QStringLiteral("a")}}});
        bool kept = false;
        store.flush([&] { kept = true; });
        while (!kept)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        std::printf("first %.2f\n", clock.nsecsElapsed() / 1e6);
        while (store.opening() || store.checking())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        std::printf("checked %.2f\n", clock.nsecsElapsed() / 1e6);
        std::fflush(stdout);
        if (!store.status().kept) {
            std::fprintf(stderr, "%s\n", qPrintable(store.status().why));
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "make") == 0) {
        QCoreApplication app(argc, argv);
        return make(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
    }
    if (argc == 4 && qstrcmp(argv[1], "first") == 0) {
        QCoreApplication app(argc, argv);
        return first(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    }
    if (argc == 4 && qstrcmp(argv[1], "page") == 0)
        return page(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    std::fprintf(stderr, "usage: bench_wyniki make FILE ANSWERS | page FILE RUNS | first FILE RUNS\n");
    return 2;
}
