// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "u_operacje.h"

#include "platform/fonts.h"
#include "platform/messages.h"
#include "platform/palette.h"
#include "platform/pictures.h"
#include "platform/pointer.h"
#include "platform/sound.h"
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

TFOperacje *FOperacje = nullptr;
Panel *klikniety_panel = nullptr;
MouseDownHandler procedurka;

QColor kolorZBGR(qint32 bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

namespace {

// Case mapping over the bytes of the UTF-8 text: only a-z and A-Z change, so the two bytes of
// ą, ę, ó and their capitals pass through untouched.
QString duzeASCII(const QString &tekst)
{
    QByteArray bajty = tekst.toUtf8();
    for (char &b : bajty) {
        if (b >= 'a' && b <= 'z')
            b = char(b - 32);
    }
    return QString::fromUtf8(bajty);
}

QString maleASCII(const QString &tekst)
{
    QByteArray bajty = tekst.toUtf8();
    for (char &b : bajty) {
        if (b >= 'A' && b <= 'Z')
            b = char(b + 32);
    }
    return QString::fromUtf8(bajty);
}

} // namespace

TFOperacje::TFOperacje(QWidget *parent)
    : QMainWindow(parent)
{
    setupUi(this);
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

    auto zegar = [this](const char *nazwa, int ms, void (TFOperacje::*tick)(QObject *)) {
        auto *timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(nazwa));
        timer->setInterval(ms);
        connect(timer, &QTimer::timeout, this, [this, timer, tick] { (this->*tick)(timer); });
        return timer;
    };
    Timer1 = zegar("Timer1", 2000, &TFOperacje::Timer1Timer);
    TimerBelka = zegar("TimerBelka", 5000, &TFOperacje::TimerBelkaTimer);
    TimerBelka->setSingleShot(true);
    TimerBReplay = zegar("TimerBReplay", 2000, &TFOperacje::TimerBReplayTimer);

    for (Panel *kafel : kafelki())
        kafel->setOnMouseDown(MouseDownHandler::of<&TFOperacje::P1MouseDown>(this));
    PFull->setOnMouseDown(MouseDownHandler::of<&TFOperacje::PFullMouseDown>(this));
    connect(BReplay, &QPushButton::clicked, this, [this] { BReplayClick(BReplay); });
    connect(Parametry, &QAction::triggered, this, [this] { ParametryClick(Parametry); });
    connect(OProgramie, &QAction::triggered, this, [this] { OProgramieClick(OProgramie); });
}

QList<Panel *> TFOperacje::kafelki() const
{
    return {P1, P2, P3, P6, P4, P5, P7, P8, P9};
}

QList<Panel *> TFOperacje::kafelkiPoKolei() const
{
    return {P1, P2, P3, P4, P5, P6, P7, P8, P9};
}

void TFOperacje::UkryjWszystkie()
{
    for (Panel *kafel : kafelki())
        kafel->hide();
}

void TFOperacje::PokazWszystkie()
{
    for (Panel *kafel : kafelki())
        kafel->show();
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
    const QRect ekran = QGuiApplication::primaryScreen()->geometry();
    move(ekran.x() + (ekran.width() - width()) / 2, ekran.y() + (ekran.height() - height()) / 2);
    FormShow(this);
    placeFrameAtPos(this);
    emit shown();
}

void TFOperacje::FormShow(QObject *)
{
    TimerBelka->start();
    PokazMenu();
    setFixedSize(width(), height() + 20);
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

void TFOperacje::ZacznijBlokade(QTimer *zegar)
{
    // A lock whose timer already runs is only prolonged by its caller: hiding the pointer once
    // more would leave it hidden for good, since that timer ends the lock only once.
    if (!zegar->isActive())
        showPointer(false);
    if (PFull->onMouseDown())
        procedurka = PFull->onMouseDown();
    PFull->setOnMouseDown({});
}

void TFOperacje::ZakonczBlokade()
{
    showPointer(true);
    PFull->setOnMouseDown(procedurka);
}

void TFOperacje::P1MouseDown(QObject *Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    auto *kafel = qobject_cast<Panel *>(Sender);
    klikniety_panel = kafel;
    UkryjWszystkie();
    ZacznijBlokade(Timer1);
    Timer1->start();
    PFull->show();
    PFull->setAlign(Panel::Align::Client);
    PFull->setCaption(kafel->caption());
    PFull->setFontColor(kolorZBGR(kolor_litery));
    UkryjMenu();
    if (!FParametry->CBNoGlos->isChecked())
        OdegrajDzwiek(kafel);
}

void TFOperacje::Timer1Timer(QObject *)
{
    ZakonczBlokade();
    Timer1->stop();
}

void TFOperacje::PFullMouseDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    PFull->hide();
    PFull->setAlign(Panel::Align::None);
    PokazWszystkie();
    PokazMenu();
}

void TFOperacje::OdegrajDzwiek(const Panel *kafel)
{
    const QString sciezka = QStringLiteral("Zasoby") + QDir::separator() + kafel->objectName()
                            + QStringLiteral(".wav");
    // Whether the sound starts may be known only a moment later: its box follows then.
    const auto blad
            = [] { showErrorBox(QStringLiteral("wynik<>True - problem z odegraniem dzwieku..")); };
    if (!playSoundAsync(sciezka.toLocal8Bit(), this, blad))
        blad();
}

void TFOperacje::BReplayClick(QObject *)
{
    if (klikniety_panel)
        OdegrajDzwiek(klikniety_panel);
    PFull->setFocus();
    PFull->setOnKeyPress(KeyPressHandler::of<&TFOperacje::FormKeyPress>(this));
    ZacznijBlokade(TimerBReplay);
    BReplay->hide();
    TimerBReplay->start();
}

void TFOperacje::TimerBReplayTimer(QObject *)
{
    ZakonczBlokade();
    // The option may have been switched off meanwhile; a button shown without it is a fault.
    if (FParametry->CBReplay->isChecked())
        BReplay->show();
    TimerBReplay->stop();
}

void TFOperacje::keyPressEvent(QKeyEvent *event)
{
    // Without key preview the window's own handler runs only while no control holds the focus;
    // a focused control that ignored the key is not a reason to act on it here.
    QWidget *fokus = focusWidget();
    char Key = typedByte(event);
    if ((fokus && fokus != this) || Key == 0) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    FormKeyPress(this, Key);
}

void TFOperacje::FormKeyPress(QObject *, char &Key)
{
    if (Key != ' ')
        return;
    if (!P1->isHidden()) {
        if (P1->caption() == duzeASCII(P1->caption()))
            PomniejszLitery_na_9_panelach();
        else
            PowiekszLitery_na_9_panelach();
    }
    if (!PFull->isHidden()) {
        static const QStringList male
                = {QStringLiteral("ę"), QStringLiteral("ą"), QStringLiteral("ó"),
                   QStringLiteral("y"), QStringLiteral("u"), QStringLiteral("o"),
                   QStringLiteral("i"), QStringLiteral("e"), QStringLiteral("a")};
        static const QStringList duze
                = {QStringLiteral("Ę"), QStringLiteral("Ą"), QStringLiteral("Ó"),
                   QStringLiteral("Y"), QStringLiteral("U"), QStringLiteral("O"),
                   QStringLiteral("I"), QStringLiteral("E"), QStringLiteral("A")};
        const QString napis = PFull->caption();
        if (male.contains(napis))
            PowiekszLitere_na_PFull();
        else if (duze.contains(napis))
            PomniejszLitere_na_PFull();
    }
}

void TFOperacje::PowiekszLitery_na_9_panelach()
{
    P1->setCaption(duzeASCII(P1->caption()));
    P2->setCaption(QStringLiteral("Ą"));
    P3->setCaption(duzeASCII(P3->caption()));
    P4->setCaption(QStringLiteral("Ę"));
    P5->setCaption(duzeASCII(P5->caption()));
    P6->setCaption(duzeASCII(P6->caption()));
    P7->setCaption(QStringLiteral("Ó"));
    P8->setCaption(duzeASCII(P8->caption()));
    P9->setCaption(duzeASCII(P9->caption()));
}

void TFOperacje::PomniejszLitery_na_9_panelach()
{
    P1->setCaption(maleASCII(P1->caption()));
    P2->setCaption(QStringLiteral("ą"));
    P3->setCaption(maleASCII(P3->caption()));
    P4->setCaption(QStringLiteral("ę"));
    P5->setCaption(maleASCII(P5->caption()));
    P6->setCaption(maleASCII(P6->caption()));
    P7->setCaption(QStringLiteral("ó"));
    P8->setCaption(maleASCII(P8->caption()));
    P9->setCaption(maleASCII(P9->caption()));
}

void TFOperacje::PowiekszLitere_na_PFull()
{
    const QString napis = PFull->caption();
    if (napis == QStringLiteral("ę"))
        PFull->setCaption(QStringLiteral("Ę"));
    else if (napis == QStringLiteral("ą"))
        PFull->setCaption(QStringLiteral("Ą"));
    else if (napis == QStringLiteral("ó"))
        PFull->setCaption(QStringLiteral("Ó"));
    else
        PFull->setCaption(duzeASCII(napis));
}

void TFOperacje::PomniejszLitere_na_PFull()
{
    const QString napis = PFull->caption();
    if (napis == QStringLiteral("Ę"))
        PFull->setCaption(QStringLiteral("ę"));
    else if (napis == QStringLiteral("Ą"))
        PFull->setCaption(QStringLiteral("ą"));
    else if (napis == QStringLiteral("Ó"))
        PFull->setCaption(QStringLiteral("ó"));
    else
        PFull->setCaption(maleASCII(napis));
}
