// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

// Builds a bevelled label that keeps its colours in its own palette and turns mouse and key events
// into calls of the stored handlers. Assistive technology arrives by another road: the factory
// wraps a panel in PanelAccessible, whose press action calls press() and so ends in the same
// mouse-down handler. Alignment to the parent rests on an event filter that setAlign() installs
// and removes.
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
    // Without this a child widget leaves its background unpainted and the parent's shows through.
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
    // A second call with Client must not get further: it would save the parent-sized bounds over
    // the earlier ones, and None could not restore them.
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

// The parent already has its new size when its Resize event arrives. The event is passed on, so
// the parent still handles it itself.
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

void Panel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A child learning "f" and "i" must see both in "fi", whatever font a parent chose.
    if (event->type() == QEvent::FontChange && !(font().styleStrategy() & QFont::PreferNoShaping)) {
        // setFont() brings another FontChange; the flag, set by then, ends the recursion. Or-ing
        // it in keeps the font's other strategy bits.
        QFont unjoined = font();
        unjoined.setStyleStrategy(
                QFont::StyleStrategy(unjoined.styleStrategy() | QFont::PreferNoShaping));
        setFont(unjoined);
    }
}

void Panel::mousePressEvent(QMouseEvent *event)
{
    // Accepted even with no handler set, so the click does not travel on to the parent.
    event->accept();
    if (m_onMouseDown) {
        const QPoint at = event->position().toPoint();
        m_onMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
    }
}

// Calls the handler directly, past Qt's own blocking of mouse events for disabled widgets, hence
// the check here. The centre is rounded down: a panel of 81 by 60 reports (40, 30).
void Panel::press()
{
    // As a disabled button's, a disabled panel's press does nothing.
    if (m_onMouseDown && isEnabled())
        m_onMouseDown(this, Qt::LeftButton, Qt::NoModifier, width() / 2, height() / 2);
}

namespace {

class PanelAccessible : public QAccessibleWidget
{
public:
    explicit PanelAccessible(Panel *panel)
        : QAccessibleWidget(panel, QAccessible::Button)
    { }

    QString text(QAccessible::Text t) const override
    {
        // The caption while it shows: a hidden panel's caption may be the layout's placeholder,
        // and an empty name would be announced as the control's object name.
        if (t == QAccessible::Name && !panel()->accessibleName().isEmpty())
            return panel()->isVisible() ? panel()->accessibleName() : QStringLiteral(" ");
        if (t == QAccessible::Name)
            return panel()->isVisible() && !panel()->caption().isEmpty() ? panel()->caption()
                                                                         : QStringLiteral(" ");
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return QStringList {pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction())
            panel()->press();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    Panel *panel() const { return static_cast<Panel *>(widget()); }
};

// Qt asks with the class name and then those of its base classes, so a subclass of Panel gets this
// interface too. The name must match the meta-object's, which would include a namespace. Null lets
// Qt look further.
QAccessibleInterface *panelAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("Panel") && object && object->isWidgetType())
        return new PanelAccessible(static_cast<Panel *>(object));
    return nullptr;
}

} // namespace

void installPanelAccessibility()
{
    QAccessible::installFactory(panelAccessible);
}

void Panel::keyPressEvent(QKeyEvent *event)
{
    char key = typedByte(event);
    if (!m_onKeyPress || key == 0) {
        // An ignored key goes on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    // The handler gets a reference to this local copy, so a change it makes does not reach the
    // event.
    m_onKeyPress(this, key);
}

// Takes the first byte of the UTF-8 text: "a" gives 0x61, while "ą", stored as 0xC4 0x85, gives
// only 0xC4.
char typedByte(const QKeyEvent *event)
{
    const QByteArray text = event->text().toUtf8();
    return text.isEmpty() ? 0 : text.at(0);
}
