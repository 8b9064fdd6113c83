// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a parent chose that outlives the run, in `$XDG_CONFIG_HOME/tirnela/tirnela.conf`. Only
// the parent's own windows write it; the board reads what it needs.
#pragma once

#include <QString>

namespace choices {

/// The file the choices are kept in.
QString file();

} // namespace choices
