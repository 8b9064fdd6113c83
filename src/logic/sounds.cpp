// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sounds.h"

#include "letters.h"

#include <algorithm>
#include <utility>

namespace sounds {

namespace {

// Every spelling but a group's first, with the first it is read as; longest first, so that a
// spelling of two letters goes before a one-letter spelling inside it.
QList<std::pair<QString, QString>> replacements()
{
    QList<std::pair<QString, QString>> list;
    for (const QStringList &group : alike()) {
        for (qsizetype i = 1; i < group.size(); ++i)
            list.append({group[i], group.constFirst()});
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    return list;
}

} // namespace

const QList<QStringList> &alike()
{
    // The board's letters of one sound, then the spellings of more than one letter.
    static const QList<QStringList> table = [] {
        QList<QStringList> groups;
        for (int tile = 0; tile < kTileCount; ++tile) {
            const int first = letters::of(tile).soundsAs;
            if (first == tile)
                continue;
            auto group = std::find_if(groups.begin(), groups.end(), [&](const QStringList &g) {
                return g.constFirst() == letters::small(first);
            });
            if (group == groups.end())
                groups.append({letters::small(first), letters::small(tile)});
            else
                group->append(letters::small(tile));
        }
        return groups;
    }();
    return table;
}

QString heard(const QString &text)
{
    static const auto list = replacements();
    QString result = text.toLower();
    for (const auto &[spelling, as] : list)
        result.replace(spelling, as);
    return result;
}

bool soundAlike(const QString &a, const QString &b)
{
    return !a.isEmpty() && !b.isEmpty() && heard(a) == heard(b);
}

QString heardInSql(const QString &expression)
{
    static const auto list = replacements();
    QString sql = expression;
    for (const auto &[spelling, as] : list)
        sql = QStringLiteral("replace(%1, '%2', '%3')").arg(sql, spelling, as);
    return sql;
}

} // namespace sounds
