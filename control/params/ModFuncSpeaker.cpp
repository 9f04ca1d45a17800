/*
 * Stores, sends and draws the load code of each amplifier output, together with the bridge state
 * of output pairs. A code is four bits wide, two outputs to a byte, and the same packing serves
 * the image, the copy reported by the amplifier and the load copy. A reported change is compared
 * with the image, stored, drawn and marked as a preset change, in that order, because
 * ShowSpeakerDrive reads the image. Drawing depends on the model: 35 and 37 have bridgeable pairs,
 * the others from 32 to 41 are drawn output by output.
 */
#include "control/params/ModFuncSpeaker.h"

#include "amp/DeviceCommand.h"
#include "control/device/ModDevice.h"
#include "control/params/BlockFrame.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncNames.h"
#include "control/params/ModFuncPages.h"
#include "control/params/ParamDeps.h"
#include "control/params/ParamLists.h"
#include "control/programs/ModFuncPrograms.h"
#include "control/speakers/ModCalibrate.h"

namespace ModFunc {

namespace {

// Colours hold red in the lowest byte, so 0x0080FF is red 255, green 128, blue 0.
constexpr uint32_t Dark = 0x404040;
constexpr uint32_t Orange = 0x0080FF;
// The order is the load code itself: 0 is 8 ohm, 1 is 100, 2 is 70, 3 is 4 ohm and 4 is 2 ohm.
// DrawOutput compares the index with the code, so reordering would light the wrong indicator.
constexpr Ctl Shapes[5] = {Ctl::ShapeSpeakerDrive8Ohm, Ctl::ShapeSpeakerDrive100, Ctl::ShapeSpeakerDrive70,
                               Ctl::ShapeSpeakerDrive4Ohm, Ctl::ShapeSpeakerDrive2Ohm};

// Even outputs use the low half of the byte, odd ones the high half; output 5 is the high half of
// byte 2.
int Nibble(uint8_t byte, int o) { return (o % 2 == 0) ? (byte & 0x0F) : (byte >> 4); }
void PutNibble(uint8_t& byte, int o, int code)
{
    // Cut to four bits so that a larger code cannot spill into the neighbouring output. Code 4 for
    // an odd output turns 0x31 into 0x41.
    code &= 0x0F;
    byte = uint8_t(o % 2 == 0 ? (byte & 0xF0) | code : (byte & 0x0F) | (code << 4));
}

// Caption, the five indicators and the speaker caption of output x for the code shown.
void DrawOutput(int16_t device, int x, int shown, uint32_t lit)
{
    CW::Set(Ctl::UCBlockOut, x, Prop::SpeakerDrive, ParamLists::LoadTypeName(shown));
    // Code 5 matches no index, so all five indicators go dark and the speaker name becomes dashes.
    for (int k = 0; k < 5; ++k)
        CW::Set(Shapes[k], x, Prop::FillColor, int(k == shown ? lit : Dark));
    QString name;
    QString delay;
    if (shown == 5) {
        name = QStringLiteral("---------");
    } else {
        const int speaker = P(device, PF::Speaker + x);
        name = ModCalibrate::SpeakerName(device, int16_t(speaker));
        delay = ModCalibrate::SpeakerDelayText(device, int16_t(speaker));
    }
    CW::Set(Ctl::UCBlockOut, x, Prop::SpeakerCaption, QVariantList{name, delay});
}

} // namespace

// A bad output or slot returns 0, which is also the code for 8 ohm, so the result does not tell
// the two apart.
int16_t GetSpeakerDrive(int16_t device, int16_t o)
{
    if (o < 0 || o > 7 || !ParamDeps::ValidSlot(device))
        return 0;
    return int16_t(Nibble(P(device, PF::SpeakerDrive + o / 2), o));
}

void SetSpeakerDrive(int16_t device, int16_t o, int16_t code)
{
    if (o < 0 || o > 7 || !ParamDeps::ValidSlot(device))
        return;
    PutNibble(P(device, PF::SpeakerDrive + o / 2), o, code);
}

// The device argument has no effect; the code is read from the copy that CP gives.
int16_t GetSyncSpeakerDrive(int16_t, int16_t o)
{
    return (o < 0 || o > 7) ? 0 : int16_t(Nibble(ParamDeps::CP(PF::SpeakerDrive + o / 2), o));
}

int16_t GetLoadSpeakerDrive(int16_t, int16_t o)
{
    return (o < 0 || o > 7) ? 0 : int16_t(Nibble(ParamDeps::LoadCopy(PF::SpeakerDrive + o / 2), o));
}

void SetLoadSpeakerDrive(int16_t, int16_t o, int16_t code)
{
    if (o >= 0 && o <= 7)
        PutNibble(ParamDeps::LoadCopy(PF::SpeakerDrive + o / 2), o, code);
}

void SendSpeakerDrive(int16_t device, int16_t o)
{
    if (o < 0 || o > 7 || !ParamDeps::ValidSlot(device))
        return;
    int code = GetSpeakerDrive(device, o);
    if (!ParamDeps::FirmwareFeature(device) && code == 4)
        code = 0;   // the image keeps 4; the next redraw corrects it
    // Four bits can hold 6..15 as well; such a code is neither sent nor marked as a preset change.
    if (code > 5)
        return;     // not a load the amplifier knows
    Send(device, CmdSpeakerDrive, uint8_t(o), uint8_t(code));
    ParamDeps::MarkPresetChanged(device, o);
}

void ShowSpeakerDrive(int16_t device, int16_t o)
{
    if (o < 0 || o > 7 || !ParamDeps::ValidSlot(device))
        return;
    int code = GetSpeakerDrive(device, o);
    // Without the firmware feature the 2 ohm code is replaced by 8 ohm in the image too, before
    // the model is looked at, so this drawing function can change stored data.
    if (!ParamDeps::FirmwareFeature(device) && code == 4) {
        code = 0;
        SetSpeakerDrive(device, o, 0);
    }
    switch (ParamDeps::Model(device)) {
    case 32: case 33: case 34: case 36: case 38: case 39: case 40: case 41: {
        uint32_t lit = Orange;
        if (ParamDeps::NoLoadDetection(device) == 1) {
            const int status = ParamDeps::LoadCheckStatus(device, o);
            // An output marked as having no load gets the dark colour even for its selected
            // indicator, so none of its five stands out.
            lit = ParamDeps::NoLoadMark(device, o) == 1
                      ? Dark
                      : ParamLists::LoadStatusColour(status);
        }
        DrawOutput(device, o, code, lit);
        break;
    }
    case 35: case 37: {
        if (!IsOutputBridged(device, o)) {
            // A line output on an unbridged output shows as 8 ohm; the stored code stays.
            DrawOutput(device, o, (code == 1 || code == 2) ? 0 : code, Orange);
        } else if (o % 2 == 0) {
            const int shown = code == 4 ? 0 : code;   // a bridged pair is never shown as 2 ohm
            DrawOutput(device, o, shown, Orange);
            DrawOutput(device, o + 1, shown, Orange);
        }
        break;
    }
    default:
        break;
    }
}

void SyncSpeakerDriveFromDevice(int16_t device, int16_t o)
{
    if (!ParamDeps::SyncAllowed(device) || o < 0 || o > 7)
        return;
    const int16_t reported = GetSyncSpeakerDrive(device, o);
    // An unchanged code ends here, so repeated syncs neither redraw nor mark the preset.
    if (reported == GetSpeakerDrive(device, o))
        return;
    SetSpeakerDrive(device, o, reported);
    ShowSpeakerDrive(device, o);
    ParamDeps::MarkPresetChanged(device, o);
}

int16_t IsOutputBridged(int16_t device, int16_t o)
{
    if (o < 0 || o > 7 || !ParamDeps::ValidSlot(device))
        return 0;
    // One bit serves a pair: outputs 4 and 5 both read bit 2.
    return int16_t(Bit(P(device, PF::BridgeBits), o / 2));
}

void ShowBridgeMode(int16_t device)
{
    if (!ParamDeps::ValidSlot(device))
        return;
    const int model = ParamDeps::Model(device);
    // At most four pairs; four outputs give two.
    const int pairs = std::min(OutputCount(device) / 2, 4);
    if (model == 35 || model == 37) {
        for (int k = 0; k < pairs; ++k) {
            const int b = IsOutputBridged(device, int16_t(2 * k));
            CW::Set(Ctl::ShapeBridge, 2 * k, Prop::FillColor, b ? 0x00FF00 : int(Dark));
            CW::Set(Ctl::ShapeBridge, 2 * k + 1, Prop::FillColor, b ? 0x00FF00 : int(Dark));
            CW::Set(Ctl::UCBlockOut, 2 * k + 1, Prop::Bridge, b);
            CW::SetVisible(Ctl::LineBridge, k, b == 1);
            CW::Invoke(Ctl::UCBtnPage1, 0, Method::Upload, {device, Page(device)});
            for (Ctl control : {Ctl::FrameGainSl, Ctl::LabelGainSl, Ctl::ImgMuteG})
                CW::SetVisible(control, 2 * k + 9, b == 0);
        }
    } else if (model >= 32 && model <= 41) {
        // Puts back the unbridged look, which a model 35 or 37 shown earlier may have left on
        // these controls.
        for (int k = 0; k < pairs; ++k) {
            CW::Set(Ctl::UCBlockOut, 2 * k + 1, Prop::Bridge, 0);
            CW::SetVisible(Ctl::LineBridge, k, false);
            for (Ctl control : {Ctl::FrameGainSl, Ctl::LabelGainSl, Ctl::ImgMuteG})
                CW::SetVisible(control, 2 * k + 9, true);
        }
    }
    SetLevelMeterScaleByModel(device);
    ShowThresholdUnitsByModel(device);
    AlignLinkedChannels(device);
}

} // namespace ModFunc
