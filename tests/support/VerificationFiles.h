// Sweep files as the verification stores them (two big-endian 32-bit counts, rate and sample
// bytes, then big-endian 16-bit samples), and a whole verification in a "Sweep" folder: the
// full-range sweep, its inverse and a recording of it through a delayed, softer output.
#pragma once

#include "platform/aeq/Sweep.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace VerificationFiles {

// declared < 0: the byte count of the samples.
inline QByteArray SweepBytes(const std::vector<double>& samples, uint32_t rate = 48000, int64_t declared = -1)
{
    QByteArray bytes;
    const auto be32 = [&](uint32_t v) {
        for (int shift : {24, 16, 8, 0})
            bytes.append(char(uint8_t(v >> shift)));
    };
    be32(rate);
    be32(declared >= 0 ? uint32_t(declared) : uint32_t(samples.size() * 2));
    for (double s : samples) {
        const int v = int(std::lround(std::clamp(s, -1.0, 1.0) * 32767));
        bytes.append(char(uint8_t(uint16_t(v) >> 8)));
        bytes.append(char(uint8_t(v & 0xFF)));
    }
    return bytes;
}

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The full-range verification below appFolder; the recording only when withRecording.
inline bool WriteFullRange(const QString& appFolder, bool withRecording)
{
    const QString folder = appFolder + QStringLiteral("/Sweep/");
    QDir().mkpath(folder);
    const std::vector<double> sweep = Sweep::MakeSweep();
    std::vector<double> inverse = Sweep::MakeInverse(sweep);
    double peak = 0;
    for (double v : inverse)
        peak = std::max(peak, std::fabs(v));
    for (double& v : inverse)
        v /= peak;
    // a 2 ms late output at -3 dB with a gentle low-pass
    std::vector<double> recording(sweep.size() + 4800, 0.0);
    double state = 0;
    for (size_t i = 0; i < sweep.size(); ++i) {
        state += 0.6 * (sweep[i] - state);
        recording[i + 96] = 0.7 * state;
    }
    bool ok = WriteFile(folder + QStringLiteral("SweepFr.bin"), SweepBytes(sweep))
              && WriteFile(folder + QStringLiteral("SweepFr.swp"), SweepBytes(sweep))
              && WriteFile(folder + QStringLiteral("InvSweepFr.isw"), SweepBytes(inverse));
    if (withRecording)
        ok = ok && WriteFile(folder + QStringLiteral("Rec.bin"), SweepBytes(recording));
    return ok;
}

} // namespace VerificationFiles
