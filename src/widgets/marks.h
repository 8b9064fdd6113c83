// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "logic/letters.h"

#include <QWidget>

/// A row of stars, one for each tile, as many of them gold as were earned. Drawn to the row's
/// height, so that it scales with the board. During a celebration the stars hop one after
/// another.
class StarRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kStars = kTileCount;

    explicit StarRow(QWidget *parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);
    /// The celebration's moment, from 0; -1 when none runs.
    void setHop(int tick);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count = 0;
    int m_hop = -1;
};

/// A thick border drawn round a tile, above it and letting every click through to it, that pulses
/// with each call of pulse().
class PulsingFrame : public QWidget
{
    Q_OBJECT

public:
    explicit PulsingFrame(QWidget *parent = nullptr);

    /// Frames the widget, a sibling of this one.
    void frame(const QWidget *target);
    void pulse();
    bool bright() const { return m_bright; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_bright = true;
};
