// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The letter sounds against a real, private sound server that goes away, comes back, hangs and is
// missing, as a family's desktop may do: PulseAudio, or PipeWire as GNOME runs it. The cases run
// in order, one program throughout.
#include "fixture.h"
#include "pulse.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace fixture;

namespace {

const QString kBoxText = QStringLiteral("wynik<>True - problem z odegraniem dzwieku..");

// What a click may cost the GUI thread; a build with sanitizers runs some four times slower.
#ifdef TIRNELA_SANITIZED
constexpr qint64 kClickBudgetMs = 80;
#else
constexpr qint64 kClickBudgetMs = 20;
#endif

} // namespace

class TestSerwerDzwieku : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void heardWithTheServer();
    void newDefaultOutputIsHeardThere();
    void serverKilledGivesTheBox();
    void serverBackIsHeardAtTheNextClick();
    void serverRestartedWhileIdleIsHeardAtTheFirstClick_data();
    void serverRestartedWhileIdleIsHeardAtTheFirstClick();
    void serverHungAfterOpeningAnswersAndBoxFollows();
    void serverHungBeforeOpeningAnswersAndBoxFollows();
    void noServerGivesTheBoxWithoutCostOrNoise();

private:
    // Presents the tile's letter; returns how long the click kept the GUI thread.
    qint64 present(Panel *tile);
    // Presents the letter, waits for the error box and closes it; returns the time from the
    // click to the box, or -1 when none came.
    qint64 presentExpectingBox(Panel *tile, qint64 *kept);
    // Presents the letter: the click keeps the GUI thread less than the budget, and the box
    // follows within the second.
    void presentExpectingBoxInTime(Panel *tile, qint64 budgetMs);
    // Presents the letter: it is heard on the sink, and no box follows in the second after the
    // click.
    void presentExpectingSound(Panel *tile, const QString &sink = QStringLiteral("null"));
    void dismiss();
    QTemporaryDir m_dir;
    std::unique_ptr<PulseServer> m_server;
};

void TestSerwerDzwieku::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const std::optional<PulseServer::Stack> stack = PulseServer::stackFromEnvironment();
    QVERIFY2(stack, "TIRNELA_TEST_SOUND_STACK names no sound stack");
    m_server = std::make_unique<PulseServer>(
            m_dir.path(), QStringList(),
            QStringList {QStringLiteral("null"), QStringLiteral("other")}, *stack);

    QVERIFY(QDir::setCurrent(m_dir.path()));
    const QDir source(QStringLiteral(TIRNELA_SOURCE_DIR "/Zasoby"));
    QVERIFY(QDir().mkdir(QStringLiteral("Zasoby")));
    for (const QString &name : source.entryList({QStringLiteral("*.wav")}))
        QVERIFY(QFile::copy(source.filePath(name), QStringLiteral("Zasoby/") + name));

    QVERIFY(m_server->start());
    startProgram();
    SoundPlayer::instance()->prepare();
}

void TestSerwerDzwieku::cleanupTestCase()
{
    stopProgram();
    m_server.reset();
}

void TestSerwerDzwieku::cleanup()
{
    // The board stays up from case to case; nothing else may.
    cancelModalWatches();
    const QWidgetList windows = QApplication::topLevelWidgets();
    QVERIFY(std::none_of(windows.cbegin(), windows.cend(),
                         [](QWidget *w) { return w->isVisible() && w != FOperacje; }));
}

qint64 TestSerwerDzwieku::present(Panel *tile)
{
    m_server->mark();
    QElapsedTimer kept;
    kept.start();
    click(tile);
    const qint64 ms = kept.elapsed();
    if (!FOperacje->PFull->isVisible())
        return -1;
    return ms;
}

qint64 TestSerwerDzwieku::presentExpectingBox(Panel *tile, qint64 *kept)
{
    // The watch owns what it writes: a box later than the wait finds it still there.
    struct Seen
    {
        QElapsedTimer sinceClick;
        qint64 after = -1;
    };
    const auto seen = std::make_shared<Seen>();
    whenModal([seen](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box && box->text() == kBoxText)
            seen->after = seen->sinceClick.elapsed();
        modal->close();
    });
    seen->sinceClick.start();
    *kept = present(tile);
    return QTest::qWaitFor([&] { return seen->after >= 0; }, 1500) ? seen->after : -1;
}

void TestSerwerDzwieku::presentExpectingBoxInTime(Panel *tile, qint64 budgetMs)
{
    qint64 kept = 0;
    const qint64 ms = presentExpectingBox(tile, &kept);
    qInfo("the click kept the GUI thread %lld ms; the box came %lld ms after it", kept, ms);
    QVERIFY2(kept >= 0 && kept < budgetMs, qPrintable(QString::number(kept)));
    QVERIFY2(ms >= 0 && ms <= 1100, qPrintable(QString::number(ms)));
    dismiss();
}

void TestSerwerDzwieku::presentExpectingSound(Panel *tile, const QString &sink)
{
    NoModalWatch noBox;
    QVERIFY(present(tile) >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->sinceMark(sink), PulseServer::Capture::Sound, 2000);
    // The second in which a failure could still be reported.
    QTest::qWait(1100);
    QVERIFY(!noBox.seen());
    dismiss();
}

void TestSerwerDzwieku::dismiss()
{
    if (FOperacje->Timer1->isActive())
        tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    QVERIFY(FOperacje->P1->isVisible());
}

void TestSerwerDzwieku::heardWithTheServer()
{
    // The device may still be opening: the first sound waits for it, well within the second.
    presentExpectingSound(FOperacje->P1);
}

void TestSerwerDzwieku::newDefaultOutputIsHeardThere()
{
    // Headphones plugged in, or a Bluetooth speaker: the next sound goes there, with no box and
    // no new connection.
    QVERIFY(m_server->setDefaultSink(QStringLiteral("other")));
    QVERIFY(m_server->playsInto(QStringLiteral("other")));
    presentExpectingSound(FOperacje->P2, QStringLiteral("other"));
    QCOMPARE(m_server->sinceMark(QStringLiteral("null")), PulseServer::Capture::Silence);
    QVERIFY(m_server->setDefaultSink(QStringLiteral("null")));
    QVERIFY(m_server->playsInto(QStringLiteral("null")));
    presentExpectingSound(FOperacje->P3);
    QCOMPARE(m_server->sinceMark(QStringLiteral("other")), PulseServer::Capture::Silence);
}

void TestSerwerDzwieku::serverKilledGivesTheBox()
{
    m_server->kill();
    for (Panel *tile : {FOperacje->P3, FOperacje->P5})
        presentExpectingBoxInTime(tile, 100);
}

void TestSerwerDzwieku::serverBackIsHeardAtTheNextClick()
{
    QVERIFY(m_server->start());
    presentExpectingSound(FOperacje->P6);
}

void TestSerwerDzwieku::serverRestartedWhileIdleIsHeardAtTheFirstClick_data()
{
    // The moment of the click after the new server answers, and the tile clicked.
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<int>("tile");
    int tile = 6;
    for (int ms : {0, 250, 500, 1000, 2000})
        QTest::addRow("%d ms after it answers", ms) << ms << tile++ % 9;
}

void TestSerwerDzwieku::serverRestartedWhileIdleIsHeardAtTheFirstClick()
{
    // An update or a new login restarts the server while nobody clicks; the device still holds
    // the old connection, and only the next sound finds it gone.
    QFETCH(int, afterMs);
    QFETCH(int, tile);
    m_server->kill();
    QVERIFY(m_server->start());
    QTest::qWait(afterMs);
    presentExpectingSound(FOperacje->tilesByNumber()[tile]);
}

void TestSerwerDzwieku::serverHungAfterOpeningAnswersAndBoxFollows()
{
    QVERIFY(m_server->pause());
    presentExpectingBoxInTime(FOperacje->P2, 100);

    // Once it answers again, so does the program; the dropped sound does not come out late.
    // What the server had taken before it stopped (two or three buffers, 17 ms at most) may
    // still come out as it resumes; the sound itself would last its whole length.
    m_server->resume();
    QVERIFY(m_server->answers());
    m_server->mark();
    QTest::qWait(500);
    const std::optional<qint64> audible = m_server->audibleMsSinceMark();
    QVERIFY(audible);
    QVERIFY2(*audible < 30, qPrintable(QStringLiteral("%1 ms heard").arg(*audible)));
    presentExpectingSound(FOperacje->P4);
}

void TestSerwerDzwieku::serverHungBeforeOpeningAnswersAndBoxFollows()
{
    // A new server that hangs as soon as it listens: the first click finds the old device lost,
    // the second one must open anew and meets the hung server.
    m_server->kill();
    QVERIFY(m_server->start());
    QVERIFY(m_server->pause());
    for (Panel *tile : {FOperacje->P7, FOperacje->P8})
        presentExpectingBoxInTime(tile, 100);
    m_server->resume();
    // The opening that waited on the hung server goes on; the next sound is heard.
    QVERIFY(m_server->hasPlayer());
    presentExpectingSound(FOperacje->P9);
}

void TestSerwerDzwieku::noServerGivesTheBoxWithoutCostOrNoise()
{
    m_server->kill();
    // SDL's own choice of driver, as on a machine without sound: PulseAudio, then ALSA, which
    // finds no card.
    qunsetenv("SDL_AUDIODRIVER");
    // What the sound layer prints while it probes for a device, caught from this process's stderr.
    const QString errFile = m_dir.filePath(QStringLiteral("stderr.txt"));
    const int savedErr = ::dup(STDERR_FILENO);
    const int captured = ::open(QFile::encodeName(errFile).constData(), O_WRONLY | O_CREAT, 0600);
    ::dup2(captured, STDERR_FILENO);
    for (Panel *tile : {FOperacje->P1, FOperacje->P2, FOperacje->P3})
        presentExpectingBoxInTime(tile, kClickBudgetMs);
    ::dup2(savedErr, STDERR_FILENO);
    ::close(captured);
    ::close(savedErr);
    QFile err(errFile);
    QVERIFY(err.open(QIODevice::ReadOnly));
    const QByteArray printed = err.readAll();
    QVERIFY2(printed.isEmpty(), printed.constData());
}

TIRNELA_TEST_MAIN(TestSerwerDzwieku)
#include "tst_serwer_dzwieku.moc"
