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

// Each child's card its own soft colour, so that a child also knows its card by colour.
const QColor kCardColors[] = {QColor(255, 226, 150), QColor(178, 223, 255), QColor(199, 236, 178),
                              QColor(255, 199, 206), QColor(222, 205, 255), QColor(255, 214, 170)};
static_assert(std::size(kCardColors) == family::kCardColours);

// The smallest letters a card is given before its name is cut short instead, and the most lines
// a name is broken into.
constexpr int kSmallestPixels = 12;
constexpr int kMostLines = 3;

// The name in lines that fit `room` pixels: broken between words, and inside a word only where
// the word alone is wider.
QStringList wrapped(const QString &name, const QFontMetrics &metrics, int room)
{
    QStringList lines;
    QString line;
    for (const QString &word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (metrics.horizontalAdvance(longer) <= room) {
            line = longer;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        QString rest = word;
        while (rest.size() > 1 && metrics.horizontalAdvance(rest) > room) {
            qsizetype n = rest.size() - 1;
            while (n > 1 && metrics.horizontalAdvance(rest.left(n)) > room)
                --n;
            if (n > 1 && rest[n].isLowSurrogate())
                --n;
            // A double name breaks after its hyphen.
            if (const qsizetype hyphen = rest.left(n).lastIndexOf(QLatin1Char('-')); hyphen > 0)
                n = hyphen + 1;
            lines << rest.left(n);
            rest = rest.mid(n);
        }
        line = rest;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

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
        card->setAccessibleName(children[i].name);
        card->setToolTip(children[i].name);
        card->setColor(kCardColors[children[i].card]);
        card->setCursor(Qt::PointingHandCursor);
        card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        card->setOnMouseDown(MouseDownHandler::of<&TFImiona::cardDown>(this));
        Uklad->addWidget(card, i / columns, i % columns);
        m_cards << card;
        m_ids << children[i].id;
        m_names << children[i].name;
    }
    m_columns = columns;
}

void TFImiona::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int rows = Uklad->rowCount();
    const int margin = std::min(width(), height()) / 12;
    // Below the parent's mark in the corner.
    const int top = std::max(margin, 96);
    Uklad->setContentsMargins(margin, top, margin, margin);
    Uklad->setSpacing(margin / 2);
    // The cards at once where the margins put them, as the fonts below are made for.
    Uklad->activate();
    const int cardHeight = (height() - top - margin - (rows - 1) * margin / 2) / std::max(rows, 1);
    const int cardWidth = (width() - 2 * margin - (m_columns - 1) * margin / 2) / m_columns;
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // As much of a card as a letter takes of its tile.
    font.setPixelSize(std::max(kSmallestPixels, qRound(m_letterShare * cardHeight)));
    // Each name as large as the cards' letters are, or smaller and over a few lines where it is
    // long, and cut short where even the smallest letters would leave its card: the board never
    // grows by a name.
    const int padding = std::max(8, margin / 4);
    const int room = std::max(1, cardWidth - 2 * padding);
    const int high = std::max(1, cardHeight - 2 * padding);
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        QFont own = font;
        QString caption;
        for (int pixels = font.pixelSize(); caption.isEmpty(); pixels -= std::max(1, pixels / 10)) {
            own.setPixelSize(std::max(kSmallestPixels, pixels));
            const QFontMetrics metrics(own);
            const QStringList lines = wrapped(m_names[i], metrics, room);
            if (lines.size() <= kMostLines && lines.size() * metrics.lineSpacing() <= high)
                caption = lines.join(QLatin1Char('\n'));
            else if (pixels <= kSmallestPixels)
                caption = metrics.elidedText(m_names[i], Qt::ElideRight, room);
        }
        m_cards[i]->setFont(own);
        m_cards[i]->setCaption(caption);
    }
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
        m_syllables = new Syllables(FOperacje, m_child ? Syllables::Keys::WaitForTheSet
                                                       : Syllables::Keys::ChooseAtOnce);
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
        m_say = new SayLetter(FOperacje,
                              m_child ? SayLetter::Marks::Held : SayLetter::Marks::Clicked,
                              FindLetter::seedFromEnvironment());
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
    m_find = new FindLetter(FOperacje, FindLetter::seedFromEnvironment());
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
