// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_u_oprogramie.h"

#include <QByteArray>
#include <QDialog>

/// The about dialog: title and version, a text about the program, the maker's logo and link.
class TFOprogramie : public QDialog, public Ui::TFOprogramie
{
    Q_OBJECT

public:
    explicit TFOprogramie(QWidget *parent = nullptr);

    void Button1Click(QObject *Sender);
    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void Image1Click(QObject *Sender);
    void Image1MouseEnter(QObject *Sender);
    void Image1MouseLeave(QObject *Sender);
    void LWebLinkMouseEnter(QObject *Sender);
    void LWebLinkMouseLeave(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;
};

extern TFOprogramie *FOprogramie;

/// Puts the address in place of the first "%s" of a browser's parameter template; without one,
/// the address goes in front. Positions count bytes of the UTF-8 text.
QByteArray insertAddress(QByteArray params, const QByteArray &address);
