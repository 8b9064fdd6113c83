// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "u_dziecko.h"

#include "platform/fonts.h"
#include "platform/palette.h"
#include "platform/pictures.h"
#include "platform/soundfiles.h"
#include "platform/timer.h"
#include "platform/windowsystem.h"
#include "u_operacje.h"
#include "u_parametry.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

// The board was laid out at 96 dots per inch: its letters' 29 pixels are the settings' 22 points.
constexpr qreal kDesignedDpi = 96;

qreal designedPixels(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * kDesignedDpi / 72;
}

} // namespace

TFDziecko::TFDziecko(QWidget *parent)
    : QWidget(parent)
{
    setupUi(this);
}

void TFDziecko::mousePressEvent(QMouseEvent *event)
{
    // A finger arrives as the left button.
    if (event->button() == Qt::LeftButton)
        emit pressed();
}

void TFDziecko::mouseReleaseEvent(QMouseEvent *)
{
    emit released();
}

void TFDziecko::leaveEvent(QEvent *)
{
    emit released();
}

TFBrakDzwieku::TFBrakDzwieku(QWidget *parent)
    : QLabel(parent)
{
    setupUi(this);
    setPixmap(loadPicture(QStringLiteral(":/speaker-off.png")));
}

QString numberInWords(int number)
{
    static const char *const tens[] = {"",
                                       "",
                                       "dwadzieścia",
                                       "trzydzieści",
                                       "czterdzieści",
                                       "pięćdziesiąt",
                                       "sześćdziesiąt",
                                       "siedemdziesiąt",
                                       "osiemdziesiąt",
                                       "dziewięćdziesiąt"};
    static const char *const units[] = {"",     "jeden", "dwa",    "trzy",  "cztery",
                                        "pięć", "sześć", "siedem", "osiem", "dziewięć"};
    static const char *const teens[]
            = {"dziesięć",   "jedenaście", "dwanaście",    "trzynaście",  "czternaście",
               "piętnaście", "szesnaście", "siedemnaście", "osiemnaście", "dziewiętnaście"};
    Q_ASSERT(number >= 10 && number <= 99);
    if (number < 20)
        return QString::fromUtf8(teens[number - 10]);
    QString words = QString::fromUtf8(tens[number / 10]);
    if (number % 10)
        words += QLatin1Char(' ') + QString::fromUtf8(units[number % 10]);
    return words;
}

TFBramka::TFBramka(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    useLayoutPalette(this);
    // No title bar, so no minimise button, whatever the window manager would put on it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    TimerBramka = namedTimer(this, "TimerBramka", 20000, Ticks::Once, this, &QDialog::reject);

    const QPushButton *digits[] = {B0, B1, B2, B3, B4, B5, B6, B7, B8, B9};
    for (int d = 0; d < 10; ++d)
        connect(digits[d], &QPushButton::clicked, this, [this, d] { digitClick(d); });
    connect(BUsun, &QPushButton::clicked, this, &TFBramka::eraseDigit);
    connect(BPotwierdz, &QPushButton::clicked, this, &TFBramka::confirm);
    connect(BWroc, &QPushButton::clicked, this, &QDialog::reject);
    connect(BDoDziecka, &QPushButton::clicked, this, &QDialog::reject);
    connect(BUstawienia, &QPushButton::clicked, this, [this] {
        m_choice = Choice::Settings;
        accept();
    });
    connect(BZakoncz, &QPushButton::clicked, this, [this] {
        m_choice = Choice::Quit;
        accept();
    });
    connect(BRodzic, &QPushButton::clicked, this, [this] {
        m_choice = Choice::Parent;
        accept();
    });
    connect(BImiona, &QPushButton::clicked, this, [this] {
        m_choice = Choice::Names;
        accept();
    });
}

TFBramka::Choice TFBramka::ask(const QString &notice)
{
    // Round tens and the teens are left out: each is one word a child may have met.
    do
        m_answer = QRandomGenerator::global()->bounded(21, 100);
    while (m_answer % 10 == 0);
    m_choice = Choice::None;
    LLiczba->setText(numberInWords(m_answer));
    LOdpowiedz->clear();
    LBlad->clear();
    LDzwiek->setText(notice);
    LDzwiek->setVisible(!notice.isEmpty());
    Strony->setCurrentWidget(StronaPytanie);
    // Centred on the board at its size for this opening: Qt centres a dialog by itself only
    // until the window system has placed it once (after a lockout it came back at (0, 0)).
    layout()->activate();
    adjustSize();
    if (const QWidget *board = parentWidget())
        move(board->geometry().center() - rect().center());
    placeFrameAtPos(this);
    keepOpen();
    exec();
    TimerBramka->stop();
    return m_choice;
}

void TFBramka::keepOpen()
{
    TimerBramka->start();
}

void TFBramka::digitClick(int digit)
{
    keepOpen();
    if (LOdpowiedz->text().size() < 2)
        LOdpowiedz->setText(LOdpowiedz->text() + QString::number(digit));
}

void TFBramka::eraseDigit()
{
    keepOpen();
    LOdpowiedz->setText(LOdpowiedz->text().chopped(qMin(1, int(LOdpowiedz->text().size()))));
}

void TFBramka::confirm()
{
    keepOpen();
    if (LOdpowiedz->text().isEmpty())
        return;
    if (LOdpowiedz->text().toInt() == m_answer) {
        m_wrong = 0;
        Strony->setCurrentWidget(StronaRodzic);
        return;
    }
    LOdpowiedz->clear();
    if (++m_wrong < kTries) {
        LBlad->setText(QStringLiteral("To nie ta liczba. Spróbuj jeszcze raz."));
        return;
    }
    // Keys pressed at random must not find the number by going on.
    m_wrong = 0;
    m_choice = Choice::Wait;
    reject();
}

void TFBramka::keyPressEvent(QKeyEvent *event)
{
    // The parent's keyboard, the keypad's digits among them, types as the keys on screen do.
    if (Strony->currentWidget() == StronaPytanie) {
        const QString text = event->text();
        if (text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128) {
            digitClick(text[0].digitValue());
            return;
        }
        switch (event->key()) {
        case Qt::Key_Backspace:
            eraseDigit();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            confirm();
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}

ChildMode::ChildMode(TFOperacje *board)
    : QObject(board)
    , m_board(board)
{
    Znak = new TFDziecko(board->centralWidget());
    BrakDzwieku = new TFBrakDzwieku(board->PFull);
    TimerTrzymaj = namedTimer(this, "TimerTrzymaj", 50, Ticks::Repeatedly, this,
                              &ChildMode::holdTick);
    TimerCzekaj = namedTimer(this, "TimerCzekaj", 1000, Ticks::Repeatedly, this,
                             &ChildMode::waitTick);
    connect(Znak, &TFDziecko::pressed, this, [this] {
        if (TimerCzekaj->isActive())
            return;
        m_heldTicks = 0;
        TimerTrzymaj->start();
    });
    connect(Znak, &TFDziecko::released, this, [this] {
        TimerTrzymaj->stop();
        Znak->PBTrzymaj->setValue(0);
    });

    // The settings write their fonts into the board's layout sizes; here they are scaled after,
    // in pixels: points would follow the screen's density, which the tiles' size does not.
    m_tileFont = board->P1->font();
    m_tileLetter = designedPixels(m_tileFont);
    m_letterFont = board->PFull->font();
    connect(&board->settings(), &Settings::changed, this, &ChildMode::lookChanged);
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { m_sessionEnding = true; });
    // On X11 the desktop's shortcuts (Alt+Tab, Alt+F4, Alt+Space) reach the window manager only
    // while no program holds the keyboard: the window of the mode that is active holds it, the
    // gate and the settings as much as the board, and lets it go once the desktop has made
    // another program's window active.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focused) {
        if (focused) {
            // Unmapping a window ends its grab, and Qt does not report a focus lost when the
            // focus comes back at once (a minimise undone within a few milliseconds): taken
            // again each time the window is shown.
            focused->installEventFilter(this);
            holdKeyboard(focused, 0);
        } else if (QWindow *handle = m_board->windowHandle())
            handle->setKeyboardGrabEnabled(false);
    });

    // The replay button grows with the board; its small picture would stay small.
    board->BReplay->setIcon(speakerIcon());
    board->onSoundFailure = [this](const Panel *tile) { soundFailed(tile); };
    board->onStrip = [this](const TFOperacje::Strip &strip) { takeStrip(strip); };
    // Without a title bar behind the gate too: openbox puts a minimise button on every one.
    FParametry->setWindowFlags(FParametry->windowFlags() | Qt::FramelessWindowHint);

    board->installEventFilter(this);
    m_area = board->centralWidget();
    m_area->installEventFilter(this);
    m_bigLetter = board->PFull;
    m_bigLetter->installEventFilter(this);
    // The big letter covers the whole screen here: its bevel would be a line along the
    // screen's edges.
    board->PFull->setFrameShape(QFrame::NoFrame);
}

void ChildMode::show()
{
    m_board->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_board->MainMenu1->hide();
    connect(m_board, &TFOperacje::shown, this, &ChildMode::goFullScreen);
    m_board->show();
    m_board->activateWindow();
}

void ChildMode::holdKeyboard(QWindow *window, int tries)
{
    // A window the desktop has just brought back may get the focus before it can be seen, and a
    // grab on it is refused then: tried again while it keeps the focus, for two seconds at most,
    // so that a grab the desktop keeps for itself (a screen lock) is not fought.
    constexpr int kTries = 20;
    if (window->setKeyboardGrabEnabled(true) || tries >= kTries)
        return;
    QTimer::singleShot(100, this, [this, window = QPointer<QWindow>(window), tries] {
        if (window && QGuiApplication::focusWindow() == window)
            holdKeyboard(window, tries + 1);
    });
}

void ChildMode::goFullScreen()
{
    // Still before the window maps: the board's own fixed size gives way to the whole screen
    // it would have been centred on.
    releaseWindowSize(m_board);
    m_board->setMinimumSize(0, 0);
    m_board->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_board->setGeometry(QGuiApplication::primaryScreen()->geometry());
    m_board->setWindowState(Qt::WindowFullScreen);
    showOnAllDesktops(m_board);
    holdInFront(m_board);
}

bool ChildMode::eventFilter(QObject *watched, QEvent *event)
{
    // Compared, never asked: while the board is being destroyed its parts go first.
    if (watched == m_area) {
        if (event->type() == QEvent::Resize)
            layOut();
        return false;
    }
    if (watched == m_bigLetter) {
        // Each letter presented starts with its sound assumed to play.
        if (event->type() == QEvent::Show)
            BrakDzwieku->hide();
        return false;
    }
    if (watched->isWindowType()) {
        auto *window = static_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && window->isExposed()
            && QGuiApplication::focusWindow() == window)
            holdKeyboard(window, 0);
        return false;
    }
    switch (event->type()) {
    case QEvent::Close:
        // The desktop's close (Alt+F4, the task bar); the session's end still closes.
        if (event->spontaneous() && !m_sessionEnding) {
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void ChildMode::layOut()
{
    // The board's own layout (and strips below it and beside it), scaled to fit the screen and
    // centred on it.
    const TFOperacje::Layout &board = m_board->designedLayout();
    const QSize area = m_area->size();
    const int tilesWidth = board.field.width();
    const int fieldWidth = tilesWidth + (m_side ? m_sideWidth : 0);
    const int fieldHeight = m_strip ? board.bottom + m_stripHeight : board.field.height();
    m_scale = std::min(area.width() / qreal(fieldWidth), area.height() / qreal(fieldHeight));
    const qreal s = m_scale;
    const qreal left = (area.width() - fieldWidth * s) / 2;
    const qreal top = (area.height() - fieldHeight * s) / 2;
    const QList<Panel *> tiles = m_board->tilesByNumber();
    for (int i = 0; i < tiles.size(); ++i) {
        const QRect place = board.tiles[i];
        tiles[i]->setGeometry(qRound(left + place.x() * s), qRound(top + place.y() * s),
                              qRound(place.width() * s), qRound(place.height() * s));
    }
    if (m_strip) {
        m_strip->setGeometry(qRound(left), qRound(top + board.bottom * s), qRound(fieldWidth * s),
                             qRound(m_stripHeight * s));
        m_strip->raise();
    }
    placeMark();
    if (m_side) {
        QRect side(qRound(left + tilesWidth * s), qRound(top), qRound(m_sideWidth * s),
                   qRound(board.field.height() * s));
        // The parent's mark keeps its corner: where they would meet, the strip begins below it.
        if (side.intersects(Znak->geometry()))
            side.setTop(Znak->geometry().bottom() + 8);
        m_side->setGeometry(side);
    }
    QPushButton *replay = m_board->BReplay;
    replay->resize(qRound(24 * s), qRound(24 * s));
    replay->setIconSize(QSize(qRound(16 * s), qRound(16 * s)));
    replay->move(area.width() / 2 - qRound(12 * s), area.height() / 2 + qRound(100 * s));
    Znak->raise();
    const int mark = qRound(40 * s);
    BrakDzwieku->setGeometry(qRound(16 * s), area.height() - mark - qRound(16 * s), mark, mark);
    applyFonts();
}

qreal letterShareOf(const TFOperacje *board)
{
    return designedPixels(board->P1->font()) / board->designedLayout().tiles[0].height();
}

qreal ChildMode::letterShare() const
{
    return m_tileLetter / m_board->designedLayout().tiles[0].height();
}

static QFont scaled(QFont font, qreal s)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(qRound(font.pixelSize() * s));
    else
        font.setPointSizeF(font.pointSizeF() * s);
    return font;
}

void ChildMode::lookChanged(const family::Look &before)
{
    const Settings &settings = m_board->settings();
    const bool sized = settings.look().size != before.size;
    const bool faced = settings.look().font != before.font;
    if (sized)
        m_tileLetter = settings.letterPoints() * kDesignedDpi / 72;
    if (faced) {
        m_tileFont.setFamily(settings.fontFamily());
        m_letterFont.setFamily(settings.fontFamily());
    }
    if (sized || faced)
        applyFonts();
}

void ChildMode::applyFonts()
{
    // From each tile's own height, which is rounded to whole pixels.
    const QList<Panel *> tiles = m_board->tilesByNumber();
    for (int i = 0; i < tiles.size(); ++i) {
        QFont font = m_tileFont;
        font.setPixelSize(std::max(1, qRound(m_tileLetter * tiles[i]->height()
                                             / m_board->designedLayout().tiles[i].height())));
        tiles[i]->setFont(font);
    }
    m_board->PFull->setFont(scaled(m_letterFont, m_scale));
}

void ChildMode::holdTick()
{
    ++m_heldTicks;
    Znak->PBTrzymaj->setValue(m_heldTicks * TimerTrzymaj->interval());
    if (m_heldTicks < kHoldTicks)
        return;
    TimerTrzymaj->stop();
    Znak->PBTrzymaj->setValue(0);
    openGate();
}

void ChildMode::takeStrip(const TFOperacje::Strip &strip)
{
    if (strip.user == TFOperacje::StripFor::Parent) {
        // At their own size, left of the parent's mark and above everything else.
        m_besideMark = strip.widget;
    } else if (strip.edge == Qt::RightEdge) {
        m_side = strip.widget;
        m_sideWidth = strip.layoutPixels;
    } else {
        m_strip = strip.widget;
        m_stripHeight = strip.layoutPixels;
    }
    if (m_board->isVisible())
        layOut();
}

TFBramka *ChildMode::gate()
{
    if (!m_gate)
        m_gate = new TFBramka(m_board);
    return m_gate;
}

void ChildMode::openGate()
{
    gate()->BRodzic->setVisible(bool(onParentPage));
    gate()->BImiona->setVisible(bool(onNames));
    // The longest name a child may have would widen the gate: cut short to the number's width.
    const QString line = QStringLiteral("Teraz gra: %1").arg(playing);
    gate()->LGra->setText(gate()->LGra->fontMetrics().elidedText(line, Qt::ElideRight,
                                                                 gate()->LLiczba->minimumWidth()));
    gate()->LGra->setToolTip(playing);
    gate()->LGra->setVisible(!playing.isEmpty());
    QStringList notices {m_soundNotice, storeNotice ? storeNotice() : QString()};
    notices.removeAll(QString());
    switch (gate()->ask(notices.join(QLatin1Char('\n')))) {
    case TFBramka::Choice::Settings: {
        const QRect screen = m_board->geometry();
        FParametry->move(screen.center() - QPoint(FParametry->width(), FParametry->height()) / 2);
        placeFrameAtPos(FParametry);
        FParametry->exec();
        break;
    }
    case TFBramka::Choice::Quit:
        emit quitRequested();
        break;
    case TFBramka::Choice::Parent:
        if (onParentPage)
            onParentPage();
        break;
    case TFBramka::Choice::Names:
        if (onNames)
            onNames();
        break;
    case TFBramka::Choice::Wait:
        m_waitLeft = kWaitSeconds;
        showOnMark(QStringLiteral("poczekaj %1 s").arg(m_waitLeft));
        TimerCzekaj->start();
        break;
    case TFBramka::Choice::None:
        break;
    }
}

void ChildMode::waitTick()
{
    if (--m_waitLeft > 0) {
        showOnMark(QStringLiteral("poczekaj %1 s").arg(m_waitLeft));
        return;
    }
    TimerCzekaj->stop();
    showOnMark(QStringLiteral("przytrzymaj 3 s"));
}

void ChildMode::showOnMark(const QString &hint)
{
    Znak->LPodpowiedz->setText(hint);
    placeMark();
}

void ChildMode::placeMark()
{
    // In the top right corner, however wide its hint makes it.
    Znak->adjustSize();
    Znak->move(m_area->width() - Znak->width() - 8, 8);
    if (m_besideMark) {
        m_besideMark->adjustSize();
        m_besideMark->move(Znak->x() - m_besideMark->width() - 8, Znak->y());
        m_besideMark->raise();
    }
}

void ChildMode::soundFailed(const Panel *tile)
{
    if (m_board->PFull->isVisible())
        BrakDzwieku->show();
    // What was tried, in the order the parent can mend it: the file, then the sound itself.
    const QString file = resolveSoundFile(tileSound(tile));
    QString why;
    if (!QFileInfo::exists(file))
        why = QStringLiteral("nie ma nagrania %1 ani w folderze nagrań rodzica, ani w danych "
                             "programu")
                      .arg(QFileInfo(file).fileName());
    else if (!looksLikeWav(file))
        why = QStringLiteral("plik %1 nie jest nagraniem WAV").arg(QDir::toNativeSeparators(file));
    else
        why = QStringLiteral("nagranie %1 jest w porządku, ale nie ma urządzenia dźwiękowego "
                             "albo serwer dźwięku nie odpowiada; sprawdź głośnik i ustawienia "
                             "dźwięku")
                      .arg(QDir::toNativeSeparators(file));
    m_soundNotice = QStringLiteral("Nie słychać dźwięku… Ostatnio o %1, litera „%2”: %3.")
                            .arg(QTime::currentTime().toString(QStringLiteral("HH:mm")),
                                 tile->caption(), why);
}
