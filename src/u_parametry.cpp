// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "u_parametry.h"

#include "platform/fonts.h"
#include "platform/palette.h"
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
    int rozmiar = 0;
    if (Sender == RBSmall)
        rozmiar = 14;
    else if (Sender == RBMedium)
        rozmiar = 22;
    else if (Sender == RBBig)
        rozmiar = 28;
    QFont font = LLitera->font();
    font.setPointSize(rozmiar);
    LLitera->setFont(font);
    for (Panel *kafel : FOperacje->kafelkiPoKolei()) {
        QFont f = kafel->font();
        f.setPointSize(LLitera->font().pointSize());
        kafel->setFont(f);
    }
}

void TFParametry::RBTimesNewRomanChange(QObject *Sender)
{
    QString nazwa;
    if (Sender == RBTimesNewRoman)
        nazwa = QStringLiteral("Times New Roman");
    else if (Sender == RBArial)
        nazwa = QStringLiteral("Arial");
    else if (Sender == RBArialBlack)
        nazwa = QStringLiteral("Arial Black");
    QFont font = LLitera->font();
    font.setFamily(nazwa);
    LLitera->setFont(font);
    for (Panel *kafel : FOperacje->kafelkiPoKolei()) {
        QFont f = kafel->font();
        f.setFamily(LLitera->font().family());
        kafel->setFont(f);
    }
    QFont duza = FOperacje->PFull->font();
    duza.setFamily(nazwa);
    FOperacje->PFull->setFont(duza);
}

void TFParametry::BOKClick(QObject *)
{
    const std::pair<QRadioButton *, qint32> kolory[] = {{RBBlack, 0x000000},
                                                        {RBGreen, 0x008000},
                                                        {RBBlue, 0xFF0000},
                                                        {RBMaroon, 0x000080},
                                                        {RBRed, 0x0000FF}};
    for (const auto &[przycisk, wartosc] : kolory) {
        if (przycisk->isChecked())
            FOperacje->kolor_litery = wartosc;
    }
    close();
}
