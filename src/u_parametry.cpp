// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "u_parametry.h"

#include "platform/fonts.h"
#include "platform/palette.h"
#include "platform/windowsystem.h"
#include "settings.h"
#include "u_operacje.h"

#include <algorithm>

// Carries the dialog's choices over to the main board. A change of size, font or replay first
// alters the board's widgets, and passOn() then hands a fresh look() to the board's settings. The
// constructor connects the signals before it sets the defaults, so these take the same path as a
// user's choices. FOperacje has to exist before the dialog is built, since the constructor already
// reaches through it. The letter colour reaches kolor_litery only through BOKClick() and
// setLook().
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
    // After the board took a choice, so that a mode reading it goes over the board's fonts; a
    // radio button's choice once it is checked, the one it replaced being unchecked by then.
    connect(CBNoGlos, &QCheckBox::toggled, this, &TFParametry::passOn);
    connect(CBReplay, &QCheckBox::toggled, this, &TFParametry::passOn);
    for (QRadioButton *rb : {RBSmall, RBMedium, RBBig, RBTimesNewRoman, RBArial, RBArialBlack,
                             RBBlack, RBGreen, RBBlue, RBMaroon, RBRed}) {
        connect(rb, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                passOn();
        });
    }

    FormCreate(this);
    // setChecked() emits toggled only when the state changes, so defaults that match the layout
    // would pass nothing on; this call hands over the look in that case too.
    passOn();
}

void TFParametry::passOn()
{
    FOperacje->settings().setLook(look());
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
    // Reaches the settings through passOn(), but kolor_litery only once OK is clicked.
    RBBlack->setChecked(true);
    BOK->setEnabled(true);
}

void TFParametry::CBReplayChange(QObject *)
{
    FOperacje->BReplay->setVisible(CBReplay->isChecked());
}

// Runs for the button that loses the check as well as for the one that gains it. Qt unchecks the
// old one first, so going from medium to big applies letterPointsOf(1), then letterPointsOf(2),
// and the new choice stands.
void TFParametry::RBSmallChange(QObject *Sender)
{
    int size = 0;
    if (Sender == RBSmall)
        size = Settings::letterPointsOf(0);
    else if (Sender == RBMedium)
        size = Settings::letterPointsOf(1);
    else if (Sender == RBBig)
        size = Settings::letterPointsOf(2);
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
        family = Settings::fontFamilyOf(0);
    else if (Sender == RBArial)
        family = Settings::fontFamilyOf(1);
    else if (Sender == RBArialBlack)
        family = Settings::fontFamilyOf(2);
    QFont font = LLitera->font();
    font.setFamily(family);
    LLitera->setFont(font);
    for (Panel *tile : FOperacje->tilesByNumber()) {
        QFont f = tile->font();
        f.setFamily(LLitera->font().family());
        tile->setFont(f);
    }
    // PFull follows the family only; its point size stays as it was.
    QFont letterFont = FOperacje->PFull->font();
    letterFont.setFamily(family);
    FOperacje->PFull->setFont(letterFont);
}

namespace {

// In step with the colour buttons listed in BOKClick(), look() and setLook(). Red is the low byte
// and blue the high one: index 2 is RBBlue with 0xFF0000, index 4 is RBRed with 0x0000FF.
constexpr qint32 kColours[] = {0x000000, 0x008000, 0xFF0000, 0x000080, 0x0000FF};

} // namespace

void TFParametry::BOKClick(QObject *)
{
    const QRadioButton *colours[] = {RBBlack, RBGreen, RBBlue, RBMaroon, RBRed};
    for (int i = 0; i < 5; ++i) {
        if (colours[i]->isChecked())
            FOperacje->kolor_litery = kColours[i];
    }
    close();
}

family::Look TFParametry::look() const
{
    // The position in the list is the number kept, so each list must match the order of its array
    // in setLook(): RBBig gives 2, and 2 checks RBBig again. With none checked the result is 0.
    const auto checkedOf = [](std::initializer_list<const QRadioButton *> buttons) {
        int i = 0;
        for (const QRadioButton *button : buttons) {
            if (button->isChecked())
                return i;
            ++i;
        }
        return 0;
    };
    family::Look look;
    look.silent = CBNoGlos->isChecked();
    look.replay = CBReplay->isChecked();
    look.size = checkedOf({RBSmall, RBMedium, RBBig});
    look.font = checkedOf({RBTimesNewRoman, RBArial, RBArialBlack});
    look.colour = checkedOf({RBBlack, RBGreen, RBBlue, RBMaroon, RBRed});
    return look;
}

// Controls that change call passOn() one by one, so the settings can hold a mix of old and new
// choices until the last line passes on the complete look.
void TFParametry::setLook(const family::Look &look)
{
    CBNoGlos->setChecked(look.silent);
    CBReplay->setChecked(look.replay);
    QRadioButton *const sizes[] = {RBSmall, RBMedium, RBBig};
    QRadioButton *const fonts[] = {RBTimesNewRoman, RBArial, RBArialBlack};
    QRadioButton *const colours[] = {RBBlack, RBGreen, RBBlue, RBMaroon, RBRed};
    // A number out of range picks the nearest button instead of reading past the array: 7 checks
    // RBBig, -1 checks RBSmall.
    sizes[std::clamp(look.size, 0, 2)]->setChecked(true);
    fonts[std::clamp(look.font, 0, 2)]->setChecked(true);
    colours[std::clamp(look.colour, 0, 4)]->setChecked(true);
    FOperacje->kolor_litery = kColours[std::clamp(look.colour, 0, 4)];
    passOn();
}
