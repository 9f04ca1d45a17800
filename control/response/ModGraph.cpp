#include "control/response/ModGraph.h"

#include "platform/ModuleState.h"

#include "control/app/OptionLists.h"
#include "control/device/ModCommon.h"
#include "control/device/ModVar.h"
#include "control/groups/ModEditGroup.h"
#include "control/groups/ModGroup.h"
#include "control/params/ChannelWindow.h"
#include "control/plots/ModImportFdt.h"
#include "control/response/ChannelTotals.h"
#include "control/response/CurveKernels.h"
#include "control/response/FilterTables.h"
#include "control/response/ParamImageAccess.h"
#include "control/response/ResponseCurves.h"
#include "control/response/ResponseGrid.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace ModGraph {

namespace {

using ParamImageAccess::Bit;
using ParamImageAccess::Byte;
using namespace ResponseCurves;

constexpr int16_t FirstOutput = 8;
constexpr int InputBands = 12;
constexpr int OutputBands = 8;

// Functions of the lock bits that decide what the channel total leaves out.
constexpr int16_t FnOutputHpLp = 2;
constexpr int16_t FnOutputPeq = 3;
constexpr int16_t FnOutputFir = 7;
constexpr int16_t FnInputFir = 10;
constexpr int16_t FnNotShowParameter = 11;

bool ValidChannel(int16_t channel)
{
    return channel >= 0 && channel < Channels;
}

bool ValidBand(int16_t band, int16_t channel)
{
    if (!ValidChannel(channel))
        return false;
    return channel < FirstOutput ? band >= 0 && band < InputBands
                                 : band >= InputBands && band < InputBands + OutputBands;
}

int PointCount()
{
    return ResponseGrid::GridLastIndex + 1;
}

int BandSlot(int16_t channel, int16_t band)
{
    return FilterTables::BandSlotBase[channel] + (channel < FirstOutput ? band : band - InputBands);
}

// Working curves of one computation, reused (curve procedures never overlap); the evaluations
// write every point of them.
float* Scratch(std::vector<float>& storage)
{
    storage.resize(ResponseGrid::PointCount);
    return storage.data();
}

float* PhaseScratch()
{
    static std::vector<float> storage;
    return Scratch(storage);
}

float* MagnitudeScratch()
{
    static std::vector<float> storage;
    return Scratch(storage);
}

float* SectionPhaseScratch()
{
    static std::vector<float> storage;
    return Scratch(storage);
}

void AddCurve(float* acc, const Curve& curve)
{
    // an unwritten curve is zeros: adding it changes nothing
    if (curve.Allocated())
        CurveKernels::Accumulate(acc, curve.Data(), PointCount());
}

void AddPoints(float* acc, const float* points)
{
    if (points)
        CurveKernels::Accumulate(acc, points, PointCount());
}

// A locked block is hidden (and left out of the total) only while "NOT SHOW PARAMETER" is
// locked too and the administrator has no access (the device's lock bits and program lock bits,
// and the administrator's login, are the lock rules').
bool Hidden(int16_t device, int16_t function)
{
    return ModCommon::FunctionLocked(device, function) != 0 && ModCommon::AdminAccess(device) != 1 &&
           ModCommon::FunctionLocked(device, FnNotShowParameter) == 1;
}

// A count outside 0 to 12 (from a file) would index past the group's 12 filter curves.
int GroupPeqCount(const GroupRecord& record)
{
    const int16_t count = record.PeqCount;
    return count < 0 ? 0 : (count > GroupFilters ? GroupFilters : count);
}

const GroupRecord* GroupOf(int16_t group)
{
    if (group < 0 || group >= Groups)
        return nullptr;
    return &ModGroup::Groups[size_t(group)];
}

FilterSettings DecodeBandBytes(uint8_t type, uint8_t freqHi, uint8_t freqLo, uint8_t qCode, uint8_t gain)
{
    FilterSettings s;
    s.Frequency = freqHi * 256.0 + freqLo;
    s.Gain = (gain & 127) / 2.0 - 15;
    s.Bypass = (gain & 128) / 128;
    s.FilterType = type;
    s.Q = DecodeQ(type, qCode);
    return s;
}

// Component curves are kept only for the device the channel window shows (its plot draws them);
// every other device's channel totals are formed from the sections directly (ChannelTotals).
bool ComponentsKept(int16_t device)
{
    return ModVar::DeviceConn[size_t(device)].EditorOpen != 0;
}

// What a kept component curve was computed from: a recompute with the same settings, rate and
// untouched curves keeps it.
struct ComponentKey {
    FilterSettings settings;
    bool rate48k = false;
    uint32_t magnitudeGeneration = 0;
    uint32_t phaseGeneration = 0;
    bool valid = false;

    bool Matches(const FilterSettings& s, const Curve& magnitude, const Curve& phase) const
    {
        return valid && settings.Frequency == s.Frequency && settings.Gain == s.Gain && settings.Q == s.Q &&
               settings.FilterType == s.FilterType && settings.Bypass == s.Bypass &&
               rate48k == (ModFilter::Use48k != 0) && magnitudeGeneration == magnitude.Generation() &&
               phaseGeneration == phase.Generation();
    }
    void Remember(const FilterSettings& s, const Curve& magnitude, const Curve& phase)
    {
        *this = ComponentKey{s, ModFilter::Use48k != 0, magnitude.Generation(), phase.Generation(), true};
    }
};

std::vector<ComponentKey>& BandKeys()
{
    static std::vector<ComponentKey> keys(size_t(DeviceSlots) * BandSlots);
    return keys;
}

void ReleaseSlot(Curve& magnitude, Curve& phase)
{
    magnitude.Clear();
    phase.Clear();
}

enum class BandPhaseUnit { UnwrappedRadians, Degrees };

// The curves of one PEQ band or group filter: channel bands keep their phase in radians,
// unwrapped; group filters in degrees as evaluated, each value within one turn.
void ComputeBandCurves(const FilterSettings& band, Curve& magnitude, Curve& phase, BandPhaseUnit unit)
{
    BiquadRecord section;
    const bool designed = DesignPeqSection(band, section);
    if (designed)
        ModFilter::CurrentSection = section;
    const int16_t type = band.FilterType;
    // "Custom" and unknown types draw flat rather than another band's section; a bell or shelf at
    // exactly +30.0 dB is drawn flat, as the amplifier's own display does
    if (!designed || band.Bypass == 1 || (type <= 6 && band.Gain == 30.0)) {
        magnitude.Clear();
        phase.Clear();
        return;
    }
    const bool degrees = unit == BandPhaseUnit::Degrees;
    const double scale = degrees ? CurveKernels::DegreesPerRadian : 1.0;
    float* evaluated = degrees ? phase.Write() : PhaseScratch();
    if (type == 15 || type == 16) {
        magnitude.Clear();  // an all-pass is drawn at 0 dB
        ModFilter::PhaseInto(section, ModFilter::PhaseRate(), scale, evaluated);
    } else {
        ModFilter::MagnitudeAndPhaseInto(section, ModFilter::Rate::Hz96k, ModFilter::PhaseRate(), scale,
                                         magnitude.Write(), evaluated);
    }
    if (!degrees)
        CurveKernels::UnwrapPhase(evaluated, phase.Write(), PointCount());
}

// Sections of crossover slopes 1 to 12: order and Q of each, or a copy of the section before.
struct XoverStage {
    int16_t order;  // 0 = copy of the previous section
    double q;
};
struct XoverCascade {
    int count;
    XoverStage stages[4];
};
constexpr XoverCascade XoverCascades[13] = {
    {0, {}},
    {1, {{1, 1.0}}},
    {1, {{2, 0.707}}},
    {2, {{1, 1.0}, {0, 0}}},
    {1, {{2, 0.48}}},
    {2, {{1, 1.0}, {2, 1.0}}},
    {2, {{2, 0.54}, {2, 1.3}}},
    {2, {{2, 0.707}, {0, 0}}},
    {2, {{2, 0.54}, {2, 0.806}}},
    {3, {{2, 0.518}, {2, 0.7}, {2, 1.932}}},
    {3, {{2, 0.54}, {2, 0.707}, {2, 1.3}}},
    {4, {{2, 0.51}, {2, 0.6}, {2, 0.9}, {2, 2.583}}},
    {4, {{2, 0.54}, {0, 0}, {2, 1.3}, {0, 0}}},
};

// One crossover filter's curves, at 96000 Hz (the rate-following procedures with Use48k clear)
// or in the fixed 48000 Hz family of the MIR path.
void ComputeXover(int16_t device, int16_t side, int16_t channel, bool fixed48k)
{
    if (!ModVar::ValidSlot(device) || (side != 0 && side != 1) || channel < FirstOutput || channel >= Channels ||
        !ResponseGrid::Ready())
        return;
    const FilterSettings filter = DecodeXoverFilter(device, side, channel);
    const int slot = 2 * (channel - FirstOutput) + side;
    Curve& magnitude = XoverMagnitude[device][slot];
    Curve& phase = XoverPhase[device][slot];
    // the MIR computation reads the 48 kHz curves back, whoever shows the device
    if (!fixed48k && !ComponentsKept(device)) {
        ReleaseSlot(magnitude, phase);
        return;
    }
    const int16_t code = filter.FilterType;
    const ModFilter::Rate magnitudeRate = fixed48k ? ModFilter::Rate::Hz48k : ModFilter::Rate::Hz96k;
    const ModFilter::Rate phaseRate = fixed48k ? ModFilter::Rate::Hz48k : ModFilter::PhaseRate();
    const int count = PointCount();
    BiquadRecord* records[4] = {&ModFilter::XoverSectionA, &ModFilter::XoverSectionB, &ModFilter::XoverSectionC,
                                &ModFilter::XoverSectionD};

    if (code >= 1 && code <= 12) {
        const XoverCascade& cascade = XoverCascades[code];
        float* total = magnitude.Write();
        float* sumPhase = PhaseScratch();
        float* sectionMagnitude = MagnitudeScratch();
        float* sectionPhase = SectionPhaseScratch();
        for (int i = 0; i < cascade.count; ++i) {
            const XoverStage& stage = cascade.stages[i];
            const bool copy = stage.order == 0;
            *records[i] = copy ? *records[i - 1]
                               : ModFilter::DesignPassBiquad(stage.order, side, filter.Frequency, stage.q);
            // a copied section evaluates to the same arrays as the one before
            if (!copy)
                ModFilter::MagnitudeAndPhaseInto(*records[i], magnitudeRate, phaseRate, 1.0, sectionMagnitude,
                                                 sectionPhase);
            if (i == 0) {
                std::copy(sectionMagnitude, sectionMagnitude + count, total);
                std::copy(sectionPhase, sectionPhase + count, sumPhase);
            } else {
                CurveKernels::Accumulate(total, sectionMagnitude, count);
                CurveKernels::Accumulate(sumPhase, sectionPhase, count);
            }
        }
        CurveKernels::UnwrapPhase(sumPhase, phase.Write(), count);
        return;
    }
    if (code >= 15 && code <= 22) {
        ModFilter::XoverSectionA = ModFilter::DesignAllPassBiquad(1, filter.Frequency, 1.0);
        ModFilter::XoverSectionB =
            ModFilter::DesignAllPassBiquad(2, filter.Frequency, OptionLists::XoverNxfFactors[code - 15]);
        float* m = magnitude.Write();
        float* p = PhaseScratch();
        CurveKernels::Fill(m, 0.0f, count);
        CurveKernels::Fill(p, 0.0f, count);
        ModFilter::XoverPairInto(side, ModFilter::XoverSectionA, ModFilter::XoverSectionB, fixed48k, m, p);
        CurveKernels::UnwrapPhase(p, phase.Write(), count);
        return;
    }
    // 0 "Bypass", 13 and 14 (no filter) and unknown codes: flat
    magnitude.Clear();
    phase.Clear();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Decoders

double DecodeQ(int type, int qCode)
{
    // the amplifier or a file may hold a code past the tables' end
    const int q = qCode < 0 ? 0 : (qCode > FilterTables::QCodeCount - 1 ? FilterTables::QCodeCount - 1 : qCode);
    switch (type) {
    case 0: return FilterTables::BellQTable[q];
    case 13:
    case 14: return qCode + 4;
    case 15:
    case 16: return FilterTables::AllPassQTable[q];
    default: return qCode * 0.05 + 0.1;
    }
}

FilterSettings DecodePeqBand(int16_t device, int16_t band, int16_t channel)
{
    if (!ModVar::ValidSlot(device) || !ValidBand(band, channel))
        return FilterSettings{};
    using F = ParamField;
    if (channel < FirstOutput)
        return DecodeBandBytes(Byte(device, F::InputPeqType, channel, band), Byte(device, F::InputPeqFreqHigh, channel, band),
                               Byte(device, F::InputPeqFreqLow, channel, band), Byte(device, F::InputPeqQ, channel, band),
                               Byte(device, F::InputPeqGain, channel, band));
    const int o = channel - FirstOutput;
    const int b = band - InputBands;
    return DecodeBandBytes(Byte(device, F::OutputPeqType, o, b), Byte(device, F::OutputPeqFreqHigh, o, b),
                           Byte(device, F::OutputPeqFreqLow, o, b), Byte(device, F::OutputPeqQ, o, b),
                           Byte(device, F::OutputPeqGain, o, b));
}

FilterSettings DecodeXoverFilter(int16_t device, int16_t side, int16_t channel)
{
    if (!ModVar::ValidSlot(device) || channel < FirstOutput || channel >= Channels)
        return FilterSettings{};
    const int o = channel - FirstOutput;
    const uint8_t mode = Byte(device, ParamField::OutputXoverMode, o);
    if (mode != 0 && mode != 2)
        return FilterSettings{};  // FIR mode and unknown modes: no IIR crossover
    const bool highPass = side == 0;
    FilterSettings s;
    using F = ParamField;
    s.Frequency = highPass ? Byte(device, F::XoverHpFreqHigh, o) * 256.0 + Byte(device, F::XoverHpFreqLow, o)
                           : Byte(device, F::XoverLpFreqHigh, o) * 256.0 + Byte(device, F::XoverLpFreqLow, o);
    const F slope = mode == 0 ? (highPass ? F::XoverHpSlope : F::XoverLpSlope)
                              : (highPass ? F::XoverMirHpSlope : F::XoverMirLpSlope);
    s.FilterType = Byte(device, slope, o);
    s.Gain = 0;
    s.Q = 1.0;
    s.Bypass = 0;
    return s;
}

bool DesignPeqSection(const FilterSettings& band, BiquadRecord& section)
{
    const int16_t type = band.FilterType;
    const double f = band.Frequency;
    switch (type) {
    case 0: section = ModFilter::DesignPeakingBiquad(f, band.Q, band.Gain); return true;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: section = ModFilter::DesignShelvingBiquad(type, f, band.Q, band.Gain); return true;
    case 7: section = ModFilter::DesignPassBiquad(1, 1, f, 1.0); return true;
    case 8: section = ModFilter::DesignPassBiquad(2, 1, f, 0.707); return true;
    case 9: section = ModFilter::DesignPassBiquad(2, 1, f, band.Q); return true;
    case 10: section = ModFilter::DesignPassBiquad(1, 0, f, 1.0); return true;
    case 11: section = ModFilter::DesignPassBiquad(2, 0, f, 0.707); return true;
    case 12: section = ModFilter::DesignPassBiquad(2, 0, f, band.Q); return true;
    case 13:
    case 14: section = ModFilter::DesignBandBiquad(type, f, band.Q, band.Gain); return true;
    case 15: section = ModFilter::DesignAllPassBiquad(1, f, band.Q); return true;
    case 16: section = ModFilter::DesignAllPassBiquad(2, f, band.Q); return true;
    default: return false;  // 17 "Custom" carries no coefficients; higher codes are unknown
    }
}

// ---------------------------------------------------------------------------------------------
// Loudness filter

double DlfLevelToDb(int16_t code)
{
    const double x = 0.5 * code - 10;
    const double y = (std::pow(10.0, x * 0.05) - 0.316227766016838) * 12224700;
    if (y >= 1e-10)
        return 20 * ModCommon::Log10(y) - 131.703;
    return -200;
}

void ComputeDlfCurve(int16_t device, int16_t channel, int16_t level1, int16_t level2)
{
    if (!ModVar::ValidSlot(device) || channel < 0 || channel >= LoudnessInputs || !ResponseGrid::Ready())
        return;
    const int count = PointCount();
    const bool flat = ((Byte(device, ParamField::InputDlfA, channel) >> 7) & 1) != 0;
    // designed and evaluated at 96000 Hz; the curve adds 20 log10 |1 + H| of each band-pass

    const int b1 = Byte(device, ParamField::DlfExtC, channel);
    const double f1 = 40 + 10 * b1;
    const double q1 = 0.6 + 0.1 * b1;
    ModFilter::CurrentSection = ModFilter::DesignDlfBandPass(13, f1, q1, DlfLevelToDb(level1));
    float* curve = LoudnessCurve.Write();
    CurveKernels::Fill(curve, 0.0f, count);
    if (!flat)
        ModFilter::AddPlusOneDbInto(ModFilter::CurrentSection, ModFilter::Rate::Hz96k, curve);

    const double q2 = 0.5 + 0.03 * Byte(device, ParamField::DlfExtD, channel);
    ModFilter::CurrentSection = ModFilter::DesignDlfBandPass(13, 20000, q2, DlfLevelToDb(level2));
    if (!flat)
        ModFilter::AddPlusOneDbInto(ModFilter::CurrentSection, ModFilter::Rate::Hz96k, curve);

    RefreshChannelPlot(device, channel);
}

// ---------------------------------------------------------------------------------------------
// Component curves

void ComputePeqBandCurve(int16_t device, int16_t band, int16_t channel)
{
    if (!ModVar::ValidSlot(device) || !ValidBand(band, channel) || !ResponseGrid::Ready())
        return;
    const int slot = BandSlot(channel, band);
    Curve& magnitude = BandMagnitude[device][slot];
    Curve& phase = BandPhase[device][slot];
    if (!ComponentsKept(device)) {
        ReleaseSlot(magnitude, phase);
        return;
    }
    const FilterSettings settings = DecodePeqBand(device, band, channel);
    ComponentKey& key = BandKeys()[size_t(device) * BandSlots + size_t(slot)];
    if (key.Matches(settings, magnitude, phase)) {
        BiquadRecord section;
        if (DesignPeqSection(settings, section))
            ModFilter::CurrentSection = section;  // as a recompute would leave it
        return;
    }
    ComputeBandCurves(settings, magnitude, phase, BandPhaseUnit::UnwrappedRadians);
    key.Remember(settings, magnitude, phase);
}

void ComputeXoverCurve(int16_t device, int16_t side, int16_t channel)
{
    ComputeXover(device, side, channel, false);
}

void ComputeXoverCurve48k(int16_t device, int16_t channel, int16_t side)
{
    ComputeXover(device, side, channel, true);
}

// ---------------------------------------------------------------------------------------------
// Channel total

namespace {

// The switches of a channel that decide what its total adds.
struct ChannelSwitches {
    bool input;
    int o;
    double gain;
    bool polarity;
    bool addBands;
    bool addFir;
    bool addXovers;
};

ChannelSwitches SwitchesOf(int16_t device, int16_t channel)
{
    ChannelSwitches w{};
    w.input = channel < FirstOutput;
    w.o = channel - FirstOutput;
    const int bit = w.input ? channel : w.o;
    using F = ParamField;
    w.gain = (w.input ? Byte(device, F::InputGain, channel) : Byte(device, F::OutputGain, w.o)) * 0.1 - 12;
    w.polarity = Bit(device, w.input ? F::InputPolarityBits : F::OutputPolarityBits, bit);
    const bool eqBypass = Bit(device, w.input ? F::InputEqBypassBits : F::OutputEqBypassBits, bit);
    const bool firOff = Bit(device, w.input ? F::InputFirEnableBits : F::OutputFirEnableBits, bit);
    w.addBands = !eqBypass && (w.input || !Hidden(device, FnOutputPeq));
    if (w.input) {
        w.addFir = !firOff && !Hidden(device, FnInputFir);
    } else {
        switch (Byte(device, ParamField::OutputXoverMode, w.o)) {
        case 0: w.addXovers = !Hidden(device, FnOutputHpLp); break;                 // XOVER-IIR
        case 1: w.addFir = !firOff && !Hidden(device, FnOutputFir); break;          // XOVER-FIR
        case 2: w.addFir = !Hidden(device, FnOutputHpLp); break;  // XOVER-MIR: the FIR curves hold the MIR response
        default: break;
        }
    }
    return w;
}

// The total from the kept component curves (the channel window's device).
void SumKeptCurves(int16_t device, int16_t channel, const ChannelSwitches& w, const ModImportFdt::ExternalIrView& ir)
{
    const int count = PointCount();
    float* m = ChannelMagnitude[device][channel].Write();
    float* p = ChannelPhase[device][channel].Write();
    CurveKernels::Fill(m, static_cast<float>(w.gain), count);
    CurveKernels::Fill(p, w.polarity ? static_cast<float>(0 - CurveKernels::Pi) : 0.0f, count);
    if (w.addBands) {
        const int base = FilterTables::BandSlotBase[channel];
        const int bands = w.input ? InputBands : OutputBands;
        for (int j = 0; j < bands; ++j) {
            AddCurve(m, BandMagnitude[device][base + j]);
            AddCurve(p, BandPhase[device][base + j]);
        }
    }
    if (w.addFir) {
        AddCurve(m, FirMagnitude[device][channel]);
        AddCurve(p, FirPhase[device][channel]);
    }
    if (w.addXovers) {
        AddCurve(m, XoverMagnitude[device][2 * w.o]);
        AddCurve(m, XoverMagnitude[device][2 * w.o + 1]);
        AddCurve(p, XoverPhase[device][2 * w.o]);
        AddCurve(p, XoverPhase[device][2 * w.o + 1]);
    }
    if (ir.Shown == 1) {
        AddPoints(m, ir.Magnitude);
        AddPoints(p, ir.Phase);
    }
    CurveKernels::WrapPhase(p, count, CurveKernels::DegreesPerRadian);
}

void PlanStored(ChannelTotals::Plan& plan, const Curve& magnitude, const Curve& phase)
{
    if (!magnitude.Allocated() && !phase.Allocated())
        return;  // zeros add nothing
    ChannelTotals::Component& c = plan.Add(ChannelTotals::Component::Stored);
    c.magnitude = magnitude.Allocated() ? magnitude.Data() : nullptr;
    c.phase = phase.Allocated() ? phase.Data() : nullptr;
    c.generations = uint64_t(magnitude.Generation()) << 32 | phase.Generation();
}

CurveKernels::Section SectionOf(const BiquadRecord& r)
{
    return CurveKernels::Section{r.a1, r.a2, r.b0, r.b1, r.b2};
}

// As ComputeBandCurves would compute the band, without its curves.
void PlanBand(ChannelTotals::Plan& plan, const FilterSettings& band)
{
    BiquadRecord section;
    const int16_t type = band.FilterType;
    if (!DesignPeqSection(band, section) || band.Bypass == 1 || (type <= 6 && band.Gain == 30.0))
        return;
    const bool allPass = type == 15 || type == 16;
    plan.Add(allPass ? ChannelTotals::Component::AllPass : ChannelTotals::Component::Band).sections[0] =
        SectionOf(section);
}

// As ComputeXover would compute the filter at the main rate, without its curves.
void PlanXover(ChannelTotals::Plan& plan, int16_t device, int16_t side, int16_t channel)
{
    const FilterSettings filter = DecodeXoverFilter(device, side, channel);
    const int16_t code = filter.FilterType;
    if (code >= 1 && code <= 12) {
        const XoverCascade& cascade = XoverCascades[code];
        ChannelTotals::Component& c = plan.Add(ChannelTotals::Component::Cascade);
        c.stages = cascade.count;
        BiquadRecord record;
        for (int i = 0; i < cascade.count; ++i) {
            const XoverStage& stage = cascade.stages[i];
            if (stage.order == 0)
                c.copies |= 1 << i;
            else
                record = ModFilter::DesignPassBiquad(stage.order, side, filter.Frequency, stage.q);
            c.sections[i] = SectionOf(record);
        }
    } else if (code >= 15 && code <= 22) {
        ChannelTotals::Component& c = plan.Add(ChannelTotals::Component::Pair);
        c.side = side;
        c.sections[0] = SectionOf(ModFilter::DesignAllPassBiquad(1, filter.Frequency, 1.0));
        c.sections[1] =
            SectionOf(ModFilter::DesignAllPassBiquad(2, filter.Frequency, OptionLists::XoverNxfFactors[code - 15]));
    }
}

// Everything the total of a channel without kept component curves depends on.
void PlanChannel(int16_t device, int16_t channel, const ChannelSwitches& w, const ModImportFdt::ExternalIrView& ir,
                 ChannelTotals::Plan& plan)
{
    plan.count = PointCount();
    plan.phaseAt48k = ModFilter::PhaseRate() == ModFilter::Rate::Hz48k;
    plan.gain = static_cast<float>(w.gain);
    plan.phaseStart = w.polarity ? static_cast<float>(0 - CurveKernels::Pi) : 0.0f;
    if (w.addBands) {
        const int bands = w.input ? InputBands : OutputBands;
        for (int j = 0; j < bands; ++j)
            PlanBand(plan, DecodePeqBand(device, int16_t(w.input ? j : InputBands + j), channel));
    }
    if (w.addFir)
        PlanStored(plan, FirMagnitude[device][channel], FirPhase[device][channel]);
    if (w.addXovers) {
        PlanXover(plan, device, 0, channel);
        PlanXover(plan, device, 1, channel);
    }
    if (ir.Shown == 1) {
        ChannelTotals::Component& c = plan.Add(ChannelTotals::Component::Stored);
        c.magnitude = ir.Magnitude;
        c.phase = ir.Phase;
    }
}

// The plan each channel total was last formed from, and the generations its curves had then.
struct FormedTotal {
    ChannelTotals::Plan plan;
    uint32_t magnitudeGeneration = 0;
    uint32_t phaseGeneration = 0;
    bool valid = false;
};

std::vector<FormedTotal>& FormedTotals()
{
    static std::vector<FormedTotal> formed(size_t(DeviceSlots) * Channels);
    return formed;
}

FormedTotal& FormedOf(int16_t device, int16_t channel)
{
    return FormedTotals()[size_t(device) * Channels + size_t(channel)];
}

// True when the channel's total already holds what the plan gives. An imported response may
// change behind its pointer, so a plan with one is always formed again.
bool StillFormed(int16_t device, int16_t channel, const ChannelTotals::Plan& plan, bool irShown)
{
    const FormedTotal& f = FormedOf(device, channel);
    const Curve& m = ChannelMagnitude[device][channel];
    const Curve& p = ChannelPhase[device][channel];
    return !irShown && f.valid && m.Allocated() && p.Allocated() && m.Generation() == f.magnitudeGeneration &&
           p.Generation() == f.phaseGeneration && f.plan == plan;
}

void RememberFormed(int16_t device, int16_t channel, const ChannelTotals::Plan& plan)
{
    FormedTotal& f = FormedOf(device, channel);
    f.plan = plan;
    f.magnitudeGeneration = ChannelMagnitude[device][channel].Generation();
    f.phaseGeneration = ChannelPhase[device][channel].Generation();
    f.valid = true;
}

void WriteWrappedIrPhase(const ModImportFdt::ExternalIrView& ir)
{
    const int count = PointCount();
    float* wrapped = ExternalIrPhaseWrapped.Write();
    if (ir.Phase)
        std::copy(ir.Phase, ir.Phase + count, wrapped);
    else
        CurveKernels::Fill(wrapped, 0.0f, count);
    CurveKernels::WrapPhase(wrapped, count, CurveKernels::DegreesPerRadian);
}

struct PendingTotal {
    int16_t device;
    int16_t channel;
    ChannelTotals::Plan plan;
};

// One channel's total, formed at once, or planned into pending for a batch (nullptr: at once).
// Returns whether the channel's external response is shown.
bool UpdateTotal(int16_t device, int16_t channel, std::vector<PendingTotal>* pending)
{
    const ChannelSwitches w = SwitchesOf(device, channel);
    const ModImportFdt::ExternalIrView ir = ModImportFdt::ExternalIr(device, channel);
    if (ComponentsKept(device)) {
        SumKeptCurves(device, channel, w, ir);
        FormedOf(device, channel).valid = false;
        return ir.Shown == 1;
    }
    PendingTotal job{device, channel, {}};
    PlanChannel(device, channel, w, ir, job.plan);
    if (StillFormed(device, channel, job.plan, ir.Shown == 1))
        return ir.Shown == 1;
    if (pending) {
        pending->push_back(std::move(job));
    } else {
        ChannelTotals::Evaluate(job.plan, ChannelMagnitude[device][channel].Write(), ChannelPhase[device][channel].Write());
        RememberFormed(device, channel, job.plan);
    }
    return ir.Shown == 1;
}

// The totals of a batch: each different plan evaluated once (on every core), and the channels
// whose plans give the same points share that one's curves.
void FormTotals(const std::vector<PendingTotal>& pending)
{
    std::vector<ChannelTotals::Job> jobs;
    jobs.reserve(pending.size());
    std::vector<size_t> formedBy(pending.size());
    std::unordered_multimap<size_t, size_t> firsts;   // result hash -> pending index evaluated
    for (size_t i = 0; i < pending.size(); ++i) {
        const PendingTotal& t = pending[i];
        const size_t hash = ChannelTotals::ResultHash(t.plan);
        formedBy[i] = i;
        const auto [from, to] = firsts.equal_range(hash);
        for (auto it = from; it != to; ++it)
            if (ChannelTotals::SameResult(pending[it->second].plan, t.plan)) {
                formedBy[i] = it->second;
                break;
            }
        if (formedBy[i] != i)
            continue;
        firsts.emplace(hash, i);
        jobs.push_back({&t.plan, ChannelMagnitude[t.device][t.channel].Write(), ChannelPhase[t.device][t.channel].Write()});
    }
    ChannelTotals::EvaluateAll(jobs);
    for (size_t i = 0; i < pending.size(); ++i) {
        const PendingTotal& t = pending[i];
        if (formedBy[i] != i) {
            const PendingTotal& first = pending[formedBy[i]];
            ChannelMagnitude[t.device][t.channel].ShareFrom(ChannelMagnitude[first.device][first.channel]);
            ChannelPhase[t.device][t.channel].ShareFrom(ChannelPhase[first.device][first.channel]);
        }
        RememberFormed(t.device, t.channel, t.plan);
    }
}

} // namespace

void UpdateChannelCurve(int16_t device, int16_t channel)
{
    if (!ModVar::ValidSlot(device) || !ValidChannel(channel) || !ResponseGrid::Ready())
        return;
    if (UpdateTotal(device, channel, nullptr))
        WriteWrappedIrPhase(ModImportFdt::ExternalIr(device, channel));
}

void UpdateChannelCurves(const std::vector<int16_t>& devices)
{
    if (!ResponseGrid::Ready())
        return;
    std::vector<PendingTotal> pending;
    pending.reserve(devices.size() * Channels);
    int16_t lastIrDevice = -1;
    int16_t lastIrChannel = -1;
    for (int16_t device : devices) {
        if (!ModVar::ValidSlot(device))
            continue;
        for (int16_t channel = 0; channel < Channels; ++channel)
            if (UpdateTotal(device, channel, &pending)) {
                lastIrDevice = device;
                lastIrChannel = channel;
            }
    }
    FormTotals(pending);
    // one channel after another, the last one shown would have written it
    if (lastIrDevice >= 0)
        WriteWrappedIrPhase(ModImportFdt::ExternalIr(lastIrDevice, lastIrChannel));
}

void UpdateAllChannelCurves()
{
    std::vector<int16_t> listed;
    for (int16_t d = 1; d < DeviceSlots; ++d)
        if (ModVar::DeviceConn[size_t(d)].Listed != 0)
            listed.push_back(d);
    UpdateChannelCurves(listed);
}

void ReleaseComponentCurves(int16_t device)
{
    if (!ModVar::ValidSlot(device))
        return;
    for (int slot = 0; slot < BandSlots; ++slot)
        ReleaseSlot(BandMagnitude[device][slot], BandPhase[device][slot]);
    for (int slot = 0; slot < XoverSlots; ++slot)
        ReleaseSlot(XoverMagnitude[device][slot], XoverPhase[device][slot]);
}

void ReleaseDeviceCurves(int16_t device)
{
    // the channel window's device keeps what its plot draws until the window closes
    if (!ModVar::ValidSlot(device) || ComponentsKept(device))
        return;
    ReleaseComponentCurves(device);
    for (int channel = 0; channel < Channels; ++channel)
        ReleaseSlot(ChannelMagnitude[device][channel], ChannelPhase[device][channel]);
}

void RefreshChannelPlot(int16_t device, int16_t channel)
{
    UpdateChannelCurve(device, channel);
    ChannelWindow::Invoke(ChannelWindow::Ctl::UCPlot1, 0, ChannelWindow::Method::RefreshPlot, {device, channel});
}

// ---------------------------------------------------------------------------------------------
// Group PEQ

FilterSettings DecodeGroupPeqBand(int16_t group, int16_t filter)
{
    const GroupRecord* record = GroupOf(group);
    if (!record || filter < 0 || filter >= GroupFilters)
        return FilterSettings{};
    const auto f = size_t(filter);
    return DecodeBandBytes(record->FilterType[f], record->FilterFreqHigh[f], record->FilterFreqLow[f], record->FilterQ[f],
                           record->FilterGain[f]);
}

void ComputeGroupPeqBandCurve(int16_t group, int16_t filter)
{
    if (!GroupOf(group) || filter < 0 || filter >= GroupFilters || !ResponseGrid::Ready())
        return;
    ComputeBandCurves(DecodeGroupPeqBand(group, filter), GroupBandMagnitude[group][filter],
                      GroupBandPhase[group][filter], BandPhaseUnit::Degrees);
}

void SumGroupCurves(int16_t group)
{
    if (group < 0 || group >= Groups || !ResponseGrid::Ready())
        return;
    const int count = PointCount();
    float* m = GroupMagnitude[group].Write();
    float* p = GroupPhase[group].Write();
    CurveKernels::Fill(m, 0.0f, count);
    CurveKernels::Fill(p, 0.0f, count);
    const GroupRecord* record = GroupOf(group);
    if (!record || (record->EqBypass & 1) != 0)
        return;
    const int filters = GroupPeqCount(*record);
    for (int f = 0; f < filters; ++f) {
        AddCurve(m, GroupBandMagnitude[group][f]);
        AddCurve(p, GroupBandPhase[group][f]);
    }
}

void DrawGroupPlot(int16_t group)
{
    if (group < 0 || group >= Groups)
        return;
    SumGroupCurves(group);
    ModEditGroup::EditorWindows.Call(&ModEditGroup::EditorView::PlotChanged, group);
}

double WrapPhaseForPlot(double phase, int16_t continuing)
{
    if (continuing == 0) {
        WrapLastInput = phase;
        WrapLastOutput = phase;
        return phase;
    }
    // the previous output moved by the input's step, folded once
    double t = phase - WrapLastInput + WrapLastOutput;
    if (t > 180)
        t -= 360;
    else if (t < -180)
        t += 360;
    WrapLastInput = phase;
    WrapLastOutput = t;
    return t;
}

void Reset()
{
    WrapLastInput = 0;
    WrapLastOutput = 0;
    DecIntTaps.clear();
    DecIntResponse.clear();
    DecIntPeak = 0;
    for (FormedTotal& f : FormedTotals())
        f.valid = false;
    for (ComponentKey& k : BandKeys())
        k.valid = false;
}

} // namespace ModGraph

QTA_MODULE_RESET(ModGraph);
