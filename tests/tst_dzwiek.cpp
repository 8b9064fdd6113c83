// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Letter sounds played for real into SDL's disk driver, the error box, and the replay button.
#include "diskaudio.h"
#include "fixture.h"
#include "logic/recording.h"

#include "platform/sound.h"
#include "platform/soundfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <utility>

using namespace fixture;

namespace {

// Compared as a whole string with the box's text, so any change of wording, even in the two
// closing dots, fails the three tests that use it.
const QString kBoxText = QStringLiteral("wynik<>True - problem z odegraniem dzwieku..");

// A WAV file of a 0.3 s tone in the given format; dataBytes, when given, is what the header claims.
QByteArray wavFile(int channels, int rate, int bits, bool isFloat, qint64 dataBytes = -1)
{
    // The multiplication has to come first, because 3 / 10 is 0 in integers. At 44100 Hz this
    // gives 13230 frames.
    const int frames = rate * 3 / 10;
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        // Half amplitude keeps each format clear of clipping: 16-bit samples stay within about
        // ±16383, and 8-bit ones between 64 and 191.
        const double v = 0.5 * std::sin(2 * M_PI * 440 * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (isFloat) {
                const float f = float(v);
                data.append(reinterpret_cast<const char *>(&f), 4);
            } else if (bits == 8) {
                // 8-bit WAV samples are unsigned with silence at 128, unlike the signed 16-bit
                // ones below.
                data.append(char(quint8(128 + v * 127)));
            } else {
                // The bytes go out in the machine's own order, as do the header fields below. That
                // matches WAV's little-endian layout on little-endian machines only.
                const qint16 x = qint16(v * 32767);
                data.append(reinterpret_cast<const char *>(&x), 2);
            }
        }
    }
    // A claim larger than the data gives a header that promises more than the array holds. The
    // "huge" case uses this and then stretches the file on disk, so that 200 MB never have to be
    // built in memory.
    const qint64 claimed = dataBytes < 0 ? data.size() : dataBytes;
    auto u32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
    const int blockAlign = channels * bits / 8;
    // The header is 44 bytes. The RIFF size leaves out its own first 8, hence 36 plus the data.
    // Format tag 3 is floating point and 1 is integer PCM. The mono 16-bit 44100 Hz tone has 26460
    // data bytes, so it claims 26496 here and makes a file of 26504.
    return "RIFF" + u32(quint32(36 + claimed)) + "WAVEfmt " + u32(16) + u16(isFloat ? 3 : 1)
           + u16(quint16(channels)) + u32(quint32(rate)) + u32(quint32(rate * blockAlign))
           + u16(quint16(blockAlign)) + u16(quint16(bits)) + "data" + u32(quint32(claimed)) + data;
}

// The WAV file with a chunk of that name (some text) in front of its format chunk, as recorders
// put their LIST or bext chunk.
QByteArray withChunkFirst(QByteArray wav, const QByteArray &name)
{
    // The length is given because the text contains zero bytes, at which the constructor would
    // otherwise stop. It is even, so the chunk needs no padding byte.
    const QByteArray text("ab\0cd\0", 6);
    const quint32 size = text.size();
    // Offset 12 is just after "RIFF", the size and "WAVE", where the first chunk starts. The name
    // must be exactly four bytes long, or a reader would lose its place in the chunks that follow.
    wav.insert(12, name + QByteArray(reinterpret_cast<const char *>(&size), 4) + text);
    // The insertion made the file longer, so the RIFF size is written again. For the 26504-byte
    // tone, 14 more bytes give 26518 and a size of 26510.
    const quint32 riff = quint32(wav.size() - 8);
    wav.replace(4, 4, QByteArray(reinterpret_cast<const char *>(&riff), 4));
    return wav;
}

} // namespace

// Each test row runs the program in a new, empty working folder, so a sound has no recording there
// until the test calls useRecordings or puts a file in place itself. Tests drive the form with
// clicks and keys, and end its locks by calling tick on Timer1 or TimerBReplay instead of waiting
// for them. What was played is read back from the disk driver's output, and pointerDisplayCount
// shows how many locks are holding the pointer hidden. One audio output serves all the tests.
class TestDzwiek : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tileClickPlaysItsRecording_data();
    void tileClickPlaysItsRecording();
    void voiceOffPlaysNothing_data();
    void voiceOffPlaysNothing();
    void failureShowsBoxOverRunningLock_data();
    void failureShowsBoxOverRunningLock();
    void brokenOrOddSoundFiles_data();
    void brokenOrOddSoundFiles();
    void soundFoundFromProgramFolderToo();
    void usersOwnRecordingWinsForItsTileOnly();
    void schoolsVoiceInTheDataFolders_data();
    void schoolsVoiceInTheDataFolders();
    void idleDeviceSleepsAndNextSoundLeavesFirst();
    void replayPlaysAndLocks();
    void replayOverlappingTileLock();
    void replayFailureLocksOnlyAfterOk();
    void spaceAfterReplaySwitchesOnce();
    void spaceOnBoardAfterReplayButtonHeldFocus_data();
    void spaceOnBoardAfterReplayButtonHeldFocus();
    void replayOptionOffDuringLockKeepsButtonHidden();
    void lockBegunTwiceUnderOneTimerKeepsCount();

private:
    bool clickAndHear(QWidget *target, const QString &recording);
    // Declared before m_audio, so it is destroyed after it and the output folder outlasts the
    // device that was opened on it.
    QTemporaryDir m_audioDir;
    // Held by pointer so that it can be replaced for each row, and in the middle of a test, as
    // brokenOrOddSoundFiles does.
    std::unique_ptr<QTemporaryDir> m_cwd;
    std::unique_ptr<DiskAudio> m_audio;
};

void TestDzwiek::initTestCase()
{
    QVERIFY(m_audioDir.isValid());
    m_audio = openDiskOutput(m_audioDir);
}

void TestDzwiek::init()
{
    m_cwd = std::make_unique<QTemporaryDir>();
    // The folder is changed before the program starts, because the tests name their recordings by
    // paths relative to it, such as Zasoby/P1.wav.
    QVERIFY(QDir::setCurrent(m_cwd->path()));
    startProgram();
}

void TestDzwiek::cleanup()
{
    stopProgram();
    // The process has to step out of the folder before it is deleted, since Windows does not
    // remove a folder that is some process's current one.
    QDir::setCurrent(QDir::tempPath());
    m_cwd.reset();
}

// Clicks, and waits for the whole recording to come out of the disk driver, which writes in real
// time.
bool TestDzwiek::clickAndHear(QWidget *target, const QString &recording)
{
    return heardAfter(
            *m_audio, [target] { click(target); }, recording);
}

void TestDzwiek::tileClickPlaysItsRecording_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<bool>("upperCase");
    QTest::newRow("a") << "P1" << false;
    QTest::newRow("ą") << "P2" << false;
    QTest::newRow("Ó") << "P7" << true;
    QTest::newRow("Y") << "P9" << true;
}

void TestDzwiek::tileClickPlaysItsRecording()
{
    QFETCH(QString, tile);
    QFETCH(bool, upperCase);
    useRecordings();
    if (upperCase)
        space();
    // The file name follows the tile and not the letter's case: P7 showing "Ó" is expected to play
    // Zasoby/P7.wav, the same file as for "ó".
    QVERIFY(clickAndHear(FOperacje->findChild<Panel *>(tile),
                         QStringLiteral("Zasoby/%1.wav").arg(tile)));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestDzwiek::voiceOffPlaysNothing_data()
{
    // With its recording there, a sound played would be heard; without, its box would show.
    QTest::addColumn<bool>("folder");
    QTest::newRow("with the recordings") << true;
    QTest::newRow("without a sound folder") << false;
}

void TestDzwiek::voiceOffPlaysNothing()
{
    QFETCH(bool, folder);
    if (folder)
        useRecordings();
    // Set before the click. In the row without a folder, a lookup made in spite of the option
    // would end in the error box, and that is how the test would notice it.
    FParametry->CBNoGlos->setChecked(true);
    m_audio->mark();
    click(FOperacje->P3);
    // Nothing to wait for: a sound or a box would have come within this time.
    QTest::qWait(800);
    QVERIFY(FOperacje->PFull->isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(outputOf(m_audio->leftChannel()) != Output::Sound);
}

void TestDzwiek::failureShowsBoxOverRunningLock_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("no folder") << false;
    QTest::newRow("folder without the file") << true;
}

void TestDzwiek::failureShowsBoxOverRunningLock()
{
    QFETCH(bool, folder);
    if (folder)
        QVERIFY(QDir().mkdir(QStringLiteral("Zasoby")));

    // A failed QVERIFY inside the handler returns from the handler only. This flag, set after the
    // last check and tested after the click, proves that the box came and that the handler got
    // that far.
    bool checked = false;
    // The handler is registered before the click, because the box opens while the click is still
    // being handled.
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->text(), kBoxText);
        QCOMPARE(box->windowTitle(), QStringLiteral("Błąd"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        // The big letter is already up and its lock runs on under the box.
        QVERIFY(FOperacje->PFull->isVisible());
        // The tile lock has hidden the pointer once, so the count is -1. Timer1's tick gives that
        // back, and PFull then has a mouse-down handler, which means the big letter can be
        // dismissed even with the box still open.
        QCOMPARE(pointerDisplayCount(), -1);
        tick(FOperacje->Timer1);
        QCOMPARE(pointerDisplayCount(), 0);
        QVERIFY(bool(FOperacje->PFull->onMouseDown()));
        checked = true;
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                          centreIn(box->button(QMessageBox::Ok)));
    });
    click(FOperacje->P1);
    QVERIFY(checked);
    // Everything works after OK.
    click(FOperacje->PFull);
    QVERIFY(FOperacje->P1->isVisible());
    // This row has no recording for P2 either, so with the voice on the second tile would bring up
    // another box, and no handler is waiting for one.
    FParametry->CBNoGlos->setChecked(true);
    click(FOperacje->P2);
    QVERIFY(FOperacje->PFull->isVisible());
}

void TestDzwiek::brokenOrOddSoundFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("plays");
    QTest::newRow("no folder") << "none" << false;
    QTest::newRow("empty file") << "empty" << false;
    QTest::newRow("cut header") << "cut header" << false;
    // The header stays whole and goes on claiming 26460 bytes, but the file is cut from 26504 to
    // 13252 bytes, which leaves 13208 bytes of samples. Such a file has to play what it has.
    QTest::newRow("cut data") << "cut data" << true;
    QTest::newRow("text renamed .wav") << "text" << false;
    QTest::newRow("folder named P1.wav") << "folder" << false;
    QTest::newRow("MPEG layer 3 inside (tag 0x55)") << "mp3 tag" << false;
    QTest::newRow("200 MB file") << "huge" << true;
    QTest::newRow("8-bit") << "8 bit" << true;
    QTest::newRow("96 kHz") << "96 kHz" << true;
    QTest::newRow("6 channels") << "6 channels" << true;
    QTest::newRow("float") << "float" << true;
    QTest::newRow("a LIST chunk before the format") << "LIST first" << true;
    QTest::newRow("a bext chunk before the format") << "bext first" << true;
    // What voice recorders write, made from the program's own recording by sox.
    const char *const recorders[][2] = {
            {"8-bit PCM", "-b 8 -e unsigned-integer"},
            {"24-bit PCM (extensible header)", "-b 24"},
            {"32-bit PCM", "-b 32 -e signed-integer"},
            {"32-bit float", "-b 32 -e floating-point"},
            {"A-law", "-e a-law"},
            {"mu-law", "-e u-law"},
            {"22.05 kHz", "-r 22050"},
            {"48 kHz stereo", "-r 48000 -c 2"},
            {"IMA ADPCM", "-e ima-adpcm"},
            {"MS ADPCM", "-e ms-adpcm"},
    };
    // The options travel inside the kind: "-b 24" becomes "sox -b 24", and the test takes the
    // prefix off again before starting sox.
    for (const auto &[name, options] : recorders)
        QTest::newRow(name) << QStringLiteral("sox %1").arg(QLatin1String(options)) << true;
}

void TestDzwiek::brokenOrOddSoundFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, plays);
#ifdef Q_OS_WIN
    if (kind.startsWith(QLatin1String("sox ")))
        QSKIP("sox is a tool of the building machine, which a program under Wine cannot start");
#endif
    if (kind != "none")
        QVERIFY(QDir().mkdir(QStringLiteral("Zasoby")));
    const QString path = QStringLiteral("Zasoby/P1.wav");
    QFile file(path);
    // The base for the cut, retagged and chunk-first variants, so each of those differs from a
    // playable file in one respect only.
    const QByteArray tone = wavFile(1, 44100, 16, false);
    if (kind == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind != "none") {
        // "empty" matches none of the branches below and keeps the zero-length file. The sox kinds
        // match none either; their empty file is removed further down so that sox can write its
        // own.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Thirty bytes end inside the format chunk, whose fields take up bytes 20 to 35, so the
        // sample size and the data chunk are both gone.
        if (kind == "cut header")
            file.write(tone.left(30));
        else if (kind == "cut data")
            file.write(tone.left(tone.size() / 2));
        else if (kind == "text")
            file.write("To nie jest dźwięk, tylko zwykły tekst.\n");
        else if (kind == "huge")
            file.write(wavFile(2, 44100, 16, false, 200'000'000));
        else if (kind == "8 bit")
            file.write(wavFile(1, 22050, 8, false));
        else if (kind == "96 kHz")
            file.write(wavFile(2, 96000, 16, false));
        else if (kind == "6 channels")
            file.write(wavFile(6, 48000, 16, false));
        else if (kind == "float")
            file.write(wavFile(2, 44100, 32, true));
        else if (kind.endsWith(QLatin1String(" first")))
            file.write(withChunkFirst(tone, kind.left(4).toLatin1()));
        else if (kind == "mp3 tag")
            file.write(QByteArray(tone).replace(20, 2, QByteArrayLiteral("\x55\x00")));
        // 44 header bytes plus the 200,000,000 claimed make file and header agree. At 176,400
        // bytes a second that is nearly 19 minutes of sound, so it is still playing when the test
        // moves on to P2.
        if (kind == "huge")
            QVERIFY(file.resize(200'000'044));
        file.close();
        if (kind.startsWith(QLatin1String("sox "))) {
            QVERIFY(file.remove());
            QStringList args {QStringLiteral(TIRNELA_SOURCE_DIR "/Zasoby/P1.wav")};
            // For "sox -b 24" the arguments become the source file, "-b", "24" and the target.
            // Placed between the two files, the options apply to the output and not to the input.
            args << kind.mid(4).split(QLatin1Char(' ')) << path;
            QCOMPARE(QProcess::execute(QStringLiteral("sox"), args), 0);
        }
    }

    bool boxShown = false;
    NoModalWatch noBox;
    if (!plays) {
        whenModal([&](QWidget *modal) {
            // Becomes true only when the text matches, so a box with any other message fails the
            // comparison after the click just as a missing box would.
            boxShown = static_cast<QMessageBox *>(modal)->text() == kBoxText;
            modal->close();
        });
    }
    m_audio->mark();
    QElapsedTimer answered;
    answered.start();
    click(FOperacje->P1);
    const qint64 ms = answered.elapsed();
    // A hang guard, far above the time it takes.
    QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
    // Each of these is known to be unplayable from the click itself, before the mixer is asked;
    // nothing else comes in the second after it.
    QCOMPARE(boxShown, !plays);
    QTest::qWait(1100);
    QCOMPARE(boxShown, !plays);
    QVERIFY(!noBox.seen());
    if (plays && kind != "huge")
        QCOMPARE(outputOf(m_audio->leftChannel()), Output::Sound);

    // The program goes on working afterwards, with the recordings in a new working folder:
    // Windows removes a file still playing, the huge one, only once it is let go.
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    // The old folder stays alive in this variable until the test ends. By then P2 has been played
    // from the new folder and the current directory has moved away, so nothing should be holding
    // the old one.
    const auto broken = std::exchange(m_cwd, std::make_unique<QTemporaryDir>());
    QVERIFY(QDir::setCurrent(m_cwd->path()));
    useRecordings();
    QVERIFY(clickAndHear(FOperacje->P2, QStringLiteral("Zasoby/P2.wav")));
}

void TestDzwiek::soundFoundFromProgramFolderToo()
{
    // Started from elsewhere, the program still finds the folder beside itself.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/Zasoby");
    // mkpath also succeeds when the folder exists already, where mkdir would report failure.
    QVERIFY(QDir().mkpath(beside));
    const QString wav = beside + QStringLiteral("/P5.wav");
    // QFile::copy refuses to overwrite, so a file left over from an interrupted run has to go
    // first.
    QFile::remove(wav);
    QVERIFY(QFile::copy(QStringLiteral(TIRNELA_SOURCE_DIR "/Zasoby/P5.wav"), wav));
    // The result is kept and checked only after the folder is removed. A failed check returns at
    // once, and a folder left beside the program would supply a sound to later tests that count on
    // having none.
    const bool heard = clickAndHear(FOperacje->P5, wav);
    QDir(beside).removeRecursively();
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(heard);
}

void TestDzwiek::usersOwnRecordingWinsForItsTileOnly()
{
    // The program's voice in the working folder, where the desktop entry starts the program.
    useRecordings();
    const QString own = userSoundFolder() + QStringLiteral("/Zasoby/P1.wav");
    std::vector<qint16> tone;
    for (int i = 0; i < 44100 * 3 / 10; ++i)
        tone.push_back(qint16(12000 * std::sin(2 * M_PI * 330 * i / 44100)));
    // The leading :: reaches the wavFile that takes finished samples, not the tone generator at
    // the top.
    QCOMPARE(saveWhole(own, ::wavFile(tone)), QString());
    const auto presentAndHear = [this](Panel *tile, const QString &recording) {
        const bool heard = clickAndHear(tile, recording);
        // Ending the lock and dismissing the letter brings the board back, which the next call
        // needs in order to click another tile.
        tick(FOperacje->Timer1);
        click(FOperacje->PFull);
        return heard;
    };
    QVERIFY(presentAndHear(FOperacje->P1, own));
    QVERIFY(presentAndHear(FOperacje->P2, QStringLiteral("Zasoby/P2.wav")));
    // The program keeps running while the file goes away. The next click on P1 must fall back to
    // the program's voice, so the lookup has to happen again for each sound.
    QVERIFY(QFile::remove(own));
    QVERIFY(presentAndHear(FOperacje->P1, QStringLiteral("Zasoby/P1.wav")));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestDzwiek::schoolsVoiceInTheDataFolders_data()
{
    // Where a P1.wav lies; P2.wav lies in the working folder only. "local" is the first of
    // $XDG_DATA_DIRS (as /usr/local/share), "share" the second (as /usr/share).
    QTest::addColumn<QStringList>("holders");
    QTest::addColumn<QString>("found");
    QTest::newRow("the program's only") << QStringList {"cwd"} << "cwd";
    QTest::newRow("a school's voice") << QStringList {"local", "cwd"} << "local";
    QTest::newRow("a later data folder") << QStringList {"share", "cwd"} << "share";
    // The holders' order only decides which copy is made first. "share" stands first here to show
    // that the order within $XDG_DATA_DIRS picks the winner, not the order in which the files
    // appeared.
    QTest::newRow("the first data folder first") << QStringList {"share", "local", "cwd"}
                                                 << "local";
    QTest::newRow("the user's over all") << QStringList {"user", "share", "local", "cwd"}
                                         << "user";
}

void TestDzwiek::schoolsVoiceInTheDataFolders()
{
    QFETCH(QStringList, holders);
    QFETCH(QString, found);
#ifdef Q_OS_WIN
    if (found == QLatin1String("local") || found == QLatin1String("share"))
        QSKIP("Windows has no $XDG_DATA_DIRS: its shared data folder is ProgramData's");
    // This matters for the row where the user's file wins: its shared folders are dropped and the
    // rest of it still runs.
    holders.removeAll(QStringLiteral("local"));
    holders.removeAll(QStringLiteral("share"));
#endif
    useRecordings();
    QTemporaryDir system;
    // The variable names the parent folders, and the program's own subfolder "tirnela" is expected
    // below each of them. The working folder and the user's folder hold Zasoby directly.
    const QMap<QString, QString> folders = {
            {"user", userSoundFolder()},
            {"local", system.filePath(QStringLiteral("local/tirnela"))},
            {"share", system.filePath(QStringLiteral("share/tirnela"))},
            {"cwd", QDir::currentPath()}};
    const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS",
            QFile::encodeName(system.filePath(QStringLiteral("local")) + QLatin1Char(':')
                              + system.filePath(QStringLiteral("share"))));
    for (const QString &holder : holders) {
        if (holder == QLatin1String("cwd"))
            continue;
        QVERIFY(QDir().mkpath(folders[holder] + QStringLiteral("/Zasoby")));
        // P3's recording stands in as P1.wav because only the resolved path is compared, not the
        // sound.
        QVERIFY(QFile::copy(QStringLiteral("Zasoby/P3.wav"),
                            folders[holder] + QStringLiteral("/Zasoby/P1.wav")));
    }
    // Both lookups are made while the variable is changed. It is then restored and the user's
    // folder removed before any comparison, so a mismatch leaves neither behind for the tests that
    // follow.
    const QString first = resolveSoundFile("Zasoby/P1.wav");
    const QString other = resolveSoundFile("Zasoby/P2.wav");
    qputenv("XDG_DATA_DIRS", savedDirs);
    QDir(userSoundFolder()).removeRecursively();
    const QString expected = QDir(folders[found]).filePath(QStringLiteral("Zasoby/P1.wav"));
    QCOMPARE(QFileInfo(first).absoluteFilePath(), QFileInfo(expected).absoluteFilePath());
    // Each tile on its own: the other letter still comes from the program.
    QCOMPARE(QFileInfo(other).absoluteFilePath(),
             QDir::current().absoluteFilePath(QStringLiteral("Zasoby/P2.wav")));
}

void TestDzwiek::idleDeviceSleepsAndNextSoundLeavesFirst()
{
    useRecordings();
    const QList<qint16> first = wavSamples(QStringLiteral("Zasoby/P1.wav"));
    const QList<qint16> next = wavSamples(QStringLiteral("Zasoby/P3.wav"));
    m_audio->mark();
    click(FOperacje->P1);
    QVERIFY(QTest::qWaitFor([&] { return m_audio->cameOutWhole(first); }, 2000));
    // With the sound over, the audio thread soon writes nothing more, not even silence...
    QVERIFY(QTest::qWaitFor(
            [this] {
                // Two readings 30 ms apart with the same size count as quiet. The 300 ms wait
                // further down then shows that the device stays quiet and was not merely between
                // two writes.
                const qsizetype before = m_audio->leftChannel().size();
                QTest::qWait(30);
                return m_audio->leftChannel().size() == before;
            },
            1000));
    const qsizetype written = m_audio->leftChannel().size();
    QTest::qWait(300);
    QCOMPARE(m_audio->leftChannel().size(), written);

    // ...and the next sound follows the last one's end after a few buffers at most, not after
    // the 1.1 s the program sat idle.
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    click(FOperacje->P3);
    QVERIFY(QTest::qWaitFor([&] { return m_audio->cameOutWhole(next); }, 2000));
    const QList<qint16> output = m_audio->leftChannel();
    const qsizetype firstAt = playedAt(output, first);
    const qsizetype nextAt = playedAt(output, next);
    QVERIFY(firstAt >= 0);
    // The distance, in samples, from the end of the first sound to the start of the next, with
    // less than 2048 allowed. nextAt needs no check of its own: if it were negative, the gap would
    // be negative too and fail.
    const qsizetype gap = nextAt - (firstAt + first.size());
    QVERIFY2(gap >= 0 && gap < 4 * 512, qPrintable(QString::number(gap)));
}

void TestDzwiek::replayPlaysAndLocks()
{
    useRecordings();
    FParametry->CBReplay->setChecked(true);
    // With the voice off the tile click itself is silent, so the sound heard later can only come
    // from the replay button.
    FParametry->CBNoGlos->setChecked(true);
    click(FOperacje->P6);
    tick(FOperacje->Timer1);
    space();
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("O"));

    // The replay plays the tile's own file, in either case and with the voice off.
    QVERIFY(clickAndHear(FOperacje->BReplay, QStringLiteral("Zasoby/P6.wav")));
    // The clicked button is hidden during the lock, so the focus has to go to the big letter,
    // whose key handler keeps the space key working.
    QVERIFY(FOperacje->PFull->hasFocus());
    QVERIFY(FOperacje->PFull->onKeyPress()
            == KeyPressHandler::of<&TFOperacje::FormKeyPress>(FOperacje));
    QVERIFY(FOperacje->BReplay->isHidden());
    QCOMPARE(pointerDisplayCount(), -1);
    QVERIFY(FOperacje->TimerBReplay->isActive());
    // A click during the replay lock must do nothing. The same click after TimerBReplay's tick
    // dismisses the letter.
    click(FOperacje->PFull);
    QVERIFY(FOperacje->PFull->isVisible());

    tick(FOperacje->TimerBReplay);
    QCOMPARE(pointerDisplayCount(), 0);
    QVERIFY(FOperacje->BReplay->isVisible());
    QVERIFY(!FOperacje->TimerBReplay->isActive());
    click(FOperacje->PFull);
    QVERIFY(FOperacje->P6->isVisible());
}

void TestDzwiek::replayOverlappingTileLock()
{
    FParametry->CBReplay->setChecked(true);
    FParametry->CBNoGlos->setChecked(true);
    useRecordings();
    click(FOperacje->P4);
    click(FOperacje->BReplay);
    // Each of the two locks hides the pointer once and each timer gives back one step: -2, then -1
    // after Timer1, then 0 after TimerBReplay. Ending one lock must not undo the other.
    QCOMPARE(pointerDisplayCount(), -2);
    // The tile lock ends first: the big letter can be dismissed, the pointer stays hidden.
    tick(FOperacje->Timer1);
    QCOMPARE(pointerDisplayCount(), -1);
    QVERIFY(bool(FOperacje->PFull->onMouseDown()));
    QVERIFY(FOperacje->BReplay->isHidden());
    tick(FOperacje->TimerBReplay);
    QCOMPARE(pointerDisplayCount(), 0);
    QVERIFY(FOperacje->BReplay->isVisible());
    QVERIFY(procedurka == MouseDownHandler::of<&TFOperacje::PFullMouseDown>(FOperacje));
}

void TestDzwiek::replayFailureLocksOnlyAfterOk()
{
    FParametry->CBReplay->setChecked(true);
    // No recordings are set up here, so the replay is bound to fail. The voice is off so that the
    // tile click does not bring up a box of its own first.
    FParametry->CBNoGlos->setChecked(true);
    click(FOperacje->P8);
    tick(FOperacje->Timer1);
    bool checked = false;
    whenModal([&](QWidget *modal) {
        QCOMPARE(static_cast<QMessageBox *>(modal)->text(), kBoxText);
        // While the box is open the lock has not begun: button visible, pointer count 0, timer
        // stopped. The same three are checked again after the box is closed, with the opposite
        // results.
        QVERIFY(FOperacje->BReplay->isVisible());
        QCOMPARE(pointerDisplayCount(), 0);
        QVERIFY(!FOperacje->TimerBReplay->isActive());
        checked = true;
        modal->close();
    });
    click(FOperacje->BReplay);
    QVERIFY(checked);
    QCOMPARE(pointerDisplayCount(), -1);
    QVERIFY(FOperacje->TimerBReplay->isActive());
    QVERIFY(FOperacje->BReplay->isHidden());
}

void TestDzwiek::spaceAfterReplaySwitchesOnce()
{
    FParametry->CBReplay->setChecked(true);
    FParametry->CBNoGlos->setChecked(true);
    useRecordings();
    click(FOperacje->P2);
    tick(FOperacje->Timer1);
    click(FOperacje->BReplay);
    // If both the replay button and the form acted on this key, the letter would switch twice and
    // show "ą" again.
    space();
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("Ą"));
    space(true);
    QCOMPARE(FOperacje->PFull->caption(), QStringLiteral("ą"));
    tick(FOperacje->TimerBReplay);
    click(FOperacje->PFull);
    // The third switch since the start, so the board is in upper case. The fourth brings it back
    // to lower case, which shows that the big letter and the board share one case setting.
    space();
    QCOMPARE(captions(), QStringList({"A", "Ą", "E", "Ę", "I", "O", "Ó", "U", "Y"}));
    space();
    QCOMPARE(FOperacje->P1->caption(), QStringLiteral("a"));
}

void TestDzwiek::spaceOnBoardAfterReplayButtonHeldFocus_data()
{
    QTest::addColumn<QString>("how");
    for (const char *how : {"right press", "middle press", "back press", "forward press",
                            "left press slid off", "Tab", "window activated again"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

void TestDzwiek::spaceOnBoardAfterReplayButtonHeldFocus()
{
    QFETCH(QString, how);
    FParametry->CBReplay->setChecked(true);
    FParametry->CBNoGlos->setChecked(true);
    click(FOperacje->P1);
    tick(FOperacje->Timer1);
    QPushButton *button = FOperacje->BReplay;
    QWindow *window = FOperacje->windowHandle();
    const QMap<QString, Qt::MouseButton> buttons = {{"right press", Qt::RightButton},
                                                    {"middle press", Qt::MiddleButton},
                                                    {"back press", Qt::XButton1},
                                                    {"forward press", Qt::XButton2}};
    if (buttons.contains(how)) {
        click(button, buttons[how]);
    } else if (how == "left press slid off") {
        QTest::mousePress(window, Qt::LeftButton, {}, centreIn(button));
        // The release lands 80 pixels away in both directions, off the button, so the press gives
        // it the focus without completing a click.
        QTest::mouseRelease(window, Qt::LeftButton, {}, centreIn(button) + QPoint(80, 80));
    } else if (how == "Tab") {
        key(FOperacje, Qt::Key_Tab, QStringLiteral("\t"));
    } else {
        reactivateBoard();
    }
    // The button took the focus without a click that replays.
    QVERIFY(button->hasFocus());
    QVERIFY(!FOperacje->TimerBReplay->isActive());

    // Dismissing the letter takes the replay button away while it holds the focus. The focus must
    // not stay on a hidden widget, where the next space could press the button instead of
    // switching the case.
    click(FOperacje->PFull);
    QVERIFY(FOperacje->P1->isVisible());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(!focus || focus->isVisible());
    space();
    QCOMPARE(captions(), QStringList({"A", "Ą", "E", "Ę", "I", "O", "Ó", "U", "Y"}));
    QVERIFY(!FOperacje->TimerBReplay->isActive());
    QCOMPARE(pointerDisplayCount(), 0);
    space();
    QCOMPARE(FOperacje->P1->caption(), QStringLiteral("a"));
}

void TestDzwiek::replayOptionOffDuringLockKeepsButtonHidden()
{
    useRecordings();
    FParametry->CBReplay->setChecked(true);
    FParametry->CBNoGlos->setChecked(true);
    click(FOperacje->P9);
    tick(FOperacje->Timer1);
    click(FOperacje->BReplay);
    // Switched off while the lock is running. The tick that would otherwise bring the button back
    // must give back the pointer and leave the button hidden.
    FParametry->CBReplay->setChecked(false);
    tick(FOperacje->TimerBReplay);
    QVERIFY(FOperacje->BReplay->isHidden());
    QCOMPARE(pointerDisplayCount(), 0);
}

void TestDzwiek::lockBegunTwiceUnderOneTimerKeepsCount()
{
    // A replay lock that ends during a later tile lock makes the big letter dismissable while
    // Timer1 still runs; the next tile click then begins the tile lock a second time.
    FParametry->CBReplay->setChecked(true);
    FParametry->CBNoGlos->setChecked(true);
    useRecordings();
    // The pointer count step by step: P1 makes -1, the replay -2, Timer1's tick -1, P3 -2 and the
    // replay timer's tick -1. P5 then arrives while P3's lock still holds that last step.
    click(FOperacje->P1);
    click(FOperacje->BReplay);
    tick(FOperacje->Timer1);
    click(FOperacje->PFull);
    QVERIFY(FOperacje->P1->isVisible());
    click(FOperacje->P3);
    tick(FOperacje->TimerBReplay);
    click(FOperacje->PFull);
    QVERIFY(FOperacje->Timer1->isActive());
    click(FOperacje->P5);
    // P5 must not hide the pointer a second time. One timer gives one tick, so a count of -2 here
    // would stop at -1 and leave the pointer hidden for good.
    QCOMPARE(pointerDisplayCount(), -1);
    tick(FOperacje->Timer1);
    QCOMPARE(pointerDisplayCount(), 0);
    QVERIFY(!FOperacje->Timer1->isActive());
}

TIRNELA_TEST_MAIN(TestDzwiek)
#include "tst_dzwiek.moc"
