#include "control/fir/ModFirMir.h"

#include "control/fir/FirParamBytes.h"

#include "control/app/OptionLists.h"
#include "amp/DeviceMemoryMap.h"
#include "amp/FirTapWord.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/params/BlockFrame.h"
#include "control/plots/ModImportFdt.h"
#include "control/response/ModFilter.h"
#include "control/response/ModGraph.h"
#include "control/response/ResponseCurves.h"
#include "control/response/ResponseGrid.h"
#include "platform/Calcirra.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/FilterMath.h"
#include "platform/ModuleState.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ModFirMir {

namespace {

using namespace FirParamBytes;

// 2 pi x 48000 / 16384: the angular step of the response grid.
constexpr double GridAngularStep = 18.407769454627676;

bool ValidOutput(int16_t device, int16_t channel)
{
    return ModVar::ValidSlot(device) && channel >= 8 && channel < 16;
}

FilterMath& Fallback(int index)
{
    static std::array<FilterMath, 3> own;
    return own[size_t(index)];
}

// Response of MIR taps into the output's FIR curves.
void MirResponse(int16_t device, int16_t channel, std::span<const double> taps, int latency, bool lowPassOff)
{
    const int o = channel - 8;
    const int points = ResponseGrid::PointCount;
    if (!ResponseGrid::Ready() || ModGraph::DecIntTaps.empty())
        return;
    std::vector<double> magnitude(points), phase(points), wrapped(points), zero(points, 0.0);
    const float* m0 = ResponseCurves::XoverMagnitude[device][2 * o].Data();
    const float* m1 = ResponseCurves::XoverMagnitude[device][2 * o + 1].Data();
    const float* p0 = ResponseCurves::XoverPhase[device][2 * o].Data();
    const float* p1 = ResponseCurves::XoverPhase[device][2 * o + 1].Data();
    for (int k = 0; k < points; ++k) {
        magnitude[size_t(k)] = double(m0[k]) + double(m1[k]);
        phase[size_t(k)] = double(p0[k]) + double(p1[k]);
    }
    Calcirra::fdWrapPhase(phase, wrapped, points);

    const int decIntCount = int(ModGraph::DecIntTaps.size());
    const int decIntDelay = 2 * ModGraph::DecIntPeak;
    std::vector<double> a(ResponsePoints), b(ResponsePoints);
    Calcirra::fdComputeMir48kFreqRes96k(ModGraph::DecIntTaps, ModGraph::DecIntResponse, decIntCount, decIntDelay, taps,
                                        int(taps.size()), latency, magnitude, wrapped, lowPassOff ? 1 : 0, a, b,
                                        ResponsePoints);
    float* outMagnitude = ResponseCurves::FirMagnitude[device][channel].Write();
    for (int k = 0; k < points; ++k)
        outMagnitude[k] = float(a[size_t(k)]);

    Calcirra::fdComputeMir48kFreqRes96k(ModGraph::DecIntTaps, ModGraph::DecIntResponse, decIntCount, decIntDelay, taps,
                                        int(taps.size()), latency, zero, wrapped, 1, a, b, ResponsePoints);
    std::vector<double> unwrapped(points);
    Calcirra::fdUnwrapPhase(std::span<const double>(b).first(size_t(points)), unwrapped, 0, points);
    // The bulk delay of the FIR and the conversion filter removed.
    const double delay = 2.0 * ModGraph::DecIntPeak + 2.0 * latency;
    float* outPhase = ResponseCurves::FirPhase[device][channel].Write();
    for (int k = 0; k < points; ++k)
        outPhase[k] = float(unwrapped[size_t(k)] + Pi * ResponseGrid::GridFrequency[size_t(k)] * delay / 48000.0);
}

// One crossover section of the MIR on the response grid, designed and evaluated at the MIR's
// 48 kHz: the pass and all-pass designs follow the rate flag, which holds for this call alone.
// Designed at the main rate and read at 48 kHz, each corner would stand an octave low.
void XoverCurve48k(int16_t device, int16_t channel, int16_t side)
{
    ModFilter::Use48k = -1;
    ModGraph::ComputeXoverCurve48k(device, channel, side);
    ModFilter::Use48k = 0;
}

// One MIR section's slope code, frequency (clamped and written back above 40 kHz) and factor.
struct MirSection {
    int code = 0;
    double frequency = 0;
    double factor = 1.0;
};

MirSection ReadMirSection(int16_t device, int o, int slopeByte, int freqHigh, int freqLow)
{
    MirSection s;
    s.code = P(device, slopeByte + o);
    int frequency = Word(device, freqHigh + o, freqLow + o);
    if (frequency > 40000) {
        frequency = 20000;
        P(device, freqHigh + o) = uint8_t(frequency >> 8);
        P(device, freqLow + o) = uint8_t(frequency & 0xFF);
    }
    s.frequency = frequency;
    // Codes beyond the all-pass table (never stored by this program) keep the plain factor.
    const int entry = s.code - 15;
    if (entry >= 0 && entry < int(OptionLists::XoverNxfFactors.size()))
        s.factor = OptionLists::XoverNxfFactors[size_t(entry)];
    return s;
}

} // namespace

FilterMath& DesignMath() { return ModRxTx::FirDesignMath ? *ModRxTx::FirDesignMath : Fallback(0); }
FilterMath& AnalysisMath() { return ModRxTx::FirAnalysisMath ? *ModRxTx::FirAnalysisMath : Fallback(1); }
FilterMath& MirMath() { return ModRxTx::MirDesignMath ? *ModRxTx::MirDesignMath : Fallback(2); }

bool AnalyseFir(std::span<const double> taps, FirFigures& figures)
{
    FilterMath& math = AnalysisMath();
    if (taps.empty() || math.AnalyzeFir(taps, AnalysisPoints, AnalysisRate) != 0)
        return false;
    figures.peakIndex = ModCommon::PeakIndex(taps);
    figures.modeBit = 1 - FilterMath::GetPeakIndex(math.Frequencies(), math.ResponseSecond());
    return true;
}

void QuantiseTaps(std::span<const double> taps, std::span<int32_t> words, std::span<double> values)
{
    for (size_t k = 0; k < taps.size(); ++k) {
        const int32_t word = FirTapWord::FromValue(taps[k]);
        if (k < words.size())
            words[k] = FirTapWord::Pattern(word);
        if (k < values.size())
            values[k] = double(word) / FirTapWord::One;
    }
}

std::vector<float> GroupDelayFromPhase(std::span<const double> phase)
{
    const int n = ResponseGrid::LastIndex;
    if (int(phase.size()) < n + 1)
        return {};
    // Single precision first, as the curves are kept.
    std::vector<double> w(size_t(n) + 1);
    for (int k = 0; k <= n; ++k)
        w[size_t(k)] = double(float(phase[size_t(k)]));
    Calcirra::fdUnwrapPhase(w, w, 0, n + 1);
    std::vector<float> result(size_t(n) + 1, 0.0f);
    for (int k = 0; k < n; ++k) {
        const float a = float(w[size_t(k)]);
        const float b = float(w[size_t(k) + 1]);
        result[size_t(k)] = float(double(a - b) * (1000.0 / GridAngularStep));
    }
    return result;
}

void DesignOutputXoverFir(int16_t device, int16_t channel)
{
    if (!ValidOutput(device, channel))
        return;
    const int o = channel - 8;
    DeviceStateRecord& state = ModVar::DeviceStates[size_t(device)];
    const int type = P(device, OutputFirType + o);
    const int lowPassCut = Word(device, LpFreqHigh + o, LpFreqLow + o);
    const int highPassCut = Word(device, HpFreqHigh + o, HpFreqLow + o);
    const int stored = Word(device, OutputTapsHigh + o, OutputTapsLow + o);

    double f1 = 0, f2 = 0;
    // A type that keeps its name keeps the one the output holds: the state record's copy is
    // filled only where a page or a FIR tool refreshed it, and an empty copy would blank the name.
    QString name = ModVar::FirNameOfChannel(device, channel);
    switch (type) {
    case FilterMath::LowPass: f1 = lowPassCut; f2 = 20000; name = QStringLiteral("Low Pass"); break;
    case FilterMath::HighPass: f1 = highPassCut; f2 = 20000; name = QStringLiteral("High Pass"); break;
    case FilterMath::BandPass: f1 = highPassCut; f2 = lowPassCut; name = QStringLiteral("Band Pass"); break;
    default: break;
    }
    // A cut-off beyond what the stored 16-bit field may mean ends the rebuild before anything changes.
    if (f1 >= 32768 || f2 >= 32768)
        return;
    state.FirNames[size_t(channel)] = name;

    std::vector<double> coefficients;
    if (type == 4) {
        if (stored > MaxFirTaps)
            return;
        coefficients.resize(size_t(stored));
        for (int i = 0; i < stored; ++i)
            coefficients[size_t(i)] = FirTapWord::ToValue(state.Tap(channel, i));
    } else {
        // Type 3 ("Bypass") is a unit impulse at the middle tap: the output keeps the latency of
        // a designed crossover of its length, so linked outputs stay aligned.
        FilterMath& math = DesignMath();
        if (math.DesignFir(stored, type, f1, f2, P(device, OutputWindowType + o), P(device, OutputAttenuation + o) + 21.0, false) != 0) {
            Dialogs::MsgBox(QStringLiteral("Wrong XOver paramaters"));
            return;
        }
        coefficients = math.GetCoefficients();
    }
    // Checked before the state record is touched: a tap array longer than the channel's never
    // half-replaces its taps.
    if (coefficients.empty() || int(coefficients.size()) > MaxFirTaps)
        return;

    const int n = int(coefficients.size());
    std::array<int32_t, MaxFirTaps> words{};
    std::vector<double> quantised(static_cast<size_t>(n));
    QuantiseTaps(coefficients, words, quantised);
    FirFigures figures;
    if (!AnalyseFir(quantised, figures))
        return;

    for (int i = 0; i < MaxFirTaps; ++i)
        state.Tap(channel, i) = words[size_t(i)];
    P(device, OutputLatencyHigh + o) = uint8_t(figures.peakIndex >> 8);
    P(device, OutputLatencyLow + o) = uint8_t(figures.peakIndex & 0xFF);
    SetBit(P(device, OutputModeBits), o, figures.modeBit == 1);
    const QByteArray nameBytes = Cp1252::Encode(name).left(NameBytes);
    uint8_t nameBlock[NameBytes];
    for (int k = 0; k < NameBytes; ++k) {
        nameBlock[k] = k < nameBytes.size() ? uint8_t(nameBytes[k]) : uint8_t(' ');
        P(device, NameByte(OutputName, o, k)) = nameBlock[k];
    }

    // Results are not looked at: a failing link is reported by the transaction itself.
    BlockFrame::WriteBlock(device, DeviceMemoryMap::ParamAddress + ParamBlock::Field(ParamField::OutputFirName).blockPos(o),
                           nameBlock, NameBytes);
    BlockFrame::WriteParamFields(device, ParamField::OutputFirTapsHigh, ParamField::OutputFirTapsLow);
    BlockFrame::WriteParamRange(device, OutputFirType + o, 1);
    BlockFrame::WriteParamFields(device, ParamField::OutputFirPeakHigh, ParamField::OutputFirFlagBits);
    ModVar::WriteFir(device, channel);
    ModImportFdt::ComputeChannelFirResponse(device, channel);
}

void ComputeChannelMirResponse(int16_t device, int16_t channel)
{
    if (!ValidOutput(device, channel))
        return;
    const int o = channel - 8;
    const MirSection hp = ReadMirSection(device, o, MirHpSlope, XoverHpFreqHigh, XoverHpFreqLow);
    XoverCurve48k(device, channel, 0);
    const MirSection lp = ReadMirSection(device, o, MirLpSlope, XoverLpFreqHigh, XoverLpFreqLow);
    XoverCurve48k(device, channel, 1);
    const int lowLatency = (P(device, LowLatencyBits) >> o) & 1;

    FilterMath& math = MirMath();
    double hpFrequency = hp.frequency, hpFactor = hp.factor, lpFrequency = lp.frequency, lpFactor = lp.factor;
    const int latency = math.DesignMir(MirTaps, std::min(hp.code, 15), hpFrequency, hpFactor, std::min(lp.code, 15),
                                       lpFrequency, lpFactor, lowLatency, AnalysisRate);

    std::vector<double> coefficients{1.0};   // the unit impulse: no correction needed or possible
    if (latency != 0 && (hp.code != 0 || lp.code != 0))
        coefficients = math.GetCoefficients();
    if (coefficients.empty() || int(coefficients.size()) > MirTaps)
        return;

    const int n = int(coefficients.size());
    std::array<int32_t, MirTaps> words{};
    std::vector<double> values(static_cast<size_t>(n));
    QuantiseTaps(coefficients, words, values);
    std::array<uint8_t, MirTaps * FirTapWord::BytesPerTap> tapBytes{};
    DeviceStateRecord& state = ModVar::DeviceStates[size_t(device)];
    for (int i = 0; i < MirTaps; ++i) {
        state.Tap(channel, i) = words[size_t(i)];
        FirTapWord::ToBytes(words[size_t(i)], tapBytes.data() + FirTapWord::BytesPerTap * i);
    }

    MirResponse(device, channel, values, latency, lp.code == 0);

    P(device, OutputLatencyHigh + o) = uint8_t((latency >> 8) & 0xFF);
    P(device, OutputLatencyLow + o) = uint8_t(latency & 0xFF);
    SetBit(P(device, OutputModeBits), o, lp.code == 0);

    if (BlockFrame::WriteParamFields(device, ParamField::OutputFirPeakHigh, ParamField::OutputLowLatencyBits) == -1)
        return;
    BlockFrame::WriteParamFields(device, ParamField::XoverHpFreqHigh, ParamField::XoverLpFreqLow);
    ModVar::WriteBlockChunked(device, DeviceMemoryMap::FirAddress(channel), int32_t(tapBytes.size()), tapBytes.data());
}

} // namespace ModFirMir
