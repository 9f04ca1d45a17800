#include "control/speakers/ModCalibrate.h"

#include "control/app/Placeholders.h"
#include "platform/ModuleState.h"

namespace ModCalibrate {

using Placeholders::Id;
using Placeholders::Reached;

void ResetDeviceSpeakers(int16_t device) { Reached(Id::ResetDeviceSpeakers, {device}); }
void ResetSpeakerLists(int16_t device) { Reached(Id::ResetSpeakerLists, {device}); }
void ResetSpeakerDelays(int16_t device) { Reached(Id::ResetSpeakerDelays, {device}); }

QByteArray PackSpeakerData()
{
    Reached(Id::PackSpeakerData);
    return CarriedSpeakerBlock;
}

void UnpackSpeakerData(const QByteArray& block)
{
    Reached(Id::UnpackSpeakerData, {int(block.size())});
    CarriedSpeakerBlock = block;
}

void ReadSpeakerLibrary(int16_t device) { Reached(Id::ReadSpeakerLibrary, {device}); }
void ReadSpeakerDelays(int16_t device, int16_t speaker) { Reached(Id::ReadSpeakerDelays, {device, speaker}); }
void ValidateSpeakerLibrary(int16_t device) { Reached(Id::ValidateSpeakerLibrary, {device}); }
void ReadChannelCalibration(int16_t device) { Reached(Id::ReadChannelCalibration, {device}); }

int16_t WriteSpeakerDataToDevice(int16_t device)
{
    Reached(Id::WriteSpeakerDataToDevice, {device});
    return 0;
}

void ShowChannelSpeaker(int16_t device, int16_t output) { Reached(Id::ShowChannelSpeaker, {device, output}); }
void BuildSpeakerNameList(int16_t device) { Reached(Id::BuildSpeakerNameList, {device}); }
void ShowSpeakerLibrary(int16_t device, int16_t output) { Reached(Id::ShowSpeakerLibrary, {device, output}); }

QString SpeakerName(int16_t device, int16_t speaker)
{
    Reached(Id::SpeakerName, {device, speaker});
    return speaker == 0 ? QStringLiteral("GENERIC") : QString();
}

QString SpeakerDelayText(int16_t device, int16_t speaker)
{
    Reached(Id::SpeakerDelayText, {device, speaker});
    return QString();
}

void RefreshListLibrary(int16_t device) { Reached(Id::RefreshListLibrary, {device}); }

void EnableCalibrationWindows(int16_t device, bool enabled)
{
    Reached(Id::EnableCalibrationWindows, {device, enabled ? 1 : 0});
}

void Reset()
{
    SpeakerWindowOpen = 0;
    CarriedSpeakerBlock.clear();
}

} // namespace ModCalibrate

QTA_MODULE_RESET(ModCalibrate);
