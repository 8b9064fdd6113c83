// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/family.h"
#include "logic/group.h"
#include "logic/results.h"
#include "modes/activities.h"
#include "modes/childroom.h"
#include "modes/u_nagraj.h"
#include "modes/u_rodzic.h"
#include "modes/u_znajdz.h"
#include "okna.h"
#include "platform/application.h"
#include "platform/sound.h"
#include "platform/windowsystem.h"
#include "u_operacje.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// What a mode in the board's place has made, for main.
struct Session
{
    // Declared before the window, so destroyed after it: the parent's page holds a plain pointer
    // to this store.
    std::unique_ptr<results::Store> store;
    std::unique_ptr<QWidget> ownWindow; // a mode's window in place of the board
};

// The program's modes, one row each: the option that chooses it and its help text, the options
// it does not combine with, whether it takes the board's place, and the window it makes there.
// The options of the child's mode and of the activities make nothing themselves: the activity
// they choose (`modes/activities.h`) is made on the board, in the children's room where rounds
// are kept or the child's mode is asked.
struct Mode
{
    QCommandLineOption option;
    // A pair needs listing in one of its two rows, since conflict() goes through the refusals of
    // each chosen row.
    QStringList refuses;
    bool insteadOfBoard;
    // May be null, as for --dziecko, so the loop in main tests it before the call.
    void (*make)(Session &);
};

const QList<Mode> &modes()
{
    static const QList<Mode> rows {
            {QCommandLineOption(QStringLiteral("nagraj"),
                                QStringLiteral("Okno, w którym rodzic nagrywa litery własnym "
                                               "głosem, zamiast planszy.")),
             {QStringLiteral("dziecko"), QStringLiteral("znajdz"), QStringLiteral("sylaby")},
             true,
             // A parent's own window, apart from the board, so that no child's click can
             // reach it.
             [](Session &session) { session.ownWindow = std::make_unique<TFNagraj>(); }},
            {QCommandLineOption(QStringLiteral("rodzic"),
                                QStringLiteral("Okno „Dla rodzica”: dzieci, ich plany i to, co "
                                               "każde już umie, zamiast planszy.")),
             {QStringLiteral("dziecko"), QStringLiteral("znajdz"), QStringLiteral("sylaby"),
              QStringLiteral("nagraj")},
             true,
             [](Session &session) {
                 session.store = std::make_unique<results::Store>();
                 session.ownWindow = std::make_unique<TFRodzic>(session.store.get());
             }},
            {QCommandLineOption(QStringLiteral("dziecko"),
                                QStringLiteral("Plansza dla dziecka: na cały ekran, bez menu; "
                                               "ustawienia i wyjście za bramką dla rodzica w "
                                               "rogu ekranu.")),
             {},
             false,
             nullptr},
            {QCommandLineOption(QStringLiteral("sylaby"),
                                QStringLiteral("Sylaby: na kafelkach sylaby spółgłoski wybranej "
                                               "obok nich (pa, pą, pe…). Łączy się z --dziecko "
                                               "i --znajdz.")),
             {},
             false,
             nullptr},
            {QCommandLineOption(QStringLiteral("znajdz"),
                                QStringLiteral("Znajdź literę: program mówi literę, dziecko "
                                               "klika jej kafelek; każda runda trafia do "
                                               "wyników dziecka. Łączy się z --dziecko, "
                                               "--sylaby i --wyrazy.")),
             {},
             false,
             nullptr},
            {QCommandLineOption(QStringLiteral("powiedz"),
                                QStringLiteral("Powiedz: program pokazuje literę bez dźwięku, "
                                               "dziecko mówi ją na głos, rodzic zaznacza ✓ "
                                               "albo ✗ (w trybie dla dziecka przytrzymuje je "
                                               "sekundę w rogu, obok znaku „Rodzic”); każdy "
                                               "znak trafia do wyników dziecka. Łączy się "
                                               "z --dziecko i --wyrazy.")),
             {QStringLiteral("znajdz"), QStringLiteral("sylaby"), QStringLiteral("nagraj"),
              QStringLiteral("rodzic")},
             false,
             nullptr},
            {QCommandLineOption(QStringLiteral("wyrazy"),
                                QStringLiteral("Wyrazy: na kafelkach wyrazy z sylab, które "
                                               "dziecko już zna (mama, tata, lala…); kliknięty "
                                               "wyraz pokazuje się duży z obrazkiem i czyta "
                                               "sylaba po sylabie. Łączy się z --znajdz, "
                                               "--powiedz i --dziecko.")),
             {QStringLiteral("sylaby"), QStringLiteral("nagraj"), QStringLiteral("rodzic")},
             false,
             nullptr},
            {QCommandLineOption(QStringLiteral("skanowanie"),
                                QStringLiteral("Dla dziecka, które nie wskazuje myszą: "
                                               "„jeden” – jeden przełącznik, ramka sama "
                                               "przechodzi po rzędach i kafelkach, naciśnięcie "
                                               "wybiera; „dwa” – spacja przesuwa ramkę, Enter "
                                               "wybiera; „spojrzenie” – kafelek wybiera "
                                               "wskaźnik zatrzymany na nim. Zastępuje wybór z "
                                               "planu dziecka. Łączy się z --dziecko i każdym "
                                               "zajęciem."),
                                QStringLiteral("jeden|dwa|spojrzenie")),
             {QStringLiteral("nagraj"), QStringLiteral("rodzic")},
             false,
             nullptr},
    };
    return rows;
}

// The switch access `--skanowanie` names, or none for a value it does not know.
std::optional<family::Switch> switchAccessNamed(const QString &value)
{
    if (value == QLatin1String("jeden"))
        return family::Switch::OneSwitch;
    if (value == QLatin1String("dwa"))
        return family::Switch::TwoSwitches;
    if (value == QLatin1String("spojrzenie"))
        return family::Switch::Dwell;
    return std::nullopt;
}

QCommandLineOption resultsOption();
QCommandLineOption groupOption();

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
    parser.addOption(resultsOption());
    parser.addOption(groupOption());
}

QCommandLineOption groupOption()
{
    return QCommandLineOption(QStringLiteral("przedszkole"),
                              QStringLiteral("Dołącza ten komputer do grupy przedszkola: wyniki "
                                             "trafiają też do wspólnej bazy PostgreSQL. "
                                             "POLACZENIE to ciąg połączenia libpq (host=… "
                                             "dbname=… user=… albo service=…), bez hasła; "
                                             "'' opuszcza grupę. Bez okna."),
                              QStringLiteral("POLACZENIE"));
}

// `--przedszkole X` or `--przedszkole=X`, alone on the command line: no display is needed.
std::optional<QString> groupAsked(int argc, char *argv[])
{
    const char *prefix = "--przedszkole=";
    if (argc == 3 && std::strcmp(argv[1], "--przedszkole") == 0)
        return QString::fromLocal8Bit(argv[2]);
    if (argc == 2 && std::strncmp(argv[1], prefix, std::strlen(prefix)) == 0)
        return QString::fromLocal8Bit(argv[1] + std::strlen(prefix));
    return std::nullopt;
}

QCommandLineOption resultsOption()
{
    return QCommandLineOption(QStringLiteral("wyniki"),
                              QStringLiteral("Wypisuje wszystkie zapisane odpowiedzi dzieci jako "
                                             "CSV (średniki, UTF-8) i kończy; bez okna. Na "
                                             "komputerze w grupie przedszkola: odpowiedzi całej "
                                             "grupy z jej bazy."));
}

// Every stored answer on standard output, with no display and nothing written to the store.
// 0: printed (a store not made yet prints the header alone), 1: the store cannot be read, 3: the
// output could not be written; 2 stays a wrong command line's.
int printResults(int argc, char *argv[])
{
    QCoreApplication core(argc, argv);
#ifdef Q_OS_WIN
    // The rows end in CR LF already, which the C library's text mode would make CR CR LF.
    _setmode(fileno(stdout), _O_BINARY);
#endif
    QFile out;
    if (!out.open(fileno(stdout), QIODevice::WriteOnly))
        return 3;
    QMap<int, QString> names;
    for (const family::Child &child : family::children())
        names[child.id] = child.name;
    const QString file = results::defaultFile();
    QString why;
    int result = 0;
    if (const QString joined = group::joined(); !joined.isEmpty()) {
        // The group's whole record, every computer's: the server's, not this file's part of it.
        if (!group::writeRecord(joined, out, &why))
            result = 1;
    } else if (!QFileInfo::exists(file)) {
        results::db::writeCsvHeader(out);
    } else {
        QSqlDatabase database
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wyniki"));
        const results::db::Reading reading = results::db::openForReading(database, file);
        if (!reading.status.kept) {
            why = reading.status.why;
            result = 1;
        } else if (reading.empty) {
            results::db::writeCsvHeader(out);
        } else if (!results::db::writeCsv(database, names, out, &why)) {
            why = QStringLiteral("nie da się odczytać wyników z pliku %1: %2")
                          .arg(QDir::toNativeSeparators(file), why);
            result = 1;
        } else if (!reading.unreadLog.isEmpty()) {
            why = reading.unreadLog;
            result = 1;
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("wyniki"));
    if (!out.flush() || out.error() != QFileDevice::NoError) {
        why = QStringLiteral("nie da się wypisać wyników: %1").arg(out.errorString());
        result = 3;
    }
    if (result != 0)
        std::fprintf(stderr, "tirnela: %s\n", why.toLocal8Bit().constData());
    return result;
}

// Help and version are answered without a display, as on a terminal with none.
void answerHelpOrVersion(int argc, char *argv[])
{
    // Looks at each argument in turn, so "--sylaby --help" is answered here too, before main
    // builds the application that needs a display.
    for (int i = 1; i < argc; ++i) {
        for (const char *asked : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], asked) == 0) {
                QCoreApplication core(argc, argv);
                installToolkitTranslations();
                QCommandLineParser parser;
                describeOptions(parser);
                // For help or version, process() prints the text and ends the program itself, so
                // main does not go on.
                parser.process(core);
            }
        }
    }
}

// Bad usage ends with status 2, while a store that cannot be read gives 1 in printResults().
int refuse(const QString &why)
{
    std::fprintf(stderr, "tirnela: %s\n", qPrintable(why));
    return 2;
}

// Why the chosen modes cannot run together, or nothing.
QString conflict(const QCommandLineParser &parser)
{
    // The first clash in row order is the one reported, whatever the order on the command line:
    // "--znajdz --nagraj" gives "--nagraj i --znajdz", because the refusal stands in the row for
    // --nagraj.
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

// Why the command line is refused, or nothing: in the toolkit's translated words, but before
// the toolkit asks for a display, so that a terminal with none is answered alike.
QString refusal(QCommandLineParser &parser, int &argc, char *argv[])
{
    QCoreApplication core(argc, argv);
    installToolkitTranslations();
    if (!parser.parse(withoutToolkitOptions(core.arguments())))
        return parser.errorText();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("nieznany argument: %1").arg(parser.positionalArguments()[0]);
    if (const QString why = conflict(parser); !why.isEmpty())
        return why;
    if (const QString value = parser.value(QStringLiteral("skanowanie"));
        parser.isSet(QStringLiteral("skanowanie")) && !switchAccessNamed(value))
        return QStringLiteral("--skanowanie to jeden, dwa albo spojrzenie, nie „%1”").arg(value);
    if (parser.isSet(resultsOption()))
        return QStringLiteral("--wyniki nie łączy się z innymi opcjami");
    if (parser.isSet(groupOption()))
        return QStringLiteral("--przedszkole nie łączy się z innymi opcjami");
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    settleBeforeToolkit();
    answerHelpOrVersion(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--wyniki") == 0)
        return printResults(argc, argv);
    if (const std::optional<QString> conninfo = groupAsked(argc, argv)) {
        QCoreApplication core(argc, argv);
        return group::joinFromCommandLine(*conninfo);
    }
    QCommandLineParser parser;
    describeOptions(parser);
    if (const QString why = refusal(parser, argc, argv); !why.isEmpty())
        return refuse(why);
    chooseWindowSystem(argc, argv);
    Application app(argc, argv);
    restoreWindowSystemChoice();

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
    const std::optional<family::Activity> asked = activities::chosenBy(
            [&parser](const QString &option) { return parser.isSet(option); });
    const bool childsMode = parser.isSet(QStringLiteral("dziecko"));
    const std::optional<family::Switch> access
            = switchAccessNamed(parser.value(QStringLiteral("skanowanie")));
    std::unique_ptr<ChildRoom> room;
    if (childsMode || (asked && !activities::row(*asked).recordName.isEmpty())) {
        // The room makes the board and its activity itself, for each child.
        session.store = std::make_unique<results::Store>();
        room = std::make_unique<ChildRoom>(asked, session.store.get(),
                                           childsMode ? ChildRoom::Lock::ChildsMode
                                                      : ChildRoom::Lock::None);
        if (access)
            room->setSwitchAccess(*access);
        QObject::connect(room.get(), &ChildRoom::quitRequested, qApp,
                         [] { QCoreApplication::exit(0); });
        room->start();
    } else {
        // No child is known: the default plan, and nothing kept.
        createWindows();
        activities::Setting setting;
        setting.board = FOperacje;
        setting.plan.activity = asked.value_or(family::Activity::Board);
        setting.noChild = true;
        setting.plan.switchAccess = access.value_or(family::Switch::Off);
        setting.seed = FindLetter::seedFromEnvironment();
        activities::make(setting);
        FOperacje->show();
    }
    // The audio device opens once the board is up, so that it never delays the first paint.
    QTimer::singleShot(0, &sound, &SoundPlayer::prepare);
    const int result = app.exec();
    destroyWindows();
    return result;
}
