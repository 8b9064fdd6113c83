// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "family.h"

#include "choices.h"
#include "syllables.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <algorithm>
#include <cstring>

namespace family {

namespace {

// Keeps each child's name, card colour and plan in the choices file, and turns plans into JSON and
// back. Each child has a section of its own, and separate lists say which sections count: one for
// the computer's own children, one for the copy of a joined group. Readers go through ids(), which
// picks the list to show, while adding, renaming and removing work on the computer's own list
// alone. The public functions that touch the file open it themselves and hold nothing between
// calls. The file and the JSON share their key names, so readPlanFrom checks the values of both.
const QString kList = QStringLiteral("dzieci/lista");
// While a group is joined its copy, beside the computer's own children, which stay as they were.
const QString kGroupList = QStringLiteral("grupa/lista");
// Only the presence of this key is tested here, in ids(); its value is not read.
const QString kJoined = QStringLiteral("przedszkole/polaczenie");
// A section, not a single key: each key in it is a group child's number and each value the
// consonant itself, as keepUnsentPlace writes them.
const QString kUnsentPlaces = QStringLiteral("grupa_miejsca");
// The number the next added child gets at the least. Removing a child leaves it alone, so a
// removed child's number is not handed to another.
const QString kNextId = QStringLiteral("dzieci/nastepny");
const QString kLast = QStringLiteral("dzieci/ostatnie");
const QString kLastCard = QStringLiteral("dzieci/ostatnia_karta");

// Group children and the computer's own get different prefixes, so that replacing the group's copy
// cannot touch a section of the computer's own.
QString section(int id)
{
    return (isGroupChild(id) ? QStringLiteral("grupa_dziecko_%1") : QStringLiteral("dziecko_%1"))
            .arg(id);
}

QString key(int id, const char *what)
{
    return section(id) + QLatin1Char('/') + QLatin1String(what);
}

// Entries that are not positive whole numbers are dropped, so a list of "2", "x", "0", "5" gives 2
// and 5. A missing key gives an empty list. Order is kept, and it is the order of the cards.
QList<int> idsIn(const QSettings &settings, const QString &list)
{
    QList<int> found;
    for (const QString &id : settings.value(list).toStringList()) {
        bool ok = false;
        if (const int n = id.toInt(&ok); ok && n > 0)
            found << n;
    }
    return found;
}

// The computer's own children, which only the computer's own page changes.
QList<int> ownIds(const QSettings &settings)
{
    return idsIn(settings, kList);
}

// The letters in play as the letters themselves, which a parent reading the file understands.
const QString kLetters = letters::spelled();
// Where "next consonant after a set" was kept for every child at once.
const QString kOldNextConsonant = QStringLiteral("sylaby/nastepna_spolgloska");

// The cards shown: with a group joined, the group's once it has any; until then the computer's
// own, so that joining changes nothing before the teacher names the group's children.
QList<int> ids(const QSettings &settings)
{
    if (settings.contains(kJoined)) {
        const QList<int> group = idsIn(settings, kGroupList);
        if (!group.isEmpty())
            return group;
    }
    return ownIds(settings);
}

// Writes the computer's own list, so callers must pass one built from ownIds, not from ids, or
// group children would end up in it. The sync also writes out whatever the caller set earlier on
// the same object, so the result answers for those changes too.
bool writeIds(QSettings &settings, const QList<int> &list)
{
    QStringList texts;
    for (int id : list)
        texts << QString::number(id);
    settings.setValue(kList, texts);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// `value(what, otherwise)` and `has(what)` look a plan's key up, in the file or in the server's copy.
template<typename Value, typename Has>
Plan readPlanFrom(const Value &value, const Has &has)
{
    // Starts from the defaults of Plan, so a missing key leaves its field at the default. No value
    // is taken unchecked into a field with a range: a number outside an enumeration is ignored,
    // other numbers are clamped.
    Plan plan;
    const int activity = value("zajecie", 0).toInt();
    if (activity >= 0 && activity < kActivities)
        plan.activity = Activity(activity);
    // A missing key and an empty one differ: without the key the default tiles stay, while a key
    // with no known letter puts every tile in play.
    if (has("litery")) {
        const QString letters = value("litery", QVariant()).toString();
        for (int tile = 0; tile < kTileCount; ++tile)
            plan.inPlay[size_t(tile)] = letters.contains(kLetters[tile]);
        // A file edited by hand down to no letter would leave the child nothing to do.
        if (plan.leftOut().size() == kTileCount)
            plan.inPlay.fill(true);
    }
    plan.capitals = value("wielkie", plan.capitals).toBool();
    // An unknown or missing consonant is found at -1, which max turns into 0, the first consonant,
    // so the index can be used for a lookup.
    plan.consonant = std::max(0, int(syllables::consonants().indexOf(
                                         value("spolgloska", QVariant()).toString())));
    plan.nextConsonant = value("nastepna_spolgloska", plan.nextConsonant)
                                 .toBool();
    plan.knownSyllablesOnly
            = value("tylko_znane_sylaby", plan.knownSyllablesOnly).toBool();
    const int access = value("przelacznik", 0).toInt();
    if (access >= 0 && access <= int(Switch::Dwell))
        plan.switchAccess = Switch(access);
    // Text that is not a number reads as 0, and the clamp then lifts it to the shortest scan step
    // allowed.
    plan.scanMs = std::clamp(value("skan_ms", plan.scanMs).toInt(), kMinScanMs,
                             kMaxScanMs);
    plan.holdMs = std::clamp(value("przytrzymanie_ms", plan.holdMs).toInt(), 0,
                             kMaxHoldMs);
    plan.ignoreMs = std::clamp(value("powtorka_ms", plan.ignoreMs).toInt(), 0,
                               kMaxHoldMs);
    plan.dwellMs = std::clamp(value("spojrzenie_ms", plan.dwellMs).toInt(),
                              kMinDwellMs, kMaxDwellMs);
    Look &look = plan.look;
    look.silent = value("bez_glosu", look.silent).toBool();
    look.replay = value("powtorz", look.replay).toBool();
    look.size = std::clamp(value("rozmiar", look.size).toInt(), 0, 2);
    look.font = std::clamp(value("czcionka", look.font).toInt(), 0, 2);
    look.colour = std::clamp(value("kolor", look.colour).toInt(), 0, 4);
    return plan;
}

Plan readPlan(const QSettings &settings, int id)
{
    // The first function looks a value up and the second tells whether the key is there, both
    // within this child's section.
    return readPlanFrom(
            [&](const char *what, const QVariant &otherwise) {
                // Where "next consonant after a set" was one for every child, it still counts.
                if (!std::strcmp(what, "nastepna_spolgloska") && !settings.contains(key(id, what)))
                    return settings.value(kOldNextConsonant, otherwise);
                return settings.value(key(id, what), otherwise);
            },
            [&](const char *what) { return settings.contains(key(id, what)); });
}

// A child named before cards kept their colours has the one its number gives.
int readCard(const QSettings &settings, int id)
{
    // Without a stored card, child 1 gets card 0 and child 2 gets 1 % kCardColours. A stored
    // number outside the range becomes 0, so the result is always a valid card.
    const int card = settings.value(key(id, "karta"), (id - 1) % kCardColours).toInt();
    return card >= 0 && card < kCardColours ? card : 0;
}

// Writes every key that readPlanFrom reads; a new field of Plan needs a line in both, and in
// planToJson. The name and the card are left untouched, and the caller does the sync.
void writePlan(QSettings &settings, int id, const Plan &plan)
{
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
    // The consonant is stored as text, not as an index, so the stored choice does not depend on
    // the order of the list. An index outside the list stores the first consonant.
    settings.setValue(key(id, "spolgloska"),
                      syllables::consonants().value(plan.consonant, syllables::consonants()[0]));
    settings.setValue(key(id, "nastepna_spolgloska"), plan.nextConsonant);
    settings.setValue(key(id, "tylko_znane_sylaby"), plan.knownSyllablesOnly);
    settings.setValue(key(id, "przelacznik"), int(plan.switchAccess));
    settings.setValue(key(id, "skan_ms"), plan.scanMs);
    settings.setValue(key(id, "przytrzymanie_ms"), plan.holdMs);
    settings.setValue(key(id, "powtorka_ms"), plan.ignoreMs);
    settings.setValue(key(id, "spojrzenie_ms"), plan.dwellMs);
}

} // namespace

const QList<Group> &groups()
{
    // The numbers are tile indexes, in the order of the letters in kLetters. Together the four
    // groups name each of the tiles 0 to 8 once. The first is marked as not adding, so choosing it
    // starts over with its own three.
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
    // With tiles 0, 4 and 7 in play, an adding group of tile 6 gives 0, 4, 6 and 7. A group that
    // does not add gives its own tiles alone, whatever was in play.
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
    // The result is never empty. Listed children whose name is blank are skipped, and if none is
    // left the unnamed first child stands in, with whatever plan its section holds.
    const QSettings settings(choices::file(), QSettings::IniFormat);
    QList<Child> list;
    for (int id : ids(settings)) {
        const QString name = settings.value(key(id, "imie")).toString().trimmed();
        if (!name.isEmpty())
            list << Child {id, name, readPlan(settings, id), readCard(settings, id)};
    }
    if (list.isEmpty())
        list << Child {kFirstId, kFirstName, readPlan(settings, kFirstId), 0};
    return list;
}

Child child(int id)
{
    // Looks only among the cards now shown, so with a group's children on show one of the
    // computer's own is not found. An unknown number gives a default Child.
    for (const Child &c : children()) {
        if (c.id == id)
            return c;
    }
    return {};
}

bool onlyFirstChild()
{
    // Asks whether any number is listed, not whether children() returns one card, which it also
    // does for a single named child.
    const QSettings settings(choices::file(), QSettings::IniFormat);
    return ids(settings).isEmpty();
}

QString whyNotAName(const QString &name, int except)
{
    // An empty answer means the name can be used. The name is judged trimmed, as add and rename
    // store it. The exception is the number of the child being renamed, so that it does not clash
    // with itself.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Wpisz imię dziecka.");
    // Counted in whole code points, so that a character stored as two UTF-16 units counts as one
    // and its category is looked up correctly below.
    const QList<uint> characters = trimmed.toUcs4();
    if (characters.size() > kLongestName)
        return QStringLiteral("Imię może mieć najwyżej %1 znaków.").arg(kLongestName);
    for (const uint c : characters) {
        // They would turn the name, or the text around it, the other way on the page.
        if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E
            || c == 0x200F || c == 0x061C)
            return QStringLiteral("Imię nie może zawierać znaków zmieniających kierunek pisma.");
        switch (QChar::category(char32_t(c))) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return QStringLiteral("Imię musi być jednym wierszem, bez tabulatorów i znaków "
                                  "sterujących.");
        default:
            break;
        }
    }
    // The child no parent named goes when the first is named: its name is free.
    if (onlyFirstChild())
        return {};
    for (const Child &child : children()) {
        // Two cards with one name would leave a child two to choose from.
        if (child.id != except && child.name.compare(trimmed, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Jest już dziecko o imieniu „%1”. Dopisz coś, co je odróżni, "
                                  "na przykład pierwszą literę nazwiska.")
                    .arg(child.name);
    }
    return {};
}

int add(const QString &name, bool takeFirstPlan)
{
    // Returns the new child's number, or 0 if the name is refused or the file could not be
    // written.
    if (!whyNotAName(name).isEmpty())
        return 0;
    QSettings settings(choices::file(), QSettings::IniFormat);
    QList<int> list = ownIds(settings);
    // A file with no record of the last card given falls back on the card of the last child
    // listed. With no child either, last stays -1 and the new card is (-1 + 1) % kCardColours,
    // which is 0.
    int last = settings.value(kLastCard, -1).toInt();
    if (last < 0 && !list.isEmpty())
        last = readCard(settings, list.constLast());
    // The number must be above the stored counter, the first child's number and every listed one.
    // With 2 and 3 listed and a counter of 7 the child gets 7; with the counter missing it gets 4,
    // or more if kFirstId asks for it.
    int id = std::max(settings.value(kNextId, kFirstId + 1).toInt(), kFirstId + 1);
    for (int given : list)
        id = std::max(id, given + 1);
    settings.setValue(kNextId, id + 1);
    if (list.isEmpty()) {
        // The child no parent named goes; its plan stays with its results when they move.
        const QString first = QStringLiteral("dziecko_%1").arg(kFirstId);
        // Keys are copied by name, whatever they are, before the old section is removed. The name
        // and card are set after this, so they replace any that were copied.
        if (takeFirstPlan) {
            settings.beginGroup(first);
            const QStringList keys = settings.childKeys();
            settings.endGroup();
            for (const QString &k : keys)
                settings.setValue(QStringLiteral("dziecko_%1/%2").arg(id).arg(k),
                                  settings.value(first + QLatin1Char('/') + k));
        }
        settings.remove(first);
    }
    const int card = (last + 1) % kCardColours;
    settings.setValue(key(id, "imie"), name.trimmed());
    // A copied plan keeps its own choice of capitals; otherwise a new child starts with them on.
    // The key is written out because a missing one would read as the default of Plan.
    if (!settings.contains(key(id, "wielkie")))
        settings.setValue(key(id, "wielkie"), true);
    settings.setValue(key(id, "karta"), card);
    settings.setValue(kLastCard, card);
    list << id;
    return writeIds(settings, list) ? id : 0;
}

bool rename(int id, const QString &name)
{
    if (!whyNotAName(name, id).isEmpty())
        return false;
    QSettings settings(choices::file(), QSettings::IniFormat);
    QList<int> list = ownIds(settings);
    // The unnamed first child is shown without being in the list, so naming it must also list it;
    // otherwise the check below would refuse it. It keeps its number, and so its section and plan.
    if (list.isEmpty() && id == kFirstId) {
        // Named, the first child is one of the list, with the first card.
        list << kFirstId;
        settings.setValue(key(kFirstId, "karta"), 0);
        settings.setValue(kLastCard, 0);
    }
    if (!list.contains(id))
        return false;
    settings.setValue(key(id, "imie"), name.trimmed());
    return writeIds(settings, list);
}

bool remove(int id)
{
    QSettings settings(choices::file(), QSettings::IniFormat);
    QList<int> list = ownIds(settings);
    // The last listed child cannot be removed, and neither can a number not in the computer's own
    // list, such as a group child's.
    if (list.size() < 2 || !list.removeOne(id))
        return false;
    settings.remove(section(id));
    return writeIds(settings, list);
}

bool setPlan(int id, const Plan &plan)
{
    // The number is not checked against any list. This lets a plan be saved for the unnamed first
    // child, which is not listed, and for a group child, whose section has the other prefix.
    QSettings settings(choices::file(), QSettings::IniFormat);
    writePlan(settings, id, plan);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool keepGroupCopy(const QList<Child> &children)
{
    QSettings settings(choices::file(), QSettings::IniFormat);
    QList<int> kept;
    for (const Child &child : children) {
        if (!isGroupChild(child.id))
            continue;
        // Clearing the section first drops any key that the writes below do not set.
        settings.remove(section(child.id));
        writePlan(settings, child.id, child.plan);
        settings.setValue(key(child.id, "imie"), child.name);
        settings.setValue(key(child.id, "karta"), child.card);
        kept << child.id;
    }
    // Sections of children who have left the group go as well. The prefix is 14 characters long,
    // so "grupa_dziecko_12" leaves "12" to compare with the numbers kept.
    for (const QString &group : settings.childGroups()) {
        if (group.startsWith(QLatin1String("grupa_dziecko_"))
            && !kept.contains(group.mid(14).toInt()))
            settings.remove(group);
    }
    // Unsent places survive a new copy for children still in the group, and go only for those who
    // are not in it.
    settings.beginGroup(kUnsentPlaces);
    for (const QString &id : settings.childKeys()) {
        if (!kept.contains(id.toInt()))
            settings.remove(id);
    }
    // The group must be closed before the list is written, or its key would land inside the
    // section of unsent places.
    settings.endGroup();
    QStringList texts;
    for (int id : std::as_const(kept))
        texts << QString::number(id);
    // An empty list is stored too, and ids() then shows the computer's own children again.
    settings.setValue(kGroupList, texts);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool keepUnsentPlace(int id, int consonant)
{
    QSettings settings(choices::file(), QSettings::IniFormat);
    // One key for each child, so a later place replaces an earlier one that was not yet sent.
    settings.setValue(kUnsentPlaces + QLatin1Char('/') + QString::number(id),
                      syllables::consonants().value(consonant, syllables::consonants()[0]));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QMap<int, int> unsentPlaces()
{
    QSettings settings(choices::file(), QSettings::IniFormat);
    QMap<int, int> found;
    settings.beginGroup(kUnsentPlaces);
    for (const QString &id : settings.childKeys()) {
        const int consonant = int(syllables::consonants().indexOf(settings.value(id).toString()));
        // Entries whose number is not a group child's, or whose consonant is not in the list, are
        // passed over but stay in the file.
        if (isGroupChild(id.toInt()) && consonant >= 0)
            found.insert(id.toInt(), consonant);
    }
    return found;
}

void forgetUnsentPlace(int id, int consonant)
{
    QSettings settings(choices::file(), QSettings::IniFormat);
    const QString key = kUnsentPlaces + QLatin1Char('/') + QString::number(id);
    // A child's room may have kept a newer one since this was read.
    settings.sync();
    // Removed only if it is still the place the caller names. If "p" was read and "t" has been
    // kept since, the two differ and "t" stays to be sent.
    if (settings.value(key).toString() == syllables::consonants().value(consonant))
        settings.remove(key);
    settings.sync();
}

void forgetUnsentPlaces()
{
    QSettings settings(choices::file(), QSettings::IniFormat);
    settings.remove(kUnsentPlaces);
    settings.sync();
}

// Carries the plan and the card but neither the child's name nor its number, which whoever stores
// the text must keep beside it.
QByteArray planToJson(const Plan &plan, int card)
{
    // The file's own keys, so that one reader reads both.
    QJsonObject object;
    QString letters;
    for (int tile = 0; tile < kTileCount; ++tile) {
        if (plan.inPlay[size_t(tile)])
            letters += kLetters[tile];
    }
    object[QStringLiteral("zajecie")] = int(plan.activity);
    object[QStringLiteral("litery")] = letters;
    object[QStringLiteral("bez_glosu")] = plan.look.silent;
    object[QStringLiteral("powtorz")] = plan.look.replay;
    object[QStringLiteral("rozmiar")] = plan.look.size;
    object[QStringLiteral("czcionka")] = plan.look.font;
    object[QStringLiteral("kolor")] = plan.look.colour;
    object[QStringLiteral("wielkie")] = plan.capitals;
    object[QStringLiteral("spolgloska")]
            = syllables::consonants().value(plan.consonant, syllables::consonants()[0]);
    object[QStringLiteral("nastepna_spolgloska")] = plan.nextConsonant;
    object[QStringLiteral("tylko_znane_sylaby")] = plan.knownSyllablesOnly;
    object[QStringLiteral("przelacznik")] = int(plan.switchAccess);
    object[QStringLiteral("skan_ms")] = plan.scanMs;
    object[QStringLiteral("przytrzymanie_ms")] = plan.holdMs;
    object[QStringLiteral("powtorka_ms")] = plan.ignoreMs;
    object[QStringLiteral("spojrzenie_ms")] = plan.dwellMs;
    object[QStringLiteral("karta")] = card;
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

Plan planFromJson(const QByteArray &json, int *card)
{
    // Text that is not a JSON object gives an empty one, so every key is missing and the plan
    // comes out as the defaults, with card 0. The card may be null when the caller does not need
    // it.
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    if (card) {
        const int found = object.value(QStringLiteral("karta")).toInt(0);
        *card = found >= 0 && found < kCardColours ? found : 0;
    }
    return readPlanFrom(
            [&](const char *what, const QVariant &otherwise) {
                const QJsonValue found = object.value(QLatin1String(what));
                return found.isUndefined() ? otherwise : found.toVariant();
            },
            [&](const char *what) { return object.contains(QLatin1String(what)); });
}

int lastChild()
{
    // 0 means that no child has been chosen yet.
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
    // The old key is removed at the end, so a later call stops here. Until this has run, readPlan
    // still falls back on the old key.
    if (!settings.contains(kOldNextConsonant))
        return;
    const bool old = settings.value(kOldNextConsonant).toBool();
    QList<int> list = ownIds(settings);
    // With nobody listed the choice goes to child 1, so that it is not lost when the old key is
    // removed.
    if (list.isEmpty())
        list << 1;
    for (int id : std::as_const(list)) {
        // A child who already has a choice of its own keeps it; the old common one only fills the
        // gaps.
        if (!settings.contains(key(id, "nastepna_spolgloska")))
            settings.setValue(key(id, "nastepna_spolgloska"), old);
    }
    settings.remove(kOldNextConsonant);
    settings.sync();
}

} // namespace family
