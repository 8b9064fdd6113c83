// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The about dialog, its web link started as a real child process, and errors that escape a
// handler.
#include "fixture.h"

#include "maker.h"

#include <QDir>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace fixture;

namespace {

// Messages in order of arrival. init() empties the list, so the indexes and counts used in a test
// refer to that test alone.
QStringList logLines;

// Qt takes a plain function here, which is why the lines go to a list at file level. While it is
// installed, messages are kept and not printed.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logLines << message;
}

// Callers read the variables filled in by their steps straight after this returns, so the steps
// have to be over by then.
void openAbout(const std::function<void(TFOprogramie *)> &steps)
{
    inDialog(FOperacje->OProgramie, FOprogramie, steps);
}

#ifdef Q_OS_WIN
const QString kOpenerName = QStringLiteral("opener.cmd");
#else
// The name is looked up along PATH, so a test decides which program starts, or that none does, by
// changing PATH alone.
const QString kOpenerName = QStringLiteral("xdg-open");
#endif

// A stand-in for the desktop's opener that records the arguments it was started with.
void writeRecordingOpener(const QString &dir)
{
    QFile script(dir + QLatin1Char('/') + kOpenerName);
    QVERIFY(script.open(QIODevice::WriteOnly));
#ifdef Q_OS_WIN
    // %~1 drops the quotes around the argument and %~dp0 is the script's own folder, so the record
    // lands beside the script whatever the working directory. A blank before >> would be written
    // to the file too.
    script.write("@echo %~1>>\"%~dp0opened\"\r\n");
#else
    // One line per argument, appended, so two starts with one address each leave two lines.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/opened\"\n");
#endif
    // Closed before anyone can start it: the text has to be on disk, and Linux refuses to run a
    // file that is still open for writing.
    script.close();
    // A new file normally has no execute permission, and a search along PATH would not start it
    // without that.
    script.setPermissions(script.permissions() | QFile::ExeOwner);
}

#ifdef Q_OS_WIN
const QString kUserChoice
        = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\Shell\\Associations\\"
                         "UrlAssociations\\https\\UserChoice");
// A class of the tests' own, so that no installed browser's registration is altered and the whole
// key can be deleted afterwards.
const QString kTestClass = QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes\\TirnelaPlus.Test");

// The user's own choice, kept while a test's browser stands in for it.
QVariant keptChoice;

// Under Wine the tests run in a throwaway prefix; on a real Windows they would change the
// tester's own choice of browser, which Windows also guards with a hash the tests cannot make.
bool underWine()
{
    // ntdll.dll is loaded in every Windows process, so its handle is there without loading
    // anything. Wine's copy exports this function and Microsoft's does not.
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

const char kWineOnly[] = "would change this user's choice of browser: runs under Wine only";

// The browser for web addresses, chosen as Windows' settings choose it; false where that would
// be the tester's own choice.
[[nodiscard]] bool chooseBrowser(const QString &program)
{
    if (!underWine())
        return false;
    // "Default" stands for the key's unnamed value in QSettings. The two-argument arg() fills both
    // places in one pass, so the inserted %1 stays as text for Windows to replace with the
    // address. The temporary object writes its value out when it is destroyed at the end of the
    // statement.
    QSettings(kTestClass + QStringLiteral("\\shell\\open\\command"), QSettings::NativeFormat)
            .setValue(QStringLiteral("Default"),
                      QStringLiteral("\"%1\" \"%2\"")
                              .arg(QDir::toNativeSeparators(program), QStringLiteral("%1")));
    QSettings choice(kUserChoice, QSettings::NativeFormat);
    // Saved only once, so a second call before forgetBrowser() cannot take the tests' own class
    // for the user's choice. A missing value is kept as an empty string, which is still a valid
    // QVariant and so differs from nothing saved.
    if (!keptChoice.isValid())
        keptChoice = choice.value(QStringLiteral("ProgId"), QString());
    choice.setValue(QStringLiteral("ProgId"), QStringLiteral("TirnelaPlus.Test"));
    return true;
}

// Undoes chooseBrowser(). It is called after every test, so it does nothing where no choice was
// saved.
void forgetBrowser()
{
    if (!keptChoice.isValid())
        return;
    QSettings choice(kUserChoice, QSettings::NativeFormat);
    // There was no choice before, so the value is removed again and not left behind empty.
    if (keptChoice.toString().isEmpty())
        choice.remove(QStringLiteral("ProgId"));
    else
        choice.setValue(QStringLiteral("ProgId"), keptChoice);
    // Invalid again, so that the next chooseBrowser() saves the user's choice anew.
    keptChoice.clear();
    QSettings(kTestClass, QSettings::NativeFormat).remove(QString());
}
#endif

} // namespace

// Qt Test runs the private slots in the order declared, with init() before and cleanup() after
// each, so every test has a program started afresh. A slot ending in _data supplies the rows for
// the test of that name.
class TestOprogramie : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void text();
    void placedBesideMainWindow();
    void titleBarButtons();
    void pointerShapes();
    void addressInsertion_data();
    void addressInsertion();
    void logoAndLinkStartTheOpener();
    void noOpenerGivesErrorBoxAndCarriesOn();
    void cancelEndsTheProgram();
    void cancelInChild();
    void secondEscapedErrorOpensNoSecondBox();

private:
    // PATH as it was before the test, kept as raw bytes so that it goes back unchanged.
    QByteArray m_path;
};

void TestOprogramie::init()
{
    m_path = qgetenv("PATH");
    logLines.clear();
    startProgram();
}

// Runs after failed and skipped tests as well, so what a test changes for the whole process is put
// back here and not at the end of the test.
void TestOprogramie::cleanup()
{
    // Null brings back Qt's own handler; done first, so that messages from the steps below are
    // printed as usual.
    qInstallMessageHandler(nullptr);
    qputenv("PATH", m_path);
#ifdef Q_OS_WIN
    forgetBrowser();
#endif
    stopProgram();
}

void TestOprogramie::text()
{
    const QStringList lines = FOprogramie->Memo1->toPlainText().split('\n');
    QCOMPARE(lines.size(), 19);
    QCOMPARE(lines[0], QStringLiteral("TirnelaPlus - wersja 1.1"));
    QCOMPARE(lines[4],
             QStringLiteral("Program stworzony przez autora jako pomoc naukowa dla jego dziecka."));
    QCOMPARE(lines[12], QStringLiteral("udostępnianą na stronie tirnela.example.org, zostały "
                                       "wytworzone samodzielnie przez autora."));
    QVERIFY(!lines[2].isEmpty() && !lines[18].isEmpty());
    QVERIFY(FOprogramie->Memo1->isReadOnly());
    QCOMPARE(FOprogramie->windowTitle(), QStringLiteral("  O programie..."));
    QCOMPARE(FOprogramie->LWebLink->text(), QStringLiteral("tirnela.example.org"));
    QCOMPARE(FOprogramie->Image1->toolTip(), QStringLiteral("tirnela.example.org"));
    QVERIFY(!FOprogramie->Image1->picture().isNull());
    // The longest line fits the box, which has no scroll bars.
    const QFontMetrics metrics(FOprogramie->Memo1->font());
    // Every line is measured, because the one with the most letters need not be the widest. A
    // failure prints the line at fault.
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) < FOprogramie->Memo1->viewport()->width(),
                 qPrintable(line));
}

void TestOprogramie::placedBesideMainWindow()
{
    // The first pass leaves the main window where it is and the second shifts it, which shows that
    // the place is worked out at each opening. With the window at (100, 100) the dialog belongs at
    // (108, 137); after the shift to (130, 80), at (138, 117).
    for (const QPoint move : {QPoint(0, 0), QPoint(30, -20)}) {
        FOperacje->move(FOperacje->pos() + move);
        QPoint seenAt;
        QSize size;
        openAbout([&](TFOprogramie *d) {
            seenAt = d->pos();
            size = d->size();
            QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, centreIn(d->Button1));
        });
        QCOMPARE(seenAt, FOperacje->pos() + QPoint(8, 37));
        QCOMPARE(size, QSize(671, 451));
        QVERIFY(!FOprogramie->isVisible());
    }
}

void TestOprogramie::titleBarButtons()
{
    const Qt::WindowFlags flags = FOprogramie->windowFlags();
    for (const Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                        Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        QVERIFY(flags.testFlag(button));
}

void TestOprogramie::pointerShapes()
{
    openAbout([](TFOprogramie *d) {
        QWindow *w = d->windowHandle();
        QTest::mouseMove(w, QPoint(5, 5));
        QTest::mouseMove(w, centreIn(d->Image1));
        QCOMPARE(d->Image1->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(d->LWebLink->cursor().shape(), Qt::ArrowCursor);
        // Straight from the logo to the link: the logo must give up the hand as the link takes it.
        QTest::mouseMove(w, centreIn(d->LWebLink));
        QCOMPARE(d->Image1->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(d->LWebLink->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(w, QPoint(5, 5));
        QCOMPARE(d->LWebLink->cursor().shape(), Qt::ArrowCursor);
    });
}

// The rules the rows fix: the address replaces the first %s only, whatever surrounds it stays, and
// without a %s it goes in front with no blank between.
void TestOprogramie::addressInsertion_data()
{
    QTest::addColumn<QByteArray>("params");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("in the middle") << QByteArray("url.dll,FileProtocolHandler %s --new")
                                   << QByteArray("url.dll,FileProtocolHandler http://x/ --new");
    QTest::newRow("at the end") << QByteArray("url.dll,FileProtocolHandler %s")
                                << QByteArray("url.dll,FileProtocolHandler http://x/");
    QTest::newRow("alone") << QByteArray("%s") << QByteArray("http://x/");
    QTest::newRow("quoted") << QByteArray("\"%s\"") << QByteArray("\"http://x/\"");
    QTest::newRow("missing") << QByteArray("--new-tab") << QByteArray("http://x/--new-tab");
    QTest::newRow("twice") << QByteArray("%s %s") << QByteArray("http://x/ %s");
    QTest::newRow("empty") << QByteArray() << QByteArray("http://x/");
    // Each of these letters takes two bytes in UTF-8, so %s begins at byte 4, not 2. A position
    // counted in letters would split the text in the wrong place.
    QTest::newRow("after two-byte letters") << QByteArray("ąę%s") << QByteArray("ąęhttp://x/");
}

void TestOprogramie::addressInsertion()
{
    QFETCH(QByteArray, params);
    QFETCH(QByteArray, expected);
    QCOMPARE(insertAddress(params, "http://x/"), expected);
}

void TestOprogramie::logoAndLinkStartTheOpener()
{
    QTemporaryDir bin;
    writeRecordingOpener(bin.path());
    const QString opener = bin.filePath(kOpenerName);
#ifdef Q_OS_WIN
    if (!chooseBrowser(opener))
        QSKIP(kWineOnly);
    const QString logged = QDir::toNativeSeparators(opener) + QStringLiteral(" Params=\"%s\"");
#else
    // Put in front, so that this opener is found before an installed one; the rest stays because
    // the script itself needs dirname.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + m_path);
    const QString logged = opener + QStringLiteral(" Params=%s");
#endif
    qInstallMessageHandler(captureLog);
    openAbout([](TFOprogramie *d) {
        QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, centreIn(d->Image1));
        QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, centreIn(d->LWebLink));
        // The dialog stays open after each click.
        QVERIFY(d->isVisible());
    });
    const QByteArray twice = TIRNELA_WEB_ADDRESS "\n" TIRNELA_WEB_ADDRESS "\n";
    // Gives an empty array until the opener has created its file. Text mode turns the line ends
    // written by cmd into plain \n.
    const auto written = [&bin] {
        QFile opened(bin.filePath(QStringLiteral("opened")));
        return opened.open(QIODevice::ReadOnly | QIODevice::Text) ? opened.readAll() : QByteArray();
    };
    // The opener is a process of its own and may write after the click has returned, so the length
    // is polled first and the content compared once it is complete.
    QTRY_COMPARE(written().size(), twice.size());
    QCOMPARE(written(), twice);
    QCOMPARE(logLines.count(QStringLiteral("Path=") + logged), 2);
}

void TestOprogramie::noOpenerGivesErrorBoxAndCarriesOn()
{
    QTemporaryDir empty;
#ifdef Q_OS_WIN
    // Chosen, and since removed.
    const QString opener = QDir::toNativeSeparators(empty.filePath(QStringLiteral("browser.exe")));
    if (!chooseBrowser(opener))
        QSKIP(kWineOnly);
#else
    const QString opener;
    // Replaces PATH altogether, so that an installed opener cannot be found either.
    qputenv("PATH", QFile::encodeName(empty.path()));
#endif
    qInstallMessageHandler(captureLog);
    QString boxText;
    QString boxTitle;
    bool stillUsable = false;
    openAbout([&](TFOprogramie *d) {
        // Set up before the click, since the box appears while that click is still being handled.
        whenModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            boxText = box->text();
            boxTitle = box->windowTitle();
            QCOMPARE(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                              centreIn(box->button(QMessageBox::Ok)));
        });
        QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, centreIn(d->LWebLink));
        // Read after the box has gone: the dialog must be the active modal window again, not
        // merely visible.
        stillUsable = d->isVisible() && QApplication::activeModalWidget() == d;
        QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, centreIn(d->Button1));
    });
    QVERIFY(stillUsable);
    QVERIFY(!FOprogramie->isVisible());
    QCOMPARE(boxTitle, QStringLiteral("TirnelaPlus"));
    const QString commandLine = opener + QStringLiteral(" \"" TIRNELA_WEB_ADDRESS "\"");
    // Only the start is compared, as the system's wording of the error follows the bracket and can
    // vary.
    QVERIFY2(boxText.startsWith(
                     QStringLiteral("Failed to execute \"%1\": error 2 (").arg(commandLine)),
             qPrintable(boxText));
    QVERIFY(boxText.contains(QStringLiteral(").\n\n")));
    // value() gives an empty string when nothing was logged, so the test fails on the comparison
    // and not on a bad index. arg() leaves %s alone, as it fills numbered places only.
    QCOMPARE(logLines.value(0), QStringLiteral("Path=%1 Params=\"%s\"").arg(opener));
    QVERIFY(logLines.value(1).contains(commandLine));
}

// Cancel ends the whole process, so it is pressed in a second copy of this test program, told by
// its argument to run cancelInChild() alone. The parent judges it by exit code and output.
void TestOprogramie::cancelEndsTheProgram()
{
    QTemporaryDir empty;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TIRNELA_TEST_CHILD"), QStringLiteral("1"));
#ifdef Q_OS_WIN
    if (!chooseBrowser(empty.filePath(QStringLiteral("browser.exe"))))
        QSKIP(kWineOnly);
#else
    env.insert(QStringLiteral("PATH"), empty.path());
#endif
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("cancelInChild")});
    QVERIFY(child.waitForFinished(30000));
    const QByteArray output = child.readAllStandardOutput();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1);
    // One failed check in the child could also give exit code 1, so the output has to show that
    // the box came up and that nothing ran after the click.
    QVERIFY2(output.contains("box shown"), output.constData());
    QVERIFY2(!output.contains("carried on"), output.constData());
}

void TestOprogramie::cancelInChild()
{
    // In an ordinary run this slot comes up like any other and must not press Cancel there.
    if (qEnvironmentVariableIsEmpty("TIRNELA_TEST_CHILD"))
        QSKIP("runs only as the child of cancelEndsTheProgram");
    openAbout([](TFOprogramie *d) {
        whenModal([](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            qInfo("box shown");
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                              centreIn(box->button(QMessageBox::Cancel)));
        });
        QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, centreIn(d->Image1));
        // Printed only if the click returns, that is, if Cancel did not end the program.
        qInfo("carried on");
    });
}

void TestOprogramie::secondEscapedErrorOpensNoSecondBox()
{
    qInstallMessageHandler(captureLog);
    QTimer first;
    QTimer second;
    second.setSingleShot(true);
    connect(&second, &QTimer::timeout, [] { throw std::runtime_error("second"); });
    QStringList texts;
    first.setSingleShot(true);
    connect(&first, &QTimer::timeout, [] { throw std::runtime_error("first"); });
    whenModal([&](QWidget *modal) {
        texts << static_cast<QMessageBox *>(modal)->text();
        // Started with the first box open; the wait below runs the event loop, so the second error
        // is thrown while that box is still up.
        second.start(0);
        QTest::qWait(50);
        QCOMPARE(QApplication::activeModalWidget(), modal);
        static_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click();
    });
    first.start(0);
    QTRY_COMPARE(texts.size(), 1);
    // Lets the events left over from closing the box run, so that a late second box would show in
    // the last check.
    QTest::qWait(20);
    QVERIFY(texts[0].startsWith(QStringLiteral("first.\n\n")));
    QVERIFY(logLines.contains(QStringLiteral("Unhandled error: first")));
    QVERIFY(logLines.contains(QStringLiteral("Unhandled error: second")));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

TIRNELA_TEST_MAIN(TestOprogramie)
#include "tst_oprogramie.moc"
