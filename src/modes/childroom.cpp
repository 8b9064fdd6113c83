// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "childroom.h"

#include "activities.h"
#include "logic/groupchildren.h"
#include "okna.h"
#include "platform/messages.h"
#include "platform/windowsystem.h"
#include "u_dziecko.h"
#include "u_imiona.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "u_powiedz.h"
#include "u_rodzic.h"
#include "u_wyrazy.h"
#include "u_sylaby.h"
#include "u_znajdz.h"

#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QTimer>

ChildRoom::ChildRoom(std::optional<family::Activity> asked, results::Store *store, Lock lock,
                     QObject *parent)
    : QObject(parent)
    , m_asked(asked)
    , m_store(store)
    , m_lock(lock)
{
    if (group::Children *group = m_store->groupChildren())
        connect(group, &group::Children::copyChanged, this, &ChildRoom::groupChanged);
}

ChildRoom::~ChildRoom()
{
    keepConsonant();
}

TFImiona *ChildRoom::names() const
{
    return m_names;
}

FindLetter *ChildRoom::find() const
{
    return m_find;
}

Syllables *ChildRoom::syllables() const
{
    return m_syllables;
}

SayLetter *ChildRoom::say() const
{
    return m_say;
}

Words *ChildRoom::words() const
{
    return m_words;
}

void ChildRoom::start()
{
    family::adoptOldChoices();
    createWindows();
    const QList<family::Child> all = family::children();
    if (m_lock == Lock::ChildsMode) {
        m_child = new ChildMode(FOperacje);
        connect(m_child, &ChildMode::quitRequested, this, &ChildRoom::quitRequested);
        m_child->onParentPage = [this] { openParentPage(); };
        m_child->storeNotice = [store = m_store] {
            return store->opening() || (store->status().kept && store->waiting() == 0)
                           ? QString()
                           : store->statusText();
        };
        if (all.size() > 1)
            m_child->onNames = [this] { again(true); };
    }
    int first = all.size() == 1 ? all.constFirst().id : 0;
    for (const family::Child &c : all) {
        if (c.id == m_wanted)
            first = c.id;
    }
    if (first)
        begin(first);
    else
        makeNames(all);
    if (m_child) {
        m_child->show();
    } else {
        FOperacje->show();
    }
    if (m_names)
        showNames();
    emit started();
}

void ChildRoom::makeNames(const QList<family::Child> &all)
{
    QWidget *area = FOperacje->centralWidget();
    m_names = new TFImiona(all, m_child ? m_child->letterShare() : letterShareOf(FOperacje), area);
    connect(m_names, &TFImiona::chosen, this, &ChildRoom::begin);
    area->installEventFilter(this);
}

void ChildRoom::showNames()
{
    m_names->setGeometry(FOperacje->centralWidget()->rect());
    m_names->show();
    m_names->raise();
    if (m_child)
        m_child->Znak->raise();
}

void ChildRoom::groupChanged()
{
    // The teacher removed the child at the board: nothing more of it is kept, here or in the
    // group, and the names come back.
    if (m_playing && family::isGroupChild(m_playing) && !family::child(m_playing).id) {
        m_played = -1;
        again(true);
        return;
    }
    // The names a child waits at follow the group's; a child at the board plays on.
    if (m_names && !m_playing) {
        delete m_names;
        makeNames(family::children());
        showNames();
    }
}

bool ChildRoom::eventFilter(QObject *watched, QEvent *event)
{
    if (m_names && watched == m_names->parent() && event->type() == QEvent::Resize)
        m_names->setGeometry(m_names->parentWidget()->rect());
    return QObject::eventFilter(watched, event);
}

void ChildRoom::begin(int id)
{
    const family::Child chosen = family::child(id);
    if (!chosen.id || m_playing)
        return;
    m_playing = chosen.id;
    if (m_child && family::children().size() > 1)
        m_child->playing = chosen.name;
    if (m_names) {
        family::setLastChild(chosen.id);
        m_names->hide();
        m_names->deleteLater();
    }
    FParametry->setLook(chosen.plan.look);
    // A parent's change in the settings behind the gate is this child's from now on.
    connect(FParametry, &QDialog::finished, this, [this] {
        const family::Child child = family::child(m_playing);
        family::Plan plan = child.plan;
        plan.look = FParametry->look();
        group::Children *group = family::isGroupChild(child.id) ? m_store->groupChildren()
                                                                : nullptr;
        if (!group) {
            family::setPlan(m_playing, plan);
            return;
        }
        // A group's plans are kept on its server, and this computer's copy follows them.
        group->setPlan(child.id, plan, child.card,
                       [board = QPointer<QWidget>(FOperacje)](const QString &why) {
                           if (board && !why.isEmpty())
                               showErrorBox(QStringLiteral("Wygląd zmieniono tylko na tej "
                                                           "planszy, do jej zamknięcia: %1")
                                                    .arg(why),
                                            board);
                       });
    });

    activities::Setting setting;
    setting.board = FOperacje;
    setting.childAlone = m_child != nullptr;
    setting.plan = chosen.plan;
    setting.plan.activity = m_asked.value_or(chosen.plan.activity);
    setting.plan.switchAccess = m_switchAccess.value_or(chosen.plan.switchAccess);
    // The child no parent named, at the first consonant still: nothing says which consonants it
    // has met, so the words are every consonant's, as where no child is known.
    setting.noChild = family::onlyFirstChild() && chosen.plan.consonant == 0;
    setting.seed = FindLetter::seedFromEnvironment();
    setting.keep = [room = QPointer<ChildRoom>(this)](const results::Round &round) {
        if (room)
            room->record(round);
    };
    setting.weights = [store = m_store,
                       child = m_playing](std::function<void(const results::Weights &)> take) {
        store->summary(child, QDate::currentDate(), [take](const results::Summary &summary) {
            take(results::weightsFrom(summary));
        });
    };
    const activities::Made made = activities::make(setting);
    m_find = made.find;
    m_syllables = made.syllables;
    m_say = made.say;
    m_words = made.words;
    // The child comes back to the consonant it left; kept when the board goes, not at the
    // child's tap.
    if (m_syllables) {
        connect(m_syllables, &Syllables::consonantChosen, this,
                [this](int consonant) { m_played = consonant; });
    }
}

void ChildRoom::record(results::Round round)
{
    if (family::isGroupChild(m_playing) && !family::child(m_playing).id)
        return; // removed by the teacher a moment ago
    round.at = QDateTime::currentMSecsSinceEpoch();
    round.child = m_playing;
    m_store->record(round);
}

void ChildRoom::keepConsonant()
{
    if (!m_playing || m_played < 0)
        return;
    family::Plan plan = family::child(m_playing).plan;
    plan.consonant = m_played;
    m_played = -1;
    // Here at once, server or not; a group child's copy is the server's at the next poll, so the
    // place goes there too, and to the other computers from it.
    family::setPlan(m_playing, plan);
    if (group::Children *group = m_store->groupChildren(); group && family::isGroupChild(m_playing))
        group->addPlace(m_playing, plan.consonant);
}

void ChildRoom::openParentPage()
{
    // The page shows the consonant the child is at, and keeps it with the parent's changes.
    keepConsonant();
    TFRodzic page(m_store, FOperacje);
    page.openBehindTheGate();
    bool changed = false;
    connect(&page, &TFRodzic::changed, this, [&changed] { changed = true; });
    if (m_playing)
        page.chooseChild(m_playing);
    page.move(FOperacje->geometry().center() - QPoint(page.width(), page.height()) / 2);
    placeFrameAtPos(&page);
    page.exec();
    if (changed)
        again(false);
}

void ChildRoom::again(bool toNames)
{
    m_wanted = toNames ? 0 : m_playing;
    // Not from inside the gate's or the page's own handling, which belong to the board.
    QTimer::singleShot(0, this, [this] {
        closeBoard();
        start();
    });
}

void ChildRoom::closeBoard()
{
    keepConsonant();
    m_child = nullptr;
    m_playing = 0;
    destroyWindows();
}
