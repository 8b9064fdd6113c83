// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings.h"

#include <algorithm>
#include <utility>

// Stores the look, announcing only real differences, and turns size and font numbers into points
// and families.
void Settings::setLook(const family::Look &look)
{
    if (look == m_look)
        return;
    // Stored before the signal, so a slot reading look() already gets the new choices.
    const family::Look before = std::exchange(m_look, look);
    emit changed(before);
}

int Settings::letterPointsOf(int size)
{
    static constexpr int kPoints[] = {14, 22, 28};
    return kPoints[std::clamp(size, 0, 2)];
}

QString Settings::fontFamilyOf(int font)
{
    static const char *const kFamilies[] = {"Times New Roman", "Arial", "Arial Black"};
    // Out of range is clamped: 7 gives Arial Black, -1 Times New Roman.
    return QString::fromLatin1(kFamilies[std::clamp(font, 0, 2)]);
}
