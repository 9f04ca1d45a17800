#include "control/speakers/ModCalibrate.h"

#include "control/app/Placeholders.h"
#include "platform/ModuleState.h"

#include <map>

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

int16_t SpeakerDelaySamples(int16_t device, int speaker)
{
    Reached(Id::SpeakerDelaySamples, {device, speaker});
    return 0;
}

namespace {
std::map<int16_t, QByteArray>& CarriedSections()
{
    static std::map<int16_t, QByteArray> sections;
    return sections;
}
} // namespace

QByteArray PackChannelSpeakerData(int16_t device)
{
    Reached(Id::PackChannelSpeakerData, {device});
    const auto it = CarriedSections().find(device);
    return it != CarriedSections().end() ? it->second : QByteArray(ChannelSpeakerSectionSize, '\0');
}

void UnpackChannelSpeakerData(int16_t device, const QByteArray& section)
{
    Reached(Id::UnpackChannelSpeakerData, {device, int(section.size())});
    CarriedSections()[device] = section.leftJustified(ChannelSpeakerSectionSize, '\0', true);
}

void SetLibraryRecord(int16_t device, int record, const QByteArray& bytes, int16_t delay)
{
    Reached(Id::SetLibraryRecord, {device, record, int(bytes.size()), delay});
}

void BuildSpeakerNameList(int16_t device) { Reached(Id::BuildSpeakerNameList, {device}); }

int16_t CalibrationPeakIndex(const int32_t* tapWords, int count)
{
    int16_t best = 0;
    int32_t bestMagnitude = -1;
    for (int i = 0; i < count; ++i) {
        const int32_t word = tapWords[i] & 0xFFFFFF;
        const int32_t value = word > 8388607 ? word - 16777216 : word;
        const int32_t magnitude = value < 0 ? -value : value;
        if (magnitude > bestMagnitude) {
            bestMagnitude = magnitude;
            best = int16_t(i);
        }
    }
    return best;
}

void Reset()
{
    CarriedSections().clear();
    SpeakerWrittenFlags.fill(0);
    SpeakerWindowOpen = 0;
    CarriedSpeakerBlock.clear();
}

} // namespace ModCalibrate

QTA_MODULE_RESET(ModCalibrate);
