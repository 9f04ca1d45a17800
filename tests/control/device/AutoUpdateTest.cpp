// Resynchronisation against an emulated amplifier whose settings change on its own: what is
// re-read, what the images take, what is redrawn, what is written back, and that nothing else
// goes to the amplifier.
#include "DeviceFlowFixture.h"
#include "support/WindowDoubles.h"

#include "amp/DeviceMemoryMap.h"
#include "amp/FirTapWord.h"
#include "platform/BridgeServer.h"
#include "support/TestBridgeClient.h"

#include <QDir>
#include <QFile>

namespace {

using Emulator::ChangeReports::ChangeOnPanel;
using ChannelWindow::Ctl;
using ChannelWindow::Method;
using ChannelWindow::Prop;

class AutoUpdate : public DeviceFlow {
protected:
    // A device connected and read whole, its change reports cleared once polled.
    EmulatorHarness::Device& Connected(int16_t slot, uint8_t model = 37)
    {
        auto& dev = ListLan(slot, model);
        Emulator::ChangeReports::ReportOnce(*dev.amp);
        EXPECT_EQ(ConnectOne(slot), 0);
        dev.amp->Recorder().Clear();
        return dev;
    }

    // The main tick's poll: the status reply kept, a pass when it reports changes.
    bool Poll(int16_t slot)
    {
        EXPECT_EQ(ModRxTx::RxTxCommand(slot, CmdStatus), 0);
        std::copy_n(ModRxTx::RxReplyBuffer.begin() + 4, 100, ModRxTx::StatusReplies[size_t(slot)].begin());
        return HandOver(slot);
    }
    static bool HandOver(int16_t slot)
    {
        const auto& status = ModRxTx::StatusReplies[size_t(slot)];
        const uint8_t changes = status[97];
        if ((changes & 0x16) == 0)
            return false;
        ModAutoUpdate::SyncRequested(slot, (changes & 0x02) ? 1 : 0, (changes & 0x04) ? 1 : 0, (changes & 0x10) ? 1 : 0,
                                     status[98], status[99]);
        return true;
    }

    static int ParamAddress(ParamField f, int entry = 0, int j = 0) { return ModVar::ParamFieldAddress(f, entry, j); }

    // Codes the amplifier received that change it (not status polls, reads and their checks).
    static std::vector<uint8_t> Sent(const Emulator::Amplifier& amp)
    {
        std::vector<uint8_t> codes;
        for (uint8_t code : const_cast<Emulator::Amplifier&>(amp).Recorder().Codes())
            if (!ChangesNothing(code))
                codes.push_back(code);
        return codes;
    }

    // The channel window: what the block procedures redrew, and whether sending was suppressed
    // while they did.
    struct Window : SeenChannelWindow {
        std::vector<int16_t> suppressedDuring;
        void Changed(const ChannelWindow::Change& change) override
        {
            SeenChannelWindow::Changed(change);
            suppressedDuring.push_back(ModRxTx::SendSuppressFlag);
        }
        bool Drew(Ctl control, int index = -1) const
        {
            return std::any_of(changes.begin(), changes.end(),
                               [&](const ChannelWindow::Change& c) { return c.control == control && (index < 0 || c.index == index); });
        }
        void Clear() { changes.clear(); }
    };
    static bool Invoked(Ctl control, Method method)
    {
        const auto& calls = ChannelWindow::Calls();
        return std::any_of(calls.begin(), calls.end(), [&](const ChannelWindow::Call& c) { return c.control == control && c.method == method; });
    }
};

TEST_F(AutoUpdate, DeviceNotShownTakesBothBlocksWholeAndSendsNothingBack)
{
    auto& dev = Connected(1);
    ChangeOnPanel(*dev.amp, ParamAddress(ParamField::InputGain, 1), Bytes({91}), Emulator::ChangeReports::Blocks);
    ChangeOnPanel(*dev.amp, 98, Bytes({0}), Emulator::ChangeReports::Blocks);            // standby off

    EXPECT_TRUE(Poll(1));
    EXPECT_EQ(ModVar::ParamByte(1, ParamField::InputGain, 1), 91);
    EXPECT_EQ(EncodedParams(1), ParamBlockOf(*dev.amp));
    EXPECT_EQ(EncodedInfo(1), InfoBlockOf(*dev.amp));
    EXPECT_EQ(Conn(1).Standby, 0);
    EXPECT_EQ(windows.standby[1], 0);
    EXPECT_TRUE(Sent(*dev.amp).empty());
    EXPECT_EQ(ModRxTx::SendSuppressFlag, 0);
    EXPECT_EQ(ModCommon::SyncBlocksFlag, 0);

    // The report was consumed: the next poll starts no pass.
    EXPECT_FALSE(Poll(1));
}

TEST_F(AutoUpdate, FirMasksReadOnlyTheModelsChannels)
{
    auto& dev = Connected(2, 32);                  // two channels per side
    QByteArray taps(DeviceMemoryMap::FirChannelBytes, '\0');
    FirTapWord::ToBytes(FirTapWord::One / 2, reinterpret_cast<uint8_t*>(taps.data()));
    dev.amp->WriteMemory(DeviceMemoryMap::FirAddress(1), taps);
    dev.amp->WriteMemory(DeviceMemoryMap::FirAddress(9), taps);
    ChangeOnPanel(*dev.amp, 0, InfoBlockOf(*dev.amp).left(1), Emulator::ChangeReports::Programs, 0xFF, 0x02);

    EXPECT_TRUE(Poll(2));
    EXPECT_EQ(FirTapWord::Signed(ModVar::DeviceStates[2].Tap(1, 0)), FirTapWord::One / 2);
    EXPECT_EQ(FirTapWord::Signed(ModVar::DeviceStates[2].Tap(9, 0)), FirTapWord::One / 2);
    std::vector<int> firReads;
    for (const QByteArray& f : dev.amp->Frames()) {
        const int address = (uint8_t(f[4]) << 16) | (uint8_t(f[5]) << 8) | uint8_t(f[6]);
        if (uint8_t(f[3]) == CmdReadBlock && address >= DeviceMemoryMap::FirBase && address < DeviceMemoryMap::ProgramBase(0)
            && (address - DeviceMemoryMap::FirBase) % DeviceMemoryMap::FirChannelBytes == 0)
            firReads.push_back((address - DeviceMemoryMap::FirBase) / DeviceMemoryMap::FirChannelBytes);
    }
    EXPECT_EQ(firReads, (std::vector<int>{0, 1, 9}));
    EXPECT_EQ(ModCommon::SyncInputFirMask, 0);
    EXPECT_EQ(ModCommon::SyncOutputFirMask, 0);
}

TEST_F(AutoUpdate, OnlyBlocksReadFromThisDeviceInThisPassAreApplied)
{
    auto& dev = Connected(1);
    const auto info = ModVar::InfoImages[1];
    const auto params = ModVar::ParamImages[1];

    // A report without the block bit finds another device's blocks in the compare copies.
    ModVar::InfoCompare.fill(0x5A);
    ModVar::ParamCompare.fill(0x5A);
    dev.amp->WriteMemory(ModVar::ParamFieldAddress(ParamField::ProgramName, 0, 0, 7), QByteArray("NEW NAME        "));
    ChangeOnPanel(*dev.amp, 0, InfoBlockOf(*dev.amp).left(1), Emulator::ChangeReports::Programs);
    EXPECT_TRUE(Poll(1));
    EXPECT_EQ(ModVar::InfoImages[1], info);
    EXPECT_EQ(ModVar::ParamImages[1], params);
    EXPECT_EQ(ModVar::DeviceStates[1].StoredProgramNames[7], QStringLiteral("NEW NAME        "));

    // A block read that fails leaves the images as they were.
    QuickTimeouts();
    ChangeOnPanel(*dev.amp, ParamAddress(ParamField::InputGain, 0), Bytes({3}), Emulator::ChangeReports::Blocks);
    EXPECT_EQ(ModRxTx::RxTxCommand(1, CmdStatus), 0);
    std::copy_n(ModRxTx::RxReplyBuffer.begin() + 4, 100, ModRxTx::StatusReplies[1].begin());
    dev.amp->SetFaults({.silent = true, .onlyCode = CmdReadBlock});
    ModVar::ParamCompare.fill(0x5A);
    EXPECT_TRUE(HandOver(1));
    EXPECT_EQ(Conn(1).OnLine, 0);
    EXPECT_EQ(ModVar::InfoImages[1], info);
    EXPECT_EQ(ModVar::ParamImages[1], params);
}

TEST_F(AutoUpdate, EditorShowingTheDeviceTakesChangesBlockByBlockWithoutEcho)
{
    auto& dev = Connected(1);
    Conn(1).EditorOpen = -1;
    ModDevice::EditorPage[1] = 1;
    ModCommon::CaptionLinkText[1] = QStringLiteral("LAN");
    Window window;
    const QString& caption = window.caption;

    ChangeOnPanel(*dev.amp, ParamAddress(ParamField::InputGain, 1), Bytes({88}), Emulator::ChangeReports::Blocks);
    ChangeOnPanel(*dev.amp, ParamAddress(ParamField::OutputMuteBits), Bytes({0x04}), Emulator::ChangeReports::Blocks);
    ChangeOnPanel(*dev.amp, ParamAddress(ParamField::InputPeqGain, 1, 5), Bytes({40}), Emulator::ChangeReports::Blocks);
    ChangeOnPanel(*dev.amp, ParamAddress(ParamField::InputLabel, 1), QByteArray("VOX   "), Emulator::ChangeReports::Blocks);
    ModVar::ParamByte(1, ParamField::OutputPresetInfo, 2, 0) = 0x02;     // output 3's preset was changed here

    EXPECT_TRUE(Poll(1));
    EXPECT_EQ(ModVar::ParamByte(1, ParamField::InputGain, 1), 88);
    EXPECT_EQ(ModVar::ParamByte(1, ParamField::OutputMuteBits), 0x04);
    EXPECT_EQ(ModVar::ParamByte(1, ParamField::InputPeqGain, 1, 5), 40);
    EXPECT_EQ(ModVar::DeviceStates[1].ChannelLabels[1], QStringLiteral("VOX"));
    EXPECT_EQ(ModVar::DeviceStates[1].OutputPresetChanged[2], 1);
    // The editor shows input 1: the outputs' preset label is left alone.
    EXPECT_EQ(ChannelWindow::Get(Ctl::LabelChPreset, 0, ChannelWindow::Prop::ToolTip).toString(), QString());
    EXPECT_EQ(EncodedInfo(1), InfoBlockOf(*dev.amp));
    // The changed blocks were taken one by one and redrawn: input 1's gain, output 2's mute, the
    // PEQ page of input 1 (the editor shows it), the channel names; not the whole device page.
    EXPECT_EQ(ChannelWindow::Value(Ctl::Slider1, 1), 241 - 88);
    EXPECT_TRUE(window.Drew(Ctl::Slider1, 1));
    EXPECT_TRUE(window.Drew(Ctl::UCBlockOut, 2));
    EXPECT_EQ(ChannelWindow::Get(Ctl::UCBlockOut, 2, Prop::Mute).toInt(), 1);
    EXPECT_TRUE(window.Drew(Ctl::TxtEqFreq));
    EXPECT_EQ(ChannelWindow::Get(Ctl::Label300, 1, Prop::Caption).toString(), "VOX");
    EXPECT_FALSE(window.Drew(Ctl::SliderMix));
    // Every block procedure ran with sending suppressed, and nothing was sent back.
    EXPECT_FALSE(window.suppressedDuring.empty());
    EXPECT_TRUE(std::all_of(window.suppressedDuring.begin(), window.suppressedDuring.end(), [](int16_t f) { return f == -1; }));
    EXPECT_TRUE(Sent(*dev.amp).empty());
    EXPECT_EQ(ModRxTx::SendSuppressFlag, 0);
    EXPECT_EQ(caption, QStringLiteral("AMP 1 - LAN - P1: FACTORY PRESET"));
}

// A limiter release the amplifier reports past the program's times (index 20, 5000 ms) is taken
// as index 20 with its off bit, shown on its page, and not sent back: it goes out with the
// limiter's next send.
TEST_F(AutoUpdate, ReportedLimiterReleasePastTheTimesIsTakenAsTheLast)
{
    auto& dev = Connected(1);
    Conn(1).EditorOpen = -1;
    ModDevice::EditorPage[1] = 8;
    ModDevice::EditorChannel[1] = 8;
    Window window;
    const struct {
        int output;
        uint8_t reported, taken;
    } cases[] = {{0, 0x80 | 22, 0x80 | 20}, {1, 21, 20}, {2, 0x80 | 19, 0x80 | 19}};
    for (const auto& c : cases)
        ChangeOnPanel(*dev.amp, ParamAddress(ParamField::OutputLimiterC, c.output), Bytes({c.reported}),
                      Emulator::ChangeReports::Blocks);

    EXPECT_TRUE(Poll(1));
    for (const auto& c : cases)
        EXPECT_EQ(ModVar::ParamByte(1, ParamField::OutputLimiterC, c.output), c.taken) << c.output;
    EXPECT_EQ(ChannelWindow::Value(Ctl::SliderLim, 1), 1);   // the page's release at its top
    EXPECT_TRUE(Sent(*dev.amp).empty());
}

TEST_F(AutoUpdate, ProgramChangeRedrawsTheWholeEditor)
{
    auto& dev = Connected(1);
    Conn(1).EditorOpen = -1;
    ModDevice::EditorPage[1] = 3;
    Window window;
    ChangeOnPanel(*dev.amp, 38, Bytes({0x80 | 4}), Emulator::ChangeReports::Blocks);
    ChangeOnPanel(*dev.amp, ParamAddress(ParamField::InputGain, 0), Bytes({10}), Emulator::ChangeReports::Blocks);
    ChangeOnPanel(*dev.amp, ParamAddress(ParamField::OutputGain, 0), Bytes({10}), Emulator::ChangeReports::Blocks);

    EXPECT_TRUE(Poll(1));
    // The whole device page and the channel page redrawn; no block compared (a compared output
    // gain would mark the output's preset as changed).
    EXPECT_TRUE(window.Drew(Ctl::SliderMix));
    EXPECT_TRUE(Invoked(Ctl::UCPlot1, Method::PrintExtIR));
    EXPECT_EQ(ModVar::DeviceStates[1].OutputPresetChanged[0], 0);
    EXPECT_EQ(EncodedParams(1), ParamBlockOf(*dev.amp));
    EXPECT_TRUE(ModCommon::CaptionProgramText[1].startsWith(QStringLiteral(" - P5: ")));

    // Bit 7 of the program byte alone is no program change.
    window.Clear();
    ChangeOnPanel(*dev.amp, 38, Bytes({4}), Emulator::ChangeReports::Blocks);
    ChangeOnPanel(*dev.amp, ParamAddress(ParamField::OutputGain, 0), Bytes({20}), Emulator::ChangeReports::Blocks);
    EXPECT_TRUE(Poll(1));
    EXPECT_FALSE(window.Drew(Ctl::SliderMix));
    EXPECT_EQ(ModVar::DeviceStates[1].OutputPresetChanged[0], 1);   // the output's gain was compared
}

TEST_F(AutoUpdate, GroupFieldsTheAmplifierLostAreWrittenBack)
{
    auto& dev = Connected(1);
    GroupRecord& group = ModGroup::Groups[0];
    group.Used = -1;
    group.Member[0] = -1;                          // device 1, input 0
    group.FilterBandMap[0][0] = 3;
    group.FilterBandMap[1][0] = 9;
    ModGroup::GroupOutOfStep[0] = 0;               // the member follows its group
    SeenGroupWindows windows;
    auto refreshed = [&windows] { return windows.changed; };

    ChangeOnPanel(*dev.amp, ParamAddress(ParamField::InputGain, 0), Bytes({1}), Emulator::ChangeReports::Blocks);
    EXPECT_TRUE(Poll(1));
    // Band mask of input 0 (bytes 131, 132 on the amplifier) and its group-sync bit.
    EXPECT_EQ(dev.amp->ReadMemory(131, 2), Bytes({0x02, 0x08}));
    EXPECT_EQ(dev.amp->ReadMemory(147, 1), Bytes({0x01}));
    EXPECT_EQ(Sent(*dev.amp), (std::vector<uint8_t>{CmdWriteBlock, CmdWriteBlock}));
    EXPECT_EQ(ModGroup::GroupOutOfStep[0], -1);
    EXPECT_FALSE(refreshed().empty());

    // Marked out of step, the member causes no further write.
    dev.amp->Recorder().Clear();
    ChangeOnPanel(*dev.amp, 147, Bytes({0}), Emulator::ChangeReports::Blocks);
    EXPECT_TRUE(Poll(1));
    EXPECT_TRUE(Sent(*dev.amp).empty());
}

TEST_F(AutoUpdate, EqualizerIsToldWhatChangedOnItsChannel)
{
    struct Case {
        const char* name;
        int16_t channel;
        ParamField field;
        int entry;
        uint8_t value;
        int expected;            // -1: nothing sent
    };
    const Case cases[] = {
        {"output mode", 9, ParamField::OutputXoverMode, 1, 0, 2},
        {"input EQ enable", 2, ParamField::InputEqBypassBits, 0, 0x04, 1},
        {"output FIR enable", 9, ParamField::OutputFirEnableBits, 0, 0xFD, 1},
        {"another channel", 3, ParamField::InputGain, 1, 42, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAll();
        auto& dev = Connected(1);
        ModVar::ParamByte(1, ParamField::OutputXoverMode, 1) = 1;     // output 1 runs its FIR
        dev.amp->WriteMemory(ParamAddress(ParamField::OutputXoverMode, 1), Bytes({1}));
        Conn(1).EditorOpen = -1;
        // An equalizer is connected over the bridge for device 1 and works on the case's channel.
        BridgeServer server;
        ASSERT_GT(ModInterproc::InitBridge(&server), 0);
        ModInterproc::SetLauncher([](const QString&, const QStringList&, const QString&) { return true; });
        QDir(h.AppFolder()).mkpath("Bin");
        QFile program(h.AppFolder() + "/Bin/Eqorra");
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_EQ(ModInterproc::LaunchEqualizer(1, c.channel), 0);
        TestBridgeClient client;
        ASSERT_EQ(client.Connect(ModInterproc::BridgePort, 1, QByteArray()), 0);
        ASSERT_TRUE(PumpUntil([] { return ModInterproc::EqualizerConnectedFor(1); }, 2000));

        ChangeOnPanel(*dev.amp, ParamAddress(c.field, c.entry), Bytes({c.value}), Emulator::ChangeReports::Blocks);
        EXPECT_TRUE(Poll(1));
        // Notifications [device, 0x60, 35, 0, 0, value] the equalizer received.
        std::vector<int> sent;
        for (const QByteArray& command : client.Commands()) {
            EXPECT_EQ(uint8_t(command[0]), 1);
            if (command.size() > 5 && uint8_t(command[2]) == 35)
                sent.push_back(uint8_t(command[5]));
        }
        if (c.expected < 0)
            EXPECT_TRUE(sent.empty());
        else
            EXPECT_EQ(sent, std::vector<int>{c.expected});
        EXPECT_EQ(ModDevice::AeqNotifyPending, 0);
        client.Disconnect();
        h.Host().Stop(dev.amp);
    }
}

TEST_F(AutoUpdate, GuiLockButtonFollowsUnlessTheAdministratorIsLoggedIn)
{
    auto& dev = Connected(1);
    Conn(1).EditorOpen = -1;
    // The lock buttons of the channel window's tool bar that took a new tool tip, and their colour.
    struct Window : SeenChannelWindow {
        std::vector<std::pair<int16_t, QString>> buttons;
        void Changed(const ChannelWindow::Change& change) override
        {
            if (change.control == Ctl::LblBtn && change.property == Prop::ToolTip) {
                buttons.emplace_back(int16_t(change.index), change.value.toString());
                EXPECT_EQ(ChannelWindow::Get(Ctl::LblBtn, change.index, Prop::ForeColor).toUInt(), ModAutoUpdate::LockOnColour);
            }
        }
    } window;
    const auto& buttons = window.buttons;
    ModVar::DeviceStates[1].AdminLoggedIn = 1;
    ChangeOnPanel(*dev.amp, 54, Bytes({1}), Emulator::ChangeReports::Blocks);
    EXPECT_TRUE(Poll(1));
    EXPECT_EQ(ModVar::InfoByte(1, InfoField::GuiLock), 1);
    EXPECT_TRUE(buttons.empty());

    ModVar::DeviceStates[1].AdminLoggedIn = 0;
    ChangeOnPanel(*dev.amp, 54, Bytes({1, 1}), Emulator::ChangeReports::Blocks);
    ModVar::InfoByte(1, InfoField::GuiLock) = 0;
    EXPECT_TRUE(Poll(1));
    EXPECT_EQ(buttons, (std::vector<std::pair<int16_t, QString>>{{4, QStringLiteral("Unlock GUI")}, {15, QStringLiteral("Unlock Panel")}}));
}

} // namespace
