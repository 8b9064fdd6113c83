// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// An event storm against the real windows: a seeded random sequence of clicks, keys, timer ticks,
// dialog visits and changes of the active window, with the program's invariants checked after
// every event. The keys are those a child's palm reaches, delivered through the window system's
// path (shortcut override first) with the modifiers an X server reports. On a failure it prints
// the seed and the shortest failing sequence it could find.
// TIRNELA_STORM_SEED and TIRNELA_STORM_EVENTS override the seed and the length.
#include "diskaudio.h"
#include "fixture.h"
#include "logic/syllables.h"
#include "modes/activities.h"
#include "modes/scanning.h"
#include "modes/u_sylaby.h"
#include "modes/u_wyrazy.h"
#include "storm.h"

#include <QDir>
#include <QGuiApplication>
#include <QMenuBar>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

using namespace fixture;

namespace {

enum class Kind { Press, Key, Tick, Settings, About, Reactivate };

// Which board the storm is over, and its syllables or words once it shows.
enum class Board { Letters, Syllables, Words, Scanned };
Board g_board = Board::Letters;
Syllables *g_syllables = nullptr;
Words *g_words = nullptr;
// Two switches' scan, once the scanned board shows.
Scanner *g_scanner = nullptr;
constexpr int kFirstKey = 11;

int pressTargets()
{
    return kFirstKey
           + (g_board == Board::Syllables ? int(syllables::consonants().size()) : 0);
}

// The timers a tick may fire: the board's, and the words' reading.
int tickTargets()
{
    return g_board == Board::Words ? 4 : 3;
}

QList<QTimer *> timers()
{
    QList<QTimer *> all {FOperacje->Timer1, FOperacje->TimerBReplay, FOperacje->TimerBelka};
    if (g_words)
        all << g_words->TimerSylaba;
    return all;
}

QWidget *pressTarget(int target)
{
    if (target < 9)
        return FOperacje->tilesByNumber()[target];
    if (target == 9)
        return FOperacje->PFull;
    if (target == 10)
        return FOperacje->BReplay;
    return g_syllables->Spolgloski->keys()[target - kFirstKey];
}

struct Event
{
    Kind kind;
    // Press: tile 0-8, 9 the big letter, 10 the replay button, then the consonant keys; Tick:
    // timer
    int target = 0;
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

// One stroke: its keys pressed in order and released in reverse, as a chord.
struct Stroke
{
    const char *name;
    QList<Qt::Key> keys;
    bool keypad = false;
};

QList<Stroke> strokes()
{
    QList<Stroke> all = {
            {"space", {Qt::Key_Space}},
            {"space (auto-repeat)", {Qt::Key_Space}},
            {"a", {Qt::Key_A}},
            {"Return", {Qt::Key_Return}},
            {"Escape", {Qt::Key_Escape}},
            {"Tab", {Qt::Key_Tab}},
            {"BackSpace", {Qt::Key_Backspace}},
            {"Alt", {Qt::Key_Alt}},
            {"AltGr", {Qt::Key_AltGr}},
            {"Ctrl", {Qt::Key_Control}},
            {"Shift", {Qt::Key_Shift}},
            {"Super", {Qt::Key_Super_L}},
            {"Menu", {Qt::Key_Menu}},
            {"Caps Lock", {Qt::Key_CapsLock}},
            {"Num Lock", {Qt::Key_NumLock}},
            {"Print", {Qt::Key_Print}},
            {"Left", {Qt::Key_Left}},
            {"Right", {Qt::Key_Right}},
            {"Up", {Qt::Key_Up}},
            {"Down", {Qt::Key_Down}},
            {"keypad 5", {Qt::Key_5}, true},
            {"keypad Enter", {Qt::Key_Enter}, true},
            {"keypad +", {Qt::Key_Plus}, true},
            {"Alt+space", {Qt::Key_Alt, Qt::Key_Space}},
            {"Alt+a", {Qt::Key_Alt, Qt::Key_A}},
            {"Ctrl+Escape", {Qt::Key_Control, Qt::Key_Escape}},
            {"Ctrl+Alt", {Qt::Key_Control, Qt::Key_Alt}},
            {"Shift+Alt", {Qt::Key_Shift, Qt::Key_Alt}},
            {"Super+space", {Qt::Key_Super_L, Qt::Key_Space}},
            {"AltGr+a", {Qt::Key_AltGr, Qt::Key_A}},
            {"Ctrl+Shift+space", {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Space}},
            {"Ctrl+Alt+a", {Qt::Key_Control, Qt::Key_Alt, Qt::Key_A}},
            {"Shift+Alt+space", {Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Space}},
    };
    static const char *const functionKeys[]
            = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int f = 0; f < 12; ++f)
        all.append({functionKeys[f], {Qt::Key(Qt::Key_F1 + f)}});
    return all;
}

const QList<Stroke> kStrokes = strokes();

Qt::KeyboardModifier modifierOf(Qt::Key k)
{
    switch (k) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Super_L:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

QString typedText(Qt::Key k, Qt::KeyboardModifiers held)
{
    if (held & Qt::ControlModifier)
        return k == Qt::Key_A ? QStringLiteral("\x01") : QString();
    switch (k) {
    case Qt::Key_Space:
        return QStringLiteral(" ");
    case Qt::Key_A:
        return held & Qt::ShiftModifier ? QStringLiteral("A") : QStringLiteral("a");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    case Qt::Key_5:
        return QStringLiteral("5");
    case Qt::Key_Plus:
        return QStringLiteral("+");
    default:
        return QString();
    }
}

// Through the window system's path, so that the shortcut override comes first, as from a real
// keyboard. Each event carries the modifiers held before it, as X reports them; Qt itself then
// gives a modifier's own press that modifier and takes it from its release.
void strike(const Stroke &stroke, bool autoRepeat)
{
    QWindow *window = FOperacje->windowHandle();
    Qt::KeyboardModifiers held = stroke.keypad ? Qt::KeypadModifier : Qt::NoModifier;
    for (Qt::Key k : stroke.keys) {
        QTest::simulateEvent(window, true, k, held, typedText(k, held), autoRepeat);
        held |= modifierOf(k);
    }
    for (qsizetype i = stroke.keys.size() - 1; i >= 0; --i) {
        const Qt::Key k = stroke.keys[i];
        QTest::simulateEvent(window, false, k, held, typedText(k, held), false);
        held &= ~modifierOf(k);
    }
}

QString describe(const Event &e)
{
    switch (e.kind) {
    case Kind::Press: {
        QWidget *target = pressTarget(e.target);
        const QString name
                = e.target >= kFirstKey
                          ? QStringLiteral("key ") + static_cast<Panel *>(target)->caption()
                          : target->objectName();
        return QStringLiteral("press %1 %2").arg(name, kButtonNames[e.variant]);
    }
    case Kind::Key:
        return QStringLiteral("key ") + QLatin1String(kStrokes[e.variant].name);
    case Kind::Tick: {
        const char *names[] = {"Timer1", "TimerBReplay", "TimerBelka", "TimerSylaba"};
        return QStringLiteral("tick ") + names[e.target];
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
        e.target = random.bounded(pressTargets());
        e.variant = random.bounded(5);
    } else if (pick < 75) {
        e.kind = Kind::Key;
        e.variant = random.bounded(int(kStrokes.size()));
    } else if (pick < 93) {
        e.kind = Kind::Tick;
        e.target = random.bounded(tickTargets());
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

bool &keyOpenedWindow()
{
    static bool opened = false;
    return opened;
}

void run(const Event &e)
{
    keyOpenedWindow() = false;
    switch (e.kind) {
    case Kind::Press:
        click(pressTarget(e.target), kButtons[e.variant]);
        break;
    case Kind::Key: {
        // Alt on the board enters the menu by keyboard, where Return or space opens an entry:
        // the dialog is closed again, and whether it could open is the step's own check.
        NoModalWatch opened;
        strike(kStrokes[e.variant], e.variant == 1);
        keyOpenedWindow() = opened.seen();
        break;
    }
    case Kind::Tick:
        if (QTimer *timer = timers()[e.target]; timer->isActive())
            fire(timer);
        break;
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
    bool menuByKeyboard; // an entry highlighted, as the keyboard navigation shows it
    QStringList captions;
};

Before before()
{
    return {!FOperacje->P1->isHidden(), FOperacje->BReplay->isVisible(),
            FOperacje->TimerBReplay->isActive(), FOperacje->MainMenu1->activeAction() != nullptr,
            captions()};
}

// The space bar alone, which switches the case.
bool isSpace(const Event &e)
{
    return e.kind == Kind::Key && e.variant <= 1;
}

// Any stroke with the space bar in it, which clicks a focused button.
bool hasSpace(const Event &e)
{
    return e.kind == Kind::Key && kStrokes[e.variant].keys.contains(Qt::Key_Space);
}

// The tiles' captions after the space: the words' marks are markup, which keeps its case.
QStringList switchedCase(const QStringList &captions)
{
    QStringList switched;
    if (g_words) {
        const QList<words::Word> &shown = g_words->shown();
        const bool capitals = !shown.isEmpty() && captions[0] == Words::marked(shown[0], true);
        for (int i = 0; i < captions.size(); ++i)
            switched << (i < shown.size() ? Words::marked(shown[i], !capitals) : QString());
        return switched;
    }
    for (const QString &c : captions)
        switched << (c == c.toUpper() ? c.toLower() : c.toUpper());
    return switched;
}

// An empty text when the event did only what it may, otherwise what else it did.
QString brokenStep(const Event &e, const Before &was)
{
    if (!was.replayLock && FOperacje->TimerBReplay->isActive()) {
        const bool replayClick
                = (e.kind == Kind::Press && e.target == 10 && e.variant == 0) || hasSpace(e);
        if (!(replayClick && !was.board && was.replayButtonShown))
            return QStringLiteral("the replay lock began without a click on the replay button");
    }
    if (keyOpenedWindow() && (g_scanner || !(was.board && was.menuByKeyboard)))
        return QStringLiteral("a key opened a window without the menu's keyboard navigation");
    // Under the scan the space bar is a switch and nothing else.
    if (g_scanner && was.board && isSpace(e) && captions() != was.captions)
        return QStringLiteral("a space under the scan switched the tiles' case");
    if (!g_scanner && was.board && isSpace(e) && !was.menuByKeyboard) {
        if (FOperacje->P1->isHidden() || captions() != switchedCase(was.captions))
            return QStringLiteral("a space on the board did not switch the tiles' case");
        if (FOperacje->TimerBReplay->isActive() != was.replayLock)
            return QStringLiteral("a space on the board did more than switch the case");
    }
    return {};
}

// The big word's syllables a child sees lit: the text on the highlighter's colour, one piece a
// syllable, as neighbours differ in colour.
QStringList litSyllables(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    QStringList lit;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.background().style() != Qt::NoBrush
                && format.background().color() == Words::kLitColor)
                lit << it.fragment().text();
        }
    }
    return lit;
}

// What the words' board may show: the words on their tiles in one case, and, over them, one of
// them big with at most one of its own syllables lit, read only while it shows.
QString brokenWords()
{
    const QList<Panel *> tiles = FOperacje->tilesByNumber();
    const QList<words::Word> &shown = g_words->shown();
    const bool capitals = !shown.isEmpty() && tiles[0]->caption() == Words::marked(shown[0], true);
    for (int i = 0; i < tiles.size(); ++i) {
        const QString expected = i < shown.size() ? Words::marked(shown[i], capitals) : QString();
        if (tiles[i]->caption() != expected || tiles[i]->isEnabled() != (i < shown.size()))
            return QStringLiteral("tile %1 shows \"%2\"").arg(tiles[i]->objectName(),
                                                              tiles[i]->caption());
    }
    Panel *big = FOperacje->PFull;
    if (big->isHidden()) {
        if (g_words->TimerSylaba->isActive())
            return QStringLiteral("the reading goes on with the big word gone");
        if (g_words->lit() != -1)
            return QStringLiteral("syllable %1 stays lit with the big word gone")
                    .arg(g_words->lit());
        return {};
    }
    const QString name = big->accessibleName();
    const auto word = std::find_if(shown.cbegin(), shown.cend(), [&](const words::Word &w) {
        return syllables::inCase(w.text, capitals) == name;
    });
    if (word == shown.cend())
        return QStringLiteral("the big word is \"%1\", no tile's").arg(name);
    const QStringList lit = litSyllables(big->caption());
    if (lit.size() > 1)
        return QStringLiteral("%1 syllables lit on \"%2\": %3")
                .arg(lit.size())
                .arg(name, lit.join(QLatin1Char(' ')));
    const int at = g_words->lit();
    if (at < -1 || at >= word->syllables.size())
        return QStringLiteral("syllable %1 lit on \"%2\"").arg(at).arg(name);
    const QString litText = at < 0 ? QString()
                                   : syllables::inCase(word->syllables[at].text, capitals);
    if (lit.value(0) != litText)
        return QStringLiteral("\"%1\" lit on \"%2\", syllable %3 sounding")
                .arg(lit.value(0), name)
                .arg(at);
    if (!big->caption().endsWith(Words::marked(*word, capitals, at)))
        return QStringLiteral("the big word shows \"%1\"").arg(big->caption());
    return {};
}

// What the tiles may show: the letters, or the syllables of the consonant in play, all in one
// case, with a dead tile empty.
QString brokenCaptions()
{
    const QList<Panel *> tiles = FOperacje->tilesByNumber();
    if (g_words)
        return brokenWords();
    if (!g_syllables) {
        static const QStringList letters = {"a", "ą", "e", "ę", "i", "o", "ó", "u", "y",
                                            "A", "Ą", "E", "Ę", "I", "O", "Ó", "U", "Y"};
        for (Panel *tile : tiles) {
            if (!letters.contains(tile->caption()))
                return QStringLiteral("tile %1 shows \"%2\"")
                        .arg(tile->objectName(), tile->caption());
        }
        if (!FOperacje->PFull->isHidden() && !letters.contains(FOperacje->PFull->caption()))
            return QStringLiteral("the big letter shows \"%1\"").arg(FOperacje->PFull->caption());
        return {};
    }
    const int consonant = g_syllables->consonant();
    const QList<Panel *> &keys = g_syllables->Spolgloski->keys();
    for (int k = 0; k < keys.size(); ++k) {
        if ((keys[k]->frameShadow() == QFrame::Sunken) != (k == consonant))
            return QStringLiteral("key %1 is marked wrongly").arg(keys[k]->caption());
    }
    const bool capitals = FOperacje->P1->caption() == FOperacje->P1->caption().toUpper();
    QStringList written;
    for (int i = 0; i < tiles.size(); ++i) {
        // A press where a hidden control lies may reach the strip's set keys below it.
        const Syllables::Set set = g_syllables->set();
        const QString syllable = set == Syllables::Set::Closed  ? syllables::closed(consonant, i)
                                 : set == Syllables::Set::Pairs ? syllables::paired(consonant, i)
                                                                : syllables::syllable(consonant, i);
        written << syllable << syllable.toUpper();
        if (tiles[i]->caption() != syllables::inCase(syllable, capitals)
            || tiles[i]->isEnabled() == syllable.isEmpty())
            return QStringLiteral("tile %1 shows \"%2\" with %3")
                    .arg(tiles[i]->objectName(), tiles[i]->caption(), keys[consonant]->caption());
    }
    if (g_syllables->Spolgloski->isVisible() != FOperacje->PFull->isHidden())
        return QStringLiteral("the keys show with the big letter, or hide with the tiles");
    if (!FOperacje->PFull->isHidden() && !written.contains(FOperacje->PFull->caption()))
        return QStringLiteral("the big syllable shows \"%1\"").arg(FOperacje->PFull->caption());
    return {};
}

// An empty text when every invariant holds, otherwise what broke.
QString brokenInvariant()
{
    const QList<Panel *> tiles = FOperacje->tilesInHidingOrder();
    const bool board
            = std::all_of(tiles.cbegin(), tiles.cend(), [](Panel *p) { return !p->isHidden(); });
    const bool noTiles
            = std::all_of(tiles.cbegin(), tiles.cend(), [](Panel *p) { return p->isHidden(); });
    const bool big = !FOperacje->PFull->isHidden();
    if (!((board && !big) || (noTiles && big)))
        return QStringLiteral("not exactly one of the two views shows");
    const int locks = int(FOperacje->Timer1->isActive()) + int(FOperacje->TimerBReplay->isActive());
    if (pointerDisplayCount() != -locks - int(g_scanner != nullptr))
        return QStringLiteral("pointer count %1 with %2 locks running")
                .arg(pointerDisplayCount())
                .arg(locks);
    if (g_scanner) {
        // Something lit on the board, all of it in play, and nothing on the big letter.
        const QList<QWidget *> lit = g_scanner->lit();
        if (lit.isEmpty() != big)
            return QStringLiteral("%1 lit with the %2")
                    .arg(lit.size())
                    .arg(big ? "big letter" : "board");
        for (QWidget *w : lit) {
            if (!w->isVisible() || !w->isEnabled())
                return QStringLiteral("%1 lit, out of play").arg(w->objectName());
        }
        if (g_scanner->frame()->isVisible() == big)
            return QStringLiteral("the frame does not follow the board");
    }
    if (locks == 0 && !g_scanner) {
        if (!(FOperacje->PFull->onMouseDown()
              == MouseDownHandler::of<&TFOperacje::PFullMouseDown>(FOperacje)))
            return QStringLiteral("no lock runs, yet the big letter has no dismissal handler");
        if (QGuiApplication::overrideCursor())
            return QStringLiteral("no lock runs, yet the pointer is hidden");
    }
    if (const QString wrong = brokenCaptions(); !wrong.isEmpty())
        return wrong;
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
    void cleanup()
    {
        g_syllables = nullptr;
        g_words = nullptr;
        g_scanner = nullptr;
        g_board = Board::Letters;
        stopProgram();
    }
    void storm_data();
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
    useRecordings();
    const QDir words(QStringLiteral(TIRNELA_SOURCE_DIR "/Zasoby/Wyrazy"));
    QVERIFY(QDir().mkdir(QStringLiteral("Zasoby/Wyrazy")));
    for (const QString &name : words.entryList({QStringLiteral("*.wav")}, QDir::Files))
        QVERIFY(QFile::copy(words.filePath(name), QStringLiteral("Zasoby/Wyrazy/") + name));
}

void TestBurza::start()
{
    // A failing sequence may leave the pointer hidden; every replay starts from a shown one.
    g_syllables = nullptr;
    g_words = nullptr;
    g_scanner = nullptr;
    if (FOperacje) {
        cancelModalWatches();
        destroyWindows();
    }
    while (pointerDisplayCount() < 0)
        showPointer(true);
    if (g_board == Board::Letters) {
        startProgram();
    } else if (g_board == Board::Scanned) {
        createWindows();
        family::Plan plan;
        plan.switchAccess = family::Switch::TwoSwitches;
        plan.ignoreMs = 0;
        g_scanner = new Scanner(FOperacje, plan);
        FOperacje->show();
        FOperacje->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    } else {
        // Made before the board shows, as the program makes it.
        createWindows();
        if (g_board == Board::Syllables) {
            g_syllables = new Syllables(FOperacje, Syllables::Keys::ChooseAtOnce);
        } else {
            // As `--wyrazy` makes it, no child known.
            activities::Setting setting;
            setting.board = FOperacje;
            setting.plan.activity = family::Activity::Words;
            setting.noChild = true;
            g_words = activities::make(setting).words;
            QVERIFY(g_words);
        }
        FOperacje->show();
        FOperacje->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    }
    // Only the storm's own ticks end a lock or read a syllable, so that a sequence replays the
    // same way.
    for (QTimer *t : timers())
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
    QString what;
    return storm::shrink<Event>(std::move(events), [&](const QList<Event> &candidate) {
        return replay(candidate, &what);
    });
}

void TestBurza::storm_data()
{
    QTest::addColumn<Board>("board");
    QTest::addColumn<quint32>("defaultSeed");
    QTest::newRow("the board") << Board::Letters << 20261215u;
    QTest::newRow("Sylaby") << Board::Syllables << 20261217u;
    QTest::newRow("Wyrazy") << Board::Words << 20270103u;
    QTest::newRow("two switches") << Board::Scanned << 20270103u;
}

void TestBurza::storm()
{
    QFETCH(Board, board);
    QFETCH(quint32, defaultSeed);
    g_board = board;
    const quint32 seed = storm::seed(defaultSeed);
    const int count = storm::length(20000);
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
    QFAIL(qPrintable(storm::report(seed, failed, what, steps)));
}

TIRNELA_TEST_MAIN(TestBurza)
#include "tst_burza.moc"
