#include "platform/aeq/SweepFile.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <mutex>
#include <utility>

namespace SweepFile {

namespace {

int32_t BigEndian32(std::span<const uint8_t> b)
{
    return int32_t((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]));
}

void PutBigEndian32(std::vector<uint8_t>& out, int32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(uint32_t(v) >> shift));
}

} // namespace

bool ReadHeader(std::span<const uint8_t> file, Header& header)
{
    if (file.size() < size_t(HeaderBytes))
        return false;
    Header h;
    h.rate = BigEndian32(file.subspan(0, 4));
    h.dataBytes = BigEndian32(file.subspan(4, 4));
    if (h.dataBytes < 0)
        return false;
    h.samples = h.dataBytes / 2;
    if (h.dataBytes % 2 == 1 && h.samples % 2 == 1)
        ++h.samples;   // n + 0.5 rounds to the even neighbour
    if (file.size() - size_t(HeaderBytes) < size_t(h.samples) * 2)
        return false;
    header = h;
    return true;
}

double SampleValue(uint8_t high, uint8_t low)
{
    const int w = (int(high) << 8) | int(low);
    return w < 32768 ? w / 32767.0 : -(65536 - w) / 32767.0;
}

std::vector<double> Samples(std::span<const uint8_t> bytes, int count)
{
    count = std::clamp<int>(count, 0, int(bytes.size() / 2));
    std::vector<double> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out[size_t(i)] = SampleValue(bytes[size_t(2 * i)], bytes[size_t(2 * i + 1)]);
    return out;
}

std::vector<double> Read(std::span<const uint8_t> file, Header* header)
{
    Header h;
    if (!ReadHeader(file, h))
        return {};
    if (header)
        *header = h;
    return Samples(file.subspan(HeaderBytes), h.samples);
}

std::vector<uint8_t> HeaderBytesOf(int32_t rate, int32_t dataBytes)
{
    std::vector<uint8_t> out;
    PutBigEndian32(out, rate);
    PutBigEndian32(out, dataBytes);
    return out;
}

std::vector<uint8_t> Encode(int32_t rate, std::span<const double> samples)
{
    std::vector<uint8_t> out = HeaderBytesOf(rate, int32_t(samples.size() * 2));
    out.reserve(out.size() + samples.size() * 2);
    for (double v : samples) {
        const long w = std::clamp<long>(std::lround(v * 32767.0), -32768, 32767);
        const uint16_t word = uint16_t(w);
        out.push_back(uint8_t(word >> 8));
        out.push_back(uint8_t(word));
    }
    return out;
}

} // namespace SweepFile

namespace CalibrationSweeps {

std::vector<double> StoredSweep(const Sweep::Plan& plan)
{
    return SweepFile::Read(SweepFile::Encode(plan.rate, Sweep::MakeSweep(plan)));
}

namespace {

std::complex<double> SpectrumAt(std::span<const double> x, double hz, int rate)
{
    // one bin by recursion of the phasor (the sum's length makes a per-sample polar() costly)
    const std::complex<double> step = std::polar(1.0, -2 * 3.14159265358979323846 * hz / rate);
    std::complex<double> phasor = 1.0, sum = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        sum += x[i] * phasor;
        phasor *= step;
        if (i % 4096 == 4095)
            phasor /= std::abs(phasor);
    }
    return sum;
}

// The middle (on a log scale) of the band where a plan's inverse is flat.
double FlatHz(const Sweep::Plan& plan)
{
    return std::sqrt(2 * plan.startHz * (plan.inverseFadeHz > 0 ? plan.inverseFadeHz : plan.endHz));
}

// The plan's stored sweep there, kept per plan: every calibration of a plan asks for the same.
std::complex<double> StoredSweepAtFlatHz(const Sweep::Plan& plan)
{
    static std::mutex lock;
    static std::vector<std::pair<Sweep::Plan, std::complex<double>>> known;
    std::lock_guard<std::mutex> guard(lock);
    for (const auto& [p, value] : known)
        if (p == plan)
            return value;
    const auto value = SpectrumAt(StoredSweep(plan), FlatHz(plan), plan.rate);
    known.emplace_back(plan, value);
    return value;
}

} // namespace

double InverseGain(std::span<const double> inverse, const Sweep::Plan& plan)
{
    const double gain = std::abs(StoredSweepAtFlatHz(plan) * SpectrumAt(inverse, FlatHz(plan), plan.rate));
    return std::isfinite(gain) ? gain : 0.0;
}

std::vector<double> StoredInverse(std::span<const double> sweep, const Sweep::Plan& plan)
{
    auto inverse = Sweep::MakeInverse(sweep, plan);
    double peak = 0;
    for (double v : inverse)
        peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (double& v : inverse)
            v *= 0.9 / peak;
    return inverse;
}

} // namespace CalibrationSweeps
