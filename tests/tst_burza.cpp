// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// An event storm against the real windows: a seeded random sequence of clicks, keys, timer ticks,
// dialog visits and changes of the active window, with the program's invariants checked after
// every event. On a failure it
// prints the seed and the shortest failing sequence it could find.
// TIRNELA_STORM_SEED and TIRNELA_STORM_EVENTS override the seed and the length.
#include "fixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QMenuBar>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace fixture;

namespace {

enum class Kind { Press, Key, Tick, Settings, About, Reactivate };

struct Event
{
    Kind kind;
    int target = 0; // Press: tile 0-8, 9 the big letter, 10 the replay button; Tick: timer
    int variant = 0; // Press: button; Key: which key
    QList<int> choices; // Settings: the buttons clicked, then how it closes
};

const Qt::MouseButton kButtons[]
        = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::XButton1, Qt::XButton2};
const char *const kButtonNames[] = {"left", "right", "middle", "back", "forward"};
const char *const kSettingsButtons[]
        = {"CBNoGlos",        "CBReplay", "RBSmall",      "RBMedium", "RBBig",
           "RBTimesNewRoman", "RBArial",  "RBArialBlack", "RBBlack",  "RBBlue",
           "RBMaroon",        "RBGreen",  "RBRed",        "BDomyslne"};
constexpr int kSettingsButtonCount = int(std::size(kSettingsButtons));

QString describe(const Event &e)
{
    switch (e.kind) {
    case Kind::Press: {
        const QString target = e.target < 9    ? FOperacje->kafelkiPoKolei()[e.target]->objectName()
                               : e.target == 9 ? QStringLiteral("PFull")
                                               : QStringLiteral("BReplay");
        return QStringLiteral("press %1 %2").arg(target, kButtonNames[e.variant]);
    }
    case Kind::Key: {
        const char *keys[] = {"space", "space (auto-repeat)", "a", "Enter", "Escape", "Tab"};
        return QStringLiteral("key ") + keys[e.variant];
    }
    case Kind::Tick: {
        const char *timers[] = {"Timer1", "TimerBReplay", "TimerBelka"};
        return QStringLiteral("tick ") + timers[e.target];
    }
    case Kind::Settings: {
        QStringList steps;
        for (int c : e.choices.mid(0, e.choices.size() - 1))
            steps << kSettingsButtons[c];
        steps << (e.choices.last() ? QStringLiteral("OK") : QStringLiteral("close"));
        return QStringLiteral("settings: ") + steps.join(QStringLiteral(", "));
    }
    case Kind::About:
        return QStringLiteral("about dialog, OK");
    case Kind::Reactivate:
        return QStringLiteral("another window active, then the board again");
    }
    return {};
}

Event randomEvent(QRandomGenerator &random)
{
    Event e {Kind::Press, 0, 0, {}};
    const int pick = random.bounded(100);
    if (pick < 55) {
        e.kind = Kind::Press;
        e.target = random.bounded(11);
        e.variant = random.bounded(5);
    } else if (pick < 75) {
        e.kind = Kind::Key;
        e.variant = random.bounded(6);
    } else if (pick < 93) {
        e.kind = Kind::Tick;
        e.target = random.bounded(3);
    } else if (pick < 97) {
        e.kind = Kind::Settings;
        const int n = random.bounded(4);
        for (int i = 0; i < n; ++i)
            e.choices << random.bounded(kSettingsButtonCount);
        e.choices << random.bounded(2);
    } else if (pick < 98) {
        e.kind = Kind::About;
    } else {
        e.kind = Kind::Reactivate;
    }
    return e;
}

void run(const Event &e)
{
    switch (e.kind) {
    case Kind::Press: {
        QWidget *target = e.target < 9
                                  ? static_cast<QWidget *>(FOperacje->kafelkiPoKolei()[e.target])
                          : e.target == 9 ? static_cast<QWidget *>(FOperacje->PFull)
                                          : static_cast<QWidget *>(FOperacje->BReplay);
        click(target, kButtons[e.variant]);
        break;
    }
    case Kind::Key:
        switch (e.variant) {
        case 0:
            space();
            break;
        case 1:
            space(true);
            break;
        case 2:
            key(FOperacje, Qt::Key_A, QStringLiteral("a"));
            break;
        case 3:
            key(FOperacje, Qt::Key_Return, QStringLiteral("\r"));
            break;
        case 4:
            key(FOperacje, Qt::Key_Escape, QStringLiteral("\x1b"));
            break;
        default:
            key(FOperacje, Qt::Key_Tab, QStringLiteral("\t"));
            break;
        }
        break;
    case Kind::Tick: {
        QTimer *timers[] = {FOperacje->Timer1, FOperacje->TimerBReplay, FOperacje->TimerBelka};
        if (timers[e.target]->isActive())
            QMetaObject::invokeMethod(timers[e.target], "timeout");
        break;
    }
    case Kind::Settings:
        // The menu is hidden on the big letter: then the event does nothing.
        if (!FOperacje->Parametry->isVisible())
            break;
        whenModal([e](QWidget *dialog) {
            for (int c : e.choices.mid(0, e.choices.size() - 1)) {
                auto *b = dialog->findChild<QAbstractButton *>(kSettingsButtons[c]);
                QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                                  b->mapTo(dialog, QPoint(8, b->height() / 2)));
            }
            if (e.choices.last())
                static_cast<TFParametry *>(dialog)->BOK->click();
            else
                dialog->close();
        });
        clickMenu(FOperacje->Parametry);
        break;
    case Kind::About:
        if (!FOperacje->OProgramie->isVisible())
            break;
        whenModal([](QWidget *dialog) { static_cast<TFOprogramie *>(dialog)->Button1->click(); });
        clickMenu(FOperacje->OProgramie);
        break;
    case Kind::Reactivate:
        reactivateBoard();
        break;
    }
}

// What an event may change depends on what showed before it.
struct Before
{
    bool board;
    bool replayButtonShown;
    bool replayLock;
    QStringList captions;
};

Before before()
{
    return {!FOperacje->P1->isHidden(), FOperacje->BReplay->isVisible(),
            FOperacje->TimerBReplay->isActive(), captions()};
}

bool isSpace(const Event &e)
{
    return e.kind == Kind::Key && e.variant <= 1;
}

// An empty text when the event did only what it may, otherwise what else it did.
QString brokenStep(const Event &e, const Before &was)
{
    if (!was.replayLock && FOperacje->TimerBReplay->isActive()) {
        const bool replayClick
                = (e.kind == Kind::Press && e.target == 10 && e.variant == 0) || isSpace(e);
        if (!(replayClick && !was.board && was.replayButtonShown))
            return QStringLiteral("the replay lock began without a click on the replay button");
    }
    if (was.board && isSpace(e)) {
        QStringList switched;
        for (const QString &c : was.captions)
            switched << (c == c.toUpper() ? c.toLower() : c.toUpper());
        if (FOperacje->P1->isHidden() || captions() != switched)
            return QStringLiteral("a space on the board did not switch the tiles' case");
        if (FOperacje->TimerBReplay->isActive() != was.replayLock)
            return QStringLiteral("a space on the board did more than switch the case");
    }
    return {};
}

// An empty text when every invariant holds, otherwise what broke.
QString brokenInvariant()
{
    static const QStringList letters = {"a", "ą", "e", "ę", "i", "o", "ó", "u", "y",
                                        "A", "Ą", "E", "Ę", "I", "O", "Ó", "U", "Y"};
    const QList<Panel *> tiles = FOperacje->kafelki();
    const bool board
            = std::all_of(tiles.cbegin(), tiles.cend(), [](Panel *p) { return !p->isHidden(); });
    const bool noTiles
            = std::all_of(tiles.cbegin(), tiles.cend(), [](Panel *p) { return p->isHidden(); });
    const bool big = !FOperacje->PFull->isHidden();
    if (!((board && !big) || (noTiles && big)))
        return QStringLiteral("not exactly one of the two views shows");
    const int locks = int(FOperacje->Timer1->isActive()) + int(FOperacje->TimerBReplay->isActive());
    if (pointerDisplayCount() != -locks)
        return QStringLiteral("pointer count %1 with %2 locks running")
                .arg(pointerDisplayCount())
                .arg(locks);
    if (locks == 0) {
        if (!(FOperacje->PFull->onMouseDown()
              == MouseDownHandler::of<&TFOperacje::PFullMouseDown>(FOperacje)))
            return QStringLiteral("no lock runs, yet the big letter has no dismissal handler");
        if (QGuiApplication::overrideCursor())
            return QStringLiteral("no lock runs, yet the pointer is hidden");
    }
    for (Panel *tile : tiles) {
        if (!letters.contains(tile->caption()))
            return QStringLiteral("tile %1 shows \"%2\"").arg(tile->objectName(), tile->caption());
    }
    if (big && !letters.contains(FOperacje->PFull->caption()))
        return QStringLiteral("the big letter shows \"%1\"").arg(FOperacje->PFull->caption());
    if (QApplication::activeModalWidget())
        return QStringLiteral("a modal window stayed open");
    if (!FOperacje->BReplay->isHidden() && !FParametry->CBReplay->isChecked())
        return QStringLiteral("the replay button shows with its option off");
    // The board's own focus, where its keys go while it is active. (Offscreen, a closed dialog
    // stays the active window, holding a focus of its own that no key reaches.)
    if (QWidget *focus = FOperacje->focusWidget(); focus && !focus->isVisible())
        return QStringLiteral("the focus is on the hidden %1").arg(focus->objectName());
    return {};
}

} // namespace

class TestBurza : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { stopProgram(); }
    void storm();

private:
    void start();
    // Plays the events from a fresh start; returns the index of the event after which an
    // invariant broke, or -1, and what broke.
    qsizetype replay(const QList<Event> &events, QString *what);
    QList<Event> shrink(QList<Event> events);
    QTemporaryDir m_cwd;
};

void TestBurza::initTestCase()
{
    QVERIFY(QDir::setCurrent(m_cwd.path()));
    const QDir source(QStringLiteral(TIRNELA_SOURCE_DIR "/Zasoby"));
    QVERIFY(QDir().mkdir(QStringLiteral("Zasoby")));
    for (const QString &name : source.entryList({QStringLiteral("*.wav")}))
        QVERIFY(QFile::copy(source.filePath(name), QStringLiteral("Zasoby/") + name));
}

void TestBurza::start()
{
    // A failing sequence may leave the pointer hidden; every replay starts from a shown one.
    if (FOperacje) {
        cancelModalWatches();
        ZwolnijOkna();
    }
    while (pointerDisplayCount() < 0)
        showPointer(true);
    startProgram();
    // Only the storm's own ticks end a lock, so that a sequence replays the same way.
    for (QTimer *t : {FOperacje->Timer1, FOperacje->TimerBReplay, FOperacje->TimerBelka})
        t->setInterval(24 * 3600 * 1000);
}

qsizetype TestBurza::replay(const QList<Event> &events, QString *what)
{
    start();
    for (qsizetype i = 0; i < events.size(); ++i) {
        const Before was = before();
        run(events[i]);
        // What the window system does in reply, such as giving the activation back to the board
        // when a dialog closes.
        QCoreApplication::processEvents();
        *what = brokenStep(events[i], was);
        if (what->isEmpty())
            *what = brokenInvariant();
        if (!what->isEmpty())
            return i;
    }
    return -1;
}

QList<Event> TestBurza::shrink(QList<Event> events)
{
    // Removes ever smaller runs of events while the sequence still fails.
    QString what;
    int replays = 0;
    for (qsizetype chunk = events.size() / 2; chunk >= 1 && replays < 400; chunk /= 2) {
        for (qsizetype from = 0; from + chunk <= events.size() && replays < 400;) {
            QList<Event> candidate = events;
            candidate.remove(from, chunk);
            ++replays;
            const qsizetype failed = replay(candidate, &what);
            if (failed >= 0)
                events = candidate.mid(0, failed + 1);
            else
                from += chunk;
        }
    }
    return events;
}

void TestBurza::storm()
{
    const quint32 seed = qEnvironmentVariableIsSet("TIRNELA_STORM_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("TIRNELA_STORM_SEED"))
                                 : 20261215u;
    const int count = qEnvironmentVariableIsSet("TIRNELA_STORM_EVENTS")
                              ? qEnvironmentVariableIntValue("TIRNELA_STORM_EVENTS")
                              : 20000;
    QRandomGenerator random(seed);
    QList<Event> events;
    for (int i = 0; i < count; ++i)
        events << randomEvent(random);

    QString what;
    const qsizetype failed = replay(events, &what);
    if (failed < 0) {
        qInfo("seed %u: %d events, every invariant held", seed, count);
        return;
    }
    const QList<Event> shortest = shrink(events.mid(0, failed + 1));
    replay(shortest, &what);
    QStringList steps;
    for (const Event &e : shortest)
        steps << describe(e);
    QFAIL(qPrintable(QStringLiteral("seed %1: after event %2, %3.\nShortest sequence found (%4 "
                                    "events):\n  %5")
                             .arg(seed)
                             .arg(failed + 1)
                             .arg(what)
                             .arg(shortest.size())
                             .arg(steps.join(QStringLiteral("\n  ")))));
}

TIRNELA_TEST_MAIN(TestBurza)
#include "tst_burza.moc"
