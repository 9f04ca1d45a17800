// Presets of another model: the conversions on a table of model pairs, the speaker-drive rule,
// the load dialog's rows and choices, and a load through the dialog on the emulated amplifier.
#include "PresetsFixture.h"

#include "control/params/ModFuncSpeaker.h"
#include "control/speakers/ModPresetChannel.h"

#include <cmath>

namespace {

using namespace ModPresetChannel;

TEST(PresetConversion, LevelCodesAndHfValuesMoveToTheTargetScale)
{
    ModVar::DeviceConn[1].Model = 34;
    ModDevice::EditorDevice = 1;
    const struct {
        int byte, from, to, expected;
    } thresholds[] = {
        {165, 32, 34, 165},   // 46 dB above model 34's top (44): its top
        {15, 33, 32, 15},     // 9 dB below model 32's bottom (16): its bottom
        {65, 35, 32, 40},     // 21 dB
        {40, 32, 33, 75},     // 21 dB on model 33's scale (base 9)
        {40, 32, 37, 65},     // 21 dB on model 37's scale (base 11, as its pages show it)
        {100, 40, 40, 100},
    };
    for (const auto& t : thresholds) {
        ModVar::DeviceConn[1].Model = int16_t(t.to);
        EXPECT_EQ(ConvertLevelCode(t.byte - 15, t.from, t.to) + 15, t.expected) << t.byte << " " << t.from << "->" << t.to;
    }
    const struct {
        int value, from, to, expected;
    } hf[] = {
        {20, 32, 33, 8},      // 46 dB above model 33's top (40)
        {270, 32, 36, 214},   // 21 dB
        {145, 34, 32, 165},   // 31.5 dB
        {264, 36, 32, 270},   // 16 dB below model 32's bottom (21)
        {0, 32, 32, 20},      // below a: the top
        {20, 32, 37, 8},      // model 37's range reaches 44 dB above its top of 40: a
    };
    for (const auto& t : hf)
        EXPECT_EQ(ConvertHfThreshold(t.value, t.from, t.to), t.expected) << t.value << " " << t.from << "->" << t.to;
    EXPECT_DOUBLE_EQ(HfValueToLevel(145, 34), 31.5);
    EXPECT_EQ(HfLevelToValue(31.55, 32), 165) << "a tie goes to the lower level";
    EXPECT_EQ(HfLevelToValue(10, 32), 270);
}

TEST(PresetConversion, SpeakerDriveRuleByModel)
{
    // Accepted codes 0..5 per model; the flag only matters for 35 and 37.
    const struct {
        int model;
        bool flag;
        const char* accepted;
    } rules[] = {{32, false, "01235"}, {34, false, "01235"}, {41, false, "01235"}, {33, false, "02345"},
                 {36, false, "02345"}, {35, false, "0345"},  {37, false, "0345"},  {35, true, "01235"},
                 {31, false, ""},      {42, false, ""}};
    for (const auto& r : rules)
        for (int code = -1; code <= 6; ++code)
            EXPECT_EQ(PresetLoadDialog::CheckSpeakerDrive(code, r.model, r.flag),
                      code >= 0 && std::strchr(r.accepted, '0' + code) != nullptr && code <= 5)
                << "model " << r.model << " code " << code;
    EXPECT_EQ(MapSpeakerDrive(1, 33, false), 0);
    EXPECT_EQ(MapSpeakerDrive(1, 34, false), 1);
    EXPECT_EQ(MapSpeakerDrive(4, 35, false), 4);
    EXPECT_EQ(MapSpeakerDrive(4, 32, false), 0);
}

class PresetOtherModel : public PresetsTest {
public:
    // A preset of model 32 from output 1 (channel 8): 100 V, speaker entry 1, split 0 Hz.
    QString SaveAsModel32()
    {
        ModFunc::SetSpeakerDrive(Dev, 0, 1);
        SetSpeaker(Dev, *amp, 0, 1);
        P(PF::SplitFreqHigh) = 0;
        P(PF::SplitFreqLow) = 0;
        P(PF::DualBandBits) = 0x0F;
        for (int o = 0; o < 4; ++o)
            P(PF::OutputCmpThreshold + o) = 165;   // model 32's highest threshold
        P(PF::HfThresholdHigh) = 0;
        P(PF::HfThresholdLow) = 20;
        Dialogs::Scripted boxes;
        const QString path = PathOf(QStringLiteral("other.och"));
        boxes.files.push_back(Choice(path));
        ModVar::DeviceConn[Dev].Model = 32;   // written as a model-32 preset
        ModPresetChannel::SaveChannelPreset(Dev, 8);
        ModVar::DeviceConn[Dev].Model = 33;
        EXPECT_TRUE(boxes.shown.empty());
        amp->Recorder().Clear();
        return path;
    }
};

TEST_F(PresetOtherModel, DialogShowsBothSidesAndItsChoicesDriveTheConversion)
{
    const QString path = SaveAsModel32();
    ModFunc::SetSpeakerDrive(Dev, 2, 3);   // target output 3: 4 ohm, speaker entry 1

    // The dialog's rows and preselection: 100 V is not taken by model 33, so "8 Ohm" is offered
    // and "Use current Speaker Drive" chosen; the speakers have the same name: GENERIC chosen.
    struct Looking : SpeakerWindows::Host {
        std::array<QString, 7> rows;
        QString offered;
        int speaker = -1, drive = -1;
        void ShowPresetLoadDialog() override
        {
            PresetLoadDialog::Dialog d;
            rows = d.values();
            offered = d.presetDriveCaption();
            speaker = d.speakerOption();
            drive = d.driveOption();
            d.Abort();
        }
        ViewRegistration<SpeakerWindows::Host> registration{SpeakerWindows::Windows, this};
    };
    const auto before = ModVar::ParamImages[Dev];
    {
        Looking looking;
        Dialogs::Scripted boxes;
        ModPresetChannel::LoadChannelPreset(Dev, 10, path);
        EXPECT_EQ(looking.rows[1], QStringLiteral("WOOFER 15"));
        EXPECT_EQ(looking.rows[2], QStringLiteral("100V (Hi-Z)"));
        EXPECT_EQ(looking.rows[4], QStringLiteral("OUT3"));
        EXPECT_EQ(looking.rows[5], QStringLiteral("WOOFER 15"));
        EXPECT_EQ(looking.rows[6], QStringLiteral("4 Ohm"));
        EXPECT_EQ(looking.offered, QStringLiteral("8 Ohm"));
        EXPECT_EQ(looking.speaker, 0);
        EXPECT_EQ(looking.drive, 1);
    }
    EXPECT_EQ(ModVar::ParamImages[Dev], before) << "ABORT applies nothing";
    EXPECT_TRUE(amp->Frames().empty());

    // CONTINUE with GENERIC and the preset's (mapped) drive.
    AnsweringPresetDialog answer;
    answer.speaker = 0;
    answer.drive = 0;
    Dialogs::Scripted boxes;
    ModPresetChannel::LoadChannelPreset(Dev, 10, path);
    EXPECT_EQ(answer.shown, 1);
    const auto& image = ModVar::ParamImages[Dev];
    EXPECT_EQ(image[PF::Speaker + 2], 0) << "GENERIC chosen";
    EXPECT_EQ(ModFunc::GetSpeakerDrive(Dev, 2), 0) << "100 V becomes 8 ohm on model 33";
    EXPECT_EQ(image[PF::OutputCmpThreshold + 2], 15 + 5 * (40 - 9)) << "46 dB clamped to model 33's top";
    EXPECT_EQ(image[PF::HfThresholdHigh + 2] * 256 + image[PF::HfThresholdLow + 2], 8);
    EXPECT_EQ(image[PF::SplitFreqHigh + 2] * 256 + image[PF::SplitFreqLow + 2], 1000);
    EXPECT_EQ(image[PF::DualBandBits] & 0x04, 0) << "a mended split frequency loads full band";
    EXPECT_EQ(ModCalibrate::OutputCalibrationWritten[2], 0) << "no speaker taken into the library";

    // "Use current" keeps the target's speaker and drive.
    ModFunc::SetSpeakerDrive(Dev, 2, 3);
    SetSpeaker(Dev, *amp, 2, 1);
    answer.speaker = 1;
    answer.drive = 1;
    ModPresetChannel::LoadChannelPreset(Dev, 10, path);
    EXPECT_EQ(image[PF::Speaker + 2], 1);
    EXPECT_EQ(ModFunc::GetSpeakerDrive(Dev, 2), 3);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PresetOtherModel, ContinueHandsBackTheMarkedChoices)
{
    ModVar::DeviceConn[Dev].Model = 34;   // takes the preset's 4 ohm
    PresetLoadDialog::Current = {8, 10, Dev, 33, 0, 0, 0};
    ModFunc::SetLoadSpeakerDrive(Dev, 0, 3);
    PresetLoadDialog::Dialog d;
    EXPECT_TRUE(d.driveAccepted());
    d.Continue();
    EXPECT_EQ(PresetLoadDialog::Current.result, -1);
    EXPECT_EQ(PresetLoadDialog::Current.driveOption, 192);
    EXPECT_TRUE(PresetLoadDialog::Current.speakerOption == 128 || PresetLoadDialog::Current.speakerOption == 129);
    PresetLoadDialog::Dialog e;
    e.Abort();
    EXPECT_EQ(PresetLoadDialog::Current.result, 0);
}

} // namespace
