// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "u_parametry.h"

#include "platform/fonts.h"
#include "platform/palette.h"
#include "platform/windowsystem.h"
#include "u_operacje.h"

TFParametry *FParametry = nullptr;

TFParametry::TFParametry(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    useLayoutPalette(this);
    // No title-bar buttons: OK is the one way out the dialog offers.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    applyCharacterHeights(this);

    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(BOK); });
    connect(BDomyslne, &QPushButton::clicked, this, [this] { BDomyslneClick(BDomyslne); });
    connect(CBReplay, &QCheckBox::toggled, this, [this] { CBReplayChange(CBReplay); });
    for (QRadioButton *rb : {RBSmall, RBMedium, RBBig})
        connect(rb, &QRadioButton::toggled, this, [this, rb] { RBSmallChange(rb); });
    for (QRadioButton *rb : {RBTimesNewRoman, RBArial, RBArialBlack})
        connect(rb, &QRadioButton::toggled, this, [this, rb] { RBTimesNewRomanChange(rb); });

    FormCreate(this);
}

void TFParametry::showEvent(QShowEvent *event)
{
    offerNoTitleBarButtons(this);
    QDialog::showEvent(event);
}

void TFParametry::FormCreate(QObject *)
{
    UstawDomyslnie();
}

void TFParametry::BDomyslneClick(QObject *)
{
    UstawDomyslnie();
}

void TFParametry::UstawDomyslnie()
{
    CBNoGlos->setChecked(false);
    CBReplay->setChecked(false);
    RBMedium->setChecked(true);
    RBArial->setChecked(true);
    RBBlack->setChecked(true);
    BOK->setEnabled(true);
}

void TFParametry::CBReplayChange(QObject *)
{
    FOperacje->BReplay->setVisible(CBReplay->isChecked());
}

void TFParametry::RBSmallChange(QObject *Sender)
{
    int size = 0;
    if (Sender == RBSmall)
        size = 14;
    else if (Sender == RBMedium)
        size = 22;
    else if (Sender == RBBig)
        size = 28;
    QFont font = LLitera->font();
    font.setPointSize(size);
    LLitera->setFont(font);
    for (Panel *tile : FOperacje->tilesByNumber()) {
        QFont f = tile->font();
        f.setPointSize(LLitera->font().pointSize());
        tile->setFont(f);
    }
}

void TFParametry::RBTimesNewRomanChange(QObject *Sender)
{
    QString family;
    if (Sender == RBTimesNewRoman)
        family = QStringLiteral("Times New Roman");
    else if (Sender == RBArial)
        family = QStringLiteral("Arial");
    else if (Sender == RBArialBlack)
        family = QStringLiteral("Arial Black");
    QFont font = LLitera->font();
    font.setFamily(family);
    LLitera->setFont(font);
    for (Panel *tile : FOperacje->tilesByNumber()) {
        QFont f = tile->font();
        f.setFamily(LLitera->font().family());
        tile->setFont(f);
    }
    QFont letterFont = FOperacje->PFull->font();
    letterFont.setFamily(family);
    FOperacje->PFull->setFont(letterFont);
}

void TFParametry::BOKClick(QObject *)
{
    const std::pair<QRadioButton *, qint32> colors[] = {{RBBlack, 0x000000},
                                                        {RBGreen, 0x008000},
                                                        {RBBlue, 0xFF0000},
                                                        {RBMaroon, 0x000080},
                                                        {RBRed, 0x0000FF}};
    for (const auto &[button, bgr] : colors) {
        if (button->isChecked())
            FOperacje->kolor_litery = bgr;
    }
    close();
}
