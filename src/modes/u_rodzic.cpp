// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "u_rodzic.h"

#include "activities.h"
#include "logic/choices.h"
#include "logic/group.h"
#include "logic/syllables.h"
#include "platform/messages.h"
#include "platform/windowsystem.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a level is added. A value outside the three gives an empty text.
QString levelName(results::Level level)
{
    switch (level) {
    case results::Level::New:
        return QStringLiteral("nowa");
    case results::Level::Practising:
        return QStringLiteral("ćwiczy");
    case results::Level::Known:
        return QStringLiteral("umie");
    }
    return {};
}

// A name as long as a name may be still leaves the page its width.
QString shortened(const QWidget *where, const QString &name)
{
    return where->fontMetrics().elidedText(name, Qt::ElideRight, 260);
}

// The caller passes today in, so the result depends on the two dates alone. A day the child has no
// record of is an invalid QDate and gives a dash. With today 6 March 2026, the 6th gives "dziś",
// the 5th "wczoraj" and the 4th its full date. The Polish locale is named outright, so the month
// does not follow the system's language.
QString dayName(QDate day, QDate today)
{
    if (!day.isValid())
        return QStringLiteral("—");
    if (day == today)
        return QStringLiteral("dziś");
    if (day == today.addDays(-1))
        return QStringLiteral("wczoraj");
    return QLocale(QLocale::Polish).toString(day, QStringLiteral("d MMMM yyyy"));
}

// "2,4 s": to a tenth, with the decimal comma.
QString secondsName(qint64 ms)
{
    // A negative time stands for none measured. Zero is a real value and gives "0,0 s".
    if (ms < 0)
        return QStringLiteral("—");
    // Adding 50 before the integer division rounds to the nearest tenth: 2449 ms gives 24 and "2,4
    // s", 2450 ms gives 25 and "2,5 s". Splitting the tenths with / and % puts the comma in
    // without asking any locale.
    const qint64 tenths = (ms + 50) / 100;
    return QStringLiteral("%1,%2 s").arg(tenths / 10).arg(tenths % 10);
}

// This text and the words' one below serve twice: the constructor shows them before any figures
// have come, and showSyllables and showWords put them back when a summary has no consonants or no
// words.
const QString kNoSyllablesYet
        = QStringLiteral("Tu pokażą się sylaby z „Znajdź sylabę”, spółgłoska po spółgłosce.");
const QString kNoWordsYet = QStringLiteral("Tu pokażą się wyrazy, które dziecko słyszało, "
                                           "znajdowało i czytało.");

// Known in green and practising in amber, as a teacher's marks are.
const QString kEveryChildHere = QStringLiteral("wszystkich dzieci z tego komputera");
// The group's grid and the words' table take these two colours from here. showSummary and
// showSyllables write the same values out themselves, so a new shade has to be set there as well
// for the tabs to agree.
const QColor kKnownColour(0xd4, 0xed, 0xda);
const QColor kPractisingColour(0xff, 0xf0, 0xc2);

// The three activities that work on words. showChoicesFor enables the known-syllables box by this,
// and showSummary opens the words' tab by it, so a further word activity belongs in this list.
bool isWords(family::Activity activity)
{
    return activity == family::Activity::Words || activity == family::Activity::FindWord
           || activity == family::Activity::SayWord;
}

} // namespace

// Draws one bar a day with a line of first-try shares over it. Only the days, today's date and the
// empty text are stored; bars() and axisCounts() work the geometry out again at each paint, so a
// resize needs no code of its own. The text set here holds until showPlot gives another.
FirstTryPlot::FirstTryPlot(QWidget *parent)
    : QWidget(parent)
    , m_emptyText(QStringLiteral("W ostatnich tygodniach nie ma jeszcze odpowiedzi."))
{
    // area() takes 16 pixels above and 20 below, so at this height 84 remain for the plot and
    // about 67 of them for the bars.
    setMinimumHeight(120);
    // The plot is painted by hand, so without this name a screen reader would find nothing to
    // read.
    setAccessibleName(QStringLiteral("Odpowiedzi za pierwszym razem, dzień po dniu"));
}

// Today comes with the days because the axis ends at it and each bar's place is counted back from
// it. update() only schedules a paint, so showPlot may call this and setEmptyText one after the
// other and the plot is drawn once.
void FirstTryPlot::setDays(const QList<results::DayPoint> &days, QDate today)
{
    m_days = days;
    m_today = today;
    update();
}

void FirstTryPlot::setEmptyText(const QString &text)
{
    m_emptyText = text;
    update();
}

QRectF FirstTryPlot::area() const
{
    // Room for the counts on the left, the shares on the right, the bars' counts above and the
    // days below.
    return QRectF(rect()).adjusted(30, 16, -38, -20);
}

// Both the bars and the lines of the counts' axis are scaled by this height, while the shares use
// the whole area. In an area 100 pixels high the tallest count stands at 80 and the 100% mark at
// 100.
qreal FirstTryPlot::countsHeight(const QRectF &area)
{
    // The bars leave the top fifth to their counts, below the line's 100%.
    return area.height() * 0.8;
}

// Gives the counts marked on the left axis, from 0 up to the first multiple of the step that
// covers the busiest day. With 7 rounds at most, step 1 reaches 4 and step 2 reaches 8, so the
// marks are 0, 2, 4, 6, 8. With 30, steps 1, 2 and 5 fall short and 10 reaches 40, giving 0, 10,
// 20, 30.
QList<int> FirstTryPlot::axisCounts() const
{
    // Starting at 1 gives an axis of 0 and 1 even with no days at all, so the last count, which
    // bars() divides by, is at least 1.
    int most = 1;
    for (const results::DayPoint &d : m_days)
        most = std::max(most, d.rounds);
    // A round step (1, 2, 5, 10, 20, 50…) that marks the axis four times at most.
    int step = 1;
    // The inner break leaves only the loop over 1, 2, 5; the outer condition then sees that the
    // step is large enough and ends too. Up to 4 rounds the loop does not run and the step stays
    // 1.
    for (int scale = 1; step * 4 < most; scale *= 10) {
        for (int s : {1, 2, 5}) {
            step = s * scale;
            if (step * 4 >= most)
                break;
        }
    }
    QList<int> counts;
    // The bound is most + step so that the last mark reaches the busiest day or passes it: 7
    // rounds with step 2 run to 8, and 8 rounds also stop at 8.
    for (int count = 0; count < most + step; count += step)
        counts << count;
    return counts;
}

// Turns the stored days into rectangles and points in widget coordinates. Each calendar day owns a
// slot of equal width, whether it was played or not, so gaps between bars are days without rounds.
QList<FirstTryPlot::Bar> FirstTryPlot::bars() const
{
    const QRectF place = area();
    const int n = results::kPlotDays;
    const qreal slot = place.width() / n;
    const qreal top = axisCounts().constLast();
    // The window holds n days with today as the last, hence the + 1: today has index n - 1 and
    // this first day index 0.
    const QDate first = m_today.addDays(-n + 1);
    const qreal height = countsHeight(place);
    QList<Bar> list;
    for (const results::DayPoint &d : m_days) {
        const qint64 index = first.daysTo(d.day);
        // Days before the window or after today have no slot. A day without rounds is dropped as
        // well, since its share below would divide by zero.
        if (index < 0 || index >= n || d.rounds <= 0)
            continue;
        // The bar takes the middle 70% of its slot and leaves 15% free on each side.
        const qreal x = place.left() + index * slot + slot * 0.15;
        const qreal w = slot * 0.7;
        // With an area 100 pixels high, an axis up to 8 and a day of 6 rounds, 3 of them right at
        // the first try, the bar is 80 * 6 / 8 = 60 high and its green part 30. The point of the
        // share stands at 100 * 3 / 6 = 50, on the right axis's scale. The real-valued height
        // comes first in each product, so no integer division cuts the result.
        const qreal all = height * d.rounds / top;
        const qreal right = height * d.firstTry / top;
        list << Bar {d, QRectF(x, place.bottom() - all, w, all),
                     QRectF(x, place.bottom() - right, w, right),
                     QPointF(x + w / 2, place.bottom() - place.height() * d.firstTry / d.rounds)};
    }
    return list;
}

// Paints from back to front: axis lines and labels, then bars, the line with its dots, the bars'
// counts, and the days below. The order matters, since each layer is meant to cover the one before
// it.
void FirstTryPlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    const QRectF place = area();
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    p.setFont(small);
    const QColor text = palette().color(QPalette::Text);
    const QColor share(0x1f, 0x5f, 0xbf);

    // The counts on the left, with a faint line each; the shares on the right. An empty plot
    // has the baseline alone.
    const QList<Bar> drawn = bars();
    // For an empty plot the list holds only 0, and the max(1, …) in the loop keeps the division by
    // its last count from being one by zero.
    const QList<int> counts = drawn.isEmpty() ? QList<int> {0} : axisCounts();
    for (int count : counts) {
        // The same formula as a bar's height in bars(), so the line for 6 meets the top of a bar
        // of 6 rounds. Changing the scale in one place alone would make the axis lie.
        const qreal y
                = place.bottom() - countsHeight(place) * count / std::max(1, counts.constLast());
        p.setPen(count ? QColor(0xe6, 0xe6, 0xe6) : palette().color(QPalette::Mid));
        p.drawLine(QPointF(place.left(), y), QPointF(place.right(), y));
        p.setPen(text);
        if (!drawn.isEmpty())
            p.drawText(QRectF(0, y - 9, place.left() - 4, 18), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(count));
    }
    p.setPen(share);
    for (int percent : drawn.isEmpty() ? QList<int>() : QList<int> {0, 50, 100}) {
        // The shares run over the full height, unlike the counts, so 100% lies above the highest
        // count's line.
        const qreal y = place.bottom() - place.height() * percent / 100;
        p.drawText(QRectF(place.right() + 4, y - 9, 34, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1%").arg(percent));
    }

    // The days' counts a size smaller still, so that two days side by side stay apart.
    small.setPointSizeF(font().pointSizeF() * 0.75);
    p.setFont(small);
    // The points are joined in the order the days were given, so setDays needs them from oldest to
    // newest for the line to run left to right. A day without rounds has no point, and the line
    // passes straight over its slot.
    QPolygonF line;
    for (const Bar &bar : drawn) {
        // The grey bar is drawn first over all the day's rounds. The green one shares its bottom
        // edge and covers the first-try part, so the grey left in view is the rounds that took
        // more than one try.
        p.fillRect(bar.all, QColor(0xd0, 0xd0, 0xd0));
        p.fillRect(bar.firstTry, QColor(0x2e, 0x9e, 0x44));
        line << bar.share;
    }
    p.setPen(QPen(share, 1.5));
    p.drawPolyline(line);
    p.setBrush(share);
    for (const QPointF &at : std::as_const(line))
        p.drawEllipse(at, 2.5, 2.5);
    // The counts over the line, each on a patch of the background, so that a share near the top
    // hides none.
    p.setPen(text);
    for (const Bar &bar : drawn) {
        const QString count = QString::number(bar.point.rounds);
        const QRectF at(bar.all.center().x() - 20, bar.all.top() - 15, 40, 14);
        p.fillRect(p.boundingRect(at, Qt::AlignHCenter | Qt::AlignBottom, count), palette().base());
        p.drawText(at, Qt::AlignHCenter | Qt::AlignBottom, count);
    }

    // A week's mark under the axis, the newest day at the right.
    small.setPointSizeF(font().pointSizeF() * 0.85);
    p.setFont(small);
    p.setPen(text);
    const int n = results::kPlotDays;
    const qreal slot = place.width() / n;
    const QDate first = m_today.addDays(-n + 1);
    const QLocale polish(QLocale::Polish);
    // Steps back from today seven days at a time. Were the plot 28 days long, the marks would
    // stand at indexes 27, 20, 13 and 6, the first of them worded "dziś" and the others as dates.
    for (int week = 0; week < n / 7; ++week) {
        const int index = n - 1 - week * 7;
        const qreal x = place.left() + index * slot + slot / 2;
        const QString day
                = week == 0 ? QStringLiteral("dziś")
                            : polish.toString(first.addDays(index), QStringLiteral("d MMM"));
        // The newest day's mark ends at the plot's edge.
        const QRectF at = week == 0 ? QRectF(place.right() - 80, place.bottom() + 2, 80, 18)
                                    : QRectF(x - 40, place.bottom() + 2, 80, 18);
        p.drawText(at, (week == 0 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter, day);
    }
    // Painted last, over the baseline, and back in the widget's full-size font, because the
    // painter still holds the smaller one of the axis.
    if (drawn.isEmpty()) {
        p.setFont(font());
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(place, Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
    }
}

// Builds the controls the form lacks, connects them, and only then fills them from the family's
// stored choices. The store gives this computer's figures; m_group, set only where the store has a
// group, gives the server's. Controls serve both to show a plan and to edit it, so whatever sets
// them from code raises m_filling first, or planEdited would take the change for the parent's.
TFRodzic::TFRodzic(results::Store *store, QWidget *parent)
    : QDialog(parent)
    , m_store(store)
{
    setupUi(this);
    Wykres = new FirstTryPlot(this);
    MiejsceWykresu->addWidget(Wykres);
    // Two lines of their own: a wrapped label would leave the layout unsure of its height.
    auto *legend = new QLabel(QStringLiteral("Jeden słupek to jeden dzień, nad nim liczba pytań.\n"
                                             "Zielona część: dobrze za pierwszym razem, niebieska "
                                             "linia: jaka to część wszystkich (prawa oś)."),
                              this);
    QFont small = legend->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    legend->setFont(small);
    MiejsceWykresu->addWidget(legend);
    // showPlan and planEdited convert between this box's index and family::Activity by a plain
    // cast, so the rows have to come in the order of the enum's values.
    for (const activities::Row &row : activities::rows())
        CBZajecie->addItem(row.pageName);
    for (int tile = 0; tile < kTileCount; ++tile) {
        auto *box = new QCheckBox(letters::small(tile), this);
        QFont f = box->font();
        f.setPointSize(14);
        box->setFont(f);
        Litery->addWidget(box);
        // A box's place in m_letters is its tile's number, which is how plans are read into the
        // boxes and out of them.
        m_letters << box;
        // The box is passed along because letterToggled may have to tick that very box again.
        connect(box, &QCheckBox::toggled, this, [this, box](bool on) { letterToggled(box, on); });
    }
    Litery->addStretch();
    for (const family::Group &group : family::groups()) {
        auto *button = new QPushButton(group.caption, this);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter pressed in
        // another control could then set off a group of letters.
        button->setAutoDefault(false);
        Grupy->addWidget(button);
        m_groups << button;
        connect(button, &QPushButton::clicked, this, [this, group] {
            std::array<bool, kTileCount> inPlay;
            for (int tile = 0; tile < kTileCount; ++tile)
                inPlay[size_t(tile)] = m_letters[tile]->isChecked();
            inPlay = family::withGroup(inPlay, group);
            // Ticking the boxes one by one would otherwise save a plan for each, and a moment with
            // no box ticked would be refused by letterToggled. With the guard up the boxes reach
            // their final state first, and the single planEdited below stores it.
            m_filling = true;
            for (int tile = 0; tile < kTileCount; ++tile)
                m_letters[tile]->setChecked(inPlay[size_t(tile)]);
            m_filling = false;
            planEdited();
        });
    }
    Grupy->addStretch();
    // The plan stores a consonant as its index in this list, so the box has to keep the list's
    // order.
    for (const QString &consonant : syllables::consonants())
        CBSpolgloska->addItem(consonant.toUpper());
    // Seconds for the parent, milliseconds in the plan; "1,5 s" as a Polish parent writes it.
    const std::pair<QDoubleSpinBox *, std::pair<int, int>> times[] = {
            {SCo, {family::kMinScanMs, family::kMaxScanMs}},
            {SPrzytrzymanie, {0, family::kMaxHoldMs}},
            {SPrzerwa, {0, family::kMaxHoldMs}},
            {SSpojrzenie, {family::kMinDwellMs, family::kMaxDwellMs}},
    };
    for (const auto &[box, range] : times) {
        box->setLocale(QLocale(QLocale::Polish));
        // The range is set before the connection is made: a minimum above the box's present value
        // moves the value, and that would count as an edit while no child is listed yet.
        box->setRange(range.first / 1000.0, range.second / 1000.0);
        connect(box, &QDoubleSpinBox::valueChanged, this, &TFRodzic::planEdited);
    }

    TPostepy->setColumnCount(5);
    TPostepy->setHorizontalHeaderLabels({QStringLiteral("Litera"), QStringLiteral("Stan"),
                                         QStringLiteral("Myli"), QStringLiteral("Ostatnio"),
                                         QStringLiteral("Czas")});
    TPostepy->horizontalHeaderItem(4)->setToolTip(
            QStringLiteral("Mediana czasu od pytania do pierwszego wyboru w ostatnich rundach "
                           "„Znajdź literę”"));
    TSylaby->setRowCount(kTileCount);
    LSylaby->setText(kNoSyllablesYet);
    TWyrazy->setColumnCount(5);
    TWyrazy->setHorizontalHeaderLabels({QStringLiteral("Wyraz"), QStringLiteral("Słyszało"),
                                        QStringLiteral("Znajduje"), QStringLiteral("Czyta"),
                                        QStringLiteral("Ostatnio")});
    LWyrazy->setText(kNoWordsYet);
    // One hint for each column of the words' table; the empty ones, for the word and the last day,
    // set no tooltip.
    const QString steps[] = {
            {},
            QStringLiteral("Ile razy słyszało wyraz w „Wyrazy”"),
            QStringLiteral("„Znajdź wyraz”: wskazuje wyraz, który usłyszało"),
            QStringLiteral("„Powiedz wyraz”: mówi wyraz, który widzi"),
            {},
    };
    for (int column = 0; column < 5; ++column)
        TWyrazy->horizontalHeaderItem(column)->setToolTip(steps[column]);
    // Nine rows in view, the letters' and the syllables' alike, with no scroll bar. The
    // syllables' header has no column yet to size itself by.
    const int header = TPostepy->horizontalHeader()->sizeHint().height();
    for (QTableWidget *table : {TPostepy, TSylaby, TWyrazy}) {
        table->verticalHeader()->hide();
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        const int row = table->fontMetrics().height() + 6;
        table->verticalHeader()->setDefaultSectionSize(row);
        table->verticalHeader()->setMinimumSectionSize(row);
        // Room for the header, one row for each letter and the frame's two edges. With a font 16
        // pixels high a row is 22, so nine rows take 198 pixels besides the header and the frame.
        table->setMinimumHeight(header + kTileCount * row + 2 * table->frameWidth());
    }
    connect(ZakladkiPostepow, &QTabWidget::currentChanged, this, &TFRodzic::showPlot);

    // Runs when the parent picks a child and when chooseChild does. fillChildren blocks this
    // signal, so rebuilding the list does not store a child as the last one chosen.
    connect(LDzieci, &QListWidget::currentRowChanged, this, [this] {
        family::setLastChild(currentChild());
        showPlan();
    });
    connect(CBZajecie, &QComboBox::currentIndexChanged, this, &TFRodzic::planEdited);
    for (QCheckBox *box : {CBBezGlosu, CBPowtorz, CBWielkie, CBDalej, CBZnaneSylaby})
        connect(box, &QCheckBox::toggled, this, &TFRodzic::planEdited);
    for (QComboBox *box : {CBRozmiar, CBCzcionka, CBKolor, CBSpolgloska, CBPrzelacznik})
        connect(box, &QComboBox::currentIndexChanged, this, &TFRodzic::planEdited);
    connect(BDodaj, &QPushButton::clicked, this, &TFRodzic::addChild);
    connect(BZmienImie, &QPushButton::clicked, this, &TFRodzic::renameChild);
    connect(BUsun, &QPushButton::clicked, this, &TFRodzic::removeChild);
    connect(BZapisz, &QPushButton::clicked, this, &TFRodzic::saveCsv);
    connect(BZamknij, &QPushButton::clicked, this, &QDialog::accept);
    // A change of the store's status may change what the figures can say, so the tables are asked
    // for again; the two signals below touch only the status line.
    connect(m_store, &results::Store::statusChanged, this, [this] {
        showStatus();
        askSummary();
    });
    connect(m_store, &results::Store::waitingChanged, this, &TFRodzic::showStatus);
    connect(m_store, &results::Store::groupChanged, this, &TFRodzic::showStatus);

    // Null on a computer that belongs to no group. Each use of the group in this class is behind a
    // test of this pointer.
    m_group = m_store->groupChildren();
    if (m_group) {
        // The group's shared copy of children and plans has changed, perhaps from another
        // computer. The list is rebuilt around the child now selected; if that child is gone,
        // fillChildren falls back to the first row.
        connect(m_group, &group::Children::copyChanged, this, [this] {
            fillChildren(currentChild());
            askGrid();
            emit changed();
        });
        connect(m_group, &group::Children::polled, this, &TFRodzic::showGroupRole);
        connect(ZakladkiPostepow, &QTabWidget::currentChanged, this, [this] {
            if (ZakladkiPostepow->currentWidget() == StronaGrupy)
                askGrid();
        });
        // The child's number was put in the first column's item by showGrid. chooseChild does
        // nothing if the list no longer holds that number.
        connect(TGrupa, &QTableWidget::cellDoubleClicked, this, [this](int row) {
            chooseChild(TGrupa->item(row, 0)->data(Qt::UserRole).toInt());
        });
        connect(BZapiszGrupe, &QPushButton::clicked, this, &TFRodzic::saveGroupCsv);
        TGrupa->verticalHeader()->hide();
        // The whole group's spreadsheet is the grid's; this one is what this computer keeps.
        CBCzyje->setItemText(1, kEveryChildHere);
        LGrupaStan->setText(QStringLiteral("Wyniki grupy są odczytywane z serwera…"));
    } else {
        // A computer of its own: no group to show.
        ZakladkiPostepow->removeTab(ZakladkiPostepow->indexOf(StronaGrupy));
        StronaGrupy->hide();
        LGrupa->hide();
    }

    // Comes before the list is filled, because the lines below read the children and the last one
    // chosen.
    family::adoptOldChoices();
    // The page is not visible yet, so showPlan fills the controls without asking for figures;
    // showEvent asks for them once the page appears.
    fillChildren(family::lastChild());
    showStatus();
    if (m_group)
        showGroupRole();
}

// On a computer of its own the parent may change everything. In a group it takes both the
// teacher's role and a server that answers, since the changes are stored there first.
bool TFRodzic::mayChangeGroup() const
{
    return !m_group || (m_group->teacher() && m_group->reached());
}

// Runs after each poll. The order of the tests matters: a failure with a reason comes first, then
// a server not yet heard from, and only once it was reached does the role decide the text.
void TFRodzic::showGroupRole()
{
    QString text;
    if (!m_group->reached() && !m_group->why().isEmpty())
        text = QStringLiteral("Nie da się teraz połączyć z serwerem grupy (%1): pokazano ostatnią "
                              "kopię dzieci i planów zapisaną na tym komputerze.")
                       .arg(m_group->why());
    else if (!m_group->reached())
        text = QStringLiteral("Dzieci i plany grupy są odczytywane z serwera…");
    else if (m_group->teacher())
        text = QStringLiteral("Dzieci i plany są wspólne dla całej grupy: zmiana pojawi się na "
                              "innych komputerach w ciągu kilku sekund.");
    else
        text = group::computersMayNotChange();
    LGrupa->setText(text);
    const bool may = mayChangeGroup();
    // Disabling the plan's group box disables every control inside it, so no edit can start that
    // the server would have to refuse. The casts give the three different widgets one type for the
    // list.
    for (QWidget *widget : {static_cast<QWidget *>(BDodaj), static_cast<QWidget *>(BZmienImie),
                            static_cast<QWidget *>(GPlan)})
        widget->setEnabled(may);
    // The same condition as in fillChildren: whoever may change the group, the last child stays.
    BUsun->setEnabled(may && LDzieci->count() > 1);
}

// The grid is read only while its tab is in front, so changes heard on other tabs cost no read;
// switching to the tab asks for it. The answer may arrive after the page has closed, which the
// QPointer tells.
void TFRodzic::askGrid()
{
    if (!m_group || ZakladkiPostepow->currentWidget() != StronaGrupy)
        return;
    m_group->readGrid([page = QPointer<TFRodzic>(this)](const group::Grid &grid) {
        if (page)
            page->showGrid(grid);
    });
}

// Rebuilds the whole table from one reading. A reason in grid.why marks a failed read; a time
// beside it means the children given are from an earlier reading, and the text tells when. A time
// of 0 means there was none.
void TFRodzic::showGrid(const group::Grid &grid)
{
    const QString at = QDateTime::fromMSecsSinceEpoch(grid.at).toString(QStringLiteral("HH:mm"));
    if (!grid.why.isEmpty())
        LGrupaStan->setText(grid.at ? QStringLiteral("Nie da się odczytać wyników grupy z serwera "
                                                     "(%1). Pokazano wyniki odczytane o %2.")
                                              .arg(grid.why, at)
                                    : QStringLiteral("Nie da się odczytać wyników grupy z serwera "
                                                     "(%1).")
                                              .arg(grid.why));
    else
        LGrupaStan->setText(QStringLiteral("Wyniki grupy odczytane z serwera o %1. Kliknij "
                                           "dwukrotnie dziecko, żeby zobaczyć jego stronę.")
                                    .arg(at));
    // The letters in the board's order, then every syllable some child of the group has met.
    QStringList syllables;
    // Children have met different syllables, so the columns are the union of them all. One child
    // with "ma" and "pa" and another with "mo" give ma, mo, pa after the sort, whichever child
    // comes first.
    for (const group::GridChild &child : grid.children) {
        for (auto it = child.syllables.cbegin(); it != child.syllables.cend(); ++it) {
            if (!syllables.contains(it.key()))
                syllables << it.key();
        }
    }
    std::sort(syllables.begin(), syllables.end());
    QStringList header {QStringLiteral("Dziecko")};
    for (int tile = 0; tile < kTileCount; ++tile)
        header << letters::small(tile);
    header << syllables;
    // Deletes the old items and headers but leaves the table's dimensions, which are set anew
    // before the cells are filled.
    TGrupa->clear();
    TGrupa->setColumnCount(int(header.size()));
    TGrupa->setHorizontalHeaderLabels(header);
    TGrupa->setRowCount(int(grid.children.size()));
    // Makes the item for one stage; the table owns it once setItem has it. A new letter or
    // syllable stays blank, so that the coloured cells stand out.
    const auto cell = [](group::Stage stage) {
        auto *item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        // Known in green and practising in amber, as on the child's own tabs.
        if (stage == group::Stage::Known) {
            item->setText(QStringLiteral("umie"));
            item->setBackground(kKnownColour);
        } else if (stage == group::Stage::Practising) {
            item->setText(QStringLiteral("ćwiczy"));
            item->setBackground(kPractisingColour);
        }
        return item;
    };
    for (int row = 0; row < grid.children.size(); ++row) {
        const group::GridChild &child = grid.children[row];
        auto *name = new QTableWidgetItem(child.name);
        name->setData(Qt::UserRole, child.id);
        TGrupa->setItem(row, 0, name);
        // Column 0 is the name, the letters follow from 1, and the syllables after them: with nine
        // letters the first syllable is in column 10. This has to match the order in which the
        // header was put together. A letter the child has no entry for counts as new.
        for (int tile = 0; tile < kTileCount; ++tile)
            TGrupa->setItem(row, 1 + tile,
                            cell(child.letters.value(letters::small(tile), group::Stage::New)));
        for (int i = 0; i < syllables.size(); ++i)
            TGrupa->setItem(row, 1 + kTileCount + i,
                            cell(child.syllables.value(syllables[i], group::Stage::New)));
    }
    TGrupa->resizeColumnsToContents();
}

// Writes the whole group's record to a file the parent chooses. The thread gets copies of the path
// and the connection's settings and does not touch the page, which belongs to the interface's
// thread; the outcome goes back there through the event loop.
void TFRodzic::saveGroupCsv()
{
    const QString path = QFileDialog::getSaveFileName(
            this, QStringLiteral("Zapisz arkusz grupy"),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                    + QStringLiteral("/wyniki grupy.csv"),
            QStringLiteral("Arkusz CSV (*.csv)"));
    if (path.isEmpty())
        return;
    LZapisano->clear();
    // Read from the server on a thread of its own; the page may be gone when it ends.
    QThread *thread = QThread::create([page = QPointer<TFRodzic>(this), path,
                                       conninfo = group::joined()] {
        // QSaveFile writes beside the target and replaces it only on commit, so a read that breaks
        // off halfway leaves an earlier spreadsheet of that name as it was.
        QSaveFile file(path);
        QString why;
        bool ok = file.open(QIODevice::WriteOnly) && group::writeRecord(conninfo, file, &why);
        if (ok)
            ok = file.commit();
        else if (why.isEmpty())
            why = file.errorString();
        // Sent to the application object, not to the page, so that it is delivered even when the
        // page is gone; saved then finds the pointer null and can still report an error.
        QMetaObject::invokeMethod(qApp, [page, path, ok, why] {
            saved(page, path, QStringLiteral("Wyniki całej grupy"), ok, why, {});
        });
    });
    // The thread object has no parent to delete it, so it deletes itself once its work has ended.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
}

// Gives 0 when no row is selected. saveCsv reads that as every child.
int TFRodzic::currentChild() const
{
    const QListWidgetItem *item = LDzieci->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// Selecting the row sends currentRowChanged, and that stores the child as the last one and shows
// its plan. A number not in the list changes nothing, and neither does the child already selected.
void TFRodzic::chooseChild(int id)
{
    for (int row = 0; row < LDzieci->count(); ++row) {
        if (LDzieci->item(row)->data(Qt::UserRole).toInt() == id)
            LDzieci->setCurrentRow(row);
    }
}

void TFRodzic::fillChildren(int select)
{
    // clear() and the new rows would move the selection several times, and each move would be
    // stored as the parent's choice of child. With the signals held back, showPlan has to be
    // called by hand at the end.
    const QSignalBlocker quiet(LDzieci);
    LDzieci->clear();
    // Stays 0 when no child has the number asked for, so the first one is selected. removeChild
    // relies on this by passing 0.
    int row = 0;
    for (const family::Child &child : family::children()) {
        auto *item = new QListWidgetItem(child.name, LDzieci);
        item->setData(Qt::UserRole, child.id);
        item->setToolTip(child.name);
        if (child.id == select)
            row = LDzieci->count() - 1;
    }
    LDzieci->setCurrentRow(row);
    BUsun->setEnabled(mayChangeGroup() && LDzieci->count() > 1);
    showPlan();
}

// Copies the selected child's stored plan into the controls. It also serves to undo: when the
// server refuses an edit, planEdited calls it to put the stored values back.
void TFRodzic::showPlan()
{
    const family::Child child = family::child(currentChild());
    // Each setter below may send a change signal. Without the guard the first of them would save a
    // plan made half of this child's values and half of the one shown before.
    m_filling = true;
    CBZajecie->setCurrentIndex(int(child.plan.activity));
    for (int tile = 0; tile < kTileCount; ++tile)
        m_letters[tile]->setChecked(child.plan.inPlay[size_t(tile)]);
    CBBezGlosu->setChecked(child.plan.look.silent);
    CBPowtorz->setChecked(child.plan.look.replay);
    CBRozmiar->setCurrentIndex(child.plan.look.size);
    CBCzcionka->setCurrentIndex(child.plan.look.font);
    CBKolor->setCurrentIndex(child.plan.look.colour);
    CBWielkie->setChecked(child.plan.capitals);
    CBSpolgloska->setCurrentIndex(child.plan.consonant);
    CBDalej->setChecked(child.plan.nextConsonant);
    CBZnaneSylaby->setChecked(child.plan.knownSyllablesOnly);
    CBPrzelacznik->setCurrentIndex(int(child.plan.switchAccess));
    SCo->setValue(child.plan.scanMs / 1000.0);
    SPrzytrzymanie->setValue(child.plan.holdMs / 1000.0);
    SPrzerwa->setValue(child.plan.ignoreMs / 1000.0);
    SSpojrzenie->setValue(child.plan.dwellMs / 1000.0);
    m_filling = false;
    showChoicesFor(child.plan);
    LZostaje->clear();
    GPlan->setTitle(QStringLiteral("Plan: %1").arg(shortened(GPlan, child.name)));
    GPostepy->setTitle(QStringLiteral("Co umie: %1").arg(shortened(GPostepy, child.name)));
    // A hidden page asks for nothing; showEvent makes the first request. This keeps the
    // constructor from reading figures nobody sees yet.
    if (isVisible())
        askSummary();
}

// To be called before the page is shown: changing the flags of a visible window hides it. The
// customised hints leave the title and no buttons, and showEvent repeats the request to the window
// system by way of offerNoTitleBarButtons.
void TFRodzic::openBehindTheGate()
{
    m_behindTheGate = true;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void TFRodzic::showEvent(QShowEvent *event)
{
    if (m_behindTheGate)
        offerNoTitleBarButtons(this);
    QDialog::showEvent(event);
    askSummary();
}

// The one way an edit on the page becomes a stored plan. It reads every control, not just the one
// changed, on top of the plan as stored, and then saves to the group's server or to this
// computer's file.
void TFRodzic::planEdited()
{
    if (m_filling)
        return;
    LZostaje->clear();
    // What the page has no control for stays as it was.
    family::Plan plan = family::child(currentChild()).plan;
    // A combo box with nothing selected reports -1, which is no activity; it is taken as the
    // first. The consonant and the switch below are treated alike.
    plan.activity = family::Activity(std::max(0, CBZajecie->currentIndex()));
    for (int tile = 0; tile < kTileCount; ++tile)
        plan.inPlay[size_t(tile)] = m_letters[tile]->isChecked();
    plan.look = {CBBezGlosu->isChecked(), CBPowtorz->isChecked(), CBRozmiar->currentIndex(),
                 CBCzcionka->currentIndex(), CBKolor->currentIndex()};
    plan.capitals = CBWielkie->isChecked();
    plan.consonant = std::max(0, CBSpolgloska->currentIndex());
    plan.nextConsonant = CBDalej->isChecked();
    plan.knownSyllablesOnly = CBZnaneSylaby->isChecked();
    plan.switchAccess = family::Switch(std::max(0, CBPrzelacznik->currentIndex()));
    // A time the box shows rounded to a tenth keeps its milliseconds until the parent changes it.
    const auto ms = [](const QDoubleSpinBox *box, int kept) {
        // A stored 1234 ms is shown as 1,2 s. Rounding it gives 12 * 100 = 1200, the same as the
        // box's 1200, so 1234 is kept when the parent edits something else. Once the box says 1,5
        // the two differ and 1500 is stored.
        const int shown = qRound(box->value() * 1000);
        return qRound(kept / 100.0) * 100 == shown ? kept : shown;
    };
    plan.scanMs = ms(SCo, plan.scanMs);
    plan.holdMs = ms(SPrzytrzymanie, plan.holdMs);
    plan.ignoreMs = ms(SPrzerwa, plan.ignoreMs);
    plan.dwellMs = ms(SSpojrzenie, plan.dwellMs);
    showChoicesFor(plan);
    if (m_group) {
        // The server's, and the copy here once it has it.
        const family::Child child = family::child(currentChild());
        // The card is passed back as it was, since the page has no control for it. On success
        // nothing is done here: the page refreshes and announces the change when copyChanged
        // comes. On failure the controls return to the stored plan.
        m_group->setPlan(child.id, plan, child.card,
                         [page = QPointer<TFRodzic>(this)](const QString &why) {
                             if (page && !why.isEmpty()) {
                                 showErrorBox(why, page);
                                 page->showPlan();
                             }
                         });
        return;
    }
    if (!family::setPlan(currentChild(), plan))
        showErrorBox(QStringLiteral("Nie da się zapisać planu w pliku %1.")
                             .arg(QDir::toNativeSeparators(choices::file())),
                     this);
    // The letters' table lists only the letters in play and the syllables' rows depend on them
    // too, so the figures have to be shown again after an edit.
    askSummary();
    emit changed();
}

// Shows the times that matter for the chosen way of answering. One switch needs the scanning time,
// the hold and the pause; two switches need the hold and the pause; looking needs only the dwell.
// Hidden boxes keep their values and planEdited still stores them, so switching back and forth
// loses no setting.
void TFRodzic::showChoicesFor(const family::Plan &plan)
{
    CBZnaneSylaby->setEnabled(isWords(plan.activity));
    const bool scan = plan.switchAccess == family::Switch::OneSwitch;
    const bool switches = scan || plan.switchAccess == family::Switch::TwoSwitches;
    const bool dwell = plan.switchAccess == family::Switch::Dwell;
    for (QWidget *shown : std::initializer_list<QWidget *> {LCo, SCo})
        shown->setVisible(scan);
    for (QWidget *shown : std::initializer_list<QWidget *> {LPrzytrzymanie, SPrzytrzymanie,
                                                             LPrzerwa, SPrzerwa})
        shown->setVisible(switches);
    for (QWidget *shown : std::initializer_list<QWidget *> {LSpojrzenie, SSpojrzenie})
        shown->setVisible(dwell);
}

// Stands between a letter's box and planEdited to keep at least one letter in play.
void TFRodzic::letterToggled(QCheckBox *box, bool on)
{
    if (m_filling)
        return;
    // The signal comes after the box has changed, so none ticked here means that the parent has
    // just cleared the last one.
    const bool last = std::none_of(m_letters.cbegin(), m_letters.cend(),
                                   [](const QCheckBox *b) { return b->isChecked(); });
    if (!on && last) {
        // A board with no letter would leave the child nothing to do.
        m_filling = true;
        // Ticking the box again sends toggled once more, and the guard makes that call return at
        // once. The stored plan still has this letter, so there is nothing to save.
        box->setChecked(true);
        m_filling = false;
        LZostaje->setText(QStringLiteral("Zostaje co najmniej jedna litera."));
        return;
    }
    planEdited();
}

// Asks for a name, for a new child with number 0 or for a change with the child's own number,
// which goes to the check in accept.
NameDialog::NameDialog(const QString &title, const QString &name, int child, QWidget *parent)
    : QDialog(parent)
    , m_child(child)
{
    setupUi(this);
    setWindowTitle(title);
    EImie->setText(name);
    EImie->selectAll();
    LPowod->hide();
    connect(BOK, &QPushButton::clicked, this, &NameDialog::accept);
    connect(BAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited reports only what the user types, not setText, so the reason for a refusal
    // disappears as soon as the parent starts to correct the name.
    connect(EImie, &QLineEdit::textEdited, LPowod, &QWidget::hide);
}

// Closes the dialog only for a name that whyNotAName has nothing against. Callers can therefore
// take an accepted dialog's name without checking it again; a refused one keeps the dialog open
// with the reason under the field.
void NameDialog::accept()
{
    const QString why = family::whyNotAName(EImie->text(), m_child);
    if (why.isEmpty()) {
        QDialog::accept();
        return;
    }
    LPowod->setText(why);
    LPowod->show();
    EImie->setFocus();
}

// Takes one of three ways. In a group the server adds the child. Where other children were already
// named, it is added directly. Where there is only the unnamed first child, its rounds are counted
// first, because they may belong to the child now being named.
void TFRodzic::addChild()
{
    NameDialog ask(QStringLiteral("Dodaj dziecko"), {}, 0, this);
    if (ask.exec() != QDialog::Accepted)
        return;
    const QString name = ask.name();
    if (m_group) {
        m_group->add(name, [page = QPointer<TFRodzic>(this), name](const QString &why) {
            if (!page)
                return;
            if (!why.isEmpty())
                showErrorBox(why, page);
            // Looks the new child up by its name, since the answer brings no number. The name is
            // trimmed for the comparison because the typed text may have spaces around it.
            for (const family::Child &child : family::children()) {
                if (child.name == name.trimmed())
                    page->chooseChild(child.id);
            }
        });
        return;
    }
    if (!family::onlyFirstChild()) {
        addNamed(name, false);
        return;
    }
    // Asked off the click's path; the page may have closed by the time the answer comes.
    m_store->roundCount(family::kFirstId, [page = QPointer<TFRodzic>(this), name](int rounds) {
        if (page)
            page->addFirstChild(name, rounds);
    });
}

void TFRodzic::addFirstChild(const QString &name, int rounds)
{
    // Asked again because the count came later: another child may have been added in the meantime,
    // and then the first child's results are not up for handing over.
    if (!family::onlyFirstChild()) {
        addNamed(name, false);
        return;
    }
    if (rounds == 0) {
        // A plan the parent set for the child no parent named was meant for this one.
        addNamed(name, true);
        return;
    }
    QMessageBox ask(QMessageBox::Question, QStringLiteral("Dodaj dziecko"),
                    QStringLiteral("Są już wyniki zapisane pod imieniem „%1”. Czy to wyniki "
                                   "dziecka „%2”?\n\nTak: wyniki i plan przejdą na dziecko "
                                   "„%2”.\nNie: te wyniki zostaną usunięte razem z imieniem "
                                   "„%1”.")
                            .arg(family::kFirstName, shortened(this, name)),
                    QMessageBox::NoButton, this);
    ask.setObjectName(QStringLiteral("firstChildsResults"));
    QPushButton *yes = ask.addButton(QStringLiteral("Tak"), QMessageBox::YesRole);
    QPushButton *no = ask.addButton(QStringLiteral("Nie"), QMessageBox::NoRole);
    // Escape and closing the box count as this button. Neither branch below matches it, so
    // cancelling adds no child and leaves the results alone.
    ask.setEscapeButton(ask.addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole));
    ask.setDefaultButton(yes);
    ask.exec();
    if (ask.clickedButton() == yes)
        addNamed(name, true);
    else if (ask.clickedButton() == no && addNamed(name, false))
        m_store->removeChild(family::kFirstId);
}

// Adds a child on a computer of its own and selects it. With fromFirst the unnamed child's plan
// and results pass to it. A number of 0 means that the file could not be written; the parent is
// told and the page stays as it was.
bool TFRodzic::addNamed(const QString &name, bool fromFirst)
{
    const int id = family::add(name, fromFirst);
    if (!id) {
        showErrorBox(QStringLiteral("Nie da się zapisać dziecka w pliku %1.")
                             .arg(QDir::toNativeSeparators(choices::file())),
                     this);
        return false;
    }
    // Queued before the page asks for the new child's figures.
    if (fromFirst)
        m_store->moveChild(family::kFirstId, id);
    fillChildren(id);
    emit changed();
    return true;
}

// The child is read before the dialog opens, so the rename goes to the one selected at the click.
// An unchanged name is not written. In a group a success needs nothing more here, since the list
// is refilled when copyChanged comes.
void TFRodzic::renameChild()
{
    const family::Child child = family::child(currentChild());
    NameDialog ask(QStringLiteral("Zmień imię"), child.name, child.id, this);
    if (ask.exec() != QDialog::Accepted || ask.name() == child.name)
        return;
    if (m_group) {
        m_group->rename(child.id, ask.name(), [page = QPointer<TFRodzic>(this)](const QString &why) {
            if (page && !why.isEmpty())
                showErrorBox(why, page);
        });
        return;
    }
    if (!family::rename(child.id, ask.name())) {
        showErrorBox(QStringLiteral("Nie da się zapisać imienia w pliku %1.")
                             .arg(QDir::toNativeSeparators(choices::file())),
                     this);
        return;
    }
    fillChildren(child.id);
    emit changed();
}

void TFRodzic::removeChild()
{
    const family::Child child = family::child(currentChild());
    // The button is disabled for a single child as well; this test holds even if the list shrank
    // since then.
    if (family::children().size() < 2)
        return;
    QMessageBox ask(QMessageBox::Question, QStringLiteral("Usuń dziecko"),
                    QStringLiteral("Usunąć dziecko „%1” i wszystkie jego wyniki? Tego nie da "
                                   "się cofnąć.")
                            .arg(shortened(this, child.name)),
                    QMessageBox::NoButton, this);
    QPushButton *remove = ask.addButton(QStringLiteral("Usuń"), QMessageBox::DestructiveRole);
    // Cancel is the default, so a stray Enter does not delete a child's results.
    ask.setDefaultButton(ask.addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole));
    ask.exec();
    if (ask.clickedButton() != remove)
        return;
    if (m_group) {
        // On the server with its rounds from every computer; here, and on each computer, once
        // the poll hears it is gone.
        m_group->remove(child.id, [page = QPointer<TFRodzic>(this)](const QString &why) {
            if (page && !why.isEmpty())
                showErrorBox(why, page);
        });
        return;
    }
    // Its results go with it. A child's number is never given again, so results that a crash
    // kept from going are nobody's.
    m_store->removeChild(child.id);
    family::remove(child.id);
    fillChildren(0);
    emit changed();
}

// Asks for the selected child's figures: from this computer every time, and for a group's child
// from the server too. The local ones fill the page while the server is read, and remain if it
// cannot be.
void TFRodzic::askSummary()
{
    const int child = currentChild();
    // Numbers the requests so that a late answer can be told apart. If request 7 is answered after
    // 8 was sent, 7 no longer equals m_ask and its record is dropped, although the child may be
    // the same.
    const quint64 ask = ++m_ask;
    const bool fromGroup = m_group && family::isGroupChild(child);
    LSkadWyniki->setVisible(fromGroup && ZakladkiPostepow->currentWidget() != StronaGrupy);
    // Another child's figures from the server say nothing of this one's.
    if (m_serverShownFor != child)
        m_serverShownFor = 0;
    // The page may have closed by the time the figures come.
    m_store->summary(child, today(),
                     [page = QPointer<TFRodzic>(this), child](const results::Summary &summary) {
                         if (page)
                             page->showLocalSummary(child, summary);
                     });
    if (!fromGroup)
        return;
    LSkadWyniki->setText(QStringLiteral("Wyniki dziecka są odczytywane z serwera grupy…"));
    m_group->readChild(child, today(),
                       [page = QPointer<TFRodzic>(this), child, ask](const group::ChildRecord &record) {
                           // A newer ask, or another child chosen meanwhile, wins.
                           if (page && ask == page->m_ask && child == page->currentChild())
                               page->showChildRecord(child, record);
                       });
}

void TFRodzic::showLocalSummary(int child, const results::Summary &summary)
{
    if (child != currentChild())
        return;
    // Stored before the test below, even when the server's figures are on the page:
    // showChildRecord goes back to this copy if a later read fails.
    m_localFor = child;
    m_localSummary = summary;
    // This computer's figures come first and are a part of the group's: never shown over them.
    if (m_serverShownFor == child)
        return;
    showSummary(child, summary);
}

void TFRodzic::showChildRecord(int child, const group::ChildRecord &record)
{
    if (record.read) {
        // Set before showSummary, which asks figuresKept whether the levels may be shown, and that
        // depends on this field. Afterwards it keeps this computer's figures from replacing the
        // group's.
        m_serverShownFor = child;
        showSummary(child, record.summary);
        LSkadWyniki->setText(QStringLiteral("Wyniki dziecka z całej grupy, odczytane z serwera o "
                                            "%1.")
                                     .arg(QDateTime::fromMSecsSinceEpoch(record.at)
                                                  .toString(QStringLiteral("HH:mm"))));
        return;
    }
    if (m_serverShownFor == child) {
        // The server's figures were on the page and can no longer be read, so the page returns to
        // the local ones. The field is cleared first, so that figuresKept judges by this
        // computer's store. The other test keeps another child's figures out.
        m_serverShownFor = 0;
        if (m_localFor == child)
            showSummary(child, m_localSummary);
    }
    LSkadWyniki->setText(QStringLiteral("Nie da się odczytać wyników dziecka z serwera grupy "
                                        "(%1): pokazano tylko rundy zagrane na tym komputerze.")
                                 .arg(record.why));
}

// Whether the levels on the page rest on stored rounds. The server's figures count even where this
// computer stores none. The test for non-zero matters: with no child selected both numbers would
// be 0 and seem to match. When this is false, the tables put a dash where "nowa" would claim too
// much.
bool TFRodzic::figuresKept() const
{
    return m_store->status().kept || (m_serverShownFor && m_serverShownFor == currentChild());
}

// Fills the three tables, the tab and the plot from one summary, whether local or the server's.
// Answers come late, so figures for a child no longer selected are dropped.
void TFRodzic::showSummary(int child, const results::Summary &summary)
{
    if (child != currentChild())
        return; // another child was chosen meanwhile
    const family::Plan plan = family::child(child).plan;
    const bool kept = figuresKept();
    TPostepy->setRowCount(0);
    for (int tile = 0; tile < kTileCount; ++tile) {
        if (!plan.inPlay[size_t(tile)])
            continue;
        const results::LetterProgress &letter = summary.letters[tile];
        QStringList mixed;
        for (int other : letter.mixedWith)
            mixed << letters::small(other);
        // In the order of the header set in the constructor: letter, level, what it is mixed up
        // with, last day, time.
        const QString cells[] = {
                letters::small(tile),
                kept ? levelName(letter.level) : QStringLiteral("—"),
                mixed.isEmpty()
                        ? QString()
                        : QStringLiteral("myli %1 z %2")
                                  .arg(letters::small(tile), mixed.join(QStringLiteral(", "))),
                dayName(letter.lastDay, today()),
                kept ? secondsName(letter.firstChoiceMs) : QStringLiteral("—"),
        };
        const int row = TPostepy->rowCount();
        TPostepy->insertRow(row);
        for (int column = 0; column < int(std::size(cells)); ++column)
            TPostepy->setItem(row, column, new QTableWidgetItem(cells[column]));
        // Known in green and practising in amber, as a teacher's marks are.
        if (kept && letter.level != results::Level::New)
            TPostepy->item(row, 1)->setBackground(letter.level == results::Level::Known
                                                          ? QColor(0xd4, 0xed, 0xda)
                                                          : QColor(0xff, 0xf0, 0xc2));
    }
    m_summary = summary;
    showSyllables(summary, plan);
    showWords(summary);
    // The tab is chosen once for each child shown. Later figures for the same child, such as the
    // server's after the local ones, do not pull the parent away from a tab opened by hand.
    if (m_tabChosenFor != child) {
        // The child's own activity first, or whatever it has played.
        m_tabChosenFor = child;
        const bool noLetters = std::all_of(summary.letters.cbegin(), summary.letters.cend(),
                                           [](const results::LetterProgress &letter) {
                                               return letter.level == results::Level::New;
                                           });
        const bool syllables = plan.activity == family::Activity::Syllables
                               || plan.activity == family::Activity::FindSyllable
                               || (!summary.consonants.isEmpty() && noLetters);
        // The plan's activity decides first. Failing that, a child with words but no syllables and
        // no letter begun gets the words' tab, and one with syllables and no letter begun gets the
        // syllables'. Words win where both hold.
        const bool words = isWords(plan.activity)
                           || (!summary.words.isEmpty() && summary.consonants.isEmpty()
                               && noLetters);
        // Without this the change of tab would call showPlot, which is called below in any case.
        const QSignalBlocker quiet(ZakladkiPostepow);
        ZakladkiPostepow->setCurrentWidget(words       ? StronaWyrazow
                                           : syllables ? StronaSylab
                                                       : StronaLiter);
    }
    showPlot();
    emit summaryShown();
}

// Builds one column for each consonant's open syllables and one for its closed ones, with the
// vowels as rows. A row's number is the tile's number, so rows not needed are hidden at the end,
// not removed.
void TFRodzic::showSyllables(const results::Summary &summary, const family::Plan &plan)
{
    const bool kept = figuresKept();
    TSylaby->clear();
    TSylaby->setColumnCount(0);
    TSylaby->setRowCount(kTileCount);
    const QStringList &consonants = syllables::consonants();
    // A consonant's open syllables, then its closed ones ("…p": ap, ep) where any was asked.
    const auto addColumn = [&](const QString &header, const QList<results::Level> &levels,
                               const std::function<QString(int tile)> &textOf) {
        const int column = TSylaby->columnCount();
        TSylaby->setColumnCount(column + 1);
        TSylaby->setHorizontalHeaderItem(column, new QTableWidgetItem(header));
        for (int tile = 0; tile < kTileCount; ++tile) {
            const QString text = textOf(tile);
            if (text.isEmpty())
                continue; // Polish does not write it
            // value() gives a default level for a tile past the end of the list, where plain
            // indexing would read outside it.
            const results::Level level = levels.value(tile);
            auto *item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignCenter);
            item->setToolTip(QStringLiteral("%1: %2").arg(text, levelName(level)));
            if (kept && level != results::Level::New)
                item->setBackground(level == results::Level::Known ? QColor(0xd4, 0xed, 0xda)
                                                                   : QColor(0xff, 0xf0, 0xc2));
            if (level == results::Level::Known) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            TSylaby->setItem(tile, column, item);
        }
    };
    for (const results::ConsonantProgress &progress : summary.consonants) {
        // This is -1 for a consonant the list of syllables does not know. Its open syllables are
        // then put together from the consonant and the vowel, so that stored results still have a
        // text.
        const int consonant = int(consonants.indexOf(progress.consonant));
        if (!progress.syllables.isEmpty())
            addColumn(progress.consonant, progress.syllables, [&](int tile) {
                return consonant >= 0 ? syllables::syllable(consonant, tile)
                                      : progress.consonant + syllables::vowel(tile);
            });
        if (!progress.closed.isEmpty())
            addColumn(QStringLiteral("…") + progress.consonant, progress.closed,
                      [&](int tile) { return syllables::closed(consonant, tile); });
    }
    // A vowel's row while it is in play, or once one of its syllables was asked.
    for (int tile = 0; tile < kTileCount; ++tile) {
        bool shown = plan.inPlay[size_t(tile)];
        for (const results::ConsonantProgress &progress : summary.consonants)
            shown = shown || progress.syllables.value(tile) != results::Level::New
                    || progress.closed.value(tile) != results::Level::New;
        // Called for every row, with true or false, so a row hidden for the child before comes
        // back when this one needs it.
        TSylaby->setRowHidden(tile, !shown);
    }
    LSylaby->setText(summary.consonants.isEmpty()
                             ? kNoSyllablesYet
                             : QStringLiteral("Zielone: umie, żółte: ćwiczy, białe: jeszcze nie "
                                              "pytane."));
}

// One row for each word in the summary. The dash stands both for a step not yet asked and for
// levels that rest on no stored rounds, and only a level begun gets a colour.
void TFRodzic::showWords(const results::Summary &summary)
{
    const bool kept = figuresKept();
    TWyrazy->setRowCount(0);
    for (const results::WordProgress &word : summary.words) {
        const int row = TWyrazy->rowCount();
        TWyrazy->insertRow(row);
        TWyrazy->setItem(row, 0, new QTableWidgetItem(word.word));
        TWyrazy->setItem(row, 1,
                         new QTableWidgetItem(word.heard == 0   ? QStringLiteral("—")
                                              : word.heard == 1 ? QStringLiteral("1 raz")
                                                                : QStringLiteral("%1 razy")
                                                                          .arg(word.heard)));
        int column = 2;
        // The order is that of the header: finding in column 2, reading in column 3. The last day
        // then has column 4.
        for (results::Level level : {word.found, word.named}) {
            auto *item = new QTableWidgetItem(!kept || level == results::Level::New
                                                      ? QStringLiteral("—")
                                                      : levelName(level));
            if (kept && level != results::Level::New)
                item->setBackground(level == results::Level::Known ? kKnownColour
                                                                   : kPractisingColour);
            TWyrazy->setItem(row, column++, item);
        }
        TWyrazy->setItem(row, 4, new QTableWidgetItem(dayName(word.lastDay, today())));
    }
    LWyrazy->setText(summary.words.isEmpty()
                             ? kNoWordsYet
                             : QStringLiteral("Zielone: umie, żółte: ćwiczy, „—”: jeszcze nie "
                                              "pytane."));
}

// Chooses the plot's days by the tab in front, from the summary showSummary stored. It runs both
// on a change of tab and after new figures.
void TFRodzic::showPlot()
{
    // The whole group's tab: one child's plot, and where its figures came from, would read as the
    // group's.
    const bool wholeGroup = ZakladkiPostepow->currentWidget() == StronaGrupy;
    for (int i = 0; i < MiejsceWykresu->count(); ++i) {
        // Layout items that are not widgets give null here.
        if (QWidget *shown = MiejsceWykresu->itemAt(i)->widget())
            shown->setVisible(!wholeGroup);
    }
    LSkadWyniki->setVisible(!wholeGroup && m_group && family::isGroupChild(currentChild()));
    struct Tab
    {
        QWidget *page;
        // Refers to the lists in m_summary without copying them, which is fine because the tabs
        // live no longer than this call.
        const QList<results::DayPoint> &days;
        QString played;
    };
    const Tab tabs[] = {
            {StronaLiter, m_summary.days, QStringLiteral("litery (zakładka „Litery”)")},
            {StronaSylab, m_summary.syllableDays, QStringLiteral("sylaby (zakładka „Sylaby”)")},
            {StronaWyrazow, m_summary.wordDays, QStringLiteral("wyrazy (zakładka „Wyrazy”)")},
    };
    // Collects the other kinds with days of their own, for the text of an empty plot. On the
    // syllables' tab of a child that practised only letters, the parent reads that the answers are
    // under "Litery" instead of that there are none.
    QStringList others;
    for (const Tab &tab : tabs) {
        if (tab.page == ZakladkiPostepow->currentWidget())
            Wykres->setDays(tab.days, today());
        else if (!tab.days.isEmpty())
            others << tab.played;
    }
    if (!others.isEmpty())
        Wykres->setEmptyText(QStringLiteral("W ostatnich tygodniach dziecko ćwiczyło tylko %1.")
                                     .arg(others.join(QStringLiteral(" i "))));
    else
        Wykres->setEmptyText(QStringLiteral("W ostatnich tygodniach nie ma jeszcze odpowiedzi."));
}

void TFRodzic::showStatus()
{
    LWyniki->setText(m_store->statusText());
    // While the store is still opening, its file and status are left unread and the buttons as
    // they are; statusChanged brings the page back here.
    if (m_store->opening())
        return;
    LWyniki->setToolTip(QDir::toNativeSeparators(m_store->file()));
    BZapisz->setEnabled(m_store->status().kept);
    CBCzyje->setEnabled(m_store->status().kept);
}

void TFRodzic::saveCsv()
{
    // Index 1 of the box means all the children. Without a selected child there is no single one
    // to export, so that case is treated the same.
    const bool everyChild = CBCzyje->currentIndex() == 1 || currentChild() == 0;
    const int child = everyChild ? results::kEveryChild : currentChild();
    QString suggested = QStringLiteral("wyniki.csv");
    if (!everyChild) {
        // A name is no file name: what a folder or a system refuses in one becomes "_".
        QString name = family::child(child).name;
        // Works on a copy, so the child's own name is untouched: "Ala/Ola" gives "wyniki
        // Ala_Ola.csv". Without this the slash would be taken for a folder.
        for (QChar &c : name) {
            if (c.category() == QChar::Other_Control || QStringView(u"/\\:*?\"<>|").contains(c))
                c = QLatin1Char('_');
        }
        suggested = QStringLiteral("wyniki %1.csv").arg(name);
    }
    const QString path = QFileDialog::getSaveFileName(
            this, QStringLiteral("Zapisz wyniki"),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/')
                    + suggested,
            QStringLiteral("Arkusz CSV (*.csv)"));
    if (path.isEmpty())
        return;
    QMap<int, QString> names;
    for (const family::Child &c : family::children())
        names[c.id] = c.name;
    const QString whose = everyChild ? (m_group ? QStringLiteral("Wyniki wszystkich dzieci z tego "
                                                                 "komputera")
                                                : QStringLiteral("Wyniki wszystkich dzieci"))
                                     : QStringLiteral("Wyniki dziecka „%1”")
                                               .arg(shortened(this, names.value(child)));
    LZapisano->clear();
    if (!everyChild && m_group && family::isGroupChild(child)) {
        // The whole group's rounds of the child, from the server; where it cannot be read, this
        // computer's alone, and the page says so.
        m_group->exportChild(child, path, names,
                             [page = QPointer<TFRodzic>(this), path, names, child,
                              whose](bool read, bool written, const QString &why) {
                                 if (read)
                                     saved(page, path, whose, written, why, {});
                                 else if (page)
                                     page->exportLocal(path, names, child, whose, why);
                             });
        return;
    }
    exportLocal(path, names, child, whose, {});
}

// Exports the rounds stored on this computer. notRead is empty when that was the plan from the
// start; otherwise it holds the reason the server could not be read, so that saved can tell the
// parent the file is only a part.
void TFRodzic::exportLocal(const QString &path, const QMap<int, QString> &names, int child,
                           const QString &whose, const QString &notRead)
{
    m_store->exportCsv(path, names, child,
                       [page = QPointer<TFRodzic>(this), path, whose,
                        notRead](bool ok, const QString &why) {
                           saved(page, path, whose, ok, why, notRead);
                       });
}

// The common end of every export. It takes the page as a pointer that may be null, since the page
// can close during the writing. A failure is reported even then, in a box without a parent; a
// success has only the page's label to show it and passes in silence.
void TFRodzic::saved(QPointer<TFRodzic> page, const QString &path, const QString &whose, bool ok,
                     const QString &why, const QString &notRead)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!ok)
        showErrorBox(QStringLiteral("Nie da się zapisać pliku %1: %2").arg(shown, why), page);
    else if (page && !notRead.isEmpty())
        page->LZapisano->setText(QStringLiteral("Nie da się odczytać wyników z serwera grupy "
                                                "(%1): w pliku %2 zapisano tylko rundy zagrane "
                                                "na tym komputerze.")
                                         .arg(notRead, shown));
    else if (page)
        page->LZapisano->setText(QStringLiteral("%1 zapisane w pliku %2").arg(whose, shown));
}
