// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

Panel::Panel(QWidget *parent)
    : QLabel(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
}

QColor Panel::color() const
{
    return palette().color(QPalette::Window);
}

void Panel::setColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

QColor Panel::fontColor() const
{
    return palette().color(QPalette::WindowText);
}

void Panel::setFontColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void Panel::setAlign(Align align)
{
    if (align == m_align)
        return;
    QWidget *parent = parentWidget();
    if (align == Align::Client) {
        m_boundsBeforeAlign = geometry();
        if (parent) {
            parent->installEventFilter(this);
            setGeometry(parent->rect());
        }
    } else {
        if (parent)
            parent->removeEventFilter(this);
        setGeometry(m_boundsBeforeAlign);
    }
    m_align = align;
}

bool Panel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QLabel::eventFilter(watched, event);
}

void Panel::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    // Qt leaves the focus on a hidden widget when nothing else in the window can take it.
    QWidget *focus = window()->focusWidget();
    if (focus && (focus == this || isAncestorOf(focus)))
        focus->clearFocus();
}

void Panel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_onMouseDown) {
        const QPoint at = event->position().toPoint();
        m_onMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
    }
}

void Panel::keyPressEvent(QKeyEvent *event)
{
    char key = typedByte(event);
    if (!m_onKeyPress || key == 0) {
        event->ignore();
        return;
    }
    event->accept();
    m_onKeyPress(this, key);
}

char typedByte(const QKeyEvent *event)
{
    const QByteArray text = event->text().toUtf8();
    return text.isEmpty() ? 0 : text.at(0);
}
