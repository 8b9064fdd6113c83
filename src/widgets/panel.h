// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "handler.h"

#include <QLabel>

/// A captioned, bevelled panel with centred text. Its mouse-down and key-press handlers are
/// handler references; mouse-down fires for every button, key-press for every typed character
/// while the panel holds the focus. A panel aligned to the client area covers its parent and
/// follows its size; aligned back to none it returns to its earlier bounds. A panel that hides
/// while it or one of its children holds the focus gives the focus back to its window, so that
/// keys reach the window's own handler instead of a control nobody sees. Each letter of a
/// caption is drawn as itself, never joined with the next into a ligature.
class Panel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)

public:
    enum class Align { None, Client };

    explicit Panel(QWidget *parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }

    QColor color() const;
    void setColor(const QColor &color);
    QColor fontColor() const;
    void setFontColor(const QColor &color);

    void setAlign(Align align);

    MouseDownHandler onMouseDown() const { return m_onMouseDown; }
    void setOnMouseDown(const MouseDownHandler &handler) { m_onMouseDown = handler; }
    KeyPressHandler onKeyPress() const { return m_onKeyPress; }
    void setOnKeyPress(const KeyPressHandler &handler) { m_onKeyPress = handler; }

    /// A left mouse-down at the centre, as assistive technology presses the panel; nothing while
    /// the panel is disabled.
    void press();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    MouseDownHandler m_onMouseDown;
    KeyPressHandler m_onKeyPress;
    Align m_align = Align::None;
    QRect m_boundsBeforeAlign;
};

/// Lets assistive technology (AT-SPI: screen readers, switch access) see each panel as a button
/// named by its caption, whose press action is press().
void installPanelAccessibility();

/// The one byte a key press types, or 0 when it types nothing (a modifier, a function key).
char typedByte(const QKeyEvent *event);
