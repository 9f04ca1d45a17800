// Values changed on the amplifier are stored and redrawn with sending suppressed: no frame
// goes back, whatever block it is.
#include "ParamsFixture.h"
#include "control/device/SendScope.h"

#include <functional>

namespace {

namespace CW = ChannelWindow;
using ChannelWindow::Ctl;
using ChannelWindow::Method;
using ChannelWindow::Prop;
using namespace ModFunc;

// One row of the table: the page is opened, the act runs with sending suppressed, then the listed
// bytes and the window are checked. A byte that is not listed is not looked at, so a row must name
// every byte it cares about.
struct SyncCase {
    const char* name;
    int16_t page;                                  // the page the window shows
    std::function<void(ParamsTest&)> act;          // sets the compare copy and calls the Sync
    // Pairs of image offset and value; a value may differ from the one reported when the sync has
    // to limit it.
    std::vector<std::pair<int, int>> param;        // expected parameter image bytes
    std::vector<std::pair<int, int>> info;         // expected information image bytes
    // May be null when the stored bytes say enough.
    std::function<void()> check;                   // what the window shows afterwards
};

// The compare copies have no device index, unlike the images behind P and I, so these helpers
// serve whichever device the Sync call names.
uint8_t& CP(int offset) { return ModVar::ParamCompare[size_t(offset)]; }
uint8_t& CI(int offset) { return ModVar::InfoCompare[size_t(offset)]; }

class ResyncTest : public ParamsTest, public ::testing::WithParamInterface<SyncCase> {};

// The three steps need this order: with the window closed a sync stores nothing, and the scope has
// to end before the results are read but cover the whole act.
TEST_P(ResyncTest, StoresAndRedrawsWithoutEcho)
{
    const SyncCase& c = GetParam();
    OpenEditor(c.page);
    {
        const ModRxTx::SendScope quiet;
        c.act(*this);
    }
    // Checked first, as a frame here means the amplifier would be sent back a value it has just
    // reported.
    EXPECT_TRUE(Received().empty());
    for (auto [offset, value] : c.param)
        EXPECT_EQ(P(offset), value) << "parameter byte " << offset;
    for (auto [offset, value] : c.info)
        EXPECT_EQ(I(offset), value) << "information byte " << offset;
    // An empty std::function throws when called, so rows with a null check are skipped here.
    if (c.check)
        c.check();
}

// GoogleTest accepts only letters, digits and underscores in these names, so "input gain on its
// page" becomes "input_gain_on_its_page".
std::string SyncCaseName(const ::testing::TestParamInfo<SyncCase>& info)
{
    std::string n = info.param.name;
    // The cast matters because isalnum is undefined for negative char values.
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

// Channels 0 to 7 are inputs and 8 to 15 outputs, with 17 the output master for gain and the
// device page for the window. Rows report raw codes and expect the shown value: gain code 100 puts
// the slider at 241 - 100 = 141, and an output delay of 200 ms is stored as 169.
const SyncCase Cases[] = {
    {"input gain on its page", 2, [](ParamsTest&) { CP(77) = 100; SyncGainFromDevice(1, 2); },
     {{77, 100}}, {}, [] { EXPECT_EQ(CW::Value(Ctl::Slider1, 2), 141); EXPECT_EQ(CW::Value(Ctl::Slider1, 18), 141); }},
    {"output master gain", 17, [](ParamsTest&) { CP(934) = 40; SyncGainFromDevice(1, 17); },
     {{934, 40}}, {}, [] { EXPECT_EQ(CW::Text(Ctl::GainText, 17), "-30"); }},
    {"output mute", 17, [](ParamsTest&) { CP(935) = 0x02; SyncChannelMuteFromDevice(1, 9); },
     {{935, 0x02}}, {}, [] { EXPECT_EQ(CW::Get(Ctl::UCBlockOut, 1, Prop::Mute).toInt(), 1); EXPECT_EQ(ParamDeps::PresetChanged(1, 1), 1); }},
    {"polarity on the page", 0, [](ParamsTest&) { CP(107) = 0x01; SyncPolarityFromDevice(1, 0); },
     {{107, 1}}, {}, [] { EXPECT_EQ(CW::Get(Ctl::UCBtnPolarity, 16, Prop::Status).toInt(), 1); }},
    {"output delay above the output limit", 9,
     [](ParamsTest&) { CP(953) = 200; SyncDelayFromDevice(1, 9); }, {{945, 0}, {953, 169}}, {},
     [] { EXPECT_EQ(CW::Value(Ctl::UpDownDlyA, 0), 169); }},
    {"noise gate of another input", 0,
     [](ParamsTest&) { CP(110) = 3; CP(126) = 147; SyncNoiseGateFromDevice(1, 2); }, {{110, 3}, {126, 147}}, {},
     [] { EXPECT_EQ(CW::Value(Ctl::SliderNG, 0), 1); }},
    {"compressor byte carried with the block", 10,
     [](ParamsTest&) { CP(1622) = 9; SyncCompressorFromDevice(1, 10); }, {{1622, 9}}, {}, nullptr},
    {"limiter", 12, [](ParamsTest&) { CP(1342) = 100; CP(1358) = 0x85; SyncLimiterFromDevice(1, 12); },
     {{1342, 100}, {1358, 0x85}}, {}, [] { EXPECT_EQ(CW::Text(Ctl::LimText, 1), "600"); }},
    {"HF limiter release", 8, [](ParamsTest&) { CP(1796) = 7; SyncHfLimiterFromDevice(1, 8); }, {{1796, 7}}, {},
     [] { EXPECT_EQ(CW::Get(Ctl::UCHLim, 0, Prop::Upload).toList().value(1).toInt(), 2); }},
    {"loudness threshold", 1, [](ParamsTest&) { CP(1903) = 9; SyncLoudnessFilterFromDevice(1, 1); }, {{1903, 9}}, {},
     [] { EXPECT_EQ(CW::Get(Ctl::UCInpDLF, 0, Prop::Upload).toList().value(3).toInt(), 9); }},
    {"output PEQ band on its page", 13,
     [](ParamsTest&) {
         // The frequency is split over two bytes: 3 * 256 + 232 = 1000 Hz. Window band 14 is the
         // third output band, 12 + 2, and channel 13 is output index 5, 8 + 5.
         CP(ParamDeps::PeqOffset(PF::PeqField::FreqHigh, 1, 5, 2)) = 3;
         CP(ParamDeps::PeqOffset(PF::PeqField::FreqLow, 1, 5, 2)) = 232;
         CP(ParamDeps::PeqOffset(PF::PeqField::Gain, 1, 5, 2)) = 30 + 128;
         SyncPeqFromDevice(1, 14, 13);
     },
     {{ParamDeps::PeqOffset(PF::PeqField::FreqLow, 1, 5, 2), 232}, {ParamDeps::PeqOffset(PF::PeqField::Gain, 1, 5, 2), 158}},
     {}, [] { EXPECT_EQ(CW::Text(Ctl::TxtEqFreq, 14), "1000"); EXPECT_EQ(CW::Get(Ctl::LblEQsByp, 14, Prop::Caption).toString(), "OFF"); }},
    {"EQ bypass", 3, [](ParamsTest&) { CP(132) = 0x08; SyncEqBypassFromDevice(1, 3); }, {{132, 0x08}}, {},
     [] { EXPECT_EQ(CW::Get(Ctl::UCBtnEqByp, 0, Prop::Caption).toString(), "OFF"); }},
    {"routing cell", 17, [](ParamsTest&) { CP(ParamDeps::RoutingOffset(1, 0)) = 0x80 | 20; SyncRoutingFromDevice(1, 1); },
     {{ParamDeps::RoutingOffset(1, 0), 148}}, {}, [] { EXPECT_EQ(CW::Text(Ctl::TextMix, 1), "-10"); }},
    {"input source", 17, [](ParamsTest&) { CP(20) = 2; SyncInputSourceFromDevice(1, 3); }, {{20, 2}}, {},
     [] { EXPECT_EQ(CW::Get(Ctl::LabelInSource, 3, Prop::Caption).toString(), "DANTE"); }},
    {"colliding second priority", 17,
     [](ParamsTest& t) {
         // The second source sits in bits 0 and 1 and the third in bits 2 and 3. The reported
         // second wins and the third gives way to code 3, so the byte becomes 1 + 3 * 4 = 13.
         t.I(ParamDeps::PriorityOffset(0, 0)) = 1 << 2;   // third Digital
         CI(ParamDeps::PriorityOffset(0, 0)) = 1;         // second reported Digital too
         SyncSecondSourceFromDevice(1, 0);
     },
     {}, {{ParamDeps::PriorityOffset(0, 0), 13}}, nullptr},
    {"FIR switch", 11, [](ParamsTest&) { CP(1410) = 0x08; SyncFirEnableFromDevice(1, 11); }, {{1410, 0x08}}, {},
     [] { EXPECT_EQ(CW::Get(Ctl::UCBtnFirEn, 1, Prop::Caption).toString(), "OFF"); }},
    {"standby keeps the latency display", 17, [](ParamsTest&) { CI(98) = 1; SyncStandbyFromDevice(1); }, {}, {{98, 1}},
     [] { EXPECT_TRUE(CW::Visible(Ctl::FrameStandByON, 0)); EXPECT_FALSE(CW::Has(Ctl::UCLatShow, 0, Prop::Visible)); }},
    {"noise generator", 17, [](ParamsTest&) { CI(58) = 1; CI(60) = 20; SyncNoiseGenEnableFromDevice(1); SyncNoiseGenLevelFromDevice(1); },
     {}, {{58, 1}, {60, 20}}, [] { EXPECT_EQ(CW::Text(Ctl::TextNoiseLev, 0), "-20"); }},
    {"speaker drive", 17, [](ParamsTest&) { CP(1768) = 0x30; SyncSpeakerDriveFromDevice(1, 3); }, {{1768, 0x30}}, {},
     [] { EXPECT_EQ(CW::Get(Ctl::UCBlockOut, 3, Prop::SpeakerDrive).toString(), "4 Ohm"); }},
    {"IIR low-pass on its page", 10,
     [](ParamsTest&) { CP(1396) = 9; CP(1404) = 196; SyncXoverFromDevice(1, 1, 10); }, {{1396, 9}, {1404, 196}}, {},
     [] { EXPECT_EQ(CW::Get(Ctl::UCTextHpLpF, 1, Prop::Caption).toString(), "2500"); }},
    {"crossover mode back to IIR", 10,
     [](ParamsTest& t) { t.P(1638) = 2; CP(1372) = 1; SyncXoverModeFromDevice(1, 10, 0); }, {{1638, 0}, {1372, 1}}, {},
     [] { EXPECT_EQ(CW::Get(Ctl::UCBlockOut, 2, Prop::BlockCaption1).toString(), "XOVER-IIR"); }},
};

// Test names must be unique, so two rows may not differ in punctuation alone, since both would
// turn into the same name.
INSTANTIATE_TEST_SUITE_P(Blocks, ResyncTest, ::testing::ValuesIn(Cases), SyncCaseName);

// Neither the image nor the compare copy is changed here, so each sync finds equal bytes and must
// return before it touches a control.
TEST_F(ParamsTest, ResyncOfEqualBytesRedrawsNothing)
{
    // The window has to be open, or the syncs would do nothing for that reason and the count of
    // zero would prove nothing.
    OpenEditor(3);
    // A channel window that counts what it is asked to redraw.
    struct CountingWindow : CW::View {
        int redraws = 0;
        void Changed(const CW::Change&) override { ++redraws; }
    } window;
    // The window is declared before its registration, so it is destroyed after it and the
    // registered pointer stays valid throughout.
    ViewRegistration<CW::View> shown(CW::Window, &window);
    int& redraws = window.redraws;
    {
        // One call for each of four blocks, as each sync makes its own comparison.
        const ModRxTx::SendScope quiet;
        SyncGainFromDevice(1, 3);
        SyncChannelMuteFromDevice(1, 3);
        SyncDelayFromDevice(1, 3);
        SyncPeqFromDevice(1, 0, 3);
    }
    EXPECT_EQ(redraws, 0);
}

// The editor is not opened here, so the sync must leave the image alone even though the compare
// byte differs.
TEST_F(ParamsTest, ResyncWithTheWindowClosedChangesNothing)
{
    // Byte 77 is the gain of input index 2, the same byte that the first row of the table sees
    // stored when its page is open.
    ModVar::ParamCompare[77] = 100;
    SyncGainFromDevice(1, 2);
    EXPECT_EQ(P(77), 0);
}

} // namespace
