// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

// Turns raw samples into a trimmed, faded and levelled clip, wraps samples in a WAV header and
// writes bytes to disk as a whole. The three steps share no state, but trimming and header both
// rest on kRate. Failure comes back as text for the parent, so a caller has to look at the refusal
// before using the samples, which are then empty.
constexpr int kRate = 44100;
// Quieter than this (-34 dBFS) counts as silence; room noise from a laptop microphone stays below.
constexpr int kSilence = 650;
// Kept before the first and after the last loud sample, so that a soft onset is not cut.
constexpr int kMargin = kRate / 50;
// 441 samples, or 10 ms: half of kMargin's 882, so where the full margin was kept the fade is over
// before the first loud sample.
constexpr int kFade = kRate / 100;
constexpr double kPeak = 0.891 * 32767; // -1 dBFS
constexpr int kClipped = 32000;

} // namespace

ProcessedRecording processRecording(const std::vector<qint16> &raw)
{
    const auto loud = [](qint16 s) { return std::abs(int(s)) > kSilence; };
    const auto first = std::find_if(raw.begin(), raw.end(), loud);
    if (first == raw.end()) {
        return {{},
                QStringLiteral("Nagranie jest ciche: nic nie słychać. Sprawdź, czy mikrofon "
                               "jest włączony, i nagraj jeszcze raz.")};
    }
    // base() of the reverse iterator points one past the last loud sample, so last is an exclusive
    // end.
    const auto last = std::find_if(raw.rbegin(), raw.rend(), loud).base();
    // Held at the start of the recording: a first loud sample at 1000 begins the cut at 118, one
    // at 500 begins it at 0.
    const auto begin = raw.begin() + std::max<std::ptrdiff_t>(0, first - raw.begin() - kMargin);
    const auto end
            = raw.begin() + std::min<std::ptrdiff_t>(std::ssize(raw), last - raw.begin() + kMargin);
    std::vector<double> kept(begin, end);

    const auto clipped
            = std::count_if(begin, end, [](qint16 s) { return std::abs(int(s)) >= kClipped; });
    const auto loudCount = std::count_if(begin, end, loud);
    // Refused once a fifth of the loud samples are clipped: 200 of 1000 is refused, 199 is not.
    // loudCount is at least 1 here, as silence has already returned.
    if (clipped * 5 >= loudCount) {
        return {{},
                QStringLiteral("Nagranie jest przesterowane: za głośno. Mów ciszej albo dalej "
                               "od mikrofonu i nagraj jeszcze raz.")};
    }

    const std::ptrdiff_t n = std::ssize(kept);
    // Half the length at most, so the two fades never overlap. A single sample gets no fade, and
    // the division below is not reached.
    const std::ptrdiff_t fade = std::min<std::ptrdiff_t>(kFade, n / 2);
    for (std::ptrdiff_t i = 0; i < fade; ++i) {
        const double gain = double(i) / double(fade);
        kept[i] *= gain;
        kept[n - 1 - i] *= gain;
    }
    double peak = 0;
    for (double s : kept)
        peak = std::max(peak, std::abs(s));
    // The peak is taken after the fades, so they cannot lower the final level. It can be 0: two
    // samples get a fade of one with gain 0, which silences both.
    const double gain = peak > 0 ? kPeak / peak : 1.0;
    ProcessedRecording result;
    result.samples.reserve(kept.size());
    for (double s : kept)
        result.samples.push_back(qint16(std::lround(std::clamp(s * gain, -32768.0, 32767.0))));
    return result;
}

QByteArray wavFile(const std::vector<qint16> &samples)
{
    const auto dataBytes = quint32(samples.size() * sizeof(qint16));
    QByteArray wav;
    wav.reserve(44 + int(dataBytes));
    const auto u32 = [&wav](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    const auto u16 = [&wav](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    wav.append("RIFF");
    // The size counts what follows this field: the 44-byte header less the 8 bytes of "RIFF" and
    // the size itself, plus the data.
    u32(36 + dataBytes);
    wav.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    // Bytes a second: 44100 samples of 2 bytes make 88200.
    u32(kRate * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(dataBytes);
    for (qint16 s : samples)
        u16(quint16(s));
    return wav;
}

QString saveWhole(const QString &path, const QByteArray &contents)
{
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        return QStringLiteral("nie można utworzyć folderu %1")
                .arg(QDir::toNativeSeparators(folder));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(contents) != contents.size()) {
        // Taken before cancelWriting(), so that the text returned is that of the failed write.
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    // The old file is replaced here; the returns above leave it as it was.
    if (!file.commit())
        return file.errorString();
    return {};
}
