// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "u_imiona.h"

#include "widgets/panel.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include <algorithm>
#include <iterator>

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

// All cards share this handler, so the sender tells which one was pressed. A sender that is not
// one of the cards gives index -1 and is ignored.
void TFImiona::cardDown(QObject *Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    const qsizetype i = m_cards.indexOf(qobject_cast<Panel *>(Sender));
    if (i >= 0)
        emit chosen(m_ids[i]);
}
