// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "u_wyrazy.h"

#include "logic/syllables.h"
#include "platform/sound.h"
#include "platform/soundfiles.h"
#include "platform/timer.h"
#include "u_operacje.h"
#include "widgets/panel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImageReader>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

// The tile's letter colour takes the first syllable; a blue a child tells from black and from
// the tile's grey takes the second, as the primers alternate them.
const QColor Words::kSecondColor(0, 90, 200);
// The syllable sounding, as a highlighter marks it.
const QColor Words::kLitColor(255, 221, 87);

namespace {

// A syllable's sound takes this long before the next: the recordings are under a second.
constexpr int kStepMs = 900;

} // namespace

TFWyrazy::TFWyrazy(QWidget *parent)
    : QWidget(parent)
{
    setupUi(this);
}

// The scale comes from the height alone: a strip 128 pixels high gives 2, so the key becomes 240
// by 112 with 44 pixel letters.
void TFWyrazy::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Laid out for its own height, also when the child's mode scales the board.
    const qreal s = height() / qreal(kHeight);
    BDalej->setFixedSize(qRound(120 * s), qRound(56 * s));
    QFont font = BDalej->font();
    font.setPixelSize(qRound(22 * s));
    BDalej->setFont(font);
    Uklad->setContentsMargins(qRound(8 * s), qRound(4 * s), qRound(8 * s), qRound(4 * s));
}

// The timer is made before the event filters go in, because the filter stops it when the big panel
// hides. The closing choose() allows every tile and consonant, so the board has words before any
// plan is given.
Words::Words(TFOperacje *board)
    : QObject(board)
    , m_board(board)
{
    TimerSylaba = namedTimer(this, "TimerSylaba", kStepMs, Ticks::Repeatedly, this, &Words::step);
    for (Panel *tile : board->tilesByNumber()) {
        tile->setOnMouseDown(MouseDownHandler::of<&Words::tileDown>(this));
        tile->installEventFilter(this);
    }
    board->PFull->installEventFilter(this);
    board->onCaseSwitch = [this] { switchCase(); };
    std::array<bool, kTileCount> every;
    every.fill(true);
    choose(every, int(syllables::consonants().size()) - 1);
}

// lastConsonant is an index and is included: 2 admits consonants 0, 1 and 2. A number past the end
// is cut to the list. Known syllables and weights set earlier stay in force, as arrange() applies
// them to the new plan.
void Words::choose(const std::array<bool, kTileCount> &tiles, int lastConsonant)
{
    QList<int> consonants;
    for (int c = 0; c <= lastConsonant && c < syllables::consonants().size(); ++c)
        consonants << c;
    m_plan = words::within(tiles, consonants);
    arrange(true);
}

// From the first call on m_known holds a value, and even an empty list filters; without a value
// arrange() lets every word through.
void Words::keepKnownOnly(const QStringList &known, bool showAgain)
{
    m_known = known;
    arrange(showAgain);
}

void Words::weight(const QStringList &missed, const QStringList &known, bool showAgain)
{
    m_missedWords = missed;
    m_knownWords = known;
    arrange(showAgain);
}

// Rebuilds m_all from m_plan in three steps: filter by known syllables, fall back to the whole
// plan if nothing is left, sort by the record. Without showAgain the words on the tiles and
// m_first stay, and the new order is first seen at nextSet().
void Words::arrange(bool showAgain)
{
    QList<words::Word> from;
    for (const words::Word &word : std::as_const(m_plan)) {
        const bool known = !m_known
                           || std::all_of(word.syllables.cbegin(), word.syllables.cend(),
                                          [this](const words::Syllable &syllable) {
                                              return syllable.consonant < 0
                                                     || m_known->contains(syllable.text);
                                          });
        if (known)
            from << word;
    }
    // A child who knows no whole word yet still gets a board to read, never an empty one.
    if (from.isEmpty())
        from = m_plan;
    // Lower ranks come first: missed 0, unrecorded 1, known 2. A word in both lists counts as
    // missed. These are whole words, unlike the syllables in m_known.
    const auto rank = [this](const words::Word &word) {
        if (m_missedWords.contains(word.text))
            return 0;
        return m_knownWords.contains(word.text) ? 2 : 1;
    };
    // The sort must be stable to keep the plan's order within a rank: A known, B unrecorded, C
    // missed, D unrecorded become C, B, D, A.
    std::stable_sort(from.begin(), from.end(), [&rank](const words::Word &a, const words::Word &b) {
        return rank(a) < rank(b);
    });
    m_all = from;
    // Comes before the early return, since the number of planned words may have crossed nine even
    // when the tiles stay as they are.
    updateNextKey();
    if (!showAgain)
        return;
    m_first = 0;
    const QList<words::Word> before = m_words;
    m_words = m_all.mid(0, kTileCount);
    showWords();
    // Listeners hear of a change only if the texts or their order differ, so arranging the same
    // nine again does not disturb them.
    if (!std::equal(before.cbegin(), before.cend(), m_words.cbegin(), m_words.cend(),
                    [](const words::Word &a, const words::Word &b) { return a.text == b.text; }))
        emit setChanged();
}

void Words::offerNextSet()
{
    Pasek = new TFWyrazy(m_board->centralWidget());
    connect(Pasek->BDalej, &QPushButton::clicked, this, [this] {
        // A word up stays the one presented: its case and its reading go on with it.
        if (m_board->PFull->isHidden())
            nextSet();
    });
    m_board->addStrip(Pasek, Qt::BottomEdge, TFWyrazy::kHeight);
    // Qt leaves a child added to a visible parent hidden until it is shown explicitly.
    if (m_board->isVisible())
        Pasek->show();
    // Earlier calls did nothing while Pasek was null, so the key gets its first state here.
    updateNextKey();
}

void Words::updateNextKey()
{
    if (Pasek)
        Pasek->BDalej->setEnabled(m_all.size() > kTileCount && m_board->PFull->isHidden());
}

// With 20 words m_first goes 0, 9, 18 and then back to 0.
void Words::nextSet()
{
    // Nine words or fewer: the same ones again.
    if (m_all.size() <= kTileCount)
        return;
    m_first += kTileCount;
    if (m_first >= m_all.size())
        m_first = 0;
    // The last set fills up from the first words, so that every tile holds one.
    m_words.clear();
    // The remainder wraps the last set: from 18 of 20 words it takes 18 and 19, then 0 to 6. As
    // there are more than nine words, no entry is taken twice in one set.
    for (int i = 0; i < kTileCount; ++i)
        m_words << m_all[(m_first + i) % m_all.size()];
    showWords();
    emit setChanged();
}

// Words fill the tiles from the first without gaps, so with six words the blank tiles are 6, 7 and
// 8.
QList<int> Words::blank() const
{
    QList<int> tiles;
    for (int tile = int(m_words.size()); tile < kTileCount; ++tile)
        tiles << tile;
    return tiles;
}

QString Words::textOf(int tile) const
{
    return tile >= 0 && tile < m_words.size() ? m_words[tile].text : QString();
}

QByteArray Words::soundOf(int tile) const
{
    return tile >= 0 && tile < m_words.size() ? words::soundPath(m_words[tile].text)
                                               : QByteArray();
}

// Only the tiles are redrawn; a word on the big panel takes the new case when showBig() next runs.
void Words::setCapitals(bool capitals)
{
    m_capitals = capitals;
    showWords();
}

// Counting from 0, odd syllables get the second colour and even ones keep the tile's own. A lit
// odd syllable carries both styles, and a lit of -1 matches none.
QString Words::marked(const words::Word &word, bool capitals, int lit)
{
    QString html;
    for (int i = 0; i < word.syllables.size(); ++i) {
        // The case is changed before escaping; the other way round, capitals would alter the names
        // of the HTML entities too.
        const QString text = syllables::inCase(word.syllables[i].text, capitals).toHtmlEscaped();
        QString style;
        if (i % 2 == 1)
            style += QStringLiteral("color:%1;").arg(kSecondColor.name());
        if (i == lit)
            style += QStringLiteral("background-color:%1;").arg(kLitColor.name());
        html += style.isEmpty() ? text
                                : QStringLiteral("<span style=\"%1\">%2</span>").arg(style, text);
    }
    return html;
}

// Fills the tiles from m_words by position; a tile past the end is blanked, disabled and left
// without a sound. Each word must have at least one syllable, as the first one supplies the tile's
// sound.
void Words::showWords()
{
    const QList<Panel *> tiles = m_board->tilesByNumber();
    for (int i = 0; i < tiles.size(); ++i) {
        const words::Word *word = i < m_words.size() ? &m_words[i] : nullptr;
        tiles[i]->setTextFormat(Qt::RichText);
        tiles[i]->setCaption(word ? marked(*word, m_capitals) : QString());
        // The marks are markup: the word itself names the tile.
        tiles[i]->setAccessibleName(word ? word->text : QString());
        tiles[i]->setEnabled(word);
        // The board sounds the first syllable; the reading's timer the rest.
        tiles[i]->setProperty(kTileSoundProperty,
                              word ? words::soundPath(word->syllables[0]) : QByteArray());
    }
    // The longest word may have changed, so the size is worked out again with each new set.
    fitFont();
}

void Words::fitFont()
{
    // One size for every tile, the longest word's, so that the words keep their proportions.
    const QList<Panel *> tiles = m_board->tilesByNumber();
    QFont font = tiles[0]->font();
    // The board's size is remembered once, before the words shrink it. Each fitting starts from it
    // and not from the current font, so shorter words can grow back.
    if (m_letterSize <= 0)
        m_letterSize = font.pointSize();
    // A tenth of the width stays free: 200 pixels leave 180. Before the tiles have a width nothing
    // is fitted, and the resize event of P1 brings another call.
    const int room = tiles[0]->contentsRect().width() * 9 / 10;
    if (room <= 0 || m_letterSize <= 0)
        return;
    int size = m_letterSize;
    // Goes down a point at a time until every word fits, and stops at 6 points whether they fit or
    // not. Words are measured in capitals, so that switching the case needs no new size.
    for (font.setPointSize(size); size > 6; font.setPointSize(--size)) {
        const QFontMetrics metrics(font);
        bool fits = true;
        for (const words::Word &word : m_words)
            fits = fits && metrics.horizontalAdvance(word.text.toUpper()) <= room;
        if (fits)
            break;
    }
    // Setting the font sends P1 a FontChange at once. Without this flag eventFilter() would take
    // the shrunken size for the parent's choice and fit from it.
    m_fitting = true;
    for (Panel *tile : tiles)
        tile->setFont(font);
    m_fitting = false;
}

// P1 stands for all the tiles in the resize and font checks, which saves fitting once for each
// tile. Events are only observed here and go on to their widgets.
bool Words::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_board->P1 && event->type() == QEvent::Resize)
        fitFont();
    // The parent chose another size of letters: the words fit from it.
    if (watched == m_board->P1 && event->type() == QEvent::FontChange && !m_fitting) {
        m_letterSize = m_board->P1->font().pointSize();
        fitFont();
    }
    // Closing the big word ends its reading. With m_presented at -1, step(), showPicture() and
    // switchCase() leave the big panel alone.
    if (watched == m_board->PFull && event->type() == QEvent::Hide) {
        TimerSylaba->stop();
        m_presented = -1;
        m_lit = -1;
    }
    if (watched == m_board->PFull
        && (event->type() == QEvent::Hide || event->type() == QEvent::Show))
        updateNextKey();
    return QObject::eventFilter(watched, event);
}

// The signal follows present(), so that listeners find the word already up. A press on a blank
// tile is dropped without a signal.
void Words::tileDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                     int Y)
{
    auto *tile = qobject_cast<Panel *>(Sender);
    const int number = int(m_board->tilesByNumber().indexOf(tile));
    if (number < 0 || number >= m_words.size())
        return;
    present(tile, Button, Shift, X, Y);
    emit presented(number);
}

qint64 Words::present(Panel *tile, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x,
                      int y)
{
    const int number = int(m_board->tilesByNumber().indexOf(tile));
    if (number < 0 || number >= m_words.size())
        return -1;
    // The board handles the press first, as for a letter, and sounds the tile's first syllable;
    // showBig() must come after it to leave the whole word on the panel.
    m_board->P1MouseDown(tile, button, modifiers, x, y);
    m_presented = number;
    // The first syllable is the one the board is sounding, so it is lit now and the timer's first
    // tick goes on with number 1.
    m_lit = 0;
    m_next = 1;
    m_picture = true;
    showBig();
    if (m_board->settings().voiceOff())
        return 0;
    TimerSylaba->start();
    const words::Word &word = m_words[number];
    const qint64 whole = wavDurationMs(resolveSoundFile(words::soundPath(word.text)));
    // Each syllable takes one step and the whole word follows: two syllables and a recording of
    // 700 ms give 2 * 900 + 700 = 2500. If the recording's length cannot be told the result is -1,
    // though the reading has started all the same.
    return whole < 0 ? -1 : qint64(word.syllables.size()) * kStepMs + whole;
}

void Words::showUnread(int tile)
{
    if (tile < 0 || tile >= m_words.size())
        return;
    // A reading still running would light and sound syllables of a word that is meant to be read
    // by the child.
    TimerSylaba->stop();
    m_presented = tile;
    m_lit = -1;
    m_picture = false;
    showBig();
}

// Redraws only while a word is up. The flag lasts until present() or showUnread() sets it again.
void Words::showPicture()
{
    m_picture = true;
    if (m_presented >= 0 && !m_board->PFull->isHidden())
        showBig();
}

// One tick of the reading. With three syllables, ticks one and two light and sound numbers 1 and
// 2; the third finds m_next at 3, puts the light out, sounds the whole word and stops the timer.
void Words::step()
{
    if (m_presented < 0) {
        TimerSylaba->stop();
        return;
    }
    const words::Word &word = m_words[m_presented];
    QByteArray sound;
    if (m_next < word.syllables.size()) {
        m_lit = m_next;
        sound = words::soundPath(word.syllables[m_next]);
    } else {
        m_lit = -1;
        sound = words::soundPath(word.text);
        TimerSylaba->stop();
    }
    ++m_next;
    showBig();
    Panel *tile = m_board->tilesByNumber()[m_presented];
    // One notice a word: the syllables after one that cannot be played would each say it again.
    const auto failed = [this, tile] {
        TimerSylaba->stop();
        m_board->reportSoundFailure(tile);
    };
    // A failure can be known at once, from the return value, or later through the callback; both
    // end the reading in the same way.
    if (!playSoundAsync(sound, this, failed))
        failed();
}

// Draws the big panel afresh from m_presented, m_picture, m_capitals and m_lit, so callers change
// these first. m_presented must be a valid index into m_words: callers either have just set it or
// check that it is not negative.
void Words::showBig()
{
    const words::Word &word = m_words[m_presented];
    Panel *big = m_board->PFull;
    big->setTextFormat(Qt::RichText);
    QString html;
    if (m_picture && !word.picture.isEmpty()) {
        // The emoji are a little wider than high: drawn square they would look squeezed.
        const int height = big->height() / 3;
        // Takes the proportions from the file. On a panel 600 high the picture is 200 high, and
        // one of 136 by 128 becomes 212 wide in whole numbers. A size that cannot be read gives a
        // square, which also avoids dividing by zero.
        const QSize size = QImageReader(word.picture).size();
        const int width = size.isEmpty() ? height : height * size.width() / size.height();
        html += QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\"><br>")
                        .arg(word.picture)
                        .arg(width)
                        .arg(height);
    }
    html += marked(word, m_capitals, m_lit);
    big->setCaption(html);
    // The caption is markup, so the plain word is given as the name for assistive technology.
    big->setAccessibleName(syllables::inCase(word.text, m_capitals));
}

// The tiles are redrawn even under a big word, so both are in the same case when it closes. The
// syllable lit stays lit, as showBig() draws it from m_lit.
void Words::switchCase()
{
    m_capitals = !m_capitals;
    showWords();
    if (m_presented >= 0 && !m_board->PFull->isHidden())
        showBig();
}
