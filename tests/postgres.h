// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A PostgreSQL 15 cluster of the test's own: made by initdb in a temporary folder, listening on a
// socket folder of its own (and, for the password tests, on 127.0.0.1 at a free port), stopped
// with the object. initdb refuses root, so as root the server runs as the system's `postgres`.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <source_location>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fixture {

class PostgresCluster
{
public:
    static QString bin(const QString &tool)
    {
        return QStringLiteral("/usr/lib/postgresql/15/bin/") + tool;
    }

    /// With `tcp`, password logins (scram) on 127.0.0.1; the socket trusts every local role.
    explicit PostgresCluster(bool tcp = false,
                             std::source_location caller = std::source_location::current())
        : m_tcp(tcp)
    {
        m_asRoot = ::geteuid() == 0;
        if (m_asRoot) {
            const passwd *pw = ::getpwnam("postgres");
            if (!pw) {
                fail(QStringLiteral("no user postgres to run the server as"), caller);
                return;
            }
            m_uid = pw->pw_uid;
            m_gid = pw->pw_gid;
            m_superuser = QStringLiteral("postgres");
        } else {
            m_superuser = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
        }
        // The socket's path must stay under 107 bytes, which a long TMPDIR can pass.
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/tirnela-pg-XXXXXX"));
        if (!m_dir->isValid() || !QDir().mkpath(data()) || !QDir().mkpath(socketFolder())) {
            fail(QStringLiteral("no folder for the cluster"), caller);
            return;
        }
        giveToServer(m_dir->path());
        giveToServer(data());
        giveToServer(socketFolder());
        QFile::setPermissions(data(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!run(bin(QStringLiteral("initdb")),
                 {QStringLiteral("-D"), data(), QStringLiteral("-A"), QStringLiteral("trust"),
                  QStringLiteral("-U"), m_superuser, QStringLiteral("-E"), QStringLiteral("UTF8"),
                  QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")},
                 caller))
            return;
        m_port = tcp ? freePort() : 5432;
        if (tcp) {
            QFile hba(data() + QStringLiteral("/pg_hba.conf"));
            if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate)
                || hba.write("local all all trust\n"
                             "host all all 127.0.0.1/32 scram-sha-256\n")
                           < 0) {
                fail(QStringLiteral("pg_hba.conf not written"), caller);
                return;
            }
        }
        m_made = true;
        start(caller);
    }

    ~PostgresCluster()
    {
        // Also after a failed test: no server outlives its test.
        if (m_running)
            pgCtl({QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")},
                  std::nullopt);
    }

    bool made() const { return m_made; }
    bool running() const { return m_running; }
    QString socketFolder() const { return m_dir->filePath(QStringLiteral("s")); }
    int port() const { return m_port; }
    QString superuser() const { return m_superuser; }

    bool start(std::source_location caller = std::source_location::current())
    {
        QStringList addresses = m_also;
        if (m_tcp)
            addresses.prepend(QStringLiteral("127.0.0.1"));
        const QString listen = addresses.join(QLatin1Char(','));
        const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses='%3' -c fsync=off")
                                        .arg(socketFolder())
                                        .arg(m_port)
                                        .arg(listen);
        m_running = pgCtl({QStringLiteral("-w"), QStringLiteral("-l"),
                           m_dir->filePath(QStringLiteral("log")), QStringLiteral("-o"), options,
                           QStringLiteral("start")},
                          caller);
        return m_running;
    }

    /// A fast stop: the server ends its sessions and goes, as when a school's server is shut down.
    bool stop(std::source_location caller = std::source_location::current())
    {
        const bool ok = pgCtl({QStringLiteral("-w"), QStringLiteral("-m"), QStringLiteral("fast"),
                               QStringLiteral("stop")},
                              caller);
        m_running = !ok;
        return ok;
    }

    /// Listens on `address` too, trusting `network` there (a test's own link to another
    /// namespace); restarts the server.
    bool listenAlso(const QString &address, const QString &network,
                    std::source_location caller = std::source_location::current())
    {
        QFile hba(data() + QStringLiteral("/pg_hba.conf"));
        if (!hba.open(QIODevice::Append)
            || hba.write(QStringLiteral("host all all %1 trust\n").arg(network).toUtf8()) < 0) {
            fail(QStringLiteral("pg_hba.conf not written"), caller);
            return false;
        }
        hba.close();
        m_also << address;
        return (!m_running || stop(caller)) && start(caller);
    }

    /// A libpq connection string through the socket.
    QString conninfo(const QString &database, const QString &user) const
    {
        return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                .arg(socketFolder())
                .arg(m_port)
                .arg(database, user);
    }
    /// Through TCP, where the server asks the password.
    QString tcpConninfo(const QString &database, const QString &user) const
    {
        return QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=%3")
                .arg(m_port)
                .arg(database, user);
    }

    /// Runs SQL as `user` (the superuser by default) and returns psql's unaligned rows; SQL that
    /// fails fails the test, unless `error` is given to hold what psql said (empty when it ran).
    QString sql(const QString &statements, const QString &database = QStringLiteral("postgres"),
                const QString &user = {}, QString *error = nullptr,
                std::source_location caller = std::source_location::current()) const
    {
        QProcess p;
        p.start(bin(QStringLiteral("psql")),
                {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                 QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                 QStringLiteral("-h"), socketFolder(), QStringLiteral("-p"),
                 QString::number(m_port), QStringLiteral("-U"),
                 user.isEmpty() ? m_superuser : user, QStringLiteral("-d"), database,
                 QStringLiteral("-c"), statements});
        const bool ok = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit
                        && p.exitCode() == 0;
        const QString said = ok ? QString() : QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        if (error)
            *error = ok ? QString() : said.isEmpty() ? QStringLiteral("psql failed") : said;
        else if (!ok)
            fail(QStringLiteral("psql %1: %2").arg(statements, said), caller);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    /// A login role with a password (kept as scram) and what else it is given.
    void makeRole(const QString &name, const QString &password, const QString &more = {},
                  std::source_location caller = std::source_location::current()) const
    {
        sql(QStringLiteral("SET password_encryption = 'scram-sha-256'; CREATE ROLE \"%1\" LOGIN "
                           "PASSWORD '%2' %3")
                    .arg(name, password, more),
            QStringLiteral("postgres"), {}, nullptr, caller);
    }

private:
    static void fail(const QString &what, std::source_location caller)
    {
        QTest::qFail(qPrintable(what), caller.file_name(), int(caller.line()));
    }

    static int freePort()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        if (::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(s);
        return port;
    }

    QString data() const { return m_dir->filePath(QStringLiteral("data")); }

    void giveToServer(const QString &path) const
    {
        if (m_asRoot && ::chown(QFile::encodeName(path).constData(), m_uid, m_gid) != 0)
            qWarning("chown %s failed", qPrintable(path));
    }

    bool run(const QString &program, QStringList args,
             std::optional<std::source_location> caller) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (m_asRoot) {
            args.prepend(program);
            args.prepend(QStringLiteral("--"));
            args.prepend(QStringLiteral("postgres"));
            args.prepend(QStringLiteral("-u"));
            p.start(QStringLiteral("runuser"), args);
        } else {
            p.start(program, args);
        }
        const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit
                        && p.exitCode() == 0;
        if (!ok && caller)
            fail(QStringLiteral("%1 failed: %2")
                         .arg(program, QString::fromLocal8Bit(p.readAll())),
                 *caller);
        return ok;
    }

    bool pgCtl(QStringList args, std::optional<std::source_location> caller) const
    {
        args.prepend(data());
        args.prepend(QStringLiteral("-D"));
        return run(bin(QStringLiteral("pg_ctl")), args, caller);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    bool m_tcp = false;
    QStringList m_also; // more addresses to listen on
    bool m_asRoot = false;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    QString m_superuser;
    int m_port = 0;
    bool m_made = false;
    bool m_running = false;
};

/// A cluster for a program's group tests: the teacher's role `pani`, which may make roles, and
/// these login roles, made once; null, the test failed, where it does not start.
inline std::unique_ptr<PostgresCluster>
groupCluster(const QStringList &logins,
             std::source_location caller = std::source_location::current())
{
    if (!QFile::exists(PostgresCluster::bin(QStringLiteral("initdb")))) {
        QTest::qFail("no PostgreSQL 15 to test against", caller.file_name(), int(caller.line()));
        return {};
    }
    auto cluster = std::make_unique<PostgresCluster>(false, caller);
    if (!cluster->running())
        return {};
    QStringList roles {QStringLiteral("CREATE ROLE pani LOGIN CREATEROLE")};
    for (const QString &login : logins)
        roles << QStringLiteral("CREATE ROLE %1 LOGIN").arg(login);
    cluster->sql(roles.join(QStringLiteral("; ")), QStringLiteral("postgres"), {}, nullptr, caller);
    return cluster;
}

/// For each test: the server up, and a database of the test's own, owned by the teacher, where
/// no other role may create.
inline bool groupBase(PostgresCluster &cluster, const QString &name,
                      std::source_location caller = std::source_location::current())
{
    if (!cluster.running() && !cluster.start())
        return false;
    cluster.sql(QStringLiteral("CREATE DATABASE %1 OWNER pani").arg(name),
                QStringLiteral("postgres"), {}, nullptr, caller);
    cluster.sql(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"), name, {}, nullptr,
                caller);
    return !QTest::currentTestFailed();
}

} // namespace fixture
