// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// The board's tiles, P1 to P9, one for each letter: every count of letters, rounds, stars and
/// recordings follows this one.
inline constexpr int kTileCount = 9;
