// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound.h"

#include "sdl_library.h"
#include "soundfiles.h"

#include <QFile>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// How long a sound may take to start. The player's thread gives up a little earlier than the GUI
// thread does, so that a sound it still starts is never also reported as failed.
constexpr auto kStartLimit = 1000ms;
constexpr auto kThreadStartLimit = 900ms;
// SDL's PipeWire driver never says that its server went away: the device only stops taking
// buffers. One that has taken none for this long while a sound starts has lost its server; one
// that is only slow to start has taken its first buffers long before.
constexpr auto kStalledDeviceLimit = 250ms;
// A small buffer lets a new sound cut in soon also while another one plays; while nothing plays
// the audio thread sleeps, so the buffer's size costs nothing then.
constexpr int kBufferFrames = 256;

SoundPlayer *g_instance = nullptr;

struct Request
{
    quint64 id;
    QString file;
    Clock::time_point deadline;
    bool whole; // decoded whole by the chunk loader, not streamed
};

struct CaptureRequest
{
    quint64 id;
    Clock::duration limit;
};

} // namespace

// What the GUI thread and the player's thread share; SDL's audio thread counts the buffers it
// mixes and tells when the music has ended.
struct SoundPlayer::Shared
{
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    // Guarded by the mutex.
    std::deque<Request> requests;
    std::optional<CaptureRequest> captureAsked;
    bool captureStopAsked = false;
    bool prepareAsked = false;
    bool quit = false;
    bool finished = false;
    bool musicEnded = false;
    SoundPlayer *player = nullptr;

    std::atomic<bool> libraryMissing {false};
    std::atomic<unsigned> buffersMixed {0};
    std::atomic<bool> musicPlaying {false};
    SdlLibrary sdl;

    // Filled by SDL's capture thread.
    std::mutex captureMutex;
    std::vector<qint16> captured;
    size_t captureLimit = 0;
    std::atomic<float> captureLevel {0};

    void askWake(const std::function<void()> &change)
    {
        {
            std::lock_guard lock(mutex);
            change();
        }
        wake.notify_one();
    }

    // Hands a sound's outcome to the player on the GUI thread, while there is one.
    void report(quint64 id, bool started)
    {
        std::lock_guard lock(mutex);
        if (SoundPlayer *to = player) {
            QMetaObject::invokeMethod(
                    to, [to, id, started] { to->settle(id, started); }, Qt::QueuedConnection);
        }
    }

    void reportCaptureOpened(quint64 id)
    {
        std::lock_guard lock(mutex);
        if (SoundPlayer *to = player) {
            QMetaObject::invokeMethod(
                    to, [to, id] { to->settleCaptureOpened(id); }, Qt::QueuedConnection);
        }
    }

    void reportRecording(quint64 id, std::vector<qint16> samples, QString error)
    {
        std::lock_guard lock(mutex);
        if (SoundPlayer *to = player) {
            QMetaObject::invokeMethod(
                    to,
                    [to, id, samples = std::move(samples), error = std::move(error)]() mutable {
                        to->settleRecording(id, std::move(samples), error);
                    },
                    Qt::QueuedConnection);
        }
    }
};

namespace {

// The player's thread. It owns the library, the device and the sound playing.
class Worker
{
public:
    explicit Worker(std::shared_ptr<SoundPlayer::Shared> shared)
        : m_shared(std::move(shared))
        , m_sdl(m_shared->sdl)
    { }

    void run();

private:
    bool ensureDevice();
    bool openDevice();
    void closeDevice();
    void play(const Request &request, bool onNewDevice = false);
    void checkStart();
    void settleStarting(bool started);
    void haltMusic();
    void holdIfIdle();
    void releaseHold();
    static void SDLCALL afterMix(void *shared, Uint8 *, int);
    void startCapture(const CaptureRequest &request);
    void stopCapture();
    static void SDLCALL captured(void *shared, Uint8 *data, int bytes);

    std::shared_ptr<SoundPlayer::Shared> m_shared;
    SdlLibrary &m_sdl;
    bool m_loadTried = false;
    bool m_open = false;
    SDL_AudioDeviceID m_device = 0;
    bool m_held = false;
    // A server that hangs still answers SDL's PulseAudio driver; its PipeWire one only stalls.
    bool m_stallMeansLost = false;
    // Streamed from its file rather than loaded whole, so that even a huge file answers at once;
    // only what the streamer cannot read is decoded whole, into the chunk played on channel 0.
    Mix_Music *m_music = nullptr;
    Mix_Chunk *m_chunk = nullptr;
    struct Starting
    {
        quint64 id;
        QString file;
        bool whole;
        unsigned mixedBefore;
        // When the last buffer was seen taken.
        unsigned mixedSeen;
        Clock::time_point progressSeen;
        Clock::time_point deadline;
        bool onNewDevice;
    };
    std::optional<Starting> m_starting;
    struct Capturing
    {
        quint64 id;
        SDL_AudioDeviceID device;
        Clock::time_point end;
    };
    std::optional<Capturing> m_capturing;
};

void Worker::run()
{
    for (;;) {
        std::deque<Request> requests;
        std::optional<CaptureRequest> capture;
        bool captureStop = false;
        bool prepare = false;
        bool musicEnded = false;
        {
            std::unique_lock lock(m_shared->mutex);
            const auto ready = [this] {
                return m_shared->quit || m_shared->prepareAsked || m_shared->musicEnded
                       || !m_shared->requests.empty() || m_shared->captureAsked
                       || m_shared->captureStopAsked;
            };
            // A sound that is starting is watched closely, a recording until its end; otherwise
            // nothing happens here.
            if (m_starting)
                m_shared->wake.wait_for(lock, 2ms, ready);
            else if (m_capturing)
                m_shared->wake.wait_until(lock, m_capturing->end, ready);
            else
                m_shared->wake.wait(lock, ready);
            if (m_shared->quit)
                break;
            requests.swap(m_shared->requests);
            capture = std::exchange(m_shared->captureAsked, std::nullopt);
            captureStop = std::exchange(m_shared->captureStopAsked, false);
            prepare = std::exchange(m_shared->prepareAsked, false);
            musicEnded = std::exchange(m_shared->musicEnded, false);
        }
        if (captureStop || (m_capturing && Clock::now() >= m_capturing->end))
            stopCapture();
        if (capture)
            startCapture(*capture);
        if (prepare)
            ensureDevice();
        for (const Request &request : requests)
            play(request);
        if (m_starting)
            checkStart();
        if (musicEnded)
            holdIfIdle();
    }
    if (m_capturing) {
        m_sdl.CloseAudioDevice(m_capturing->device);
        m_capturing.reset();
    }
    if (m_open) {
        releaseHold();
        haltMusic();
        m_sdl.SetPostMix(nullptr, nullptr);
    }
    // SDL keeps per-thread data (its error text) that it frees only for its own threads.
    if (m_loadTried && !m_shared->libraryMissing)
        m_sdl.TLSCleanup();
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->finished = true;
    }
    m_shared->done.notify_all();
}

bool Worker::ensureDevice()
{
    if (!m_loadTried) {
        m_loadTried = true;
        if (!m_sdl.load()) {
            m_shared->libraryMissing = true;
            return false;
        }
        // SDL would otherwise take SIGINT and SIGTERM away from the program.
        m_sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        silenceAlsa();
    }
    if (m_shared->libraryMissing)
        return false;
    // A device whose server went away is disabled by SDL; only a new one can play again.
    if (m_open && m_sdl.GetAudioDeviceStatus(m_device) == SDL_AUDIO_PLAYING)
        return true;
    if (m_open)
        closeDevice();
    return openDevice();
}

bool Worker::openDevice()
{
    if (m_sdl.InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (m_sdl.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        m_sdl.QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_sdl.SetPostMix(afterMix, m_shared.get());
    const char *driver = m_sdl.GetCurrentAudioDriver();
    m_stallMeansLost = driver && qstrcmp(driver, "pipewire") == 0;
    // The mixer does not say which device it opened; it is the one playing in this process that
    // is not the recording's.
    m_device = 0;
    for (SDL_AudioDeviceID id = 1; id < 64 && !m_device; ++id) {
        if (m_sdl.GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING
            && !(m_capturing && m_capturing->device == id))
            m_device = id;
    }
    m_open = true;
    holdIfIdle();
    return true;
}

void Worker::closeDevice()
{
    // A sound still starting on a device that is given up has not been heard.
    settleStarting(false);
    releaseHold();
    haltMusic();
    m_sdl.CloseAudio();
    // A new connection to the sound server comes only with a new start of SDL's audio.
    m_sdl.QuitSubSystem(SDL_INIT_AUDIO);
    m_open = false;
    m_device = 0;
}

void Worker::play(const Request &request, bool onNewDevice)
{
    if (Clock::now() > request.deadline || !ensureDevice() || Clock::now() > request.deadline) {
        m_shared->report(request.id, false);
        return;
    }
#ifdef Q_OS_WIN
    // SDL takes names in UTF-8 there, whatever the code page.
    const QByteArray name = request.file.toUtf8();
#else
    const QByteArray name = QFile::encodeName(request.file);
#endif
    SDL_RWops *file = m_sdl.RWFromFile(name.constData(), "rb");
    Mix_Music *music = nullptr;
    Mix_Chunk *chunk = nullptr;
    if (file && request.whole)
        chunk = m_sdl.LoadWAV_RW(file, 1);
    else if (file)
        music = m_sdl.LoadMUSType_RW(file, MUS_WAV, 1);
    if (!music && !chunk) {
        m_shared->report(request.id, false);
        return;
    }
    // The sound playing is cut off by this one: that is no failure of its own.
    settleStarting(true);
    haltMusic();
    m_music = music;
    m_chunk = chunk;
    // Under the device's lock, so that the audio thread never sees the flag before the sound.
    m_sdl.LockAudioDevice(m_device);
    const bool playing
            = music ? m_sdl.PlayMusic(music, 0) == 0 : m_sdl.PlayChannelTimed(0, chunk, 0, -1) >= 0;
    m_shared->musicPlaying = playing;
    m_sdl.UnlockAudioDevice(m_device);
    if (!playing) {
        haltMusic();
        m_shared->report(request.id, false);
        return;
    }
    const unsigned mixed = m_shared->buffersMixed.load();
    m_starting = Starting {request.id, request.file, request.whole,    mixed,
                           mixed,      Clock::now(), request.deadline, onNewDevice};
    releaseHold();
}

// A sound has started once the device has gone on taking buffers for a while: a server that
// hangs still takes the two or three that fit into its client's buffer.
void Worker::checkStart()
{
    const unsigned mixed = m_shared->buffersMixed.load();
    const bool started = mixed - m_starting->mixedBefore >= 6;
    if (mixed != m_starting->mixedSeen) {
        m_starting->mixedSeen = mixed;
        m_starting->progressSeen = Clock::now();
    }
    const bool lost = m_sdl.GetAudioDeviceStatus(m_device) != SDL_AUDIO_PLAYING
                      || (m_stallMeansLost
                          && Clock::now() >= m_starting->progressSeen + kStalledDeviceLimit);
    if (!lost && !started && Clock::now() <= m_starting->deadline)
        return;
    // A server that went away while the device slept is found only now, as the device plays
    // (a restart of the server while nobody clicked): the sound is played once more, on a device
    // opened anew, within its second.
    if (lost && !started && !m_starting->onNewDevice && Clock::now() <= m_starting->deadline) {
        const Starting again = *std::exchange(m_starting, std::nullopt);
        closeDevice();
        play({again.id, again.file, again.deadline, again.whole}, true);
        return;
    }
    settleStarting(!lost && started);
    // A lost device is given up at once, so that the next sound opens anew without first
    // waiting on it.
    if (lost) {
        closeDevice();
        return;
    }
    // Too late: the sound must not come out later, when the server is back.
    if (!started)
        haltMusic();
    holdIfIdle();
}

void Worker::settleStarting(bool started)
{
    if (!m_starting)
        return;
    m_shared->report(m_starting->id, started);
    m_starting.reset();
}

void Worker::haltMusic()
{
    if (m_music) {
        m_sdl.HaltMusic();
        m_sdl.FreeMusic(std::exchange(m_music, nullptr));
    }
    if (m_chunk) {
        m_sdl.HaltChannel(0);
        m_sdl.FreeChunk(std::exchange(m_chunk, nullptr));
    }
    m_shared->musicPlaying = false;
}

// SDL's audio thread writes silence for as long as the device is open, and closing the device
// blocks for up to two seconds with PulseAudio. So, while nothing plays, this thread holds the
// device's lock: the audio thread waits on it, using no CPU, in front of its next buffer, and
// the next sound goes out in that buffer at once instead of queueing behind silence.
void Worker::holdIfIdle()
{
    // A short sound may be over before it is known to have started; the buffers of silence
    // after it tell.
    if (!m_open || !m_device || m_held || m_starting)
        return;
    m_sdl.LockAudioDevice(m_device);
    if (m_sdl.PlayingMusic() || m_sdl.Playing(0)) {
        m_sdl.UnlockAudioDevice(m_device);
        return;
    }
    m_held = true;
    // A sound streams from its open file: let go of it once heard. On Windows a file held open
    // cannot be replaced, and once removed stays in its folder until it is let go.
    haltMusic();
}

void Worker::releaseHold()
{
    if (!m_held)
        return;
    m_held = false;
    m_sdl.UnlockAudioDevice(m_device);
}

void Worker::startCapture(const CaptureRequest &request)
{
    if (m_capturing)
        stopCapture();
    {
        std::lock_guard lock(m_shared->captureMutex);
        m_shared->captured.clear();
        // A source may deliver faster than it records; a recording is never longer than asked.
        m_shared->captureLimit = size_t(
                std::chrono::duration_cast<std::chrono::milliseconds>(request.limit).count()
                * SoundPlayer::kRecordingRate / 1000);
    }
    m_shared->captureLevel = 0;
    // The library and SDL's audio come with the playback device; a recording needs them even
    // where no sound can be played.
    ensureDevice();
    if (m_shared->libraryMissing) {
        m_shared->reportRecording(request.id, {}, QStringLiteral("no sound library"));
        return;
    }
    if (m_sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_shared->reportRecording(request.id, {}, QString::fromUtf8(m_sdl.GetError()));
        return;
    }
    SDL_AudioSpec want {};
    want.freq = SoundPlayer::kRecordingRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = captured;
    want.userdata = m_shared.get();
    SDL_AudioSpec have {};
    const SDL_AudioDeviceID device = m_sdl.OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (!device) {
        const QString error = QString::fromUtf8(m_sdl.GetError());
        m_sdl.QuitSubSystem(SDL_INIT_AUDIO);
        m_shared->reportRecording(request.id, {}, error.isEmpty() ? QStringLiteral("?") : error);
        return;
    }
    m_sdl.PauseAudioDevice(device, 0);
    m_capturing = Capturing {request.id, device, Clock::now() + request.limit};
    m_shared->reportCaptureOpened(request.id);
}

void Worker::stopCapture()
{
    if (!m_capturing)
        return;
    const bool lost = m_sdl.GetAudioDeviceStatus(m_capturing->device) != SDL_AUDIO_PLAYING;
    m_sdl.CloseAudioDevice(m_capturing->device);
    m_sdl.QuitSubSystem(SDL_INIT_AUDIO);
    std::vector<qint16> samples;
    {
        std::lock_guard lock(m_shared->captureMutex);
        samples.swap(m_shared->captured);
    }
    m_shared->captureLevel = 0;
    const quint64 id = m_capturing->id;
    m_capturing.reset();
    // SDL goes on delivering silence from a device that was lost: such a take is cut short.
    if (lost && samples.empty())
        m_shared->reportRecording(id, {}, QStringLiteral("the capture device was lost"));
    else if (lost)
        m_shared->reportRecording(id, {}, QString::fromLatin1(SoundPlayer::kInterrupted));
    else
        m_shared->reportRecording(id, std::move(samples), QString());
}

// Runs on SDL's capture thread with each buffer recorded.
void SDLCALL Worker::captured(void *data, Uint8 *bytes, int length)
{
    auto *shared = static_cast<SoundPlayer::Shared *>(data);
    const auto *samples = reinterpret_cast<const qint16 *>(bytes);
    const int count = length / int(sizeof(qint16));
    int peak = 0;
    for (int i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    shared->captureLevel = float(peak) / 32768.0f;
    std::lock_guard lock(shared->captureMutex);
    const size_t room
            = shared->captureLimit - std::min(shared->captureLimit, shared->captured.size());
    shared->captured.insert(shared->captured.end(), samples,
                            samples + std::min(size_t(count), room));
}

// Runs on SDL's audio thread after each buffer is mixed, with the device's lock held.
void SDLCALL Worker::afterMix(void *data, Uint8 *, int)
{
    auto *shared = static_cast<SoundPlayer::Shared *>(data);
    ++shared->buffersMixed;
    if (shared->musicPlaying && !shared->sdl.PlayingMusic() && !shared->sdl.Playing(0)) {
        shared->musicPlaying = false;
        shared->askWake([shared] { shared->musicEnded = true; });
    }
}

} // namespace

SoundPlayer::SoundPlayer()
    : m_shared(std::make_shared<Shared>())
{
    Q_ASSERT(!g_instance);
    g_instance = this;
    m_shared->player = this;
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &SoundPlayer::settleOverdue);
    m_thread = std::thread([shared = m_shared] { Worker(shared).run(); });
}

SoundPlayer::~SoundPlayer()
{
    g_instance = nullptr;
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->player = nullptr;
        m_shared->quit = true;
        m_shared->wake.notify_one();
        // A thread that waits on a hung server is not waited for.
        if (!m_shared->done.wait_for(lock, 200ms, [this] { return m_shared->finished; })) {
            m_thread.detach();
            return;
        }
    }
    m_thread.join();
}

void SoundPlayer::prepare()
{
    m_shared->askWake([this] { m_shared->prepareAsked = true; });
}

SoundPlayer *SoundPlayer::instance()
{
    return g_instance;
}

SoundStart SoundPlayer::play(const QByteArray &path, QObject *context,
                             std::function<void()> onLateFailure)
{
    if (m_shared->libraryMissing)
        return {};
    const QString file = resolveSoundFile(path);
    const WavInfo wav = wavInfo(file);
    const WavKind kind = wav.kind;
    if (kind == WavKind::Unplayable)
        return {};
    const quint64 id = ++m_lastId;
    m_pending.emplace(id, Pending {context, std::move(onLateFailure), Clock::now() + kStartLimit});
    if (!m_deadline.isActive())
        m_deadline.start(kStartLimit);
    const bool whole = kind == WavKind::DecodedWhole;
    m_shared->askWake([this, id, &file, whole] {
        m_shared->requests.push_back({id, file, Clock::now() + kThreadStartLimit, whole});
    });
    return {true, wav.durationMs};
}

void SoundPlayer::settle(quint64 id, bool started)
{
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    const Pending pending = std::move(found->second);
    m_pending.erase(found);
    if (!started && pending.context && pending.onLateFailure)
        pending.onLateFailure();
}

// Sounds that have not started within their second have failed. Their handlers run last: each
// may open a modal box, inside which other outcomes arrive.
void SoundPlayer::settleOverdue()
{
    const auto now = Clock::now();
    std::vector<Pending> overdue;
    while (!m_pending.empty() && m_pending.begin()->second.deadline <= now) {
        overdue.push_back(std::move(m_pending.begin()->second));
        m_pending.erase(m_pending.begin());
    }
    if (!m_pending.empty()) {
        const auto left = m_pending.begin()->second.deadline - now;
        m_deadline.start(std::chrono::ceil<std::chrono::milliseconds>(left));
    }
    for (const Pending &pending : overdue) {
        if (pending.context && pending.onLateFailure)
            pending.onLateFailure();
    }
}

void SoundPlayer::startRecording(std::chrono::milliseconds limit, QObject *context,
                                 RecordingDone onDone, std::function<void()> onOpened)
{
    const quint64 id = ++m_lastRecording;
    m_recording = {context, std::move(onDone), std::move(onOpened), id};
    m_shared->askWake([this, id, limit] { m_shared->captureAsked = CaptureRequest {id, limit}; });
}

void SoundPlayer::stopRecording()
{
    m_shared->askWake([this] { m_shared->captureStopAsked = true; });
}

float SoundPlayer::recordingLevel() const
{
    return m_shared->captureLevel;
}

void SoundPlayer::settleCaptureOpened(quint64 id)
{
    if (id == m_recording.id && m_recording.context && m_recording.onOpened)
        m_recording.onOpened();
}

void SoundPlayer::settleRecording(quint64 id, std::vector<qint16> samples, const QString &error)
{
    if (id != m_recording.id)
        return;
    const Recording recording = std::exchange(m_recording, {});
    if (recording.context && recording.onDone)
        recording.onDone(std::move(samples), error);
}

SoundStart playSoundAsync(const QByteArray &path, QObject *context,
                          std::function<void()> onLateFailure)
{
    SoundPlayer *player = SoundPlayer::instance();
    return player ? player->play(path, context, std::move(onLateFailure)) : SoundStart {};
}
