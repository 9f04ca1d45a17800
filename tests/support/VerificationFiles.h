// A verification in the application folder's "Sweep" folder as the verification leaves it: the
// full-range calibration sweep, its marker and inverse, and a recording of the sweep through a
// delayed, low-passed output; and sweep files with a header of the caller's choice.
#pragma once

#include "platform/aeq/SweepFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

namespace VerificationFiles {

// A sweep file of the samples; declared >= 0 puts that byte count into the header.
inline QByteArray SweepBytes(const std::vector<double>& samples, int32_t rate = CalibrationSweeps::Rate,
                             int64_t declared = -1)
{
    std::vector<uint8_t> bytes = SweepFile::Encode(rate, samples);
    if (declared >= 0)
        for (int i = 0; i < 4; ++i)
            bytes[size_t(4 + i)] = uint8_t(uint64_t(declared) >> (24 - 8 * i));
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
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
    const Sweep::Plan plan = CalibrationSweeps::FullRangePlan();
    const std::vector<double> sweep = CalibrationSweeps::StoredSweep(plan);
    // a 1 ms late output with a gentle low-pass, at unity gain
    std::vector<double> recording(sweep.size() + plan.rate / 10, 0.0);
    double state = 0;
    for (size_t i = 0; i < sweep.size(); ++i) {
        state += 0.6 * (sweep[i] - state);
        recording[i + 96] = state;
    }
    const QString name = QString::fromLatin1(CalibrationSweeps::FullRangeSweepName);
    bool ok = WriteFile(folder + QString::fromLatin1(CalibrationSweeps::FullRangeMarkerName), SweepBytes({0.0}))
              && WriteFile(folder + name, SweepBytes(sweep))
              && WriteFile(folder + QString::fromLatin1(CalibrationSweeps::FullRangeInverseName),
                           SweepBytes(CalibrationSweeps::StoredInverse(sweep, plan)));
    if (withRecording)
        ok = ok && WriteFile(folder + QString::fromLatin1(CalibrationSweeps::RecordingName), SweepBytes(recording));
    return ok;
}

} // namespace VerificationFiles
