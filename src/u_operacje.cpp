// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "u_operacje.h"

#include "logic/letters.h"
#include "platform/fonts.h"
#include "platform/messages.h"
#include "platform/palette.h"
#include "platform/pictures.h"
#include "platform/pointer.h"
#include "platform/sound.h"
#include "platform/timer.h"
#include "platform/windowsystem.h"
#include "platform/windowtitle.h"
#include "u_oprogramie.h"
#include "u_parametry.h"
#include "widgets/menubar.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <utility>

// Runs the letter board, which swaps between nine tiles and one big letter that fills the window.
// A press on a tile hides all nine, shows its letter on PFull, plays its sound and starts a lock
// during which PFull ignores presses; a later press on PFull brings the tiles and menu back.
// Timers end the locks, and they also clear the window title and bring the replay button back. The
// tile last pressed and the press handler set aside during a lock are kept in globals. The space
// key switches letter case on whichever view is showing.
TFOperacje *FOperacje = nullptr;
// The tile pressed last, which the replay button plays again; null until a first press.
Panel *klikniety_panel = nullptr;
// Holds PFull's press handler while a lock has taken it away; endLock() puts it back.
MouseDownHandler procedurka;

QColor colorFromBgr(qint32 bgr)
{
    // Red sits in the lowest byte and blue in the third: 0x0000FF gives pure red, 0xFF0000 pure
    // blue.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

namespace {

// Case mapping over the bytes of the UTF-8 text: only a-z and A-Z change, so the two bytes of
// ą, ę, ó and their capitals pass through untouched.
QString upperAscii(const QString &text)
{
    // In UTF-8 the bytes of a non-ASCII letter all lie outside the ASCII range, so shifting single
    // bytes cannot break one. For example "a" is 97 and becomes 65, "A".
    QByteArray bytes = text.toUtf8();
    for (char &b : bytes) {
        if (b >= 'a' && b <= 'z')
            b = char(b - 32);
    }
    return QString::fromUtf8(bytes);
}

QString lowerAscii(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    for (char &b : bytes) {
        if (b >= 'A' && b <= 'Z')
            b = char(b + 32);
    }
    return QString::fromUtf8(bytes);
}

} // namespace

TFOperacje::TFOperacje(QWidget *parent)
    : QMainWindow(parent)
{
    setupUi(this);
    QRect bounds;
    for (const Panel *tile : tilesByNumber()) {
        m_layout.tiles << tile->geometry();
        bounds |= tile->geometry();
    }
    // right() is the last pixel inside the rectangle, hence the + 1. Adding left() and top() again
    // gives the far sides the same margin as the near ones: tiles from x 10 to 309 make a field
    // 309 + 1 + 10 = 320 wide.
    m_layout.field = QSize(bounds.right() + 1 + bounds.left(), bounds.bottom() + 1 + bounds.top());
    // Taken here because FormShow() later makes the window 20 pixels higher.
    m_layout.bottom = height();
    useLayoutPalette(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    keepWindowSize(this);
    applyCharacterHeights(this);
    // uic drops a text made of blanks only; the spacer is 23 of them.
    MenuItem6->setText(QString(23, QLatin1Char(' ')));
    // Keeps the big letter from jumping when the menu entries hide.
    MainMenu1->setMinimumHeight(MainMenu1->sizeHint().height());
    keepEmptyMenuBarOutOfKeyboard(MainMenu1);
    // A push button takes only the left button; the others must not fall through to the big
    // letter behind it.
    BReplay->setAttribute(Qt::WA_NoMousePropagation);
    BReplay->setIcon(QIcon(loadPicture(QStringLiteral(":/replay.png"))));

    // Each handler is told which timer ticked.
    auto makeTimer = [this](const char *name, int ms, Ticks ticks,
                            void (TFOperacje::*tick)(QObject *)) {
        QTimer *timer = namedTimer(this, name, ms, ticks);
        connect(timer, &QTimer::timeout, this, [this, timer, tick] { (this->*tick)(timer); });
        return timer;
    };
    // Timer1 and TimerBReplay repeat, so their handlers must stop them; otherwise endLock() would
    // run again every two seconds. TimerBelka ticks once for each start.
    Timer1 = makeTimer("Timer1", 2000, Ticks::Repeatedly, &TFOperacje::Timer1Timer);
    TimerBelka = makeTimer("TimerBelka", 5000, Ticks::Once, &TFOperacje::TimerBelkaTimer);
    TimerBReplay
            = makeTimer("TimerBReplay", 2000, Ticks::Repeatedly, &TFOperacje::TimerBReplayTimer);

    // All nine tiles share one handler, which tells them apart by its Sender.
    for (Panel *tile : tilesInHidingOrder())
        tile->setOnMouseDown(MouseDownHandler::of<&TFOperacje::P1MouseDown>(this));
    PFull->setOnMouseDown(MouseDownHandler::of<&TFOperacje::PFullMouseDown>(this));
    connect(BReplay, &QPushButton::clicked, this, [this] { BReplayClick(BReplay); });
    connect(Parametry, &QAction::triggered, this, [this] { ParametryClick(Parametry); });
    connect(OProgramie, &QAction::triggered, this, [this] { OProgramieClick(OProgramie); });
}

QList<Panel *> TFOperacje::tilesInHidingOrder() const
{
    // P6 comes before P4 and P5, so a position in this list is not a tile number; use
    // tilesByNumber() for indexing.
    return {P1, P2, P3, P6, P4, P5, P7, P8, P9};
}

QList<Panel *> TFOperacje::tilesByNumber() const
{
    // Index 0 is P1 and index 8 is P9; leaveOutOfPlay() relies on this order.
    return {P1, P2, P3, P4, P5, P6, P7, P8, P9};
}

void TFOperacje::UkryjWszystkie()
{
    for (Panel *tile : tilesInHidingOrder())
        tile->hide();
}

void TFOperacje::PokazWszystkie()
{
    for (Panel *tile : tilesInHidingOrder())
        tile->show();
}

void TFOperacje::UkryjMenu()
{
    Parametry->setVisible(false);
    OProgramie->setVisible(false);
    MenuItem6->setVisible(false);
}

void TFOperacje::PokazMenu()
{
    Parametry->setVisible(true);
    OProgramie->setVisible(true);
    MenuItem6->setVisible(true);
}

void TFOperacje::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.x() + (screen.width() - width()) / 2,
         screen.y() + (screen.height() - height()) / 2);
    FormShow(this);
    placeFrameAtPos(this);
    // Once: a second show would grow the window by them again.
    for (const Strip &strip : std::exchange(m_stripsBelow, {}))
        placeStripBelow(strip);
    emit shown();
}

void TFOperacje::addStrip(QWidget *strip, Qt::Edge edge, int layoutPixels, StripFor user)
{
    Q_ASSERT(edge == Qt::BottomEdge || edge == Qt::RightEdge);
    const Strip added {strip, edge, layoutPixels, user};
    m_strips << added;
    if (onStrip)
        onStrip(added);
    else if (edge == Qt::RightEdge)
        placeStripRight(added);
    else if (isVisible())
        placeStripBelow(added);
    else
        m_stripsBelow << added;
}

void TFOperacje::placeStripBelow(const Strip &strip)
{
    // The window grown by the strip and still centred on the screen.
    const int h = strip.layoutPixels;
    setFixedSize(width(), height() + h);
    strip.widget->setGeometry(0, m_layout.bottom, centralWidget()->width(), h);
    strip.widget->raise();
    move(x(), y() - h / 2);
    placeFrameAtPos(this);
}

void TFOperacje::placeStripRight(const Strip &strip)
{
    // Before the board first shows, so that it is centred with the strip; once, as the window
    // keeps its size from show to show.
    const int w = strip.layoutPixels;
    setFixedWidth(width() + w);
    strip.widget->setGeometry(m_layout.field.width(), 0, w, m_layout.field.height());
    // On a board already up (a child's name card): still centred.
    if (isVisible()) {
        move(x() - w / 2, y());
        placeFrameAtPos(this);
    }
}

void TFOperacje::FormShow(QObject *)
{
    TimerBelka->start();
    PokazMenu();
    setFixedSize(width(), height() + 20);
    // Uses the height already enlarged above: a window 600 wide and 400 high is now 420 high, so
    // the button goes to 288, 310.
    BReplay->move(width() / 2 - 12, height() / 2 + 100);
}

void TFOperacje::TimerBelkaTimer(QObject *)
{
    setShownWindowTitle(this, QString());
}

void TFOperacje::ParametryClick(QObject *)
{
    FParametry->move(pos().x() + 8, pos().y() + 20);
    placeFrameAtPos(FParametry);
    FParametry->exec();
}

void TFOperacje::OProgramieClick(QObject *)
{
    FOprogramie->exec();
}

// Makes PFull deaf to presses and hides the pointer until endLock(). Call it before starting the
// timer, since a timer already running is taken to mean that its lock has hidden the pointer.
void TFOperacje::beginLock(QTimer *timer)
{
    // A lock whose timer already runs is only prolonged by its caller: hiding the pointer once
    // more would leave it hidden for good, since that timer ends the lock only once.
    if (!timer->isActive())
        showPointer(false);
    // During a lock the handler is already empty. Saving it again would overwrite procedurka with
    // nothing, and the big letter could no longer be closed by a press.
    if (PFull->onMouseDown())
        procedurka = PFull->onMouseDown();
    PFull->setOnMouseDown({});
}

void TFOperacje::endLock()
{
    showPointer(true);
    PFull->setOnMouseDown(procedurka);
}

// Sender must be a Panel, as the cast is used without a check. The caption is copied to PFull, so
// a case switch on the big letter leaves the tile's own caption as it was.
void TFOperacje::P1MouseDown(QObject *Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    auto *tile = qobject_cast<Panel *>(Sender);
    klikniety_panel = tile;
    UkryjWszystkie();
    // The lock must come before start(), because beginLock() asks whether the timer is already
    // running.
    beginLock(Timer1);
    Timer1->start();
    PFull->show();
    PFull->setAlign(Panel::Align::Client);
    PFull->setCaption(tile->caption());
    PFull->setFontColor(colorFromBgr(kolor_litery));
    UkryjMenu();
    if (!FParametry->CBNoGlos->isChecked())
        playTileSound(tile);
}

// Two seconds after the last tile press, a press on PFull can close the big letter again.
void TFOperacje::Timer1Timer(QObject *)
{
    endLock();
    Timer1->stop();
}

// Reverses what P1MouseDown() did to the view. It is not reached during a lock, when PFull has no
// handler.
void TFOperacje::PFullMouseDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    PFull->hide();
    PFull->setAlign(Panel::Align::None);
    PokazWszystkie();
    PokazMenu();
}

QByteArray tileSound(const Panel *tile)
{
    // A property that has been set wins even when it holds an empty array, since isValid() asks
    // only whether there is a value. Without one the name follows the object's name: a tile named
    // P1 gives Zasoby/P1.wav, with a backslash on Windows.
    if (const QVariant own = tile->property(kTileSoundProperty); own.isValid())
        return own.toByteArray();
    return (QStringLiteral("Zasoby") + QDir::separator() + tile->objectName()
            + QStringLiteral(".wav"))
            .toUtf8();
}

static void showSoundFailure()
{
    showErrorBox(QStringLiteral("wynik<>True - problem z odegraniem dzwieku.."));
}

void TFOperacje::reportSoundFailure(const Panel *tile, FailureBox box)
{
    if (onSoundFailure)
        onSoundFailure(tile);
    else if (box == FailureBox::Wanted)
        showSoundFailure();
}

void TFOperacje::pressBy(Panel *tile, ChoiceBy by)
{
    const ChoiceBy before = std::exchange(m_choiceBy, by);
    tile->press();
    m_choiceBy = before;
}

void TFOperacje::playTileSound(const Panel *tile)
{
    // Whether the sound starts may be known only a moment later: its box follows then.
    if (!playSoundAsync(tileSound(tile), this, [this, tile] { reportSoundFailure(tile); }))
        reportSoundFailure(tile);
}

void TFOperacje::BReplayClick(QObject *)
{
    if (klikniety_panel)
        playTileSound(klikniety_panel);
    // With the focus on PFull, keyPressEvent() no longer acts on keys, so PFull needs the key
    // handler itself for the space key to go on switching case.
    PFull->setFocus();
    PFull->setOnKeyPress(KeyPressHandler::of<&TFOperacje::FormKeyPress>(this));
    // The replay locks the big letter as a tile press does, but on its own timer; the button stays
    // hidden until that timer ticks.
    beginLock(TimerBReplay);
    BReplay->hide();
    TimerBReplay->start();
}

void TFOperacje::TimerBReplayTimer(QObject *)
{
    endLock();
    // The option may have been switched off meanwhile; a button shown without it is a fault.
    if (FParametry->CBReplay->isChecked())
        BReplay->show();
    TimerBReplay->stop();
}

void TFOperacje::keyPressEvent(QKeyEvent *event)
{
    // Without key preview the window's own handler runs only while no control holds the focus;
    // a focused control that ignored the key is not a reason to act on it here.
    QWidget *focused = focusWidget();
    char Key = typedByte(event);
    if ((focused && focused != this) || Key == 0) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    FormKeyPress(this, Key);
}

void TFOperacje::FormKeyPress(QObject *, char &Key)
{
    if (Key != ' ')
        return;
    if (onCaseSwitch) {
        onCaseSwitch();
        return;
    }
    if (!P1->isHidden()) {
        if (m_capitals)
            PomniejszLitery_na_9_panelach();
        else
            PowiekszLitery_na_9_panelach();
    }
    if (!PFull->isHidden()) {
        const QString caption = PFull->caption();
        const int letter = letters::tileOf(caption);
        if (letter >= 0 && caption == letters::small(letter))
            PowiekszLitere_na_PFull();
        else if (letter >= 0)
            PomniejszLitere_na_PFull();
    }
}

namespace {

// A tile the parent's plan left blank stays blank in either case.
void setCaptionUnlessBlank(Panel *tile, const QString &caption)
{
    if (!tile->caption().isEmpty())
        tile->setCaption(caption);
}

} // namespace

// Takes tiles out of the game by index, 0 for P1 to 8 for P9; the index is not checked. The blank
// caption survives case switches, the disabled tile gets no presses, and the empty sound property
// keeps tileSound() from falling back to the tile's file name.
void leaveOutOfPlay(TFOperacje *board, const QList<int> &tiles)
{
    const QList<Panel *> all = board->tilesByNumber();
    for (int tile : tiles) {
        all[tile]->setCaption({});
        all[tile]->setEnabled(false);
        all[tile]->setProperty(kTileSoundProperty, QByteArray());
    }
}

void TFOperacje::PowiekszLitery_na_9_panelach()
{
    m_capitals = true;
    P1->setCaption(upperAscii(P1->caption()));
    setCaptionUnlessBlank(P2, letters::capital(1));
    P3->setCaption(upperAscii(P3->caption()));
    setCaptionUnlessBlank(P4, letters::capital(3));
    P5->setCaption(upperAscii(P5->caption()));
    P6->setCaption(upperAscii(P6->caption()));
    setCaptionUnlessBlank(P7, letters::capital(6));
    P8->setCaption(upperAscii(P8->caption()));
    P9->setCaption(upperAscii(P9->caption()));
}

void TFOperacje::PomniejszLitery_na_9_panelach()
{
    m_capitals = false;
    P1->setCaption(lowerAscii(P1->caption()));
    setCaptionUnlessBlank(P2, letters::small(1));
    P3->setCaption(lowerAscii(P3->caption()));
    setCaptionUnlessBlank(P4, letters::small(3));
    P5->setCaption(lowerAscii(P5->caption()));
    P6->setCaption(lowerAscii(P6->caption()));
    setCaptionUnlessBlank(P7, letters::small(6));
    P8->setCaption(lowerAscii(P8->caption()));
    P9->setCaption(lowerAscii(P9->caption()));
}

void TFOperacje::PowiekszLitere_na_PFull()
{
    const QString caption = PFull->caption();
    const int letter = letters::tileOf(caption);
    PFull->setCaption(letter >= 0 ? letters::capital(letter) : upperAscii(caption));
}

void TFOperacje::PomniejszLitere_na_PFull()
{
    const QString caption = PFull->caption();
    const int letter = letters::tileOf(caption);
    PFull->setCaption(letter >= 0 ? letters::small(letter) : lowerAscii(caption));
}
