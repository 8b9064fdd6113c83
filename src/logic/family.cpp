// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "family.h"

#include "choices.h"
#include "syllables.h"

#include <QSettings>

#include <algorithm>

namespace family {

namespace {

const QString kList = QStringLiteral("dzieci/lista");
const QString kNextId = QStringLiteral("dzieci/nastepny");
const QString kLast = QStringLiteral("dzieci/ostatnie");

QString key(int id, const char *what)
{
    return QStringLiteral("dziecko_%1/%2").arg(id).arg(QLatin1String(what));
}

// The letters in play as the letters themselves, which a parent reading the file understands.
const QString kLetters = QStringLiteral("aąeęioóuy");
// Where "next consonant after a set" was kept for every child at once.
const QString kOldNextConsonant = QStringLiteral("sylaby/nastepna_spolgloska");

QList<int> ids(const QSettings &settings)
{
    QList<int> found;
    for (const QString &id : settings.value(kList).toStringList()) {
        bool ok = false;
        if (const int n = id.toInt(&ok); ok && n > 0)
            found << n;
    }
    return found;
}

bool writeIds(QSettings &settings, const QList<int> &list)
{
    QStringList texts;
    for (int id : list)
        texts << QString::number(id);
    settings.setValue(kList, texts);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

Plan readPlan(const QSettings &settings, int id)
{
    Plan plan;
    const int activity = settings.value(key(id, "zajecie"), 0).toInt();
    if (activity >= 0 && activity < activityNames().size())
        plan.activity = Activity(activity);
    if (settings.contains(key(id, "litery"))) {
        const QString letters = settings.value(key(id, "litery")).toString();
        for (int tile = 0; tile < kTileCount; ++tile)
            plan.inPlay[size_t(tile)] = letters.contains(kLetters[tile]);
        // A file edited by hand down to no letter would leave the child nothing to do.
        if (plan.leftOut().size() == kTileCount)
            plan.inPlay.fill(true);
    }
    plan.capitals = settings.value(key(id, "wielkie"), plan.capitals).toBool();
    plan.consonant = std::max(0, int(syllables::consonants().indexOf(
                                         settings.value(key(id, "spolgloska")).toString())));
    plan.nextConsonant = settings.value(key(id, "nastepna_spolgloska"),
                                        settings.value(kOldNextConsonant, plan.nextConsonant))
                                 .toBool();
    Look &look = plan.look;
    look.silent = settings.value(key(id, "bez_glosu"), look.silent).toBool();
    look.replay = settings.value(key(id, "powtorz"), look.replay).toBool();
    look.size = std::clamp(settings.value(key(id, "rozmiar"), look.size).toInt(), 0, 2);
    look.font = std::clamp(settings.value(key(id, "czcionka"), look.font).toInt(), 0, 2);
    look.colour = std::clamp(settings.value(key(id, "kolor"), look.colour).toInt(), 0, 4);
    return plan;
}

} // namespace

const QStringList &activityNames()
{
    static const QStringList names {QStringLiteral("Plansza"), QStringLiteral("Znajdź literę"),
                                    QStringLiteral("Sylaby"), QStringLiteral("Znajdź sylabę"),
                                    QStringLiteral("Powiedz")};
    return names;
}

const QList<Group> &groups()
{
    static const QList<Group> list {
            {QStringLiteral("A U I"), {0, 7, 4}, false},
            {QStringLiteral("+ O E Y"), {5, 2, 8}},
            {QStringLiteral("+ Ó"), {6}},
            {QStringLiteral("+ Ą Ę"), {1, 3}},
    };
    return list;
}

std::array<bool, kTileCount> withGroup(const std::array<bool, kTileCount> &inPlay,
                                       const Group &group)
{
    std::array<bool, kTileCount> after = inPlay;
    for (int tile = 0; tile < kTileCount; ++tile)
        after[size_t(tile)] = group.tiles.contains(tile) || (group.adds && inPlay[size_t(tile)]);
    return after;
}

QList<int> Plan::leftOut() const
{
    QList<int> out;
    for (int tile = 0; tile < kTileCount; ++tile) {
        if (!inPlay[size_t(tile)])
            out << tile;
    }
    return out;
}

QList<Child> children()
{
    const QSettings settings(choices::file(), QSettings::IniFormat);
    QList<Child> list;
    for (int id : ids(settings)) {
        const QString name = settings.value(key(id, "imie")).toString().trimmed();
        if (!name.isEmpty())
            list << Child {id, name, readPlan(settings, id)};
    }
    if (list.isEmpty())
        list << Child {1, kFirstName, readPlan(settings, 1)};
    return list;
}

Child child(int id)
{
    for (const Child &c : children()) {
        if (c.id == id)
            return c;
    }
    return {};
}

int add(const QString &name)
{
    QSettings settings(choices::file(), QSettings::IniFormat);
    QList<int> list = ids(settings);
    if (list.isEmpty()) {
        // The first child, named until now only by default, becomes one of the list.
        list << 1;
        settings.setValue(key(1, "imie"), children().constFirst().name);
    }
    const int id = std::max(settings.value(kNextId, 2).toInt(),
                            *std::max_element(list.cbegin(), list.cend()) + 1);
    settings.setValue(kNextId, id + 1);
    settings.setValue(key(id, "imie"), name.trimmed());
    settings.setValue(key(id, "wielkie"), true);
    list << id;
    return writeIds(settings, list) ? id : 0;
}

bool rename(int id, const QString &name)
{
    QSettings settings(choices::file(), QSettings::IniFormat);
    QList<int> list = ids(settings);
    if (list.isEmpty() && id == 1)
        list << 1;
    if (!list.contains(id) || name.trimmed().isEmpty())
        return false;
    settings.setValue(key(id, "imie"), name.trimmed());
    return writeIds(settings, list);
}

bool remove(int id)
{
    QSettings settings(choices::file(), QSettings::IniFormat);
    QList<int> list = ids(settings);
    if (list.size() < 2 || !list.removeOne(id))
        return false;
    settings.remove(QStringLiteral("dziecko_%1").arg(id));
    return writeIds(settings, list);
}

bool setPlan(int id, const Plan &plan)
{
    QSettings settings(choices::file(), QSettings::IniFormat);
    QString letters;
    for (int tile = 0; tile < kTileCount; ++tile) {
        if (plan.inPlay[size_t(tile)])
            letters += kLetters[tile];
    }
    settings.setValue(key(id, "zajecie"), int(plan.activity));
    settings.setValue(key(id, "litery"), letters);
    settings.setValue(key(id, "bez_glosu"), plan.look.silent);
    settings.setValue(key(id, "powtorz"), plan.look.replay);
    settings.setValue(key(id, "rozmiar"), plan.look.size);
    settings.setValue(key(id, "czcionka"), plan.look.font);
    settings.setValue(key(id, "kolor"), plan.look.colour);
    settings.setValue(key(id, "wielkie"), plan.capitals);
    settings.setValue(key(id, "spolgloska"),
                      syllables::consonants().value(plan.consonant, syllables::consonants()[0]));
    settings.setValue(key(id, "nastepna_spolgloska"), plan.nextConsonant);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

int lastChild()
{
    return QSettings(choices::file(), QSettings::IniFormat).value(kLast, 0).toInt();
}

void setLastChild(int id)
{
    QSettings settings(choices::file(), QSettings::IniFormat);
    // Choosing the same child again leaves the file as it is.
    if (settings.value(kLast, 0).toInt() != id)
        settings.setValue(kLast, id);
}

void adoptOldChoices()
{
    QSettings settings(choices::file(), QSettings::IniFormat);
    if (!settings.contains(kOldNextConsonant))
        return;
    const bool old = settings.value(kOldNextConsonant).toBool();
    QList<int> list = ids(settings);
    if (list.isEmpty())
        list << 1;
    for (int id : std::as_const(list)) {
        if (!settings.contains(key(id, "nastepna_spolgloska")))
            settings.setValue(key(id, "nastepna_spolgloska"), old);
    }
    settings.remove(kOldNextConsonant);
    settings.sync();
}

} // namespace family
