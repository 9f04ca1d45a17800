/*
 * Drives the two FIR windows: it opens on a channel's stored FIR, takes new taps from a
 * coefficient file or a crossover design, and stores them in the amplifier. Both sources leave
 * their taps in ModWizardFIR's shared buffer and count, and Prepare turns those into quantised
 * words, tap bytes, peak, mode bit and curves in the window's state. Store then works from that
 * state: it writes the parameter image first, sends from the image, and afterwards copies the
 * channel to its linked channels. FirNotStored marks taps that are prepared but not yet stored; it
 * drives the blink and the close question. The panel handlers take a snapshot before they change
 * anything, so that a refused design can be undone.
 */
#include "control/fir/FirWindow.h"

#include "amp/ParamFields.h"
#include "control/fir/FirParamBytes.h"

#include "amp/DeviceCommand.h"
#include "amp/DeviceMemoryMap.h"
#include "amp/FirTapWord.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/fir/ModFirMir.h"
#include "control/params/BlockFrame.h"
#include "control/params/ParamDeps.h"
#include "control/plots/ModImportFdt.h"
#include "control/programs/ProgramFile.h"
#include "control/response/ModGraph.h"
#include "control/response/ResponseCurves.h"
#include "control/response/ResponseGrid.h"
#include "platform/Calcirra.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/FilterMath.h"
#include "platform/ModuleState.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>

namespace FirWindow {

// Indexed by Side. The taps being worked on are not part of this state: until Prepare has
// quantised them they live in ModWizardFIR, which both windows use.
std::array<FirWindowState, 2> Windows;

namespace {

using namespace FirParamBytes;

// Length of the work buffer Open analyses; the places after the stored taps stay zero.
constexpr int LoadWorkTaps = 4096;
constexpr double RadToDeg = 57.2957795130823;
// Both limits apply to typed frequencies and to those read from the image. The upper one also
// serves as second frequency for designs that have only one cut-off.
constexpr int MinDesignHz = 250;
constexpr int MaxDesignHz = 20000;

bool IsOutput(const FirWindowState& s) { return s.side == Side::Output; }
// Channels 0..7 are inputs and 8..15 outputs, so channel 13 is index 5 of the output side.
int IndexInSide(int channel) { return channel % 8; }

// Image offsets for index 0 of one side. Taps and latency are byte arrays with the index added,
// names go through NameByte, and modeBits is a single byte holding one bit for each index.
struct SideBytes {
    int tapsHigh, tapsLow, name, latencyHigh, latencyLow, modeBits;
};
SideBytes BytesOf(bool output)
{
    return output ? SideBytes{OutputTapsHigh, OutputTapsLow, OutputName, OutputLatencyHigh, OutputLatencyLow, OutputModeBits}
                  : SideBytes{InputTapsHigh, InputTapsLow, InputName, InputLatencyHigh, InputLatencyLow, InputModeBits};
}

// One channel's 16 name bytes, from the image (image order) to one run on the amplifier.
bool SendName(int16_t device, int channel)
{
    const SideBytes b = BytesOf(channel >= 8);
    const int index = IndexInSide(channel);
    uint8_t bytes[NameBytes];
    for (int j = 0; j < NameBytes; ++j)
        bytes[j] = P(device, NameByte(b.name, index, j));
    // Names lie one after the other on the amplifier: with 16 bytes a name, index 2 starts 32
    // bytes after the side's first. WriteBlock answers 0 on success.
    return BlockFrame::WriteBlock(device, DeviceMemoryMap::ParamAddress + b.name + NameBytes * index, bytes, NameBytes) == 0;
}

bool SendRange(int16_t device, int offset, int length) { return BlockFrame::WriteParamRange(device, offset, length) == 0; }

// A 16-bit frequency field of an output: image high / low bytes, one run of two on the amplifier.
bool SendFrequency(int16_t device, int o, int high, int low, int blockOffset)
{
    // The image keeps high and low bytes in separate arrays, but the amplifier takes them as
    // pairs. For output 3 the pair goes to blockOffset + 6 and + 7.
    const uint8_t bytes[2] = {P(device, high + o), P(device, low + o)};
    return BlockFrame::WriteBlock(device, DeviceMemoryMap::ParamAddress + blockOffset + 2 * o, bytes, 2) == 0;
}

// The output's crossover FIR settings (type, both frequencies, attenuation, window) sent from
// the image; true when every write went through.
bool SendXoverFirFields(int16_t device, int o)
{
    // Each send stands to the left of "&& ok", so an earlier failure does not skip the later ones.
    // Reversing the operands would stop sending at the first failure.
    bool ok = SendRange(device, OutputFirType + o, 1);
    ok = SendFrequency(device, o, LpFreqHigh, LpFreqLow, LpFreqHigh) && ok;
    ok = SendFrequency(device, o, HpFreqHigh, HpFreqLow, HpFreqHigh) && ok;
    ok = SendRange(device, OutputAttenuation + o, 1) && ok;
    ok = SendRange(device, OutputWindowType + o, 1) && ok;
    return ok;
}

// Command 16 names the side first (0 an input, 1 an output), then the index within it, as every
// other sender of it does.
bool Apply(int16_t device, int channel)
{
    // Channel 10, for example, is sent as side 1, index 2.
    return BlockFrame::Send(device, CmdTakeOver, uint8_t(channel / 8), uint8_t(channel % 8)) == 0;
}

void Progress(const FirWindowState& s, bool visible, int value, int maximum)
{
    WindowOf(s.side).Call(&View::ShowProgress, visible, value, maximum);
}

// A half goes to the even neighbour: 250.5 gives 250 and 251.5 gives 252.
int WholeNumber(double v) { return int(ModCommon::RoundHalfEven(v)); }

// ---- Store ---------------------------------------------------------------------------------

bool StoreFirToChannel(FirWindowState& s)
{
    const int16_t d = s.device;
    const int ch = s.channel;
    const bool output = ch >= 8;
    const int index = IndexInSide(ch);
    const SideBytes b = BytesOf(output);
    int progress = 0;
    const int maximum = MaxFirTaps * 3 / 384 + 5;
    Progress(s, true, progress, maximum);

    const QByteArray name = Cp1252::Encode(s.ImportedFirName);
    // A name that is too long is refused here, before the image or the amplifier has been touched.
    // ImportFile shortens its names so that they pass.
    if (name.size() > NameBytes)
        return false;
    ParamDeps::SetFirNameText(d, ch, s.ImportedFirName);
    // Shorter names are filled up with blanks, which also overwrites what remains of a longer
    // previous name.
    for (int j = 0; j < NameBytes; ++j)
        P(d, NameByte(b.name, index, j)) = j < name.size() ? uint8_t(name[j]) : uint8_t(' ');
    if (!SendName(d, ch))
        return false;
    Progress(s, true, ++progress, maximum);
    ModVar::RefreshFirName(d, int16_t(ch));

    const int count = ModWizardFIR::FirTapCount;
    // A count of 512 is stored as high byte 2 and low byte 0. The send below starts at the side's
    // first high byte and covers a whole run, not just this channel's two bytes.
    P(d, b.tapsHigh + index) = uint8_t((count >> 8) & 0xFF);
    P(d, b.tapsLow + index) = uint8_t(count & 0xFF);
    if (!SendRange(d, b.tapsHigh, PF::FirTapsRunBytes))
        return false;
    Progress(s, true, ++progress, maximum);

    if (output) {
        // The names cross over: HighFreq is the upper edge and so belongs to the low-pass bytes,
        // LowFreq to the high-pass bytes. A HighFreq of 3000 is written as 11 and 184 (11 x 256 +
        // 184).
        const DesignPanel& design = s.design;
        P(d, OutputFirType + index) = uint8_t(design.FirType);
        P(d, LpFreqHigh + index) = uint8_t(design.HighFreq >> 8);
        P(d, LpFreqLow + index) = uint8_t(design.HighFreq & 0xFF);
        P(d, HpFreqHigh + index) = uint8_t(design.LowFreq >> 8);
        P(d, HpFreqLow + index) = uint8_t(design.LowFreq & 0xFF);
        P(d, OutputAttenuation + index) = uint8_t(design.AttIndex);
        P(d, OutputWindowType + index) = uint8_t(design.WinTypeIndex);
        // The settings travel with the FIR, but the FIR's own result decides the store.
        SendXoverFirFields(d, index);
    }

    // The latency stored with the FIR is the index of its peak tap.
    P(d, b.latencyHigh + index) = uint8_t((s.PeakTapIndex >> 8) & 0xFF);
    P(d, b.latencyLow + index) = uint8_t(s.PeakTapIndex & 0xFF);
    if (!SendRange(d, b.latencyHigh + index, 1) || !SendRange(d, b.latencyLow + index, 1))
        return false;

    // The byte is shared by the eight channels of the side, so only this channel's bit may change
    // before the whole byte is sent.
    SetBit(P(d, b.modeBits), index, s.FirModeBit == 1);
    if (!SendRange(d, b.modeBits, 1))
        return false;

    DeviceStateRecord& state = ModVar::DeviceStates[size_t(d)];
    // The full length is copied, not just FirTapCount taps, so nothing of a longer previous FIR
    // remains behind a shorter one. The response and the write below are given only device and
    // channel, so the taps must be in the state record before them.
    for (int k = 0; k < MaxFirTaps; ++k)
        state.Tap(ch, k) = FirTapWord::FromBytes(s.TapBytes.data() + 3 * k);
    ModImportFdt::ComputeChannelFirResponse(d, int16_t(ch));
    // WriteFir reports success with -1, unlike the block sends, which report it with 0.
    if (ModVar::WriteFir(d, int16_t(ch)) != -1)
        return false;
    if (!Apply(d, ch))
        return false;
    Progress(s, true, ++progress, maximum);
    return true;
}

// Copies the stored FIR of the window's channel to target t of the same side; true when every
// command went through. Image and amplifier are kept alike: an output's crossover FIR settings
// are sent too.
bool CopyFirToChannel(FirWindowState& s, int t)
{
    const int16_t d = s.device;
    const int src = s.channel;
    const bool output = src >= 8;
    const int si = IndexInSide(src), ti = IndexInSide(t);
    const SideBytes b = BytesOf(output);
    DeviceStateRecord& state = ModVar::DeviceStates[size_t(d)];
    int progress = 0;
    Progress(s, true, progress, 5);
    bool ok = true;

    state.FirNames[size_t(t)] = state.FirNames[size_t(src)];
    for (int j = 0; j < NameBytes; ++j)
        P(d, NameByte(b.name, ti, j)) = P(d, NameByte(b.name, si, j));
    ok = SendName(d, t) && ok;
    Progress(s, true, ++progress, 5);
    ModVar::RefreshFirName(d, int16_t(t));

    P(d, b.tapsHigh + ti) = P(d, b.tapsHigh + si);
    P(d, b.tapsLow + ti) = P(d, b.tapsLow + si);
    ok = SendRange(d, b.tapsHigh, PF::FirTapsRunBytes) && ok;
    Progress(s, true, ++progress, 5);

    if (output) {
        for (int offset : {OutputFirType, LpFreqHigh, LpFreqLow, HpFreqHigh, HpFreqLow, OutputAttenuation, OutputWindowType})
            P(d, offset + ti) = P(d, offset + si);
        ok = SendXoverFirFields(d, ti) && ok;
    }

    const float* magnitude = ResponseCurves::FirMagnitude[d][src].Data();
    const float* phase = ResponseCurves::FirPhase[d][src].Data();
    if (ResponseCurves::FirMagnitude[d][src].Allocated() || ResponseCurves::FirMagnitude[d][t].Allocated()) {
        std::copy(magnitude, magnitude + Curve::Size(), ResponseCurves::FirMagnitude[d][t].Write());
        std::copy(phase, phase + Curve::Size(), ResponseCurves::FirPhase[d][t].Write());
    }
    for (int k = 0; k < MaxFirTaps; ++k)
        state.Tap(t, k) = state.Tap(src, k);

    P(d, b.latencyHigh + ti) = P(d, b.latencyHigh + si);
    P(d, b.latencyLow + ti) = P(d, b.latencyLow + si);
    ok = SendRange(d, b.latencyHigh + ti, 1) && ok;
    ok = SendRange(d, b.latencyLow + ti, 1) && ok;
    // Source and target bits sit in the same byte: with si 1 and ti 4, bit 1 is read and bit 4 set
    // or cleared, while the other bits keep their values.
    SetBit(P(d, b.modeBits), ti, ((P(d, b.modeBits) >> si) & 1) == 1);
    ok = SendRange(d, b.modeBits, 1) && ok;

    ok = ModVar::WriteFir(d, int16_t(t)) == -1 && ok;
    Progress(s, true, ++progress, 5);
    ok = Apply(d, t) && ok;
    Progress(s, true, ++progress, 5);
    return ok;
}

// The linked channels of the window's channel; outputs only those in the same crossover mode.
bool StoreFirToLinkedChannels(FirWindowState& s)
{
    const int16_t d = s.device;
    const bool output = s.channel >= 8;
    const int e = IndexInSide(s.channel);
    int targets[8];
    // The targets are indexes within the side, 0..7; outputs need 8 added to become channels, so
    // target 4 is channel 12.
    const int count = BlockFrame::LinkTargets(d, output ? 1 : 0, e, targets);
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        const int k = targets[i];
        // An output in another crossover mode is passed over and does not count as a failure. With
        // no targets at all the result is true.
        if (output && P(d, OutputXoverMode + k) != P(d, OutputXoverMode + e))
            continue;
        ok = CopyFirToChannel(s, output ? k + 8 : k) && ok;
        if (output)
            ParamDeps::MarkPresetChanged(d, k);
    }
    return ok;
}

void ShowNotUpdated()
{
    Dialogs::MsgBox(QStringLiteral("FIR not updated"), Dialogs::Critical, QStringLiteral("Store FIR to Device"));
}

// ---- Design ------------------------------------------------------------------------------

// Field k's text checked: not a number gives back the window value; clamped into 250..20000;
// the window value taken from it.
void CheckFrequencyField(DesignPanel& p, int k)
{
    // Field 0 is the lower frequency and field 1 the upper one, as in FreqText.
    int16_t& value = k == 0 ? p.LowFreq : p.HighFreq;
    bool ok = false;
    double v = NumberText::Parse(p.FreqText[size_t(k)], &ok);
    // The value put back is still clamped below: a stored 0 first appears as "0" and then becomes
    // 250 in both text and value.
    if (!ok) {
        p.FreqText[size_t(k)] = QString::number(value);
        v = value;
    }
    if (v > MaxDesignHz) {
        p.FreqText[size_t(k)] = QStringLiteral("20000");
        v = MaxDesignHz;
    } else if (v < MinDesignHz) {
        p.FreqText[size_t(k)] = QStringLiteral("250");
        v = MinDesignHz;
    }
    value = int16_t(WholeNumber(v));
}

// What a refused design puts back: the window keeps pairing its name, taps and settings.
struct DesignSnapshot {
    DesignPanel design;
    int16_t tapCount;
    QString name;
};
DesignSnapshot Snapshot(const FirWindowState& s) { return {s.design, ModWizardFIR::FirTapCount, s.ImportedFirName}; }
void Restore(FirWindowState& s, const DesignSnapshot& snap)
{
    s.design = snap.design;
    ModWizardFIR::FirTapCount = snap.tapCount;
    s.ImportedFirName = snap.name;
}

// The design: true when a new FIR was designed and prepared. An imported FIR is never
// redesigned (false, nothing changed).
bool LoadFirParam(FirWindowState& s)
{
    DesignPanel& p = s.design;
    // A single cut-off is always passed as f1, even for a low-pass, whose cut-off comes from
    // HighFreq; f2 then stays at 20000. Band-pass passes its lower edge as f1 and its upper edge
    // as f2.
    double f1 = 0, f2 = MaxDesignHz;
    switch (p.FirType) {
    case HighPass:
        CheckFrequencyField(p, 0);
        f1 = p.LowFreq;
        s.ImportedFirName = QStringLiteral("High Pass");
        break;
    case BandPass:
        CheckFrequencyField(p, 0);
        CheckFrequencyField(p, 1);
        f1 = p.LowFreq;
        f2 = p.HighFreq;
        s.ImportedFirName = QStringLiteral("Band Pass");
        break;
    case LowPass:
        CheckFrequencyField(p, 1);
        f1 = p.HighFreq;
        s.ImportedFirName = QStringLiteral("Low Pass");
        break;
    default:
        break;
    }
    if (p.FirType >= Imported)
        return false;

    // Index 0 gives 256 taps and index 8 gives 512.
    const int taps = 256 + 32 * p.TapsIndex;
    ModWizardFIR::FirTapCount = int16_t(taps);
    FilterMath& math = ModFirMir::DesignMath();
    // The attenuation list starts at 21 dB, so index 59 asks for 80 dB. A result other than 0
    // means the design was refused.
    if (math.DesignFir(taps, p.FirType, f1, f2, p.WinTypeIndex, 21.0 + p.AttIndex, false) != 0) {
        Dialogs::MsgBox(QStringLiteral("Wrong XOver paramaters"));
        return false;
    }
    // The shared buffer must hold the new coefficients before Prepare, which reads its taps from
    // there.
    ModWizardFIR::TakeTaps(math.GetCoefficients());
    Prepare(s);
    return true;
}

// A design started from the panel: a refusal puts back what the window held before (its name,
// tap count and settings still pair with the taps it holds); a new FIR is pending.
bool Design(FirWindowState& s, const DesignSnapshot& before)
{
    if (LoadFirParam(s)) {
        s.FirNotStored = true;
        return true;
    }
    // An imported FIR also comes back false, but it was not refused: the panel keeps the new
    // choice and the imported taps stay as they are.
    if (s.design.FirType < Imported) {
        Restore(s, before);
        // The snapshot may hold text typed but not accepted, so the shown frequency fields are
        // written again from the restored numbers.
        InitFirParam(s);
    }
    return false;
}

// Fills the panel from the image without designing anything, so the stored FIR stays in view. The
// channel must be an output, because 8 is subtracted to get the index.
void ReadDesignPanel(FirWindowState& s)
{
    const int16_t d = s.device;
    const int o = s.channel - 8;
    DesignPanel& p = s.design;
    p = DesignPanel{};
    p.FirType = P(d, OutputFirType + o);
    p.TapsIndex = ModCommon::FirTapsIndex(P(d, OutputTapsHigh + o), P(d, OutputTapsLow + o));
    // High-pass bytes give the lower edge and low-pass bytes the upper one, the reverse of the
    // store: 11 and 184 give 3000.
    p.LowFreq = int16_t(256 * P(d, HpFreqHigh + o) + P(d, HpFreqLow + o));
    p.HighFreq = int16_t(256 * P(d, LpFreqHigh + o) + P(d, LpFreqLow + o));
    // Bytes beyond the lists (never written by this program) show the lists' last entries.
    p.WinTypeIndex = int16_t(std::min<int>(P(d, OutputWindowType + o), FilterMath::WindowCount - 1));
    p.AttIndex = int16_t(std::min<int>(P(d, OutputAttenuation + o), 99));
    p.AttEnabled = true;
    InitFirParam(s);
}

std::vector<double> Points(int n) { return std::vector<double>(size_t(n), 0.0); }

} // namespace

ViewSlot<View>& WindowOf(Side side) { return side == Side::Output ? OutputWindow : InputWindow; }

// ---- Opening and response ------------------------------------------------------------------

void Open(Side side, int16_t device, int16_t channel)
{
    FirWindowState& s = Of(side);
    s.side = side;
    s.device = device;
    s.channel = channel;
    s.GraphView = Magnitude;
    s.ScaleXMode = 1;
    s.ZoomYIndex = 2;
    s.PhaseUnwrapped = 0;
    s.PhaseLatencyRemoved = 0;
    s.FirNotStored = false;
    s.StoreShown = false;
    s.ViewChoiceShown = true;
    s.FirFileType = ModWizardFIR::FileKind::None;
    if (side == Side::Output && channel >= 8)
        ReadDesignPanel(s);

    const DeviceStateRecord& state = ModVar::DeviceStates[size_t(device)];
    s.Caption = QStringLiteral("Current FIR - ") + state.FirNames[size_t(channel)];
    std::vector<double> work(LoadWorkTaps, 0.0);
    for (int t = 0; t < MaxFirTaps; ++t)
        work[size_t(t)] = FirTapWord::ToValue(state.Tap(channel, t));
    // The peak has to be found before the taps are moved into ComputeWindowResponse.
    s.PeakTapIndex = ModCommon::PeakIndex(work);
    // For a stored FIR the mode bit is read from the image; Prepare works it out anew from the
    // analysis.
    const uint8_t modeByte = P(device, channel >= 8 ? OutputModeBits : InputModeBits);
    s.FirModeBit = (modeByte >> IndexInSide(channel)) & 1;
    ComputeWindowResponse(s, std::move(work), MaxFirTaps - 1, s.PeakTapIndex, s.FirModeBit);
}

// Takes the taps by value because it alters the peak tap for its second run; Prepare's
// QuantisedTaps are therefore left unchanged.
void ComputeWindowResponse(FirWindowState& s, std::vector<double> taps, int lastTap, int32_t peak, int32_t modeBit)
{
    s.MagnitudeDb = Points(GridPoints);
    s.PhaseRad = Points(GridPoints);
    std::vector<double> m(ResponsePoints), p1(ResponsePoints), p2(ResponsePoints);
    const int decIntCount = int(ModGraph::DecIntTaps.size());
    const int decIntDelay = 2 * ModGraph::DecIntPeak;
    Calcirra::fdComputeFir48kFreqRes96k(ModGraph::DecIntTaps, ModGraph::DecIntResponse, decIntCount, decIntDelay, taps, lastTap,
                                        peak, modeBit, m, p1, ResponsePoints);
    // The magnitude must be saved now: the second run writes into m again, with the raised peak in
    // it.
    std::copy_n(m.begin(), GridPoints, s.MagnitudeDb.begin());
    // A second computation with the peak tap raised and full band gives a phase that stays
    // meaningful where the FIR itself lies far down.
    if (peak >= 0 && size_t(peak) < taps.size())
        taps[size_t(peak)] += 0.1;
    Calcirra::fdComputeFir48kFreqRes96k(ModGraph::DecIntTaps, ModGraph::DecIntResponse, decIntCount, decIntDelay, taps, lastTap,
                                        peak, 1, m, p2, ResponsePoints);
    // Points below -30 dB take the phase of the second run, the others that of the first.
    for (int i = 0; i < GridPoints; ++i)
        s.PhaseRad[size_t(i)] = s.MagnitudeDb[size_t(i)] < -30 ? p2[size_t(i)] : p1[size_t(i)];
    // The latency counts 96 kHz samples, so a tap index counts double: a peak at tap 240 is 480
    // samples, or 5 ms. The delay of the DecInt filter is added in the same way.
    ComputePhaseCurves(s, s.PhaseRad, 2.0 * peak + 2.0 * ModGraph::DecIntPeak);
    const std::vector<float> delay = ModFirMir::GroupDelayFromPhase(s.PhaseRad);
    s.GroupDelayMs.assign(delay.begin(), delay.end());
    // Cuts the curve or fills it with zeros, so that it has as many points as the others.
    s.GroupDelayMs.resize(GridPoints, 0.0);
}

// Derives all four views from one unwrapped phase. The wrapped views are folded from it, and the
// aligned ones follow after the delay has been taken out.
void ComputePhaseCurves(FirWindowState& s, std::span<const double> phase, double latency)
{
    const int n = GridPoints;
    std::vector<double> u(static_cast<size_t>(n)), v(static_cast<size_t>(n));
    s.PhaseWrappedDeg = Points(n);
    s.PhaseUnwrappedDeg = Points(n);
    s.PhaseWrappedAlignedDeg = Points(n);
    s.PhaseUnwrappedAlignedDeg = Points(n);
    // With too few points the views remain zero, but already have their full length.
    if (int(phase.size()) < n)
        return;
    Calcirra::fdUnwrapPhase(phase.first(size_t(n)), u, 0, n);
    Calcirra::fdWrapPhase(u, v, n);
    for (int i = 0; i < n; ++i) {
        s.PhaseWrappedDeg[size_t(i)] = v[size_t(i)] * RadToDeg;
        s.PhaseUnwrappedDeg[size_t(i)] = u[size_t(i)] * RadToDeg;
    }
    // A delay of L samples at 96 kHz turns the phase by 2 x Pi x f x L / 96000, which is f x c.
    // For L = 480 at 1000 Hz that is about 31.4 rad, five full turns.
    const double c = latency / 48000.0 * Pi;
    for (int i = 0; i < n; ++i) {
        // Without a grid entry the points are taken as evenly spaced, about 2.93 Hz apart, so that
        // point 8192 falls on 24000 Hz.
        const double f = i < int(ResponseGrid::GridFrequency.size()) ? double(ResponseGrid::GridFrequency[size_t(i)])
                                                                      : i * (48000.0 / 16384);
        // A delay makes the phase fall with frequency, so adding removes it. The sum is made on
        // the unwrapped phase and folded again afterwards; adding to the folded values would leave
        // their jumps in the unwrapped view.
        u[size_t(i)] += f * c;
    }
    Calcirra::fdWrapPhase(u, v, n);
    for (int i = 0; i < n; ++i) {
        s.PhaseWrappedAlignedDeg[size_t(i)] = v[size_t(i)] * RadToDeg;
        s.PhaseUnwrappedAlignedDeg[size_t(i)] = u[size_t(i)] * RadToDeg;
    }
}

// Returns a reference into the state, whose contents change with the next response computed for
// that window.
const std::vector<double>& ShownPhase(const FirWindowState& s)
{
    if (s.PhaseUnwrapped == 0)
        return s.PhaseLatencyRemoved == 1 ? s.PhaseWrappedAlignedDeg : s.PhaseWrappedDeg;
    return s.PhaseLatencyRemoved == 1 ? s.PhaseUnwrappedAlignedDeg : s.PhaseUnwrappedDeg;
}

// ---- Files and preparation ------------------------------------------------------------------

bool LoadFirFile(FirWindowState& s)
{
    Dialogs::FileRequest request;
    request.initialFolder = ModCommon::LastFolder;
    request.filter = QStringLiteral("FIR (*.Txt)|*.txt|FIR (*.Csv)|*.csv|FIR (*.Fcz)|*.fcz");
    request.filterIndex = int(s.FirFileType);   // the kind chosen last is offered first
    const std::optional<Dialogs::FileChoice> choice = Dialogs::FileDialog(request);
    if (!choice)
        return false;
    const QString& path = choice->fullPath;
    const QString& title = choice->fileName;
    ModCommon::RememberFolder(path, title);
    // The last four characters are taken to be the extension with its dot, here and in ImportFile,
    // so a shorter name cannot be cut.
    if (title.size() < 4)
        return false;
    if (ModFunc::CheckFileName(title.left(title.size() - 4), 0) != -1)
        return false;

    using ModWizardFIR::LoadCode;
    // The path decides the kind, not the filter picked in the dialog. The kind is remembered even
    // if reading the file then fails.
    const ModWizardFIR::FileKind kind = ModWizardFIR::KindOfPath(path);
    LoadCode code = LoadCode::NotRecognised;
    std::vector<double> taps;
    if (kind != ModWizardFIR::FileKind::None) {
        s.FirFileType = kind;
        code = ModWizardFIR::ReadCoefficientFile(path, kind, taps);
    }
    if (code != LoadCode::Ok) {
        // The file's name goes with the refusal, so the user knows which file was refused.
        Dialogs::MsgBox(ModWizardFIR::LoadMessage(code) + QStringLiteral("\r\n\r\n") + title, Dialogs::Exclamation,
                        QStringLiteral("Load"));
        return false;
    }
    // Reached only after a good read, so a refused file leaves the shared taps and the window's
    // name as they were.
    ModWizardFIR::TakeTaps(taps);
    s.ImportedFirName = title;
    return true;
}

// A cancelled or refused file returns before anything but the remembered folder and file kind has
// changed, so a FIR already pending stays pending.
bool ImportFile(FirWindowState& s)
{
    if (!LoadFirFile(s))
        return false;
    s.FirNotStored = false;
    QString name = s.ImportedFirName.left(s.ImportedFirName.size() - 4);
    // Longer names keep 13 characters and get three blanks, 16 in all, which is the longest name
    // StoreFirToChannel accepts.
    if (name.size() > NameBytes)
        name = name.left(13) + QStringLiteral("   ");
    s.Caption = QStringLiteral("Imported FIR - ") + name + QStringLiteral(" - Taps = ") + QString::number(ModWizardFIR::FirTapCount);
    s.ImportedFirName = name;
    if (IsOutput(s)) {
        // From here on LoadFirParam refuses to design, so list choices cannot replace the imported
        // taps; the store writes this type to the output.
        s.design.FirType = Imported;
        InitFirParam(s);
    }
    Prepare(s);
    s.FirNotStored = true;
    return true;
}

bool Prepare(FirWindowState& s)
{
    // The count is limited to what the tap bytes can hold.
    const int n = std::clamp<int>(ModWizardFIR::FirTapCount, 0, MaxFirTaps);
    std::array<int32_t, MaxFirTaps> words{};
    std::vector<double> quantised(static_cast<size_t>(n));
    ModFirMir::QuantiseTaps(std::span<const double>(ModWizardFIR::FirCoefficients).first(size_t(n)), words, quantised);
    for (int k = 0; k < MaxFirTaps; ++k)
        FirTapWord::ToBytes(words[size_t(k)], s.TapBytes.data() + 3 * k);
    // Analysis, peak and curves all use the quantised taps, so the window shows the FIR with the
    // precision it is stored in.
    s.QuantisedTaps = quantised;
    if (n == 0)
        return false;

    FilterMath& math = ModFirMir::AnalysisMath();
    if (math.AnalyzeFir(s.QuantisedTaps, ModFirMir::AnalysisPoints, ModFirMir::AnalysisRate) != 0)
        return false;
    s.AnalysisResponse = math.ResponseSecond();
    s.PeakTapIndex = ModCommon::PeakIndex(s.QuantisedTaps);
    // The mode bit is the complement of GetPeakIndex: a result of 0 gives 1, and 1 gives 0.
    s.FirModeBit = 1 - FilterMath::GetPeakIndex(math.Frequencies(), s.AnalysisResponse);
    ComputeWindowResponse(s, s.QuantisedTaps, n, s.PeakTapIndex, s.FirModeBit);
    s.StoreShown = true;
    s.ViewChoiceShown = true;
    return true;
}

void TimerTick(FirWindowState& s)
{
    // While a FIR is pending the light changes at each tick; otherwise the next tick puts it out.
    if (s.FirNotStored) {
        s.StoreBlinkOn = !s.StoreBlinkOn;
        s.StoreLit = s.StoreBlinkOn;
    } else {
        s.StoreLit = false;
    }
}

bool QueryClose(FirWindowState& s)
{
    if (!s.FirNotStored)
        return true;
    const QString text = IsOutput(s) ? QStringLiteral("               Are you sure ? ") : QStringLiteral("Are you sure ? ");
    return Dialogs::MsgBox(text, Dialogs::YesNo, QStringLiteral("Exit - FIR not imported")) == Dialogs::Yes;
}

// ---- Store -----------------------------------------------------------------------------

StoreResult Store(FirWindowState& s)
{
    const int16_t d = s.device;
    if (ModDevice::MsgCalibrationMode(d) == -1)
        return StoreResult::Refused;
    if (IsOutput(s) && P(d, OutputXoverMode + IndexInSide(s.channel)) == 1) {
        // The answer is preset to 7, so a warning that leaves no answer counts as declined.
        ModCommon::WarningAnswer = 7;
        WindowOf(s.side).Call(&View::ShowXoverFirWarning);
        if (ModCommon::WarningAnswer == 7)
            return StoreResult::Declined;
    }
    if (!StoreFirToChannel(s)) {
        Progress(s, false, 0, 1);
        ShowNotUpdated();
        return StoreResult::Failed;
    }
    // Cleared once the channel itself is stored, and set again below if a linked copy fails.
    s.FirNotStored = false;
    ModVar::RefreshFirName(d, s.channel);
    const bool linkedOk = StoreFirToLinkedChannels(s);
    // Done even when a linked copy failed, because this output has already changed.
    if (IsOutput(s))
        ParamDeps::MarkPresetChanged(d, IndexInSide(s.channel));
    if (!linkedOk) {
        Progress(s, false, 0, 1);
        s.FirNotStored = true;
        ShowNotUpdated();
        return StoreResult::LinkedFailed;
    }
    // FirNotStored is false by now, so QueryClose lets the window go without a question.
    WindowOf(s.side).Call(&View::CloseWindow);
    return StoreResult::Stored;
}

// ---- Design panel -------------------------------------------------------------------------

int FixedAttenuationIndex(int window)
{
    switch (window) {
    case FilterMath::Rect: return 0;
    case FilterMath::Hanning: return 22;
    case FilterMath::Hamming: return 32;
    case FilterMath::Blackman: return 54;
    case FilterMath::BlackmanHarris: return 87;
    case FilterMath::BlackmanNuttal: return 51;
    case FilterMath::Nuttal: return 91;
    case FilterMath::KaiserBessel: return 43;
    default: return -1;   // Kaiser, Sinc, Sine: the user's attenuation
    }
}

// Writes the fields from the panel's numbers and leaves the numbers and the type alone; Design
// uses it to bring the fields back after a refusal.
void InitFirParam(FirWindowState& s)
{
    DesignPanel& p = s.design;
    auto number = [](int v) { return QString::number(v); };
    switch (p.FirType) {
    case LowPass:
        p.FreqShown = {false, true};
        p.FreqText[1] = number(p.HighFreq);
        break;
    case HighPass:
        p.FreqShown = {true, false};
        p.FreqText[0] = number(p.LowFreq);
        break;
    case BandPass:
        p.FreqShown = {true, true};
        p.FreqText[0] = number(p.LowFreq);
        p.FreqText[1] = number(p.HighFreq);
        // Keeps the upper edge above the lower one in the text only: 3000 and 2000 show as 3000
        // and 3001. HighFreq follows when CheckFrequencyField reads the text.
        if (NumberText::Parse(p.FreqText[0]) >= NumberText::Parse(p.FreqText[1]))
            p.FreqText[1] = number(WholeNumber(NumberText::Parse(p.FreqText[0])) + 1);
        break;
    case Imported:
        p.FreqShown = {false, false};
        break;
    default:
        break;
    }
    p.ListsShown = p.FirType < Imported;
}

void SelectType(FirWindowState& s, int index)
{
    DesignPanel& p = s.design;
    // Importing may be chosen again while an imported FIR is shown, whereas choosing the current
    // design type again does nothing.
    if (index == Imported) {
        ImportFile(s);
        return;
    }
    if (index < LowPass || index > BandPass || index == p.FirType)
        return;
    const DesignSnapshot before = Snapshot(s);
    if (p.FirType == Imported) {
        const int o = s.channel - 8;
        // Coming from an imported FIR, the taps choice is taken afresh from the count stored for
        // the output.
        p.TapsIndex = ModCommon::FirTapsIndex(P(s.device, OutputTapsHigh + o), P(s.device, OutputTapsLow + o));
    }
    p.FirType = int16_t(index);
    InitFirParam(s);
    Design(s, before);
}

void ChooseTaps(FirWindowState& s, int index)
{
    const DesignSnapshot before = Snapshot(s);
    s.design.TapsIndex = int16_t(std::clamp(index, 0, 8));
    Design(s, before);
}

void ChooseAttenuation(FirWindowState& s, int index)
{
    const DesignSnapshot before = Snapshot(s);
    // Limits the choice to 21..120 dB.
    s.design.AttIndex = int16_t(std::clamp(index, 0, 99));
    Design(s, before);
}

void ChooseWindow(FirWindowState& s, int index)
{
    DesignPanel& p = s.design;
    const DesignSnapshot before = Snapshot(s);
    p.WinTypeIndex = int16_t(std::clamp(index, 0, FilterMath::WindowCount - 1));
    const int fixed = FixedAttenuationIndex(p.WinTypeIndex);
    // The design uses the attenuation that belongs to the new window; then the list follows it.
    if (fixed >= 0)
        p.AttIndex = int16_t(fixed);
    else if (!p.AttEnabled)
        p.AttIndex = 59;
    // The list is locked or freed only after a successful design; on a refusal the snapshot has
    // already brought back the earlier setting.
    if (Design(s, before))
        p.AttEnabled = fixed < 0;
}

void FrequencyEnter(FirWindowState& s, int index)
{
    DesignPanel& p = s.design;
    const DesignSnapshot before = Snapshot(s);
    const size_t k = index == 0 ? 0 : 1;
    bool ok = false;
    const double v = NumberText::Parse(p.FreqText[k], &ok);
    if (!ok) {
        Dialogs::MsgBox(QStringLiteral("Wrong value"), Dialogs::Exclamation, QStringLiteral("Freq"));
        p.FreqText[k] = QString::number(k == 0 ? p.LowFreq : p.HighFreq);
        return;
    }
    if (v < MinDesignHz)
        p.FreqText[k] = QStringLiteral("250");
    else if (v > MaxDesignHz)
        p.FreqText[k] = QStringLiteral("20000");
    // The field just entered gives way to the other one: an upper edge of 800 against a lower of
    // 1000 becomes 1001, and a lower edge of 3000 against an upper of 3000 becomes 2999.
    if (p.FirType == BandPass) {
        const double low = NumberText::Parse(p.FreqText[0]);
        const double high = NumberText::Parse(p.FreqText[1]);
        if (k == 1 && low >= high)
            p.FreqText[1] = QString::number(WholeNumber(low) + 1);
        else if (k == 0 && high <= low)
            p.FreqText[0] = QString::number(WholeNumber(high) - 1);
    }
    // Only the text has changed so far; LoadFirParam takes the new numbers from it.
    Design(s, before);
}

void Reset()
{
    // The states are overwritten in place, so references obtained from Of remain valid.
    for (FirWindowState& s : Windows)
        s = FirWindowState{};
}

} // namespace FirWindow

QTA_MODULE_RESET(FirWindow);
