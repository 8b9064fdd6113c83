// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pulse/simple.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0, Clock::time_point t1)
{
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// Records the default sink's monitor and finds the first loud sample after a given moment.
class Listener
{
public:
    /// Counts a sample as heard from this level on, in dBFS.
    explicit Listener(double thresholdDb = -40)
        : m_threshold(32768 * std::pow(10.0, thresholdDb / 20))
    { }

    bool start()
    {
        const pa_sample_spec spec {PA_SAMPLE_S16LE, 48000, 1};
        // The last field asks for fragments of 256 bytes, 128 samples of two bytes, matching the
        // block run() reads: about 2.7 ms of sound at 48 kHz. The other fields are left to the
        // server.
        const pa_buffer_attr attr {uint32_t(-1), uint32_t(-1), uint32_t(-1), uint32_t(-1), 128 * 2};
        int error = 0;
        m_pa = pa_simple_new(nullptr, "xbench", PA_STREAM_RECORD, "@DEFAULT_MONITOR@", "listen",
                             &spec, nullptr, &attr, &error);
        if (!m_pa)
            return false;
        m_thread = std::thread([this] { run(); });
        return true;
    }
    // Also fine when start() failed or was not called. The flag is looked at between reads, so the
    // join waits for the current block; the stream is freed after it, because the thread reads
    // from it.
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_pa)
            pa_simple_free(m_pa);
    }
    void armAfter(Clock::time_point t)
    {
        std::lock_guard lock(m_mutex);
        m_armed = t;
        m_heard = -1;
        m_waiting = true;
    }
    double heardMs()
    {
        std::lock_guard lock(m_mutex);
        return m_heard;
    }

private:
    void run()
    {
        int16_t block[128];
        while (!m_stop) {
            int error = 0;
            if (pa_simple_read(m_pa, block, sizeof block, &error) < 0)
                return;
            const auto now = Clock::now();
            const pa_usec_t latency = pa_simple_get_latency(m_pa, &error);
            std::lock_guard lock(m_mutex);
            if (!m_waiting)
                continue;
            for (int i = 0; i < 128; ++i) {
                if (std::abs(block[i]) < m_threshold)
                    continue;
                // The block's end lies the latency before now, and sample i lies 128 - i samples
                // before that end: 2666 µs for i = 0, 20 µs for i = 127.
                const auto at = now - std::chrono::microseconds(latency)
                                - std::chrono::microseconds((128 - i) * 1000000LL / 48000);
                // A loud sample from before the armed moment leaves the wait on, and the next
                // block is searched.
                if (at >= m_armed) {
                    m_heard = msSince(m_armed, at);
                    m_waiting = false;
                }
                break;
            }
        }
    }

    // A level on the 16-bit scale: -40 dBFS gives 327.68, so a sample of 328 counts and one of 327
    // does not.
    double m_threshold;
    pa_simple *m_pa = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    Clock::time_point m_armed;
    // Milliseconds from the armed moment, or -1 while nothing has been heard.
    double m_heard = -1;
    bool m_waiting = false;
};

} // namespace bench
