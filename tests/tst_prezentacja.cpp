// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Presenting a letter, its lock, and switching the case with the space key.
#include "fixture.h"

#include <QGuiApplication>

using namespace fixture;

namespace {

// 'L' has no case of its own and falls to the default, as does any character that is not listed,
// so a mistyped letter in an event string acts as a left press.
Qt::MouseButton buttonFor(QChar c)
{
    switch (c.toLatin1()) {
    case 'R':
        return Qt::RightButton;
    case 'M':
        return Qt::MiddleButton;
    case '1':
        return Qt::XButton1;
    case '2':
        return Qt::XButton2;
    default:
        return Qt::LeftButton;
    }
}

// Plays a sequence of events: "P6:L" a press on tile P6 with the left button (R, M, 1, 2 for the
// others, D for a double click), "F:L" a press on the big letter, "T1" a tick of Timer1.
void play(const QString &events)
{
    for (const QString &event : events.split(' ', Qt::SkipEmptyParts)) {
        // The tick has no colon and so must be handled before the event is split; taking the first
        // character of its empty second part would fail.
        if (event == QLatin1String("T1")) {
            tick(FOperacje->Timer1);
            continue;
        }
        const QString target = event.section(':', 0, 0);
        const QChar how = event.section(':', 1, 1).at(0);
        QWidget *widget = target == QLatin1String("F") ? static_cast<QWidget *>(FOperacje->PFull)
                                                       : FOperacje->findChild<Panel *>(target);
        // An unknown tile name ends play() here and records a failure. The remaining events are
        // not played, though the calling test carries on with its own checks.
        QVERIFY2(widget, qPrintable(event));
        // 'D' names no button, so it is picked out before buttonFor(), which would turn it into a
        // single left press.
        if (how == 'D')
            QTest::mouseDClick(FOperacje->windowHandle(), Qt::LeftButton, {}, centreIn(widget));
        else
            click(widget, buttonFor(how));
    }
}

// This is not the opposite of tilesHidden(): with some tiles shown and some hidden both return
// false. A board left half switched thus fails whichever of the two a test asks for.
bool tilesShown()
{
    const QList<Panel *> tiles = FOperacje->tilesInHidingOrder();
    return std::all_of(tiles.cbegin(), tiles.cend(), [](Panel *p) { return p->isVisible(); });
}

bool tilesHidden()
{
    const QList<Panel *> tiles = FOperacje->tilesInHidingOrder();
    return std::none_of(tiles.cbegin(), tiles.cend(), [](Panel *p) { return p->isVisible(); });
}

bool menuShown()
{
    return FOperacje->Parametry->isVisible() && FOperacje->OProgramie->isVisible()
           && FOperacje->MenuItem6->isVisible();
}

} // namespace

// The tests follow one cycle: a press on a tile presents its letter and starts the lock, a tick of
// Timer1 ends the lock, and a press on the big letter brings the board back. Presses must come in
// that order, since one on the big letter during the lock has no effect. The case of the board and
// that of the big letter are switched separately, by the same key.
class TestPrezentacja : public QObject
{
    Q_OBJECT

private slots:
    void init() { startSilentProgram(); }
    void cleanup() { stopProgram(); }

    void stateAfterEvents_data();
    void stateAfterEvents();
    void bigLetterCoversClientAreaAndReturns();
    void pointerReallyBlankDuringLock();
    void colourAppliesFromNextPresentation();
    void fontOfBigLetterIsItsOwn();

    void boardCaseSwitches();
    void spaceSwitchesAfterTheMenuWasEnteredByKeyboard();
    void bigLetterCaseTable_data();
    void bigLetterCaseTable();
    void bigLetterCaseIsItsOwn();
    void spaceDuringLockAndAutoRepeat();
    void otherKeysDoNothing_data();
    void otherKeysDoNothing();
    void captionsOutsideTheLetters();
    void focusedControlKeepsKeysFromTheWindow();
};

void TestPrezentacja::stateAfterEvents_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<bool>("bigLetter");
    // The pointer count is -1 while the pointer is hidden for the lock and 0 otherwise. In these
    // rows it never falls below -1, so each hiding is matched by one showing, also over several
    // rounds.
    QTest::addColumn<int>("pointerCount");
    QTest::addColumn<bool>("dismissable");
    QTest::addColumn<bool>("timer1");

    QTest::newRow("left press presents") << "P6:L" << true << -1 << false << true;
    QTest::newRow("right press presents") << "P6:R" << true << -1 << false << true;
    QTest::newRow("middle press presents") << "P1:M" << true << -1 << false << true;
    QTest::newRow("back button presents") << "P9:1" << true << -1 << false << true;
    QTest::newRow("forward button presents") << "P2:2" << true << -1 << false << true;
    QTest::newRow("double click presents once") << "P5:D" << true << -1 << false << true;
    // The two presses on the big letter fall within the lock, so the state equals that after
    // "P6:L" alone: letter shown, pointer hidden, timer running.
    QTest::newRow("press during lock ignored") << "P6:L F:L F:R" << true << -1 << false << true;
    QTest::newRow("tick ends the lock") << "P6:L T1" << true << 0 << true << false;
    // The big letter keeps its press handler after it is dismissed, so the third value stays true.
    // It is taken away again by the next presentation, as the "second round" row shows.
    QTest::newRow("press after lock dismisses") << "P6:L T1 F:L" << false << 0 << true << false;
    QTest::newRow("right press dismisses") << "P6:L T1 F:R" << false << 0 << true << false;
    QTest::newRow("back button dismisses") << "P6:L T1 F:1" << false << 0 << true << false;
    QTest::newRow("second round") << "P6:L T1 F:M P3:L" << true << -1 << false << true;
    // Traced: P6 hides the pointer (-1), T1 shows it (0), F:M dismisses, P3 hides it again (-1),
    // T1 shows it (0), F:2 dismisses. An unbalanced count would show up here and not in the
    // one-round rows.
    QTest::newRow("second round ends") << "P6:L T1 F:M P3:L T1 F:2" << false << 0 << true << false;
}

void TestPrezentacja::stateAfterEvents()
{
    QFETCH(QString, events);
    QFETCH(bool, bigLetter);
    QFETCH(int, pointerCount);
    QFETCH(bool, dismissable);
    QFETCH(bool, timer1);

    play(events);
    Panel *big = FOperacje->PFull;
    QCOMPARE(big->isVisible(), bigLetter);
    QCOMPARE(bigLetter ? tilesHidden() : tilesShown(), true);
    QCOMPARE(menuShown(), !bigLetter);
    QCOMPARE(pointerDisplayCount(), pointerCount);
    // The lock works by leaving the big letter without a handler, so an empty handler means that
    // presses are ignored.
    QCOMPARE(bool(big->onMouseDown()), dismissable);
    QCOMPARE(FOperacje->Timer1->isActive(), timer1);
    QVERIFY(!FOperacje->TimerBReplay->isActive());
    // This variable holds the dismissing handler throughout, also while the big letter's own slot
    // is empty during the lock.
    QVERIFY(procedurka == MouseDownHandler::of<&TFOperacje::PFullMouseDown>(FOperacje));
}

void TestPrezentacja::bigLetterCoversClientAreaAndReturns()
{
    click(FOperacje->P8, Qt::LeftButton);
    Panel *big = FOperacje->PFull;
    QCOMPARE(klikniety_panel, FOperacje->P8);
    QCOMPARE(big->caption(), QStringLiteral("u"));
    // While shown, the big letter fills the whole area below the menu; after dismissal it returns
    // to the small rectangle of the layout. The size must therefore not be read from the layout
    // during a presentation.
    QCOMPARE(big->geometry(), FOperacje->centralWidget()->rect());
    tick(FOperacje->Timer1);
    click(big);
    QCOMPARE(big->geometry(), QRect(248, 72, 144, 120));
    // The pointer to the pressed tile is not cleared on dismissal; it keeps naming the last one
    // until another tile is pressed.
    QCOMPARE(klikniety_panel, FOperacje->P8);
}

void TestPrezentacja::pointerReallyBlankDuringLock()
{
    // overrideCursor() returns null when no override is set, so the same call serves to check both
    // that the pointer is blanked and that it has been given back.
    QVERIFY(!QGuiApplication::overrideCursor());
    click(FOperacje->P1);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    tick(FOperacje->Timer1);
    QVERIFY(!QGuiApplication::overrideCursor());
    click(FOperacje->PFull);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestPrezentacja::colourAppliesFromNextPresentation()
{
    click(FOperacje->P1);
    QCOMPARE(FOperacje->PFull->fontColor(), QColor(Qt::black));
    // Written straight into the board, past the settings dialog. The letter already on show must
    // keep its colour: the value is read when a letter is presented. 0xFF0000 has blue in its high
    // byte, hence QColor(0, 0, 255) below.
    FOperacje->kolor_litery = 0xFF0000;
    QCOMPARE(FOperacje->PFull->fontColor(), QColor(Qt::black));
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    click(FOperacje->P2);
    QCOMPARE(FOperacje->PFull->fontColor(), QColor(0, 0, 255));
}

void TestPrezentacja::fontOfBigLetterIsItsOwn()
{
    QFont tileFont = FOperacje->P4->font();
    // Gives one tile a size unlike that of the others. The big letter must stay at 160 pixels, so
    // a presentation may not copy the tile's font as a whole.
    tileFont.setPointSize(14);
    FOperacje->P4->setFont(tileFont);
    click(FOperacje->P4);
    QCOMPARE(FOperacje->PFull->font().pixelSize(), 160);
}

void TestPrezentacja::spaceSwitchesAfterTheMenuWasEnteredByKeyboard()
{
    // Alt enters the menu bar's keyboard mode; the settings are then opened with the mouse and
    // closed. The bar, given back the focus, must not keep space from the window.
    QWindow *window = FOperacje->windowHandle();
    // Alt pressed and released with no key between is what switches a menu bar into keyboard mode.
    // The two events are sent separately, and the release carries the Alt modifier, as a real
    // keyboard would send it.
    QTest::simulateEvent(window, true, Qt::Key_Alt, Qt::NoModifier, QString(), false);
    QTest::simulateEvent(window, false, Qt::Key_Alt, Qt::AltModifier, QString(), false);
    QVERIFY(FOperacje->MainMenu1->hasFocus());
    whenModal([](QWidget *dialog) { dialog->close(); });
    QVERIFY(clickMenu(FOperacje->Parametry));
    space();
    // The board starts in small letters, so a capital here shows that the space reached the window
    // and was not used up by the menu bar.
    QCOMPARE(FOperacje->P2->caption(), QStringLiteral("Ą"));
    // The keyboard mode itself still works.
    QTest::simulateEvent(window, true, Qt::Key_Alt, Qt::NoModifier, QString(), false);
    QTest::simulateEvent(window, false, Qt::Key_Alt, Qt::AltModifier, QString(), false);
    QVERIFY(FOperacje->MainMenu1->activeAction());
}

void TestPrezentacja::boardCaseSwitches()
{
    const QStringList lower = {"a", "ą", "e", "ę", "i", "o", "ó", "u", "y"};
    const QStringList upper = {"A", "Ą", "E", "Ę", "I", "O", "Ó", "U", "Y"};
    QCOMPARE(captions(), lower);
    space();
    QCOMPARE(captions(), upper);
    space();
    QCOMPARE(captions(), lower);
}

void TestPrezentacja::bigLetterCaseTable_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    const char *rows[][3] = {{"P1", "a", "A"}, {"P2", "ą", "Ą"}, {"P3", "e", "E"},
                             {"P4", "ę", "Ę"}, {"P5", "i", "I"}, {"P6", "o", "O"},
                             {"P7", "ó", "Ó"}, {"P8", "u", "U"}, {"P9", "y", "Y"}};
    for (const auto &row : rows)
        QTest::newRow(row[0]) << row[0] << QString::fromUtf8(row[1]) << QString::fromUtf8(row[2]);
}

void TestPrezentacja::bigLetterCaseTable()
{
    QFETCH(QString, tile);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    Panel *big = FOperacje->PFull;
    // From the lower-case board, and from the upper-case board.
    for (bool boardUpper : {false, true}) {
        if (boardUpper)
            space();
        play(tile + ":L");
        const QString shown = boardUpper ? upper : lower;
        const QString other = boardUpper ? lower : upper;
        QCOMPARE(big->caption(), shown);
        space();
        QCOMPARE(big->caption(), other);
        space();
        QCOMPARE(big->caption(), shown);
        // This third space leaves the big letter in the other case on purpose. After dismissal the
        // tile must still show its own case, so nothing is written back from the big letter. The
        // tick comes before the press because the lock would swallow it.
        space();
        play("T1 F:L");
        QCOMPARE(FOperacje->findChild<Panel *>(tile)->caption(), shown);
    }
}

void TestPrezentacja::bigLetterCaseIsItsOwn()
{
    // Traced: the board goes to capitals, P2 is presented as "Ą", and the space turns just the big
    // letter to "ą". Back on the board P2 is still "Ą", and P7 is presented in the board's case as
    // "Ó".
    space();
    play("P2:L");
    space();
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("ą"));
    play("T1 F:L");
    QCOMPARE(FOperacje->P2->caption(), QStringLiteral("Ą"));
    play("P7:L");
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("Ó"));
}

void TestPrezentacja::spaceDuringLockAndAutoRepeat()
{
    play("P3:L");
    QVERIFY(FOperacje->Timer1->isActive());
    space();
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("E"));
    // Three repeats, an odd number, so that the result tells whether they count: "E" goes to "e",
    // "E" and "e". Were repeats ignored, the letter would still be "E".
    space(true);
    space(true);
    space(true);
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("e"));
    play("T1 F:L");
    space(true);
    QCOMPARE(FOperacje->P3->caption(), QStringLiteral("E"));
}

void TestPrezentacja::otherKeysDoNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("Enter") << int(Qt::Key_Return) << "\r";
    QTest::newRow("letter a") << int(Qt::Key_A) << "a";
    // The key code is the same as in the row above and just the text differs, so both small and
    // capital input are covered.
    QTest::newRow("capital A") << int(Qt::Key_A) << "A";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << "\x1b";
    QTest::newRow("Shift") << int(Qt::Key_Shift) << "";
    QTest::newRow("F1") << int(Qt::Key_F1) << "";
}

void TestPrezentacja::otherKeysDoNothing()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    const QStringList before = captions();
    // The qualification is needed: QFETCH declares a local variable named key, which hides the
    // fixture's function of that name.
    fixture::key(FOperacje, Qt::Key(key), text);
    QCOMPARE(captions(), before);
    // The same key is tried again with a letter on show, because the board and the big letter
    // respond to keys separately.
    play("P6:L");
    fixture::key(FOperacje, Qt::Key(key), text);
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("o"));
}

void TestPrezentacja::captionsOutsideTheLetters()
{
    // The board's own case decides the direction, whatever P1 shows: with no a-z in it, or in
    // capitals while the board is in small letters.
    FOperacje->P1->setCaption(QStringLiteral("1ß"));
    FOperacje->P3->setCaption(QStringLiteral("xY"));
    FOperacje->P2->setCaption(QStringLiteral("q"));
    space();
    // P2 held "q" and yet becomes "Ą": the Polish letters are set outright, whatever the caption
    // was. The others are mapped by ASCII, so "xY" gives "XY" while "1ß" has nothing to change.
    QCOMPARE(captions(), QStringList({"1ß", "Ą", "XY", "Ę", "I", "O", "Ó", "U", "Y"}));
    FOperacje->P1->setCaption(QStringLiteral("aB"));
    space();
    // The board is in capitals now, so the direction is down: "aB" gives "ab" and "XY" gives "xy",
    // although P1 already began with a small letter.
    QCOMPARE(captions(), QStringList({"ab", "ą", "xy", "ę", "i", "o", "ó", "u", "y"}));

    // On the big letter a caption outside the table stays as it is...
    play("P5:L");
    FOperacje->PFull->setCaption(QStringLiteral("Ab"));
    space();
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("Ab"));
    // ...while the routines themselves map any other text by ASCII.
    FOperacje->PowiekszLitere_na_PFull();
    // The space key left "Ab" alone, but the routine called directly raises it to "AB". The table
    // check thus lies on the key's path, before these routines.
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("AB"));
    FOperacje->PFull->setCaption(QStringLiteral("Ęx"));
    FOperacje->PomniejszLitere_na_PFull();
    // "Ę" lies outside ASCII and "x" is small already, so lowering changes neither.
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("Ęx"));
}

void TestPrezentacja::focusedControlKeepsKeysFromTheWindow()
{
    // With the replay button shown and focused, the window's own handler stays out of it.
    FOperacje->BReplay->show();
    play("P1:L");
    FOperacje->BReplay->setFocus();
    fixture::key(FOperacje, Qt::Key_Space, QStringLiteral(" "), true);
    // The caption staying at "a" shows that the focused button took the space and that it did not
    // also switch the case.
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("a"));
}

TIRNELA_TEST_MAIN(TestPrezentacja)
#include "tst_prezentacja.moc"
