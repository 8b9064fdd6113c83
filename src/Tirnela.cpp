// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/u_dziecko.h"
#include "modes/u_nagraj.h"
#include "modes/u_sylaby.h"
#include "modes/u_znajdz.h"
#include "okna.h"
#include "platform/application.h"
#include "platform/sound.h"
#include "platform/windowsystem.h"
#include "u_operacje.h"

#include <QCommandLineParser>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// What the chosen modes have made, for those chosen after them and for main.
struct Session
{
    ChildMode *child = nullptr;
    Syllables *syllables = nullptr;
    std::unique_ptr<QWidget> ownWindow; // a mode's window in place of the board
};

// The program's modes, one row each: the option that chooses it and its help text, the options
// it does not combine with, whether it takes the board's place, and what it makes. Rows are made
// in this order, each seeing what those before it made.
struct Mode
{
    QCommandLineOption option;
    QStringList refuses;
    bool insteadOfBoard;
    void (*make)(Session &);
};

const QList<Mode> &modes()
{
    static const QList<Mode> rows {
            {QCommandLineOption(QStringLiteral("nagraj"),
                                QStringLiteral("Okno, w którym rodzic nagrywa litery własnym "
                                               "głosem, zamiast planszy.")),
             {QStringLiteral("dziecko"), QStringLiteral("znajdz"), QStringLiteral("sylaby")}, true,
             // A parent's own window, apart from the board, so that no child's click can
             // reach it.
             [](Session &session) { session.ownWindow = std::make_unique<TFNagraj>(); }},
            {QCommandLineOption(QStringLiteral("dziecko"),
                                QStringLiteral("Plansza dla dziecka: na cały ekran, bez menu; "
                                               "ustawienia i wyjście za bramką dla rodzica w "
                                               "rogu ekranu.")),
             {}, false,
             [](Session &session) {
                 session.child = new ChildMode(FOperacje); // the board owns it
                 QObject::connect(session.child, &ChildMode::quitRequested, qApp,
                                  [] { QCoreApplication::exit(0); });
             }},
            {QCommandLineOption(QStringLiteral("sylaby"),
                                QStringLiteral("Sylaby: na kafelkach sylaby spółgłoski wybranej "
                                               "obok nich (pa, pą, pe…). Łączy się z --dziecko "
                                               "i --znajdz.")),
             {}, false,
             [](Session &session) {
                 session.syllables = new Syllables(FOperacje, session.child);
             }},
            {QCommandLineOption(QStringLiteral("znajdz"),
                                QStringLiteral("Znajdź literę: program mówi literę, dziecko "
                                               "klika jej kafelek. Łączy się z --dziecko "
                                               "i --sylaby.")),
             {}, false,
             [](Session &session) {
                 // A seed in the environment repeats an order of letters, for the benchmark.
                 bool seeded = false;
                 const quint32 seed = qEnvironmentVariableIntValue("TIRNELA_ZNAJDZ_SEED", &seeded);
                 auto *find = new FindLetter(FOperacje, session.child,
                                             seeded ? seed : QRandomGenerator::system()->generate());
                 if (session.syllables)
                     session.syllables->askedBy(find);
             }},
    };
    return rows;
}

void describeOptions(QCommandLineParser &parser)
{
    QCoreApplication::setApplicationName(QStringLiteral("TirnelaPlus"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TIRNELA_VERSION));
    parser.setApplicationDescription(QStringLiteral("Samogłoski dla dzieci: kliknij literę, "
                                                    "zobacz ją w dużym rozmiarze i posłuchaj."));
    parser.addHelpOption();
    parser.addVersionOption();
    for (const Mode &mode : modes())
        parser.addOption(mode.option);
}

// Help and version are answered without a display, as on a terminal with none.
void answerHelpOrVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *asked : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], asked) == 0) {
                QCoreApplication core(argc, argv);
                installToolkitTranslations();
                QCommandLineParser parser;
                describeOptions(parser);
                parser.process(core);
            }
        }
    }
}

int refuse(const QString &why)
{
    std::fprintf(stderr, "tirnela: %s\n", qPrintable(why));
    return 2;
}

// Why the chosen modes cannot run together, or nothing.
QString conflict(const QCommandLineParser &parser)
{
    for (const Mode &mode : modes()) {
        if (!parser.isSet(mode.option))
            continue;
        for (const QString &other : mode.refuses) {
            if (parser.isSet(other))
                return QStringLiteral("--%1 i --%2 wykluczają się")
                        .arg(mode.option.names()[0], other);
        }
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    answerHelpOrVersion(argc, argv);
    chooseWindowSystem(argc, argv);
    Application app(argc, argv);
    restoreWindowSystemChoice();
    QCommandLineParser parser;
    describeOptions(parser);
    if (!parser.parse(app.arguments()))
        return refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("nieznany argument: %1").arg(parser.positionalArguments()[0]));
    if (const QString why = conflict(parser); !why.isEmpty())
        return refuse(why);

    SoundPlayer sound;
    Session session;
    const auto chosen = [&parser](const Mode &mode) { return parser.isSet(mode.option); };
    const QList<Mode> &rows = modes();
    if (const auto own = std::find_if(rows.cbegin(), rows.cend(),
                                      [&](const Mode &m) { return m.insteadOfBoard && chosen(m); });
        own != rows.cend()) {
        own->make(session);
        session.ownWindow->show();
        return app.exec();
    }
    createWindows();
    for (const Mode &mode : rows) {
        if (chosen(mode))
            mode.make(session);
    }
    if (session.child)
        session.child->show();
    else
        FOperacje->show();
    // The audio device opens once the board is up, so that it never delays the first paint.
    QTimer::singleShot(0, &sound, &SoundPlayer::prepare);
    const int result = app.exec();
    destroyWindows();
    return result;
}
