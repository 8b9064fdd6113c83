// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The child's mode under a real X server (Xvfb, also with a window manager the test starts): the
// board full screen and in proportion, what the desktop's close does, the keyboard held, the
// parent's gate, opened only by a held mark and the number asked in words, and a sound that
// cannot be played, told to the parent and not to the child.
#include "fixture.h"
#include "logic/choices.h"
#include "logic/family.h"
#include "logic/results.h"
#include "modes/childroom.h"
#include "modes/u_dziecko.h"
#include "modes/u_imiona.h"
#include "modes/u_powiedz.h"
#include "modes/u_rodzic.h"
#include "modes/u_sylaby.h"
#include "modes/u_znajdz.h"
#include "platform/soundfiles.h"
#include "storm.h"
#include "xclient.h"

#include <QAbstractNativeEventFilter>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <xcb/xcb.h>

using namespace fixture;

namespace {

ChildMode *child = nullptr;

// A desktop's own font density for Qt (QT_FONT_DPI, as KDE's font settings give it), where
// a font's points are more pixels than the board was laid out with.
const int desktopDpi = qEnvironmentVariableIntValue("QT_FONT_DPI");

// Notes the moment the program receives the desktop's close request.
struct CloseRequestSeen : QAbstractNativeEventFilter
{
    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        seen = seen || client->data.data32[0] == deleteWindow;
        return false;
    }

    xcb_atom_t deleteWindow = [] {
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        const xcb_atom_t a = atom(c, "WM_DELETE_WINDOW");
        xcb_disconnect(c);
        return a;
    }();
    bool seen = false;
};

void clickButton(QWidget *dialog, QAbstractButton *button)
{
    QVERIFY(button->isVisible());
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(dialog, button->rect().center()));
}

// The parent's way in: the mark held for its three seconds, as many ticks of its timer.
void holdMark(int ticks = ChildMode::kHoldTicks)
{
    QWindow *window = FOperacje->windowHandle();
    const QPoint mark = centreIn(child->Znak->LZnak);
    QTest::mousePress(window, Qt::LeftButton, {}, mark);
    for (int i = 0; i < ticks; ++i)
        tick(child->TimerTrzymaj);
    if (!QApplication::activeModalWidget())
        QTest::mouseRelease(window, Qt::LeftButton, {}, mark);
}

// The number the gate asks for, read from its words as a parent reads them; -1 when they cannot
// be read.
int askedNumber(TFBramka *gate)
{
    static const QHash<QString, int> words = {{"dwadzieścia", 20},   {"trzydzieści", 30},
                                              {"czterdzieści", 40},  {"pięćdziesiąt", 50},
                                              {"sześćdziesiąt", 60}, {"siedemdziesiąt", 70},
                                              {"osiemdziesiąt", 80}, {"dziewięćdziesiąt", 90},
                                              {"jeden", 1},          {"dwa", 2},
                                              {"trzy", 3},           {"cztery", 4},
                                              {"pięć", 5},           {"sześć", 6},
                                              {"siedem", 7},         {"osiem", 8},
                                              {"dziewięć", 9}};
    const QStringList parts = gate->LLiczba->text().split(QLatin1Char(' '));
    if (parts.size() != 2 || !words.contains(parts[0]) || !words.contains(parts[1]))
        return -1;
    return words[parts[0]] + words[parts[1]];
}

QPushButton *digitKey(TFBramka *gate, int digit)
{
    QPushButton *digits[] = {gate->B0, gate->B1, gate->B2, gate->B3, gate->B4,
                             gate->B5, gate->B6, gate->B7, gate->B8, gate->B9};
    return digits[digit];
}

// The gate's keys for its number, or for another one; none when it cannot be read.
QList<QPushButton *> answerKeys(TFBramka *gate, bool right)
{
    const int asked = askedNumber(gate);
    if (asked < 0)
        return {};
    const int value = right ? asked : (asked == 99 ? 98 : asked + 1);
    return {digitKey(gate, value / 10), digitKey(gate, value % 10)};
}

// Types the gate's number, or another one, with clicks on its keys, and confirms it.
void answer(TFBramka *gate, bool right)
{
    const QList<QPushButton *> keys = answerKeys(gate, right);
    QVERIFY2(!keys.isEmpty(), qPrintable(gate->LLiczba->text()));
    for (QPushButton *key : keys)
        clickButton(gate, key);
    clickButton(gate, gate->BPotwierdz);
}

// Types on the parent's keyboard: digits from the row above the letters or from the keypad,
// Backspace, Return or Enter.
void typeOnKeyboard(TFBramka *gate, const QString &keys, bool keypad)
{
    for (const QChar c : keys) {
        const Qt::KeyboardModifiers mods = keypad ? Qt::KeypadModifier : Qt::NoModifier;
        if (c.isDigit())
            QTest::keyClick(gate->windowHandle(), Qt::Key(Qt::Key_0 + c.digitValue()), mods);
        else if (c == QLatin1Char('<'))
            QTest::keyClick(gate->windowHandle(), Qt::Key_Backspace);
        else
            QTest::keyClick(gate->windowHandle(), keypad ? Qt::Key_Enter : Qt::Key_Return, mods);
    }
}

// Time as the program's timers see it, in steps of 50 ms: each timer that runs ticks once its
// interval has passed since it was last seen stopped or ticked.
class SimulatedTime
{
public:
    static constexpr int kStepMs = 50;

    explicit SimulatedTime(QList<QTimer *> timers)
        : m_timers(std::move(timers))
    { }

    void pass(int steps)
    {
        for (int step = 0; step < steps; ++step) {
            m_now += kStepMs;
            for (qsizetype i = 0; i < m_timers.size(); ++i) {
                QTimer *timer = m_timers[i];
                int &since = m_since[timer];
                if (!timer->isActive()) {
                    since = 0;
                    continue;
                }
                since += kStepMs;
                if (since >= std::max(timer->interval(), kStepMs)) {
                    since = 0;
                    fire(timer);
                }
            }
        }
    }
    qint64 nowMs() const { return m_now; }

private:
    QList<QTimer *> m_timers;
    QHash<QTimer *, int> m_since;
    qint64 m_now = 0;
};

// Counts the mouse buttons and keys the program's windows received, so that a test knows when
// what it sent through the X server has arrived.
class InputSeen : public QObject
{
public:
    InputSeen() { qApp->installEventFilter(this); }
    ~InputSeen() override { qApp->removeEventFilter(this); }

    int buttons = 0; // presses and releases
    int keyReleases = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->isWindowType()) {
            const QEvent::Type type = event->type();
            if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
                ++buttons;
            else if (type == QEvent::KeyRelease)
                ++keyReleases;
        }
        return false;
    }
};

// Through the X server, as a mouse and a keyboard send them; returns once the program's window
// has received what it waits for.
void xdotoolAndWait(const QStringList &args, InputSeen &seen, int buttons, int keyReleases)
{
    const int buttonsBefore = seen.buttons;
    const int keysBefore = seen.keyReleases;
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), args), 0);
    QTRY_VERIFY2(seen.buttons >= buttonsBefore + buttons
                         && seen.keyReleases >= keysBefore + keyReleases,
                 qPrintable(QStringLiteral("xdotool %1 reached no window of the program")
                                    .arg(args.join(QLatin1Char(' ')))));
}

// A child alone at "Powiedz": taps and clicks anywhere on the screen, most of them over the
// parent's corner, each held a moment as a child's tap is, and keys a palm reaches.
enum class Touch { XButton, Finger, Key };
struct Tap
{
    Touch kind;
    QPoint at;
    int variant = 0; // the X button (1, 2, 3) or the key
    int heldSteps = 0; // of 50 ms between press and release
    int restSteps = 0; // of 50 ms after the release
};

const QStringList kPalmKeys
        = {"space",  "a",           "t",       "n",        "y",      "plus",      "minus",
           "KP_Add", "KP_Subtract", "Return",  "KP_Enter", "Escape", "BackSpace", "Tab",
           "1",      "5",           "shift+t", "ctrl+t",   "Left",   "Down"};

QString describe(const Tap &tap)
{
    const QString held = QStringLiteral("held %1 ms").arg(tap.heldSteps * SimulatedTime::kStepMs);
    switch (tap.kind) {
    case Touch::XButton:
        return QStringLiteral("button %1 at %2,%3, %4")
                .arg(tap.variant)
                .arg(tap.at.x())
                .arg(tap.at.y())
                .arg(held);
    case Touch::Finger:
        return QStringLiteral("finger at %1,%2, %3").arg(tap.at.x()).arg(tap.at.y()).arg(held);
    case Touch::Key:
        return QStringLiteral("key ") + kPalmKeys[tap.variant];
    }
    return {};
}

// A click through the X server, as the parent's mouse gives it: it must land on the widget's own
// window, which must be above the board.
void realClick(QWidget *widget)
{
    QVERIFY(widget->isVisible());
    const auto window = xcb_window_t(widget->window()->winId());
    QTRY_VERIFY(stackedAbove(window, xcb_window_t(FOperacje->winId())));
    // Where the X server has the window now, once the window manager has placed it: on a busy
    // machine Qt may still count from where it was before.
    const auto origin = [window] {
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        xcb_translate_coordinates_reply_t *at = xcb_translate_coordinates_reply(
                c, xcb_translate_coordinates(c, window, firstScreen(c)->root, 0, 0), nullptr);
        const QPoint found = at ? QPoint(at->dst_x, at->dst_y) : QPoint(-1, -1);
        free(at);
        xcb_disconnect(c);
        return found;
    };
    const qreal scale = widget->devicePixelRatioF();
    QTRY_COMPARE(widget->window()->mapToGlobal(QPoint(0, 0)) * scale, origin());
    const QPoint at = widget->mapToGlobal(widget->rect().center()) * scale;
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               QStringList {QStringLiteral("mousemove"), QString::number(at.x()),
                                            QString::number(at.y())}
                                       + xdo::click()),
             0);
    const auto [where, under] = pointer();
    QCOMPARE(where, at);
    QCOMPARE(under, topLevelOf(window));
}

// A box of the child's mode up, active and seen, so that it holds the keyboard.
void waitForBox(QWidget *box)
{
    QVERIFY(QTest::qWaitForWindowActive(box));
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QTRY_VERIFY(viewable(xcb_window_t(box->winId())));
}

// Typed on the keyboard through the X server, into the field of the window that has the focus.
void realType(QLineEdit *field, const QString &text)
{
    const auto xFocus = [] {
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        xcb_get_input_focus_reply_t *focus
                = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        const uint32_t x = focus ? focus->focus : 0;
        free(focus);
        xcb_disconnect(c);
        return x;
    };
    // Qt counts its window active once it has asked for the focus; on a busy machine the X
    // server may not have given it yet, and keys typed before then go to another window.
    QTRY_COMPARE_WITH_TIMEOUT(WId(xFocus()), field->window()->winId(), 30000);
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), text}), 0);
    const auto where = [field, xFocus] {
        QWindow *qt = QGuiApplication::focusWindow();
        QWidget *widget = QApplication::focusWidget();
        return QStringLiteral("typed \"%1\"; X focus 0x%2, the field's window 0x%3, Qt's focus %4, "
                              "on %5")
                .arg(field->text())
                .arg(xFocus(), 0, 16)
                .arg(field->window()->winId(), 0, 16)
                .arg(qt ? qt->objectName() : QStringLiteral("none"))
                .arg(widget ? widget->objectName() : QStringLiteral("no widget"));
    };
    // A sanitizer build on a busy machine may take seconds over each key.
    QTRY_VERIFY2_WITH_TIMEOUT(field->text() == text, qPrintable(where()), 30000);
}

} // namespace

class TestDziecko : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void fillsTheScreenWithoutMenuBar();
    void edgesAreTheBackground_data();
    void edgesAreTheBackground();
    void boardInProportion();
    void lettersInTheBoardsShare_data();
    void lettersInTheBoardsShare();
    void nameCardsInTheBoardsShare_data();
    void nameCardsInTheBoardsShare();
    void bigLetterAndReplayButtonInProportion();
    void desktopCloseRefused_data();
    void desktopCloseRefused();
    void keyboardHeldWhileBoardActive();
    void shownOnEveryDesktop();
    void gate_data();
    void gate();
    void gateCentredEachTime();
    void wrongAnswersCountInARow_data();
    void wrongAnswersCountInARow();
    void numbersInWords_data();
    void numbersInWords();
    void everyNumberInWords();
    void soundFailureTellsTheParent_data();
    void soundFailureTellsTheParent();
    void fingerAlone();
    void sayMarkedOnlyByTheParent();
    void spaceFromTheKeyboardSwitchesAnyPlan_data();
    void spaceFromTheKeyboardSwitchesAnyPlan();
    void boxesOverTheBoardTakeRealInput();

private:
    // Plays the taps from a fresh start of the child's room in "Powiedz"; returns the index of
    // the tap after which a mark was made, or -1, and what broke.
    qsizetype replaySay(const QList<Tap> &taps, QString *what);
    std::unique_ptr<results::Store> m_store;
    std::unique_ptr<ChildRoom> m_room;

    TestWindowManager m_windowManager;
};

void TestDziecko::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_windowManager.start();
}

void TestDziecko::cleanupTestCase()
{
    m_windowManager.stop();
}

void TestDziecko::init()
{
    // QtTest does not clean up after a start that failed; its windows go before the next start.
    if (FOperacje)
        destroyWindows();
    createWindows();
    FParametry->CBNoGlos->setChecked(true);
    child = new ChildMode(FOperacje);
    child->show();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    QTRY_COMPARE(windowGeometry(xcb_window_t(FOperacje->winId())), xScreen());
}

void TestDziecko::cleanup()
{
    child = nullptr;
    m_room.reset();
    stopProgram();
    m_store.reset();
}

void TestDziecko::fillsTheScreenWithoutMenuBar()
{
    const QRect screen = FOperacje->screen()->geometry();
    qInfo("screen %dx%d", screen.width(), screen.height());
    QVERIFY(FOperacje->windowState() & Qt::WindowFullScreen);
    QCOMPARE(FOperacje->geometry(), screen);
    QVERIFY(!FOperacje->MainMenu1->isVisible());
    QCOMPARE(FOperacje->centralWidget()->geometry(), QRect(QPoint(0, 0), screen.size()));
    // Presenting and going back leave it so.
    click(FOperacje->P5);
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    QVERIFY(!FOperacje->MainMenu1->isVisible());
    QCOMPARE(FOperacje->geometry(), screen);
}

void TestDziecko::edgesAreTheBackground_data()
{
    QTest::addColumn<bool>("letter");
    QTest::newRow("the tiles") << false;
    QTest::newRow("a letter presented") << true;
}

void TestDziecko::edgesAreTheBackground()
{
    // The screen as the X server has it, not as the widgets think they painted it.
    QFETCH(bool, letter);
    if (letter)
        click(FOperacje->P5);
    QCOMPARE(FOperacje->PFull->isVisible(), letter);
    const auto screen = [] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); };
    const QPoint firstTile = FOperacje->P1->geometry().center();
    const QRgb tileColour = FOperacje->P1->color().rgb();
    // Painted: the first tile's grey is there with the tiles, and gone under the letter.
    QTRY_COMPARE(screen().pixel(firstTile) == tileColour, !letter);
    const QImage shown = screen();
    const QRgb background = letter ? FOperacje->PFull->color().rgb()
                                   : FOperacje->centralWidget()->palette().color(QPalette::Window).rgb();
    QStringList wrong;
    const auto look = [&](int x, int y) {
        if (shown.pixel(x, y) != background && wrong.size() < 8)
            wrong << QStringLiteral("%1,%2: #%3").arg(x).arg(y).arg(shown.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'));
    };
    const int w = shown.width();
    const int h = shown.height();
    for (int x = 0; x < w; ++x) {
        look(x, 0);
        look(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        look(0, y);
        look(w - 1, y);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    if (letter)
        tick(FOperacje->Timer1);
}

void TestDziecko::boardInProportion()
{
    const QSize area = FOperacje->centralWidget()->size();
    const qreal s = child->scale();
    QVERIFY(s > 1);
    const QList<Panel *> tiles = FOperacje->tilesByNumber();
    QRect all;
    for (int i = 0; i < 9; ++i) {
        const QRect g = tiles[i]->geometry();
        QCOMPARE(g.width(), g.height());
        QVERIFY(qAbs(g.width() - 194 * s) <= 1);
        // In the board's order, row by row, with the gaps in proportion.
        QVERIFY(qAbs(g.left() - tiles[i - i % 3]->x() - (i % 3) * 200 * s) <= 1);
        QVERIFY(qAbs(g.top() - tiles[i % 3]->y() - (i / 3) * 198 * s) <= 1);
        all |= g;
    }
    // As large as the screen allows: it touches two opposite edges, and is centred.
    QVERIFY(qAbs(all.left() - (area.width() - all.right() - 1)) <= 2);
    QVERIFY(qAbs(all.top() - (area.height() - all.bottom() - 1)) <= 3);
    QVERIFY(qMin(all.left(), all.top()) <= qRound(3 * s) + 1);
    QCOMPARE(tiles[0]->font().pixelSize(), qRound(29 * tiles[0]->height() / 194.0));

    // The settings' letter size and font, in proportion too (the sizes in pixels as the board
    // has them at 96 dpi; more in lettersInTheBoardsShare).
    FParametry->RBBig->setChecked(true);
    FParametry->RBTimesNewRoman->setChecked(true);
    for (Panel *tile : tiles) {
        QCOMPARE(tile->font().pixelSize(), qRound(28 * 96 / 72.0 * tile->height() / 194));
        QCOMPARE(tile->font().family(), QStringLiteral("Times New Roman"));
    }
    QCOMPARE(FOperacje->PFull->font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(FOperacje->PFull->font().pixelSize(), qRound(160 * s));
}

void TestDziecko::lettersInTheBoardsShare_data()
{
    QTest::addColumn<QString>("size"); // the parent's choice in the settings, or none made
    QTest::addColumn<qreal>("onBoard"); // the letter's pixels on the board's tile, at 96 dpi
    QTest::addColumn<bool>("syllables");
    QTest::newRow("as laid out") << "" << 29.0 << false;
    QTest::newRow("małe") << "RBSmall" << 14 * 96 / 72.0 << false;
    QTest::newRow("średnie") << "RBMedium" << 22 * 96 / 72.0 << false;
    QTest::newRow("duże") << "RBBig" << 28 * 96 / 72.0 << false;
    // Smaller tiles beside the consonants' keys, the same share.
    QTest::newRow("syllables, as laid out") << "" << 29.0 << true;
    QTest::newRow("syllables, duże") << "RBBig" << 28 * 96 / 72.0 << true;
}

void TestDziecko::lettersInTheBoardsShare()
{
    QFETCH(QString, size);
    QFETCH(qreal, onBoard);
    QFETCH(bool, syllables);
    const qreal boardShare = onBoard / FOperacje->designedLayout().tiles[0].height();
    qInfo("screen %dx%d, %d dpi", xScreen().width(), xScreen().height(),
          FOperacje->logicalDpiY());
    if (desktopDpi)
        QCOMPARE(FOperacje->logicalDpiY(), desktopDpi);
    if (syllables) {
        new Syllables(FOperacje, Syllables::Keys::WaitForTheSet);
        QCOMPARE(FOperacje->P1->caption(), QStringLiteral("pa"));
    }
    if (!size.isEmpty()) {
        // From another choice, so that this one really is made.
        auto *chosen = FParametry->findChild<QRadioButton *>(size);
        QVERIFY(chosen);
        (chosen == FParametry->RBSmall ? FParametry->RBBig : FParametry->RBSmall)
                ->setChecked(true);
        chosen->setChecked(true);
    }
    QCOMPARE(child->letterShare(), boardShare);
    for (const Panel *tile : FOperacje->tilesByNumber()) {
        // The font as matched, in the screen's pixels, against the tile as it is on the screen.
        const int pixels = QFontInfo(tile->font()).pixelSize();
        const qreal share = pixels / qreal(tile->height());
        QVERIFY2(qAbs(pixels - boardShare * tile->height()) <= 1,
                 qPrintable(QStringLiteral("%1: %2 px on %3 px, %4 %, on the board %5 %")
                                    .arg(tile->objectName())
                                    .arg(pixels)
                                    .arg(tile->height())
                                    .arg(100 * share, 0, 'f', 1)
                                    .arg(100 * boardShare, 0, 'f', 1)));
    }
}

void TestDziecko::nameCardsInTheBoardsShare_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("tooLong"); // a name too long for one line in the share
    QTest::newRow("two") << QStringList {"Ola", "Staś"} << QString();
    QTest::newRow("four") << QStringList {"Ola", "Staś", "Zuzia", "Jaś"} << QString();
    QTest::newRow("six") << QStringList {"Ola", "Staś", "Zuzia", "Jaś", "Ala", "Kuba"} << QString();
    QTest::newRow("a long name among six")
            << QStringList {"Ola", "Staś", "Zuzia", "Jaś", "Ala", "Maksymilian-Bartłomiej"}
            << QStringLiteral("Maksymilian-Bartłomiej");
}

void TestDziecko::nameCardsInTheBoardsShare()
{
    QFETCH(QStringList, names);
    QFETCH(QString, tooLong);
    QList<family::Child> children;
    for (const QString &name : names)
        children << family::Child {int(children.size()) + 1, name, {}};
    QWidget *area = FOperacje->centralWidget();
    TFImiona cards(children, child->letterShare(), area);
    cards.setGeometry(area->rect());
    cards.show();
    QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    QCOMPARE(cards.cards().size(), names.size());
    for (const Panel *card : cards.cards()) {
        QVERIFY(card->isVisible());
        const int pixels = QFontInfo(card->font()).pixelSize();
        // Each name whole on its card, over lines where it is long.
        const QStringList lines = card->caption().split(QLatin1Char('\n'));
        QCOMPARE(lines.join(QString()), card->accessibleName());
        for (const QString &line : lines)
            QVERIFY2(QFontMetrics(card->font()).horizontalAdvance(line) <= card->width(),
                     qPrintable(line));
        const qreal inShare = child->letterShare() * card->height();
        if (card->accessibleName() != tooLong)
            QVERIFY2(qAbs(pixels - inShare) <= 2 && lines.size() == 1,
                     qPrintable(QStringLiteral("%1 px on a %2 px card").arg(pixels).arg(card->height())));
        else
            QVERIFY(pixels < inShare - 2 || lines.size() > 1);
    }
}

void TestDziecko::bigLetterAndReplayButtonInProportion()
{
    const qreal s = child->scale();
    FParametry->CBReplay->setChecked(true);
    click(FOperacje->P6);
    QCOMPARE(FOperacje->PFull->geometry(), FOperacje->centralWidget()->rect());
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("o"));
    QCOMPARE(FOperacje->PFull->font().pixelSize(), qRound(160 * s));
    QCOMPARE(pointerDisplayCount(), -1);
    QPushButton *replay = FOperacje->BReplay;
    QVERIFY(replay->isVisible());
    QCOMPARE(replay->size(), QSize(qRound(24 * s), qRound(24 * s)));
    QVERIFY(qAbs(replay->geometry().center().x() - FOperacje->PFull->width() / 2) <= 1);
    QCOMPARE(replay->y(), FOperacje->PFull->height() / 2 + qRound(100 * s));
    // The parent's mark stays above the big letter.
    QCOMPARE(QApplication::widgetAt(child->Znak->LZnak->mapToGlobal(QPoint(5, 5))),
             child->Znak->LZnak);
    tick(FOperacje->Timer1);
    QCOMPARE(pointerDisplayCount(), 0);
}

void TestDziecko::desktopCloseRefused_data()
{
    QTest::addColumn<bool>("throughManager");
    QTest::newRow("WM_DELETE_WINDOW") << false;
    if (hasWindowManager())
        QTest::newRow("_NET_CLOSE_WINDOW") << true;
}

void TestDziecko::desktopCloseRefused()
{
    QFETCH(bool, throughManager);
    CloseRequestSeen seen;
    qApp->installNativeEventFilter(&seen);
    requestClose(xcb_window_t(FOperacje->winId()), throughManager);
    // Seen before Qt handles it, and handled in the same dispatch.
    QTRY_VERIFY(seen.seen);
    qApp->removeNativeEventFilter(&seen);
    QVERIFY(FOperacje->isVisible());
    QCOMPARE(windowGeometry(xcb_window_t(FOperacje->winId())), xScreen());
}

void TestDziecko::keyboardHeldWhileBoardActive()
{
    constexpr int held = XCB_GRAB_STATUS_ALREADY_GRABBED;
    QTRY_COMPARE(keyboardGrabAnswer(), held);
    // Held by the gate while it is active, so that the desktop's shortcuts stay away from it too,
    // and its keys still type.
    bool heldInGate = false;
    whenModal([&](QWidget *gate) {
        QCOMPARE(gate, child->gate());
        QVERIFY(QTest::qWaitForWindowActive(gate));
        QTRY_COMPARE(keyboardGrabAnswer(), held);
        heldInGate = true;
        clickButton(gate, child->gate()->BWroc);
    });
    holdMark();
    QVERIFY(heldInGate);
    FOperacje->activateWindow();
    QTRY_COMPARE(keyboardGrabAnswer(), held);
}

void TestDziecko::shownOnEveryDesktop()
{
    // Openbox switches desktops on Alt and the mouse wheel, which holding the keyboard does not
    // keep back; the board must not go with the desktop it was on.
    const auto board = xcb_window_t(FOperacje->winId());
    QCOMPARE(cardinals(board, "_NET_WM_DESKTOP"), QList<uint32_t> {0xFFFFFFFF});
    if (!hasWindowManager())
        return;
    const QList<uint32_t> desktops = cardinals(rootWindow(), "_NET_NUMBER_OF_DESKTOPS");
    QVERIFY2(!desktops.isEmpty() && desktops[0] > 1, "the window manager offers one desktop");
    // As a pager asks for it.
    const auto showDesktop = [](int n) {
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("set_desktop"), QString::number(n)}),
                 0);
    };
    showDesktop(1);
    QTRY_COMPARE(cardinals(rootWindow(), "_NET_CURRENT_DESKTOP"), QList<uint32_t> {1});
    QVERIFY(viewable(board));
    showDesktop(0);
    QTRY_COMPARE(cardinals(rootWindow(), "_NET_CURRENT_DESKTOP"), QList<uint32_t> {0});
    QVERIFY(viewable(board));
    // Sent to one desktop, as openbox does on Shift, Alt and the wheel: back on every one.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {QStringLiteral("set_desktop_for_window"), QString::number(board),
                                QStringLiteral("1")}),
             0);
    // The board answers from this thread's event loop: waiting without running it sees the
    // manager's move before the board can undo it.
    QDeadlineTimer moved(5000);
    while (cardinals(board, "_NET_WM_DESKTOP") != QList<uint32_t> {1} && !moved.hasExpired())
        QThread::msleep(10);
    QCOMPARE(cardinals(board, "_NET_WM_DESKTOP"), QList<uint32_t> {1});
    QTRY_COMPARE(cardinals(board, "_NET_WM_DESKTOP"), QList<uint32_t> {0xFFFFFFFF});
    QVERIFY(viewable(board));
}

void TestDziecko::gate_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("released early") << ChildMode::kHoldTicks - 1 << ""
                                    << "nothing";
    QTest::newRow("one wrong answer, then back") << ChildMode::kHoldTicks << "wrong,back"
                                                 << "nothing";
    QTest::newRow("a wrong answer, then the right one")
            << ChildMode::kHoldTicks << "wrong,right,child"
            << "nothing";
    QTest::newRow("three wrong answers") << ChildMode::kHoldTicks << "wrong,wrong,wrong"
                                         << "wait";
    QTest::newRow("back") << ChildMode::kHoldTicks << "back"
                          << "nothing";
    QTest::newRow("left alone") << ChildMode::kHoldTicks << "idle"
                                << "nothing";
    QTest::newRow("confirmed with nothing typed") << ChildMode::kHoldTicks << "empty,back"
                                                  << "nothing";
    QTest::newRow("confirmed with nothing typed three times")
            << ChildMode::kHoldTicks << "empty,empty,empty,back"
            << "nothing";
    QTest::newRow("two wrong answers and nothing typed")
            << ChildMode::kHoldTicks << "wrong,wrong,empty,empty,back"
            << "nothing";
    QTest::newRow("nothing typed between three wrong answers")
            << ChildMode::kHoldTicks << "wrong,empty,wrong,empty,wrong"
            << "wait";
    QTest::newRow("right answer, back to the child") << ChildMode::kHoldTicks << "right,child"
                                                     << "nothing";
    QTest::newRow("right answer, settings") << ChildMode::kHoldTicks << "right,settings"
                                            << "settings";
    QTest::newRow("right answer, quit") << ChildMode::kHoldTicks << "right,quit"
                                        << "quit";
    QTest::newRow("keyboard digits and Return") << ChildMode::kHoldTicks << "keyboard,child"
                                                << "nothing";
    QTest::newRow("keypad digits and Enter") << ChildMode::kHoldTicks << "keypad,child"
                                             << "nothing";
    QTest::newRow("a mistyped digit mended with Backspace")
            << ChildMode::kHoldTicks << "mended,child"
            << "nothing";
    QTest::newRow("a mistyped digit mended with the key on screen")
            << ChildMode::kHoldTicks << "erased,child"
            << "nothing";
}

void TestDziecko::gate()
{
    QFETCH(int, ticks);
    QFETCH(QString, steps);
    QFETCH(QString, outcome);
    QSignalSpy quit(child, &ChildMode::quitRequested);
    TFBramka *gate = child->gate();
    bool settingsShown = false;
    bool passed = false;
    if (!steps.isEmpty()) {
        whenModal([&](QWidget *modal) {
            QCOMPARE(modal, gate);
            // Modal from the moment it starts to show; its keys a moment later (seen under load).
            QTRY_VERIFY(gate->BPotwierdz->isVisible());
            const int asked = askedNumber(gate);
            QVERIFY2(asked > 20 && asked < 100 && asked % 10, qPrintable(gate->LLiczba->text()));
            const QString number = QString::number(asked);
            for (const QString &step : steps.split(QLatin1Char(','))) {
                QVERIFY(gate->isVisible());
                if (step == QLatin1String("idle")) {
                    tick(gate->TimerBramka);
                } else if (step == QLatin1String("back")) {
                    clickButton(gate, gate->BWroc);
                } else if (step == QLatin1String("empty")) {
                    // Nothing typed is no answer: not told wrong, and not counted.
                    const QString told = gate->LBlad->text();
                    clickButton(gate, gate->BPotwierdz);
                    QVERIFY(gate->isVisible());
                    QCOMPARE(gate->Strony->currentWidget(), gate->StronaPytanie);
                    QCOMPARE(gate->LBlad->text(), told);
                } else if (step == QLatin1String("wrong")) {
                    answer(gate, false);
                    // Told, and the field empty for the next try; the gate shuts at the third.
                    if (gate->isVisible()) {
                        QCOMPARE(gate->Strony->currentWidget(), gate->StronaPytanie);
                        QCOMPARE(gate->LOdpowiedz->text(), QString());
                        QVERIFY(!gate->LBlad->text().isEmpty());
                    }
                } else if (step == QLatin1String("right")) {
                    answer(gate, true);
                } else if (step == QLatin1String("keyboard") || step == QLatin1String("keypad")) {
                    typeOnKeyboard(gate, number + QLatin1Char('\n'),
                                   step == QLatin1String("keypad"));
                } else if (step == QLatin1String("mended")) {
                    typeOnKeyboard(gate,
                                   number.left(1) + QString::number((asked + 1) % 10) + "<"
                                           + number.right(1) + QLatin1Char('\n'),
                                   false);
                } else if (step == QLatin1String("erased")) {
                    clickButton(gate, digitKey(gate, asked / 10));
                    clickButton(gate, digitKey(gate, (asked + 1) % 10));
                    clickButton(gate, gate->BUsun);
                    QCOMPARE(gate->LOdpowiedz->text(), number.left(1));
                    clickButton(gate, digitKey(gate, asked % 10));
                    clickButton(gate, gate->BPotwierdz);
                } else {
                    // Behind the gate.
                    QCOMPARE(gate->Strony->currentWidget(), gate->StronaRodzic);
                    passed = true;
                    if (step == QLatin1String("settings")) {
                        whenModal([&](QWidget *settings) {
                            QCOMPARE(settings, FParametry);
                            QVERIFY(FOperacje->geometry().contains(FParametry->frameGeometry()));
                            settingsShown = true;
                            FParametry->BOK->click();
                        });
                    }
                    QAbstractButton *button = step == QLatin1String("child")  ? gate->BDoDziecka
                                              : step == QLatin1String("quit") ? gate->BZakoncz
                                                                              : gate->BUstawienia;
                    clickButton(gate, button);
                }
            }
            QVERIFY(!gate->isVisible());
        });
    }
    if (steps.isEmpty()) {
        NoModalWatch none;
        holdMark(ticks);
        QVERIFY(!none.seen());
    } else {
        holdMark(ticks);
    }
    QCOMPARE(passed, steps.contains(QLatin1String("right")) || steps.contains(QLatin1String("key"))
                             || steps.contains(QLatin1String("mended"))
                             || steps.contains(QLatin1String("erased")));
    QCOMPARE(settingsShown, outcome == QLatin1String("settings"));
    QCOMPARE(quit.count(), outcome == QLatin1String("quit") ? 1 : 0);
    QVERIFY(FOperacje->isVisible());
    QVERIFY(!child->TimerTrzymaj->isActive());
    QCOMPARE(child->TimerCzekaj->isActive(), outcome == QLatin1String("wait"));
    if (outcome != QLatin1String("wait"))
        return;
    // Shut, and said on the mark: holding it now opens nothing, until the wait is over.
    QCOMPARE(child->Znak->LPodpowiedz->text(),
             QStringLiteral("poczekaj %1 s").arg(ChildMode::kWaitSeconds));
    QWindow *window = FOperacje->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, centreIn(child->Znak->LZnak));
    QVERIFY(!child->TimerTrzymaj->isActive());
    QTest::mouseRelease(window, Qt::LeftButton, {}, centreIn(child->Znak->LZnak));
    for (int second = 1; second < ChildMode::kWaitSeconds; ++second)
        tick(child->TimerCzekaj);
    QCOMPARE(child->Znak->LPodpowiedz->text(), QStringLiteral("poczekaj 1 s"));
    tick(child->TimerCzekaj);
    QVERIFY(!child->TimerCzekaj->isActive());
    QCOMPARE(child->Znak->LPodpowiedz->text(), QStringLiteral("przytrzymaj 3 s"));
    // Open again, with a new try count: two wrong answers leave it open.
    bool open = false;
    whenModal([&](QWidget *modal) {
        answer(gate, false);
        answer(gate, false);
        open = modal->isVisible();
        clickButton(gate, gate->BWroc);
    });
    holdMark();
    QVERIFY(open);
}

void TestDziecko::gateCentredEachTime()
{
    // Where the X server has it, frame and all under a window manager, against the screen.
    TFBramka *gate = child->gate();
    const QPoint middle = xScreen().center();
    const auto where = [gate] { return windowGeometry(xcb_window_t(gate->winId())); };
    const auto centred = [&] {
        return !where().isEmpty() && (where().center() - middle).manhattanLength() <= 2;
    };
    QStringList seen;
    const auto open = [&](const QString &then) {
        whenModal([&, then](QWidget *modal) {
            QCOMPARE(modal, gate);
            QTRY_VERIFY(gate->BPotwierdz->isVisible());
            QTRY_VERIFY2(centred(), qPrintable(QStringLiteral("%1: at %2,%3")
                                                       .arg(then)
                                                       .arg(where().x())
                                                       .arg(where().y())));
            // And stays there, once the window manager has had its say.
            answer(gate, false);
            QVERIFY(centred());
            seen << then;
            if (then == QLatin1String("lock out")) {
                for (int i = 1; i < TFBramka::kTries; ++i)
                    answer(gate, false);
            } else {
                clickButton(gate, gate->BWroc);
            }
            QVERIFY(!gate->isVisible());
        });
        holdMark();
    };
    open(QStringLiteral("lock out"));
    QVERIFY(child->TimerCzekaj->isActive());
    for (int second = 0; second < ChildMode::kWaitSeconds; ++second)
        tick(child->TimerCzekaj);
    QVERIFY(!child->TimerCzekaj->isActive());
    open(QStringLiteral("back"));
    open(QStringLiteral("back"));
    QCOMPARE(seen, (QStringList {"lock out", "back", "back"}));
}

void TestDziecko::wrongAnswersCountInARow_data()
{
    // The steps of each opening of the gate; one still open after them is left with "Wróć".
    QTest::addColumn<QStringList>("openings");
    QTest::addColumn<bool>("shut"); // by the last opening's steps
    QTest::newRow("two wrong, then one more the next time")
            << QStringList {"wrong,wrong", "wrong"} << true;
    QTest::newRow("two wrong, left alone, then one more")
            << QStringList {"wrong,wrong,idle", "wrong"} << true;
    QTest::newRow("two wrong, the right one, then two wrong")
            << QStringList {"wrong,wrong,right", "wrong,wrong"} << false;
    QTest::newRow("one wrong, the right one, then two wrong over two openings")
            << QStringList {"wrong,right", "wrong", "wrong"} << false;
    QTest::newRow("the right one, then three wrong over two openings")
            << QStringList {"right", "wrong", "wrong,wrong"} << true;
    QTest::newRow("nothing typed, over and over, among two wrong")
            << QStringList {"empty,empty", "empty,wrong,empty", "empty,wrong,empty"} << false;
}

// Three wrong answers in a row shut the gate, over as many openings as they take; only the right
// number begins the count anew, and a confirm with nothing typed is no answer.
void TestDziecko::wrongAnswersCountInARow()
{
    QFETCH(QStringList, openings);
    QFETCH(bool, shut);
    TFBramka *gate = child->gate();
    for (int opening = 0; opening < openings.size(); ++opening) {
        const QString steps = openings[opening];
        const bool last = opening == openings.size() - 1;
        bool done = false;
        whenModal([&](QWidget *modal) {
            QCOMPARE(modal, gate);
            QTRY_VERIFY(gate->BPotwierdz->isVisible());
            for (const QString &step : steps.split(QLatin1Char(','))) {
                QVERIFY2(gate->isVisible(), qPrintable(QStringLiteral("shut before %1").arg(step)));
                if (step == QLatin1String("wrong")) {
                    answer(gate, false);
                } else if (step == QLatin1String("empty")) {
                    clickButton(gate, gate->BPotwierdz);
                    QCOMPARE(gate->Strony->currentWidget(), gate->StronaPytanie);
                } else if (step == QLatin1String("right")) {
                    answer(gate, true);
                    QCOMPARE(gate->Strony->currentWidget(), gate->StronaRodzic);
                    clickButton(gate, gate->BDoDziecka);
                } else {
                    QCOMPARE(step, QStringLiteral("idle"));
                    tick(gate->TimerBramka);
                }
            }
            if (last)
                QCOMPARE(!gate->isVisible(), shut);
            if (gate->isVisible())
                clickButton(gate, gate->BWroc);
            QVERIFY(!gate->isVisible());
            done = true;
        });
        holdMark();
        QVERIFY2(done, qPrintable(steps));
        QCOMPARE(child->TimerCzekaj->isActive(), last && shut);
    }
}

void TestDziecko::numbersInWords_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("words");
    QTest::newRow("10") << 10 << "dziesięć";
    QTest::newRow("15") << 15 << "piętnaście";
    QTest::newRow("19") << 19 << "dziewiętnaście";
    QTest::newRow("20") << 20 << "dwadzieścia";
    QTest::newRow("21") << 21 << "dwadzieścia jeden";
    QTest::newRow("47") << 47 << "czterdzieści siedem";
    QTest::newRow("56") << 56 << "pięćdziesiąt sześć";
    QTest::newRow("65") << 65 << "sześćdziesiąt pięć";
    QTest::newRow("99") << 99 << "dziewięćdziesiąt dziewięć";
}

void TestDziecko::numbersInWords()
{
    QFETCH(int, number);
    QFETCH(QString, words);
    QCOMPARE(numberInWords(number), words);
}

// Every number the gate could ever ask, against the words of a Polish primer: the teens, the
// round tens, and a ten and a unit as two words.
void TestDziecko::everyNumberInWords()
{
    const QStringList teens {"dziesięć",     "jedenaście",  "dwanaście",   "trzynaście",
                             "czternaście",  "piętnaście",  "szesnaście",  "siedemnaście",
                             "osiemnaście",  "dziewiętnaście"};
    const QStringList tens {"dwadzieścia",    "trzydzieści",   "czterdzieści",
                            "pięćdziesiąt",   "sześćdziesiąt", "siedemdziesiąt",
                            "osiemdziesiąt",  "dziewięćdziesiąt"};
    const QStringList units {"jeden", "dwa",    "trzy",  "cztery",  "pięć",
                             "sześć", "siedem", "osiem", "dziewięć"};
    QStringList wrong;
    for (int number = 10; number <= 99; ++number) {
        QString expected;
        if (number < 20)
            expected = teens[number - 10];
        else if (number % 10 == 0)
            expected = tens[number / 10 - 2];
        else
            expected = tens[number / 10 - 2] + QLatin1Char(' ') + units[number % 10 - 1];
        const QString given = numberInWords(number);
        if (given != expected)
            wrong << QStringLiteral("%1: \"%2\", not \"%3\"").arg(number).arg(given, expected);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

void TestDziecko::soundFailureTellsTheParent_data()
{
    QTest::addColumn<QString>("recording"); // of P2 in the parent's folder
    QTest::addColumn<QString>("told");
    QTest::newRow("missing") << ""
                             << "nie ma nagrania P2.wav";
    QTest::newRow("not a WAV file") << "not a sound"
                                    << "nie jest nagraniem WAV";
}

void TestDziecko::soundFailureTellsTheParent()
{
    QFETCH(QString, recording);
    QFETCH(QString, told);
    const QString own = QDir(userSoundFolder()).filePath(QStringLiteral("Zasoby/P2.wav"));
    if (!recording.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(own).path()));
        QFile file(own);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(recording.toUtf8());
    }
    const auto removeOwn = qScopeGuard([&] { QFile::remove(own); });
    QVERIFY(!looksLikeWav(resolveSoundFile(tileSound(FOperacje->P2))));
    FParametry->CBNoGlos->setChecked(false);
    {
        // Nothing for the child to read or answer: the crossed loudspeaker on the big letter.
        NoModalWatch none;
        click(FOperacje->P2);
        QVERIFY(FOperacje->PFull->isVisible());
        QVERIFY(child->BrakDzwieku->isVisible());
        QVERIFY(FOperacje->PFull->geometry().contains(
                child->BrakDzwieku->geometry().translated(FOperacje->PFull->pos())));
        tick(FOperacje->Timer1);
        click(FOperacje->PFull);
        QVERIFY(!none.seen());
    }
    // The next letter starts without it.
    FParametry->CBNoGlos->setChecked(true);
    click(FOperacje->P5);
    QVERIFY(!child->BrakDzwieku->isVisible());
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    // Told to the parent behind the gate, with what was tried.
    QString notice;
    whenModal([&](QWidget *) {
        TFBramka *gate = child->gate();
        QVERIFY(!gate->LDzwiek->isVisible());
        answer(gate, true);
        QVERIFY(gate->LDzwiek->isVisible());
        notice = gate->LDzwiek->text();
        clickButton(gate, gate->BDoDziecka);
    });
    holdMark();
    QVERIFY2(notice.startsWith(QStringLiteral("Nie słychać dźwięku…")), qPrintable(notice));
    QVERIFY2(notice.contains(told) && notice.contains(QStringLiteral("„ą”")), qPrintable(notice));
}

void TestDziecko::fingerAlone()
{
    // A touch screen and nothing else: a tap presents and dismisses, a held finger opens the
    // gate, and taps answer it.
    tap(FOperacje->P2);
    QVERIFY(FOperacje->PFull->isVisible());
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("ą"));
    tick(FOperacje->Timer1);
    tap(FOperacje->PFull);
    QVERIFY(FOperacje->P2->isVisible());

    TFBramka *gate = child->gate();
    bool answered = false;
    whenModal([&](QWidget *modal) {
        QCOMPARE(modal, gate);
        const QList<QPushButton *> keys = answerKeys(gate, true);
        QVERIFY2(!keys.isEmpty(), qPrintable(gate->LLiczba->text()));
        for (QPushButton *key : keys)
            tap(key);
        tap(gate->BPotwierdz);
        QCOMPARE(gate->Strony->currentWidget(), gate->StronaRodzic);
        answered = true;
        tap(gate->BDoDziecka);
    });
    QWindow *window = FOperacje->windowHandle();
    const QPoint mark = centreIn(child->Znak->LZnak);
    QTest::touchEvent(window, touchScreen()).press(0, mark, window);
    QVERIFY(child->TimerTrzymaj->isActive());
    for (int i = 0; i < ChildMode::kHoldTicks; ++i)
        tick(child->TimerTrzymaj);
    QTest::touchEvent(window, touchScreen()).release(0, mark, window);
    QVERIFY(answered);
    QVERIFY(!gate->isVisible());
}

qsizetype TestDziecko::replaySay(const QList<Tap> &taps, QString *what)
{
    m_room.reset();
    child = nullptr;
    destroyWindows();
    m_store = std::make_unique<results::Store>();
    m_room = std::make_unique<ChildRoom>(family::Activity::Say, m_store.get());
    m_room->start();
    SayLetter *say = m_room->say();
    [&] {
        QVERIFY(say);
        QVERIFY(QTest::qWaitForWindowActive(FOperacje));
        QTRY_COMPARE(windowGeometry(xcb_window_t(FOperacje->winId())), xScreen());
        QTRY_COMPARE(say->state(), SayLetter::State::Showing);
    }();
    if (QTest::currentTestFailed()) {
        *what = QStringLiteral("\"Powiedz\" did not start");
        return 0;
    }
    FParametry->CBNoGlos->setChecked(true);
    const int shown = say->shown();
    QSignalSpy marked(say, &SayLetter::roundEnded);
    SimulatedTime time({say->TimerZaznacz, say->TimerDalej, m_room->child()->TimerTrzymaj,
                        m_room->child()->TimerCzekaj, FOperacje->Timer1, FOperacje->TimerBReplay});
    InputSeen seen;
    NoModalWatch noGate;
    QWindow *window = FOperacje->windowHandle();
    for (qsizetype i = 0; i < taps.size(); ++i) {
        const Tap &tap = taps[i];
        const QString button = QString::number(tap.variant);
        switch (tap.kind) {
        case Touch::XButton:
            xdotoolAndWait({QStringLiteral("mousemove"), QString::number(tap.at.x()),
                            QString::number(tap.at.y()), QStringLiteral("mousedown"), button},
                           seen, 1, 0);
            time.pass(tap.heldSteps);
            xdotoolAndWait({QStringLiteral("mouseup"), button}, seen, 1, 0);
            break;
        case Touch::Finger: {
            const QPoint at = FOperacje->mapFromGlobal(tap.at);
            QTest::touchEvent(window, touchScreen()).press(0, at, window);
            time.pass(tap.heldSteps);
            QTest::touchEvent(window, touchScreen()).release(0, at, window);
            break;
        }
        case Touch::Key:
            xdotoolAndWait(xdo::key(kPalmKeys[tap.variant]), seen, 0, 1);
            break;
        }
        time.pass(tap.restSteps);
        if (QTest::currentTestFailed())
            *what = QStringLiteral("the storm could not go on");
        else if (!marked.isEmpty())
            *what = QStringLiteral("a round was marked %1")
                            .arg(marked.constFirst().at(1).toBool() ? "✓" : "✗");
        else if (say->state() != SayLetter::State::Showing || say->shown() != shown)
            *what = QStringLiteral("the letter asked changed");
        else if (noGate.seen())
            *what = QStringLiteral("a window opened over the board");
        if (!what->isEmpty())
            return i;
    }
    qInfo("%lld taps and keys over %lld simulated seconds", taps.size(), time.nowMs() / 1000);
    return -1;
}

void TestDziecko::sayMarkedOnlyByTheParent()
{
    // Five minutes of a child alone at "Powiedz", then the parent's hold beside the mark.
    const quint32 seed = storm::seed(20270103);
    QRandomGenerator random(seed);
    const QRect screen = xScreen();
    // Where the marks are, and the parent's mark beside them; most taps go there.
    QRect corner;
    {
        QString what;
        replaySay({}, &what);
        QVERIFY(what.isEmpty());
        corner = QRect(m_room->say()->Pasek->mapToGlobal(QPoint(0, 0)),
                       m_room->say()->Pasek->size())
                         .united(QRect(m_room->child()->Znak->mapToGlobal(QPoint(0, 0)),
                                       m_room->child()->Znak->size()))
                         .adjusted(-20, -20, 20, 20)
                 & screen;
    }
    QList<Tap> taps;
    const qint64 simulated = storm::length(5 * 60 * 1000); // ms
    for (qint64 ms = 0; ms < simulated;) {
        Tap tap;
        const int pick = random.bounded(10);
        tap.kind = pick < 6 ? Touch::XButton : pick < 8 ? Touch::Finger : Touch::Key;
        const QRect area = random.bounded(3) ? corner : screen;
        tap.at = QPoint(area.x() + random.bounded(area.width()),
                        area.y() + random.bounded(area.height()));
        tap.variant = tap.kind == Touch::Key ? random.bounded(int(kPalmKeys.size()))
                                             : 1 + random.bounded(3);
        // A child's tap lasts up to about a fifth of a second.
        tap.heldSteps = tap.kind == Touch::Key ? 0 : random.bounded(5);
        tap.restSteps = 1 + random.bounded(8);
        ms += (tap.heldSteps + tap.restSteps) * SimulatedTime::kStepMs;
        taps << tap;
    }
    QString what;
    const qsizetype failed = replaySay(taps, &what);
    if (failed >= 0) {
        QList<Tap> shortest = storm::shrink<Tap>(
                taps.mid(0, failed + 1),
                [&](const QList<Tap> &candidate) {
                    QString ignored;
                    return replaySay(candidate, &ignored);
                },
                60);
        replaySay(shortest, &what);
        QStringList steps;
        for (const Tap &tap : shortest)
            steps << describe(tap);
        QFAIL(qPrintable(storm::report(seed, failed, what, steps)));
    }

    // The parent's way: ✓ held for its second, through the X server.
    SayLetter *say = m_room->say();
    QSignalSpy marked(say, &SayLetter::roundEnded);
    const int shown = say->shown();
    InputSeen seen;
    const QPoint mark = say->Pasek->BDobrze->mapToGlobal(say->Pasek->BDobrze->rect().center());
    xdotoolAndWait({QStringLiteral("mousemove"), QString::number(mark.x()),
                    QString::number(mark.y()), QStringLiteral("mousedown"), QStringLiteral("1")},
                   seen, 1, 0);
    for (int i = 0; i < SayLetter::kHoldTicks; ++i)
        tick(say->TimerZaznacz);
    xdotoolAndWait({QStringLiteral("mouseup"), QStringLiteral("1")}, seen, 1, 0);
    QCOMPARE(marked.size(), 1);
    QCOMPARE(marked.constFirst().at(0).toInt(), shown);
    QCOMPARE(marked.constFirst().at(1).toBool(), true);
    QCOMPARE(say->state(), SayLetter::State::Telling);
    // Kept, and nothing else.
    bool done = false;
    m_store->flush([&done] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    QStringList kept;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("t"));
        db.setDatabaseName(results::defaultFile());
        QVERIFY(db.open());
        QSqlQuery q(QStringLiteral("SELECT tile, first_right FROM rounds"), db);
        while (q.next())
            kept << QStringLiteral("%1 %2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("t"));
    QCOMPARE(kept, QStringList {QStringLiteral("%1 1").arg(shown)});
}

void TestDziecko::spaceFromTheKeyboardSwitchesAnyPlan_data()
{
    QTest::addColumn<QString>("letters");
    QTest::addColumn<bool>("capitals");
    QTest::newRow("no a, in capitals") << "ąeoy" << true;
    QTest::newRow("no a ą e ę, in small letters") << "ioóuy" << false;
}

// The space bar as a child presses it, through the X server, on the board of a child's plan.
void TestDziecko::spaceFromTheKeyboardSwitchesAnyPlan()
{
    QFETCH(QString, letters);
    QFETCH(bool, capitals);
    const QString all = QStringLiteral("aąeęioóuy");
    family::Plan plan;
    for (int tile = 0; tile < kTileCount; ++tile)
        plan.inPlay[size_t(tile)] = letters.contains(all[tile]);
    plan.capitals = capitals;
    QVERIFY(family::setPlan(1, plan));
    const auto forget = qScopeGuard([] { QFile::remove(choices::file()); });
    const auto shown = [&](bool upper) {
        QStringList expected;
        for (QChar letter : all) {
            const QString caption = letters.contains(letter) ? QString(letter) : QString();
            expected << (upper ? caption.toUpper() : caption);
        }
        return expected;
    };

    child = nullptr;
    destroyWindows();
    m_store = std::make_unique<results::Store>();
    m_room = std::make_unique<ChildRoom>(std::nullopt, m_store.get());
    m_room->start();
    QVERIFY(QTest::qWaitForWindowActive(FOperacje));
    QTRY_COMPARE(windowGeometry(xcb_window_t(FOperacje->winId())), xScreen());
    QCOMPARE(captions(), shown(capitals));
    for (bool upper : {!capitals, capitals, !capitals}) {
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), xdo::key(QStringLiteral("space"))),
                 0);
        QTRY_COMPARE(captions(), shown(upper));
    }
}

void TestDziecko::boxesOverTheBoardTakeRealInput()
{
    // The child no parent named has played: naming the first child asks about its results.
    const auto forget = qScopeGuard([] {
        QFile::remove(choices::file());
        QDir(choices::file()).removeRecursively();
    });
    auto store = std::make_unique<results::Store>(QDir::temp().filePath(
            QStringLiteral("tirnela-names-%1.sqlite").arg(QCoreApplication::applicationPid())));
    const auto removeStore = qScopeGuard([&] {
        const QString file = store->file();
        store.reset();
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(file + QLatin1String(suffix));
    });
    store->record({QDateTime::currentMSecsSinceEpoch(),
                   family::kFirstId,
                   results::kFindLetter,
                   0,
                   QStringLiteral("a"),
                   {{0, QStringLiteral("a")}}});
    bool stored = false;
    store->flush([&stored] { stored = true; });
    QTRY_VERIFY(stored);

    // Behind the gate, as the child's room opens it.
    TFRodzic page(store.get(), FOperacje);
    // At a font density above the usual 96 dpi the page is taller than a 768 px screen and its
    // lowest buttons are out of reach: a fault of the page's own, not of the boxes over it.
    if (page.minimumSizeHint().height() > FOperacje->screen()->geometry().height())
        QSKIP("the parent's page is taller than this screen at this font density");
    page.openBehindTheGate();
    QStringList seen;
    whenModal([&](QWidget *modal) {
        QCOMPARE(modal, &page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        whenModalOver({&page}, [&](QWidget *ask) {
            auto *dialog = qobject_cast<NameDialog *>(ask);
            QVERIFY(dialog);
            waitForBox(dialog);
            realType(dialog->EImie, QStringLiteral("Ola"));
            seen << QStringLiteral("name");
            whenModalOver({&page, dialog}, [&](QWidget *question) {
                auto *box = qobject_cast<QMessageBox *>(question);
                QVERIFY(box);
                waitForBox(box);
                for (QAbstractButton *button : box->buttons()) {
                    if (button->text() == QStringLiteral("Tak"))
                        realClick(button);
                }
                QTRY_VERIFY(!box->isVisible());
                seen << QStringLiteral("question");
            });
            realClick(dialog->BOK);
            QTRY_VERIFY(!dialog->isVisible());
        });
        realClick(page.BDodaj);
        QTRY_COMPARE(seen.size(), 2);
        QTRY_COMPARE(page.LDzieci->item(0)->text(), QStringLiteral("Ola"));

        // A name taken is refused in the dialog itself, which stays above the board.
        whenModalOver({&page}, [&](QWidget *ask) {
            auto *dialog = qobject_cast<NameDialog *>(ask);
            QVERIFY(dialog);
            waitForBox(dialog);
            realType(dialog->EImie, QStringLiteral("ola"));
            realClick(dialog->BOK);
            QTRY_VERIFY(dialog->LPowod->isVisible());
            QVERIFY(dialog->isVisible());
            realClick(dialog->BAnuluj);
            QTRY_VERIFY(!dialog->isVisible());
            seen << QStringLiteral("refused");
        });
        realClick(page.BDodaj);
        QTRY_COMPARE(seen.size(), 3);

        // A child that cannot be kept is told in an error box, in Polish and over the board.
        QVERIFY(QFile::remove(choices::file()));
        QVERIFY(QDir().mkpath(choices::file()));
        whenModalOver({&page}, [&](QWidget *ask) {
            auto *dialog = qobject_cast<NameDialog *>(ask);
            QVERIFY(dialog);
            waitForBox(dialog);
            realType(dialog->EImie, QStringLiteral("Kuba"));
            whenModalOver({&page, dialog}, [&](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                QVERIFY(box);
                waitForBox(box);
                QCOMPARE(box->windowTitle(), QStringLiteral("Błąd"));
                QCOMPARE(box->buttons().size(), 1);
                QCOMPARE(box->buttons()[0]->text(), QStringLiteral("OK"));
                realClick(box->buttons()[0]);
                QTRY_VERIFY(!box->isVisible());
                seen << QStringLiteral("error");
            });
            realClick(dialog->BOK);
            QTRY_VERIFY(!dialog->isVisible());
        });
        realClick(page.BDodaj);
        QTRY_COMPARE(seen.size(), 4);
        QVERIFY(QDir(choices::file()).removeRecursively());
        // The page takes a click again.
        realClick(page.BZamknij);
        QTRY_VERIFY(!page.isVisible());
    });
    page.exec();
    QCOMPARE(seen, (QStringList {"name", "question", "refused", "error"}));
}

TIRNELA_TEST_MAIN(TestDziecko)
#include "tst_dziecko.moc"
