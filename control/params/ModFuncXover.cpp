/*
 * Edits, shows and transmits the crossover of outputs 8..15, whose settings are bytes of the
 * device's parameter image. A local change updates the image, then the controls and response
 * curves, and goes out as a short command or as a range of parameter fields followed by a closing
 * command. Changes coming from the device run the other way: the Sync functions take the bytes
 * from the compare image and redraw only where the channel page holds that output. Copies to
 * linked outputs read the source's bytes, so the source must be up to date before they start.
 */
#include "control/params/ModFuncXover.h"

#include "amp/DeviceCommand.h"
#include "amp/FirTapWord.h"
#include "control/device/ModCommon.h"
#include "amp/ModCountry.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/BlockFrame.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncNames.h"
#include "control/params/ParamDeps.h"
#include "control/params/ParamLists.h"
#include "control/fir/ModFirMir.h"
#include "control/programs/ModFuncPrograms.h"
#include "control/response/ModGraph.h"
#include "control/response/ResponseCurves.h"

namespace ModFunc {

namespace {

// Image offsets of output 0's bytes; adding the output number 0..7 gives the byte of that output.
struct FilterBytes {
    int slope, high, low;
};
// Index 0 is the high-pass and 1 the low-pass. The same number selects the caption controls and
// travels in the crossover command, so the order is fixed.
constexpr FilterBytes Filters[2] = {{PF::HpSlope, PF::HpFreqHigh, PF::HpFreqLow},
                                    {PF::LpSlope, PF::LpFreqHigh, PF::LpFreqLow}};

// Frequencies are in Hz, split into two bytes: high 3 and low 232 give 3 * 256 + 232 = 1000.
int Freq(int16_t device, int high, int low, int o) { return P(device, high + o) * 256 + P(device, low + o); }
uint8_t Mode(int16_t device, int o) { return P(device, PF::XoverMode + o); }
// There is one compare image for all devices, so it must hold this device's data when the byte is
// taken.
void Take(int16_t device, int offset) { P(device, offset) = ParamDeps::CP(offset); }

void ComputeCurve(int16_t device, int side, int channel)
{
    ModGraph::ComputeXoverCurve(device, int16_t(side), int16_t(channel));
}

void ComputeMir(int16_t device, int channel)
{
    ModFirMir::ComputeChannelMirResponse(device, channel);
}

// The IIR filter of output t as command 12, unless its slope code is unknown.
void SendFilter(int16_t device, int filter, int t)
{
    const FilterBytes& f = Filters[filter];
    // Checked here rather than in the callers, so an unknown slope suppresses the command for the
    // edited output and for linked ones alike.
    const uint8_t slope = P(device, f.slope + t);
    if (!ParamLists::ValidXoverSlope(slope))
        return;
    Send(device, CmdCrossover, uint8_t(t), uint8_t(filter), P(device, f.high + t), P(device, f.low + t), slope);
}

// Turns the stored sample count into milliseconds at 0.0208 ms per sample: bytes 1 and 0 are 256
// samples, 5.3248 ms, shown as 5.32.
QString LatencyMs(int16_t device, int o)
{
    const int samples = P(device, PF::LatencyHigh + o) * 256 + P(device, PF::LatencyLow + o);
    return ModCountry::FormatNumber(ModCommon::RoundDecimals(samples * 0.0208, 2), 2);
}

// The page has a single latency label, so the text is written only while the page holds this
// channel; otherwise it would replace another output's value.
void ShowLatencyCaption(int16_t device, int channel)
{
    if (ModDevice::ChannelPageShows(device, channel))
        CW::SetCaption(Ctl::LabelLatency, 0, QStringLiteral("Latency = ") + LatencyMs(device, channel - 8) +
                                              QStringLiteral(" ms"));
}

// The output's block in the scheme, and the page's mode box where the page holds the output.
void ShowModeCaptions(int16_t device, int o, int mode)
{
    // The mode box is shared by all outputs and needs the page test; the scheme has one block per
    // output and is updated regardless.
    if (ModDevice::ChannelPageShows(device, 8 + o))
        CW::SetCaption(Ctl::UCComboXoverMode, 0, ParamLists::XoverModeCaption(mode));
    CW::Set(Ctl::UCBlockOut, o, Prop::BlockCaption1, ParamLists::XoverBlockCaption(mode));
}

// Only the IIR and MIR branches call this. The FIR branch raises its own panel instead and leaves
// these two controls as they are.
void ShowMirControls(bool shown)
{
    CW::SetVisible(Ctl::UCBtnLatency, 0, shown);
    CW::SetVisible(Ctl::LabelLatency, 0, shown);
}

void ShowFirPanel()
{
    CW::SetVisible(Ctl::FrameParam, 61, true);
    CW::BringToFront(Ctl::FrameParam, 61);
}

// Both IIR filters and the low-latency fields of all outputs, then the command that makes the
// amplifier take output t's (the same order the amplifier expects after every such write).
void WriteLowLatencyFields(int16_t device, int t)
{
    WriteParamFields(device, ParamField::XoverHpFreqHigh, ParamField::XoverLpFreqLow);
    WriteParamFields(device, ParamField::XoverMirHpSlope, ParamField::XoverMirLpSlope);
    // The take-over comes last because both field ranges have to be written before the amplifier
    // is told to use them.
    Send(device, CmdTakeOver, 1, uint8_t(t));
}

// The MIR crossover of output s onto output t: frequencies, MIR slopes and the Low Latency
// bit, the target's MIR, and the two writes of those fields for all outputs.
void SendLowLatencyFieldsTo(int16_t device, int source, int target)
{
    const int s = source - 8;
    const int t = target - 8;
    // The frequency bytes are the same ones the IIR filters use; only the slopes have separate MIR
    // bytes. A frequency copied here therefore also applies if the target later returns to IIR
    // mode.
    for (int offset : {PF::HpFreqHigh, PF::HpFreqLow, PF::LlHpSlope, PF::LpFreqHigh, PF::LpFreqLow, PF::LlLpSlope})
        P(device, offset + t) = P(device, offset + s);
    // One byte carries the flag of all eight outputs, so a single bit is moved and the neighbours
    // keep theirs.
    SetBit(P(device, PF::LowLatency), t, Bit(P(device, PF::LowLatency), s));
    // No closing command is sent from here: the caller chooses between a mode command and a
    // take-over, depending on whether the target's mode changed.
    ComputeMir(device, target);
    WriteParamFields(device, ParamField::XoverHpFreqHigh, ParamField::XoverLpFreqLow);
    WriteParamFields(device, ParamField::XoverMirHpSlope, ParamField::XoverMirLpSlope);
}

// Puts an output into a mode locally: image byte, controls, response and plot. The mode command
// itself is not sent here but in SendXoverMode. An output or mode out of range leaves everything
// untouched.
void SwitchMode(int16_t device, int16_t channel, int16_t mode, bool repeatOnLinked)
{
    if (!IsOutput(channel) || mode < 0 || mode > 2 || !ParamDeps::ValidSlot(device))
        return;
    const int o = channel - 8;
    ShowModeCaptions(device, o, mode);
    if (mode == 2) {
        P(device, PF::XoverMode + o) = 2;
        ShowLowLatency(device, channel);
        ShowMirControls(true);
        CW::SetVisible(Ctl::FrameParam, 61, false);
        ComputeMir(device, channel);
        // Drawn after the MIR computation, because the caption reads the latency bytes as they
        // stand in the image at that moment.
        ShowLatencyCaption(device, channel);
        ModGraph::RefreshChannelPlot(device, int16_t(channel));
    } else if (mode == 1) {
        // The reset to a flat, unnamed filter happens only on a real change of mode. Choosing FIR
        // again on an output already in FIR mode keeps its name, type and taps up to the design
        // step.
        if (P(device, PF::XoverMode + o) != 1) {
            P(device, PF::XoverMode + o) = 1;
            if (P(device, PF::FirType + o) == 4) {
                // An external FIR does not survive the switch: the output starts flat.
                for (int k = 0; k < 512; ++k)
                    ParamDeps::FirTap(device, channel, k) = k == 0 ? FirTapWord::One : 0;
                // High 0 and low 1 make a count of one tap, matching the single unity tap just
                // stored.
                P(device, PF::FirTapsHigh + o) = 0;
                P(device, PF::FirTapsLow + o) = 1;
            }
            // The name exists twice, as text in the device state and as 16 bytes in the image;
            // both have to be replaced together.
            ParamDeps::SetFirNameText(device, channel, QStringLiteral("FLAT"));
            // Padding gives "FLAT" plus 12 spaces, so the loop below has 16 characters to read and
            // no end of a longer old name survives.
            const QByteArray flat = QByteArray("FLAT").leftJustified(16, ' ');
            for (int k = 0; k < 16; ++k)
                P(device, ParamDeps::FirNameOffset(1, o, k)) = uint8_t(flat[k]);
        }
        // Filled before the panel is raised so that it does not appear with stale rows, then
        // filled again after the design, since the rows are read from the image each time.
        ShowFirState(device, channel);
        ShowFirPanel();
        ModFirMir::DesignOutputXoverFir(device, channel);
        ShowFirState(device, channel);
        ModGraph::RefreshChannelPlot(device, int16_t(channel));
    } else {
        // The mode byte must be stored before the linked copies below: SendXoverLinked compares
        // each linked output's mode with this one and would skip IIR outputs if the old mode were
        // still there.
        P(device, PF::XoverMode + o) = 0;
        ShowHpLpControls(device, channel);
        ShowMirControls(false);
        CW::SetVisible(Ctl::FrameParam, 61, false);
        // Both curves are renewed before the plot refresh at the end of the branch, which would
        // otherwise draw the previous filters.
        ComputeCurve(device, 0, channel);
        ComputeCurve(device, 1, channel);
        if (repeatOnLinked) {
            SendXoverLinked(device, 0, channel);
            SendXoverLinked(device, 1, channel);
        }
        ModGraph::RefreshChannelPlot(device, int16_t(channel));
    }
}

} // namespace

// Shows one IIR filter and sends it. The captions are written without a page test, so the caller
// must make sure the page holds this output. With an unknown slope code the captions still change,
// but no command goes out.
void SendXover(int16_t device, int16_t filter, int16_t code)
{
    if (!IsOutput(code) || filter < 0 || filter > 1 || !ParamDeps::ValidSlot(device))
        return;
    const int o = code - 8;
    const FilterBytes& f = Filters[filter];
    CW::SetCaption(Ctl::UCTextHpLpF, filter, QString::number(Freq(device, f.high, f.low, o)));
    CW::SetCaption(Ctl::UCComboHpLpS, filter, ParamLists::XoverSlopeText(P(device, f.slope + o)));
    SendFilter(device, filter, o);
}

// Repeats one IIR filter of an output on its linked outputs, without touching captions. The
// source's bytes must already hold the new values.
void SendXoverLinked(int16_t device, int16_t filter, int16_t code)
{
    if (!IsOutput(code) || filter < 0 || filter > 1 || !ParamDeps::ValidSlot(device))
        return;
    const int e = code - 8;
    const FilterBytes& f = Filters[filter];
    ForEachLinked(device, 1, e, [&](int k) {
        if (Mode(device, k) != Mode(device, e))
            return;   // another crossover mode keeps its own filters
        // Copied first because SendFilter builds its command from the target's own bytes, not from
        // the source's.
        for (int offset : {f.slope, f.high, f.low})
            P(device, offset + k) = P(device, offset + e);
        ComputeCurve(device, filter, 8 + k);
        SendFilter(device, filter, k);
        ParamDeps::MarkPresetChanged(device, k);
    });
}

void SyncXoverFromDevice(int16_t device, int16_t filter, int16_t code)
{
    if (!ParamDeps::SyncAllowed(device) || !IsOutput(code))
        return;
    const int o = code - 8;
    // Any filter number other than 0 is treated as the low-pass, so the table index stays within
    // 0..1.
    const int side = filter == 0 ? 0 : 1;
    const FilterBytes& f = Filters[side];
    // When none of the three bytes differs, the function ends here: no preset mark, no curve
    // computation and no redraw.
    if (!TakeChanged(device, {f.low + o, f.high + o, f.slope + o}))
        return;
    ParamDeps::MarkPresetChanged(device, o);
    ComputeCurve(device, side, code);
    if (ModDevice::ChannelPageShows(device, code))
        SendXover(device, int16_t(side), code);
}

// Handles both MIR filters in one call, unlike SendXover, because their frequencies and slopes are
// written as field ranges rather than as one command per filter.
void SendLowLatencyXover(int16_t device, int16_t code)
{
    if (!IsOutput(code) || !ParamDeps::ValidSlot(device))
        return;
    const int o = code - 8;
    const uint8_t hp = P(device, PF::LlHpSlope + o);
    const uint8_t lp = P(device, PF::LlLpSlope + o);
    CW::SetCaption(Ctl::UCTextHpLpF, 0, QString::number(Freq(device, PF::HpFreqHigh, PF::HpFreqLow, o)));
    CW::SetCaption(Ctl::UCComboHpLpS, 0, ParamLists::XoverSlopeText(hp));
    CW::SetCaption(Ctl::UCTextHpLpF, 1, QString::number(Freq(device, PF::LpFreqHigh, PF::LpFreqLow, o)));
    CW::SetCaption(Ctl::UCComboHpLpS, 1, ParamLists::XoverSlopeText(lp));
    CW::SetStatus(Ctl::UCBtnLatency, 0, Bit(P(device, PF::LowLatency), o), QStringLiteral("Low Latency"));
    // One unknown slope stops the whole write, since the ranges carry both filters. The captions
    // above have been updated by then.
    if (!ParamLists::ValidXoverSlope(hp) || !ParamLists::ValidXoverSlope(lp))
        return;
    WriteLowLatencyFields(device, o);
}

// Apply and Show differ only for mode 0, where Apply also repeats both filters on the linked
// outputs. For modes 1 and 2 they do the same.
void ApplyXoverMode(int16_t device, int16_t channel, int16_t mode) { SwitchMode(device, channel, mode, true); }
void ShowXoverMode(int16_t device, int16_t channel, int16_t mode) { SwitchMode(device, channel, mode, false); }

// Takes over a mode reported by the device, together with the bytes that mode uses. Bytes used
// only by other modes keep their local values. Captions of the scheme follow even if the page
// shows another channel.
void SyncXoverModeFromDevice(int16_t device, int16_t channel, int16_t mode)
{
    if (!ParamDeps::SyncAllowed(device) || !IsOutput(channel) || mode < 0 || mode > 2)
        return;
    const int o = channel - 8;
    const bool shown = ModDevice::ChannelPageShows(device, channel);
    ShowModeCaptions(device, o, mode);
    P(device, PF::XoverMode + o) = uint8_t(mode);
    if (mode == 0) {
        for (int offset : {PF::HpFreqHigh, PF::HpFreqLow, PF::HpSlope, PF::LpFreqHigh, PF::LpFreqLow, PF::LpSlope})
            Take(device, offset + o);
        ParamDeps::MarkPresetChanged(device, o);
        ComputeCurve(device, 0, channel);
        ComputeCurve(device, 1, channel);
        if (shown) {
            ShowHpLpControls(device, channel);
            ShowMirControls(false);
            CW::SetVisible(Ctl::FrameParam, 61, false);
        }
    } else if (mode == 1) {
        for (int offset : {PF::FirTapsHigh, PF::FirTapsLow, PF::FirType, PF::FirAttenuation, PF::FirWindow})
            Take(device, offset + o);
        // Four bytes per output: upper and lower corner, each as high byte and low byte.
        for (bool upper : {true, false})
            for (int byte = 0; byte < 2; ++byte)
                Take(device, ParamDeps::CornerOffset(o, upper, byte));
        for (int k = 0; k < 16; ++k)
            Take(device, ParamDeps::FirNameOffset(1, o, k));
        // Runs after the 16 name bytes are in place, so the stored text is renewed along with
        // them.
        ParamDeps::SetFirNameText(device, channel, ParamDeps::FirNameOfChannel(device, channel));
        // Bit by bit, because the byte also holds the FIR switches of the other seven outputs,
        // which this call must not change.
        SetBit(P(device, PF::OutputFirOff), o, Bit(ParamDeps::CP(PF::OutputFirOff), o));
        Take(device, PF::LatencyHigh + o);
        Take(device, PF::LatencyLow + o);
        ParamDeps::MarkPresetChanged(device, o);
        if (shown) {
            ShowFirState(device, channel);
            ShowFirPanel();
        }
    } else {
        for (int offset : {PF::HpFreqHigh, PF::HpFreqLow, PF::LlHpSlope, PF::LpFreqHigh, PF::LpFreqLow, PF::LlLpSlope})
            Take(device, offset + o);
        SetBit(P(device, PF::LowLatency), o, Bit(ParamDeps::CP(PF::LowLatency), o));
        ParamDeps::MarkPresetChanged(device, o);
        if (shown) {
            ShowLowLatency(device, channel);
            ShowMirControls(true);
            CW::SetVisible(Ctl::FrameParam, 61, false);
        }
        // Computed even when the page shows another channel, so the response is current when the
        // output is opened later; ShowLatencyCaption does its own page test.
        ComputeMir(device, channel);
        ShowLatencyCaption(device, channel);
    }
}

// The display half of SendXover for both filters at once. It sends nothing, so it can be used for
// settings that came from the device.
void ShowHpLpControls(int16_t device, int16_t channel)
{
    if (!IsOutput(channel) || !ParamDeps::ValidSlot(device))
        return;
    const int o = channel - 8;
    for (int filter = 0; filter < 2; ++filter) {
        const FilterBytes& f = Filters[filter];
        CW::SetCaption(Ctl::UCTextHpLpF, filter, QString::number(Freq(device, f.high, f.low, o)));
        CW::SetCaption(Ctl::UCComboHpLpS, filter, ParamLists::XoverSlopeText(P(device, f.slope + o)));
    }
}

void ShowLowLatency(int16_t device, int16_t channel)
{
    if (!IsOutput(channel) || !ParamDeps::ValidSlot(device))
        return;
    const int o = channel - 8;
    // Limits only the displayed text; the image keeps its value. Bytes 255 and 255 make 65535 and
    // appear as 20000.
    auto freqText = [](int hz) { return QString::number(hz > 20000 ? 20000 : hz); };
    CW::SetCaption(Ctl::UCTextHpLpF, 0, freqText(Freq(device, PF::HpFreqHigh, PF::HpFreqLow, o)));
    CW::SetCaption(Ctl::UCComboHpLpS, 0, ParamLists::XoverSlopeText(P(device, PF::LlHpSlope + o)));
    CW::SetCaption(Ctl::UCTextHpLpF, 1, freqText(Freq(device, PF::LpFreqHigh, PF::LpFreqLow, o)));
    CW::SetCaption(Ctl::UCComboHpLpS, 1, ParamLists::XoverSlopeText(P(device, PF::LlLpSlope + o)));
    CW::SetStatus(Ctl::UCBtnLatency, 0, Bit(P(device, PF::LowLatency), o), QStringLiteral("Low Latency"));
}

void ShowFirState(int16_t device, int16_t channel)
{
    // The page's FIR switch and panel are those of the output it holds.
    if (!IsOutput(channel) || !ParamDeps::ValidSlot(device) || !ModDevice::ChannelPageShows(device, channel))
        return;
    const int o = channel - 8;
    // The stored bit means off, the button status means on, hence the inversion: bit 1 gives
    // status 0 and "OFF".
    const int off = Bit(P(device, PF::OutputFirOff), o);
    CW::SetStatus(Ctl::UCBtnFirEn, 1, off ? 0 : 1, off ? QStringLiteral("OFF") : QStringLiteral("ON"));
    const int type = P(device, PF::FirType + o);
    CW::SetCaption(Ctl::LabelInfoFir, 0, ParamDeps::FirNameOfChannel(device, channel));
    CW::SetCaption(Ctl::LabelInfoFir, 1, ParamLists::FirTypeName(type));
    auto corner = [&](bool upper) {
        return QString::number(P(device, ParamDeps::CornerOffset(o, upper, 0)) * 256 +
                               P(device, ParamDeps::CornerOffset(o, upper, 1)));
    };
    const QString none = ParamLists::Unknown.toString();
    const QString taps = QString::number(P(device, PF::FirTapsHigh + o) * 256 + P(device, PF::FirTapsLow + o));
    const QString window = ParamLists::FirWindowName(P(device, PF::FirWindow + o));
    // The attenuation is stored less 21, so byte 0 is shown as 21 and byte 39 as 60.
    const QString att = QString::number(P(device, PF::FirAttenuation + o) + 21);
    // Rows in label order: lower corner, upper corner, taps, window, attenuation. They go to
    // labels 2..6.
    QString rows[5];
    switch (type) {
    // A low-pass has only an upper corner, a high-pass only a lower one, and type 2 uses both; the
    // corner not in use gets the placeholder text.
    case 0: rows[0] = none; rows[1] = corner(true); break;
    case 1: rows[0] = corner(false); rows[1] = none; break;
    case 2: rows[0] = corner(false); rows[1] = corner(true); break;
    case 3: break;   // a bypass FIR leaves the rows as they were
    default: break;
    }
    if (type <= 2) {
        rows[2] = taps;
        rows[3] = window;
        rows[4] = att;
    } else if (type == 4) {
        rows[0] = none;
        rows[1] = none;
        rows[2] = taps;
        rows[3] = none;
        rows[4] = none;
    } else if (type != 3) {
        for (QString& r : rows)
            r = none;
    }
    // For type 3 the row strings are still empty; skipping the loop keeps them from blanking the
    // labels.
    if (type != 3)
        for (int r = 0; r < 5; ++r)
            CW::SetCaption(Ctl::LabelInfoFir, 2 + r, rows[r]);
    // The latency is shown for every type, the bypass included.
    CW::SetCaption(Ctl::LabelInfoFir, 7, LatencyMs(device, o));
}

// The mode argument is ignored: SendXoverMode reads the mode from the source's image byte. The
// source must therefore have been switched before this is called.
void ChangeXoverMode(int16_t device, int16_t channel, int16_t /*mode*/)
{
    if (!IsOutput(channel) || !ParamDeps::ValidSlot(device))
        return;
    ForEachLinked(device, 1, channel - 8, [&](int k) {
        SendXoverMode(device, channel, int16_t(8 + k));
        // The target's latency may have changed: realign after every target.
        AlignLinkedChannels(device);
    });
}

// Copies the complete crossover of one output to another and sends it. The source's mode decides
// which bytes are copied; a mode byte above 2 changes nothing and sets no preset mark.
void SendXoverMode(int16_t device, int16_t source, int16_t target)
{
    if (!IsOutput(source) || !IsOutput(target) || !ParamDeps::ValidSlot(device))
        return;
    const int s = source - 8;
    const int t = target - 8;
    const uint8_t m = Mode(device, s);
    auto copy = [&](int offset) { P(device, offset + t) = P(device, offset + s); };
    if (m == 0) {
        for (int offset : {PF::HpFreqHigh, PF::HpFreqLow, PF::HpSlope, PF::LpFreqHigh, PF::LpFreqLow, PF::LpSlope})
            copy(offset);
        ComputeCurve(device, 0, target);
        ComputeCurve(device, 1, target);
        // On a change of mode the filter fields are written before the mode command, so the new
        // mode starts with the right filters. Without a change, two filter commands are enough.
        if (Mode(device, t) != m) {
            WriteParamFields(device, ParamField::XoverHpSlope, ParamField::XoverLpFreqLow);
            P(device, PF::XoverMode + t) = m;
            Send(device, CmdCrossoverMode, uint8_t(t), m);
        } else {
            SendFilter(device, 0, t);
            SendFilter(device, 1, t);
        }
    } else if (m == 1) {
        // Kept in a variable because the target's mode byte is overwritten next; a later
        // comparison would find the modes equal and choose the wrong closing command.
        const bool changed = Mode(device, t) != m;
        if (changed)
            P(device, PF::XoverMode + t) = m;
        SetBit(P(device, PF::OutputFirOff), t, Bit(P(device, PF::OutputFirOff), s));
        copy(PF::FirTapsHigh);
        copy(PF::FirTapsLow);
        ParamDeps::SetFirNameText(device, target, ParamDeps::FirNameText(device, source));
        constexpr int NameWidth = ParamBlock::Field(ParamField::OutputFirName).width;
        uint8_t name[NameWidth];
        for (int k = 0; k < NameWidth; ++k) {
            P(device, ParamDeps::FirNameOffset(1, t, k)) = P(device, ParamDeps::FirNameOffset(1, s, k));
            name[k] = P(device, ParamDeps::FirNameOffset(1, t, k));
        }
        copy(PF::FirType);
        WriteParamFields(device, ParamField::OutputFirEnableBits, ParamField::OutputFirTapsLow);
        // Only the target's name is written, at its own place in the parameter block, whereas the
        // field ranges around it cover all outputs.
        WriteBlock(device, PF::ParamBase + ParamBlock::Field(ParamField::OutputFirName).blockPos(t), name, NameWidth);
        WriteParamFields(device, ParamField::OutputFirType, ParamField::OutputFirType);
        for (bool upper : {false, true})
            for (int byte = 0; byte < 2; ++byte)
                P(device, ParamDeps::CornerOffset(t, upper, byte)) = P(device, ParamDeps::CornerOffset(s, upper, byte));
        copy(PF::FirWindow);
        copy(PF::FirAttenuation);
        // Corner pairs, attenuations and windows of all outputs, in the amplifier's layout.
        WriteParamFields(device, ParamField::OutputFirLpFreq, ParamField::OutputFirWindow);
        copy(PF::LatencyHigh);
        copy(PF::LatencyLow);
        SetBit(P(device, PF::FirFlag), t, Bit(P(device, PF::FirFlag), s));
        WriteParamFields(device, ParamField::OutputFirPeakHigh, ParamField::OutputFirFlagBits);
        // The source's finished magnitude and phase curves are copied, as the target receives
        // identical taps and needs no new computation.
        for (auto* table : {&ResponseCurves::FirMagnitude, &ResponseCurves::FirPhase}) {
            const float* from = (*table)[size_t(device)][size_t(source)].Data();
            std::copy(from, from + Curve::Size(), (*table)[size_t(device)][size_t(target)].Write());
        }
        for (int k = 0; k < 512; ++k)
            ParamDeps::FirTap(device, target, k) = ParamDeps::FirTap(device, source, k);
        // Follows the tap copy, so the target's coefficients are complete before they are written.
        ModVar::WriteFir(device, target);
        // Exactly one closing command: the mode command if the mode changed, otherwise a
        // take-over.
        if (changed)
            Send(device, CmdCrossoverMode, uint8_t(t), m);
        else
            Send(device, CmdTakeOver, 1, uint8_t(t));
    } else if (m == 2) {
        const bool changed = Mode(device, t) != m;
        if (changed)
            P(device, PF::XoverMode + t) = m;
        SendLowLatencyFieldsTo(device, source, target);
        if (changed)
            Send(device, CmdCrossoverMode, uint8_t(t), m);
        else
            Send(device, CmdTakeOver, 1, uint8_t(t));
    } else {
        return;
    }
    ParamDeps::MarkPresetChanged(device, t);
}

// Repeats the low-latency settings on linked outputs that share the source's mode; the others are
// left alone.
void SendLowLatencyXoverLinked(int16_t device, int16_t channel)
{
    if (!IsOutput(channel) || !ParamDeps::ValidSlot(device))
        return;
    const int o = channel - 8;
    ForEachLinked(device, 1, o, [&](int k) {
        if (Mode(device, k) == Mode(device, o))
            SendLowLatencyXoverOf(device, channel, int16_t(8 + k));
    });
}

// Copies the MIR fields without touching the target's mode byte, so a take-over is the right
// closing command. SendXoverMode is the way to change the mode as well.
void SendLowLatencyXoverOf(int16_t device, int16_t source, int16_t target)
{
    if (!IsOutput(source) || !IsOutput(target) || !ParamDeps::ValidSlot(device))
        return;
    SendLowLatencyFieldsTo(device, source, target);
    Send(device, CmdTakeOver, 1, uint8_t(target - 8));
    ParamDeps::MarkPresetChanged(device, target - 8);
}

} // namespace ModFunc
