// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "logic/family.h"
#include "ui_u_imiona.h"

#include <QWidget>

class Panel;

/// The children's names as large cards over the child's board: a child finds its own name and
/// clicks it.
class TFImiona : public QWidget, public Ui::TFImiona
{
    Q_OBJECT

public:
    /// `letterShare`: how much of a card's height its letters take, as a tile's letter does.
    TFImiona(const QList<family::Child> &children, qreal letterShare, QWidget *parent = nullptr);

    const QList<Panel *> &cards() const { return m_cards; }

signals:
    void chosen(int child);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void cardDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                  int Y);

    QList<Panel *> m_cards;
    QList<int> m_ids;
    QStringList m_names;
    int m_columns = 2;
    qreal m_letterShare;
};
