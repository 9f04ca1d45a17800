// The channel page refresh corrects what the model or firmware cannot hold, without sending;
// the displays that depend on model, firmware and unit.
#include "ParamsFixture.h"
#include "control/device/SendScope.h"

#include <algorithm>

namespace {

namespace CW = ChannelWindow;
using ChannelWindow::Ctl;
using ChannelWindow::Method;
using ChannelWindow::Prop;
using namespace ModFunc;

class ModelTest : public ParamsTest, public ::testing::WithParamInterface<uint8_t> {
public:
    uint8_t Model() const override { return GetParam(); }

    void RefreshPage(int16_t channel)
    {
        OpenEditor(channel);
        {
            const ModRxTx::SendScope quiet;
            ShowChannelPage(Dev);
        }
        EXPECT_TRUE(Received().empty());
    }
};

class Model36 : public ModelTest {};
TEST_P(Model36, OutputPageCorrectsStoredValues)
{
    P(952 + 1) = 200;          // output delay 200 ms
    P(1354 + 1) = 0xA8;        // limiter on, release index 40
    P(1780 + 1) = 0;
    P(1788 + 1) = 2;           // HF threshold below the model's smallest code
    ModDevice::FwCompressorRange[Dev] = 0;
    P(1298 + 1) = 60;          // compressor attack past 50
    P(1988) = 0x02;            // dual band, thresholds kept in order
    ModDevice::FwLimiterHighThreshold[Dev] = 0;
    P(1338 + 1) = 40;
    P(1989 + 1) = 20;
    RefreshPage(9);
    EXPECT_EQ(P(952 + 1), 169);
    EXPECT_EQ(CW::Value(Ctl::UpDownDlyA, 0), 169);
    EXPECT_EQ(P(1354 + 1), 0x94);
    EXPECT_EQ(P(1788 + 1), 4);
    EXPECT_EQ(P(1796 + 1), 15);
    EXPECT_EQ(P(1298 + 1), 50);
    EXPECT_EQ(P(1989 + 1), 40);
    EXPECT_EQ(CW::Get(Ctl::UCBtnLimMode, 1, Prop::Status).toInt(), 1);
}
INSTANTIATE_TEST_SUITE_P(Page, Model36, ::testing::Values(uint8_t(36)));

class InputPage : public ModelTest {};
TEST_P(InputPage, GroupDelayLimitsTheChannelDelay)
{
    I(107 + 1) = 0;
    I(115 + 1) = 200;          // group delay 200 ms
    P(91 + 1) = 150;           // own delay 150 ms
    RefreshPage(1);
    EXPECT_EQ(P(83 + 1) * 256 + P(91 + 1), 100);
    EXPECT_EQ(P(99 + 1), 95);
    EXPECT_EQ(CW::Get(Ctl::LabelDelayGrp, 0, Prop::Caption).toString(), "+200");
}

TEST_P(InputPage, ThresholdAboveTheGainRangeShowsOffAndIsSentAsStored)
{
    P(613) = 180;
    P(629) = 3;
    RefreshPage(0);
    EXPECT_EQ(CW::Get(Ctl::UCBtnCmpEn, 0, Prop::Status).toInt(), 0);
    EXPECT_EQ(CW::Get(Ctl::UCBtnCmpEn, 0, Prop::Caption).toString(), "OFF");
    CW::SetValue(Ctl::SliderCmp, 1, CW::Max(Ctl::SliderCmp, 1) - 2);
    SendCompressor(Dev, 0);
    EXPECT_EQ(Received(), std::vector<Bytes>{Cmd(10, {0, 0, 0, 3, 180, 2})});
}
INSTANTIATE_TEST_SUITE_P(Page, InputPage, ::testing::Values(uint8_t(32), uint8_t(35)));

class SpeakerDisplay : public ModelTest {};
TEST_P(SpeakerDisplay, ShowsWhatTheModelAndFirmwareAllow)
{
    ModDevice::FwSpeakerDrive4[Dev] = 0;
    SetSpeakerDrive(Dev, 0, 4);
    SendSpeakerDrive(Dev, 0);
    EXPECT_EQ(Received(), std::vector<Bytes>{Cmd(18, {0, 0})});
    EXPECT_EQ(GetSpeakerDrive(Dev, 0), 4);
    ShowSpeakerDrive(Dev, 0);
    EXPECT_EQ(GetSpeakerDrive(Dev, 0), 0);
    EXPECT_EQ(CW::Get(Ctl::UCBlockOut, 0, Prop::SpeakerDrive).toString(), "8 Ohm");

    SetSpeakerDrive(Dev, 1, 1);    // a 100 V line on an output that is not bridged
    ShowSpeakerDrive(Dev, 1);
    const bool bridgeable = Model() == 37;
    EXPECT_EQ(CW::Get(Ctl::UCBlockOut, 1, Prop::SpeakerDrive).toString(), bridgeable ? "8 Ohm" : "100V (Hi-Z)");
    EXPECT_EQ(GetSpeakerDrive(Dev, 1), 1);
    SetSpeakerDrive(Dev, 2, 5);
    ShowSpeakerDrive(Dev, 2);
    EXPECT_EQ(CW::Get(Ctl::UCBlockOut, 2, Prop::SpeakerCaption).toList().value(0).toString(), "---------");
    EXPECT_EQ(CW::Get(Ctl::ShapeSpeakerDrive8Ohm, 2, Prop::FillColor).toInt(), 0x404040);
}
INSTANTIATE_TEST_SUITE_P(Models, SpeakerDisplay, ::testing::Values(uint8_t(34), uint8_t(37)));

TEST_F(ParamsTest, OutputThresholdFollowsUnitAndLoad)
{
    struct Row {
        int16_t unit;
        int16_t drive;
        const char* text;
        const char* caption;
    };
    const Row rows[] = {{2, 0, "4.89", "[Vrms]"}, {3, 0, "2.99", "[W@8]"}, {3, 3, "5.97", "[W@4]"},
                        {3, 4, "11.9", "[W@2]"}, {3, 5, "16", "[dBu]"},   {3, 1, "4.89", "[Vrms]"},
                        {5, 0, "16", "[dBu]"},   {5, 2, "4.89", "[Vrms]"}};
    ModVar::DeviceConn[Dev].Model = 32;
    CW::SetUpForDevice(Dev);
    CW::SetValue(Ctl::SliderCmp, 6, CW::Max(Ctl::SliderCmp, 6));   // index 0: 16 dBu
    for (const Row& r : rows) {
        ModDevice::OutputUnit = r.unit;
        SetSpeakerDrive(Dev, 0, r.drive);
        ShowCompressorThreshold(Dev, 8);
        EXPECT_EQ(CW::Text(Ctl::CmpText, 6), r.text) << r.unit << " " << r.drive;
        EXPECT_EQ(CW::Get(Ctl::LabelCmpPar, 16, Prop::Caption).toString(), r.caption);
    }
}

TEST_F(ParamsTest, LockCoversFollowFunctionsAndAdministrator)
{
    P(1725) = 0x08;   // function 11: locked blocks are covered
    P(1726) = 0x80;   // function 7: the output FIR
    ShowBlockLocks(Dev, 9);
    EXPECT_TRUE(CW::Visible(Ctl::FrameParamCover, 2));
    EXPECT_TRUE(CW::Enabled(Ctl::FrameHpLp, 2));

    P(1726) = 0x04;   // function 2 alone: the crossover is disabled, not covered
    ShowBlockLocks(Dev, 9);
    EXPECT_FALSE(CW::Visible(Ctl::FrameParamCover, 2));
    EXPECT_FALSE(CW::Enabled(Ctl::FrameHpLp, 2));

    P(1726) = 0x30;   // functions 4 and 5 never lock an input's delay, gain and polarity
    ShowBlockLocks(Dev, 2);
    EXPECT_TRUE(CW::Enabled(Ctl::FrameDly, 0));
    EXPECT_TRUE(CW::Enabled(Ctl::FrameParam, 20));

    ModVar::DeviceStates[Dev].AdminLoggedIn = 1;   // no program password: the administrator sees all
    ShowBlockLocks(Dev, 9);
    EXPECT_TRUE(CW::Enabled(Ctl::FrameGain, 18));
    EXPECT_FALSE(CW::Visible(Ctl::FrameParamCover, 5));
}

} // namespace

namespace {

TEST_F(ParamsTest, GroupEditorsHoldingTheInputAreRefreshed)
{
    SeenGroupWindows windows;
    SeenGroupEditors editors;
    for (int g : {2, 5}) {
        ModGroup::Groups[size_t(g)].Used = -1;
        ModGroup::Groups[size_t(g)].Member[(Dev - 1) * 8 + 3] = -1;
    }
    ModGroup::Groups[2].EditorOpen = -1;
    ModGroup::Groups[7].Used = -1;     // in use, the input not a member
    ModDevice::EditorChannel[Dev] = 3;
    ModVar::ParamByte(Dev, ParamField::InputMuteBits) = 1 << 3;
    ModFunc::SendDelay(Dev, 3);
    ModFunc::ShowEqBypass(Dev, 0, 3);
    ModFunc::ShowChannelMute(Dev, 3, 1);
    // Only the open editor of a group holding the input redraws (its delay headroom and EQ
    // bypass); every used group's window redraws its member mutes.
    std::sort(editors.changed.begin(), editors.changed.end());
    editors.changed.erase(std::unique(editors.changed.begin(), editors.changed.end()), editors.changed.end());
    EXPECT_EQ(editors.changed, std::vector<int16_t>{2});
    EXPECT_EQ(windows.ChangedGroups(), (std::vector<int16_t>{2, 5, 7}));
    EXPECT_EQ(ModGroup::Groups[2].Mute, 1);
    EXPECT_EQ(ModGroup::Groups[7].Mute, 0);
}

} // namespace

namespace {

// A page refresh sets its controls without their change events; a caller that holds the events
// off around the refresh still holds them afterwards, on an input page and an output page.
class EventHold : public ParamsTest {};
TEST_F(EventHold, APageRefreshInsideACallersHoldLeavesItHeld)
{
    for (int16_t channel : {2, 9}) {
        OpenEditor(channel);
        const ChannelWindow::EventSuppressScope outer;
        {
            const ModRxTx::SendScope quiet;
            ModFunc::ShowChannelPage(Dev);
        }
        EXPECT_EQ(ChannelWindow::EventSuppressFlag, -1) << "channel " << channel;
    }
    EXPECT_EQ(ChannelWindow::EventSuppressFlag, 0);
}

} // namespace
