// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog, driven while it is modal, and what it writes into the board.
#include "fixture.h"

#include <QMenuBar>

using namespace fixture;

namespace {

// Opens the dialog from the board's menu entry and runs the steps while its modal loop is active,
// so each caller's steps must finish by closing it, with close(), Escape or pressOk(). The
// visibility check after the call relies on that. A QVERIFY that fails here returns from this
// helper alone: the failure is recorded, but the calling test goes on.
void inSettings(const std::function<void(TFParametry *)> &steps)
{
    inDialog(FOperacje->Parametry, FParametry, steps);
    QVERIFY(!FParametry->isVisible());
}

// Clicks near the left edge at half height, where a radio button or check box has its indicator.
// Such controls react only over the indicator and label, so the centre of a wide control with a
// short caption could miss.
void choose(QAbstractButton *button)
{
    // The click goes to the top-level window's handle, so Qt itself finds the control under the
    // point, as it does for a real mouse. That handle expects window coordinates, hence the
    // mapTo() below.
    QWidget *dialog = button->window();
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(dialog, QPoint(8, button->height() / 2)));
}

// A push button reacts over its whole face, so its centre will do here. Pressing OK is what
// carries the chosen colour to the board; leaving the dialog by close() or Escape does not.
void pressOk(TFParametry *d)
{
    QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, centreIn(d->BOK));
}

// Use this only after a size has been chosen. A font set in pixels reports a pointSize() of -1, so
// the tiles as they are at start-up, 29 pixels high, would fail here.
void checkTiles(int pointSize, const QString &family)
{
    for (Panel *tile : FOperacje->tilesByNumber()) {
        QCOMPARE(tile->font().pointSize(), pointSize);
        QCOMPARE(tile->font().family(), family);
        QVERIFY(tile->font().bold());
    }
}

} // namespace

class TestParametry : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() and cleanup() around each test function and each data row, so a choice
    // made in one row cannot leak into the next.
    void init() { startSilentProgram(); }
    void cleanup() { stopProgram(); }

    void defaultsInForceBeforeOpening();
    void dialogShape();
    void choiceTakesEffectAtOnce_data();
    void choiceTakesEffectAtOnce();
    void previewSizesItselfFromItsCorner();
    void defaultsRunHandlersInToolkitOrder();
    void defaultsWithEverythingDefaultChangeNothing();
    void clickOnCheckedRadioRunsNoHandler();
    void colourOnlyAfterOk();
    void closeShortcutDoesNotApplyColour_data();
    void closeShortcutDoesNotApplyColour();
    void replayOption();
    void enterClosesNothing();
    void reopeningShowsLastChoices();
    void everyChoiceReachesTheModesOnce();
};

void TestParametry::defaultsInForceBeforeOpening()
{
    FParametry->CBNoGlos->setChecked(false);
    for (Panel *tile : FOperacje->tilesByNumber()) {
        // The layout gives the tiles a pixel size, while the size buttons set point sizes. A
        // pixelSize() of 29 therefore also shows that no size handler has run yet.
        QCOMPARE(tile->font().pixelSize(), 29);
        QCOMPARE(tile->font().family(), QStringLiteral("Arial"));
    }
    QCOMPARE(FOperacje->kolor_litery, 0);
    QVERIFY(FOperacje->BReplay->isHidden());
    QVERIFY(FParametry->RBMedium->isChecked());
    QVERIFY(FParametry->RBArial->isChecked());
    QVERIFY(FParametry->RBBlack->isChecked());
    QVERIFY(!FParametry->CBReplay->isChecked());
}

void TestParametry::dialogShape()
{
    inSettings([](TFParametry *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Parametry"));
        QCOMPARE(d->size(), QSize(399, 531));
        QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(d->windowFlags() & Qt::WindowSystemMenuHint));
        QCOMPARE(d->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(d->font().pixelSize(), 11);
        QCOMPARE(d->RBBlue->text(), QStringLiteral("Niebieski     "));
        QCOMPARE(d->RBGreen->text(), QStringLiteral("Zielony        "));
        QCOMPARE(d->RBRed->text(), QStringLiteral("Czerwony    "));
        QCOMPARE(d->BDomyslne->text(), QStringLiteral("Wartości domyśne"));
        // Tab order as the layout gives it.
        QList<QWidget *> chain;
        // Walks the focus chain from the OK button and keeps just the widgets that Tab can reach,
        // since the chain also holds labels and containers. The chain is circular, so the limit of
        // six is what ends the loop; with fewer stops the list would start repeating itself.
        QWidget *w = d->BOK;
        while (chain.size() < 6) {
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w;
            w = w->nextInFocusChain();
        }
        QCOMPARE(chain, QList<QWidget *>({d->BOK, d->CBNoGlos, d->CBReplay, d->BDomyslne, d->RBBig,
                                          d->RBSmall}));
        d->close();
    });
}

void TestParametry::choiceTakesEffectAtOnce_data()
{
    QTest::addColumn<QString>("button");
    // A value of -1 marks a row that chooses a face and no size. Such a row expects the tiles to
    // keep their 29 pixels, which shows that the face handler changes the family and leaves the
    // size alone.
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("family");
    QTest::newRow("małe") << "RBSmall" << 14 << "Arial";
    QTest::newRow("duże") << "RBBig" << 28 << "Arial";
    QTest::newRow("Times New Roman") << "RBTimesNewRoman" << -1 << "Times New Roman";
    QTest::newRow("Arial Black") << "RBArialBlack" << -1 << "Arial Black";
}

void TestParametry::choiceTakesEffectAtOnce()
{
    QFETCH(QString, button);
    QFETCH(int, points);
    QFETCH(QString, family);
    inSettings([&](TFParametry *d) {
        // The button is looked up by object name, so the first column of the data must match the
        // names set on the controls. The checks run while the dialog is still open, which is what
        // proves that no OK is needed.
        choose(d->findChild<QRadioButton *>(button));
        QCOMPARE(d->LLitera->font().family(), family);
        for (Panel *tile : FOperacje->tilesByNumber()) {
            QCOMPARE(tile->font().family(), family);
            if (points > 0)
                QCOMPARE(tile->font().pointSize(), points);
            else
                QCOMPARE(tile->font().pixelSize(), 29);
        }
        // The preview's size is compared in the size rows alone; the face rows check its family.
        if (points > 0)
            QCOMPARE(d->LLitera->font().pointSize(), points);
        d->close();
    });
    // The big letter follows the face, never the size.
    QCOMPARE(FOperacje->PFull->font().family(), family);
    QCOMPARE(FOperacje->PFull->font().pixelSize(), 160);
    QVERIFY(FOperacje->PFull->font().bold());
}

void TestParametry::previewSizesItselfFromItsCorner()
{
    // Taken before the dialog is first shown, so that the last check can compare the layout's
    // height with the height after the large size was chosen.
    const QSize before = FParametry->LLitera->size();
    inSettings([](TFParametry *d) {
        // Sized to its text as soon as it shows, before any choice.
        QCOMPARE(d->LLitera->size(), d->LLitera->sizeHint());
        choose(d->RBBig);
        choose(d->RBArialBlack);
        d->close();
    });
    QLabel *preview = FParametry->LLitera;
    // The position must stay where the layout put it while the size follows the text: the label
    // grows right and down from its top left corner and is not centred again.
    QCOMPARE(preview->pos(), QPoint(152, 166));
    QCOMPARE(preview->size(), preview->sizeHint());
    QVERIFY(preview->height() > before.height());
}

void TestParametry::defaultsRunHandlersInToolkitOrder()
{
    // Each entry: the button whose change handler ran, and what the tiles showed after it.
    QStringList seen;
    // Qt runs the slots of a signal in the order they were connected. These recorders are
    // connected after start-up, so they see the tile's font as earlier slots on the same signal
    // left it.
    auto record = [&](QRadioButton *rb) {
        connect(rb, &QRadioButton::toggled, this, [&seen, rb] {
            const QFont f = FOperacje->P5->font();
            seen << QStringLiteral("%1:%2:%3")
                            .arg(rb->objectName())
                            .arg(f.pointSize())
                            .arg(f.family());
        });
    };
    for (QRadioButton *rb :
         {FParametry->RBSmall, FParametry->RBMedium, FParametry->RBBig, FParametry->RBTimesNewRoman,
          FParametry->RBArial, FParametry->RBArialBlack})
        record(rb);

    inSettings([&](TFParametry *d) {
        choose(d->RBBig);
        choose(d->RBTimesNewRoman);
        // Drops the entries from the two preparing choices, so that the list holds just what the
        // defaults button causes.
        seen.clear();
        QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, centreIn(d->BDomyslne));
        d->close();
    });
    // In an exclusive group the old button goes off before the new one reports itself on, so each
    // change gives two entries. From 28 points in Times New Roman, the size group goes first:
    // RBBig off still shows 28, RBMedium on gives 22. Then the face: RBTimesNewRoman off still
    // shows the old family, RBArial on brings Arial.
    QCOMPARE(seen, QStringList({"RBBig:28:Times New Roman", "RBMedium:22:Times New Roman",
                                "RBTimesNewRoman:22:Times New Roman", "RBArial:22:Arial"}));
    // After a real change back to the medium size the tiles are at 22 points, not at the 29 pixels
    // they had at start-up.
    checkTiles(22, QStringLiteral("Arial"));
    QCOMPARE(FOperacje->PFull->font().family(), QStringLiteral("Arial"));
}

void TestParametry::defaultsWithEverythingDefaultChangeNothing()
{
    // The silent start leaves this box checked. It has to be cleared before the counters are
    // connected, or the dialog would not be in its default state when the button is pressed.
    FParametry->CBNoGlos->setChecked(false);
    const QFont before = FOperacje->P1->font();
    int changes = 0;
    // Connects to each button in the dialog, including those that cannot be checked; they emit no
    // toggled() and so add nothing to the count.
    for (QAbstractButton *b : FParametry->findChildren<QAbstractButton *>())
        connect(b, &QAbstractButton::toggled, this, [&changes] { ++changes; });
    inSettings([](TFParametry *d) {
        QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, centreIn(d->BDomyslne));
        d->close();
    });
    QCOMPARE(changes, 0);
    QCOMPARE(FOperacje->P1->font(), before);
    // Had the medium handler run, the font would be 22 points and pixelSize() would be -1. The
    // surviving 29 shows that checking a checked button triggers nothing.
    QCOMPARE(FOperacje->P1->font().pixelSize(), 29);
}

// A checked radio button in an exclusive group stays checked when clicked and emits no toggled().
// The tiles therefore keep their pixel size and are not switched to 22 points.
void TestParametry::clickOnCheckedRadioRunsNoHandler()
{
    inSettings([](TFParametry *d) {
        choose(d->RBMedium);
        choose(d->RBArial);
        d->close();
    });
    QCOMPARE(FOperacje->P1->font().pixelSize(), 29);
}

void TestParametry::colourOnlyAfterOk()
{
    inSettings([](TFParametry *d) {
        choose(d->RBBlue);
        QCOMPARE(FOperacje->kolor_litery, 0);
        pressOk(d);
    });
    // The colour is stored with blue in the high byte and red in the low one: 0xFF0000 is blue
    // 255, green 0, red 0. That is why the big letter is expected in QColor(0, 0, 255) below.
    QCOMPARE(FOperacje->kolor_litery, 0xFF0000);
    click(FOperacje->P1);
    QCOMPARE(FOperacje->PFull->fontColor(), QColor(0, 0, 255));
    // The tick ends the lock and the next click dismisses the big letter. Both are needed before
    // the loop, because the menu that opens the settings is hidden while a letter is presented.
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);

    const std::pair<const char *, qint32> colours[]
            = {{"RBGreen", 0x008000}, {"RBMaroon", 0x000080}, {"RBRed", 0x0000FF}, {"RBBlack", 0}};
    for (const auto &[name, value] : colours) {
        // The init-capture makes an ordinary variable out of the structured binding, which a
        // lambda could not capture directly before C++20.
        inSettings([name = name](TFParametry *d) {
            choose(d->findChild<QRadioButton *>(name));
            pressOk(d);
        });
        QCOMPARE(FOperacje->kolor_litery, value);
    }

    // Blue, then the defaults, then OK: black.
    inSettings([](TFParametry *d) {
        choose(d->RBBlue);
        QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, centreIn(d->BDomyslne));
        pressOk(d);
    });
    QCOMPARE(FOperacje->kolor_litery, 0);
}

void TestParametry::closeShortcutDoesNotApplyColour_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("window system close") << false;
    QTest::newRow("Escape") << true;
}

void TestParametry::closeShortcutDoesNotApplyColour()
{
    QFETCH(bool, escape);
    inSettings([escape](TFParametry *d) {
        choose(d->RBGreen);
        if (escape)
            QTest::keyClick(d->windowHandle(), Qt::Key_Escape);
        else
            d->close();
    });
    // The radio button stays on green while the board stays black, so after such a close the
    // dialog and the board differ. The checked button must not be taken for the colour in force.
    QCOMPARE(FOperacje->kolor_litery, 0);
    QVERIFY(FParametry->RBGreen->isChecked());
}

void TestParametry::replayOption()
{
    inSettings([](TFParametry *d) {
        choose(d->CBReplay);
        // isHidden() asks about the button's own flag. isVisible() would be false here in any
        // case, since its parent, the big letter, is not shown while the settings are open. The
        // real visibility is checked below, once a tile has been pressed.
        QVERIFY(!FOperacje->BReplay->isHidden());
        choose(d->CBReplay);
        QVERIFY(FOperacje->BReplay->isHidden());
        choose(d->CBReplay);
        d->close();
    });
    click(FOperacje->P3);
    QVERIFY(FOperacje->BReplay->isVisible());
}

void TestParametry::enterClosesNothing()
{
    inSettings([](TFParametry *d) {
        // The list type is spelled out because the entries mix radio buttons and a check box, from
        // which a plain braced list could not deduce one pointer type.
        for (QAbstractButton *focused : std::initializer_list<QAbstractButton *> {
                     d->RBBlue, d->CBReplay, d->RBBig, d->RBTimesNewRoman}) {
            choose(focused);
            // The key goes to whatever has the focus, so the test first makes sure that the click
            // put it on this control. If Enter reached the OK button instead, the dialog would
            // close and the blue chosen first would be applied.
            QCOMPARE(QApplication::focusWidget(), focused);
            QTest::keyClick(d->windowHandle(), Qt::Key_Return);
            QTest::keyClick(d->windowHandle(), Qt::Key_Enter);
            QVERIFY(d->isVisible());
        }
        d->close();
    });
    QCOMPARE(FOperacje->kolor_litery, 0);
}

void TestParametry::reopeningShowsLastChoices()
{
    inSettings([](TFParametry *d) {
        choose(d->RBSmall);
        choose(d->RBArialBlack);
        choose(d->RBMaroon);
        // The silent start has this box checked, so one click clears it. The second opening
        // therefore expects it unchecked.
        choose(d->CBNoGlos);
        d->close();
    });
    inSettings([](TFParametry *d) {
        QVERIFY(d->RBSmall->isChecked());
        QVERIFY(d->RBArialBlack->isChecked());
        QVERIFY(d->RBMaroon->isChecked());
        QVERIFY(!d->CBNoGlos->isChecked());
        d->close();
    });
    checkTiles(14, QStringLiteral("Arial Black"));
}

void TestParametry::everyChoiceReachesTheModesOnce()
{
    // What the modes read is the board's settings, never these controls.
    Settings &settings = FOperacje->settings();
    QCOMPARE(settings.look(), FParametry->look());
    QList<family::Look> befores;
    connect(&settings, &Settings::changed, this,
            [&befores](const family::Look &before) { befores << before; });
    inSettings([&](TFParametry *d) {
        // The order matters: each control must really change when clicked, or no signal would
        // come. Black is checked at the start, so the other colours come before it; Medium and
        // Arial likewise follow their rivals. CBReplay appears twice, first to go on and then off.
        for (QAbstractButton *control : std::initializer_list<QAbstractButton *> {
                     d->CBNoGlos, d->CBReplay, d->RBSmall, d->RBBig, d->RBTimesNewRoman,
                     d->RBArialBlack, d->RBGreen, d->RBBlue, d->RBMaroon, d->RBRed, d->RBBlack,
                     d->RBMedium, d->RBArial, d->CBReplay}) {
            const family::Look before = settings.look();
            befores.clear();
            choose(control);
            QVERIFY2(settings.look() == d->look(), qPrintable(control->objectName()));
            // A radio choice toggles two buttons, the old and the new, yet must arrive as a single
            // change that carries the look from before the click. Two signals would show the modes
            // a half-made state.
            QVERIFY2(befores.size() == 1 && befores[0] == before,
                     qPrintable(control->objectName()));
        }
        // A child's plan, made as a parent would make it here.
        family::Look plan;
        plan.silent = true;
        plan.size = 2;
        plan.font = 0;
        // Setting a whole plan may touch several controls, so here the number of signals is left
        // open and just the final look and the presence of a signal are checked.
        befores.clear();
        d->setLook(plan);
        QCOMPARE(settings.look(), plan);
        QVERIFY(!befores.isEmpty());
        d->close();
    });
}

TIRNELA_TEST_MAIN(TestParametry)
#include "tst_parametry.moc"
