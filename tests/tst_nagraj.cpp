// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A parent's own recordings: what is kept of one, how it is written, and the window that makes
// them, recording from a private PulseAudio server whose default source is a test tone or
// silence, or from no server at all.
#include "fixture.h"
#include "logic/choices.h"
#include "logic/family.h"
#include "logic/recording.h"
#include "logic/syllables.h"
#include "logic/words.h"
#include "modes/u_nagraj.h"
#include "modes/u_znajdz.h"
#include "platform/soundfiles.h"
#include "pulse.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <sys/resource.h>

using namespace fixture;

namespace {

// The peak a kept recording is raised or lowered to: 10^(-1/20) is about 0.891, which gives about
// 29195 of 32767.
constexpr double kMinusOneDb = 0.891 * 32767;

// A sine at 44100 samples per second, with amplitude as a fraction of full scale. An amplitude
// above 1 is cut flat at the limits, which is how the clipped case is made.
std::vector<qint16> tone(int samples, double amplitude, double hz = 440)
{
    std::vector<qint16> out;
    for (int i = 0; i < samples; ++i) {
        const double v = amplitude * 32767 * std::sin(2 * M_PI * hz * i / 44100);
        // The limits are symmetrical, so the lowest value is -32767 and not -32768. Without the
        // clamp, a value outside the range of qint16 could not be converted meaningfully.
        out.push_back(qint16(std::clamp(v, -32767.0, 32767.0)));
    }
    return out;
}

// Joins two takes end to end, so that the cases below can be written as silence + tone + silence.
// It does not mix them.
std::vector<qint16> operator+(std::vector<qint16> a, const std::vector<qint16> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

int peakOf(const std::vector<qint16> &samples)
{
    int peak = 0;
    // Widened to int because the magnitude of -32768 does not fit in a qint16. No samples give a
    // peak of 0.
    for (qint16 s : samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

// A WAV file as the program writes it: its format fields and its samples.
struct Wav
{
    quint16 format = 0, channels = 0, bits = 0;
    quint32 rate = 0;
    std::vector<qint16> samples;
};

// Returns a Wav with zero fields and no samples if the file can't be opened or its header differs,
// so a caller's check of the rate or the channels fails by itself.
Wav readWav(const QString &path)
{
    QFile f(path);
    Wav wav;
    if (!f.open(QIODevice::ReadOnly))
        return wav;
    const QByteArray b = f.readAll();
    // Takes the plain 44-byte header alone: "fmt " at byte 12 with its 16 bytes of fields from
    // byte 20, then "data" at 36. A file with another chunk in between is turned down, since the
    // samples are read from byte 44.
    if (b.size() < 44 || !b.startsWith("RIFF") || b.mid(8, 8) != "WAVEfmt "
        || b.mid(36, 4) != "data")
        return wav;
    wav.format = qFromLittleEndian<quint16>(b.constData() + 20);
    wav.channels = qFromLittleEndian<quint16>(b.constData() + 22);
    wav.rate = qFromLittleEndian<quint32>(b.constData() + 24);
    wav.bits = qFromLittleEndian<quint16>(b.constData() + 34);
    // Testing i + 1 keeps the two-byte read inside the buffer, so an odd last byte is left out.
    for (qsizetype i = 44; i + 1 < b.size(); i += 2)
        wav.samples.push_back(qFromLittleEndian<qint16>(b.constData() + i));
    return wav;
}

// Sign changes per second: 880 for a 440 Hz tone.
double crossingsPerSecond(const std::vector<qint16> &s)
{
    int crossings = 0;
    // A sine changes sign twice in a period. One second of 440 Hz has about 880 changes over 44100
    // samples, and 880 * 44100 / 44100 is 880. Starting at 1 gives the first sample no predecessor
    // to compare with.
    for (size_t i = 1; i < s.size(); ++i)
        crossings += (s[i - 1] < 0) != (s[i] < 0);
    return s.empty() ? 0 : crossings * 44100.0 / double(s.size());
}

// A file that can't be opened reads as empty, so comparing the result with the old bytes also
// proves that the file is still there.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestNagraj : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void whatIsKept_data();
    void whatIsKept();
    void writeFailingMidwayKeepsTheOldFile();
    void folderThatCannotBeMadeIsSaid();

    void recordingHoldsTheToneTrimmedAndNormalised();
    void restoreBringsBackTheProgramsVoice();
    void questionIsRecordedWhereTheGameFindsIt();
    void syllablesAreRecordedWhereTheSyllableBoardFindsThem();
    void wordsAreRecordedWhereTheWordsBoardFindsThem();
    void wordsAreTheChildsPlans();
    void silentMicrophoneIsRefusedAndOldFileKept();
    void unwritableFolderIsSaidAndOldFileKept();
    void serverDyingMidTakeIsSaidAndOldFileKept();
    void slowMicrophoneStillGivesAWholeTake();
    void hungServerIsSaidWithoutWaiting();
    void noCaptureDeviceIsSaid();

private:
    // Records the letter a from the default source for half a second, once it hears a sound if
    // one is expected.
    void recordFirstLetter(bool sound);
    QTemporaryDir m_dir;
    std::unique_ptr<PulseServer> m_server;
    std::unique_ptr<TFNagraj> m_window;
};

// A failed check here makes Qt Test skip the tests, so none of them records from a server that did
// not start. The test tone is made the default source because the window records from the default;
// a test that changes it must put "tone" back.
void TestNagraj::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_server = std::make_unique<PulseServer>(
            m_dir.path(), QStringList {QStringLiteral(
                                  "module-sine-source source_name=tone rate=44100 frequency=440")});
    QVERIFY(m_server->start());
    QVERIFY(m_server->setDefaultSource(QStringLiteral("tone")));
}

void TestNagraj::cleanupTestCase()
{
    m_server.reset();
}

void TestNagraj::init()
{
    m_window = std::make_unique<TFNagraj>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// The window goes first, so that it is gone before its files are. Removing the folder returns the
// rows to the program's voice, which several tests expect at their start.
void TestNagraj::cleanup()
{
    m_window.reset();
    QDir(userSoundFolder()).removeRecursively();
}

// Lengths are in samples at 44100 per second: 22050 is half a second, 13230 is 0.3 s and the 20 ms
// margin is 882. The refusal column holds a word that the message must contain; when it is empty
// the recording is to be kept.
void TestNagraj::whatIsKept_data()
{
    QTest::addColumn<std::vector<qint16>>("raw");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("keptSamples");
    const std::vector<qint16> quiet(22050, 0);
    // Room noise, well under the threshold.
    std::vector<qint16> hiss = tone(22050, 0.005, 3000);
    QTest::newRow("a letter inside silence")
            << quiet + tone(13230, 0.3) + quiet << QString() << 13230 + 2 * 882;
    QTest::newRow("a letter at the very start")
            << tone(13230, 0.3) + quiet << QString() << 13230 + 882;
    QTest::newRow("only silence") << quiet + quiet << QStringLiteral("ciche") << 0;
    QTest::newRow("only hiss") << hiss << QStringLiteral("ciche") << 0;
    QTest::newRow("nothing") << std::vector<qint16>() << QStringLiteral("ciche") << 0;
    QTest::newRow("clipped throughout")
            << quiet + tone(13230, 3.0) + quiet << QStringLiteral("przesterowane") << 0;
}

// Runs processRecording() on the row's samples, then writes the result with wavFile() and
// saveWhole() and reads it back, so the trimming, the level and the file format are checked on the
// same data.
void TestNagraj::whatIsKept()
{
    QFETCH(std::vector<qint16>, raw);
    QFETCH(QString, refusal);
    QFETCH(int, keptSamples);
    const ProcessedRecording kept = processRecording(raw);
    // A refused recording must bring a reason and no samples, so there is nothing that could be
    // saved over an old file. The checks below need samples and are skipped.
    if (!refusal.isEmpty()) {
        QVERIFY2(kept.refusal.contains(refusal), qPrintable(kept.refusal));
        QVERIFY(kept.samples.empty());
        return;
    }
    QCOMPARE(kept.refusal, QString());
    // Trimmed to the letter and a 20 ms margin, give or take the tone's quiet crossings.
    QVERIFY2(std::abs(int(kept.samples.size()) - keptSamples) < 20,
             qPrintable(QString::number(kept.samples.size())));
    // The input tone peaks at 0.3 of full scale, about 9830, so the kept samples must have been
    // made nearly three times louder.
    QVERIFY(std::abs(peakOf(kept.samples) - kMinusOneDb) < 2);
    // Faded in and out.
    QVERIFY(std::abs(kept.samples.front()) < 100 && std::abs(kept.samples.back()) < 100);
    // The file is read before the lambda returns, because the temporary folder is deleted with it.
    // A failed save gives an empty Wav, which the format check then reports.
    const Wav wav = [&] {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.wav"));
        return saveWhole(path, wavFile(kept.samples)).isEmpty() ? readWav(path) : Wav();
    }();
    QCOMPARE(wav.format, quint16(1));
    QCOMPARE(wav.channels, quint16(1));
    QCOMPARE(wav.rate, 44100u);
    QCOMPARE(wav.bits, quint16(16));
    QVERIFY(wav.samples == kept.samples);
}

void TestNagraj::writeFailingMidwayKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zasoby/P1.wav"));
    // An empty string means success. The Zasoby folder does not exist yet, so this also shows that
    // saveWhole() makes it.
    QCOMPARE(saveWhole(path, QByteArray("old recording")), QString());
    // A file size limit fails the write part of the way through, for root too, as a full disk
    // would.
    rlimit before {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &before) == 0);
    // Going over the limit raises SIGXFSZ, whose default action ends the process. Ignored, it lets
    // the write fail with an error that saveWhole() can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // The recording takes 44 + 2 * 44100 = 88244 bytes, so the write gets 8192 bytes far at most.
    // The hard limit is left alone, since without it the old value could not be set again by an
    // ordinary user.
    small.rlim_cur = 8192;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    const QString why = saveWhole(path, wavFile(tone(44100, 0.5)));
    // Put back before the checks: a failed QVERIFY returns at once and would leave the limit on
    // for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!why.isEmpty());
    QCOMPARE(contents(path), QByteArray("old recording"));
    // The unfinished data must not stay behind under another name either.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("Zasoby"))).entryList(QDir::Files),
             QStringList {QStringLiteral("P1.wav")});
}

void TestNagraj::folderThatCannotBeMadeIsSaid()
{
    QTemporaryDir dir;
    // A file called Zasoby stands where the folder should be, so the folder can't be made,
    // whatever rights the user has.
    QFile blocker(dir.filePath(QStringLiteral("Zasoby")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!saveWhole(dir.filePath(QStringLiteral("Zasoby/P1.wav")), "x").isEmpty());
}

// Starts and stops a take with the same button and returns when the button reads "Nagraj" again.
// By then the window has dealt with the take, so callers can check the message and the file at
// once.
void TestNagraj::recordFirstLetter(bool sound)
{
    click(m_window->BNagraj1);
    QCOMPARE(m_window->BNagraj1->text(), QStringLiteral("Zatrzymaj"));
    QVERIFY(!m_window->BNagraj2->isEnabled());
    QVERIFY(m_window->LKomunikat->text().contains(QStringLiteral("Nagrywam „a”")));
    if (sound)
        QTRY_VERIFY(SoundPlayer::instance()->recordingLevel() > 0.1f);
    QTest::qWait(500);
    click(m_window->BNagraj1);
    QTRY_COMPARE(m_window->BNagraj1->text(), QStringLiteral("Nagraj"));
}

void TestNagraj::recordingHoldsTheToneTrimmedAndNormalised()
{
    QCOMPARE(m_window->LStan1->text(), QStringLiteral("głos programu"));
    click(m_window->BNagraj1);
    // The meter shows that the microphone hears something.
    QTRY_VERIFY(SoundPlayer::instance()->recordingLevel() > 0.1f);
    // The timer is ticked by hand, so the bar can be checked without waiting for the timer's own
    // turn.
    tick(m_window->TimerPoziom);
    QVERIFY(m_window->Poziom1->value() > 10);
    QTest::qWait(500);
    click(m_window->BNagraj1);
    // The take is processed after the click, so the file is waited for while events go on being
    // handled.
    QTRY_VERIFY(QFileInfo::exists(TFNagraj::userFile(0)));
    QVERIFY2(m_window->LKomunikat->text().startsWith(QStringLiteral("Zapisano „a”")),
             qPrintable(m_window->LKomunikat->text()));
    QCOMPARE(m_window->LStan1->text(), QStringLiteral("twój głos"));
    // The neighbouring row must not change with it.
    QCOMPARE(m_window->LStan2->text(), QStringLiteral("głos programu"));
    QCOMPARE(m_window->Poziom1->value(), 0);

    const Wav wav = readWav(TFNagraj::userFile(0));
    QCOMPARE(wav.channels, quint16(1));
    QCOMPARE(wav.rate, 44100u);
    QCOMPARE(wav.bits, quint16(16));
    qInfo("kept %zu samples", wav.samples.size());
    // At least 0.2 s of the half second recorded, 8820 samples, must be left after trimming. The
    // limit below is three seconds, or 132300 samples.
    QVERIFY(wav.samples.size() > 44100 / 5);
    QVERIFY(wav.samples.size() <= size_t(44100 * TFNagraj::kLimitMs / 1000));
    QVERIFY(std::abs(peakOf(wav.samples) - kMinusOneDb) < 2);
    // The pitch shows that the samples are the tone and were taken at the right rate: a recording
    // made at half the rate would give about 1760.
    QVERIFY(std::abs(crossingsPerSecond(wav.samples) - 880) < 30);
}

void TestNagraj::restoreBringsBackTheProgramsVoice()
{
    QVERIFY(!m_window->BPrzywroc1->isEnabled());
    QCOMPARE(saveWhole(TFNagraj::userFile(0), wavFile(tone(4410, 0.5))), QString());
    // The file was written behind the window's back, so a new window is needed to find it. The new
    // one is built before reset() deletes the old one.
    m_window.reset(new TFNagraj);
    m_window->show();
    QCOMPARE(m_window->LStan1->text(), QStringLiteral("twój głos"));
    click(m_window->BPrzywroc1);
    QVERIFY(!QFileInfo::exists(TFNagraj::userFile(0)));
    QCOMPARE(m_window->LStan1->text(), QStringLiteral("głos programu"));
    QVERIFY(!m_window->BPrzywroc1->isEnabled());
}

void TestNagraj::questionIsRecordedWhereTheGameFindsIt()
{
    // Kept so that the end of the test can show that restoring leads back to this very file. Rows
    // are counted from 1 in the widgets and from 0 in userFile(): BNagraj10 goes with userFile(9).
    const QString before = resolveSoundFile(FindLetter::kQuestion);
    click(m_window->BNagraj10);
    QVERIFY(m_window->LKomunikat->text().contains(QStringLiteral("„Gdzie jest”")));
    QTRY_VERIFY(SoundPlayer::instance()->recordingLevel() > 0.1f);
    QTest::qWait(500);
    click(m_window->BNagraj10);
    QTRY_VERIFY(QFileInfo::exists(TFNagraj::userFile(9)));
    QCOMPARE(m_window->LStan10->text(), QStringLiteral("twój głos"));
    // Heard in the game instead of the program's voice, and only there.
    QCOMPARE(resolveSoundFile(FindLetter::kQuestion), TFNagraj::userFile(9));
    QCOMPARE(m_window->LStan1->text(), QStringLiteral("głos programu"));
    click(m_window->BPrzywroc10);
    QCOMPARE(resolveSoundFile(FindLetter::kQuestion), before);
}

void TestNagraj::syllablesAreRecordedWhereTheSyllableBoardFindsThem()
{
    // "sylaby z K": its nine rows but the unwritten "ky", and no question.
    const int k = int(syllables::consonants().indexOf(QStringLiteral("k")));
    // The letters, each consonant's syllables, the words.
    QCOMPARE(m_window->CBCo->count(), 1 + int(syllables::consonants().size()) + 1);
    m_window->CBCo->setCurrentIndex(k + 1);
    emit m_window->CBCo->activated(k + 1);
    QCOMPARE(m_window->consonant(), k);
    QCOMPARE(m_window->LLitera1->text(), QStringLiteral("ka"));
    QCOMPARE(m_window->LLitera2->text(), QStringLiteral("ką"));
    QVERIFY(m_window->BNagraj8->isVisible());
    QVERIFY(!m_window->BNagraj9->isVisible());
    QVERIFY(!m_window->BNagraj10->isVisible());

    const QString before = resolveSoundFile("Zasoby/Sylaby/ką.wav");
    click(m_window->BNagraj2);
    QVERIFY(m_window->LKomunikat->text().contains(QStringLiteral("„ką”… Powiedz sylabę")));
    QVERIFY(!m_window->CBCo->isEnabled());
    QTRY_VERIFY(SoundPlayer::instance()->recordingLevel() > 0.1f);
    QTest::qWait(500);
    click(m_window->BNagraj2);
    const QString own = userSoundFolder() + QStringLiteral("/Zasoby/Sylaby/ką.wav");
    QTRY_VERIFY(QFileInfo::exists(own));
    QCOMPARE(TFNagraj::userFile(1, k), own);
    QCOMPARE(resolveSoundFile("Zasoby/Sylaby/ką.wav"), own);
    QCOMPARE(m_window->LStan2->text(), QStringLiteral("twój głos"));
    QVERIFY(m_window->CBCo->isEnabled());
    // The letter of the same row keeps the program's voice.
    QVERIFY(!QFileInfo::exists(TFNagraj::userFile(1)));

    // Back to the letters, and the syllable's own state when it is chosen again.
    emit m_window->CBCo->activated(0);
    QCOMPARE(m_window->LLitera2->text(), QStringLiteral("ą"));
    QCOMPARE(m_window->LStan2->text(), QStringLiteral("głos programu"));
    QVERIFY(m_window->BNagraj9->isVisible() && m_window->BNagraj10->isVisible());
    emit m_window->CBCo->activated(k + 1);
    QCOMPARE(m_window->LStan2->text(), QStringLiteral("twój głos"));
    click(m_window->BPrzywroc2);
    QVERIFY(!QFileInfo::exists(own));
    QCOMPARE(resolveSoundFile("Zasoby/Sylaby/ką.wav"), before);

    // What "Znajdź sylabę" does after a set is each child's, on the parent's page: recording
    // keeps no choice.
    QVERIFY(!QFileInfo::exists(choices::file()));
}

void TestNagraj::wordsAreRecordedWhereTheWordsBoardFindsThem()
{
    // No child chosen yet: every word, each in the one row, with no question.
    const QString word = QStringLiteral("łąka");
    QVERIFY(!m_window->CBWyraz->isVisible());
    const int wordsItem = m_window->CBCo->count() - 1;
    QCOMPARE(m_window->CBCo->itemText(wordsItem), QStringLiteral("wyrazy"));
    QCOMPARE(m_window->CBWyraz->count(), int(TFNagraj::planWords().size()));
    const int index = m_window->CBWyraz->findText(word);
    QVERIFY(index >= 0);
    m_window->CBWyraz->setCurrentIndex(index);
    m_window->CBCo->setCurrentIndex(wordsItem);
    emit m_window->CBCo->activated(wordsItem);
    QCOMPARE(m_window->word(), word);
    QVERIFY(m_window->CBWyraz->isVisible() && m_window->LWyraz->isVisible());
    QCOMPARE(m_window->LLitera1->text(), word);
    QVERIFY(m_window->BNagraj1->isVisible());
    QVERIFY(!m_window->BNagraj2->isVisible());
    QVERIFY(!m_window->BNagraj10->isVisible());
    QCOMPARE(m_window->LStan1->text(), QStringLiteral("głos programu"));

    const QByteArray path = words::soundPath(word);
    const QString before = resolveSoundFile(path);
    click(m_window->BNagraj1);
    QVERIFY2(m_window->LKomunikat->text().contains(QStringLiteral("„łąka”… Powiedz wyraz")),
             qPrintable(m_window->LKomunikat->text()));
    QVERIFY(!m_window->CBCo->isEnabled() && !m_window->CBWyraz->isEnabled());
    QTRY_VERIFY(SoundPlayer::instance()->recordingLevel() > 0.1f);
    QTest::qWait(500);
    click(m_window->BNagraj1);
    // A UTF-8 name in the words' own folder, kept as a letter's is.
    const QString own = userSoundFolder() + QStringLiteral("/Zasoby/Wyrazy/łąka.wav");
    QTRY_VERIFY(QFileInfo::exists(own));
    QCOMPARE(TFNagraj::userWordFile(word), own);
    QCOMPARE(resolveSoundFile(path), own);
    QCOMPARE(m_window->LStan1->text(), QStringLiteral("twój głos"));
    QVERIFY(m_window->CBWyraz->isEnabled());
    QVERIFY(!QFileInfo::exists(TFNagraj::userFile(0)));
    const Wav wav = readWav(own);
    QCOMPARE(wav.format, quint16(1));
    QCOMPARE(wav.channels, quint16(1));
    QCOMPARE(wav.rate, 44100u);
    QVERIFY(wav.samples.size() > 44100 / 5);
    QVERIFY(std::abs(peakOf(wav.samples) - kMinusOneDb) < 2);
    QVERIFY(std::abs(wav.samples.front()) < 100 && std::abs(wav.samples.back()) < 100);

    // Another word keeps the program's voice; the first keeps the parent's when chosen again.
    const QString other = m_window->CBWyraz->itemText(index == 0 ? 1 : 0);
    emit m_window->CBWyraz->activated(m_window->CBWyraz->findText(other));
    QCOMPARE(m_window->LLitera1->text(), other);
    QCOMPARE(m_window->LStan1->text(), QStringLiteral("głos programu"));
    QVERIFY(!m_window->BPrzywroc1->isEnabled());
    // The letters again: their own rows and states, the word picker gone.
    emit m_window->CBCo->activated(0);
    QVERIFY(m_window->word().isEmpty());
    QVERIFY(!m_window->CBWyraz->isVisible());
    QCOMPARE(m_window->LLitera1->text(), QStringLiteral("a"));
    QCOMPARE(m_window->LStan1->text(), QStringLiteral("głos programu"));
    QVERIFY(m_window->BNagraj10->isVisible());
    m_window->chooseWord(word);
    QCOMPARE(m_window->CBCo->currentIndex(), wordsItem);
    QCOMPARE(m_window->CBWyraz->currentText(), word);
    QCOMPARE(m_window->LStan1->text(), QStringLiteral("twój głos"));
    click(m_window->BPrzywroc1);
    QVERIFY(!QFileInfo::exists(own));
    QCOMPARE(resolveSoundFile(path), before);
    QCOMPARE(m_window->LStan1->text(), QStringLiteral("głos programu"));
    QVERIFY(m_window->LKomunikat->text().contains(QStringLiteral("„łąka”")));
}

void TestNagraj::wordsAreTheChildsPlans()
{
    // A child with the first letters and consonants only, chosen last on the name cards.
    const auto forget = qScopeGuard([] { QFile::remove(choices::file()); });
    const int id = family::add(QStringLiteral("Ala"));
    QVERIFY(id > 0);
    family::Plan plan = family::child(id).plan;
    plan.inPlay = family::withGroup(plan.inPlay, family::groups().first());
    plan.consonant = int(syllables::consonants().indexOf(QStringLiteral("m")));
    QVERIFY(family::setPlan(id, plan));
    QStringList every = TFNagraj::planWords();
    QVERIFY(every.contains(QStringLiteral("koza")));
    family::setLastChild(id);
    const QStringList expected = {"mama", "mapa", "pupa", "apa", "ama", "umu", "ipi", "imi"};
    QCOMPARE(TFNagraj::planWords(), expected);
    m_window = std::make_unique<TFNagraj>();
    QStringList listed;
    for (int i = 0; i < m_window->CBWyraz->count(); ++i)
        listed << m_window->CBWyraz->itemText(i);
    QCOMPARE(listed, expected);
    // Chosen as the words' board finds a plan's words: the first of them is the board's first.
    QVERIFY(every.indexOf(expected.first()) < every.indexOf(QStringLiteral("koza")));

    // A plan that spells no word yet: no row, and the parent is told why, not shown the letters.
    plan.inPlay = {false, true, false, false, false, false, false, false, false};
    QVERIFY(family::setPlan(id, plan));
    m_window = std::make_unique<TFNagraj>();
    m_window->show();
    QCOMPARE(m_window->CBWyraz->count(), 0);
    const int wordsItem = m_window->CBCo->count() - 1;
    m_window->CBCo->setCurrentIndex(wordsItem);
    emit m_window->CBCo->activated(wordsItem);
    QVERIFY(m_window->CBWyraz->isVisible());
    for (QPushButton *record : m_window->findChildren<QPushButton *>()) {
        if (record->objectName().startsWith(QStringLiteral("BNagraj")))
            QVERIFY2(!record->isVisible(), qPrintable(record->objectName()));
    }
    QVERIFY(m_window->LKomunikat->text().contains(QStringLiteral("żaden wyraz")));
}

void TestNagraj::silentMicrophoneIsRefusedAndOldFileKept()
{
    const QByteArray old = wavFile(tone(4410, 0.5));
    QCOMPARE(saveWhole(TFNagraj::userFile(0), old), QString());
    // The monitor of a sink that plays nothing: the device opens and delivers, but delivers
    // silence.
    QVERIFY(m_server->setDefaultSource(QStringLiteral("null.monitor")));
    recordFirstLetter(false);
    // Set back before the checks, since a failed one would end the test and leave the later ones
    // recording silence.
    QVERIFY(m_server->setDefaultSource(QStringLiteral("tone")));
    QVERIFY2(m_window->LKomunikat->text().contains(QStringLiteral("ciche")),
             qPrintable(m_window->LKomunikat->text()));
    QVERIFY(m_window->LKomunikat->text().endsWith(QStringLiteral("zostało bez zmian.")));
    QCOMPARE(contents(TFNagraj::userFile(0)), old);
}

void TestNagraj::unwritableFolderIsSaidAndOldFileKept()
{
    // The user's folder is taken by a file of that name.
    QVERIFY(QDir().mkpath(QFileInfo(userSoundFolder()).path()));
    QFile blocker(userSoundFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    recordFirstLetter(true);
    QVERIFY2(m_window->LKomunikat->text().startsWith(QStringLiteral("Nie udało się zapisać")),
             qPrintable(m_window->LKomunikat->text()));
    QCOMPARE(m_window->LStan1->text(), QStringLiteral("głos programu"));
    // The test removes the file itself, because cleanup() clears a folder and this is a plain
    // file. Left there, it would make saving fail in the tests that follow.
    QVERIFY(QFile::remove(userSoundFolder()));
}

void TestNagraj::serverDyingMidTakeIsSaidAndOldFileKept()
{
    const QByteArray old = wavFile(tone(4410, 0.5));
    QCOMPARE(saveWhole(TFNagraj::userFile(0), old), QString());
    click(m_window->BNagraj1);
    QTRY_VERIFY(SoundPlayer::instance()->recordingLevel() > 0.1f);
    // The server dies when the take already holds sound, so the window has to throw away a take
    // that has begun well.
    QTest::qWait(300);
    m_server->kill();
    // Back for the later cases, whatever fails here.
    const auto restart = qScopeGuard([this] {
        QVERIFY(m_server->start());
        QVERIFY(m_server->setDefaultSource(QStringLiteral("tone")));
    });
    // The button is not clicked a second time: the window must notice by itself that the recording
    // has ended.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->BNagraj1->text(), QStringLiteral("Nagraj"), 8000);
    QVERIFY2(m_window->LKomunikat->text().startsWith(QStringLiteral("Nagranie zostało przerwane")),
             qPrintable(m_window->LKomunikat->text()));
    QVERIFY(m_window->LKomunikat->text().endsWith(QStringLiteral("zostało bez zmian.")));
    QCOMPARE(contents(TFNagraj::userFile(0)), old);
}

void TestNagraj::slowMicrophoneStillGivesAWholeTake()
{
    // A microphone that takes more than the take's margin to open, as a server that is just
    // starting or a Bluetooth headset does: the take counts from its opening.
    QVERIFY(m_server->pause());
    click(m_window->BNagraj1);
    QTest::qWait(2500);
    m_server->resume();
    // No click stops this take. It runs to its own limit, and the time to wait has to cover that
    // as well as the late opening.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(TFNagraj::userFile(0)), 8000);
    QVERIFY2(m_window->LKomunikat->text().startsWith(QStringLiteral("Zapisano")),
             qPrintable(m_window->LKomunikat->text()));
    // A take of the tone, not the watchdog's end: a server just resumed delivers in blocks, so
    // between two and three seconds of the limit's three come through (2.0 and 3.0 seen).
    const Wav wav = readWav(TFNagraj::userFile(0));
    qInfo("kept %zu samples", wav.samples.size());
    // One second, well under the two to three expected, so the check tells a real take from a cut
    // one without depending on the size of the server's blocks.
    QVERIFY(wav.samples.size() > size_t(44100));
}

void TestNagraj::hungServerIsSaidWithoutWaiting()
{
    QVERIFY(m_server->pause());
    QElapsedTimer clickCost;
    clickCost.start();
    click(m_window->BNagraj1);
    const qint64 kept = clickCost.elapsed();
    qInfo("the click kept the window %lld ms", kept);
    // Opening the microphone must not block the window, even though the server gives no answer at
    // all in this time.
    QVERIFY(kept < 200);
    QCOMPARE(m_window->BNagraj1->text(), QStringLiteral("Zatrzymaj"));
    // Ticks the microphone timer by hand instead of waiting for it. The window gives the recording
    // up, says so and frees its buttons.
    tick(m_window->TimerMikrofon);
    QVERIFY2(m_window->LKomunikat->text().startsWith(QStringLiteral("Mikrofon nie odpowiada")),
             qPrintable(m_window->LKomunikat->text()));
    QCOMPARE(m_window->BNagraj1->text(), QStringLiteral("Nagraj"));
    QVERIFY(m_window->BNagraj2->isEnabled());
    // Once the server answers again, so does the microphone, and the late answer to the given-up
    // recording changes nothing.
    m_server->resume();
    recordFirstLetter(true);
    QTRY_VERIFY2(QFileInfo::exists(TFNagraj::userFile(0)),
                 qPrintable(m_window->LKomunikat->text()));
    QVERIFY2(m_window->LKomunikat->text().startsWith(QStringLiteral("Zapisano")),
             qPrintable(m_window->LKomunikat->text()));
}

void TestNagraj::noCaptureDeviceIsSaid()
{
    // Last: no sound server, and no sound card here.
    m_server->kill();
    click(m_window->BNagraj1);
    // Failing to find a device takes longer than a refused take does, hence the longer limit. The
    // window must end up ready for another try, with no file written.
    QTRY_VERIFY_WITH_TIMEOUT(
            m_window->LKomunikat->text().startsWith(QStringLiteral("Nie można nagrywać")), 10000);
    QCOMPARE(m_window->BNagraj1->text(), QStringLiteral("Nagraj"));
    QVERIFY(m_window->BNagraj2->isEnabled());
    QVERIFY(!QFileInfo::exists(TFNagraj::userFile(0)));
}

TIRNELA_TEST_MAIN(TestNagraj)
#include "tst_nagraj.moc"
