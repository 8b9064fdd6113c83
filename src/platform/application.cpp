// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include "debuglog.h"
#include "fonts.h"
#include "maker.h"
#include "pictures.h"
#include "widgets/panel.h"
#include "windowsystem.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <exception>

static void initResources()
{
    Q_INIT_RESOURCE(tirnela);
}

void settleBeforeToolkit()
{
#ifdef Q_OS_WIN
    // MinGW can free a thread's thread_local storage before it runs their destructors. Qt keeps
    // its regular expressions' JIT stack in one: a thread that matched one (the results' thread,
    // loading the SQLite plugin) then crashes as it ends, and the process hangs as it exits.
    // Without the JIT that object is never made.
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
#endif
}

static int &beforeToolkit(int &argc)
{
    settleBeforeToolkit();
    return argc;
}

Application::Application(int &argc, char **argv)
    : QApplication(beforeToolkit(argc), argv)
{
    initResources();
    setApplicationName(QStringLiteral("TirnelaPlus"));
    // The Wayland app id names the desktop entry, so that the compositor shows its icon and
    // name; on X11 the entry names the window's class (StartupWMClass).
    setDesktopFileName(QStringLiteral(TIRNELA_APP_ID));
    // The menu belongs in the board's own layout, which hides its entries while a letter shows; a
    // desktop's global menu bar would take it out of the window.
    setAttribute(Qt::AA_DontUseNativeMenuBar);
    setWindowIcon(QIcon(loadPicture(QStringLiteral(":/tirnela.png"))));
    installFontSubstitutes();
    installPanelAccessibility();
    keepModalWindowsModal();
    installToolkitTranslations();
}

void installToolkitTranslations()
{
    auto *toolkit = new QTranslator(QCoreApplication::instance());
    if (toolkit->load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(toolkit);
    else
        delete toolkit;
}

QStringList withoutToolkitOptions(const QStringList &arguments)
{
    // As Qt 6.4 takes them: those before the platform plugin is chosen take their value even as
    // the last argument; the others only where one follows.
    static const QStringList alwaysWithValue = {
            QStringLiteral("platformpluginpath"), QStringLiteral("platform"),
            QStringLiteral("platformtheme"),      QStringLiteral("qwindowgeometry"),
            QStringLiteral("geometry"),           QStringLiteral("qwindowtitle"),
            QStringLiteral("title"),              QStringLiteral("qwindowicon"),
            QStringLiteral("icon"),               QStringLiteral("plugin")};
    static const QStringList withFollowingValue = {
            QStringLiteral("session"), QStringLiteral("style"),   QStringLiteral("stylesheet"),
            QStringLiteral("display"), QStringLiteral("name"),    QStringLiteral("visual")};
    static const QStringList alone = {
            QStringLiteral("reverse"), QStringLiteral("testability"), QStringLiteral("widgetcount"),
            QStringLiteral("qdevel"),  QStringLiteral("qdebug"),      QStringLiteral("nograb"),
            QStringLiteral("dograb")};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (i == 0 || !argument.startsWith(QLatin1Char('-'))) {
            kept << argument;
            continue;
        }
        const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const bool last = i == arguments.size() - 1;
        if (alwaysWithValue.contains(name))
            ++i;
        else if (withFollowingValue.contains(name) && !last)
            ++i;
        else if (!alone.contains(name) && !name.startsWith(QLatin1String("style="))
                 && !name.startsWith(QLatin1String("stylesheet=")))
            kept << argument;
    }
    return kept;
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // The last net: an exception must never unwind through Qt's event loop, which aborts.
    bool handled = false;
    withDefaultErrorHandling([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

QString Application::escapedErrorText(const QString &message)
{
    QString text = message;
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text
           + QStringLiteral("\n\nPress OK to carry on; the program may then not work as it should."
                            "\nPress Cancel to end the program now.");
}

void Application::handleEscapedError(const QString &message)
{
    debugLine(QStringLiteral("Unhandled error: ") + message);

    static bool boxOpen = false;
    if (boxOpen)
        return;
    boxOpen = true;
    QMessageBox box(QMessageBox::Critical, applicationName(), escapedErrorText(message),
                    QMessageBox::Ok | QMessageBox::Cancel, activeWindow());
    box.setObjectName(QStringLiteral("escapedErrorBox"));
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    boxOpen = false;
    if (answer != QMessageBox::Ok) {
        std::fflush(nullptr);
        std::_Exit(1);
    }
}
