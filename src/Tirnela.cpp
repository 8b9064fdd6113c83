// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "okna.h"
#include "platform/application.h"
#include "platform/sound.h"
#include "platform/windowsystem.h"
#include "u_dziecko.h"
#include "u_nagraj.h"
#include "u_operacje.h"
#include "u_znajdz.h"

#include <QCommandLineParser>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

const QCommandLineOption recordOption(QStringLiteral("nagraj"),
                                      QStringLiteral("Okno, w którym rodzic nagrywa litery "
                                                     "własnym głosem, zamiast planszy."));
const QCommandLineOption childOption(QStringLiteral("dziecko"),
                                     QStringLiteral("Plansza dla dziecka: na cały ekran, bez "
                                                    "menu; ustawienia i wyjście za bramką dla "
                                                    "rodzica w rogu ekranu."));
const QCommandLineOption findOption(QStringLiteral("znajdz"),
                                    QStringLiteral("Znajdź literę: program mówi literę, dziecko "
                                                   "klika jej kafelek. Łączy się z --dziecko."));

void describeOptions(QCommandLineParser &parser)
{
    QCoreApplication::setApplicationName(QStringLiteral("TirnelaPlus"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TIRNELA_VERSION));
    parser.setApplicationDescription(QStringLiteral("Samogłoski dla dzieci: kliknij literę, "
                                                    "zobacz ją w dużym rozmiarze i posłuchaj."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(recordOption);
    parser.addOption(childOption);
    parser.addOption(findOption);
}

// Help and version are answered without a display, as on a terminal with none.
void answerHelpOrVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *asked : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], asked) == 0) {
                QCoreApplication core(argc, argv);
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
    for (const QCommandLineOption *other : {&childOption, &findOption}) {
        if (parser.isSet(recordOption) && parser.isSet(*other))
            return refuse(QStringLiteral("--nagraj i --%1 wykluczają się").arg(other->names()[0]));
    }

    SoundPlayer sound;
    // A parent's own window, apart from the board, so that no child's click can reach it.
    if (parser.isSet(recordOption)) {
        TFNagraj recorder;
        recorder.show();
        return app.exec();
    }
    createWindows();
    ChildMode *child = nullptr;
    if (parser.isSet(childOption)) {
        child = new ChildMode(FOperacje); // the board owns it
        QObject::connect(child, &ChildMode::quitRequested, &app, [] { QCoreApplication::exit(0); });
    }
    if (parser.isSet(findOption)) {
        // A seed in the environment repeats an order of letters, for the benchmark.
        bool seeded = false;
        const quint32 seed = qEnvironmentVariableIntValue("TIRNELA_ZNAJDZ_SEED", &seeded);
        new FindLetter(FOperacje, child, seeded ? seed : QRandomGenerator::system()->generate());
    }
    if (child)
        child->show();
    else
        FOperacje->show();
    // The audio device opens once the board is up, so that it never delays the first paint.
    QTimer::singleShot(0, &sound, &SoundPlayer::prepare);
    const int result = app.exec();
    destroyWindows();
    return result;
}
