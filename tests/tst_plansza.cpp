// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the command line it refuses, the board window's layout, its menu and its title.
#include "fixture.h"
// Where the tests have a Unix desktop, they start the real program and its tools.
#ifdef TIRNELA_EXECUTABLE
#include "launcher.h"
#endif

#include <QGuiApplication>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>

using namespace fixture;

// Most tests here look at the windows in-process. Those that open a dialog arm whenModal() before
// clicking the menu, because the click does not return until the modal dialog has closed. Two
// others start separate processes, the real program and this test binary itself, and read their
// exit codes and output.
class TestPlansza : public QObject
{
    Q_OBJECT

private slots:
    // The ordinary start is used here, not the silent one, so the settings dialog has its own
    // defaults, with CBNoGlos unchecked. A test that needs another environment must stop this
    // instance first.
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void windowsCreatedInOrderAndHidden();
    void resourcesAreCompiledIn();
    void tiles_data();
    void tiles();
    void bigLetterAndReplayButton();
    void windowShape();
    void titleClearedByOneShotTimer();
    void menuEntries();
    void spacerCannotBeChosen();
    void settingsOpenModallyBesideTheBoard();
    void aboutOpensModally();
    void dialogKeepsItsStateBetweenOpenings();
    void layoutColoursUnderDarkTheme();
    void conflictingModesRefused_data();
    void conflictingModesRefused();
    void toolFailureNamesTheCallersLine();
    void failingToolInChild();
};

void TestPlansza::windowsCreatedInOrderAndHidden()
{
    QVERIFY(FOperacje && FParametry && FOprogramie);
    // The dialog's defaults ran after the main window existed (they write into it) and left the
    // main window as its own layout has it.
    QVERIFY(FParametry->RBBlack->isChecked());
    QCOMPARE(FOperacje->kolor_litery, 0);
    QVERIFY(!FParametry->isVisible());
    QVERIFY(!FOprogramie->isVisible());
    QCOMPARE(FOprogramie->Memo1->toPlainText().section('\n', 0, 0),
             QStringLiteral("TirnelaPlus - wersja 1.1"));
}

void TestPlansza::resourcesAreCompiledIn()
{
    const QPixmap icon(QStringLiteral(":/tirnela.png"));
    // A pixmap loaded from a path that does not exist is null and has size 0 by 0, so the exact
    // size proves that the resource was linked in and decoded.
    QCOMPARE(icon.size(), QSize(150, 150));
    QVERIFY(!FOperacje->windowIcon().isNull());
    QVERIFY(!FParametry->windowIcon().isNull());
    QVERIFY(!QApplication::windowIcon().isNull());
}

void TestPlansza::tiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QString>("caption");
    // Columns are 200 pixels apart and rows 198, with tiles of 194 by 194. That leaves a gap of 6
    // pixels between columns (3 + 194 = 197, next at 203) and 4 between rows (2 + 194 = 196, next
    // at 200).
    QTest::newRow("P1") << "P1" << QPoint(3, 2) << "a";
    QTest::newRow("P2") << "P2" << QPoint(203, 2) << "ą";
    QTest::newRow("P3") << "P3" << QPoint(403, 2) << "e";
    QTest::newRow("P4") << "P4" << QPoint(3, 200) << "ę";
    QTest::newRow("P5") << "P5" << QPoint(203, 200) << "i";
    QTest::newRow("P6") << "P6" << QPoint(403, 200) << "o";
    QTest::newRow("P7") << "P7" << QPoint(3, 398) << "ó";
    QTest::newRow("P8") << "P8" << QPoint(203, 398) << "u";
    QTest::newRow("P9") << "P9" << QPoint(403, 398) << "y";
}

void TestPlansza::tiles()
{
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    QFETCH(QString, caption);
    auto *tile = FOperacje->findChild<Panel *>(name);
    QVERIFY(tile);
    QVERIFY(tile->isVisible());
    QCOMPARE(tile->geometry(), QRect(place, QSize(194, 194)));
    QCOMPARE(tile->caption(), caption);
    QCOMPARE(tile->font().family(), QStringLiteral("Arial"));
    QVERIFY(tile->font().bold());
    QCOMPARE(tile->font().pixelSize(), 29);
    QCOMPARE(tile->color(), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(tile->fontColor(), QColor(Qt::black));
    QCOMPARE(tile->frameShadow(), QFrame::Raised);
    QCOMPARE(tile->lineWidth(), 1);
    QCOMPARE(tile->alignment(), Qt::AlignCenter);
    QCOMPARE(tile->cursor().shape(), Qt::PointingHandCursor);
    // The nine tiles share one handler, the one named after P1, so it has to tell from its caller
    // which tile was pressed.
    QVERIFY(tile->onMouseDown() == MouseDownHandler::of<&TFOperacje::P1MouseDown>(FOperacje));
}

void TestPlansza::bigLetterAndReplayButton()
{
    Panel *big = FOperacje->PFull;
    QVERIFY(big->isHidden());
    QCOMPARE(big->geometry(), QRect(248, 72, 144, 120));
    QCOMPARE(big->font().pixelSize(), 160);
    QCOMPARE(big->font().family(), QStringLiteral("Arial"));
    QVERIFY(big->onMouseDown() == MouseDownHandler::of<&TFOperacje::PFullMouseDown>(FOperacje));
    // As a child of the big letter, the button is placed in that panel's coordinates and
    // disappears together with it, whatever its own hidden flag says.
    QCOMPARE(FOperacje->BReplay->parentWidget(), big);
    QVERIFY(FOperacje->BReplay->isHidden());
    QCOMPARE(FOperacje->BReplay->size(), QSize(24, 24));
    QVERIFY(FOperacje->BReplay->text().isEmpty());
}

void TestPlansza::windowShape()
{
    // Shown 20 pixels taller than its layout, centred from the layout size.
    QCOMPARE(FOperacje->size(), QSize(601, 615));
    QCOMPARE(FOperacje->minimumSize(), FOperacje->maximumSize());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The vertical place uses 595, the height before the extra 20 pixels. On a screen 1080 high
    // that gives (1080 - 595) / 2 = 242, where the real height of 615 would give 232.
    QCOMPARE(FOperacje->pos(), QPoint((screen.width() - 601) / 2, (screen.height() - 595) / 2));
    // The replay button's place comes from the real size after growing.
    QCOMPARE(FOperacje->BReplay->pos(), QPoint(601 / 2 - 12, 615 / 2 + 100));
    QVERIFY(!(FOperacje->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(FOperacje->windowFlags() & Qt::WindowMinimizeButtonHint);
    // The client area below the menu holds the whole board.
    QVERIFY(FOperacje->centralWidget()->height() >= 398 + 194);
}

void TestPlansza::titleClearedByOneShotTimer()
{
    QCOMPARE(FOperacje->windowTitle(), QStringLiteral("SPACJA - duże/małe litery"));
    QTimer *timer = FOperacje->TimerBelka;
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 5000);
    QVERIFY(timer->isSingleShot());
    // Stands in for the five-second wait, so the interval itself is checked above and the effect
    // here.
    tick(timer);
    QVERIFY(FOperacje->windowTitle().isEmpty());
}

void TestPlansza::menuEntries()
{
    const QList<QAction *> actions = FOperacje->MainMenu1->actions();
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions[0], FOperacje->Parametry);
    QCOMPARE(actions[1], FOperacje->MenuItem6);
    QCOMPARE(actions[2], FOperacje->OProgramie);
    QCOMPARE(FOperacje->Parametry->text(), QStringLiteral("Ustawienia"));
    // The spacer's caption is 23 spaces. Its width is what moves the last entry to the right, so
    // trimming the text would break the gap measured below.
    QCOMPARE(FOperacje->MenuItem6->text(), QString(23, ' '));
    QCOMPARE(FOperacje->OProgramie->text(), QStringLiteral("o programie"));
    // Shown with the window: the spacer appears, disabled, and pushes "o programie" right.
    for (QAction *a : actions)
        QVERIFY(a->isVisible());
    QVERIFY(!FOperacje->MenuItem6->isEnabled());
    QVERIFY(FOperacje->MainMenu1->actionGeometry(FOperacje->OProgramie).left()
            > FOperacje->MainMenu1->actionGeometry(FOperacje->Parametry).right() + 50);
}

void TestPlansza::spacerCannotBeChosen()
{
    // The watch has to exist before the click, or a dialog that opened and closed at once would go
    // unnoticed. The short wait after the click gives the event loop time to bring up one that
    // opens late.
    NoModalWatch nothing;
    QVERIFY(!clickMenu(FOperacje->MenuItem6));
    QTest::qWait(50);
    QVERIFY(!nothing.seen());
}

void TestPlansza::settingsOpenModallyBesideTheBoard()
{
    // The second round moves the board by 40 left and 25 down before opening. The dialog must
    // follow, which shows that its place is worked out at each opening and not once at start-up.
    for (const QPoint move : {QPoint(0, 0), QPoint(-40, 25)}) {
        FOperacje->move(FOperacje->pos() + move);
        QPoint seenAt;
        bool modal = false;
        // The lambda just records what it sees and closes the dialog; the comparisons come after
        // the click returns. A failed QCOMPARE inside it would return before close() was reached.
        whenModal([&](QWidget *dialog) {
            modal = dialog == FParametry && dialog->windowModality() == Qt::ApplicationModal;
            seenAt = dialog->pos();
            dialog->close();
        });
        QVERIFY(clickMenu(FOperacje->Parametry));
        QVERIFY(modal);
        QCOMPARE(seenAt, FOperacje->pos() + QPoint(8, 20));
        QVERIFY(!FParametry->isVisible());
    }
}

void TestPlansza::aboutOpensModally()
{
    QWidget *seen = nullptr;
    whenModal([&](QWidget *dialog) {
        seen = dialog;
        dialog->close();
    });
    QVERIFY(clickMenu(FOperacje->OProgramie));
    QCOMPARE(seen, FOprogramie);
    QVERIFY(!FOprogramie->isVisible());
}

void TestPlansza::dialogKeepsItsStateBetweenOpenings()
{
    TFParametry *first = FParametry;
    whenModal([](QWidget *dialog) {
        auto *d = static_cast<TFParametry *>(dialog);
        // The box is unchecked after an ordinary start, so one click checks it. This click is sent
        // to the widget itself, so the point is in the box's own coordinates, near the left edge
        // where the indicator is.
        QTest::mouseClick(d->CBNoGlos, Qt::LeftButton, {}, QPoint(5, d->CBNoGlos->height() / 2));
        d->close();
    });
    QVERIFY(clickMenu(FOperacje->Parametry));
    bool stillChecked = false;
    whenModal([&](QWidget *dialog) {
        stillChecked = static_cast<TFParametry *>(dialog)->CBNoGlos->isChecked();
        dialog->close();
    });
    QVERIFY(clickMenu(FOperacje->Parametry));
    // The same object must serve both openings. A dialog built anew for each opening would lose
    // the choices made in the one before.
    QCOMPARE(FParametry, first);
    QVERIFY(stillChecked);
}

void TestPlansza::layoutColoursUnderDarkTheme()
{
    // A dark desktop theme, in force from before the windows exist and changed while they show.
    stopProgram();
    // The guard holds its own copy of the palette and puts it back on any way out, including the
    // early return of a failed check. Otherwise the dark colours would stay in force for the tests
    // that follow.
    const auto restore = qScopeGuard(
            [desktop = QApplication::palette()] { QApplication::setPalette(desktop); });
    QPalette dark(QColor(45, 45, 45), QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    QApplication::setPalette(dark);
    startProgram();
    // Taken from the style's standard palette, which does not change with
    // QApplication::setPalette(), so it remains a fixed reference while the themes below are
    // swapped.
    const QColor light = QApplication::style()->standardPalette().color(QPalette::Window);
    // The first theme is already in force and is set again; the second, a dark blue, arrives while
    // the windows are showing. Together they cover colours fixed at creation and colours that must
    // survive a palette change.
    for (const QPalette &theme : {dark, QPalette(QColor(20, 20, 80))}) {
        QApplication::setPalette(theme);
        QCOMPARE(FOperacje->palette().color(QPalette::Window), light);
        for (Panel *tile : FOperacje->tilesInHidingOrder()) {
            QCOMPARE(tile->fontColor(), QColor(Qt::black));
            QCOMPARE(tile->color(), QColor(0xC0, 0xC0, 0xC0));
        }
        QCOMPARE(FOperacje->PFull->palette().color(QPalette::Window), light);
        QCOMPARE(FOprogramie->Memo1->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(FOprogramie->Memo1->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(FOprogramie->palette().color(QPalette::Window), light);
        QCOMPARE(FParametry->palette().color(QPalette::Window), light);
        QCOMPARE(FParametry->RBBlack->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(FParametry->CBNoGlos->palette().color(QPalette::WindowText), QColor(Qt::black));
        // What is painted inside the bevel: the tile's letter as dark as the layout has it.
        const QImage tile
                = FOperacje->P5->grab(FOperacje->P5->rect().adjusted(4, 4, -4, -4)).toImage();
        // Starts at white and keeps the lowest grey found. The tile's background has a grey of
        // 192, so a result below 40 can come only from the letter's strokes.
        int darkest = 255;
        for (int y = 0; y < tile.height(); ++y)
            for (int x = 0; x < tile.width(); ++x)
                darkest = std::min(darkest, qGray(tile.pixel(x, y)));
        QVERIFY2(darkest < 40, qPrintable(QString::number(darkest)));
    }
}

void TestPlansza::conflictingModesRefused_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("said"); // the two options as the refusal names them
    // Every pair of modes that cannot run together; each is given in both orders below.
    const QStringList pairs[] = {
            {"nagraj", "dziecko"}, {"nagraj", "znajdz"}, {"nagraj", "sylaby"},
            {"rodzic", "dziecko"}, {"rodzic", "znajdz"}, {"rodzic", "sylaby"},
            {"rodzic", "nagraj"},  {"powiedz", "znajdz"}, {"powiedz", "sylaby"},
            {"powiedz", "nagraj"}, {"powiedz", "rodzic"}, {"wyrazy", "sylaby"},
            {"wyrazy", "nagraj"},  {"wyrazy", "rodzic"},
    };
    for (const QStringList &pair : pairs) {
        // The text is built once per pair and used for both rows, so the refusal must name the
        // options in this order however they were typed. For instance, "--nagraj --dziecko" and
        // "--dziecko --nagraj" both expect "--nagraj i --dziecko". The 14 pairs give 28 rows.
        const QString said = QStringLiteral("--%1 i --%2").arg(pair[0], pair[1]);
        QTest::addRow("%s, %s", qPrintable(pair[0]), qPrintable(pair[1]))
                << pair[0] << pair[1] << said;
        QTest::addRow("%s, %s", qPrintable(pair[1]), qPrintable(pair[0]))
                << pair[1] << pair[0] << said;
    }
}

// The real program, with no display to fall back on: a pair of modes that cannot run together
// is refused before any window, with status 2 and one line naming the two.
void TestPlansza::conflictingModesRefused()
{
#ifndef TIRNELA_EXECUTABLE
    QSKIP("the program is started only where its tests have a Unix desktop");
#else
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, said);
    // An empty directory serves as the runtime directory, because a Wayland client without
    // WAYLAND_DISPLAY still tries the default socket there. Removing the variables alone would not
    // be enough to hide a running desktop.
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // Under the C locale the message must still come out as UTF-8, which is how it is decoded
    // below; its Polish letters would show any conversion to the locale's character set.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TIRNELA_EXECUTABLE), {"--" + first, "--" + second});
    QVERIFY2(program.waitForFinished(20000), "the program did not end");
    // Checked before the exit code, since QProcess gives a meaningful code only for a process that
    // ended normally and did not crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 2);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    // The whole error output is compared, so one additional line, such as a toolkit warning about
    // a missing display, fails the row. The refusal therefore has to come before anything that
    // looks for a display.
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
             QStringLiteral("tirnela: %1 wykluczają się\n").arg(said));
#endif
}

// A tool the tests start that fails is reported where the test asked for it, not inside the
// helper that ran it.
void TestPlansza::toolFailureNamesTheCallersLine()
{
#ifndef TIRNELA_EXECUTABLE
    QSKIP("the tools are started only where the tests have a Unix desktop");
#else
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // This variable is what lets failingToolInChild() run; without it that function skips itself.
    // The child gets the function's name as its argument and so runs nothing else.
    env.insert(QStringLiteral("TIRNELA_TEST_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("failingToolInChild")});
    QVERIFY2(child.waitForFinished(60000), "the child did not end");
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    // A QtTest program returns the number of failed tests, so 1 means that the one function failed
    // as intended. A skip or a pass would give 0.
    QCOMPARE(child.exitCode(), 1);
    const QRegularExpression asked(QStringLiteral("tool asked for at line (\\d+)"));
    const QRegularExpressionMatch line = asked.match(output);
    QVERIFY2(line.hasMatch(), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("FAIL!  : TestPlansza::failingToolInChild() false : "
                                            "exit status 1")),
             qPrintable(output));
    // The child prints the line it called from, and QtTest prints the place of the failure as
    // file(line). Both numbers must agree; a location inside the helper would name another file or
    // line.
    QVERIFY2(output.contains(QStringLiteral("tst_plansza.cpp(%1)").arg(line.captured(1))),
             qPrintable(output));
#endif
}

void TestPlansza::failingToolInChild()
{
    // In an ordinary run of the tests this function would fail on purpose, so it skips itself
    // unless the parent process asked for it.
    if (qEnvironmentVariableIsEmpty("TIRNELA_TEST_CHILD"))
        QSKIP("runs only as the child of toolFailureNamesTheCallersLine");
#ifdef TIRNELA_EXECUTABLE
    // The call must stay on the line directly below: the printed number is this line plus one, and
    // the parent compares it with the reported location. Even a comment put between the two breaks
    // the test.
    qInfo("tool asked for at line %d", __LINE__ + 1);
    runTool(QStringLiteral("false"), {});
#endif
}

TIRNELA_TEST_MAIN(TestPlansza)
#include "tst_plansza.moc"
