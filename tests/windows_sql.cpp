// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's SQL drivers as the Windows program finds them, for the test scripts: put in the program's
// folder it loads Qt, its plugins and libpq from there, as tirnela.exe does.
// `windows_sql drivers` prints the drivers Qt has; `windows_sql connect HOST PORT DATABASE USER
// [OPTIONS]` connects through QPSQL (the password from libpq's PGPASSFILE) and prints the user
// the server sees and whether the connection is encrypted, or the error.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>

namespace {

void print(const QString &text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

int connectTo(const QStringList &arguments)
{
    int status = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"));
        db.setHostName(arguments.at(0));
        db.setPort(arguments.at(1).toInt());
        db.setDatabaseName(arguments.at(2));
        db.setUserName(arguments.at(3));
        if (arguments.size() > 4)
            db.setConnectOptions(arguments.at(4));
        if (!db.open()) {
            const QSqlError error = db.lastError();
            print(QStringLiteral("error: %1 | %2").arg(error.driverText(), error.databaseText()));
            status = 1;
        } else {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("select current_user, ssl from pg_stat_ssl "
                                          "where pid = pg_backend_pid()"))
                && query.next()) {
                print(QStringLiteral("connected as %1, encrypted %2")
                          .arg(query.value(0).toString(),
                               query.value(1).toBool() ? QStringLiteral("yes")
                                                       : QStringLiteral("no")));
            } else {
                print(QStringLiteral("error: %1").arg(query.lastError().text()));
                status = 1;
            }
        }
        // Every query goes before its connection, or the driver cannot free its statement.
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 1 && arguments.first() == QLatin1String("drivers")) {
        print(QSqlDatabase::drivers().join(QLatin1Char(' ')));
        return QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")) ? 0 : 1;
    }
    if (arguments.size() >= 5 && arguments.first() == QLatin1String("connect"))
        return connectTo(arguments.mid(1));
    std::fprintf(stderr, "usage: windows_sql drivers | connect HOST PORT DATABASE USER [OPTIONS]\n");
    return 2;
}
