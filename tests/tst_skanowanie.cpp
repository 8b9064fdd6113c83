// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The switches' scan on the board: its steps and rests by its timer's ticks and the filters by
// their own clock (offscreen), the keys of the real keyboard through the X server (under Xvfb),
// and "Znajdź literę" heard through SDL's disk driver while the scan runs.
#include "diskaudio.h"
#include "fixture.h"
#include "launcher.h"
#include "modes/activities.h"
#include "modes/childroom.h"
#include "modes/scanning.h"
#include "modes/u_dziecko.h"
#include "modes/u_powiedz.h"
#include "modes/u_sylaby.h"
#include "modes/u_znajdz.h"
#include "xclient.h"

#include <QMenu>
#include <QTemporaryDir>

using namespace fixture;

namespace {

constexpr quint32 kSeed = 20270103;

// Whether the frame's orange lies across the widget's left edge, halfway down, as the board
// shows it now.
bool framedOnTheLeft(const QImage &shot, const QWidget *widget, int thickness)
{
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, widget->height() / 2));
    for (int x = std::max(0, at.x() - 2 * thickness); x <= at.x() + 2 * thickness; ++x) {
        if (shot.pixel(x, at.y()) == (ScanFrame::kColor | 0xff000000))
            return true;
    }
    return false;
}

QStringList captionsOf(const QList<QWidget *> &widgets)
{
    QStringList out;
    for (QWidget *w : widgets)
        out << w->objectName();
    return out;
}

// Typed on the keyboard the X server has, one key after the other. Not at once: Qt takes a
// release and a press of one key at the same server time for the keyboard's own repeat.
void typeKeys(const QString &keys)
{
    xdotool(QStringList {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")}
            + keys.split(QLatin1Char(' ')));
}

} // namespace

class TestSkanowanie : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Offscreen.
    void oneSwitchScansRowsThenTilesAndRests();
    void twoSwitchesStepAndChoose();
    void bigLetterGoesBackOnlyAfterItsLock();
    void tilesOutOfPlayAreSkipped();
    void stripKeysAreTheLastGroup();
    void holdFilter_data();
    void holdFilter();
    void ignoreFilter_data();
    void ignoreFilter();
    void otherButtonsPressNoTileAndTheMenuOpens();
    void parentsControlsKeepTheirPresses();
    void findingScanSaysNothingButTheQuestion();
    void childsPlanOrCommandLineChooses_data();
    void childsPlanOrCommandLineChooses();
    void commandLine_data();
    void commandLine();

    // Under Xvfb.
    void keysReachEachTile_data();
    void keysReachEachTile();
    void spaceAndEnterOpenNoMenu_data();
    void spaceAndEnterOpenNoMenu();

public:
    // A tile's press as an activity takes it: how it was chosen.
    void tileDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
    {
        m_chosenBy << FOperacje->choiceBy();
    }

private:
    QList<TFOperacje::ChoiceBy> m_chosenBy;
    Scanner *startScanning(family::Switch access,
                           family::Activity activity = family::Activity::Board, int holdMs = 0,
                           int ignoreMs = 0, bool childsMode = false);
    void pressSwitch(Qt::Key k = Qt::Key_Return);

    Scanner *m_scanner = nullptr;
    qint64 m_now = 0;
    std::unique_ptr<QTemporaryDir> m_cwd;
};

void TestSkanowanie::init()
{
    m_now = 0;
    m_chosenBy.clear();
    m_cwd = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(m_cwd->path()));
}

void TestSkanowanie::cleanup()
{
    m_scanner = nullptr;
    stopProgram();
    QDir::setCurrent(QDir::tempPath());
    m_cwd.reset();
}

Scanner *TestSkanowanie::startScanning(family::Switch access, family::Activity activity, int holdMs,
                                       int ignoreMs, bool childsMode)
{
    if (FOperacje)
        destroyWindows();
    createWindows();
    ChildMode *child = childsMode ? new ChildMode(FOperacje) : nullptr;
    FParametry->CBNoGlos->setChecked(activity == family::Activity::Board);
    activities::Setting setting;
    setting.board = FOperacje;
    setting.noChild = true;
    setting.childAlone = child != nullptr;
    setting.seed = kSeed;
    setting.plan.activity = activity;
    setting.plan.switchAccess = access;
    setting.plan.holdMs = holdMs;
    setting.plan.ignoreMs = ignoreMs;
    activities::make(setting);
    m_scanner = FOperacje->findChild<Scanner *>();
    if (!m_scanner)
        return nullptr;
    m_scanner->setClock([this] { return m_now; });
    if (child)
        child->show();
    else
        FOperacje->show();
    FOperacje->activateWindow();
    if (!QTest::qWaitForWindowActive(FOperacje))
        return nullptr;
    return m_scanner;
}

void TestSkanowanie::pressSwitch(Qt::Key k)
{
    key(FOperacje, k, k == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r"));
}

void TestSkanowanie::oneSwitchScansRowsThenTilesAndRests()
{
    Scanner *scan = startScanning(family::Switch::OneSwitch);
    QVERIFY(scan);
    const QStringList rows[] = {{"P1", "P2", "P3"}, {"P4", "P5", "P6"}, {"P7", "P8", "P9"}};
    QTimer *timer = scan->TimerSkanowanie;
    const int scanMs = family::Plan().scanMs;
    // The first row after a start stays a little longer.
    QCOMPARE(captionsOf(scan->lit()), rows[0]);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), scanMs * Scanner::kFirstLitPercent / 100);
    QVERIFY(scan->frame()->isVisible());
    for (int lit = 1; lit < Scanner::kPasses * 3; ++lit) {
        tick(timer);
        QCOMPARE(captionsOf(scan->lit()), rows[lit % 3]);
        QCOMPARE(timer->interval(), scanMs);
    }
    // Three passes and nobody pressed: resting, no timer, no frame.
    tick(timer);
    QVERIFY(scan->resting());
    QVERIFY(!timer->isActive());
    QVERIFY(!scan->frame()->isVisible());
    QVERIFY(scan->lit().isEmpty());
    // A press wakes it at the first row and chooses nothing.
    pressSwitch(Qt::Key_Space);
    QVERIFY(FOperacje->PFull->isHidden());
    QCOMPARE(captionsOf(scan->lit()), rows[0]);
    QVERIFY(timer->isActive());
    tick(timer);
    // The row, then its tiles one after the other, the first a little longer; the lit one chosen.
    pressSwitch(Qt::Key_Space);
    QCOMPARE(captionsOf(scan->lit()), QStringList {"P4"});
    QCOMPARE(timer->interval(), scanMs * Scanner::kFirstLitPercent / 100);
    tick(timer);
    QCOMPARE(captionsOf(scan->lit()), QStringList {"P5"});
    click(FOperacje->P9); // the left button anywhere is the switch, not the tile under it
    QVERIFY(FOperacje->PFull->isVisible());
    QCOMPARE(FOperacje->PFull->caption(), FOperacje->P5->caption());
    QVERIFY(!timer->isActive());
    QVERIFY(!scan->frame()->isVisible());
    // A row's tiles unpressed go back to the rows, on that row.
    tick(FOperacje->Timer1);
    pressSwitch();
    QVERIFY(FOperacje->PFull->isHidden());
    QCOMPARE(captionsOf(scan->lit()), rows[0]);
    pressSwitch();
    for (const char *tile : {"P2", "P3"}) {
        tick(timer);
        QCOMPARE(captionsOf(scan->lit()), QStringList {tile});
    }
    tick(timer);
    QCOMPARE(captionsOf(scan->lit()), rows[0]);
    tick(timer);
    QCOMPARE(captionsOf(scan->lit()), rows[1]);
}

void TestSkanowanie::twoSwitchesStepAndChoose()
{
    Scanner *scan = startScanning(family::Switch::TwoSwitches);
    QVERIFY(scan);
    // No timer: the child's own steps.
    QVERIFY(!scan->TimerSkanowanie->isActive());
    QCOMPARE(captionsOf(scan->lit()), (QStringList {"P1", "P2", "P3"}));
    for (const char *row : {"P4", "P7", "P1"}) {
        pressSwitch(Qt::Key_Space);
        QCOMPARE(scan->lit().constFirst()->objectName(), QLatin1String(row));
        // Drawn over the board around that row alone.
        const QImage shot = FOperacje->grab().toImage();
        for (Panel *tile : {FOperacje->P1, FOperacje->P4, FOperacje->P7}) {
            QCOMPARE(framedOnTheLeft(shot, tile, scan->frame()->thickness()),
                     tile->objectName() == QLatin1String(row));
        }
    }
    QVERIFY(!scan->TimerSkanowanie->isActive());
    // The case switch does not run: Space is the switch.
    QCOMPARE(FOperacje->P1->caption(), QStringLiteral("a"));
    pressSwitch(Qt::Key_Space);
    pressSwitch(Qt::Key_Enter);
    for (const char *tile : {"P5", "P6"}) {
        pressSwitch(Qt::Key_Space);
        QCOMPARE(captionsOf(scan->lit()), QStringList {tile});
    }
    // After the last tile, back to the rows on the same row.
    pressSwitch(Qt::Key_Space);
    QCOMPARE(captionsOf(scan->lit()), (QStringList {"P4", "P5", "P6"}));
    QVERIFY(FOperacje->PFull->isHidden());
    // The activity hears the tile pressed once, and by a switch.
    m_chosenBy.clear();
    FOperacje->P4->setOnMouseDown(MouseDownHandler::of<&TestSkanowanie::tileDown>(this));
    pressSwitch(Qt::Key_Enter);
    pressSwitch(Qt::Key_Enter);
    QCOMPARE(m_chosenBy, QList {TFOperacje::ChoiceBy::Switch});
    QCOMPARE(FOperacje->choiceBy(), TFOperacje::ChoiceBy::Click);
}

void TestSkanowanie::bigLetterGoesBackOnlyAfterItsLock()
{
    Scanner *scan = startScanning(family::Switch::TwoSwitches);
    QVERIFY(scan);
    pressSwitch();
    pressSwitch();
    QCOMPARE(FOperacje->PFull->caption(), FOperacje->P1->caption());
    QCOMPARE(pointerDisplayCount(), -2); // the scan's and the lock's
    for (Qt::Key k : {Qt::Key_Space, Qt::Key_Return})
        pressSwitch(k);
    click(FOperacje->PFull);
    QVERIFY(FOperacje->PFull->isVisible());
    tick(FOperacje->Timer1);
    pressSwitch(Qt::Key_Space);
    QVERIFY(FOperacje->PFull->isHidden());
    QVERIFY(FOperacje->P1->isVisible());
    QCOMPARE(captionsOf(scan->lit()), (QStringList {"P1", "P2", "P3"}));
    QVERIFY(scan->frame()->isVisible());
    QCOMPARE(pointerDisplayCount(), -1);
}

void TestSkanowanie::tilesOutOfPlayAreSkipped()
{
    Scanner *scan = startScanning(family::Switch::TwoSwitches);
    QVERIFY(scan);
    // A row left without a tile in play, a tile blank and one dead.
    leaveOutOfPlay(FOperacje, {3, 4, 5});
    FOperacje->P2->setCaption({});
    FOperacje->P3->setEnabled(false);
    QCOMPARE(captionsOf(scan->lit()), QStringList {"P1"});
    pressSwitch(Qt::Key_Space);
    QCOMPARE(captionsOf(scan->lit()), (QStringList {"P7", "P8", "P9"}));
    pressSwitch(Qt::Key_Space);
    QCOMPARE(captionsOf(scan->lit()), QStringList {"P1"});
    // A row of one tile presses it at once.
    pressSwitch();
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("a"));
}

void TestSkanowanie::stripKeysAreTheLastGroup()
{
    Scanner *scan = startScanning(family::Switch::TwoSwitches, family::Activity::Syllables);
    QVERIFY(scan);
    auto *syllables = FOperacje->findChild<Syllables *>();
    QVERIFY(syllables);
    const QString before = FOperacje->P1->caption();
    for (int i = 0; i < 3; ++i)
        pressSwitch(Qt::Key_Space);
    const QList<QWidget *> keys = scan->lit();
    QVERIFY(keys.size() > 3);
    QVERIFY(keys.contains(syllables->Spolgloski->BZamkniete));
    for (QWidget *k : keys)
        QVERIFY(syllables->Spolgloski->isAncestorOf(k));
    // In, one key on, chosen: its consonant's syllables on the tiles, the scan on the board again.
    pressSwitch();
    pressSwitch(Qt::Key_Space);
    QWidget *second = keys[1];
    QCOMPARE(scan->lit(), QList<QWidget *> {second});
    pressSwitch();
    QVERIFY(FOperacje->PFull->isHidden());
    QVERIFY(FOperacje->P1->caption() != before);
    QCOMPARE(FOperacje->P1->caption().left(1),
             static_cast<Panel *>(second)->caption().left(1).toLower());
    QCOMPARE(scan->lit().constFirst(), FOperacje->P1);
}

void TestSkanowanie::holdFilter_data()
{
    QTest::addColumn<bool>("letGoFirst");
    QTest::addColumn<bool>("counted");
    QTest::newRow("held to the tick") << false << true;
    QTest::newRow("let go before") << true << false;
}

void TestSkanowanie::holdFilter()
{
    QFETCH(bool, letGoFirst);
    QFETCH(bool, counted);
    Scanner *scan = startScanning(family::Switch::TwoSwitches, family::Activity::Board, 300, 0);
    QVERIFY(scan);
    QWindow *window = FOperacje->windowHandle();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(window, &down);
    // Not yet: the press counts once held.
    QCOMPARE(scan->lit().constFirst(), FOperacje->P1);
    QVERIFY(scan->TimerPrzytrzymaj->isActive());
    QCOMPARE(scan->TimerPrzytrzymaj->interval(), 300);
    // The keyboard's own repeats while held start nothing over.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QCoreApplication::sendEvent(window, &repeat);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    if (letGoFirst) {
        QCoreApplication::sendEvent(window, &up);
        QVERIFY(!scan->TimerPrzytrzymaj->isActive());
    } else {
        tick(scan->TimerPrzytrzymaj);
        QCoreApplication::sendEvent(window, &up);
    }
    QCOMPARE(scan->lit().constFirst(), counted ? FOperacje->P4 : FOperacje->P1);
}

void TestSkanowanie::ignoreFilter_data()
{
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<bool>("counted");
    QTest::newRow("at once") << 0 << false;
    QTest::newRow("just within") << 399 << false;
    QTest::newRow("just after") << 400 << true;
    QTest::newRow("later") << 5000 << true;
}

void TestSkanowanie::ignoreFilter()
{
    QFETCH(int, afterMs);
    QFETCH(bool, counted);
    Scanner *scan = startScanning(family::Switch::TwoSwitches, family::Activity::Board, 0, 400);
    QVERIFY(scan);
    m_now = 1000;
    pressSwitch(Qt::Key_Space);
    QCOMPARE(scan->lit().constFirst(), FOperacje->P4);
    m_now += afterMs;
    pressSwitch(Qt::Key_Space);
    QCOMPARE(scan->lit().constFirst(), counted ? FOperacje->P7 : FOperacje->P4);
    // An ignored press does not put the next one off.
    m_now += 400;
    pressSwitch(Qt::Key_Space);
    QCOMPARE(scan->lit().constFirst(), counted ? FOperacje->P1 : FOperacje->P7);
}

void TestSkanowanie::otherButtonsPressNoTileAndTheMenuOpens()
{
    Scanner *scan = startScanning(family::Switch::TwoSwitches);
    QVERIFY(scan);
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton})
        click(FOperacje->P5, b);
    QVERIFY(FOperacje->PFull->isHidden());
    QCOMPARE(scan->lit().constFirst(), FOperacje->P1);
    // The pointer is hidden for the whole scan.
    QCOMPARE(pointerDisplayCount(), -1);
    // The parent's menu still opens with the mouse.
    whenModal([](QWidget *dialog) { dialog->close(); });
    QVERIFY(clickMenu(FOperacje->Parametry));
    QCOMPARE(scan->lit().constFirst(), FOperacje->P1);
}

void TestSkanowanie::parentsControlsKeepTheirPresses()
{
    Scanner *scan = startScanning(family::Switch::TwoSwitches, family::Activity::Say, 0, 0, true);
    QVERIFY(scan);
    auto *child = FOperacje->findChild<ChildMode *>();
    auto *say = FOperacje->findChild<SayLetter *>();
    QVERIFY(child && say);
    // The corner mark's hold toward the gate, and "Powiedz"'s marks held: the parent's, not the
    // switch's, and never lit.
    press(child->Znak);
    QVERIFY(child->TimerTrzymaj->isActive());
    QTest::mouseRelease(FOperacje->windowHandle(), Qt::LeftButton, {}, centreIn(child->Znak));
    QVERIFY(!child->TimerTrzymaj->isActive());
    press(say->Pasek->BDobrze);
    QVERIFY(say->TimerZaznacz->isActive());
    QTest::mouseRelease(FOperacje->windowHandle(), Qt::LeftButton, {},
                        centreIn(say->Pasek->BDobrze));
    QVERIFY(!say->TimerZaznacz->isActive());
    // "Powiedz" shows its letter big for the child to say, and the switch changes nothing there.
    const QString shown = FOperacje->PFull->caption();
    for (Qt::Key k : {Qt::Key_Space, Qt::Key_Return})
        pressSwitch(k);
    QVERIFY(FOperacje->PFull->isVisible());
    QCOMPARE(FOperacje->PFull->caption(), shown);
    QCOMPARE(scan->lit(), QList<QWidget *> {});
}

void TestSkanowanie::findingScanSaysNothingButTheQuestion()
{
    QTemporaryDir audioDir;
    std::unique_ptr<DiskAudio> audio = openDiskOutput(audioDir);
    useRecordings();
    Scanner *scan = startScanning(family::Switch::OneSwitch, family::Activity::FindLetter);
    QVERIFY(scan);
    auto *find = FOperacje->findChild<FindLetter *>();
    QVERIFY(find);
    audio->mark();
    tick(find->TimerPytanie);
    Panel *asked = find->asked();
    QVERIFY(asked);
    const QList<qint16> question = wavSamples(QString::fromLatin1(FindLetter::kQuestion));
    QVERIFY(QTest::qWaitFor([&] { return audio->cameOutWhole(question); }, 3000));
    tick(find->TimerDalej);
    const QList<qint16> letter
            = wavSamples(QStringLiteral("Zasoby/%1.wav").arg(asked->objectName()));
    QVERIFY(QTest::qWaitFor([&] { return audio->cameOutWhole(letter); }, 3000));
    QTest::qWait(300);

    // Every row, the strip and one row's tiles lit, one after the other: not a sound.
    audio->mark();
    QList<QWidget *> seen;
    for (int step = 0; step < 4; ++step) {
        seen << scan->lit();
        tick(scan->TimerSkanowanie);
    }
    QVERIFY(seen.contains(find->Pasek->BPosluchaj));
    pressSwitch();
    for (int step = 0; step < 3; ++step) {
        seen << scan->lit();
        tick(scan->TimerSkanowanie);
    }
    QTest::qWait(700);
    for (Panel *tile : FOperacje->tilesByNumber()) {
        QVERIFY(seen.contains(tile));
        QVERIFY2(playedAt(audio->leftChannel(), wavSamples(QString::fromUtf8(tileSound(tile)))) < 0,
                 qPrintable(tile->objectName()));
    }
    QVERIFY(outputOf(audio->leftChannel()) != Output::Sound);
    QCOMPARE(find->state(), FindLetter::State::Asking);
}

void TestSkanowanie::childsPlanOrCommandLineChooses_data()
{
    QTest::addColumn<int>("planned");
    QTest::addColumn<int>("commandLine"); // -1: not given
    QTest::addColumn<int>("scanned"); // -1: no scan
    using family::Switch;
    QTest::newRow("neither") << int(Switch::Off) << -1 << -1;
    QTest::newRow("the plan's") << int(Switch::TwoSwitches) << -1 << int(Switch::TwoSwitches);
    QTest::newRow("the command line's")
            << int(Switch::Off) << int(Switch::OneSwitch) << int(Switch::OneSwitch);
    QTest::newRow("the command line's over the plan's")
            << int(Switch::TwoSwitches) << int(Switch::OneSwitch) << int(Switch::OneSwitch);
}

void TestSkanowanie::childsPlanOrCommandLineChooses()
{
    QFETCH(int, planned);
    QFETCH(int, commandLine);
    QFETCH(int, scanned);
    freshUserFolders(m_cwd->filePath(QStringLiteral("home")));
    family::Plan plan = family::child(1).plan;
    plan.activity = family::Activity::FindLetter;
    plan.switchAccess = family::Switch(planned);
    QVERIFY(family::setPlan(1, plan));
    results::Store store;
    {
        ChildRoom room(std::nullopt, &store, ChildRoom::Lock::None);
        if (commandLine >= 0)
            room.setSwitchAccess(family::Switch(commandLine));
        room.start();
        QVERIFY(room.find());
        auto *scan = FOperacje->findChild<Scanner *>();
        QCOMPARE(scan != nullptr, scanned >= 0);
        if (scan)
            QCOMPARE(scan->TimerSkanowanie->isActive(), scanned == int(family::Switch::OneSwitch));
        QCOMPARE(pointerDisplayCount(), scan ? -1 : 0);
        // The plan in its file stays the parent's.
        QCOMPARE(family::child(1).plan.switchAccess, family::Switch(planned));
        stopProgram();
    }
}

void TestSkanowanie::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("said");
    QTest::newRow("unknown value")
            << QStringList {"--skanowanie=trzy"}
            << "tirnela: --skanowanie to jeden, dwa albo spojrzenie, nie „trzy”";
    QTest::newRow("no value") << QStringList {"--skanowanie"}
                              << "tirnela: Missing value after '--skanowanie'.";
    QTest::newRow("with --nagraj") << QStringList {"--skanowanie=dwa", "--nagraj"}
                                   << "tirnela: --skanowanie i --nagraj wykluczają się";
    QTest::newRow("after --rodzic") << QStringList {"--rodzic", "--skanowanie=jeden"}
                                    << "tirnela: --skanowanie i --rodzic wykluczają się";
}

void TestSkanowanie::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, said);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("C"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TIRNELA_EXECUTABLE), args);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), 2);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()).trimmed(), said);
    QVERIFY(program.readAllStandardOutput().isEmpty());
}

void TestSkanowanie::keysReachEachTile_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("keys");
    const char *tiles[3][3] = {{"P1", "P2", "P3"}, {"P4", "P5", "P6"}, {"P7", "P8", "P9"}};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            QStringList keys;
            for (int i = 0; i < row; ++i)
                keys << QStringLiteral("space");
            keys << QStringLiteral("Return");
            for (int i = 0; i < col; ++i)
                keys << QStringLiteral("space");
            keys << QStringLiteral("Return");
            QTest::newRow(tiles[row][col])
                    << QString::fromLatin1(tiles[row][col]) << keys.join(' ');
        }
    }
}

void TestSkanowanie::keysReachEachTile()
{
    QFETCH(QString, tile);
    QFETCH(QString, keys);
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(startScanning(family::Switch::TwoSwitches));
    auto *panel = FOperacje->findChild<Panel *>(tile);
    // Typed on the keyboard the X server has, into the board that has its focus.
    typeKeys(keys);
    QTRY_VERIFY(FOperacje->PFull->isVisible());
    QCOMPARE(FOperacje->PFull->caption(), panel->caption());
    QCOMPARE(klikniety_panel, panel);
    QVERIFY(!pointerHasPixels());
    tick(FOperacje->Timer1);
    typeKeys(QStringLiteral("space"));
    QTRY_VERIFY(FOperacje->PFull->isHidden());
    QCOMPARE(m_scanner->lit().constFirst(), FOperacje->P1);
}

void TestSkanowanie::spaceAndEnterOpenNoMenu_data()
{
    QTest::addColumn<bool>("childsMode");
    QTest::newRow("the board") << false;
    QTest::newRow("the child's mode") << true;
}

void TestSkanowanie::spaceAndEnterOpenNoMenu()
{
    QFETCH(bool, childsMode);
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(startScanning(family::Switch::OneSwitch, family::Activity::Board, 0, 0, childsMode));
    if (childsMode) {
        QTRY_COMPARE(keyboardGrabAnswer(), int(XCB_GRAB_STATUS_ALREADY_GRABBED));
        QCOMPARE(m_scanner->frame()->thickness(), 10);
    }
    NoModalWatch noModal;
    // After Alt, which puts a menu bar's keyboard on its first entry, Enter would open it: here the
    // two choose the first row and its first tile, and on the big letter do nothing in its lock.
    typeKeys(QStringLiteral("alt Return alt space KP_Enter space Return"));
    QTRY_VERIFY(FOperacje->PFull->isVisible());
    QCOMPARE(FOperacje->PFull->caption(), FOperacje->P1->caption());
    QTest::qWait(300);
    QVERIFY(!noModal.seen());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(QApplication::activeWindow(), FOperacje);
    QVERIFY(!FOperacje->MainMenu1->activeAction());
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != FOperacje)
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }
    if (childsMode)
        QCOMPARE(keyboardGrabAnswer(), int(XCB_GRAB_STATUS_ALREADY_GRABBED));
    tick(FOperacje->Timer1);
    // The keys still reach the scan.
    typeKeys(QStringLiteral("Return"));
    QTRY_VERIFY(FOperacje->PFull->isHidden());
    QCOMPARE(m_scanner->lit().constFirst(), FOperacje->P1);
}

TIRNELA_TEST_MAIN(TestSkanowanie)
#include "tst_skanowanie.moc"
