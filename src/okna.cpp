// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "okna.h"

#include "u_operacje.h"
#include "u_oprogramie.h"
#include "u_parametry.h"

void createWindows()
{
    FOperacje = new TFOperacje;
    // The settings dialog's defaults write into the main window, which must exist by then. The
    // dialogs belong to it, so that the window manager keeps them above it.
    FParametry = new TFParametry(FOperacje);
    FOprogramie = new TFOprogramie(FOperacje);
}

void destroyWindows()
{
    delete FOprogramie;
    delete FParametry;
    delete FOperacje;
    FOprogramie = nullptr;
    FParametry = nullptr;
    FOperacje = nullptr;
    klikniety_panel = nullptr;
    procedurka = {};
}
