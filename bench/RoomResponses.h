// The responses the equalizer's benchmarks design for, of real size: a room's response of a
// given length, and the measured room (shared/aeq/rs.pcm, 44.1 kHz) as the engine stores it.
#pragma once

#include "BenchPaths.h"

#include "platform/aeq/AeqSignal.h"

#include <cmath>
#include <fstream>
#include <random>
#include <vector>

namespace {

// A room's response of 'seconds' at 48 kHz: the direct sound, reflections, a decaying tail and a
// mode; a response longer than the decay (as a measurement is taken) carries the measurement's
// noise floor, 80 dB down, to its end.
inline std::vector<double> RoomImpulse(double seconds = 1)
{
    std::vector<double> ir(size_t(seconds * 48000), 0.0);
    std::mt19937 rng(5);
    std::normal_distribution<double> noise(0, 1);
    ir[100] = 1;
    for (int r = 0; r < 10; ++r)
        ir[size_t(100 + 80 + r * 90)] += (r % 2 ? -0.4 : 0.5) / (1 + r * 0.3);
    for (size_t i = 1000; i < ir.size(); ++i)
        ir[i] += 0.05 * noise(rng) * std::exp(-6.91 * double(i) / (0.45 * 48000));
    for (size_t i = 100; i < ir.size(); ++i)  // a room mode at 47 Hz
        ir[i] += 0.03 * std::exp(-double(i) / 9000) * std::sin(2 * 3.14159265 * 47 * double(i) / 48000);
    if (seconds > 1)
        for (double& v : ir)
            v += 1e-4 * noise(rng);
    return ir;
}

// The measured room's samples at 48 kHz (resampled from its 44.1 kHz), empty when it is not found.
inline std::vector<double> MeasuredRoom()
{
    std::ifstream in(BenchPaths::MeasuredRoom(), std::ios::binary);
    std::vector<double> samples;
    for (float v = 0; in.read(reinterpret_cast<char*>(&v), sizeof v);)
        samples.push_back(v);
    return AeqSignal::Resample(samples, 44100, 48000);
}

} // namespace
