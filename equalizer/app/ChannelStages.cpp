/*
 * Reads the capabilities of the equalizer's channel, shows them in the window and switches the
 * channel's two stages. State lives in the parameter image AeqParamImage, where each stage has one
 * bit per channel; a bit of 1 means the stage is off, and the buttons show the inverse. A click
 * first asks for the lock state, then changes the image bit, sends the new bit over the bridge and
 * puts the old byte back when the send fails. A change notice runs captions, correction limits and
 * buttons again from the image.
 */
#include "equalizer/app/ChannelStages.h"

#include "amp/ByteBits.h"
#include "amp/ParamBlockLayout.h"
#include "equalizer/app/BridgeLink.h"
#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/ModRxTx.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/WizBuild.h"
#include "equalizer/app/WizTunoraView.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/support/ModAEQDevice.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"

namespace ChannelStages {

namespace {

namespace RxTx = Eqorra::ModRxTx;

constexpr uint8_t FirOutputMode = 1;
// The lock state that Locked reads as both stages locked: 1 locks the IIR stage, 2 the FIR stage,
// 3 both.
constexpr int LockedBoth = 3;

QString StageCaption(Stage stage)
{
    return stage == Iir ? QStringLiteral("IIR") : QStringLiteral("FIR");
}

bool Locked(Stage stage, int lockState)
{
    return stage == Iir ? (lockState == 1 || lockState == 3) : (lockState == 2 || lockState == 3);
}

// The button status is the inverse of the stored bit, because bit 1 means the stage is off: bit 0
// gives status 1, the active look, and bit 1 gives status 0. Without a view nothing is drawn.
void ShowStage(Stage stage, int bit)
{
    if (WizTunoraView* view = View())
        view->ShowStageButton(stage, 1 - bit, StageCaption(stage));
}

// What failed and why, with the choice to send the request again (true).
bool TryAgain(const QString& what)
{
    const QString text = what + QStringLiteral("\r\n") + RxTx::FailureText() + QStringLiteral("\r\n\r\nTry again?");
    return Dialogs::MsgBox(text, Dialogs::YesNo | Dialogs::Exclamation, QStringLiteral("Enable")) == Dialogs::Yes;
}

// Steps 4 to 6 of a click for one stage: the new bit goes to the amplifier first; when it was
// not taken, the bit and the button stay as they were and the user is told.
bool SwitchStage(Stage stage, int newBit)
{
    int offset = 0, bit = 0;
    const int16_t channel = ModMain::AeqChannel;
    // A channel without this stage counts as done, so a linked click on an output without a FIR
    // stage ends quietly and sends nothing.
    if (!StageBit(stage, channel, offset, bit))
        return true;
    uint8_t& byte = ModMain::AeqParamImage[size_t(offset)];
    // The whole byte is kept because it holds the bits of eight channels; writing it back after a
    // failed send restores the state exactly.
    const uint8_t before = byte;
    ModCommon::SetByteBit(bit, newBit, byte);
    const auto command = stage == Iir ? BridgeCommand::IirEnable : BridgeCommand::FirEnable;
    const QString failed = QStringLiteral("%1 could not be switched %2.")
                               .arg(StageCaption(stage), newBit == 1 ? QStringLiteral("off") : QStringLiteral("on"));
    bool sent = false;
    // The send repeats for as long as the user answers yes; the loop ends with sent true, or with
    // sent false once the user gives up.
    do {
        sent = RxTx::SendBridgeCommand(ModMain::AeqDeviceIndex, ModMain::DeviceIdByte, int16_t(command), 0,
                                       int16_t(newBit));
    } while (!sent && TryAgain(failed));
    if (!sent) {
        byte = before;
        // The button is redrawn from the restored byte, so that it agrees with the image again.
        ShowStage(stage, ModCommon::TestByteBit(bit, byte));
        return false;
    }
    ShowStage(stage, newBit);
    return true;
}

} // namespace

// The reduced build takes the capabilities handed over in WizBuild::Current; otherwise they follow
// from the channel number and its output mode.
ChannelCaps CapsOf(int16_t channel)
{
    if (WizBuild::Reduced())
        return WizBuild::Current.caps;
    return ChannelCaps::For(channel, ModAEQDevice::OutputMode(channel));
}

// The enable byte of a stage in the parameter image and the channel's bit in it (bit c of an
// input, bit c - 8 of an output).
bool StageBit(Stage stage, int16_t channel, int& offset, int& bit)
{
    if (channel >= 0 && channel <= 7) {
        offset = stage == Iir ? ParamBlock::Field(ParamField::InputEqBypassBits).offset : ParamBlock::Field(ParamField::InputFirEnableBits).offset;
        bit = channel;
        return true;
    }
    if (channel >= 8 && channel <= 15) {
        // The output mode is asked for the FIR stage only, so an output's IIR bit is found in
        // every mode. Example: channel 10 gives bit 2 of the output byte, and its FIR stage exists
        // only in mode 1.
        if (stage == Fir && ModAEQDevice::OutputMode(channel) != FirOutputMode)
            return false;
        offset = stage == Iir ? ParamBlock::Field(ParamField::OutputEqBypassBits).offset : ParamBlock::Field(ParamField::OutputFirEnableBits).offset;
        bit = channel - 8;
        return true;
    }
    return false;
}

// Yields 0 as well when the channel has no such stage, so a caller that must tell the two cases
// apart has to ask StageBit.
int StageValue(Stage stage, int16_t channel)
{
    int offset = 0, bit = 0;
    if (!StageBit(stage, channel, offset, bit))
        return 0;
    return ModCommon::TestByteBit(bit, ModMain::AeqParamImage[size_t(offset)]);
}

QString ChannelCaption(int16_t channel)
{
    // A channel outside the label table gets an empty name, leaving just the prefix.
    const QString name = channel >= 0 && channel < int(ModAEQPlotCalcolate::ChannelLabels.size())
                             ? ModAEQPlotCalcolate::ChannelLabels[size_t(channel)]
                             : QString();
    return (channel <= 7 ? QStringLiteral("Inp CH-") : QStringLiteral("Out CH-")) + name;
}

void ShowChannelCapabilities(int16_t, int16_t channel)
{
    const ChannelCaps caps = CapsOf(channel);
    // the control program's build shows fixed English texts
    const QString none = WizBuild::Reduced() ? QStringLiteral("Not Available") : ModLanguageStrings::StrNotAvailable;
    const QString taps = caps.firTaps > 0 ? QStringLiteral("Max %1 Taps").arg(caps.firTaps) : none;
    // The full build prints the band count even when it is 0; the reduced build shows the
    // not-available text instead.
    const QString peq = caps.peqBands > 0 || !WizBuild::Reduced() ? QStringLiteral("Max %1 PEQ").arg(caps.peqBands) : none;
    if (WizTunoraView* view = View())
        view->ShowChannelCaptions(ChannelCaption(channel), peq, taps);
}

int32_t AllowedCorrection(int16_t, int16_t channel)
{
    return CapsOf(channel).correction;
}

void LoadInfoDevice()
{
    const int32_t code = AllowedCorrection(ModMain::AeqDeviceIndex, ModMain::AeqChannel);
    const int type = DesignPage::CorrectionOptions::CorrectionType;
    // Code 1 moves types 0 and 2 to type 1, and code 0 moves types 1 and 2 to type 0. Code 2 fits
    // neither branch, so the user's choice stays.
    if (code == 1 && (type == 0 || type == 2))
        DesignPage::CorrectionOptions::LabelSelCorr_Click(1);
    else if (code == 0 && (type == 1 || type == 2))
        DesignPage::CorrectionOptions::LabelSelCorr_Click(0);
    // Both limits are set again even when the type stays, since another channel can have other
    // capabilities.
    DesignPage::CorrectionOptions::SetLimitFIRTap();
    DesignPage::CorrectionOptions::SetLimitNrIIR();
}

void RefreshEnableButtons()
{
    WizTunoraView* view = View();
    const int16_t channel = ModMain::AeqChannel;
    if (!view || channel < 0 || channel > 15)
        return;
    const bool hasFir = channel <= 7 || ModAEQDevice::OutputMode(channel) == FirOutputMode;
    view->ShowFirStageControls(hasFir);
    ShowStage(Iir, StageValue(Iir, channel));
    // Without a FIR stage its controls have just been hidden, so the FIR button and the link
    // picture need no refresh.
    if (!hasFir)
        return;
    ShowStage(Fir, StageValue(Fir, channel));
    view->ShowLinkPicture(StageLinkFlag);
}

void UCBtnByp_Click(int index)
{
    const Stage stage = index == 0 ? Iir : Fir;
    bool read = false;
    for (;;) {
        // Cleared before each query, so an earlier channel's lock state is not taken for this
        // one's.
        RxTx::ChannelLockState = 0;
        read = RxTx::SendBridgeCommand(ModMain::AeqDeviceIndex, ModMain::DeviceIdByte,
                                       int16_t(BridgeCommand::LockState), 0, ModMain::AeqChannel);
        if (read || !TryAgain(QStringLiteral("The lock state of the channel could not be read.")))
            break;
    }
    // A lock state that cannot be read may not open a locked stage.
    if (!read) {
        RxTx::ChannelLockState = LockedBoth;
        return;
    }
    if (Locked(stage, RxTx::ChannelLockState)) {
        Dialogs::MsgBox(QStringLiteral("Locked"), Dialogs::Exclamation, QStringLiteral("Enable"));
        return;
    }
    int offset = 0, bit = 0;
    if (!StageBit(stage, ModMain::AeqChannel, offset, bit))
        return;
    // The new bit is worked out once, from the clicked stage. A linked partner is set to that
    // value, not toggled: with IIR at 0 and FIR at 1, a click on IIR leaves both at 1.
    const int newBit = 1 - ModCommon::TestByteBit(bit, ModMain::AeqParamImage[size_t(offset)]);
    if (!SwitchStage(stage, newBit))
        return;
    if (StageLinkFlag)
        SwitchStage(stage == Iir ? Fir : Iir, newBit);
}

void ImageBypBtnLink_Click()
{
    StageLinkFlag = !StageLinkFlag;
    if (WizTunoraView* view = View())
        view->ShowLinkPicture(StageLinkFlag);
}

void OnDeviceChanged()
{
    const int page = PageSelection::CurrentPage;
    if (page != 2 && page != 3)
        return;
    // The message is skipped only when the first flag is set alone; the refresh below runs either
    // way.
    if (!(BridgeLink::ChangeBit0 && !BridgeLink::ChangeBit1)) {
        const auto& texts = ModLanguageStrings::StrMsgBox;
        Dialogs::MsgBox(texts[23] + QStringLiteral("\r\n") + texts[24], Dialogs::Exclamation,
                        ModLanguageStrings::StrIRTitleFrame[8]);
    }
    ShowChannelCapabilities(ModMain::AeqDeviceIndex, ModMain::AeqChannel);
    LoadInfoDevice();
    RefreshEnableButtons();
}

void Reset()
{
    StageLinkFlag = false;
    ChannelTapLimit = 0;
    ChannelPeqLimit = 0;
}

} // namespace ChannelStages

QTA_MODULE_RESET(ChannelStages);
