// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "marks.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

// Draws the row of stars and the pulsing border, two marks that let mouse events through. Their
// setters store a state and ask for a repaint, and painting works out the shapes from the current
// size. Neither runs a timer: the caller advances the animation through setHop and pulse.
StarRow::StarRow(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StarRow::setCount(int count)
{
    m_count = std::clamp(count, 0, kStars);
    update();
}

void StarRow::setHop(int tick)
{
    m_hop = tick;
    update();
}

static QPainterPath star(QPointF centre, qreal radius)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Points alternate between the full radius and 0.45 of it, 36 degrees apart, starting
        // straight up. The minus before the sine is needed because y grows downwards.
        const qreal r = i % 2 ? radius * 0.45 : radius;
        const qreal a = M_PI / 2 + i * M_PI / 5;
        const QPointF p = centre + QPointF(r * std::cos(a), -r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

void StarRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Square cells that fit both ways: nine stars in 900 by 50 get cells of 50, and the 450 wide
    // row starts at 225.
    const qreal cell = std::min(qreal(width()) / kStars, qreal(height()));
    const qreal radius = cell * 0.42;
    const qreal left = (width() - cell * kStars) / 2;
    for (int i = 0; i < kStars; ++i) {
        QPointF centre(left + cell * (i + 0.5), height() / 2.0);
        // One hop each, a star after the one before.
        const int phase = m_hop - i;
        // Half a sine wave over six ticks. At tick 4 star 1 is in phase 3, its peak of 18% of the
        // height, while star 4 is just starting.
        if (m_hop >= 0 && phase >= 0 && phase < 6)
            centre.ry() -= std::sin(phase * M_PI / 6) * height() * 0.18;
        const bool earned = i < m_count;
        painter.setPen(QPen(earned ? QColor(0xb0, 0x80, 0x00) : QColor(0x90, 0x90, 0x90),
                            std::max(1.0, cell * 0.04)));
        painter.setBrush(earned ? QColor(0xff, 0xc8, 0x20) : QColor(0xe8, 0xe8, 0xe8));
        painter.drawPath(star(centre, radius));
    }
}

PulsingFrame::PulsingFrame(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // Hidden explicitly, so showing the parent does not bring the frame up with it.
    hide();
}

void PulsingFrame::frame(const QWidget *target)
{
    // A target 200 wide gets a margin of 5; one 80 wide would get 2 and is raised to 3.
    const int margin = std::max(3, target->width() / 40);
    setGeometry(target->geometry().adjusted(-margin, -margin, margin, margin));
    raise();
}

void PulsingFrame::pulse()
{
    m_bright = !m_bright;
    update();
}

void PulsingFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal thick = std::max(4.0, width() / 24.0);
    painter.setPen(QPen(m_bright ? QColor(0xff, 0x8c, 0x00) : QColor(0xff, 0xd0, 0x80), thick));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its path, so without the inset of half its thickness the outer half would
    // be cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(thick / 2, thick / 2, -thick / 2, -thick / 2),
                            thick, thick);
}
