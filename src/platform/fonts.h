// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

/// Maps the Windows font names the layouts use onto Debian's metric-compatible fonts, and makes
/// the fonts in a "fonts" folder beside the program (the Windows program's own copies of them)
/// known to it.
void installFontSubstitutes();

/// Gives every widget of the tree that carries the dynamic property "characterHeight" a font of
/// that many pixels (the character height without internal leading), which a layout file cannot
/// say by itself.
void applyCharacterHeights(QWidget *root);
