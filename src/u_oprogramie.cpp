// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "u_oprogramie.h"

#include "maker.h"
#include "platform/application.h"
#include "platform/browser.h"
#include "platform/debuglog.h"
#include "platform/fonts.h"
#include "platform/palette.h"
#include "platform/windowsystem.h"
#include "u_operacje.h"

#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>

// Fills and places the about dialog and opens the program's web address in the default browser.
// The constructor wires the controls to their handlers, then writes the version line into the
// text. The picture and the link label both end in Image1Click, which finds the browser, puts the
// address into its parameter template and starts it. A show reads the position of FOperacje, so
// the main window must exist by then.
TFOprogramie *FOprogramie = nullptr;

TFOprogramie::TFOprogramie(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    useLayoutPalette(this);
    // A dialog's default title-bar buttons, minimise and maximise included.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    applyCharacterHeights(this);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    // A browser that cannot be started raises an error, which must not unwind through Qt.
    connect(Image1, &ImageBox::clicked, this,
            [this] { withDefaultErrorHandling([this] { Image1Click(Image1); }); });
    connect(LWebLink, &ClickLabel::clicked, this,
            [this] { withDefaultErrorHandling([this] { Image1Click(LWebLink); }); });
    connect(Image1, &ImageBox::mouseEntered, this, [this] { Image1MouseEnter(Image1); });
    connect(Image1, &ImageBox::mouseLeft, this, [this] { Image1MouseLeave(Image1); });
    connect(LWebLink, &ClickLabel::mouseEntered, this, [this] { LWebLinkMouseEnter(LWebLink); });
    connect(LWebLink, &ClickLabel::mouseLeft, this, [this] { LWebLinkMouseLeave(LWebLink); });

    FormCreate(this);
}

void TFOprogramie::FormCreate(QObject *)
{
    // Only line 1 is laid out anew, not the whole text.
    QTextCursor linia(Memo1->document()->firstBlock());
    // The selection ends before the block separator, so the insertion replaces the first line's
    // text and leaves the next paragraph separate.
    linia.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    linia.insertText(QStringLiteral("TirnelaPlus - wersja 1.1"));
}

void TFOprogramie::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window system also sends show events, for example after minimising; placing the dialog
    // again then would undo a move by the user.
    if (event->spontaneous())
        return;
    FormShow(this);
    placeFrameAtPos(this);
}

void TFOprogramie::FormShow(QObject *)
{
    // Each of the two moves changes one coordinate and keeps the other. With the main window at
    // (100, 50) they ask for (108, 87).
    move(pos().x(), FOperacje->pos().y() + 37);
    move(FOperacje->pos().x() + 8, pos().y());
}

void TFOprogramie::Button1Click(QObject *)
{
    close();
}

QByteArray insertAddress(QByteArray params, const QByteArray &address)
{
    // One-based position, or 0 when there is no placeholder. For "-u %s" it is 4; removing the two
    // bytes leaves 3, so the address is appended. For "%s -n" it is 1, and the address is inserted
    // at 0.
    const qsizetype p = params.indexOf("%s") + 1;
    if (p > 0)
        params.remove(p - 1, 2);
    if (p <= 0)
        params.prepend(address);
    else if (p > params.size())
        params.append(address);
    else
        params.insert(p - 1, address);
    return params;
}

void TFOprogramie::Image1Click(QObject *)
{
    QString BrowserPath;
    QString BrowserParams;
    findDefaultBrowser(BrowserPath, BrowserParams);
    debugLine(QStringLiteral("Path=") + BrowserPath + QStringLiteral(" Params=") + BrowserParams);
    const QByteArray URL = QByteArrayLiteral(TIRNELA_WEB_ADDRESS);
    const QByteArray params = insertAddress(BrowserParams.toUtf8(), URL);

    ProcessLauncher launcher;
    launcher.setCommandLine(BrowserPath + QLatin1Char(' ') + QString::fromUtf8(params));
    launcher.execute();
}

void TFOprogramie::Image1MouseEnter(QObject *)
{
    Image1->setCursor(Qt::PointingHandCursor);
}

void TFOprogramie::Image1MouseLeave(QObject *)
{
    Image1->unsetCursor();
}

void TFOprogramie::LWebLinkMouseEnter(QObject *)
{
    LWebLink->setCursor(Qt::PointingHandCursor);
}

void TFOprogramie::LWebLinkMouseLeave(QObject *)
{
    LWebLink->unsetCursor();
}
