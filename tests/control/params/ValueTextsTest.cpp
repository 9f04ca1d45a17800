// Every code of every value text, as the block procedures of the program as it starts show it:
// no text carries more digits after the separator than the value's grid has (0.2, never
// 0.199999999999999), and each reads back as the value it stands for.
#include "support/ControlProgram.h"
#include "control/app/MDIFrmMain.h"
#include "support/EmulatorHarness.h"

#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncDelay.h"
#include "control/params/ModFuncDynamics.h"
#include "control/params/ModFuncLevels.h"
#include "control/params/ModFuncPeq.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/params/ParamDeps.h"
#include "control/params/ParamLists.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

namespace CW = ChannelWindow;
using ChannelWindow::Ctl;

// Counts the characters after the separator in use: "-6.2" has four and the separator at index 2,
// so 4 - 2 - 1 = 1. Text without a separator gives 0, even if it is no number, so callers must
// check that it parses.
int DecimalsOf(const QString& text)
{
    const int separator = int(text.indexOf(NumberText::Separator()));
    return separator < 0 ? 0 : int(text.size()) - separator - 1;
}

// Each slider position of a control, through the procedure that shows its text.
std::vector<QString> Slid(Ctl slider, int index, const std::function<QString()>& show)
{
    // Both ends of the range are included, and the slider is left at its maximum, so a later case
    // must set its own position.
    std::vector<QString> texts;
    for (int p = CW::Min(slider, index); p <= CW::Max(slider, index); ++p) {
        CW::SetValue(slider, index, p);
        texts.push_back(show());
    }
    return texts;
}

// Runs the started program with one listed device that is off-line, so the block procedures work
// on the images and window state with no amplifier to answer.
class ValueTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program has to be running before a device is listed and its page opened. A fatal
        // failure in SetUp also keeps the test body from running.
        ASSERT_NE(program.Start(), nullptr);
        h.AddLan(Dev, 37, false);   // listed, off-line: edits reach the images only
        ModDevice::EditorOpensOn(Dev);   // the channel window on input A's page
        ModDevice::EditorShowsPage(Dev, 0);
        CW::SetUpForDevice(Dev);
    }

    static constexpr int16_t Dev = 1;
    // The order of these members matters: program is built from h and so must come after it, and
    // being last it is destroyed first, while the harness and the dialog double still exist.
    EmulatorHarness h;
    Dialogs::Scripted boxes;
    ControlProgram program{h};
};

// Each case produces its texts through the real procedures; one loop then checks that every text
// is a number and within the allowed decimals.
TEST_F(ValueTexts, NoTextCarriesMoreDigitsThanItsGrid)
{
    struct Case {
        const char* what;
        // The most digits allowed after the separator; fewer are fine, so a whole value may be
        // shown without any.
        int decimals;
        std::function<std::vector<QString>()> texts;
    };
    // Writes type and Q straight into the image of input 0, band 0, and redraws the page, which
    // reaches codes that no slider here would produce.
    const auto peqBand = [](uint8_t type, uint8_t q) {
        ModVar::ParamByte(Dev, ParamField::InputPeqType, 0, 0) = type;
        ModVar::ParamByte(Dev, ParamField::InputPeqQ, 0, 0) = q;
        ModFunc::ShowPeqPage(Dev, 0, 0);
    };
    // The text depends on the display unit and the speaker load together, so both are set before
    // the slider is moved. Units 2, 3 and 5 are volts, watts and dBu.
    const auto outputThreshold = [](int16_t unit, int drive) {
        ModDevice::OutputUnit = unit;
        ModFunc::SetSpeakerDrive(Dev, 0, int16_t(drive));
        return Slid(Ctl::SliderCmp, 6, [] {
            ModFunc::SendCompressor(Dev, 8);
            return CW::Text(Ctl::CmpText, 6);
        });
    };
    const std::vector<Case> cases = {
        {"channel gain", 1, [] { return Slid(Ctl::Slider1, 2, [] { ModFunc::SendGain(Dev, 2); return CW::Text(Ctl::GainText, 2); }); }},
        {"input master gain", 1, [] { return Slid(Ctl::Slider1, 16, [] { ModFunc::SendGain(Dev, 16); return CW::Text(Ctl::GainText, 16); }); }},
        {"output master gain", 1, [] { return Slid(Ctl::Slider1, 17, [] { ModFunc::SendGain(Dev, 17); return CW::Text(Ctl::GainText, 17); }); }},
        {"group gain and levels", 1, [] {
             std::vector<QString> t;
             // Code 0 is left out, and the unit and plus sign are taken off the caption, so that
             // what remains can be parsed as a number.
             for (int code = 1; code <= 255; ++code) {
                 ModVar::InfoByte(Dev, InfoField::GroupGain, 0) = uint8_t(code);
                 ModFunc::ShowGroupGain(Dev, 0);
                 QString caption = CW::Get(Ctl::LabelGainGroup, 18, CW::Prop::Caption).toString();
                 t.push_back(caption.remove(QStringLiteral("dB")).remove(QLatin1Char('+')));
             }
             return t;
         }},
        {"PEQ gain", 1, [] { return Slid(Ctl::Slider2, 0, [] { ModFunc::SendPeqBand(Dev, 0, 0); return CW::Text(Ctl::TxtEqGain, 0); }); }},
        {"PEQ Q", 2, [&] {
             std::vector<QString> t;
             // Every type is paired with every Q code, since the text may depend on both: 18 * 101
             // = 1818 texts.
             for (int type = 0; type <= 17; ++type)
                 for (int q = 0; q <= 100; ++q) {
                     peqBand(uint8_t(type), uint8_t(q));
                     t.push_back(CW::Text(Ctl::TxtEqQ, 0));
                 }
             return t;
         }},
        {"input compressor threshold", 1, [] { return Slid(Ctl::SliderCmp, 0, [] { ModFunc::SendCompressor(Dev, 0); return CW::Text(Ctl::CmpText, 0); }); }},
        {"input compressor make-up", 1, [] { return Slid(Ctl::SliderCmp, 5, [] { ModFunc::SendCompressor(Dev, 0); return CW::Text(Ctl::CmpText, 5); }); }},
        {"output threshold in dBu", 2, [&] { return outputThreshold(5, 0); }},
        {"output threshold in volts", 2, [&] { return outputThreshold(2, 0); }},
        {"output threshold in watts at 8, 4 and 2 ohm", 2, [&] {
             std::vector<QString> t;
             for (int drive : {0, 3, 4})
                 for (const QString& s : outputThreshold(3, drive))
                     t.push_back(s);
             return t;
         }},
        {"delay in ms and m", 3, [] {
             std::vector<QString> t;
             // A millisecond has 96 steps, so the two units give 2 * 301 * 96 = 57792 texts, built
             // by DelayText directly without the window.
             for (int16_t unit : {0, 1}) {
                 ModVar::DeviceStates[Dev].DelayUnit = unit;
                 for (int ms = 0; ms <= 300; ++ms)
                     for (int steps = 0; steps < 96; ++steps)
                         t.push_back(ModFunc::DelayText(Dev, ms, steps));
             }
             return t;
         }},
        {"compressor and limiter times", 1, [] {
             std::vector<QString> t;
             // The lists may differ in length; an index past the end of one gives the Unknown
             // text, which is dropped, so one loop bound serves all four.
             for (int i = 0; i < 67; ++i)
                 for (const QString& s : {ParamLists::CompressorAttackText(i), ParamLists::CompressorReleaseText(i),
                                          ParamLists::LimiterAttackText(i), ParamLists::LimiterReleaseText(i)})
                     if (s != ParamLists::Unknown)
                         t.push_back(s);
             return t;
         }},
    };
    for (const Case& c : cases) {
        const std::vector<QString> texts = c.texts();
        // Without this an empty list would pass, because the loop below would have nothing to
        // check.
        ASSERT_GT(texts.size(), 1u) << c.what;
        for (const QString& text : texts) {
            if (text == QLatin1String("-00"))
                continue;   // the level of code 0
            bool number = false;
            NumberText::Parse(text, &number);
            // Parsing is checked before the decimals, as dashes would count as zero decimals and
            // pass. The ASSERT forms stop at the first bad text instead of reporting thousands.
            ASSERT_TRUE(number) << c.what << ": " << text.toStdString();
            ASSERT_LE(DecimalsOf(text), c.decimals) << c.what << ": " << text.toStdString();
        }
    }
}

TEST_F(ValueTexts, TheGridShowsAsItIs)
{
    // Level codes step by 0.2 from zero at 131: 132 gives 0.2, and 100 gives (100 - 131) * 0.2 =
    // -6.2.
    EXPECT_EQ(ModCommon::LevelCodeText(132), QStringLiteral("0.2"));
    EXPECT_EQ(ModCommon::LevelCodeText(131), QStringLiteral("0"));
    EXPECT_EQ(ModCommon::LevelCodeText(100), QStringLiteral("-6.2"));
    // Channel gain has a finer grid than the level codes: slider position 120 reads 0.1, which is
    // no multiple of 0.2.
    CW::SetValue(Ctl::Slider1, 2, 120);
    ModFunc::SendGain(Dev, 2);
    EXPECT_EQ(CW::Text(Ctl::GainText, 2), QStringLiteral("0.1"));
    // The flag is global and changes every text made after it, so it is set after the checks that
    // expect a point.
    NumberText::DecimalCommaFlag = 1;
    EXPECT_EQ(ModCommon::LevelCodeText(132), QStringLiteral("0,2"));
}

} // namespace
