// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QWidget>

// Prepares the program's fonts in two independent steps: one registers font files and substitutes
// for family names with Qt for the whole process, the other walks a widget tree and sets pixel
// sizes from a property the widgets carry.
void installFontSubstitutes()
{
    const QDir own(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    // A missing folder lists no files, so only the substitutions below take effect.
    for (const QString &file : own.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(own.filePath(file));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Arial Black"), QStringLiteral("Roboto Black"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
    // Windows' own name for its dialogs' font, which Qt on Windows starts from; it names no
    // font, and Wine has nothing that Qt would find under it.
    QFont::insertSubstitutions(QStringLiteral("MS Shell Dlg"),
                               {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
                                QStringLiteral("Liberation Sans")});
}

static void applyCharacterHeight(QWidget *widget)
{
    const QVariant height = widget->property("characterHeight");
    // A widget without the property keeps the font it has.
    if (!height.isValid())
        return;
    // Changing a copy of the widget's current font keeps its family and weight; only the size is
    // replaced.
    QFont font = widget->font();
    font.setPixelSize(height.toInt());
    widget->setFont(font);
}

void applyCharacterHeights(QWidget *root)
{
    // findChildren() returns descendants at every depth but not the root itself, so the root is
    // handled first.
    applyCharacterHeight(root);
    for (QWidget *child : root->findChildren<QWidget *>())
        applyCharacterHeight(child);
}
