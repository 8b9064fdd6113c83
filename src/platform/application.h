// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

#include <exception>

/// What must be settled for the whole process before any Qt application object is made, the
/// command line's own included; the application object does it too.
void settleBeforeToolkit();

/// The program's application object. It loads the resources, sets up the font substitutes and the
/// icon, and handles an error that escapes an event handler: the error goes to the debug log and
/// into a modal box titled with the program's name, where OK carries on and Cancel (or closing the
/// box) ends the program at once.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    /// The default handling of an escaped error, also for callers that caught one themselves.
    static void handleEscapedError(const QString &message);

    /// The box's text for an error message: the message with a full stop, then the instruction.
    static QString escapedErrorText(const QString &message);
};

/// Qt's own texts (the standard buttons and dialogs, the help of the command line) in the
/// system's language, from the translations the system has for Qt; the program's own texts are
/// its own. Call once the application object exists.
void installToolkitTranslations();

/// The command line as the toolkit leaves it to the program: without the options that Qt's
/// application object and its X11 plugin take for themselves (`-platform NAME`, `-display NAME`,
/// `-reverse`, `-style=NAME`…, with one dash or two), so that the program can answer its own
/// options before the toolkit asks for a display.
QStringList withoutToolkitOptions(const QStringList &arguments);

/// Runs an event handler from a slot and gives an error that escapes it the default handling
/// there, before it could unwind through Qt's signal and event code, which is not exception safe.
template<typename Handler> void withDefaultErrorHandling(Handler handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        Application::handleEscapedError(QString::fromUtf8(e.what()));
    } catch (...) {
        Application::handleEscapedError(QStringLiteral("Unknown error"));
    }
}
