/*
 * Checks, mostly from tables of cases, how typed keys are filtered, how entered values snap to the
 * steps a device knows, and how codes turn into dB, text, volts and watts. Several conversions
 * take no device argument but read globals: the decimal separator, the editor's device, the model
 * of a slot and its parameter image. The fixture resets none of these, so a test sets what it
 * depends on before the call, and a changed separator stays in force for the tests after it.
 */
#include "control/device/ModCommon.h"
#include "amp/ModCountry.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"

#include <gtest/gtest.h>

namespace {

class EntryTest : public ::testing::Test {};

// One key press: the text before it, the place it goes to, the rules of the field and the key that
// should come out. selectionLength comes last with a default, so rows without a selection can
// leave it out.
struct KeyCase {
    const char* text;
    int selectionStart;
    char key;
    bool decimal;
    bool numbersOnly;
    int16_t commaDecimal;
    int16_t keyAfter;       // 0 = refused
    int selectionLength = 0;   // the key replaces this much of the text from selectionStart
};

// The filter changes the key through its reference and leaves the text alone; a refused key
// becomes 0. A selection is removed before judging: over all of "1.5" a second "." is allowed, but
// over the "5" alone the old separator stays and it is refused.
TEST_F(EntryTest, KeyFilter)
{
    const KeyCase cases[] = {
        {"12", 2, '7', false, true, 0, '7'},
        {"12", 2, char(8), false, true, 0, 8},
        {"", 0, 'a', false, true, 0, 0},
        {"", 0, 'a', false, false, 0, 'a'},
        {"", 0, '-', false, true, 0, '-'},
        {"5", 1, '-', false, true, 0, 0},         // not at the start
        {"-5", 0, '-', false, true, 0, 0},        // once only
        {"5", 1, '-', false, false, 0, '-'},
        {"1", 1, '.', true, true, 1, ','},        // the locale's separator is typed
        {"1", 1, ',', true, true, 0, '.'},
        {"1,5", 3, '.', true, true, 1, 0},        // a second separator
        {"1.5", 3, ',', true, true, 1, 0},        // "." counts as a separator too
        {"1", 1, '.', false, true, 0, 0},
        {"1", 1, ',', false, true, 1, 0},
        {"1", 1, ' ', false, false, 0, 0},
        {"1", 1, '+', false, true, 0, 0},
        // Typed over a selection: judged against the text it leaves.
        {"-5", 0, '-', false, true, 0, '-', 2},
        {"-5", 0, '-', false, true, 0, '-', 1},
        {"-5", 1, '-', false, true, 0, 0, 1},     // the "-" stays before it
        {"5", 0, '-', false, true, 0, '-', 1},
        {"1.5", 0, '.', true, true, 0, '.', 3},
        {"1,5", 1, '.', true, true, 0, '.', 1},
        {"1.5", 2, '.', true, true, 0, 0, 1},     // the separator stays
    };
    for (const KeyCase& c : cases) {
        // The last row leaves the separator at the point, which the "-29.5" expected from
        // GainCodeText further down needs.
        ModCountry::CommaDecimal = c.commaDecimal;
        QString text = c.text;
        // A fresh copy for each row, since the call writes to it.
        int16_t key = int16_t(c.key);
        EXPECT_EQ(ModCommon::FilterKeyAscii(text, c.selectionStart, c.selectionLength, key, c.decimal, c.numbersOnly), 0);
        EXPECT_EQ(key, c.keyAfter) << c.text << " key " << c.key << " over " << c.selectionStart << "+" << c.selectionLength;
        EXPECT_EQ(text, c.text);
    }
}

// Enter is the one key here that changes the text and returns 1. Of a ratio the side that is not
// the 1 remains, whichever side that is: "1:4" gives 4 and "8:1" gives 8. Text without a colon
// stays as typed.
TEST_F(EntryTest, EnterTurnsARatioIntoItsNumber)
{
    const std::pair<QString, QString> cases[] = {{"1:4", "4"}, {"8:1", "8"}, {"1:1", "1"}, {"2.5", "2.5"}};
    for (const auto& [shown, typed] : cases) {
        QString text = shown;
        int16_t key = ModCommon::KeyEnter;
        EXPECT_EQ(ModCommon::FilterKeyAscii(text, 0, 0, key, true, true), 1);
        EXPECT_EQ(text, typed);
    }
}

// result is worked out while the table is being built, not in the loop; what names the row when a
// comparison fails.
struct SnapCase {
    const char* what;
    double result;
    double expected;
};

TEST_F(EntryTest, SnappingToTheNearestStep)
{
    // Must stand before the table, whose initializers already call the functions. Slot 3 gets the
    // narrow compressor range and slot 4 the wide one, so the same 15000 gives index 50 for one
    // and 66 for the other.
    ModDevice::FwCompressorRange[3] = 0;
    ModDevice::FwCompressorRange[4] = -1;
    // Values past the end of a range mostly stop at its last step, as GainIndex(20) does at 12,
    // but NoiseLevelIndex(1) falls back to 0. A tie in EqGainIndex goes down: 0.25 lies midway
    // between 0 and 0.5 and gives 0. Autoswitch codes count tenths of a dB from -24, so -12.04
    // gives 119.6, rounded to 120.
    const SnapCase cases[] = {
        {"GainIndex 3.04", ModCommon::GainIndex(3.04), 3.0},
        {"GainIndex 3.06", ModCommon::GainIndex(3.06), 3.1},
        {"GainIndex 20", ModCommon::GainIndex(20), 12},
        {"GainIndex -20", ModCommon::GainIndex(-20), -12},
        {"EqGainIndex tie", ModCommon::EqGainIndex(0.25), 0},
        {"EqGainIndex 0.3", ModCommon::EqGainIndex(0.3), 0.5},
        {"EqGainIndex top", ModCommon::EqGainIndex(99), 15},
        {"MixIndex -0.4", ModCommon::MixIndex(-0.4), 0},
        {"MixIndex -31", ModCommon::MixIndex(-31), -30},
        {"AutoswitchLevelIndex -24", double(ModCommon::AutoswitchLevelIndex(-24)), 0},
        {"AutoswitchLevelIndex 0", double(ModCommon::AutoswitchLevelIndex(0)), 240},
        {"AutoswitchLevelIndex -12.04", double(ModCommon::AutoswitchLevelIndex(-12.04)), 120},
        {"NoiseGateThresholdIndex -80 k0", double(ModCommon::NoiseGateThresholdIndex(-80, 0)), 0},
        {"NoiseGateThresholdIndex -79 k0", double(ModCommon::NoiseGateThresholdIndex(-79, 0)), 1},
        {"NoiseGateThresholdIndex -80 k1", double(ModCommon::NoiseGateThresholdIndex(-80, 1)), 0},
        {"NoiseGateTableIndex 12", double(ModCommon::NoiseGateTableIndex(12)), 9},
        {"NoiseGateTableIndex 13", double(ModCommon::NoiseGateTableIndex(13)), 10},
        {"NoiseGateTableIndex 5000", double(ModCommon::NoiseGateTableIndex(5000)), 28},
        {"CmpThresholdIndex -16", double(ModCommon::CmpThresholdIndex(-16)), 0},
        {"CmpThresholdIndex 0.1", double(ModCommon::CmpThresholdIndex(0.1)), 80},
        {"CmpThresholdIndex 20", double(ModCommon::CmpThresholdIndex(20)), 180},
        {"CmpStepIndex 1", double(ModCommon::CmpStepIndex(1)), 0},
        {"CmpStepIndex 40", double(ModCommon::CmpStepIndex(40)), 31},
        {"CmpTable29Index 175", double(ModCommon::CmpTable29Index(175)), 1},
        {"CmpTable29Index 20000", double(ModCommon::CmpTable29Index(20000)), 29},
        {"CmpTable50Index narrow", double(ModCommon::CmpTable50Index(3, 15000)), 50},
        {"CmpTable50Index wide", double(ModCommon::CmpTable50Index(4, 15000)), 66},
        {"CmpTable50Index 0.15", double(ModCommon::CmpTable50Index(4, 0.15)), 0},
        {"CmpTenthIndex 12.5", double(ModCommon::CmpTenthIndex(12.5)), 120},
        {"LimTable21Index 6000", double(ModCommon::LimTable21Index(6000)), 21},
        {"LimTable50Index 1000", double(ModCommon::LimTable50Index(1000)), 28},
        {"LimTable50Index 5000", double(ModCommon::LimTable50Index(5000)), 28},
        {"LimTable50Index 25", double(ModCommon::LimTable50Index(25)), 14},
        {"NoiseLevelIndex -40", double(ModCommon::NoiseLevelIndex(-40)), 0},
        {"NoiseLevelIndex -0.4", double(ModCommon::NoiseLevelIndex(-0.4)), 40},
        {"NoiseLevelIndex above", double(ModCommon::NoiseLevelIndex(1)), 0},
        {"LevelDbToCode -90.5", ModCommon::LevelDbToCode(-90.5, 191), 0},
        {"LevelDbToCode 0", ModCommon::LevelDbToCode(0, 191), 131},
        {"LevelDbToCode 12", ModCommon::LevelDbToCode(12, 191), 191},
        {"LevelDbToCode above n", ModCommon::LevelDbToCode(12, 100), 10},
        {"EqQIndex bell 1", double(ModCommon::EqQIndex(1, 0)), 16},
        {"EqQIndex allpass 0.4", double(ModCommon::EqQIndex(0.4, 3)), 5},
        {"EqQIndex notch 10", double(ModCommon::EqQIndex(10, 2)), 6},
        {"EqQIndex formula 2.6", double(ModCommon::EqQIndex(2.6, 1)), 50},
        {"EqQIndex top", double(ModCommon::EqQIndex(500, 0)), 100},
    };
    for (const SnapCase& c : cases)
        EXPECT_DOUBLE_EQ(c.result, c.expected) << c.what;
}

TEST_F(EntryTest, GainAndLevelCodes)
{
    // The scale has three step sizes: 2 dB from code 0 (-80) to 10 (-60), 1 dB up to 40 (-30),
    // then 0.5 dB up to 100 (0). Code 41 is therefore -30 + 0.5 = -29.5.
    EXPECT_EQ(ModCommon::GainCodeText(9), "-62");
    EXPECT_EQ(ModCommon::GainCodeText(10), "-60");
    EXPECT_EQ(ModCommon::GainCodeText(41), "-29.5");
    EXPECT_EQ(ModCommon::GainCodeText(100), "0");
    EXPECT_EQ(ModCommon::GainCodeText(0), "-80");
    ModCountry::CommaDecimal = 1;
    EXPECT_EQ(ModCommon::GainCodeText(41), "-29,5");
    // Put back at once, because the level texts below expect a point.
    ModCountry::CommaDecimal = 0;

    // Values outside -80..0 stop at the end codes. -61 lies midway between code 9 (-62) and code
    // 10 (-60) and takes the higher one.
    const std::pair<double, int16_t> toCode[] = {{-62, 9}, {-29.5, 41}, {3, 100}, {0, 100}, {-81, 0},
                                                 {-80, 0}, {-60, 10},   {-30, 40}, {-61, 10}};
    for (const auto& [db, code] : toCode)
        EXPECT_EQ(ModCommon::GainDbToCode(db), code) << db;

    // Level codes get finer upwards: 3 dB from code 1 (-90) to 11 (-60), 1 dB to 41 (-30), 0.5 dB
    // to 81 (-10), then 0.2 dB to 191 (12). Code 131 is -10 + 50 * 0.2 = 0.
    EXPECT_EQ(ModCommon::LevelCodeText(0), "-00");
    EXPECT_EQ(ModCommon::LevelCodeText(1), "-90");
    EXPECT_EQ(ModCommon::LevelCodeText(10), "-63");
    EXPECT_EQ(ModCommon::LevelCodeText(11), "-60");
    EXPECT_EQ(ModCommon::LevelCodeText(42), "-29.5");
    EXPECT_EQ(ModCommon::LevelCodeText(82), "-9.8");
    EXPECT_EQ(ModCommon::LevelCodeText(131), "0");
    EXPECT_EQ(ModCommon::LevelCodeText(191), "12");
    // Code 0 lies outside the steps: its text is "-00", but as a number it is -90.5, half a dB
    // under code 1, and LevelDbToCode takes that number back to 0.
    EXPECT_DOUBLE_EQ(ModCommon::LevelCodeToDb(0), -90.5);
    EXPECT_DOUBLE_EQ(ModCommon::LevelCodeToDb(80), -10.5);
    EXPECT_DOUBLE_EQ(ModCommon::LevelCodeToDb(81), -10);
}

// 0 dBu is about 0.775 V, and 20 dBu is ten times that. Power is the voltage squared over the
// load: 7.75 V gives about 60 / 8 = 7.5 W, and twice that into 4 ohms. The results are rounded, so
// 22 dBu into 4 ohms is 23.8. An unknown unit gives 0.
TEST_F(EntryTest, VoltsAndWatts)
{
    EXPECT_DOUBLE_EQ(ModCommon::DbuToVolt(0), 0.77);
    EXPECT_DOUBLE_EQ(ModCommon::DbuToVolt(20), 7.75);
    EXPECT_DOUBLE_EQ(ModCommon::DbuToWatt8Ohm(20), 7.5);
    EXPECT_DOUBLE_EQ(ModCommon::DbuToWatt4Ohm(20), 15);
    EXPECT_DOUBLE_EQ(ModCommon::DbuToWatt4Ohm(22), 23.8);
    EXPECT_DOUBLE_EQ(ModCommon::DbuToWatt2Ohm(30), 300);
    EXPECT_DOUBLE_EQ(ModCommon::DbuToUnit(30, ModCommon::UnitDbu), 30);
    EXPECT_DOUBLE_EQ(ModCommon::DbuToUnit(30, 7), 0);
}

TEST_F(EntryTest, OutputLevelsFollowTheEditorDeviceModel)
{
    // OutputLevelIndex gets no slot; it looks up the model of the device chosen here.
    ModDevice::EditorDevice = 2;
    ModVar::DeviceConn[2].Model = 34;   // 14..44 dBu
    // The index counts steps of 0.2 dB from the model's lowest level: 20.05 gives (20.05 - 14) /
    // 0.2 = 30.25, so 30, and 60 stops at the top, (44 - 14) / 0.2 = 150. The same 30 dBu is 95 on
    // a scale from 11 and 105 on one from 9.
    EXPECT_EQ(ModCommon::OutputLevelIndex(14, ModCommon::UnitDbu), 0);
    EXPECT_EQ(ModCommon::OutputLevelIndex(20.05, ModCommon::UnitDbu), 30);
    EXPECT_EQ(ModCommon::OutputLevelIndex(60, ModCommon::UnitDbu), 150);
    // 20 dBu into 8 ohms is 7.5 W.
    EXPECT_EQ(ModCommon::OutputLevelIndex(7.5, ModCommon::UnitWatt8), 30);
    ModVar::DeviceConn[2].Model = 35;   // 11..42 dBu
    EXPECT_EQ(ModCommon::OutputLevelIndex(60, ModCommon::UnitDbu), 155);
    ModVar::DeviceConn[2].Model = 37;   // the scale its thresholds are shown on: 11..42 dBu
    EXPECT_EQ(ModCommon::OutputLevelIndex(30, ModCommon::UnitDbu), 95);
    ModVar::DeviceConn[2].Model = 33;   // 9..40 dBu
    EXPECT_EQ(ModCommon::OutputLevelIndex(30, ModCommon::UnitDbu), 105);
    // No scale belongs to this model, so any level gives 0 here.
    ModVar::DeviceConn[2].Model = 255;
    EXPECT_EQ(ModCommon::OutputLevelIndex(20, ModCommon::UnitDbu), 0);
}

TEST_F(EntryTest, MeterScaleByModelAndAmpGain)
{
    struct Case {
        int16_t model;
        uint8_t ampGain;
        int16_t top;
    };
    // The model sets the top mark and the gain code can raise it: for model 32 codes 1 and 2 add 6
    // and code 3 adds 12, while 5 and 7 leave it at 44. Models 0 and 255 have a top of 0, whatever
    // the gain byte says in these rows.
    const Case cases[] = {
        {32, 0, 44}, {32, 1, 50}, {32, 2, 50}, {32, 3, 56}, {32, 5, 44}, {32, 7, 44},
        {33, 0, 37}, {34, 0, 42}, {35, 4, 40}, {36, 1, 45}, {37, 0, 40}, {41, 0, 44}, {0, 7, 0}, {255, 0, 0},
    };
    for (const Case& c : cases) {
        ModVar::DeviceConn[9].Model = c.model;
        // The gain code is read from byte 1771 of the slot's parameter image, so it has to be in
        // place before MeterScale is called.
        ModVar::ParamImages[9][1771] = c.ampGain;
        const ModCommon::MeterMarks marks = ModCommon::MeterScale(9);
        EXPECT_EQ(marks[0], c.top) << "model " << c.model << " gain " << int(c.ampGain);
        EXPECT_EQ(marks[12], c.top - 48) << "model " << c.model;
    }
    ModVar::DeviceConn[9].Model = 32;
    ModVar::ParamImages[9][1771] = 0;
    // Thirteen marks: eight steps of 3 dB from 44 down to 20, then four of 6 dB down to -4.
    // Together that is 24 + 24 = 48, the distance the loop above checks for each model.
    const ModCommon::MeterMarks expected = {44, 41, 38, 35, 32, 29, 26, 23, 20, 14, 8, 2, -4};
    EXPECT_EQ(ModCommon::MeterScale(9), expected);
}

} // namespace
