// Responses as the equalizer's tests spell them: a small room's impulse response, and Eqorra's
// ".irw" file of samples.
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <vector>

// A small room at 48 kHz: a peak, two reflections and a decaying tail, 0.5 s.
inline std::vector<double> SmallRoomSamples()
{
    std::vector<double> ir(24000, 0.0);
    ir[200] = 1;
    ir[400] = 0.4;
    ir[900] = -0.3;
    unsigned seed = 7;
    for (size_t i = 1000; i < ir.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        ir[i] = ((seed >> 16) % 2001 / 1000.0 - 1.0) * 0.05 * std::exp(-double(i) / 4000);
    }
    return ir;
}

// ".irw": the last index (Long), then every sample as a Double, little-endian.
inline QByteArray IrwBytes(const std::vector<double>& samples)
{
    QByteArray b(4 + 8 * qsizetype(samples.size()), 0);
    qToLittleEndian<int32_t>(int32_t(samples.size()) - 1, b.data());
    for (size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian<double>(samples[i], b.data() + 4 + 8 * i);
    return b;
}
