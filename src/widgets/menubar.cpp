// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "menubar.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenuBar>

#include <algorithm>

namespace {

bool showsAnEntry(const QMenuBar *bar)
{
    const QList<QAction *> entries = bar->actions();
    return std::any_of(entries.cbegin(), entries.cend(),
                       [](const QAction *a) { return a->isVisible(); });
}

class EmptyMenuBarGuard : public QObject
{
public:
    explicit EmptyMenuBarGuard(QMenuBar *bar)
        : QObject(bar)
        , m_bar(bar)
    { }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_bar) {
            // Entered the mode while an entry showed, then lost the last one: leaving the mode
            // gives the focus back to where it was.
            if (event->type() == QEvent::ActionChanged && m_bar->hasFocus() && !showsAnEntry(m_bar))
                m_bar->clearFocus();
            // Left by the mouse for a dialog, the mode leaves the bar as the window's focus, and
            // the window gives it back when the dialog closes; the idle bar would then keep
            // every key from the window for good. It lets go at the first key.
            if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
                && !m_bar->activeAction() && m_bar->window()->focusWidget() == m_bar)
                m_bar->clearFocus();
            return false;
        }
        // The bar watches its window for the override of an Alt press and enters its mode on
        // the release; this filter, installed after the bar's own, sees the override first.
        if (event->type() != QEvent::ShortcutOverride || showsAnEntry(m_bar))
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        return key == Qt::Key_Alt || key == Qt::Key_Meta;
    }

private:
    QMenuBar *m_bar;
};

} // namespace

void keepEmptyMenuBarOutOfKeyboard(QMenuBar *bar)
{
    auto *guard = new EmptyMenuBarGuard(bar);
    bar->installEventFilter(guard);
    bar->window()->installEventFilter(guard);
}
