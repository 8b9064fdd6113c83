// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The real program as a screen reader or a switch-access tool finds it: through AT-SPI, on the
// accessibility bus of a session bus of the test's own, asked as those tools ask it.
#include "launcher.h"
#include "logic/syllables.h"
#include "logic/words.h"
#include "sessionbus.h"
#include "xclient.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace fixture;

namespace {

// An object on the accessibility bus: the connection that serves it and its path.
struct Accessible
{
    QString service;
    QDBusObjectPath path;
};

} // namespace

Q_DECLARE_METATYPE(Accessible)

QDBusArgument &operator<<(QDBusArgument &argument, const Accessible &a)
{
    argument.beginStructure();
    argument << a.service << a.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Accessible &a)
{
    argument.beginStructure();
    argument >> a.service >> a.path;
    argument.endStructure();
    return argument;
}

namespace {

constexpr uint kShowing = 1u << 25; // ATSPI_STATE_SHOWING

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kAction = QStringLiteral("org.a11y.atspi.Action");

// What a tool reads of one object.
struct Seen
{
    Accessible at;
    QString name;
    QString role;
    bool showing = false;
    QStringList actions;
};

class AtSpi
{
public:
    explicit AtSpi(const QDBusConnection &bus)
        : m_bus(bus)
    { }

    QDBusMessage call(const Accessible &a, const QString &interface, const QString &method,
                      const QVariantList &args = {}) const
    {
        QDBusMessage m = QDBusMessage::createMethodCall(a.service, a.path.path(), interface,
                                                        method);
        m.setArguments(args);
        return m_bus.call(m, QDBus::Block, 5000);
    }

    QVariant property(const Accessible &a, const QString &interface, const QString &name) const
    {
        const QDBusMessage reply = call(a, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {interface, name});
        return reply.type() == QDBusMessage::ReplyMessage
                       ? reply.arguments().value(0).value<QDBusVariant>().variant()
                       : QVariant();
    }

    QList<Accessible> children(const Accessible &a) const
    {
        const QDBusMessage reply = call(a, kAccessible, QStringLiteral("GetChildren"));
        QList<Accessible> result;
        if (reply.type() == QDBusMessage::ReplyMessage)
            reply.arguments().value(0).value<QDBusArgument>() >> result;
        return result;
    }

    Seen read(const Accessible &a) const
    {
        Seen seen;
        seen.at = a;
        seen.name = property(a, kAccessible, QStringLiteral("Name")).toString();
        seen.role = call(a, kAccessible, QStringLiteral("GetRoleName")).arguments().value(0).toString();
        QList<uint> states;
        const QDBusMessage state = call(a, kAccessible, QStringLiteral("GetState"));
        if (state.type() == QDBusMessage::ReplyMessage)
            state.arguments().value(0).value<QDBusArgument>() >> states;
        seen.showing = !states.isEmpty() && (states[0] & kShowing);
        const int count = property(a, kAction, QStringLiteral("NActions")).toInt();
        for (int i = 0; i < count; ++i)
            seen.actions << call(a, kAction, QStringLiteral("GetName"), {i})
                                    .arguments()
                                    .value(0)
                                    .toString();
        return seen;
    }

    // Everything below an object, depth first.
    QList<Seen> tree(const Accessible &a) const
    {
        QList<Seen> all;
        for (const Accessible &child : children(a)) {
            all << read(child);
            all << tree(child);
        }
        return all;
    }

    bool doAction(const Seen &seen, const QString &action) const
    {
        const int index = int(seen.actions.indexOf(action));
        return index >= 0
               && call(seen.at, kAction, QStringLiteral("DoAction"), {index})
                          .arguments()
                          .value(0)
                          .toBool();
    }

private:
    QDBusConnection m_bus;
};

const QStringList kLetters {"a", "ą", "e", "ę", "i", "o", "ó", "u", "y"};

// The words `--wyrazy` puts on the tiles: the first nine of every tile and consonant.
QStringList boardWords()
{
    std::array<bool, kTileCount> every;
    every.fill(true);
    QList<int> consonants;
    for (int c = 0; c < syllables::consonants().size(); ++c)
        consonants << c;
    QStringList texts;
    for (const words::Word &word : words::within(every, consonants).mid(0, kTileCount))
        texts << word.text;
    return texts;
}

} // namespace

class TestAtSpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void tilesAreButtonsNamedByTheirLetters();
    void pressPresentsAndDismisses();
    void nothingAnnouncesAPlaceholder();
    void consonantKeysAreButtonsThatChangeTheSyllables();
    void wordsAreButtonsThatPresentTheWord();
    void parentsPlanOutlivesTheProgram();

private:
    // The program's tree as the tools read it now.
    QList<Seen> tree() const { return m_atspi->tree(m_application); }
    // The one button of that name that shows, or an empty name when none or more than one do.
    Seen shownButton(const QString &name) const;
    // The buttons the tools read now, those that show or those hidden.
    QList<Seen> buttons(bool showing) const;
    QStringList shownPressableButtons() const;
    QList<Seen> hiddenBlankButtons() const;

    QTemporaryDir m_dir;
    SessionBus m_bus;
    QProcess m_launcher;
    std::unique_ptr<AtSpi> m_atspi;
    std::unique_ptr<RealProgram> m_program;
    Accessible m_application;
};

void TestAtSpi::initTestCase()
{
    qDBusRegisterMetaType<Accessible>();
    qDBusRegisterMetaType<QList<Accessible>>();
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_bus.start(m_dir.path()), "dbus-daemon");
    const QString address = m_bus.address();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

    // The accessibility bus, as a desktop session starts it.
    m_launcher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {"--launch-immediately"});
    QVERIFY(m_launcher.waitForStarted());
    QDBusConnection session = QDBusConnection::connectToBus(address, QStringLiteral("session"));
    QVERIFY(session.isConnected());
    QString a11yAddress;
    QTRY_VERIFY_WITH_TIMEOUT(
            !(a11yAddress = session.call(QDBusMessage::createMethodCall(
                                                 "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                                 "GetAddress"))
                                    .arguments()
                                    .value(0)
                                    .toString())
                     .isEmpty(),
            10000);
    QDBusConnection a11y = QDBusConnection::connectToBus(a11yAddress, QStringLiteral("a11y"));
    QVERIFY(a11y.isConnected());
    m_atspi = std::make_unique<AtSpi>(a11y);
}

void TestAtSpi::cleanupTestCase()
{
    m_program.reset();
    m_atspi.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("a11y"));
    QDBusConnection::disconnectFromBus(QStringLiteral("session"));
    m_launcher.terminate();
    m_launcher.waitForFinished();
    m_bus.stop();
}

void TestAtSpi::init()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    m_program = std::make_unique<RealProgram>(env);
    const QString test = QString::fromLatin1(QTest::currentTestFunction());
    const bool syllables = test == QLatin1String("consonantKeysAreButtonsThatChangeTheSyllables");
    const bool parent = test == QLatin1String("parentsPlanOutlivesTheProgram");
    const bool words = test == QLatin1String("wordsAreButtonsThatPresentTheWord");
    QVERIFY(m_program->start(syllables ? QStringList {QStringLiteral("--sylaby")}
                             : parent  ? QStringList {QStringLiteral("--rodzic")}
                             : words   ? QStringList {QStringLiteral("--wyrazy")}
                                       : QStringList {}));
    const QString firstTile = syllables ? QStringLiteral("pa")
                              : parent  ? QStringLiteral("A U I")
                              : words   ? boardWords().value(0)
                                        : QStringLiteral("a");
    // The program registers with the desktop's registry as it starts.
    const Accessible root {QStringLiteral("org.a11y.atspi.Registry"),
                           QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    const auto found = [&] {
        for (const Accessible &app : m_atspi->children(root)) {
            m_application = app;
            if (m_atspi->property(app, kAccessible, QStringLiteral("Name")).toString()
                        == QStringLiteral("TirnelaPlus")
                && !shownButton(firstTile).name.isEmpty())
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(found(), 20000);
}

void TestAtSpi::cleanup()
{
    m_program.reset();
    // The registry drops a program that has gone.
    QTest::qWait(200);
}

Seen TestAtSpi::shownButton(const QString &name) const
{
    QList<Seen> matching;
    for (const Seen &seen : buttons(true)) {
        if (seen.name == name)
            matching << seen;
    }
    return matching.size() == 1 ? matching[0] : Seen {};
}

QList<Seen> TestAtSpi::buttons(bool showing) const
{
    QList<Seen> found;
    for (const Seen &seen : tree()) {
        if (seen.showing == showing && seen.role == QStringLiteral("push button"))
            found << seen;
    }
    return found;
}

// The names of the buttons that show, sorted; one the tools cannot press fails the test.
QStringList TestAtSpi::shownPressableButtons() const
{
    QStringList names;
    for (const Seen &seen : buttons(true)) {
        names << seen.name;
        [&] { QVERIFY2(seen.actions.contains(QStringLiteral("Press")), qPrintable(seen.name)); }();
        if (QTest::currentTestFailed())
            break;
    }
    names.sort();
    return names;
}

// Where the big letter or word waits hidden: the button with a blank name.
QList<Seen> TestAtSpi::hiddenBlankButtons() const
{
    QList<Seen> blank;
    for (const Seen &seen : buttons(false)) {
        if (seen.name.trimmed().isEmpty())
            blank << seen;
    }
    return blank;
}

void TestAtSpi::tilesAreButtonsNamedByTheirLetters()
{
    const QStringList shown = shownPressableButtons();
    if (QTest::currentTestFailed())
        return;
    QStringList letters = kLetters;
    letters.sort();
    QCOMPARE(shown, letters);
    // The replay button waits inside the big letter, named for what it does.
    const QList<Seen> all = tree();
    QVERIFY(std::any_of(all.cbegin(), all.cend(), [](const Seen &s) {
        return s.role == QStringLiteral("push button")
               && s.name == QStringLiteral("Posłuchaj jeszcze raz");
    }));
}

void TestAtSpi::pressPresentsAndDismisses()
{
    // The pointer over the board, as the mouse-down the press stands for would leave it.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
             QString::number(m_program->window), QStringLiteral("300"), QStringLiteral("320")});
    QTRY_VERIFY(pointerHasPixels());
    const Seen tile = shownButton(QStringLiteral("o"));
    QVERIFY2(!tile.name.isEmpty(), "no tile o shows");
    // The big letter waits hidden, the one button with a blank name.
    const QList<Seen> blank = hiddenBlankButtons();
    QCOMPARE(blank.size(), 1);
    const Seen big = blank[0];
    QVERIFY(m_atspi->doAction(tile, QStringLiteral("Press")));

    // The lock is the program's own two seconds, which the test cannot tick: what must hold
    // during it is read first, and only what is quick to read. The pointer hidden; pressed now,
    // the big letter stays (the program has acted once its answer comes, and the pointer still
    // hidden then says the press came during the lock).
    QTRY_VERIFY(!pointerHasPixels());
    QVERIFY(m_atspi->doAction(big, QStringLiteral("Press")));
    QVERIFY(!pointerHasPixels());
    const Seen shown = m_atspi->read(big.at);
    QVERIFY(shown.showing);

    // Announced by its letter, the tiles gone, the sound.
    QCOMPARE(shown.name, QStringLiteral("o"));
    QCOMPARE(shownButton(QStringLiteral("o")).at.path.path(), big.at.path.path());
    const QList<Seen> all = tree();
    QVERIFY(std::none_of(all.cbegin(), all.cend(), [&](const Seen &s) {
        return s.showing && s.role == QStringLiteral("push button") && s.name != QStringLiteral("o");
    }));
    QTRY_VERIFY(m_program->soundHeard());

    // After the lock it goes, and the board comes back.
    QTRY_VERIFY_WITH_TIMEOUT(pointerHasPixels(), 5000);
    QVERIFY(m_atspi->read(big.at).showing);
    QVERIFY(m_atspi->doAction(big, QStringLiteral("Press")));
    QTRY_COMPARE(shownButton(QStringLiteral("o")).at.path.path(), tile.at.path.path());
    QVERIFY(!m_atspi->read(big.at).showing);
    QVERIFY(!shownButton(QStringLiteral("y")).name.isEmpty());
}

void TestAtSpi::nothingAnnouncesAPlaceholder()
{
    // An object without a name is announced by its object's name: "PFull", "P1", "BReplay".
    static const QRegularExpression placeholder(
            QStringLiteral("^(P\\d|PFull|B[A-Z]\\w*|TF\\w+|centralwidget|MainMenu\\d|MenuItem\\d+|"
                           "Timer\\w*)$"));
    for (const Seen &seen : tree())
        QVERIFY2(!placeholder.match(seen.name).hasMatch(), qPrintable(seen.name));
}

void TestAtSpi::consonantKeysAreButtonsThatChangeTheSyllables()
{
    const auto shownNames = [this] {
        QStringList names;
        for (const Seen &seen : buttons(true))
            names << seen.name;
        return names;
    };
    const QStringList consonants = QStringLiteral("P M B L F W T D K G N S Z C Ł J R H").split(' ');
    QStringList names = shownNames();
    for (const QString &c : consonants)
        QVERIFY2(names.contains(c), qPrintable(c));
    for (const QString &vowel : kLetters)
        QVERIFY2(names.contains(QStringLiteral("p") + vowel), qPrintable(vowel));

    const Seen key = shownButton(QStringLiteral("K"));
    QVERIFY(key.actions.contains(QStringLiteral("Press")));
    QVERIFY(m_atspi->doAction(key, QStringLiteral("Press")));
    QTRY_VERIFY(!shownButton(QStringLiteral("ka")).name.isEmpty());
    names = shownNames();
    for (const QString &vowel : kLetters) {
        const QString syllable = QStringLiteral("k") + vowel;
        QCOMPARE(names.contains(syllable), syllable != QStringLiteral("ky"));
        QVERIFY(!names.contains(QStringLiteral("p") + vowel));
    }
    // The dead tile is pressed in vain: the board stays.
    for (const Seen &seen : buttons(true)) {
        if (seen.name.trimmed().isEmpty())
            m_atspi->doAction(seen, QStringLiteral("Press"));
    }
    QTest::qWait(300);
    QVERIFY(!shownButton(QStringLiteral("ka")).name.isEmpty());
    QVERIFY(!shownButton(QStringLiteral("K")).name.isEmpty());
}

void TestAtSpi::wordsAreButtonsThatPresentTheWord()
{
    const QStringList words = boardWords();
    QCOMPARE(words.size(), kTileCount);
    // Each tile is named by its word in small letters, never by its syllables' markup.
    const QStringList shown = shownPressableButtons();
    if (QTest::currentTestFailed())
        return;
    // Beside the words, the key to the next nine below them.
    const QString next = QStringLiteral("Dalej ›");
    QStringList expected = words + QStringList {next};
    expected.sort();
    QCOMPARE(shown, expected);

    // The big word waits hidden, the one button with a blank name.
    const QList<Seen> blank = hiddenBlankButtons();
    QCOMPARE(blank.size(), 1);
    const Seen big = blank[0];
    // The last word, so that a press that presented the first tile's would not pass.
    const QString word = words.last();
    const Seen tile = shownButton(word);
    QVERIFY2(!tile.name.isEmpty(), qPrintable(word));
    // The pointer over the board, so that the lock shows as the pointer hidden.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
             QString::number(m_program->window), QStringLiteral("300"), QStringLiteral("320")});
    QTRY_VERIFY(pointerHasPixels());
    QVERIFY(m_atspi->doAction(tile, QStringLiteral("Press")));
    QTRY_VERIFY(!pointerHasPixels());

    // Presented: the big word named by its word, alone, and its first syllable heard.
    QTRY_COMPARE(shownButton(word).at.path.path(), big.at.path.path());
    const QList<Seen> all = tree();
    QVERIFY(std::none_of(all.cbegin(), all.cend(), [&](const Seen &s) {
        return s.showing && s.role == QStringLiteral("push button") && s.name != word
               && s.name != next;
    }));
    QTRY_VERIFY(m_program->soundHeard());

    // Once the lock is over the reading has lit its syllables, and the name is still the word.
    QTRY_VERIFY_WITH_TIMEOUT(pointerHasPixels(), 5000);
    const Seen read = m_atspi->read(big.at);
    QVERIFY(read.showing);
    QCOMPARE(read.name, word);
    QVERIFY(m_atspi->doAction(big, QStringLiteral("Press")));
    QTRY_VERIFY(!m_atspi->read(big.at).showing);
    QTRY_COMPARE(shownButton(word).at.path.path(), tile.at.path.path());
    QVERIFY(!shownButton(words.first()).name.isEmpty());
}

void TestAtSpi::parentsPlanOutlivesTheProgram()
{
    // On the parent's page, the method's first group of letters, as a screen reader or a switch
    // presses it; the page keeps it at once.
    const Seen group = shownButton(QStringLiteral("A U I"));
    QVERIFY(m_atspi->doAction(group, QStringLiteral("Press")));
    QTest::qWait(300);
    m_program.reset();
    QTest::qWait(200);

    // The child's mode started afterwards plays that plan: a, u and i on their tiles, the others
    // blank and not offered.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    m_program = std::make_unique<RealProgram>(env);
    QVERIFY(m_program->start({QStringLiteral("--dziecko")}));
    const auto shownTiles = [this] {
        QStringList names;
        for (const Seen &seen : tree()) {
            // A blank tile is named by a blank.
            if (seen.showing && seen.role == QStringLiteral("push button")
                && seen.name.trimmed().size() == 1)
                names << seen.name;
        }
        return names;
    };
    const Accessible root {QStringLiteral("org.a11y.atspi.Registry"),
                           QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const Accessible &app : m_atspi->children(root)) {
                    m_application = app;
                    if (shownTiles().contains(QStringLiteral("u")))
                        return true;
                }
                return false;
            }(),
            20000);
    QStringList tiles = shownTiles();
    tiles.sort();
    QCOMPARE(tiles, (QStringList {"a", "i", "u"}));
}

int main(int argc, char *argv[])
{
    // The parent's choices and the results of a folder of the test's own.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    QCoreApplication app(argc, argv);
    TestAtSpi test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_atspi.moc"
