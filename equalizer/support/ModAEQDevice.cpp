/*
 * Sends a correction's FIR taps and IIR bands to one channel of the device, where 0 to 7 are
 * inputs and 8 to 15 outputs. UploadAeq asks for the channel's lock state, turns down locked
 * stages and passes the data to the two Build functions. Both fill the shared RxTx::BridgePayload
 * and send it at once, so one message has to be sent before the next is built. An upload that
 * fails, is refused or is declined sets UploadCancelled to -1, which TakeUploadCancelled reads and
 * clears.
 */
#include "equalizer/support/ModAEQDevice.h"

#include "amp/BridgeFrame.h"
#include "amp/ChannelCaps.h"
#include "amp/ParamBlockLayout.h"
#include "equalizer/app/WizBuild.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/ModRxTx.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/WarningDialog.h"
#include "equalizer/app/WizTunoraView.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/sessions/StoredAeq.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"

#include <algorithm>
#include <cmath>

namespace ModAEQDevice {

namespace {

namespace RxTx = Eqorra::ModRxTx;

constexpr int FirPayloadTaps = 512;
constexpr int FirPayloadBytes = FirPayloadTaps * 3;
// Marks a stage that was not asked for or that the channel's mode does not offer; UploadAeq skips
// it, whereas LockedStage makes it refuse the upload.
constexpr int NoStage = 255;
constexpr int LockedStage = 2;
constexpr int ListenPage = 3;
constexpr double TapOne = 2097152.0;   // 2^21

QString Text(const char* key)
{
    return ModLanguage::LangText(QString::fromLatin1(key));
}

// Offset in the device image of band byte `field` (0 type .. 4 gain) of band b of channel.
int PeqByte(int16_t channel, int band, int field)
{
    static const ParamField inputs[] = {ParamField::InputPeqType, ParamField::InputPeqFreqHigh,
                                        ParamField::InputPeqFreqLow, ParamField::InputPeqQ, ParamField::InputPeqGain};
    static const ParamField outputs[] = {ParamField::OutputPeqType, ParamField::OutputPeqFreqHigh,
                                         ParamField::OutputPeqFreqLow, ParamField::OutputPeqQ, ParamField::OutputPeqGain};
    const bool input = channel < 8;
    const BlockField& f = ParamBlock::Field(input ? inputs[field] : outputs[field]);
    // Outputs count from 0 in their own fields: channel 9 is looked up as output 1.
    return f.blockPos(input ? channel : channel - 8, band);
}

void SendFailed()
{
    UploadCancelled = -1;
    Dialogs::MsgBox(RxTx::FailureText(), Dialogs::Exclamation, Text("StrSTORE"));
}

} // namespace

uint8_t OutputMode(int16_t channel)
{
    return ChannelCaps::OutputModeByte(ModMain::AeqParamImage, channel);
}

FirmwareFeatures::Features Firmware()
{
    return FirmwareFeatures::Of(ModMain::AeqConnRecord.Model, ModMain::AeqInfoImage);
}

int32_t MaxPeqCount(int16_t, int16_t channel)
{
    if (WizBuild::Reduced())
        return WizBuild::Current.caps.peqBands;
    return channel >= 0 && channel <= 7 ? 12 : 8;
}

int32_t MaxFirTaps(int16_t, int16_t)
{
    if (WizBuild::Reduced())
        return WizBuild::Current.caps.firTaps;
    return FirPayloadTaps;
}

// Besides returning the band count, it sets the sample rate and gain limits of the shared IIR
// options, so the call has an effect even if its result is ignored.
int32_t IirLimits()
{
    DesignPage::CorrectionOptions::Iir.SetSampleRate(96000);
    DesignPage::CorrectionOptions::Iir.SetMaxGain(15);
    DesignPage::CorrectionOptions::Iir.SetMinGain(-15);
    return MaxPeqCount(ModMain::AeqDeviceIndex, ModMain::AeqChannel);
}

int32_t ChannelMaxTaps()
{
    return MaxFirTaps(ModMain::AeqDeviceIndex, ModMain::AeqChannel);
}

// An output in mode 0 or 2 has no FIR stage to write; inputs and outputs in other modes report 0.
int32_t FirState(int16_t, int16_t channel)
{
    if (channel >= 8 && channel <= 15) {
        const uint8_t mode = OutputMode(channel);
        return mode == 0 || mode == 2 ? NoStage : 0;
    }
    return 0;
}

int32_t IirState(int16_t, int16_t)
{
    return 0;
}

bool IsXoverFirOutput(int16_t, int16_t channel)
{
    return channel >= 8 && channel <= 15 && OutputMode(channel) == 1;
}

// Factor that brings the largest magnitude down to 4, the limit of what TapWord can hold. Taps of
// -8 and 2 give 4 / 8 = 0.5. Taps within the limit, or an empty list, give 1.
double TapScale(const std::vector<double>& taps)
{
    double smallest = 0, largest = 0;
    for (double t : taps) {
        smallest = std::min(smallest, t);
        largest = std::max(largest, t);
    }
    const double a = std::fabs(smallest), b = std::fabs(largest);
    if (a >= b && a > 4)
        return 4 / a;
    if (b >= a && b > 4)
        return 4 / b;
    return 1;
}

// Rounds to a signed 24-bit word in which 1.0 is 2097152. A scaled tap of -4 fits exactly as
// -8388608, while +4 would be 8388608 and is clamped to 8388607.
int32_t TapWord(double tap, double scale)
{
    const double w = std::nearbyint(scale * tap * TapOne);
    return int32_t(std::clamp(w, -8388608.0, 8388607.0));
}

bool BuildAeqFirMessage(int16_t device, int16_t, const std::vector<double>& taps)
{
    // only 512 taps fit the message, whatever the correction holds
    const size_t count = std::min<size_t>(taps.size(), FirPayloadTaps);
    const std::vector<double> sent(taps.begin(), taps.begin() + qsizetype(count));
    // Taken from the taps that are sent, so a large tap beyond the 512th does not shrink the
    // others.
    const double scale = TapScale(sent);
    // The message has a fixed length, so a shorter correction is padded with zeros; otherwise
    // bytes of an earlier message would go out as taps.
    std::fill(RxTx::BridgePayload.begin(), RxTx::BridgePayload.begin() + FirPayloadBytes, uint8_t(0));
    for (size_t k = 0; k < count; ++k) {
        const int32_t w = TapWord(sent[k], scale);
        // Highest byte first, in two's complement: a tap of -1 is sent as E0 00 00.
        RxTx::BridgePayload[3 * k] = uint8_t(w >> 16);
        RxTx::BridgePayload[3 * k + 1] = uint8_t(w >> 8);
        RxTx::BridgePayload[3 * k + 2] = uint8_t(w);
    }
    return RxTx::SendBridgeCommand(device, ModMain::DeviceIdByte, int16_t(BridgeCommand::FirTaps), FirPayloadBytes, 0);
}

bool BuildAeqIirMessage(int16_t device, int16_t channel, const std::vector<int32_t>& frequencies,
                        const std::vector<int32_t>& gains, const std::vector<int32_t>& qs)
{
    if (channel < 0 || channel > 15)
        return false;
    const int bands = MaxPeqCount(device, channel);
    // Index of the last band to write, limited by the shortest list and by the channel's band
    // count. Lists of 10, 10 and 9 entries with a limit of 8 give 7; an empty list gives -1 and
    // the loop below does not run.
    const int last = std::min<int>(int(std::min({frequencies.size(), gains.size(), qs.size()})), bands) - 1;
    auto& image = ModMain::AeqParamImage;
    int count = 0;
    // Packs five bytes for each band, one band after another, out of the device image; the image
    // therefore has to be updated before append is called.
    auto append = [&](int b) {
        for (int field = 0; field < 5; ++field)
            RxTx::BridgePayload[size_t(5 * count + field)] = image[size_t(PeqByte(channel, b, field))];
        ++count;
    };
    for (int b = 0; b <= last; ++b) {
        // The frequency is split over two bytes: 1000 Hz is stored as 3 and 232. Of Q and gain
        // only the low byte is kept.
        const int32_t hz = int32_t(std::nearbyint(double(frequencies[size_t(b)])));
        image[size_t(PeqByte(channel, b, 0))] = 0;
        image[size_t(PeqByte(channel, b, 1))] = uint8_t(hz >> 8);
        image[size_t(PeqByte(channel, b, 2))] = uint8_t(hz);
        image[size_t(PeqByte(channel, b, 3))] = uint8_t(qs[size_t(b)]);
        image[size_t(PeqByte(channel, b, 4))] = uint8_t(gains[size_t(b)]);
        append(b);
    }
    if (DesignPage::CorrectionOptions::ResetUnusedFilters == 1)
        for (int b = last + 1; b < bands; ++b) {
            uint8_t& gain = image[size_t(PeqByte(channel, b, 4))];
            // Sets the top bit and keeps the lower seven: 0x05 becomes 0x85, and 0x85 stays as it
            // is.
            gain = uint8_t((gain & 0x7F) + 0x80);
            append(b);
        }
    if (count == 0)
        return true;   // no band to write: the control program takes no empty list
    return RxTx::SendBridgeCommand(device, ModMain::DeviceIdByte, int16_t(BridgeCommand::PeqBands), int16_t(5 * count), 0);
}

void UploadAeq(int16_t device, int16_t channel, int16_t selector)
{
    const bool wantFir = selector == UploadFir || selector == UploadBoth;
    const bool wantIir = selector == UploadIir || selector == UploadBoth;
    int firState = wantFir ? FirState(device, channel) : NoStage;
    int iirState = wantIir ? IirState(device, channel) : NoStage;

    // a lock state that cannot be read is no reason to assume the channel unlocked
    RxTx::ChannelLockState = 0;
    if (!RxTx::SendBridgeCommand(device, ModMain::DeviceIdByte, int16_t(BridgeCommand::LockState), 0, channel)) {
        SendFailed();
        return;
    }
    // The lock state overrides what the channel's mode gave: 1 locks the IIR stage, 2 the FIR
    // stage, 3 both. This may put 0 on a stage that was not asked for, but wantFir and wantIir
    // still keep it from being sent.
    switch (RxTx::ChannelLockState) {
    case 1:
        firState = 0;
        iirState = LockedStage;
        break;
    case 2:
        firState = LockedStage;
        iirState = 0;
        break;
    case 3:
        firState = iirState = LockedStage;
        break;
    default:
        break;
    }
    // Decided before anything is written. When both stages are asked for, one locked stage stops
    // the whole upload, so the channel does not end up with half a correction.
    const bool refused = (selector == UploadFir && firState == LockedStage)
                         || (selector == UploadIir && iirState == LockedStage)
                         || (selector == UploadBoth && (firState == LockedStage || iirState == LockedStage));
    if (refused) {
        Dialogs::MsgBox(Text("StrMsgBox_23"), Dialogs::Exclamation, Text("StrSTORE"));
        UploadCancelled = -1;
        return;
    }
    const bool listen = PageSelection::CurrentPage == ListenPage;
    if (wantFir && firState != NoStage) {
        std::vector<double> taps;
        if (listen) {
            // Stored taps are 24-bit words, and those above 0x7FFFFF are negative: 0xE00000 gives
            // -(0x200000 / 2^21) = -1. This undoes TapWord at a scale of 1.
            for (int32_t w : StoredAeq::Taps)
                taps.push_back(w <= 0x7FFFFF ? w / TapOne : -((0x1000000 - w) / TapOne));
        } else {
            taps = DesignPage::CorrectionOptions::AeqFirTaps;
        }
        // Clears the mark of an earlier upload before the question and the send can set it again.
        UploadCancelled = 0;
        if (WarningDialog::WarningDontAsk == 0 && IsXoverFirOutput(device, channel)) {
            // No is preset, so the upload stops unless the dialog changes the answer, and also
            // when there is no window to ask in.
            WarningDialog::WarningAnswer = WarningDialog::No;
            if (WizTunoraView* view = View())
                view->ShowWarningDialog();
            if (WarningDialog::WarningAnswer == WarningDialog::No) {
                UploadCancelled = -1;
                return;
            }
        }
        if (!BuildAeqFirMessage(device, channel, taps)) {
            SendFailed();
            return;
        }
    }
    // Comes after the FIR part, so a declined warning or a failed FIR message returns before any
    // band is written.
    if (wantIir && iirState != NoStage) {
        const bool sent = listen ? BuildAeqIirMessage(device, channel, StoredAeq::Frequencies,
                                                      StoredAeq::Gains, StoredAeq::Qs)
                                 : BuildAeqIirMessage(device, channel, DesignPage::CorrectionOptions::AeqIirFrequencies,
                                                      DesignPage::CorrectionOptions::AeqIirGains, DesignPage::CorrectionOptions::AeqIirQs);
        if (!sent) {
            SendFailed();
            return;
        }
    }
    if (!listen)
        Dialogs::MsgBox(Text("StrMsgBox_24"), Dialogs::Information, Text("StrSTORE"));
}

// Reading clears the mark, so one cancelled upload is reported once.
bool TakeUploadCancelled()
{
    const bool cancelled = UploadCancelled != 0;
    UploadCancelled = 0;
    return cancelled;
}

void Reset()
{
    UploadCancelled = 0;
}

} // namespace ModAEQDevice

QTA_MODULE_RESET(ModAEQDevice);
