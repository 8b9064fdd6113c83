// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <Qt>

/// A reference to an event handler: a method together with the object it runs on. It can be read,
/// stored, compared, cleared (the control then ignores the event) and put back.
template<typename... Args> class EventHandler
{
public:
    EventHandler() = default;

    template<auto Method, typename T> static EventHandler of(T *object)
    {
        return EventHandler(
                object, [](QObject *o, Args... args) { (static_cast<T *>(o)->*Method)(args...); });
    }

    explicit operator bool() const { return m_thunk != nullptr; }
    bool operator==(const EventHandler &other) const = default;
    void operator()(Args... args) const { m_thunk(m_object, args...); }

private:
    using Thunk = void (*)(QObject *, Args...);
    EventHandler(QObject *object, Thunk thunk)
        : m_object(object)
        , m_thunk(thunk)
    { }

    QObject *m_object = nullptr;
    Thunk m_thunk = nullptr;
};

/// Sender, button, modifiers, x, y: every mouse button reaches it.
using MouseDownHandler = EventHandler<QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int>;
/// Sender and the typed character, one byte.
using KeyPressHandler = EventHandler<QObject *, char &>;
