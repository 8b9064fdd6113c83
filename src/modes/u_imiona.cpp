// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "u_imiona.h"

#include "logic/results.h"
#include "okna.h"
#include "platform/windowsystem.h"
#include "u_dziecko.h"
#include "u_operacje.h"
#include "u_parametry.h"
#include "u_powiedz.h"
#include "u_rodzic.h"
#include "u_sylaby.h"
#include "u_znajdz.h"
#include "widgets/panel.h"

#include <QDateTime>
#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QTimer>

namespace {

// Each card its own soft colour, so that a child also knows its card by colour.
const QColor kCardColors[] = {QColor(255, 226, 150), QColor(178, 223, 255), QColor(199, 236, 178),
                              QColor(255, 199, 206), QColor(222, 205, 255), QColor(255, 214, 170)};

} // namespace

TFImiona::TFImiona(const QList<family::Child> &children, qreal letterShare, QWidget *parent)
    : QWidget(parent)
    , m_letterShare(letterShare)
{
    setupUi(this);
    const int columns = children.size() <= 4 ? 2 : 3;
    for (int i = 0; i < children.size(); ++i) {
        auto *card = new Panel(this);
        card->setObjectName(QStringLiteral("Imie%1").arg(i + 1));
        card->setCaption(children[i].name);
        card->setColor(kCardColors[i % std::size(kCardColors)]);
        card->setCursor(Qt::PointingHandCursor);
        card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        card->setOnMouseDown(MouseDownHandler::of<&TFImiona::cardDown>(this));
        Uklad->addWidget(card, i / columns, i % columns);
        m_cards << card;
        m_ids << children[i].id;
    }
}

void TFImiona::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int margin = std::min(width(), height()) / 12;
    // Below the parent's mark in the corner.
    Uklad->setContentsMargins(margin, std::max(margin, 96), margin, margin);
    Uklad->setSpacing(margin / 2);
    // The cards at once where the margins put them, for their fonts.
    Uklad->activate();
    if (m_cards.isEmpty())
        return;
    // The letters take as much of a card as a letter of its tile, and the longest name still
    // fits its card, smaller where it would not.
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    int pixels = std::max(12, qRound(m_letterShare * m_cards[0]->height()));
    font.setPixelSize(pixels);
    int widest = 0;
    for (const Panel *card : m_cards)
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(card->caption()));
    const int room = m_cards[0]->width() * 9 / 10;
    if (widest > room)
        pixels = std::max(12, pixels * room / widest);
    font.setPixelSize(pixels);
    for (Panel *card : m_cards)
        card->setFont(font);
}

void TFImiona::cardDown(QObject *Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    const qsizetype i = m_cards.indexOf(qobject_cast<Panel *>(Sender));
    if (i >= 0)
        emit chosen(m_ids[i]);
}

ChildRoom::ChildRoom(AskedActivities asked, results::Store *store, Lock lock, QObject *parent)
    : QObject(parent)
    , m_asked(asked)
    , m_store(store)
    , m_lock(lock)
{ }

ChildRoom::~ChildRoom()
{
    keepConsonant();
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
        if (all.size() > 1)
            m_child->onNames = [this] { again(true); };
    }
    int first = all.size() == 1 ? all.constFirst().id : 0;
    for (const family::Child &c : all) {
        if (c.id == m_wanted)
            first = c.id;
    }
    if (first) {
        begin(first);
    } else {
        QWidget *area = FOperacje->centralWidget();
        m_names = new TFImiona(all, m_child ? m_child->letterShare() : letterShareOf(FOperacje),
                               area);
        connect(m_names, &TFImiona::chosen, this, &ChildRoom::begin);
        area->installEventFilter(this);
    }
    if (m_child) {
        m_child->show();
    } else {
        FOperacje->show();
    }
    if (m_names) {
        m_names->setGeometry(FOperacje->centralWidget()->rect());
        m_names->show();
        m_names->raise();
        if (m_child)
            m_child->Znak->raise();
    }
    emit started();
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
        family::Plan plan = family::child(m_playing).plan;
        plan.look = FParametry->look();
        family::setPlan(m_playing, plan);
    });

    using Activity = family::Activity;
    Activity activity = chosen.plan.activity;
    if (m_asked.find)
        activity = m_asked.syllables ? Activity::FindSyllable : Activity::FindLetter;
    else if (m_asked.syllables)
        activity = Activity::Syllables;
    else if (m_asked.say)
        activity = Activity::Say;
    const QList<int> out = chosen.plan.leftOut();
    const bool syllables = activity == Activity::Syllables || activity == Activity::FindSyllable;
    if (syllables) {
        m_syllables = new Syllables(FOperacje, m_child);
        m_syllables->setNotInPlay(out);
        m_syllables->setCapitals(chosen.plan.capitals);
        m_syllables->choose(chosen.plan.consonant);
        m_syllables->setNextConsonantAfterASet(chosen.plan.nextConsonant);
        // The child comes back to the consonant it left; kept when the board goes, not at the
        // child's tap.
        connect(m_syllables, &Syllables::consonantChosen, this,
                [this](int consonant) { m_played = consonant; });
    } else {
        leaveOutOfPlay(FOperacje, out);
        if (chosen.plan.capitals)
            FOperacje->PowiekszLitery_na_9_panelach();
    }
    if (activity == Activity::Say) {
        m_say = new SayLetter(FOperacje, m_child, FindLetter::seedFromEnvironment());
        m_say->setNotInPlay(out);
        connect(m_say, &SayLetter::roundEnded, this, [this](int tile, bool right) {
            record(results::kSay, tile,
                   {right ? results::Answer {tile,
                                             FOperacje->tilesByNumber()[tile]->caption().toLower()}
                          : results::Answer {-1, {}}});
        });
        return;
    }
    if (activity != Activity::FindLetter && activity != Activity::FindSyllable)
        return;
    m_find = new FindLetter(FOperacje, m_child, FindLetter::seedFromEnvironment());
    m_find->setNotInPlay(out);
    const QString name = syllables ? results::kFindSyllable : results::kFindLetter;
    connect(m_find, &FindLetter::roundEnded, this,
            [this, name](int asked, const QList<int> &chosenTiles, const QList<qint64> &at) {
                QList<results::Answer> answers;
                for (int i = 0; i < chosenTiles.size(); ++i) {
                    const int tile = chosenTiles[i];
                    answers << results::Answer {
                            tile, FOperacje->tilesByNumber()[tile]->caption().toLower(),
                            at.value(i)};
                }
                record(name, asked, answers);
            });
    if (syllables) {
        m_syllables->askedBy(m_find);
        return;
    }
    // The record of earlier days, read off the click's path; it weights the sets once it comes.
    m_store->summary(m_playing, QDate::currentDate(),
                     [find = m_find](const results::Summary &summary) {
                         const results::Weights weights = results::weightsFrom(summary);
                         if (find && (!weights.missed.isEmpty() || !weights.known.isEmpty()))
                             find->rememberEarlierDays(weights.missed, weights.known);
                     });
}

void ChildRoom::record(const QString &activity, int asked, const QList<results::Answer> &answers)
{
    results::Round round;
    round.at = QDateTime::currentMSecsSinceEpoch();
    round.child = m_playing;
    round.activity = activity;
    round.tile = asked;
    round.asked = FOperacje->tilesByNumber()[asked]->caption().toLower();
    round.answers = answers;
    m_store->record(round);
}

void ChildRoom::keepConsonant()
{
    if (!m_playing || m_played < 0)
        return;
    family::Plan plan = family::child(m_playing).plan;
    plan.consonant = m_played;
    m_played = -1;
    family::setPlan(m_playing, plan);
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
