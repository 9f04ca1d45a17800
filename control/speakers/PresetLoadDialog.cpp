/*
 * Compares a loaded preset with the output it is meant for and records which speaker and drive the
 * user wants to keep. The constructor takes its input from the shared Current options, the
 * parameter loading copy and the speaker staging area, so these must be filled before a Dialog is
 * created. It works out the display rows and preselects both choices, which the Choose methods may
 * then change. Continue writes the choices back into Current, where the model conversion picks
 * them up.
 */
#include "control/speakers/PresetLoadDialog.h"

#include "control/app/OptionLists.h"
#include "control/device/ModVar.h"
#include "control/params/ModFuncSpeaker.h"
#include "amp/ParamFields.h"
#include "control/programs/ModPrograms.h"
#include "control/speakers/ModCalibrate.h"

#include <algorithm>

namespace PresetLoadDialog {

namespace {

QString ModelName(int model)
{
    return model >= 0 && model < int(OptionLists::ModelNames.size()) ? OptionLists::ModelNames[size_t(model)] : QString();
}

QString DriveName(int code)
{
    return code >= 0 && code < int(OptionLists::LoadTypeNames.size()) ? OptionLists::LoadTypeNames[size_t(code)] : QString();
}

// Turns channels 8..15 into output indexes 0..7; other channels are clamped, so the result can
// index per-output arrays.
int OutputOf(int channel) { return std::clamp(channel - 8, 0, 7); }

} // namespace

// The flag matters only for models 35 and 37: with it set they refuse code 4, without it codes 1
// and 2. An unknown model accepts nothing.
bool CheckSpeakerDrive(int code, int model, bool flag)
{
    if (code < 0 || code > 5)
        return false;
    switch (model) {
    case 32: case 34: case 38: case 39: case 40: case 41:
        return code != 4;
    case 33: case 36:
        return code != 1;
    case 35: case 37:
        return flag ? code != 4 : code != 1 && code != 2;
    default:
        return false;
    }
}

const std::array<QString, Dialog::Rows>& Dialog::RowCaptions()
{
    static const std::array<QString, Rows> captions{
        QStringLiteral("Channel preset created by:"), QStringLiteral("Speaker used:"),
        QStringLiteral("Speaker Drive:"),             QStringLiteral("Load channel preset to:"),
        QStringLiteral("Selected output channel :"),  QStringLiteral("Current Speaker used"),
        QStringLiteral("Current Speaker Drive:")};
    return captions;
}

Dialog::Dialog()
{
    const Options& o = Current;
    const int16_t device = o.device;
    const int a = OutputOf(o.presetChannel), b = OutputOf(o.targetChannel);
    // Without a valid slot the model stays 0, which no drive code passes, so the dialog still
    // opens with the device rows empty.
    const bool valid = ModVar::ValidSlot(device);
    const int loadedSpeaker = ModPrograms::ParamLoadCopy[size_t(PF::Speaker + a)];
    // Staging is indexed by the target output b, while the loading copy is read at the preset's
    // output a.
    const auto& staged = ModCalibrate::SpeakerStaging[size_t(b)];
    const int presetDrive = valid ? ModFunc::GetLoadSpeakerDrive(device, int16_t(a)) : 0;
    const int model = valid ? ModVar::DeviceConn[size_t(device)].Model : 0;
    values_[0] = ModelName(o.presetModel);
    values_[1] = loadedSpeaker == 0
                     ? QStringLiteral("GENERIC")
                     : ModCalibrate::BytesToName(std::span<const uint8_t>(staged.data() + SpeakerLayout::Staging::Name,
                                                                          SpeakerLayout::NameBytes));
    values_[2] = DriveName(presetDrive);
    values_[3] = ModelName(model);
    values_[4] = QStringLiteral("OUT") + QString::number(o.targetChannel - 7);
    values_[5] = valid ? ModCalibrate::SpeakerName(device, ModVar::ParamByte(device, ParamField::SpeakerIndex, b)) : QString();
    values_[6] = valid ? DriveName(ModFunc::GetSpeakerDrive(device, int16_t(b))) : QString();

    // A refused drive is offered as code 0, matching what MapSpeakerDrive would store, and the
    // output's current drive is preselected instead.
    accepted_ = CheckSpeakerDrive(presetDrive, model, false);
    presetDrive_ = DriveName(accepted_ ? presetDrive : 0);
    drive_ = accepted_ ? 0 : 1;
    // Speakers are compared by displayed name, not index; differing names preselect the current
    // speaker.
    speaker_ = values_[5] != values_[1] ? 1 : 0;
}

void Dialog::ChooseSpeaker(int index) { speaker_ = index == 0 ? 0 : 1; }
void Dialog::ChooseDrive(int index) { drive_ = index == 0 ? 0 : 1; }

// With the current speaker and an accepted preset drive chosen, the options become 1 + 128 = 129
// and 0 + 128 + 64 = 192.
void Dialog::Continue()
{
    Current.speakerOption = int16_t(speaker_ + ConfirmedMark);
    Current.driveOption = int16_t(drive_ + ConfirmedMark + (accepted_ ? AcceptedMark : 0));
    Current.result = -1;
}

// Both option fields keep their earlier values, so result alone tells that the dialog was aborted.
void Dialog::Abort() { Current.result = 0; }

} // namespace PresetLoadDialog
