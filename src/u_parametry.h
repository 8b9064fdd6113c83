// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "logic/family.h"
#include "ui_u_parametry.h"

#include <QDialog>

/// The settings dialog: voice, replay button, letter size, font and colour of the big letter.
/// Its choices live in its own controls and go straight into the main window; the modes read
/// them from the board's `Settings`, which it keeps up to date.
class TFParametry : public QDialog, public Ui::TFParametry
{
    Q_OBJECT

public:
    explicit TFParametry(QWidget *parent = nullptr);

    void FormCreate(QObject *Sender);
    void BDomyslneClick(QObject *Sender);
    void UstawDomyslnie();
    void CBReplayChange(QObject *Sender);
    void RBSmallChange(QObject *Sender);
    void RBTimesNewRomanChange(QObject *Sender);
    void BOKClick(QObject *Sender);

    /// The choices as a child's plan keeps them.
    family::Look look() const;
    /// Makes the choices, as a parent would here, and gives the board their colour.
    void setLook(const family::Look &look);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void passOn();
};

extern TFParametry *FParametry;
