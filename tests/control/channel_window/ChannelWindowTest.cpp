// The channel window's logic on emulated amplifiers: opening and rebuilding without a frame
// sent, the page selection, the device-wide layout by model, teardown and the identify button.
#include "control/app/ModInterproc.h"
#include "control/app/Placeholders.h"
#include "control/channel_window/ChannelEditor.h"
#include "control/channel_window/ChannelLayout.h"
#include "control/channel_window/ChannelToolbar.h"
#include "control/channel_window/LevelAdjust.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "support/EmulatorHarness.h"
#include "support/WindowDoubles.h"

#include <QFile>
#include <gtest/gtest.h>

namespace CW = ChannelWindow;
using CW::Ctl;
using CW::Prop;

namespace {

class ChannelWindowTest : public ::testing::TestWithParam<int> {
public:
    static constexpr int16_t Dev = 1;

    void Add(int model)
    {
        amp = harness.AddLan(Dev, uint8_t(model)).amp;
        ModVar::ReadInfoBlock(Dev, 0);
        ModVar::ReadParamBlock(Dev, 0);
        amp->Recorder().Clear();
    }
    void SetUp() override { Add(GetParam() ? GetParam() : 35); }

    uint8_t& P(int offset) { return ModVar::ParamImages[Dev][size_t(offset)]; }
    uint8_t& I(int offset) { return ModVar::InfoImages[Dev][size_t(offset)]; }
    double Num(Ctl c, int i, Prop p) { return CW::Get(c, i, p).toDouble(); }
    void Open()
    {
        ModDevice::EditorDeviceToOpen = Dev;
        ChannelEditor::OpenEditor(Dev);
    }

    EmulatorHarness harness;
    std::shared_ptr<Emulator::Amplifier> amp;
};

class OpeningTest : public ChannelWindowTest {};

} // namespace

// Building the window for a device only redraws, on an 8-channel and a 4-channel model, also
// with a window registered and when it is refreshed or rebuilt.
TEST_P(OpeningTest, OpeningRefreshingAndRebuildingSendNothing)
{
    SeenChannelWindow window;
    P(1771) = 1;
    I(58) = 1;   // noise generator on
    Open();
    EXPECT_TRUE(ChannelEditor::WindowLoaded);
    EXPECT_EQ(ModVar::DeviceConn[Dev].EditorOpen, -1);
    ChannelEditor::InitGUIRefresh(Dev);
    ChannelEditor::InitGUI(Dev);
    for (int16_t page : {3, 16, 17, 12})
        ChannelEditor::SetPageTab(Dev, page);
    EXPECT_TRUE(amp->Frames().empty()) << amp->Frames().size() << " frames";
    EXPECT_EQ(ModRxTx::SendSuppressFlag, 0);
    EXPECT_FALSE(window.caption.isEmpty());
}
INSTANTIATE_TEST_SUITE_P(Models, OpeningTest, ::testing::Values(35, 33));

TEST_P(ChannelWindowTest, FirstLoadBuildsOnceAndASwitchRebuilds)
{
    Open();
    EXPECT_EQ(ChannelEditor::DynamicBuilds, 1);
    EXPECT_EQ(ChannelEditor::DynamicUnloads, 0);
    ChannelEditor::OpenEditor(Dev);   // the window is open: rebuilt for the device
    EXPECT_EQ(ChannelEditor::DynamicUnloads, 1);
    for (int16_t page : {2, 16, 17, 9})
        ChannelEditor::SetPageTab(Dev, page);
    EXPECT_EQ(ChannelEditor::DynamicBuilds, 2);   // never for a page
}

TEST_P(ChannelWindowTest, PagesRememberTheChannelAndShowTheirFrame)
{
    Open();
    ChannelEditor::SetPageTab(Dev, 12);
    EXPECT_TRUE(CW::Visible(Ctl::FrameOut, 0));
    EXPECT_FALSE(CW::Visible(Ctl::FrameIn0, 0));
    ChannelEditor::SetPageTab(Dev, 16);
    EXPECT_EQ(ModDevice::EditorChannel[Dev], 12);
    EXPECT_EQ(ModDevice::EditorPage[Dev], 16);
    EXPECT_EQ(CW::Get(Ctl::FramePage, 0, Prop::Value).toInt(), 1);
    ChannelEditor::SetPageTab(Dev, 3);
    EXPECT_EQ(ModDevice::EditorChannel[Dev], 3);
    EXPECT_TRUE(CW::Visible(Ctl::FrameIn0, 0));
    EXPECT_EQ(CW::Get(Ctl::FramePage, 0, Prop::Value).toInt(), 0);
    ChannelEditor::SetPageTab(Dev, 17);
    EXPECT_EQ(CW::Get(Ctl::FramePage, 0, Prop::Value).toInt(), 2);

    // A page outside 0..17 only moves the selector's highlight.
    ChannelEditor::SetPageTab(Dev, 20);
    EXPECT_EQ(ModDevice::EditorPage[Dev], 17);
    EXPECT_EQ(ChannelEditor::Selector().SelectedPage(), 20);

    // Reopening shows the last page.
    ChannelEditor::FormQueryUnload();
    Open();
    EXPECT_EQ(ModDevice::EditorPage[Dev], 17);
    EXPECT_EQ(ChannelEditor::Selector().SelectedPage(), 17);
}

TEST_P(ChannelWindowTest, ClicksOnThePageSelectorAndTheStripsOpenTheirPages)
{
    Open();
    ChannelEditor::SetPageTab(Dev, 5);
    const int focusBefore = CW::Get(Ctl::TextFocus, 5, Prop::Front).toInt();
    ChannelEditor::PageButtonClicked(5);   // the page shown: nothing
    EXPECT_EQ(CW::Get(Ctl::TextFocus, 5, Prop::Front).toInt(), focusBefore);
    ChannelEditor::PageButtonClicked(16);
    EXPECT_EQ(ModDevice::EditorPage[Dev], 16);
    EXPECT_EQ(CW::Get(Ctl::TextFocus, 16, Prop::Front).toInt(), 1);

    ChannelEditor::BlockLabelClicked(0, 2);
    EXPECT_EQ(ModDevice::EditorPage[Dev], 2);
    ChannelEditor::BlockLabelClicked(1, 2);
    EXPECT_EQ(ModDevice::EditorPage[Dev], 10);
}

TEST_P(ChannelWindowTest, TheSpeakerChoiceNeedsASpeakerDrive)
{
    Open();
    P(1767) = 0x50;   // output 1: no load; output 0: 8 ohm
    Dialogs::Scripted boxes;
    ChannelEditor::SpeakerClicked(1);
    EXPECT_EQ(boxes.texts(), QStringList{"Please select a speaker drive impedance first"});
    EXPECT_EQ(Placeholders::Count(Placeholders::Id::ShowSpeakerLibrary), 0);
    ChannelEditor::SpeakerClicked(0);
    EXPECT_EQ(Placeholders::ArgsOf(Placeholders::Id::ShowSpeakerLibrary), (std::vector<std::vector<int>>{{Dev, 0}}));
}

TEST_P(ChannelWindowTest, ClosingMarksTheDeviceWindowByWhoClosed)
{
    Open();
    ChannelEditor::FormQueryUnload();
    EXPECT_EQ(ModVar::DeviceConn[Dev].EditorOpen, 0);
    EXPECT_EQ(ModDevice::EditMark[Dev], 0);
    EXPECT_FALSE(ChannelEditor::WindowLoaded);

    Open();
    ModDevice::EditorSwitching = -1;
    ModDevice::EditorPreviousDevice = Dev;
    ChannelEditor::CloseWindow();
    ModDevice::EditorSwitching = 0;
    EXPECT_EQ(ModDevice::EditMark[Dev], 1);
    EXPECT_EQ(ModVar::DeviceConn[Dev].EditorOpen, 0);
}

TEST_P(ChannelWindowTest, CaptionsOfTheWindowTheSourcesAndTheLocks)
{
    I(38) = 2;
    I(54) = 1;
    ModVar::DeviceConn[Dev].DeviceName = QStringLiteral("Stage left");
    SeenChannelWindow window;
    Open();
    EXPECT_EQ(window.caption, "Stage left - IP:" + ModVar::DeviceConn[Dev].IpAddress + " - P3: " + ModVar::ProgramName(Dev));
    EXPECT_EQ(CW::Get(Ctl::LblBtn, 4, Prop::ForeColor).toInt(), 0x0080FF);
    EXPECT_EQ(CW::Get(Ctl::ImageBtn, 4, Prop::ToolTip).toString(), "Unlock GUI");
    EXPECT_EQ(CW::Get(Ctl::LblBtn, 5, Prop::Caption).toString(), "Login");

    ModVar::DeviceConn[Dev].LinkKind = 0;
    P(17) = 1;
    P(18) = 2;
    P(19) = 7;   // another value keeps the caption
    ChannelEditor::InitGUIRefresh(Dev);
    EXPECT_TRUE(window.caption.startsWith("Stage left - USB - P3: "));
    EXPECT_EQ(CW::Text(Ctl::LabelNGenFix, 1), QString());
    EXPECT_EQ(CW::Get(Ctl::LabelNGenFix, 0, Prop::Caption).toString(), "Digital");
    EXPECT_EQ(CW::Get(Ctl::LabelNGenFix, 1, Prop::Caption).toString(), "DANTE");
    EXPECT_EQ(CW::Get(Ctl::LabelNGenFix, 2, Prop::Caption).toString(), "Analog");

    I(58) = 1;
    I(59) = 1;
    ChannelEditor::InitGUIRefresh(Dev);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(CW::Get(Ctl::LabelNGenFix, i, Prop::Caption).toString(), "Pink Noise");
}

TEST_P(ChannelWindowTest, IdentifySendsOneCommandWhilePressed)
{
    Open();
    ChannelToolbar::IdentifyDown();
    EXPECT_EQ(CW::Get(Ctl::LblButtonIdentify, 0, Prop::ForeColor).toInt(), 0x0080FF);
    ChannelToolbar::IdentifyUp();
    EXPECT_EQ(CW::Get(Ctl::LblButtonIdentify, 0, Prop::ForeColor).toInt(), 0xC0C0C0);
    const auto frames = amp->Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(uint8_t(frames[0][3]), 35);
}

TEST_P(ChannelWindowTest, TheLevelAdjustTableIsRestoredWithoutSending)
{
    Open();
    EXPECT_EQ(CW::Get(Ctl::Label1Adj, 1, Prop::Caption).toString(), "00 00 80");
    EXPECT_EQ(CW::Get(Ctl::Label1Adj, 4, Prop::Caption).toString(), "7F FF 00");
    EXPECT_EQ(CW::Value(Ctl::Slider1Adj, 4), 0);
    EXPECT_EQ(LevelAdjust::RowCaption({10, 2, 128}), "0A 02 80");
    EXPECT_TRUE(amp->Frames().empty());

    {
        Dialogs::Scripted no;
        no.answers = {Dialogs::No};
        LevelAdjust::LoadDefaultClicked();
        EXPECT_TRUE(amp->Frames().empty());
    }
    CW::SetValue(Ctl::Slider1Adj, 0, 117);   // b0 = 10
    LevelAdjust::WriteRow(Dev, 0);
    const auto frames = amp->Frames();
    ASSERT_EQ(frames.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const QByteArray& f = frames[size_t(k)];
        EXPECT_EQ(uint8_t(f[3]), 64);
        EXPECT_EQ(QByteArray(f.constData() + 4, 8), QByteArray("\x0c\x02\x95\x0a\x02\x00", 6) + char(k + 1) + char(0));
    }
}

INSTANTIATE_TEST_SUITE_P(Model35, ChannelWindowTest, ::testing::Values(35));

// ---- The device-wide layout, by model -------------------------------------------------------

class LayoutTest : public ChannelWindowTest {};

TEST_P(LayoutTest, BlockSchemeStripsAndConnectors)
{
    P(74) = 5;
    ChannelLayout::ShowBlockScheme(Dev);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Num(Ctl::UCBlockInp, i, Prop::Top), 570 + 420 * i);
        EXPECT_EQ(Num(Ctl::UCBlockOut, i, Prop::Top), 570 + 420 * i);
        EXPECT_EQ(ChannelLayout::RoutingInputY[size_t(i)], 720 + 420 * i);
        EXPECT_EQ(CW::Get(Ctl::UCBlockInp, i, Prop::Mute).toInt(), i % 2 == 0 ? 1 : 0);
    }
    EXPECT_FALSE(CW::Visible(Ctl::UCBlockInp, 4));
    EXPECT_FALSE(CW::Visible(Ctl::UCBlockOut, 7));
    EXPECT_EQ(Num(Ctl::PicRout, 0, Prop::Left), 6675);
    EXPECT_EQ(Num(Ctl::PicRout, 0, Prop::Width), 1185);
}

TEST_P(LayoutTest, LockedOutputsAreShownWithoutValues)
{
    I(46) = 0x80;   // function 15 locked on the device
    ChannelLayout::ShowBlockScheme(Dev);
    EXPECT_EQ(CW::Get(Ctl::UCBlockOut, 0, Prop::Upload).toList(), (QVariantList{0, 0, false, false}));
    I(46) = 0;
    I(47) = 0;
    ChannelLayout::ShowBlockScheme(Dev);
    EXPECT_EQ(CW::Get(Ctl::UCBlockOut, 0, Prop::Upload).toList(), (QVariantList{0, 0, true, true}));
}

TEST_P(LayoutTest, RoutingMatrixAndSourceColumnsByModel)
{
    ChannelLayout::ShowRoutingMatrix(Dev);
    EXPECT_EQ(CW::Get(Ctl::LabelRoutIn, 16, Prop::Caption).toString(), "4x4");
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(CW::Visible(Ctl::FrameMix, k), k / 8 < 4 && k % 8 < 4) << k;
    EXPECT_FALSE(CW::Visible(Ctl::LabelRoutIn, 12));

    I(61) = 0;
    ChannelLayout::ShowSource(Dev);
    EXPECT_TRUE(CW::Visible(Ctl::Frame5, 1));
    EXPECT_FALSE(CW::Visible(Ctl::Frame5, 2));
    EXPECT_FALSE(CW::Visible(Ctl::Label7, 2));
    EXPECT_FALSE(CW::Enabled(Ctl::Frame5, 1));
    I(61) = 1;
    ChannelLayout::ShowSource(Dev);
    EXPECT_TRUE(CW::Visible(Ctl::Frame5, 2));
    EXPECT_TRUE(CW::Visible(Ctl::Label7, 2));
}

TEST_P(LayoutTest, LevelPageFillersAndLegend)
{
    ChannelLayout::ShowGainsPages(Dev);
    EXPECT_TRUE(CW::Visible(Ctl::FrameEmpty, 0));
    EXPECT_EQ(Num(Ctl::FrameEmpty, 0, Prop::Left), 3285);
    EXPECT_EQ(Num(Ctl::FrameEmpty, 0, Prop::Width), 3525);
    EXPECT_EQ(Num(Ctl::FrameEmpty, 1, Prop::Left), 10095);
    EXPECT_EQ(Num(Ctl::FrameEmpty, 1, Prop::Width), 6195);
    EXPECT_FALSE(CW::Visible(Ctl::FrameGain, 4));
    EXPECT_TRUE(CW::Visible(Ctl::FrameGain, 11));
    EXPECT_FALSE(CW::Visible(Ctl::FrameGain, 12));
    EXPECT_FALSE(CW::Visible(Ctl::FrameParam, 30));   // 100 V row of models 33 and 36
    EXPECT_EQ(Num(Ctl::FrameParam, 31, Prop::Top), 540);
    EXPECT_EQ(Num(Ctl::FrameParam, 37, Prop::Top), 1170);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Num(Ctl::LabelTemp, k, Prop::Left), 810 + 720 * k);
    EXPECT_EQ(CW::Get(Ctl::Label10, 0, Prop::Caption).toString(), " Inputs Meter [BG] ");
}
INSTANTIATE_TEST_SUITE_P(Model33, LayoutTest, ::testing::Values(33));

TEST_P(ChannelWindowTest, EightChannelLayoutAndBridgedSpeakerDrives)
{
    P(1766) = 0x01;   // outputs 1 and 2 bridged
    P(1767) = 0x11;   // 100 V on both
    P(1768) = 0x11;
    P(1772) = 70;
    ChannelLayout::ShowBlockScheme(Dev);
    EXPECT_EQ(CW::Get(Ctl::UCBlockOut, 0, Prop::SpeakerDrive).toString(), "100V (Hi-Z)");
    EXPECT_EQ(CW::Get(Ctl::UCBlockOut, 1, Prop::Bridge).toInt(), 1);
    EXPECT_EQ(CW::Get(Ctl::UCBlockOut, 2, Prop::SpeakerDrive).toString(), "8 Ohm");   // not bridged
    EXPECT_EQ(P(1772), 64);

    ChannelLayout::ShowRoutingMatrix(Dev);
    EXPECT_FALSE(CW::Visible(Ctl::LabelRoutIn, 16));
    for (int k = 0; k < 64; ++k)
        EXPECT_TRUE(CW::Visible(Ctl::FrameMix, k));
    ChannelLayout::ShowLinkRN(Dev);
    EXPECT_EQ(CW::Get(Ctl::UCLinkInp, 0, Prop::Count).toInt(), 8);

    ChannelLayout::ShowGainsPages(Dev);
    EXPECT_FALSE(CW::Visible(Ctl::FrameEmpty, 0));
    EXPECT_FALSE(CW::Visible(Ctl::FrameEmpty, 1));
    EXPECT_EQ(Num(Ctl::FrameParam, 36, Prop::Top), 330);
    EXPECT_EQ(Num(Ctl::ShapeSpeakerDrive8Ohm, 7, Prop::Left), 720 + 330 * 7);

    ModDevice::EditorPage[Dev] = 17;
    ChannelLayout::ShowBtnChannel(Dev);
    EXPECT_EQ(Num(Ctl::UCBtnPage1, 0, Prop::Left) + ChannelEditor::Selector().Width() + 240,
              ChannelLayout::SelectorAnchorLeft);
    EXPECT_EQ(ChannelEditor::Selector().SelectedPage(), 17);
}

TEST(ChannelLayoutTwoChannelTest, FillersOfATwoChannelModelAndItsCrosspoints)
{
    EmulatorHarness harness;
    for (int model : {41, 32}) {
        SCOPED_TRACE(model);
        ResetAllModules();
        constexpr int16_t Dev = 1;
        harness.AddLan(Dev, uint8_t(model), false);
        ModVar::ParamImages[Dev][822] = 0x80;
        CW::Set(Ctl::ImgCheckRouting, 0, Prop::Picture, QStringLiteral("unset"));
        ChannelLayout::ShowBlockScheme(Dev);
        ChannelLayout::ShowGainsPages(Dev);
        EXPECT_EQ(CW::Get(Ctl::FrameEmpty, 0, Prop::Left).toDouble(), 1665);
        EXPECT_EQ(CW::Get(Ctl::FrameEmpty, 0, Prop::Width).toDouble(), 5145);
        EXPECT_EQ(CW::Get(Ctl::FrameEmpty, 1, Prop::Left).toDouble(), 8475);
        EXPECT_EQ(CW::Get(Ctl::FrameEmpty, 1, Prop::Width).toDouble(), 7815);
        EXPECT_EQ(CW::Get(Ctl::ImgCheckRouting, 0, Prop::Picture).toString(), model == 32 ? "ImgRoutOn" : "unset");
        if (model == 32) {
            EXPECT_EQ(CW::Get(Ctl::ImgCheckRouting, 9, Prop::Picture).toString(), "ImgRoutOff");
        }
    }
}

TEST_P(ChannelWindowTest, TheEqualizerNeedsAFilterItMaySet)
{
    struct Case {
        const char* what;
        int channel;
        int lockHigh, lockLow;   // information bytes 46, 47 (function lock bits 15..8, 7..0)
        int mode;                // output mode byte
        int groupBands;          // PEQ bands of input 0 held by its group
        bool admin;
        bool starts;
    };
    const Case cases[] = {
        {"FIR output, its PEQ locked", 8, 0, 0x08, 1, 0, false, true},
        {"IIR output, its PEQ locked", 8, 0, 0x08, 0, 0, false, false},
        {"the administrator may set them", 8, 0, 0x08, 0, 0, true, true},
        {"input, every band grouped, FIR locked", 0, 0x04, 0, 0, 0x0FFF, false, false},
        {"input, eleven bands grouped, FIR locked", 0, 0x04, 0, 0, 0x07FF, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        I(46) = uint8_t(c.lockHigh);
        I(47) = uint8_t(c.lockLow);
        P(1636) = uint8_t(c.mode);
        I(131) = uint8_t(c.groupBands >> 8);
        I(139) = uint8_t(c.groupBands & 255);
        I(147) = 0x01;
        ModVar::DeviceStates[Dev].AdminLoggedIn = c.admin ? 1 : 0;
        Dialogs::Scripted boxes;
        EXPECT_EQ(ChannelToolbar::CheckAeqFilters(Dev, int16_t(c.channel)), c.starts);
        EXPECT_EQ(boxes.texts().size(), c.starts ? 0 : 1);
    }
}

TEST_P(ChannelWindowTest, TheEqualizerButtonWaitsForAConnectedEqualizerAndReleasesOnAFailedStart)
{
    Open();
    ChannelEditor::SetPageTab(Dev, 1);
    ModInterproc::EqualizerConnectedFlag = -1;
    ChannelToolbar::AeqClicked();
    EXPECT_FALSE(CW::Has(Ctl::UCBtnAEQ, 0, Prop::Status));
    ModInterproc::EqualizerConnectedFlag = 0;
    ChannelToolbar::AeqClicked();   // no bridge server here: the start fails
    EXPECT_EQ(CW::Get(Ctl::UCBtnAEQ, 0, Prop::Status).toInt(), 0);
    EXPECT_FALSE(QFile::exists(ModInterproc::SnapshotPath()));
}
