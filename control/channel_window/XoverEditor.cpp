/*
 * Handles the crossover of the shown channel's output: its mode (0 IIR, 1 FIR, 2 MIR), slopes,
 * frequencies and low latency. The handlers for slope, frequency and latency change the parameter
 * image and then call LoadHPLP, which sends the filters, computes the response where needed and
 * refreshes the plot. A mode change takes its own path and may ask for confirmation first. A
 * chosen slope applies to the filter whose menu was opened last.
 */
#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/EditorAccess.h"

#include "control/app/MainWindowView.h"
#include "control/app/OptionLists.h"
#include "control/fir/ModFirMir.h"
#include "control/params/ModFuncXover.h"
#include "control/programs/ModFuncPrograms.h"
#include "control/device/ModCommon.h"
#include "amp/ModCountry.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "amp/DeviceCommand.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ParamDeps.h"
#include "control/device/ModRxTx.h"
#include "control/response/ModGraph.h"
#include "amp/ParamFields.h"

#include <algorithm>
#include <cmath>

namespace BlockEditors {

// ---------------------------------------------------------------- crossover

void WarningButtonClicked(int button) { ModCommon::WarningAnswer = button == 0 ? WarningYes : WarningNo; }
// The flag is held as 0 or 1, so subtracting it from 1 flips it; at 1 a mode change asks nothing.
void WarningDontAskToggled() { XoverModeDontAsk = int16_t(1 - XoverModeDontAsk); }
void WarningDontAskChecked(bool checked) { XoverModeDontAsk = checked ? 1 : 0; }

namespace {

// IIR and MIR count as active once either of their own slopes is not 0. FIR has no slope to test
// and counts as active whenever it is selected.
bool OwnXoverActive(int16_t d, int o)
{
    const auto& p = ModVar::ParamImages[size_t(d)];
    switch (p[size_t(PF::XoverMode + o)]) {
    case 0:
        return p[size_t(PF::HpSlope + o)] != 0 || p[size_t(PF::LpSlope + o)] != 0;
    case 1:
        return true;
    case 2:
        return p[size_t(PF::LlHpSlope + o)] != 0 || p[size_t(PF::LlLpSlope + o)] != 0;
    default:
        return false;
    }
}

// MIR slopes have bytes of their own, so the IIR slopes survive while the output runs in MIR mode,
// and the reverse. Filter 0 is the high-pass and filter 1 the low-pass.
int SlopeByte(int mode, int filter, int o)
{
    if (mode == 2)
        return (filter == 0 ? PF::LlHpSlope : PF::LlLpSlope) + o;
    return (filter == 0 ? PF::HpSlope : PF::LpSlope) + o;
}

// Slope values form two families, 1..12 here and 15..22 in Nxf. Value 0, which means no filter,
// belongs to neither, nor do 13 and 14, which the menu hides.
bool Ordinary(int slope) { return slope >= 1 && slope <= 12; }
bool Nxf(int slope) { return slope >= 15 && slope <= 22; }

} // namespace

bool XoverActive(int16_t d, int o)
{
    if (!ModDevice::ValidSlot(d) || o < 0 || o > 7)
        return false;
    if (OwnXoverActive(d, o))
        return true;
    const int outputs = ModDevice::OutputCount(d);
    if (o >= outputs)
        return false;
    const int16_t link = ModVar::DeviceStates[size_t(d)].OutputLinkState[size_t(o)];
    // Flipping the lowest bit gives the other output of the pair: 4 gives 5, and 5 gives 4. Only
    // that output's own filters are tested, so linked outputs do not query each other in a circle.
    if (link == 2)
        return OwnXoverActive(d, o ^ 1);
    if (link == 1)
        for (int k = 0; k < outputs; ++k)
            if (k != o && ModVar::DeviceStates[size_t(d)].OutputLinkState[size_t(k)] == 1 && OwnXoverActive(d, k))
                return true;
    return false;
}

QString MirLatencyText(int samples)
{
    // Each sample counts as 0.0208 ms, so 256 samples make 5.3248 ms, rounded to 5.32.
    return QStringLiteral("Latency = ") + ModCountry::FormatNumber(ModCommon::RoundDecimals(samples * 0.0208, 2))
        + QStringLiteral(" ms");
}

PopupMenuItems XoverModeMenu()
{
    PopupMenuItems menu(3);
    for (int k = 0; k < 3; ++k)
        menu.items[size_t(k)].caption = k == 0 ? QStringLiteral("IIR") : k == 1 ? QStringLiteral("FIR") : QStringLiteral("MIR");
    const int o = OutputOf(Channel());
    if (Valid() && o >= 0)
        menu.checkOnly(P(PF::XoverMode + o));
    return menu;
}

PopupMenuItems XoverSlopeMenu(int filter)
{
    PopupMenuItems menu(int(OptionLists::XoverSlopeNames.size()));
    for (size_t k = 0; k < menu.items.size(); ++k) {
        menu.items[k].caption = OptionLists::XoverSlopeNames[k];
        // The two rows are hidden rather than left out, so that the row number stays equal to the
        // slope value.
        menu.items[k].visible = k != 13 && k != 14;
    }
    // HpLpItemSelected receives only the slope and takes the filter from here. It is stored
    // unchecked, so that method checks it again.
    EditedXoverFilter = int16_t(filter);
    const int o = OutputOf(Channel());
    if (!Valid() || o < 0 || filter < 0 || filter > 1)
        return menu;
    const int mode = P(PF::XoverMode + o);
    if (mode == 0 || mode == 2) {
        // The MIR has no 6 and 18 dB slopes.
        menu.items[1].visible = mode == 0;
        menu.items[5].visible = mode == 0;
        menu.checkOnly(P(SlopeByte(mode, filter, o)));
    }
    return menu;
}

void OutXoverModeMenuItemSelected(int mode)
{
    const int16_t ch = Channel();
    const int o = OutputOf(ch);
    if (!Valid() || o < 0 || mode < 0 || mode > 2 || P(PF::XoverMode + o) == mode)
        return;
    if (!XoverModeDontAsk && XoverActive(Device(), o)) {
        // The answer starts as No, so a warning that ends without a button press leaves the mode
        // unchanged.
        ModCommon::WarningAnswer = WarningNo;
        MainWindow::Window.Call(&MainWindow::View::ShowXoverModeWarning);
        if (ModCommon::WarningAnswer == WarningNo)
            return;
    }
    // This has to run before the command below, which sends the mode found in the image and not
    // the argument.
    ModFunc::ApplyXoverMode(Device(), ch, int16_t(mode));
    ModRxTx::RxTxCommand(Device(), CmdCrossoverMode, uint8_t(o), P(PF::XoverMode + o));
    CW::SetChnPresetChanged(Device(), ch);
    ModFunc::ChangeXoverMode(Device(), ch, int16_t(mode));
    ModFunc::AlignLinkedChannels(Device());
}

void HpLpItemSelected(int slope)
{
    const int16_t ch = Channel();
    const int o = OutputOf(ch);
    const int k = EditedXoverFilter;
    if (!Valid() || o < 0 || (k != 0 && k != 1) || slope < 0 || slope > 22)
        return;
    const int mode = P(PF::XoverMode + o);
    if (mode != 0 && mode != 2)
        return;
    uint8_t& own = P(SlopeByte(mode, k, o));
    if (own == slope)
        return;
    own = uint8_t(slope);
    // IIR filters are sent one by one, so this one goes out now and the partner later, if it
    // changes. A MIR output is computed as a whole and waits until the partner's slope is settled,
    // which saves a second computation.
    if (mode == 0)
        LoadHPLP(Device(), k, ch);
    // One family for both filters: a partner of the other family follows. It is sent too, with
    // its linked copies, so that the image and the amplifier agree.
    bool partnerFollows = false;
    uint8_t& partner = P(SlopeByte(mode, 1 - k, o));
    // Choosing 16 while the partner is at 4 sets the partner to 16 too. A partner at 0 stays off,
    // and choosing 0 never moves the partner.
    if ((Ordinary(slope) && partner >= 13) || (Nxf(slope) && Ordinary(partner))) {
        partner = uint8_t(slope);
        partnerFollows = true;
    }
    if (mode == 0) {
        if (partnerFollows)
            LoadHPLP(Device(), 1 - k, ch);
    } else {
        LoadHPLP(Device(), k, ch);
    }
}

void XoverFrequencyEntered(int filter, const QString& text)
{
    const int16_t ch = Channel();
    const int o = OutputOf(ch);
    if (!Valid() || o < 0 || filter < 0 || filter > 1)
        return;
    const int high = (filter == 0 ? PF::HpFreqHigh : PF::LpFreqHigh) + o;
    const int low = (filter == 0 ? PF::HpFreqLow : PF::LpFreqLow) + o;
    double f = 0;
    if (!Number(text, f)) {
        WrongValue(QStringLiteral("Freq"));
        // The field goes back to the stored frequency, joined from its two bytes: 3 and 232 give
        // 1000.
        CW::SetCaption(Ctl::UCTextHpLpF, filter, QString::number(256 * P(high) + P(low)));
        return;
    }
    // The upper limit depends on the mode, and an entry outside the range is moved to the nearest
    // limit. Both limits fit in two bytes; 20000 is stored as 78 and 32.
    const double top = P(PF::XoverMode + o) == 0 ? 40000 : 20000;
    const int hz = int(ModCommon::RoundHalfEven(std::clamp(f, 20.0, top)));
    P(high) = uint8_t(hz >> 8);
    P(low) = uint8_t(hz & 255);
    LoadHPLP(Device(), filter, ch);
}

void LowLatencyClicked()
{
    const int16_t ch = Channel();
    const int o = OutputOf(ch);
    if (!Valid() || o < 0)
        return;
    // Each output owns one bit of this byte, so output 2 flips the bit of value 4 and the others
    // stay.
    P(PF::LowLatency) ^= uint8_t(1 << o);
    LoadHPLP(Device(), 0, ch);
}

void LoadHPLP(int16_t d, int filter, int16_t channel)
{
    const int o = OutputOf(channel);
    if (!ModDevice::ValidSlot(d) || o < 0)
        return;
    const auto& p = ModVar::ParamImages[size_t(d)];
    const int mode = p[size_t(PF::XoverMode + o)];
    if (mode == 0) {
        ModFunc::SendXover(d, int16_t(filter), channel);
        ModGraph::ComputeXoverCurve(d, int16_t(filter), channel);
        ModFunc::SendXoverLinked(d, int16_t(filter), channel);
    } else {
        // A FIR output's taps were imported: only a MIR output's taps are computed again.
        if (mode == 2) {
            ModFirMir::ComputeChannelMirResponse(d, channel);
            // The latency bytes are read after the computation. As p refers to the image and is no
            // copy, the label shows what the image holds by then.
            CW::SetCaption(Ctl::LabelLatency, 0,
                           MirLatencyText(256 * p[size_t(PF::LatencyHigh + o)] + p[size_t(PF::LatencyLow + o)]));
        }
        ModFunc::SendLowLatencyXover(d, channel);
        ModFunc::SendLowLatencyXoverLinked(d, channel);
    }
    ModGraph::RefreshChannelPlot(d, channel);
    ModFunc::AlignLinkedChannels(d);
    CW::SetChnPresetChanged(d, channel);
}

} // namespace BlockEditors
