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
    // One bin by recursion of the phasor (the sum's length makes a per-sample polar() costly), in
    // four chains side by side: sample i on chain i % 4, whose phasor steps four samples at a
    // time (one chain would wait on its own last product at every sample). Each phasor is made
    // afresh every 4096 samples, so that its rounding does not build up.
    constexpr int kChains = 4;
    constexpr size_t kFresh = 4096;
    const double w = -2 * 3.14159265358979323846 * hz / rate;
    const double stepRe = std::cos(kChains * w), stepIm = std::sin(kChains * w);
    double sumRe[kChains] = {}, sumIm[kChains] = {};
    for (size_t from = 0; from < x.size(); from += kFresh) {
        const size_t to = std::min(x.size(), from + kFresh);
        double re[kChains], im[kChains];
        for (int c = 0; c < kChains; ++c) {
            re[c] = std::cos(w * double(from + size_t(c)));
            im[c] = std::sin(w * double(from + size_t(c)));
        }
        size_t i = from;
        for (; i + kChains <= to; i += kChains)
            for (int c = 0; c < kChains; ++c) {
                sumRe[c] += x[i + size_t(c)] * re[c];
                sumIm[c] += x[i + size_t(c)] * im[c];
                const double r = re[c] * stepRe - im[c] * stepIm;
                im[c] = re[c] * stepIm + im[c] * stepRe;
                re[c] = r;
            }
        for (int c = 0; i < to; ++i, ++c) {
            sumRe[c] += x[i] * re[c];
            sumIm[c] += x[i] * im[c];
        }
    }
    return {(sumRe[0] + sumRe[1]) + (sumRe[2] + sumRe[3]), (sumIm[0] + sumIm[1]) + (sumIm[2] + sumIm[3])};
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
