// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "logic/family.h"

#include <QObject>
#include <QString>

/// The parent's choices in the settings, as the modes read them: the dialog keeps them up to date
/// as its controls change, and each change is said.
class Settings : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const family::Look &look() const { return m_look; }
    void setLook(const family::Look &look);

    bool voiceOff() const { return m_look.silent; }
    /// The tiles' letter, in points on the board at its designed size.
    int letterPoints() const { return letterPointsOf(m_look.size); }
    /// The face of the tiles' letters and the big letter's.
    QString fontFamily() const { return fontFamilyOf(m_look.font); }

    static int letterPointsOf(int size);
    static QString fontFamilyOf(int font);

signals:
    /// The choices are no longer those given.
    void changed(const family::Look &before);

private:
    family::Look m_look;
};
