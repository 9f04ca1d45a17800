// Bringing a channel preset of another amplifier model onto the target's scales: threshold
// levels, the HF limiter value, the split frequency and the speaker drive, and the load
// dialog's speaker and drive choices, all in the parameter loading copy.
#include "control/speakers/ModPresetChannel.h"

#include "control/device/ModCommon.h"
#include "control/device/ModVar.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"
#include "control/programs/ModPrograms.h"
#include "control/programs/ProgramRules.h"
#include "control/speakers/PresetLoadDialog.h"

#include <algorithm>
#include <cmath>

namespace ModPresetChannel {

namespace {

// Per-model dB scales. A threshold code counts 0.2 dB steps up from levelBase, and results are
// held to levelBottom..levelTop. The HF value runs the other way: hfA stands for hfTop dB and each
// step above it is 0.1 dB lower, for hfN steps at most. hfBottom and hfRangeTop limit a converted
// HF level and need not match the ends of that scale.
struct ModelScale {
    int levelBase, levelBottom, levelTop;   // threshold levels, dB
    int hfA, hfTop, hfN, hfBottom, hfRangeTop;
};

// Model codes 32..41.
constexpr ModelScale Scales[10] = {
    {16, 16, 46, 20, 46, 250, 21, 46}, {9, 9, 40, 8, 40, 260, 14, 40},   {14, 14, 44, 20, 44, 250, 19, 44},
    {11, 11, 42, 20, 44, 250, 19, 44}, {11, 11, 42, 4, 42, 260, 16, 42}, {11, 11, 42, 8, 40, 260, 19, 44},
    {16, 16, 46, 20, 46, 250, 21, 46}, {16, 16, 46, 20, 46, 250, 21, 46}, {16, 14, 46, 20, 46, 250, 19, 46},
    {16, 16, 46, 20, 46, 250, 21, 46}};

// A model code outside 32..41 takes the scale of the nearer end, so the index stays inside the
// table.
const ModelScale& ScaleOf(int model) { return Scales[std::clamp(model, 32, 41) - 32]; }

uint8_t& L(int offset) { return ModPrograms::ParamLoadCopy[size_t(offset)]; }

// Threshold bytes hold the code plus 15, which leaves room for negative codes: byte 5 is code -10,
// 2 dB below levelBase. The byte is rewritten in place, so a second call would convert it twice.
void ConvertThresholdByte(int offset, int source, int target)
{
    L(offset) = uint8_t(std::clamp(ConvertLevelCode(int(L(offset)) - 15, source, target) + 15, 0, 255));
}

} // namespace

int ConvertLevelCode(int code, int sourceModel, int targetModel)
{
    // targetModel supplies only the limits here; OutputLevelIndex does the encoding. Code 50 of
    // model 32 is 50 / 5 + 16 = 26 dB.
    const ModelScale& t = ScaleOf(targetModel);
    const double level = std::clamp(code / 5.0 + ScaleOf(sourceModel).levelBase, double(t.levelBottom), double(t.levelTop));
    return ModCommon::OutputLevelIndex(level, 5);
}

double HfValueToLevel(int value, int model)
{
    const ModelScale& m = ScaleOf(model);
    // Values outside the scale count as its nearest end. On model 32, value 120 is 100 steps below
    // 46 dB, so 36.0 dB.
    const int steps = std::clamp(value - m.hfA, 0, m.hfN);
    return (m.hfTop * 10 - steps) / 10.0;
}

// Walks up from the lowest level to the first one equal to or above the wanted level. A level
// below the scale gives hfA + hfN, one above it gives hfA. On model 32, 36.04 dB stops at 36.1 (k
// = 99), lies nearer 36.0 and returns 20 + 100 = 120.
int HfLevelToValue(double level, int model)
{
    // Levels in tenths of a dB, from the lowest (n steps below the top) upwards.
    const ModelScale& m = ScaleOf(model);
    const double x = level * 10.0;
    // The tolerance absorbs floating-point error in level * 10, for equal levels and for ties.
    constexpr double Same = 1e-6;
    for (int k = m.hfN; k >= 0; --k) {
        const double here = m.hfTop * 10.0 - k;
        if (std::abs(here - x) < Same)
            return m.hfA + k;
        if (here > x) {
            if (k == m.hfN)
                return m.hfA + k;
            // Nearer of this level and the one below; the lower one on a tie.
            return m.hfA + ((x - (here - 1)) <= (here - x) + Same ? k + 1 : k);
        }
    }
    return m.hfA;
}

int ConvertHfThreshold(int value, int sourceModel, int targetModel)
{
    const ModelScale& t = ScaleOf(targetModel);
    double level = HfValueToLevel(value, sourceModel);
    level = std::max(std::min(level, double(t.hfRangeTop)), double(t.hfBottom));
    return HfLevelToValue(level, targetModel);
}

int MapSpeakerDrive(int code, int targetModel, bool flag)
{
    return PresetLoadDialog::CheckSpeakerDrive(code, targetModel, flag) ? code : 0;
}

// Works in place on output a's fields, so it may run only once per loaded preset. The device must
// be a valid slot, since it indexes DeviceConn directly.
void PrepareOtherModel(int16_t device, int a, int b, int presetModel)
{
    const int target = ModVar::DeviceConn[size_t(device)].Model;
    ConvertThresholdByte(PF::OutputCmpThreshold + a, presetModel, target);
    ConvertThresholdByte(PF::LimThreshold + a, presetModel, target);
    // The low-band threshold is converted before the two rules run, so they see the copy with
    // levels already on the target's scale.
    if (a < PresetOutputs) {
        ConvertThresholdByte(PF::LowBandThreshold + a, presetModel, target);
        if (!ParamDeps::IndependentBandThresholds(device))
            ProgramRules::RaiseHighBandThreshold(ModPrograms::ParamLoadCopy.data(), a);
        ProgramRules::MendSplitFrequency(ModPrograms::ParamLoadCopy.data(), a, {});
    }
    // The HF value needs two bytes because it can pass 255: 20 + 250 = 270 is stored as 1 and 14.
    const int w = ConvertHfThreshold(L(PF::HfThresholdHigh + a) * 256 + L(PF::HfThresholdLow + a), presetModel, target);
    L(PF::HfThresholdHigh + a) = uint8_t(w >> 8);
    L(PF::HfThresholdLow + a) = uint8_t(w & 0xFF);

    const PresetLoadDialog::Options& o = PresetLoadDialog::Current;
    if (o.driveOption & PresetLoadDialog::ConfirmedMark) {
        // The mask drops both marks and leaves the choice: 192 (128 + 64) gives 0, the preset's
        // drive, and 129 gives 1, the drive output b has now. An unconfirmed option leaves the
        // field as loaded.
        const int choice = o.driveOption & 0x3F;
        const int code = choice == 1 ? ModFunc::GetSpeakerDrive(device, int16_t(b))
                                     : MapSpeakerDrive(ModFunc::GetLoadSpeakerDrive(device, int16_t(a)), target, false);
        ModFunc::SetLoadSpeakerDrive(device, int16_t(a), int16_t(code));
    }
    if (o.speakerOption & PresetLoadDialog::ConfirmedMark) {
        const int choice = o.speakerOption & 0x3F;
        // Choice 0 stores speaker index 0, which the dialog names GENERIC; otherwise output b
        // keeps the index it has now.
        L(PF::Speaker + a) = choice == 0 ? 0 : ModVar::ParamByte(device, ParamField::SpeakerIndex, b);
    }
}

} // namespace ModPresetChannel
