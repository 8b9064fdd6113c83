// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

/// What playSoundAsync() knows at once: whether the sound went to the player, and how long it
/// plays then (-1 when its file does not say).
struct SoundStart
{
    bool sent = false;
    qint64 lengthMs = -1;
    explicit operator bool() const { return sent; }
};

/// The program's sound player, one per process, made by main(). Its own thread loads SDL2_mixer,
/// opens the audio device, plays and watches each sound start, so that a sound server that hangs,
/// restarts or is missing never holds up the GUI thread. A device that was lost is opened anew
/// for the next sound.
class SoundPlayer : public QObject
{
    Q_OBJECT

public:
    SoundPlayer();
    /// Halts the sound playing and ends the thread. The device is not closed (with PulseAudio that
    /// blocks for up to two seconds), and a thread stuck on a hung server is left behind.
    ~SoundPlayer() override;

    /// Starts loading the library and opening the device, and returns at once.
    void prepare();

    /// The player playSoundAsync() uses, or null.
    static SoundPlayer *instance();

    /// See playSoundAsync().
    SoundStart play(const QByteArray &path, QObject *context, std::function<void()> onLateFailure);

    /// Recordings are mono 16-bit samples at this rate.
    static constexpr int kRecordingRate = 44100;
    using RecordingDone = std::function<void(std::vector<qint16> samples, const QString &error)>;

    /// The error of a recording whose device was lost after it had begun (its server died).
    static constexpr const char *kInterrupted = "interrupted";

    /// Starts recording from the default capture device and returns at once; the device is opened
    /// on the player's thread, and onOpened runs on the GUI thread once it has. The limit counts
    /// from there. When the recording ends (stopRecording(), the limit, or a device that cannot
    /// be opened or was lost), onDone runs on the GUI thread with the samples or with an error
    /// (SDL's text, or kInterrupted), unless the context is gone. A new recording drops the old
    /// one.
    void startRecording(std::chrono::milliseconds limit, QObject *context, RecordingDone onDone,
                        std::function<void()> onOpened = {});
    void stopRecording();
    /// The loudest sample of the last buffer recorded, 0 to 1.
    float recordingLevel() const;

    struct Shared;

private:
    struct Pending
    {
        QPointer<QObject> context;
        std::function<void()> onLateFailure;
        std::chrono::steady_clock::time_point deadline;
    };
    void settle(quint64 id, bool started);
    void settleRecording(quint64 id, std::vector<qint16> samples, const QString &error);
    void settleCaptureOpened(quint64 id);
    void settleOverdue();

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
    // In the order of the calls, which is also the order of their deadlines.
    std::map<quint64, Pending> m_pending;
    QTimer m_deadline;
    quint64 m_lastId = 0;
    struct Recording
    {
        QPointer<QObject> context;
        RecordingDone onDone;
        std::function<void()> onOpened;
        quint64 id = 0;
    };
    Recording m_recording;
    quint64 m_lastRecording = 0;
};

/// Starts playing the WAV file named by the path and returns at once. It returns false (and no
/// length) when the failure is known at once: no player or no sound library, a file that cannot
/// be found or is no WAV file. Otherwise the outcome follows: if the sound cannot start,
/// onLateFailure runs on the GUI thread as soon as that is known, and one second after the call
/// at the latest, unless the context object is gone by then. A sound that could not start within
/// that second is dropped, never played late. A new sound cuts off one still playing. A relative
/// path is looked up as resolveSoundFile() (soundfiles.h) says; the file is read anew on each
/// call.
SoundStart playSoundAsync(const QByteArray &path, QObject *context,
                          std::function<void()> onLateFailure);
