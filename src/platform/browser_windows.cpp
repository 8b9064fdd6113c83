// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser.h"

#include <QProcess>
#include <QSettings>
#include <QStringList>

#include <string>
#include <windows.h>

// The command the user's choice of browser for web addresses opens them with: the choice made in
// Windows' settings, else the one the system has for the scheme.
static QString registeredBrowserCommand()
{
    // In the registry, QSettings reads the name "Default" as a key's unnamed default value; a
    // missing key or value gives an empty string.
    const auto defaultValue = [](const QString &key) {
        return QSettings(key, QSettings::NativeFormat).value(QStringLiteral("Default")).toString();
    };
    // Empty when the user has made no choice; the search then starts at the schemes' own keys.
    const QString choice =
            QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\Shell\\"
                                     "Associations\\UrlAssociations\\https\\UserChoice"),
                      QSettings::NativeFormat)
                    .value(QStringLiteral("ProgId"))
                    .toString();
    QStringList keys;
    if (!choice.isEmpty())
        keys << choice;
    // Tried also when there is a choice, since its key may have no open command.
    keys << QStringLiteral("https") << QStringLiteral("http");
    // The user's own classes before the machine's, as HKEY_CLASSES_ROOT merges them on Windows;
    // Wine's does not.
    for (const QString &key : keys) {
        for (const char *classes : {"HKEY_CURRENT_USER\\Software\\Classes", "HKEY_CLASSES_ROOT"}) {
            const QString command = defaultValue(QStringLiteral("%1\\%2\\shell\\open\\command")
                                                         .arg(QLatin1String(classes), key));
            if (!command.isEmpty())
                return command;
        }
    }
    return {};
}

// Splitting a command strips its quotes, so a part with a space needs them again to stay one
// argument.
static QString quotedIfBlank(const QString &part)
{
    return part.contains(QLatin1Char(' ')) ? QLatin1Char('"') + part + QLatin1Char('"') : part;
}

// Splits the registered command into program and parameters, with %s marking where the address
// goes. For example, "C:\My Apps\b.exe" -new "%1" gives the path "C:\My Apps\b.exe", quotes
// included, and the parameters -new "%s".
void findDefaultBrowser(QString &browserPath, QString &browserParams)
{
    const QStringList parts = QProcess::splitCommand(registeredBrowserCommand());
    // With no command registered the path is empty, but the parameters still hold a place for the
    // address.
    if (parts.isEmpty()) {
        browserPath.clear();
        browserParams = QStringLiteral("\"%s\"");
        return;
    }
    browserPath = quotedIfBlank(parts[0]);
    QStringList params;
    bool hasAddress = false;
    for (QString part : parts.mid(1)) {
        // The registry's placeholder for the address is %1 (%L: as a long name).
        if (part.contains(QLatin1String("%1")) || part.contains(QLatin1String("%L"))) {
            // Quoted whether or not it has a space, because the address is filled in later:
            // --url=%1 becomes "--url=%s".
            part.replace(QLatin1String("%1"), QLatin1String("%s"));
            part.replace(QLatin1String("%L"), QLatin1String("%s"));
            hasAddress = true;
            params << QLatin1Char('"') + part + QLatin1Char('"');
        } else {
            params << quotedIfBlank(part);
        }
    }
    // A command that names no place for the address gets it as its last argument.
    if (!hasAddress)
        params << QStringLiteral("\"%s\"");
    browserParams = params.join(QLatin1Char(' '));
}

static std::string launchErrorMessage(const QString &commandLine, int errorCode)
{
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER, Windows allocates the text and stores its address here,
    // hence the cast below; on failure this stays null and the reason is empty.
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                           | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, DWORD(errorCode), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // Trimmed because system messages end in a line break, which would fall inside the brackets.
    const QString reason = text ? QString::fromWCharArray(text).trimmed() : QString();
    LocalFree(text);
    return QStringLiteral("Failed to execute \"%1\": error %2 (%3)")
            .arg(commandLine)
            .arg(errorCode)
            .arg(reason)
            .toStdString();
}

LaunchError::LaunchError(const QString &commandLine, int errorCode)
    : std::runtime_error(launchErrorMessage(commandLine, errorCode))
    , m_errorCode(errorCode)
{ }

void ProcessLauncher::execute()
{
    // A blank line names no program, so it is reported as a file not found without asking Windows.
    if (QProcess::splitCommand(m_commandLine).isEmpty())
        throw LaunchError(m_commandLine, ERROR_FILE_NOT_FOUND);
    // Windows splits the line itself, with the same double quotes grouping.
    std::wstring line = m_commandLine.toStdWString();
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started {};
    // With no separate application name, the program is the first part of the line. The line must
    // be a writable copy, as CreateProcessW may change it.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                        nullptr, &startup, &started))
        throw LaunchError(m_commandLine, int(GetLastError()));
    // Closing the handles does not end the program started; it runs on, and nothing here waits for
    // it.
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
}
