// The channel window's logic on emulated amplifiers: opening and rebuilding without a frame
// sent, the page selection, the device-wide layout by model, teardown and the identify button.
#include "control/app/ModInterproc.h"
#include "control/channel_window/ChannelEditor.h"
#include "control/channel_window/ChannelLayout.h"
#include "control/channel_window/ChannelToolbar.h"
#include "control/channel_window/FirEditors.h"
#include "control/channel_window/LevelAdjust.h"
#include "control/fir/PackedFirFile.h"
#include "control/channel_window/RoutingEditors.h"
#include "control/channel_window/SourceEditors.h"
#include "control/channel_window/SpeakerDriveMenu.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ParamDeps.h"
#include "control/speakers/ModCalibrate.h"
#include "control/speakers/ModPresetChannel.h"
#include "control/speakers/SpeakerWindows.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "support/EmulatorHarness.h"
#include "support/WindowDoubles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    // Inputs A and B latency-linked, A behind a FIR of 100 taps, B without: the alignment they
    // would need differs from what the amplifier holds.
    P(1760) = 0x03;
    P(677) = 0xFE;
    P(1660) = 0;
    P(1668) = 100;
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
    // The library window as it is opened: device, output and the open flag.
    struct SeenLibrary : SpeakerWindows::Host {
        std::vector<std::vector<int>> shown;
        void ShowSpeakerLibrary(int16_t d) override
        {
            shown.push_back({d, ModCalibrate::LibraryOutput, ModCalibrate::LibraryWindowOpen});
        }
        ViewRegistration<SpeakerWindows::Host> registration{SpeakerWindows::Windows, this};
    } library;
    Dialogs::Scripted boxes;
    ChannelEditor::SpeakerClicked(1);
    EXPECT_EQ(boxes.texts(), QStringList{"Please select a speaker drive impedance first"});
    EXPECT_TRUE(library.shown.empty());
    ChannelEditor::SpeakerClicked(0);
    EXPECT_EQ(library.shown, (std::vector<std::vector<int>>{{Dev, 0, -1}}));
    EXPECT_EQ(ModCalibrate::LibraryWindowOpen, 0);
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

// The programs buttons open their windows with the main tick held; the settings window leaves
// it running; the administrator logs out without a prompt.
TEST_P(ChannelWindowTest, ToolBarButtonsReachTheirWindowsWithTheTickHeld)
{
    SeenChannelWindow window;
    SeenSettingsWindows settings;
    bool tickHeldInSettings = true;
    settings.whileOpen = [&] { tickHeldInSettings = ModDevice::DeviceBusy != 0; };
    Open();
    for (int button : {0, 1, 2, 3, 16, 17, 18})
        ChannelToolbar::ImageBtnClick(button);
    ASSERT_EQ(window.programsWindows.size(), 7u);
    EXPECT_EQ(window.programsWindows[4].button, 16);
    for (const auto& w : window.programsWindows) {
        EXPECT_EQ(w.device, Dev);
        EXPECT_TRUE(w.tickHeld);
    }
    EXPECT_EQ(ModDevice::DeviceBusy, 0);

    ChannelToolbar::ImageBtnClick(13);
    EXPECT_EQ(settings.settings, 1);
    EXPECT_FALSE(tickHeldInSettings);

    ModVar::DeviceStates[Dev].AdminLoggedIn = 1;
    ChannelEditor::ShowToolbarLocks(Dev);
    EXPECT_EQ(CW::Get(Ctl::LblBtn, 5, Prop::Caption).toString(), "Logout");
    ChannelToolbar::ImageBtnClick(5);
    EXPECT_EQ(ModVar::DeviceStates[Dev].AdminLoggedIn, 0);
    EXPECT_EQ(settings.passwordPrompts, 0);
    EXPECT_EQ(CW::Get(Ctl::LblBtn, 5, Prop::Caption).toString(), "Login");
}

// Save preset and factory recall follow the tool bar's lock rules (the preset's export barred by
// the device or the program lock, the factory recall by the device lock alone; both lifted by
// the administrator login).
TEST_P(ChannelWindowTest, PresetSaveAndFactoryRecallKeepTheLockRule)
{
    Open();
    I(46) = 0x12;   // device locks: functions 9 (factory recall) and 12 (export)
    {
        Dialogs::Scripted boxes;
        ChannelToolbar::ImageBtnClick(8);
        ChannelToolbar::ImageBtnClick(14);
        EXPECT_EQ(boxes.texts(), QStringList({"The current channel preset can't be exported", "Function locked"}));
    }
    EXPECT_TRUE(amp->Frames().empty());

    // The program's own locks of the same functions bar the preset's export, not the factory
    // recall, which replaces that program.
    I(46) = 0;
    P(1725) = 0x12;
    {
        Dialogs::Scripted no;
        no.answers = {Dialogs::No};
        ChannelToolbar::ImageBtnClick(8);
        ChannelToolbar::ImageBtnClick(14);
        EXPECT_EQ(no.texts(), QStringList({"The current channel preset can't be exported",
                                           "The system will overwrite the current settings. Do you want to continue?"}));
    }
    EXPECT_TRUE(amp->Frames().empty());
    P(1725) = 0;

    ModVar::DeviceStates[Dev].AdminLoggedIn = 1;
    ModDevice::EditorChannel[Dev] = 9;
    {
        Dialogs::Scripted no;
        no.answers = {Dialogs::No};
        ChannelToolbar::ImageBtnClick(8);
        ChannelToolbar::ImageBtnClick(14);
        EXPECT_EQ(no.texts(), QStringList({"The system will overwrite the current settings. Do you want to continue?"}));
        // The save reached its file dialog (cancelled here).
        ASSERT_EQ(no.fileRequests.size(), 1u);
        EXPECT_TRUE(no.fileRequests[0].save);
        EXPECT_EQ(no.fileRequests[0].filter, ModPresetChannel::Filter);
    }
    EXPECT_TRUE(amp->Frames().empty());
    EXPECT_EQ(ModDevice::DeviceBusy, 0);

    // Outputs 5 to 8 take a preset (the load button's file dialog) but save none: their save
    // button refuses before any dialog.
    ModDevice::EditorChannel[Dev] = 12;
    Dialogs::Scripted boxes;
    ChannelToolbar::ImageBtnClick(7);
    ChannelToolbar::ImageBtnClick(8);
    EXPECT_EQ(boxes.texts(), QStringList{"Channel presets are saved from the outputs 1 to 4 only."});
    ASSERT_EQ(boxes.fileRequests.size(), 1u);
    EXPECT_FALSE(boxes.fileRequests[0].save);
}

// Factory recall on line: command 32, the images read again, the master mute of a recall mode
// that asks for it, the preset marks cleared; off line: the factory image keeping what the
// recall mode keeps.
TEST_P(ChannelWindowTest, FactoryRecallOnAndOffLine)
{
    Open();
    I(56) = 0x08;   // recall mode: mute after a recall
    I(97) = 0;
    P(200) = 0x5A;
    ModVar::DeviceStates[Dev].OutputPresetChanged = {1, 1, 0, 1};
    {
        Dialogs::Scripted yes;
        yes.answers = {Dialogs::Yes};
        ChannelToolbar::ImageBtnClick(14);
    }
    const auto frames = amp->Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(uint8_t(frames[0][3]), 32);
    EXPECT_EQ(QByteArray(frames[0].constData() + 4, 8), QByteArray(8, '\0'));
    EXPECT_NE(P(200), 0x5A);   // read back from the amplifier
    EXPECT_EQ(I(97), 1);
    EXPECT_EQ(uint8_t(frames.back()[3]), 3);   // master mute sent last
    EXPECT_EQ(ModVar::DeviceStates[Dev].OutputPresetChanged, (std::array<int16_t, 4>{}));
    EXPECT_EQ(ModRxTx::SendSuppressFlag, 0);

    ModVar::DeviceConn[Dev].OnLine = 0;
    amp->Recorder().Clear();
    I(56) = 0x01;   // recall keeps the input mutes
    P(74) = 0x05;
    P(17) = 3;
    {
        Dialogs::Scripted yes;
        yes.answers = {Dialogs::Yes};
        ChannelToolbar::ImageBtnClick(14);
    }
    ModVar::DefaultParamBlock(Dev);
    EXPECT_EQ(P(74), 0x05);
    EXPECT_EQ(P(17), ModVar::ParamWork[17]);
    EXPECT_TRUE(amp->Frames().empty());
}

// A mix cell: its switch keeps the fader's level, its text takes typed and dragged levels.
TEST_P(ChannelWindowTest, MixCellsSwitchTypeAndDrag)
{
    Open();
    using namespace RoutingEditors;
    const int k = 13;   // input F to output 2
    const auto lastCell = [&] {
        const auto frames = amp->Frames();
        if (frames.empty()) {
            ADD_FAILURE() << "nothing was sent";
            return uint8_t(0);
        }
        const QByteArray& f = frames.back();
        EXPECT_EQ(uint8_t(f[3]), 7);
        EXPECT_EQ(QByteArray(f.constData() + 4, 2), QByteArray("\x05\x01", 2));
        return uint8_t(f[6]);
    };
    P(ParamDeps::RoutingOffset(5, 1)) = 0x80 | 27;   // on, -3 dB
    CW::SetValue(Ctl::SliderMix, k, 3);
    RoutingCheckClicked(k);
    EXPECT_EQ(lastCell(), 27);
    RoutingCheckClicked(k);
    EXPECT_EQ(lastCell(), 0x80 | 27);

    MixTextDown(500);
    for (double y : {490.0, 480.0, 480.0, 470.0, 460.0})
        MixTextMove(k, y);
    MixTextUp();
    EXPECT_EQ(lastCell(), 0x80 | 30);   // three steps up to 0 dB, then held
    EXPECT_EQ(amp->Frames().size(), 5u);
    MixTextMove(k, 400);   // no button held
    EXPECT_EQ(amp->Frames().size(), 5u);

    const struct {
        const char* typed;
        uint8_t cell;
        const char* shown;
    } cases[] = {{"12", 0x80 | 30, "0"}, {"-45", 0x80 | 0, "-30"}, {"-5.5", 0x80 | 24, "-6"}, {"-5.4", 0x80 | 25, "-5"}};
    for (const auto& c : cases) {
        MixTextEntered(k, QString::fromLatin1(c.typed));
        EXPECT_EQ(lastCell(), c.cell) << c.typed;
        EXPECT_EQ(CW::Text(Ctl::TextMix, k), c.shown) << c.typed;
    }
    const size_t sent = amp->Frames().size();
    {
        Dialogs::Scripted boxes;
        MixTextEntered(k, QStringLiteral("-"));
        EXPECT_EQ(boxes.texts(), QStringList({"Wrong value"}));
    }
    EXPECT_EQ(CW::Text(Ctl::TextMix, k), "-5");
    EXPECT_EQ(amp->Frames().size(), sent);

    I(98) = 0;
    StandbyClicked();
    EXPECT_EQ(I(98), 1);
    ASSERT_FALSE(amp->Frames().empty());
    EXPECT_EQ(uint8_t(amp->Frames().back()[3]), 1);
    EXPECT_EQ(uint8_t(amp->Frames().back()[4]), 1);
}

// The loads each model offers an output, the check on "8 Ohm" for a load it cannot take.
TEST(SpeakerDriveMenuTest, LoadsOfferedByModelAndBridge)
{
    constexpr int16_t D = 2;
    const auto shown = [](const PopupMenuItems& m) {
        QString items;
        for (int i = 0; i < 6; ++i)
            items += m.items[size_t(i)].visible ? QChar('0' + i) : QChar('-');
        return items;
    };
    const auto checked = [](const PopupMenuItems& m) {
        for (int i = 0; i < 6; ++i)
            if (m.items[size_t(i)].checked)
                return i;
        return -1;
    };
    const struct {
        int model;
        uint8_t bridge;
        int16_t twoOhm;
        int code;
        const char* items;
        int check;
    } cases[] = {
        {36, 0, -1, 1, "-12345", 2},   {35, 0x01, -1, 4, "0123-5", 2}, {35, 0, -1, 2, "--2345", 2},
        {35, 0, -1, 4, "--2345", 4},   {32, 0, 0, 4, "0123-5", 2},     {32, 0, -1, 4, "012345", 4},
        {38, 0, -1, 5, "0123-5", 5},
    };
    for (const auto& c : cases) {
        ResetAllModules();
        ModVar::DeviceConn[D].Model = int16_t(c.model);
        ModVar::ParamImages[D][1766] = c.bridge;
        ModDevice::FwSpeakerDrive4[D] = c.twoOhm;
        ModFunc::SetSpeakerDrive(D, 0, int16_t(c.code));
        const PopupMenuItems menu = SpeakerDriveMenu::Open(D, 0);
        EXPECT_EQ(shown(menu), c.items) << c.model;
        EXPECT_EQ(checked(menu), c.check) << c.model;
        EXPECT_EQ(menu.items[2].caption, "8 Ohm");
    }
}

// On model 40 a 2 ohm load belongs to the pair: asked, then the partner goes first.
TEST(SpeakerDriveMenuTest, TwoOhmPairsAskBeforeChangingThePartner)
{
    EmulatorHarness harness;
    auto amp = harness.AddLan(1, 40).amp;
    ModVar::ReadParamBlock(1, 0);
    ModDevice::EditorDevice = 1;
    ModDevice::FwSpeakerDrive4[1] = -1;
    ModFunc::SetSpeakerDrive(1, 3, 3);   // output 4 at 4 ohm
    amp->Recorder().Clear();
    SpeakerDriveMenu::Open(1, 2);
    {
        Dialogs::Scripted no;
        no.answers = {Dialogs::No};
        SpeakerDriveMenu::SpeakerDriveItemSelected(4);
        EXPECT_EQ(no.texts(), QStringList({"Changing the OUT-3 load to 2OHM will change OUT-4 to 2OHM too\r\n"
                                           "Do you want to continue?"}));
    }
    EXPECT_TRUE(amp->Frames().empty());
    {
        Dialogs::Scripted yes;
        yes.answers = {Dialogs::Yes};
        SpeakerDriveMenu::SpeakerDriveItemSelected(4);
    }
    std::vector<QByteArray> drives;
    for (const QByteArray& f : amp->Frames())
        if (uint8_t(f[3]) == 18)
            drives.push_back(f.mid(4, 8));
    ASSERT_EQ(drives.size(), 2u);
    // [output, code], as the speaker-drive block sends it.
    EXPECT_EQ(drives[0], QByteArray("\x03\x04", 2) + QByteArray(6, '\0'));
    EXPECT_EQ(drives[1], QByteArray("\x02\x04", 2) + QByteArray(6, '\0'));

    amp->Recorder().Clear();
    ModDevice::FwSpeakerDrive4[1] = 0;   // older firmware: no pair rule
    {
        Dialogs::Scripted none;
        SpeakerDriveMenu::SpeakerDriveItemSelected(3);
        EXPECT_TRUE(none.texts().isEmpty());
    }
    EXPECT_EQ(ModFunc::GetSpeakerDrive(1, 3), 4);
}

// Source menus offer what the amplifier has; a second priority equal to the third clears the
// third, and the whole priority table goes out in one write at 63.
TEST_P(ChannelWindowTest, SourcesAndPriorities)
{
    Open();
    using namespace SourceEditors;
    const auto shown = [](const PopupMenuItems& m) {
        QString items;
        for (int i = 0; i < 4; ++i)
            items += m.items[size_t(i)].visible ? QChar(m.items[size_t(i)].checked ? 'X' : 'o') : QChar('-');
        return items;
    };
    ModVar::DeviceConn[Dev].ModelFlagA = 1;
    P(17) = 0;   // input A on analog
    const int pri = ParamDeps::PriorityOffset(0, 0);
    I(pri) = 0xF0 | (1 << 2) | 3;   // second none, third digital; the high bits are not ours
    I(61) = 0;
    EXPECT_EQ(shown(OpenSourceMenu(Dev, 0, MainSource)), "Xo--");
    EXPECT_EQ(shown(OpenSourceMenu(Dev, 0, SecondPriority)), "-o-X");
    EXPECT_EQ(shown(OpenSourceMenu(Dev, 0, ThirdPriority)), "-Xoo");   // DANTE offered without the board
    I(61) = 1;
    EXPECT_EQ(shown(OpenSourceMenu(Dev, 0, MainSource)), "Xoo-");
    EXPECT_EQ(shown(OpenSourceMenu(Dev, 0, SecondPriority)), "-ooX");

    SourceItemSelected(1);   // digital as the second priority, as the third already is
    EXPECT_EQ(I(pri), 0xF0 | (3 << 2) | 1);
    const auto frames = amp->Frames();
    ASSERT_FALSE(frames.empty());
    const QByteArray& write = frames.front();
    EXPECT_EQ(uint8_t(write[3]), 21);
    // F0 60 address 21, address 63 in three bytes, length 24 in two, the table, F7.
    EXPECT_EQ(write.mid(4, 5), QByteArray("\x00\x00\x3f\x00\x18", 5));
    EXPECT_EQ(write.size(), 9 + 24 + 1);
    EXPECT_EQ(CW::Get(Ctl::Label1Priority3, 0, Prop::Caption).toString(), "None");

    amp->Recorder().Clear();
    OpenSourceMenu(Dev, 0, MainSource);
    SourceItemSelected(0);   // the main source it has
    EXPECT_TRUE(amp->Frames().empty());
    SourceItemSelected(1);
    ASSERT_FALSE(amp->Frames().empty());
    EXPECT_EQ(amp->Frames().front().mid(3, 3), QByteArray("\x02\x00\x01", 3));

    amp->Recorder().Clear();
    const uint8_t before = I(62);
    AutoswitchEnableClicked();
    AutoswitchEnableClicked();
    EXPECT_EQ(I(62), before);
    EXPECT_EQ(amp->Frames().size(), 2u);
    // The editor opens over the highlighted button, for the window's amplifier.
    SeenMainWindow main;
    int lampWhileOpen = 0;
    main.whileAutoswitchEditorOpen = [&](int16_t) { lampWhileOpen = CW::Get(Ctl::ShapeAutoswitch, 0, Prop::FillColor).toInt(); };
    AutoswitchEditClicked();
    EXPECT_EQ(main.autoswitchEditors, std::vector<int16_t>{Dev});
    EXPECT_EQ(lampWhileOpen, 0x1CA0FA);
    EXPECT_EQ(CW::Get(Ctl::ShapeAutoswitch, 0, Prop::FillColor).toInt(), 0x646464);
}

// The noise generator: switch, type and typed levels to command 14's three bytes.
TEST_P(ChannelWindowTest, NoiseGeneratorSwitchTypeAndLevel)
{
    Open();
    using namespace RoutingEditors;
    const auto last14 = [&] {
        const auto frames = amp->Frames();
        if (frames.empty()) {
            ADD_FAILURE() << "nothing was sent";
            return QByteArray();
        }
        EXPECT_EQ(uint8_t(frames.back()[3]), 14);
        return frames.back().mid(4, 3);
    };
    I(58) = 0;
    I(59) = 1;
    NoiseEnableClicked();
    EXPECT_EQ(last14()[0], 1);
    NoiseEnableClicked();
    EXPECT_EQ(last14()[0], 0);
    EXPECT_EQ(amp->Frames().size(), 2u);
    NoiseTypeClicked(1);   // pink already
    EXPECT_EQ(amp->Frames().size(), 2u);
    NoiseTypeClicked(0);
    EXPECT_EQ(last14()[1], 0);

    const struct {
        const char* typed;
        int code;
        const char* shown;
    } cases[] = {{"5", 40, "0"}, {"-55", 0, "-40"}, {"-12.5", 27, "-13"}, {"-12", 28, "-12"}};
    for (const auto& c : cases) {
        NoiseTextEntered(QString::fromLatin1(c.typed));
        EXPECT_EQ(int(uint8_t(last14()[2])), c.code) << c.typed;
        EXPECT_EQ(CW::Text(Ctl::TextNoiseLev, 0), c.shown) << c.typed;
    }
    const size_t sent = amp->Frames().size();
    {
        Dialogs::Scripted boxes;
        NoiseTextEntered(QStringLiteral("abc"));
        EXPECT_EQ(boxes.texts(), QStringList({"Wrong value"}));
    }
    EXPECT_EQ(CW::Text(Ctl::TextNoiseLev, 0), "-12");
    EXPECT_EQ(amp->Frames().size(), sent);
}

// The latency panel: a click on the side shown does nothing; a cell's click toggles its link
// bit and writes both link bytes at 1952.
TEST_P(ChannelWindowTest, LatencyPanelSideAndLinks)
{
    Open();
    using namespace RoutingEditors;
    EXPECT_EQ(CW::Get(Ctl::UCLatShow, 0, Prop::Count).toList(), (QVariantList{8, 0}));
    EXPECT_EQ(CW::Get(Ctl::FrameParam, 28, Prop::Width).toDouble(), 6480);
    LatencySideClicked(0);
    EXPECT_TRUE(amp->Frames().empty());
    P(1760) = 0;
    P(1761) = 0x40;
    LatencyCellClicked(2);
    EXPECT_EQ(P(1760), 0x04);
    const auto frames = amp->Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(uint8_t(frames[0][3]), 21);
    EXPECT_EQ(frames[0].mid(4, 7), QByteArray("\x00\x07\xa0\x00\x02\x04\x40", 7));   // 1952, two bytes

    LatencySideClicked(1);
    EXPECT_EQ(CW::Get(Ctl::UCLatShow, 0, Prop::Count).toList(), (QVariantList{8, 1}));
    EXPECT_EQ(CW::Get(Ctl::ShapeLatencySel, 1, Prop::FillColor).toInt(), 0x1CA0FA);
}

// FIR switches: FIR+PEQ switches a mixed input fully off, then on; an output's FIR switch marks
// its preset changed.
TEST_P(ChannelWindowTest, FirSwitches)
{
    Open();
    ChannelEditor::SetPageTab(Dev, 2);
    P(677) = 0x00;   // FIR of input C on
    P(132) = 0x04;   // its EQ off
    FirEditors::FirPeqEnableClicked();
    EXPECT_EQ(P(677) & 0x04, 0x04);
    EXPECT_EQ(P(132) & 0x04, 0x04);
    EXPECT_EQ(CW::Get(Ctl::LabelFirPeqEnableFix, 0, Prop::Caption).toString(), "OFF");
    FirEditors::FirPeqEnableClicked();
    EXPECT_EQ(P(677) & 0x04, 0);
    EXPECT_EQ(P(132) & 0x04, 0);
    EXPECT_FALSE(amp->Frames().empty());

    ChannelEditor::SetPageTab(Dev, 9);
    ModVar::DeviceStates[Dev].OutputPresetChanged = {};
    const uint8_t before = P(1410);
    FirEditors::FirEnableClicked(1);
    EXPECT_EQ(P(1410) ^ before, 0x02);
    ASSERT_FALSE(amp->Frames().empty());
    EXPECT_EQ(uint8_t(amp->Frames().back()[3]), 33);
    EXPECT_NE(ModVar::DeviceStates[Dev].OutputPresetChanged[1], 0);
}

// The FIR windows: "Import/View" opens the window of the channel shown when the menu opened,
// "EDIT" the shown output's; the main tick rests while either is open and the button is released
// afterwards. "Wizard" does nothing.
TEST_P(ChannelWindowTest, FirMenuAndEditOpenTheChannelsFirWindow)
{
    SeenChannelWindow window;
    Open();
    ChannelEditor::SetPageTab(Dev, 2);
    const PopupMenuItems menu = FirEditors::FirMenu(0);
    EXPECT_TRUE(menu.items[FirEditors::ImportView].enabled);
    EXPECT_FALSE(menu.items[FirEditors::Wizard].visible);
    FirEditors::FirMenuItemSelected(FirEditors::Wizard);
    EXPECT_TRUE(window.firWindows.empty());
    FirEditors::FirMenuItemSelected(FirEditors::ImportView);
    ASSERT_EQ(window.firWindows.size(), 1u);
    EXPECT_EQ(window.firWindows[0].device, Dev);
    EXPECT_EQ(window.firWindows[0].channel, 2);
    EXPECT_TRUE(window.firWindows[0].tickHeld);

    ChannelEditor::SetPageTab(Dev, 13);
    FirEditors::EditClicked();
    ASSERT_EQ(window.firWindows.size(), 2u);
    EXPECT_EQ(window.firWindows[1].channel, 13);
    EXPECT_TRUE(window.firWindows[1].tickHeld);
    EXPECT_EQ(ModCommon::ModalBusy, 0);
    EXPECT_EQ(CW::Get(Ctl::UCBtnEdit, 0, Prop::Status).toInt(), 0);
    EXPECT_EQ(FirEditors::FirTargetChannel, 13);
    // EDIT belongs to the output pages.
    ChannelEditor::SetPageTab(Dev, 1);
    FirEditors::EditClicked();
    EXPECT_EQ(window.firWindows.size(), 2u);
}

// A channel's FIR saved as ".fcz": the shown channel's taps, read back alike; a cancelled dialog
// writes nothing.
TEST_P(ChannelWindowTest, FirSavedAsACoefficientFileAndReadBack)
{
    Open();
    ChannelEditor::SetPageTab(Dev, 0);
    ChannelEditor::SetPageTab(Dev, 9);   // from input A to output 2
    auto& state = ModVar::DeviceStates[Dev];
    for (int t = 0; t < 512; ++t)
        state.Tap(9, t) = (t * 7919) % 0x800000;
    state.Tap(9, 0) = 0xE00000;   // -1.0 as the state record keeps it
    P(1411 + 1) = 2;
    P(1419 + 1) = 0;   // 512 taps
    const QString path = QDir::temp().filePath(QStringLiteral("chanwin-fir-%1.fcz").arg(QCoreApplication::applicationPid()));
    QFile::remove(path);
    {
        Dialogs::Scripted none;   // cancelled
        EXPECT_FALSE(FirEditors::SaveFirButtonClicked());
        EXPECT_TRUE(none.texts().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(path));
    {
        Dialogs::Scripted dialog;
        dialog.files = {Dialogs::FileChoice{path, QFileInfo(path).fileName()}};
        EXPECT_TRUE(FirEditors::SaveFirButtonClicked());
        EXPECT_EQ(dialog.fileRequests.at(0).filter, "FIR (*.Fcz)|*.fcz");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(uint8_t(bytes[0]) | (uint8_t(bytes[1]) << 8), 1536);
    std::vector<double> taps;
    ASSERT_EQ(PackedFirFile::Read(bytes, taps), PackedFirFile::ReadResult::Ok);
    ASSERT_EQ(taps.size(), 512u);
    EXPECT_DOUBLE_EQ(taps[0], -1.0);
    EXPECT_DOUBLE_EQ(taps[3], (3 * 7919) / double(1 << 21));
    QFile::remove(path);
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
