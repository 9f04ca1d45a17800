// Connecting devices against emulated amplifiers: reading a device whole, loading the program's
// images into it, every refusal with its message and release, the firmware table, and a device
// that fails on the way.
#include "DeviceFlowFixture.h"

#include "amp/DeviceMemoryMap.h"
#include "control/app/FlagScope.h"
#include "control/app/ModMainTick.h"
#include "control/groups/GroupWindowModel.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncLevels.h"
#include "control/speakers/ModCalibrate.h"
#include "tools/emulator/SpeakerMemory.h"
#include "support/WindowDoubles.h"

#include <QStringList>

namespace {

using Emulator::Amplifier;

constexpr int ParamBase = 192;

class Connect : public DeviceFlow {
protected:
    // The end-of-session command reached the amplifier and its link is closed.
    void ExpectReleased(int16_t slot, Amplifier& amp)
    {
        EXPECT_EQ(amp.SessionsEnded(), 1);
        EXPECT_EQ(Conn(slot).OnLine, 0);
        EXPECT_FALSE(h.Tcp().IsConnected(slot));
    }

    // The amplifier leaves the reads of the 2304 bytes from address on unanswered.
    void SilentFrom(Amplifier& amp, int32_t address)
    {
        QuickTimeouts();
        static const auto read = Emulator::CommandHandlers::Find(CmdReadBlock);
        amp.SetHandler(CmdReadBlock, [address](Emulator::AmpState& s, const Emulator::Frame& f) -> std::optional<QByteArray> {
            if (f.blockAddress() >= address && f.blockAddress() < address + 2304)
                return std::nullopt;
            return read(s, f);
        });
    }
};

TEST_F(Connect, ReadModeTakesTheWholeDeviceAndItsIdentity)
{
    auto& dev = ListLan(1);
    Conn(1).UniqueId.clear();                      // added by hand: no unique-ID question
    dev.amp->WriteMemory(ParamBase, QByteArray("FRONT OF HOUSE  "));
    dev.amp->WriteMemory(98, QByteArray(1, 0));   // standby off

    EXPECT_EQ(ConnectOne(1), ModConnect::NothingRefused);

    EXPECT_EQ(Conn(1).OnLine, -1);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(Conn(1).UniqueId, dev.amp->UniqueIdText());
    EXPECT_EQ(Conn(1).DeviceName, QStringLiteral("AMP 1"));
    EXPECT_EQ(Conn(1).Standby, 0);
    EXPECT_EQ(windows.online[1], true);
    EXPECT_EQ(windows.names[1], QStringLiteral("AMP 1"));
    EXPECT_EQ(ModVar::ProgramName(1), QStringLiteral("FRONT OF HOUSE"));
    EXPECT_EQ(EncodedParams(1), ParamBlockOf(*dev.amp));
    EXPECT_EQ(EncodedInfo(1), InfoBlockOf(*dev.amp));
    // Firmware 4.7 on a model 37 enables every feature; nothing asks for an update.
    EXPECT_EQ(ModCommon::FwMonitoring[1], -1);
    EXPECT_EQ(ModDevice::FwParamTail[1], -1);
    EXPECT_EQ(ModDevice::FirmwareUpdateRequest[1], 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ModCommon::HexByte(ModCommon::UniqueIdBytes[1][size_t(i)]), Conn(1).UniqueId.mid(2 * i, 2));
    EXPECT_EQ(ModCommon::ConnectBusy, 0);
    EXPECT_EQ(dev.amp->SessionsEnded(), 0);
}

TEST_F(Connect, ReadModeTakesTheLibraryDelaysTheActiveCalibrationsDoNotGive)
{
    namespace SM = Emulator::SpeakerMemory;
    auto& dev = ListLan(1);
    Conn(1).UniqueId.clear();
    const auto impulse = [](int at) {
        std::vector<int32_t> taps(size_t(at + 1), 0);
        taps.back() = 0x200000;
        return taps;
    };
    dev.amp->With([&](Emulator::AmpState& s) {
        SM::PutSpeaker(s, 1, "WOOFER", impulse(37));
        SM::PutSpeaker(s, 2, "TWEETER", impulse(10));
        SM::PutSpeaker(s, 5, "SUB", impulse(96));
        // Outputs 0 and 3 play entries 1 and 2, their active calibrations not the library's.
        const int speakers = DeviceMemoryMap::ParamAddress + ParamBlock::Layout[size_t(ParamField::SpeakerIndex)].offset;
        s.memory[speakers] = 1;
        s.memory[speakers + 3] = 2;
        SM::PutActiveCalibration(s, 0, impulse(40));
        SM::PutActiveCalibration(s, 3, impulse(200));
    });
    dev.amp->Recorder().Clear();

    EXPECT_EQ(ConnectOne(1), ModConnect::NothingRefused);

    const auto& lib = ModCalibrate::Libraries[1];
    EXPECT_EQ(lib.Names[5], QStringLiteral("SUB"));
    EXPECT_EQ(lib.Delays[1], 40);
    EXPECT_EQ(lib.Delays[2], 200);
    EXPECT_EQ(lib.Delays[5], 96);
    // Of the library calibrations, only the unplayed entry's is read.
    std::vector<int> calibrationReads;
    for (const QByteArray& f : dev.amp->Frames()) {
        const int address = (uint8_t(f[4]) << 16) | (uint8_t(f[5]) << 8) | uint8_t(f[6]);
        if (uint8_t(f[3]) == CmdReadBlock && address >= DeviceMemoryMap::SpeakerCalibrations
            && address < DeviceMemoryMap::SpeakerLibraryDirectory)
            calibrationReads.push_back(address);
    }
    std::vector<int> expected;
    for (int k = 0; k < 4; ++k)
        expected.push_back(DeviceMemoryMap::SpeakerCalibrations + 4 * 1536 + 384 * k);
    EXPECT_EQ(calibrationReads, expected);
}

TEST_F(Connect, RefusalsReleaseTheDeviceAndSayWhy)
{
    struct Case {
        const char* name;
        uint8_t slotModel;
        uint8_t ampModel;
        uint8_t major, minor;
        std::function<void(Amplifier&)> prepare;
        int16_t result;
        QString message;
        int16_t updateRequest;
    };
    const QString old = QStringLiteral("Detect old Fw version. Please update the fw with version >= ");
    const Case cases[] = {
        {"model mismatch", 33, 37, 4, 7, {}, ModConnect::ModelMismatch, QStringLiteral("Device mismatch"), 0},
        {"below the minimum", 32, 32, 1, 8, {}, ModConnect::RefusedAfterIdentify, old + QStringLiteral("1.9"), 0},
        {"below the required", 33, 33, 3, 0, {}, ModConnect::RefusedAfterIdentify, old + QStringLiteral("3.1"), -1},
        {"calibration mode", 37, 37, 4, 7, [](Amplifier& a) { a.WriteMemory(172, QByteArray(1, 1)); },
         ModConnect::RefusedAfterIdentify, QStringLiteral("Device in calibration mode.\r\nPlease retry later"), 0},
        {"newer parameter map", 32, 32, 4, 7, [](Amplifier& a) { a.WriteMemory(187, QByteArray(1, 2)); },
         ModConnect::RefusedAfterIdentify,
         QStringLiteral("This software doesn't support the current firmware.\r\nPlease install a newer software version."), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAll();
        auto& dev = ListLan(1, c.ampModel);
        Conn(1).Model = c.slotModel;
        SetFirmware(*dev.amp, c.major, c.minor);
        if (c.prepare)
            c.prepare(*dev.amp);

        EXPECT_EQ(ConnectOne(1), c.result);
        ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join('|').toStdString();
        EXPECT_EQ(dialogs.texts().front(), c.message);
        ExpectReleased(1, *dev.amp);
        EXPECT_EQ(ModDevice::FirmwareUpdateRequest[1], c.updateRequest);
        h.Host().Stop(dev.amp);
    }
}

// A connect that finds a firmware below the required version asks for the update window and
// keeps the link busy (announces and bridge requests wait) until the main tick has shown it,
// whether the connect ran from a device window's hold or from an announce without one.
TEST_F(Connect, AFirmwareUpdateRequestHoldsTheLinkUntilTheWindowHasBeenShown)
{
    for (bool windowHold : {true, false}) {
        SCOPED_TRACE(windowHold ? "device window" : "announce");
        ResetAll();
        auto& dev = ListLan(1, 33);
        SetFirmware(*dev.amp, 3, 0);
        {
            std::optional<FlagScope> window;
            if (windowHold)
                window.emplace(ModRxTx::LinkBusyFlag);
            EXPECT_EQ(ConnectOne(1), ModConnect::RefusedAfterIdentify);
        }
        EXPECT_EQ(ModRxTx::LinkBusyFlag, -1);
        SeenMainWindow main;
        int shown = 0;
        main.whileFirmwareUpdateOpen = [&](int16_t d) {
            ++shown;
            EXPECT_EQ(d, 1);
            EXPECT_EQ(ModRxTx::LinkBusyFlag, -1);
        };
        ModMainTick::TimerVuMeterTimer();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(ModRxTx::LinkBusyFlag, 0);
        h.Host().Stop(dev.amp);
    }
}

TEST_F(Connect, ParameterMapOfNewerMinorOnlyWarns)
{
    for (const auto& [major, minor] : {std::pair{1, 5}, std::pair{0, 5}}) {
        ResetAll();
        auto& dev = ListLan(1, 32);
        dev.amp->WriteMemory(186, Bytes({minor, major}));
        EXPECT_EQ(ConnectOne(1), 0);
        EXPECT_EQ(Conn(1).OnLine, -1);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Connect"));
        EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("This software doesn't support all the functions")));
        h.Host().Stop(dev.amp);
    }
}

TEST_F(Connect, Model35HasAParameterMapOfItsOwn)
{
    auto& dev = ListLan(2, 35);
    dev.amp->WriteMemory(186, Bytes({4, 1}));
    EXPECT_EQ(ConnectOne(2), 0);
    EXPECT_EQ(Conn(2).OnLine, -1);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join('|').toStdString();
}

TEST_F(Connect, DifferentUniqueIdAsksFirst)
{
    for (int answer : {int(Dialogs::No), int(Dialogs::Yes)}) {
        ResetAll();
        auto& dev = ListLan(1);
        Conn(1).UniqueId = QStringLiteral("0123456789AB");
        dialogs.answers = {answer};
        const int16_t result = ConnectOne(1);
        ASSERT_FALSE(dialogs.shown.empty());
        EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Found device with different Unique ID, do you want to continue?"));
        if (answer == Dialogs::No) {
            EXPECT_EQ(result, ModConnect::RefusedAfterIdentify);
            ExpectReleased(1, *dev.amp);
            EXPECT_EQ(Conn(1).UniqueId, QStringLiteral("0123456789AB"));
        } else {
            EXPECT_EQ(Conn(1).OnLine, -1);
            EXPECT_EQ(Conn(1).UniqueId, dev.amp->UniqueIdText());
        }
        h.Host().Stop(dev.amp);
    }
}

TEST_F(Connect, UnreachableDevicesAreNotFound)
{
    auto& dev = ListLan(1);
    h.Host().Stop(dev.amp);
    EXPECT_EQ(ConnectOne(1), ModConnect::TcpConnectFailed);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Device not found")});
    EXPECT_EQ(Conn(1).OnLine, 0);

    // Connecting all: nothing answers, one message for all.
    dialogs.shown.clear();
    ModDevice::ConnectFromWindow = 0;
    ModConnect::ConnectOk(ModConnect::ReadFromDevice);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Device(s) not found")});
}

// The box that names a failed connect waits until the connect's hold on the tick is released:
// while the user reads it, the tick goes on polling the amplifiers that are on-line.
TEST_F(Connect, TheTickPollsTheOthersWhileTheFailureBoxIsUp)
{
    auto& online = ListLan(1);
    ASSERT_EQ(ConnectOne(1), ModConnect::NothingRefused);
    ListLan(2);
    Conn(2).Model = 33;   // listed as another model than the amplifier is
    BoxesWhileShown reader;
    bool polled = false;
    reader.whileShown = [&](const Dialogs::MessageRequest&) {
        online.amp->Recorder().Clear();
        ModMainTick::TimerVuMeterTimer();
        for (int code : Codes(*online.amp))
            polled = polled || code == 27;
    };
    EXPECT_EQ(ConnectOne(2), ModConnect::ModelMismatch);
    EXPECT_EQ(reader.texts(), QStringList{QStringLiteral("Device mismatch")});
    EXPECT_TRUE(polled);
    EXPECT_EQ(ModCommon::ConnectBusy, 0);
}

TEST_F(Connect, ForeignFamilyReplyLeavesNoLinkOpen)
{
    auto& dev = ListLan(1);
    dev.amp->SetFaults({.wrongFamily = true});
    EXPECT_EQ(ConnectOne(1), ModConnect::ForeignDevice);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].endsWith("\r\nAnother kind of device answered: the communication was closed."));
    EXPECT_EQ(Conn(1).OnLine, 0);
    EXPECT_FALSE(h.Tcp().IsConnected(1));
    EXPECT_EQ(dev.amp->SessionsEnded(), 0);
}

// A connect that fails, wherever it fails, leaves the program's record of the amplifier as it
// found it (images, FIR taps, stored programs, speaker library, group marks) and the group
// window showing it; the user is told as before. The amplifier holds something else in every
// part: a connect that does not fail takes all of it.
TEST_F(Connect, AConnectThatFailsLeavesTheRecordItFound)
{
    namespace SM = Emulator::SpeakerMemory;
    struct Case {
        const char* name;
        int16_t mode;
        std::function<void(Amplifier&, int reads)> fault;   // reads: those a whole connect makes
        int16_t result;
        QString told;                                       // the end of the one box shown
    };
    const QString lost = QStringLiteral("\r\nThe device stopped answering during the connect: the communication was closed.");
    const auto silentFrom = [this](int32_t from) { return [this, from](Amplifier& amp, int) { SilentFrom(amp, from); }; };
    const Case cases[] = {
        {"nothing fails", ModConnect::ReadFromDevice, {}, ModConnect::NothingRefused, {}},
        {"information block", ModConnect::ReadFromDevice, silentFrom(0), ModConnect::LinkLost, lost},
        {"program list", ModConnect::ReadFromDevice, silentFrom(DeviceMemoryMap::ProgramBase(0)), ModConnect::LinkLost, lost},
        {"live FIRs", ModConnect::ReadFromDevice, silentFrom(DeviceMemoryMap::FirBase), ModConnect::LinkLost, lost},
        {"active calibrations, after the groups", ModConnect::ReadFromDevice,
         silentFrom(SpeakerLayout::ActiveCalibrationAddress(0)), ModConnect::LinkLost, lost},
        // The second last read's reply comes twice, the second time while the last read waits
        // and ahead of that read's own reply, which turns up only after it.
        {"a repeat stands in for the last read's reply", ModConnect::ReadFromDevice,
         [](Amplifier& amp, int reads) {
             amp.SetFaults({.repeatAfterMs = 1, .answerMs = 3, .onlyCode = CmdReadBlock, .remaining = 1, .after = reads - 2});
         },
         ModConnect::LinkLost, lost},
        {"firmware too old", ModConnect::ReadFromDevice, [this](Amplifier& amp, int) { SetFirmware(amp, 1, 0); },
         ModConnect::RefusedAfterIdentify, QStringLiteral("Detect old Fw version. Please update the fw with version >= 1.4")},
        {"load: the device's parameter block", ModConnect::LoadToDevice, silentFrom(ParamBase), ModConnect::LinkLost, lost},
        {"load: FIRs", ModConnect::LoadToDevice,
         [](Amplifier& amp, int) { amp.SetFaults({.dropLink = true, .onlyCode = CmdWriteBlock, .remaining = 1, .after = 10}); },
         ModConnect::LinkLost, lost},
    };
    // The amplifier's memory differs from the slot's factory record everywhere a connect reads.
    const auto listAmplifier = [this](int16_t slot) -> Amplifier& {
        auto& dev = ListLan(slot);
        Conn(slot).UniqueId.clear();
        QByteArray firs(DeviceMemoryMap::FirChannels * DeviceMemoryMap::FirChannelBytes, '\0');
        for (int i = 0; i < firs.size(); ++i)
            firs[i] = char(i * 7 + 3);
        dev.amp->WriteMemory(DeviceMemoryMap::FirAddress(0), firs);
        dev.amp->WriteMemory(ParamBase, QByteArray("AMPLIFIER'S OWN "));
        dev.amp->WriteMemory(DeviceMemoryMap::ProgramBase(4), QByteArray("STORED ON AMP   "));
        dev.amp->With([](Emulator::AmpState& s) { SM::PutDemoLibrary(s, 3); });
        return *dev.amp;
    };
    // Input A of the device is in a group it is out of step with.
    const auto groupInputA = [] {
        GroupRecord& group = ModGroup::Groups[0];
        group.Used = -1;
        group.Member[0] = -1;
        group.Gain = 140;
        group.SyncFlag[0] = -1;
        GroupWindowModel::RefreshSync(0, 0);
    };
    // The reads of a whole connect of such an amplifier, made on another slot.
    listAmplifier(2).Recorder().Clear();
    ASSERT_EQ(ConnectOne(2), ModConnect::NothingRefused);
    const auto probed = h[2].amp->Recorder().Codes();
    const int reads = int(std::count(probed.begin(), probed.end(), CmdReadBlock));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAll();
        Amplifier& amp = listAmplifier(1);
        groupInputA();
        if (c.fault)
            c.fault(amp, reads);
        // Leftovers of another device in the shared compare copies must never be taken.
        ModVar::InfoCompare.fill(0xAA);
        ModVar::ParamCompare.fill(0xAA);
        const Record before = RecordOf(1);

        EXPECT_EQ(ConnectOne(1, c.mode), c.result);
        if (c.result == ModConnect::NothingRefused) {
            EXPECT_EQ(Conn(1).OnLine, -1);
            EXPECT_NE(RecordChange(before, 1), QString());
            EXPECT_EQ(GroupWindowModel::Windows[0].rows[0].sync, QStringLiteral("Yes"));
            EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join('|').toStdString();
            h.Host().Stop(h[1].amp);
            continue;
        }
        EXPECT_EQ(Conn(1).OnLine, 0);
        EXPECT_FALSE(h.Tcp().IsConnected(1));
        EXPECT_EQ(RecordChange(before, 1).toStdString(), "");
        EXPECT_EQ(GroupWindowModel::Windows[0].rows[0].sync, QStringLiteral("No"));
        EXPECT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join('|').toStdString();
        const QString told = dialogs.texts().value(0);
        EXPECT_TRUE(told.endsWith(c.told)) << told.toStdString();
        if (c.result == ModConnect::LinkLost) {
            EXPECT_TRUE(told.startsWith("Device: "));
            EXPECT_TRUE(told.endsWith(" - " + Conn(1).IpAddress + lost)) << told.toStdString();
            const auto codes = amp.Recorder().Codes();
            EXPECT_EQ(std::count(codes.begin(), codes.end(), CmdApplyParams), 0);
            EXPECT_EQ(std::count(codes.begin(), codes.end(), CmdEndSession), 0);
        }
        h.Host().Stop(h[1].amp);
    }
}

// The channel window shows the amplifier being connected. A group gain the connect cleared on
// the way (the input's group went while the amplifier was off-line) and put on the window goes
// back with the record when the connect then fails.
TEST_F(Connect, AFailedConnectPutsTheRecordBackOnTheChannelWindow)
{
    namespace CW = ChannelWindow;
    auto& dev = ListLan(1);
    Conn(1).UniqueId.clear();
    dev.amp->WriteMemory(99, QByteArray(1, char(150)));   // input A's group gain on the amplifier
    ModVar::InfoByte(1, InfoField::GroupGain, 0) = 140;
    ModGroup::PendingClears[0] = ModGroup::PendingGain;
    Conn(1).EditorOpen = -1;
    ModDevice::EditorPage[1] = 0;
    ModFunc::ShowGroupGain(1, 0);
    const QString shown = CW::Get(CW::Ctl::LabelGainGroup, 0, CW::Prop::Caption).toString();
    ASSERT_FALSE(shown.isEmpty());
    SilentFrom(*dev.amp, DeviceMemoryMap::FirBase);

    EXPECT_EQ(ConnectOne(1), ModConnect::LinkLost);
    EXPECT_EQ(ModVar::InfoByte(1, InfoField::GroupGain, 0), 140);
    EXPECT_EQ(ModGroup::PendingClears[0], ModGroup::PendingGain);
    EXPECT_EQ(CW::Get(CW::Ctl::LabelGainGroup, 0, CW::Prop::Caption).toString(), shown);
    EXPECT_TRUE(CW::Visible(CW::Ctl::LabelGainGroup, 0));
}

// The amplifier closes the link in the middle of a connect: the user is told, and nothing of
// that connect stands in the way of the next one, of this amplifier or of another.
TEST_F(Connect, ALinkClosedDuringAConnectIsToldAndTheNextConnectsSucceed)
{
    struct Case {
        const char* name;
        int code;
        int after;        // frames of that code answered before the link closes
        int16_t mode;
    };
    const Case cases[] = {
        {"identify", CmdIdentify, 0, ModConnect::ReadFromDevice},
        {"information block", CmdReadBlock, 0, ModConnect::ReadFromDevice},
        {"program list", CmdReadBlock, 3, ModConnect::ReadFromDevice},
        {"live FIRs", CmdReadBlock, 60, ModConnect::ReadFromDevice},
        {"load: parameter block", CmdWriteBlock, 0, ModConnect::LoadToDevice},
        {"load: FIRs", CmdWriteBlock, 5, ModConnect::LoadToDevice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAll();
        QuickTimeouts();
        auto& dev = ListLan(1);
        Conn(1).UniqueId.clear();
        auto& other = ListLan(2);
        Conn(2).UniqueId.clear();
        dev.amp->SetFaults({.dropLink = true, .onlyCode = c.code, .remaining = 1, .after = c.after});

        EXPECT_NE(ConnectOne(1, c.mode), ModConnect::NothingRefused);
        EXPECT_EQ(Conn(1).OnLine, 0);
        EXPECT_FALSE(h.Tcp().IsConnected(1));
        ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join('|').toStdString();
        EXPECT_TRUE(dialogs.texts()[0].contains(Conn(1).IpAddress)) << dialogs.texts()[0].toStdString();
        EXPECT_EQ(ModCommon::ConnectBusy, 0);
        EXPECT_EQ(ModRxTx::LinkBusyFlag, 0);
        EXPECT_FALSE(ModRxTx::TransactionActive());

        dialogs.shown.clear();
        EXPECT_EQ(ConnectOne(1, c.mode), ModConnect::NothingRefused);
        EXPECT_EQ(Conn(1).OnLine, -1);
        EXPECT_EQ(ConnectOne(2, c.mode), ModConnect::NothingRefused);
        EXPECT_EQ(Conn(2).OnLine, -1);
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join('|').toStdString();
        h.Host().Stop(dev.amp);
        h.Host().Stop(other.amp);
    }
}

TEST_F(Connect, LoadModeWritesTheImagesAndKeepsTheDevicesOwnSecretsAndLocks)
{
    auto& dev = ListLan(1);
    const QByteArray devicePasswords = dev.amp->ReadMemory(39, 6) + dev.amp->ReadMemory(48, 6);
    dev.amp->WriteMemory(46, Bytes({0x01, 0}));    // function 8 locked: not a load lock
    dev.amp->WriteMemory(54, Bytes({1, 1}));       // GUI and panel locked
    // The program's images: another program name, no locks, other passwords.
    QString name = QStringLiteral("LOADED PROGRAM");
    for (int i = 0; i < name.size(); ++i)
        ModVar::ParamByte(1, ParamField::ProgramName, 0, i) = uint8_t(name[i].toLatin1());
    ModVar::InfoByte(1, InfoField::DeviceLockBits, 0, 0) = 0;
    ModVar::InfoByte(1, InfoField::GuiLock) = 0;
    ModVar::InfoByte(1, InfoField::PanelLock) = 0;
    for (int i = 0; i < 6; ++i)
        ModVar::InfoByte(1, InfoField::AdminPassword, 0, i) = 'x';

    EXPECT_EQ(ConnectOne(1, ModConnect::LoadToDevice), ModConnect::NothingRefused);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(Conn(1).OnLine, -1);
    EXPECT_EQ(ParamBlockOf(*dev.amp).left(14), QByteArray("LOADED PROGRAM"));
    EXPECT_EQ(dev.amp->ReadMemory(39, 6) + dev.amp->ReadMemory(48, 6), devicePasswords);
    EXPECT_EQ(dev.amp->ReadMemory(46, 1), QByteArray(1, 0x01));
    EXPECT_EQ(dev.amp->ReadMemory(54, 2), QByteArray(2, 1));
    // The apply goes after every write, and last: its reply, of another code than the reads
    // before it, shows them their requests' own, and nothing is read after it.
    const auto codes = dev.amp->Recorder().Codes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), CmdApplyParams);
}

TEST_F(Connect, LoadModeTakesTheProgramsLocksOnlyFromTheAdministrator)
{
    auto& dev = ListLan(1);
    dev.amp->WriteMemory(54, Bytes({1, 1}));
    ModVar::InfoByte(1, InfoField::GuiLock) = 0;
    ModVar::InfoByte(1, InfoField::PanelLock) = 0;
    ModVar::DeviceStates[1].AdminLoggedIn = 1;     // no program password: administrator access
    EXPECT_EQ(ConnectOne(1, ModConnect::LoadToDevice), 0);
    EXPECT_EQ(dev.amp->ReadMemory(54, 2), QByteArray(2, 0));
}

TEST_F(Connect, LoadModeRefusesLockedFunctionsAndMutesOnRequest)
{
    struct Case {
        const char* name;
        int lockedBit;           // program lock bit in the slot's image
        bool refused;
    };
    for (const Case& c : {Case{"function 10", 10, true}, Case{"function 11", 11, false}}) {
        SCOPED_TRACE(c.name);
        ResetAll();
        auto& dev = ListLan(1);
        // Lock word (0, 0, byte 1725, byte 1726): bits 8..15 in byte 1725.
        ModVar::ParamByte(1, ParamField::ProgramLockBits, 0, c.lockedBit / 8 == 1 ? 0 : 1) = uint8_t(1u << (c.lockedBit % 8));
        ModVar::InfoByte(1, InfoField::RecallMode) = 0x08;      // bit 3: the device comes up muted
        ModVar::InfoByte(1, InfoField::MasterMute) = 0;
        ModVar::DeviceStates[1].AdminLoggedIn = 1;              // the program's lock bits go along

        const int16_t result = ConnectOne(1, ModConnect::LoadToDevice);
        if (c.refused) {
            EXPECT_EQ(result, ModConnect::RefusedAfterIdentify);
            ASSERT_EQ(dialogs.texts().size(), 1);
            EXPECT_TRUE(dialogs.texts()[0].endsWith(QStringLiteral("\r\nThe current settings is locked, can't loaded to device")));
            ExpectReleased(1, *dev.amp);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Conn(1).OnLine, -1);
            EXPECT_EQ(dev.amp->ReadMemory(97, 1), QByteArray(1, 1));
        }
        h.Host().Stop(dev.amp);
    }
}

TEST_F(Connect, UsbDeviceOverThePortSearchAndOneAtATime)
{
    auto& usb = ListUsb(3, 7);
    EXPECT_EQ(ConnectOne(3), 0);
    EXPECT_EQ(Conn(3).OnLine, -1);
    EXPECT_EQ(Conn(3).UniqueId, usb.amp->UniqueIdText());
    EXPECT_EQ(ModVar::UsbComPort, 7);

    auto& second = ListUsb(4, 8);
    (void)second;
    ModVar::UsbComPort = 7;
    EXPECT_EQ(ConnectOne(4), ModConnect::UsbInUse);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("USB already used")});
}

TEST_F(Connect, FirmwareTableSetsTheFeatureFlags)
{
    struct Case {
        int model;
        int16_t version;
        std::array<int16_t, 8> flags;   // boost, hf, monitoring, compressor, tail, dual band, high threshold, drive 4
    };
    const Case cases[] = {
        {32, 44, {-1, -1, -1, -1, -1, -1, -1, 0}},
        {32, 45, {-1, -1, -1, -1, -1, -1, -1, -1}},
        {33, 27, {-1, -1, -1, -1, -1, 0, 0, -1}},
        {36, 29, {-1, -1, 0, 0, 0, 0, 0, -1}},
        {38, 40, {-1, -1, -1, -1, -1, 0, 0, -1}},
        {35, 0, {-1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model * 1000 + c.version);
        Conn(1).Model = int16_t(c.model);
        ModConnect::SetFeatureFlags(1, c.version);
        const std::array<int16_t, 8> got{ModCommon::FwAmpBoost[1], ModCommon::FwHfLimiter[1], ModCommon::FwMonitoring[1],
                                         ModDevice::FwCompressorRange[1], ModDevice::FwParamTail[1],
                                         ModDevice::FwDualBandLimiter[1], ModDevice::FwLimiterHighThreshold[1],
                                         ModDevice::FwSpeakerDrive4[1]};
        EXPECT_EQ(got, c.flags);
    }
}

TEST_F(Connect, CaptionNamesTheTarget)
{
    ModDevice::ConnectFromWindow = 0;
    EXPECT_EQ(ModConnect::ConnectCaption(), QStringLiteral("Connect All Device(s) in the List"));
    ModDevice::ConnectFromWindow = -1;
    ModDevice::ConnectTarget = 2;
    Conn(2).LinkKind = 2;
    Conn(2).IpAddress = QStringLiteral("127.0.0.9");
    EXPECT_EQ(ModConnect::ConnectCaption(), QStringLiteral("TCP/IP - Connect Device 127.0.0.9"));
    Conn(2).LinkKind = 0;
    EXPECT_EQ(ModConnect::ConnectCaption(), QStringLiteral("USB - Connect Device"));
}

} // namespace
