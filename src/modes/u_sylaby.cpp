// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "u_sylaby.h"

#include "logic/syllables.h"
#include "u_operacje.h"
#include "u_znajdz.h"
#include "widgets/panel.h"

#include <QResizeEvent>

namespace {

const QColor kKeyColor(192, 192, 192);
// The consonant in play, as a highlighter marks a word; the one to come, paler.
const QColor kMarkedKeyColor(255, 221, 87);
const QColor kNextKeyColor(255, 240, 184);

} // namespace

// The keys are built from syllables::consonants(), so a key's place in m_keys is its consonant's
// index there; mark() and Syllables::keyDown() turn one into the other by that rule alone.
TFSylaby::TFSylaby(QWidget *parent)
    : QWidget(parent)
{
    setupUi(this);
    const QStringList &consonants = syllables::consonants();
    for (int i = 0; i < consonants.size(); ++i) {
        auto *key = new Panel(this);
        key->setObjectName(QStringLiteral("S%1").arg(i + 1));
        key->setCaption(consonants[i].toUpper());
        key->setColor(kKeyColor);
        key->setCursor(Qt::PointingHandCursor);
        // With the size hints ignored the captions have no say in the grid, and the keys share its
        // room whatever letters they carry.
        key->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        // Two columns filled row by row: the fifth consonant, i = 4, lands in row 2, column 0.
        Uklad->addWidget(key, i / 2, i % 2);
        m_keys << key;
    }
    BZamkniete->setColor(kKeyColor);
    BPary->setColor(kKeyColor);
}

// The consonant in play wins where both arguments name the same key. A next of -1 matches no
// index, so calling with the default also takes away an earlier paler mark.
void TFSylaby::mark(int consonant, int next)
{
    for (int i = 0; i < m_keys.size(); ++i) {
        m_keys[i]->setColor(i == consonant ? kMarkedKeyColor
                            : i == next    ? kNextKeyColor
                                           : kKeyColor);
        m_keys[i]->setFrameShadow(i == consonant ? QFrame::Sunken : QFrame::Raised);
    }
}

// A set already on the tiles outranks a waiting switch, so the paler colour appears only while
// closed is false.
void TFSylaby::markClosed(bool closed, bool waiting)
{
    BZamkniete->setColor(closed ? kMarkedKeyColor : waiting ? kNextKeyColor : kKeyColor);
    BZamkniete->setFrameShadow(closed ? QFrame::Sunken : QFrame::Raised);
}

void TFSylaby::markPairs(bool pairs, bool waiting)
{
    BPary->setColor(pairs ? kMarkedKeyColor : waiting ? kNextKeyColor : kKeyColor);
    BPary->setFrameShadow(pairs ? QFrame::Sunken : QFrame::Raised);
}

// Every measure is written for a strip kWidth wide and multiplied by the scale: at 264 pixels the
// scale is 2, and the consonants' 30 pixel letters become 60.
void TFSylaby::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Laid out for its own width, also when the child's mode scales the board.
    const qreal s = width() / qreal(kWidth);
    Uklad->setContentsMargins(qRound(2 * s), qRound(2 * s), qRound(6 * s), qRound(2 * s));
    Uklad->setSpacing(qRound(4 * s));
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(qRound(30 * s));
    for (Panel *key : m_keys)
        key->setFont(font);
    // Two syllables and an arrow across both columns.
    font.setPixelSize(qRound(22 * s));
    BZamkniete->setFont(font);
    BPary->setFont(font);
}

// The strip and its handlers are in place before choose(0) fills the tiles and marks the first
// key. The signal choose() emits here reaches nobody, since no one can connect before the
// constructor returns; askedBy() therefore hands over the first state itself.
Syllables::Syllables(TFOperacje *board, Keys keys)
    : QObject(board)
    , m_board(board)
    , m_keys(keys)
{
    Spolgloski = new TFSylaby(board->centralWidget());
    // The big letter fills the window as it does on the board: the keys go with the tiles.
    board->PFull->installEventFilter(this);
    for (Panel *key : Spolgloski->keys())
        key->setOnMouseDown(MouseDownHandler::of<&Syllables::keyDown>(this));
    Spolgloski->BZamkniete->setOnMouseDown(MouseDownHandler::of<&Syllables::closedKeyDown>(this));
    Spolgloski->BPary->setOnMouseDown(MouseDownHandler::of<&Syllables::pairsKeyDown>(this));
    board->onCaseSwitch = [this] { switchCase(); };
    board->addStrip(Spolgloski, Qt::RightEdge, TFSylaby::kWidth);
    // Chosen on a board already up (a child's name card), the keys show with the tiles.
    if (board->isVisible())
        Spolgloski->setVisible(board->PFull->isHidden());
    choose(0);
}

// Watches the big panel only to swap the key strip in and out. The event is passed on to the base
// class, which does not consume it, so the panel still gets its own show or hide.
bool Syllables::eventFilter(QObject *watched, QEvent *event)
{
    const bool shownOrHidden = event->type() == QEvent::Show || event->type() == QEvent::Hide;
    if (watched == m_board->PFull && shownOrHidden)
        Spolgloski->setVisible(event->type() == QEvent::Hide);
    return QObject::eventFilter(watched, event);
}

// Joins two reasons for a dead tile: the consonant has no such syllable in the current set, or the
// plan leaves the vowel out. syllable() knows nothing of the plan, hence the second test.
QList<int> Syllables::unwritten() const
{
    QList<int> dead;
    for (int tile = 0; tile < kTileCount; ++tile) {
        if (syllable(tile).isEmpty() || outOfPlay(tile))
            dead << tile;
    }
    return dead;
}

bool Syllables::outOfPlay(int tile) const
{
    // m_notInPlay holds vowel numbers, which equal tile numbers in the open and closed sets. In
    // the pairs set a tile's number is not its vowel's, so it is translated first.
    return m_notInPlay.contains(m_set == Set::Pairs ? syllables::pairedVowel(tile) : tile);
}

QList<int> Syllables::tilesOutOfPlay() const
{
    QList<int> out;
    for (int tile = 0; tile < kTileCount; ++tile) {
        if (outOfPlay(tile))
            out << tile;
    }
    return out;
}

// The plan is not consulted here: a tile out of play still returns its syllable, and callers that
// need it blank ask outOfPlay() as well.
QString Syllables::syllable(int tile) const
{
    switch (m_set) {
    case Set::Closed:
        return syllables::closed(m_consonant, tile);
    case Set::Pairs:
        return syllables::paired(m_consonant, tile);
    case Set::Open:
        break;
    }
    return syllables::syllable(m_consonant, tile);
}

void Syllables::setClosed(bool closed)
{
    setSet(closed ? Set::Closed : Set::Open);
}

// The state is complete before the signal goes out, because listeners read unwritten() and
// tilesOutOfPlay() from it. The signal is sent even for the set already chosen, which the end of a
// set relies on in askedBy(). A waiting consonant is left as it is.
void Syllables::setSet(Set set)
{
    m_set = set;
    m_keyWaiting = Set::Open;
    markSets();
    showSyllables();
    emit setChosen(set);
}

void Syllables::markSets()
{
    Spolgloski->markClosed(m_set == Set::Closed, m_keyWaiting == Set::Closed);
    Spolgloski->markPairs(m_set == Set::Pairs, m_keyWaiting == Set::Pairs);
}

// Keeps m_set, so the new consonant appears in the same kind of syllables. m_consonant has to
// change before the signal, since the slots work out the dead tiles from it.
void Syllables::choose(int consonant)
{
    m_consonant = consonant;
    m_waiting = -1;
    Spolgloski->mark(consonant);
    showSyllables();
    emit consonantChosen(consonant);
}

void Syllables::askedBy(FindLetter *find)
{
    m_find = find;
    find->askForSyllables();
    // Only the plan's letters stay out for good; a consonant's dead tiles go with it.
    find->setNotInPlay(unwritten());
    // Two lists on purpose: the plan's tiles hold for the whole activity, while the fuller list
    // from unwritten() belongs to this consonant and set and is worked out anew at each start.
    const auto startOver = [this, find] {
        find->setNotInPlay(tilesOutOfPlay());
        find->startOver(unwritten());
    };
    // With find as the context object, Qt drops these connections when it is destroyed, so the
    // captured pointer is not used after that.
    connect(this, &Syllables::consonantChosen, find, startOver);
    connect(this, &Syllables::setChosen, find, startOver);
    connect(find, &FindLetter::setDone, this, [this] {
        // A switch waiting goes first, so that the next consonant comes as the child chose it.
        const bool switchSet = m_keyWaiting != Set::Open;
        if (switchSet) {
            // Pressing the key of the set on the tiles means going back: with Closed shown and
            // Closed waiting the result is Open. The field is set directly, not through setSet(),
            // so that a choose() below sends the one signal and the activity starts over once, not
            // twice.
            m_set = m_set == m_keyWaiting ? Set::Open : m_keyWaiting;
            m_keyWaiting = Set::Open;
            markSets();
        }
        // A consonant the child picked comes before the automatic next one, which wraps from the
        // last to the first by the remainder. Where the consonant stays and only the set switched,
        // setSet() redraws the tiles and sends the signal not yet sent above.
        if (m_waiting >= 0)
            choose(m_waiting);
        else if (m_nextAfterASet)
            choose(int((m_consonant + 1) % syllables::consonants().size()));
        else if (switchSet)
            setSet(m_set);
    });
}

void Syllables::setCapitals(bool capitals)
{
    m_capitals = capitals;
    showSyllables();
}

// Replaces the whole list and redraws, but emits nothing: an activity connected by askedBy() is
// given the new list at the next consonant or set.
void Syllables::setNotInPlay(const QList<int> &tiles)
{
    m_notInPlay = tiles;
    showSyllables();
}

void Syllables::showSyllables()
{
    const QList<Panel *> tiles = m_board->tilesByNumber();
    for (int i = 0; i < tiles.size(); ++i) {
        // A tile out of play is treated as an unwritten syllable from here on, so one empty string
        // blanks the caption, disables the tile and clears its sound.
        const QString syllable = outOfPlay(i) ? QString() : this->syllable(i);
        tiles[i]->setCaption(syllables::inCase(syllable, m_capitals));
        // A dead tile takes no click, from a hand or from assistive technology, and has no
        // sound: never its vowel's.
        tiles[i]->setEnabled(!syllable.isEmpty());
        tiles[i]->setProperty(kTileSoundProperty,
                              syllable.isEmpty() ? QByteArray() : syllables::soundPath(syllable));
    }
}

// Tiles and big panel are switched separately. While the tiles are hidden m_capitals stays, so
// they come back in the case they had.
void Syllables::switchCase()
{
    if (!m_board->P1->isHidden()) {
        m_capitals = !m_capitals;
        showSyllables();
    }
    Panel *big = m_board->PFull;
    if (!big->isHidden()) {
        const QString shown = big->caption();
        // The case is read from the caption itself: "pa" differs from its capitals and becomes
        // "PA", while "PA" equals them and goes back to "pa".
        big->setCaption(syllables::inCase(shown, shown != shown.toUpper()));
    }
}

void Syllables::keyDown(QObject *Sender, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    // A sender that is no consonant key gives -1 and is ignored.
    const int consonant = int(Spolgloski->keys().indexOf(qobject_cast<Panel *>(Sender)));
    if (consonant < 0)
        return;
    // Stars above zero mean a set is under way. The press is then only noted for the setDone
    // handler, and pressing the consonant in play takes an earlier choice back.
    if (m_keys == Keys::WaitForTheSet && m_find && m_find->stars() > 0) {
        m_waiting = consonant == m_consonant ? -1 : consonant;
        Spolgloski->mark(m_consonant, m_waiting);
        return;
    }
    // A press on the consonant already in play does nothing, as choose() would make the activity
    // start over.
    if (consonant != m_consonant)
        choose(consonant);
}

void Syllables::closedKeyDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    setKeyDown(Set::Closed);
}

void Syllables::pairsKeyDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    setKeyDown(Set::Pairs);
}

void Syllables::setKeyDown(Set keys)
{
    if (m_keys == Keys::WaitForTheSet && m_find && m_find->stars() > 0) {
        // A second press on the same key withdraws the switch, and a press on the other key
        // replaces it: with Closed waiting, the pairs' key leaves Pairs waiting.
        m_keyWaiting = m_keyWaiting == keys ? Set::Open : keys;
        markSets();
        return;
    }
    setSet(m_set == keys ? Set::Open : keys);
}
