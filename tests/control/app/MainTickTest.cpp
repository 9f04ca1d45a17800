#include "TickFixture.h"

#include "control/app/DeviceStatusReply.h"
#include "control/app/ModNoLoadWarning.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "platform/Dialogs.h"
#include "tools/emulator/StatusAndMonitoring.h"

#include <tuple>

namespace {

namespace R = DeviceStatusReply;

using Level = std::tuple<int16_t, int, int16_t, int, int>;     // device, ch, dB, clip, limit

class MainTick : public TickFixture {};

TEST_F(MainTick, PollsWithTheStatusCommandAndDrawsWhatTheReplyReports)
{
    auto& dev = harness->AddLan(1, 37);
    ModVar::DeviceConn[1].EditorOpen = -1;
    ModDevice::EditorPage[1] = 16;
    ModVar::InfoByte(1, InfoField::NoiseGenType) = 1;
    const std::vector<std::pair<int, uint8_t>> status = {
        {R::InputBeforeGain(0), 63 | 64},        // +15 dB, clip
        {R::OutputAfterProcess(0), 48},          // 0 dB, no flags: limit from the HF limiter bit
        {R::HfLimiterBits, 0x01},
        {R::Temperature(0), 0x80}, {R::Temperature(1), 0x99}, {R::Temperature(2), 0x19},
        {R::SignalType(1), R::SignalDigital}, {R::SignalType(2), R::SignalNoise},
    };
    for (const auto& [index, value] : status)
        dev.amp->SetStatus(R::FirstKeptByte + index, value);

    std::vector<Level> levels;
    std::vector<std::tuple<int, QString, uint32_t>> temperatures;
    std::vector<std::pair<QString, uint32_t>> statusTexts;
    std::map<int, QString> sourceTexts;
    ModLevelMeters::ChannelView.meterLevel = [&](int16_t d, int ch, int16_t db, int clip, int limit) {
        levels.emplace_back(d, ch, db, clip, limit);
    };
    ModLevelMeters::ChannelView.temperature = [&](int k, const QString& caption, uint32_t colour) {
        temperatures.emplace_back(k, caption, colour);
    };
    ModMainTick::Services.statusText = [&](int16_t, const QString& caption, uint32_t colour) {
        statusTexts.emplace_back(caption, colour);
    };
    ModMainTick::Services.signalType = [&](int16_t, int c, const QString& caption) { sourceTexts[c] = caption; };

    EXPECT_EQ(ModMainTick::TimerVuMeterTimer(), 100);

    const auto frames = TakeFrames(dev);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].toHex(), ShortFrame(27).toHex());
    EXPECT_EQ(ModRxTx::StatusReplies[1], dev.amp->With([](auto& s) { return s.status; }));
    EXPECT_EQ(ModDevice::LastDeviceResult, 0);

    ASSERT_EQ(levels.size(), 8u);   // model 37: four inputs and four outputs
    EXPECT_EQ(levels[0], Level(1, 0, 15, 1, 0));
    EXPECT_EQ(levels[1], Level(1, 1, -48, 0, 0));
    EXPECT_EQ(levels[4], Level(1, 8, 0, 0, 1));
    ASSERT_EQ(temperatures.size(), 8u);
    EXPECT_EQ(temperatures[0], std::make_tuple(0, QString("--"), uint32_t(0x0000FF)));
    EXPECT_EQ(temperatures[1], std::make_tuple(1, QString("25"), uint32_t(0x0000FF)));
    EXPECT_EQ(temperatures[2], std::make_tuple(2, QString("25"), uint32_t(0x404040)));
    EXPECT_EQ(temperatures[4], std::make_tuple(4, QString("1"), uint32_t(0x404040)));   // also the HF limiter byte
    ASSERT_EQ(statusTexts.size(), 1u);
    EXPECT_EQ(statusTexts[0], std::make_pair(QString("ON-LINE"), uint32_t(0x00FF00)));
    EXPECT_EQ(sourceTexts[0], "Analog");
    EXPECT_EQ(sourceTexts[1], "Digital");
    EXPECT_EQ(sourceTexts[2], "Pink Noise");
}

TEST_F(MainTick, FailedPollShowsTheDeviceOfflineWithNeutralValuesInTheSamePass)
{
    auto& dev = harness->AddLan(1, 37);
    ModVar::DeviceConn[1].EditorOpen = -1;
    ModDevice::EditorPage[1] = 8;
    ModVar::ParamByte(1, ParamField::InputSource, 1) = 2;
    dev.amp->SetStatus(R::FirstKeptByte + R::OutputLimiterState(0), 0x80 | 20);
    dev.amp->SetFaults({.silent = true});
    Dialogs::Scripted boxes;
    std::vector<std::pair<QString, uint32_t>> statusTexts;
    std::map<int, QString> sourceTexts;
    std::vector<ModLevelMeters::Bar> bars;
    ModMainTick::Services.statusText = [&](int16_t, const QString& caption, uint32_t colour) {
        statusTexts.emplace_back(caption, colour);
    };
    ModMainTick::Services.signalType = [&](int16_t, int c, const QString& caption) { sourceTexts[c] = caption; };
    ModLevelMeters::ChannelView.bar = [&](int, const ModLevelMeters::Bar& bar) { bars.push_back(bar); };

    ModMainTick::TimerVuMeterTimer();

    EXPECT_EQ(ModVar::DeviceConn[1].OnLine, 0);
    EXPECT_EQ(ModDevice::LastDeviceResult, -1);
    EXPECT_EQ(boxes.texts(), QStringList{" The system will close the communication with this device"});
    ASSERT_EQ(statusTexts.size(), 1u);
    EXPECT_EQ(statusTexts[0], std::make_pair(QString("OFF-LINE"), uint32_t(0xE0E0E0)));
    EXPECT_EQ(sourceTexts[0], "Analog");
    EXPECT_EQ(sourceTexts[1], "DANTE");
    const R::Store& s = ModRxTx::StatusReplies[1];
    EXPECT_EQ(s[size_t(R::OutputLimiterState(0))], 60);
    EXPECT_EQ(s[size_t(R::Temperature(0))], 25);
    EXPECT_EQ(s[size_t(R::Temperature(4))], 0);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_FALSE(bars[0].visible);
    EXPECT_EQ(bars[0].caption, "0");

    // With the noise generator on every input reports it.
    ModVar::InfoByte(1, InfoField::NoiseGenEnable) = 1;
    ModMainTick::TimerVuMeterTimer();
    EXPECT_EQ(sourceTexts[1], "White Noise");
}

TEST_F(MainTick, ChangeBitsHandTheDeviceToTheResynchronisationOnce)
{
    auto& dev = harness->AddLan(3, 35);
    std::vector<ModMainTick::SyncRequest> requests;
    ModMainTick::Services.syncChangedDevice = [&](const ModMainTick::SyncRequest& r) { requests.push_back(r); };

    dev.amp->With([](auto& s) { Emulator::ReportChanges(s, 0x12, 0x05, 0x80); });
    ModMainTick::TimerVuMeterTimer();
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.device, 3);
    EXPECT_EQ(std::make_tuple(r.infoParam, r.programs, r.calibration), std::make_tuple(1, 0, 1));
    EXPECT_EQ(r.inputFirMask, 0x05);
    EXPECT_EQ(r.outputFirMask, 0x80);

    ModMainTick::TimerVuMeterTimer();   // reported once
    EXPECT_EQ(requests.size(), 1u);

    dev.amp->With([](auto& s) { Emulator::ReportChanges(s, 0x04); });
    ModMainTick::TimerVuMeterTimer();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(std::make_tuple(requests[1].infoParam, requests[1].programs, requests[1].calibration),
              std::make_tuple(0, 1, 0));

    // Other bits alone start nothing, whatever the FIR masks say.
    dev.amp->With([](auto& s) { Emulator::ReportChanges(s, 0x08 | 0x01 | 0x20, 0xFF, 0xFF); });
    ModMainTick::TimerVuMeterTimer();
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(MainTick, HoldFlagsKeepAPassFromPollingOrDrawing)
{
    auto& dev = harness->AddLan(1, 37);
    int leds = 0;
    ModMainTick::Services.showDeviceLed = [&](int16_t) { ++leds; };
    for (int16_t* flag : {&ModCommon::ModalBusy, &ModDevice::DeviceBusy, &ModCommon::ConnectBusy}) {
        *flag = -1;
        EXPECT_EQ(ModMainTick::TimerVuMeterTimer(), 100);
        *flag = 0;
    }
    EXPECT_TRUE(dev.amp->Frames().empty());
    EXPECT_EQ(leds, 0);

    ModMainTick::TimerVuMeterTimer();
    EXPECT_EQ(dev.amp->Frames().size(), 1u);
    EXPECT_EQ(leds, 1);
}

TEST_F(MainTick, WindowsFollowTheEqualizerConnection)
{
    bool connected = true;
    bool client = true;
    std::vector<int16_t> enables;
    ModMainTick::Services.equalizerConnected = [&] { return connected; };
    ModMainTick::Services.clientConnected = [&](int id) { return client && id == 7; };
    ModMainTick::Services.clearEqualizerConnected = [&] { connected = false; };
    ModMainTick::Services.enableAllWindows = [&](int16_t disable) { enables.push_back(disable); };

    ModMainTick::TimerVuMeterTimer();
    ModMainTick::TimerVuMeterTimer();
    EXPECT_EQ(enables, std::vector<int16_t>{-1});
    EXPECT_EQ(ModMainTick::WindowsLockedFlag, -1);

    client = false;   // the last client went while the flag is still set: released in this pass
    ModMainTick::TimerVuMeterTimer();
    EXPECT_FALSE(connected);
    EXPECT_EQ(enables, (std::vector<int16_t>{-1, 0}));
    EXPECT_EQ(ModMainTick::WindowsLockedFlag, 0);
}

TEST_F(MainTick, PresetMarkIsWrittenOnceAndTheWordClearedEitherWay)
{
    auto& dev = harness->AddLan(1, 37);
    ModVar::DeviceConn[1].EditorOpen = -1;
    ModDevice::EditorPage[1] = 9;
    std::vector<int> presetNames;
    ModMainTick::Services.showChannelPresetName = [&](int16_t, int ch) { presetNames.push_back(ch); };
    ModVar::ParamByte(1, ParamField::OutputPresetInfo, 1, 0) = 0x01;
    ModVar::DeviceStates[1].OutputPresetChanged[1] = 1;

    ModMainTick::TimerVuMeterTimer();

    const auto frames = TakeFrames(dev);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].toHex(), QByteArray::fromHex("f06001150007dd000103f7").toHex());   // 192 + 1804 + 17
    EXPECT_EQ(dev.amp->ReadMemory(2013, 1), QByteArray(1, char(3)));
    EXPECT_EQ(ModVar::ParamByte(1, ParamField::OutputPresetInfo, 1, 0), 3);
    EXPECT_EQ(ModVar::DeviceStates[1].OutputPresetChanged[1], 0);
    EXPECT_EQ(presetNames, std::vector<int>{9});

    ModVar::DeviceStates[1].OutputPresetChanged[1] = 1;   // already marked: nothing written
    ModMainTick::TimerVuMeterTimer();
    EXPECT_EQ(TakeFrames(dev).size(), 1u);
    EXPECT_EQ(ModVar::DeviceStates[1].OutputPresetChanged[1], 0);
}

TEST_F(MainTick, FirmwareRequestOpensTheWindowOnceWithTheTransactionBoxSilenced)
{
    auto& dev = harness->AddLan(1, 37);
    ModDevice::FirmwareUpdateRequest[1] = -1;
    int windows = 0;
    ModMainTick::Services.showFirmwareUpdate = [&](int16_t d) {
        ++windows;
        EXPECT_EQ(d, 1);
        EXPECT_EQ(ModMainTick::FirmwareDeviceIndex, 1);
        EXPECT_EQ(ModCommon::FirmwareUpdateShown, -1);
        EXPECT_EQ(ModRxTx::LinkBusyFlag, -1);
        ModMainTick::TimerVuMeterTimer();   // a timer firing inside the modal window
    };
    ModMainTick::TimerVuMeterTimer();
    ModMainTick::TimerVuMeterTimer();
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(ModCommon::FirmwareUpdateShown, 0);
    EXPECT_EQ(ModRxTx::LinkBusyFlag, 0);
    EXPECT_EQ(ModDevice::FirmwareUpdateRequest[1], 0);
    EXPECT_EQ(dev.amp->Frames().size(), 2u);   // one poll per outer pass
}

TEST_F(MainTick, AWindowFailingInsideAPassLeavesNoFlagRaised)
{
    auto& dev = harness->AddLan(1, 37);
    ModDevice::FirmwareUpdateRequest[1] = -1;
    ModMainTick::Services.showFirmwareUpdate = [](int16_t) { throw std::runtime_error("window failed"); };
    EXPECT_THROW(ModMainTick::TimerVuMeterTimer(), std::runtime_error);
    EXPECT_EQ(ModCommon::FirmwareUpdateShown, 0);
    EXPECT_EQ(ModRxTx::LinkBusyFlag, 0);
    EXPECT_FALSE(ModMainTick::TickHeld());
    ModMainTick::TimerVuMeterTimer();   // the tick goes on
    EXPECT_EQ(dev.amp->Frames().size(), 1u);
}

TEST_F(MainTick, CalibrationModeShownAndClearedWhenTheDeviceGoesOffline)
{
    harness->AddLan(1, 37);
    std::vector<int16_t> shown;
    ModMainTick::Services.refreshDeviceWindowState = [&](int16_t, int16_t on) { shown.push_back(on); };
    ModVar::InfoByte(1, InfoField::CalibrationMode) = 1;
    ModMainTick::TimerVuMeterTimer();
    ModMainTick::TimerVuMeterTimer();
    EXPECT_EQ(shown, std::vector<int16_t>{-1});
    ModVar::DeviceConn[1].OnLine = 0;
    ModMainTick::TimerVuMeterTimer();
    EXPECT_EQ(ModVar::InfoByte(1, InfoField::CalibrationMode), 0);
    EXPECT_EQ(shown, (std::vector<int16_t>{-1, 0}));
}

TEST_F(MainTick, GroupMembersAreComparedWithTheirGroup)
{
    ModVar::DeviceConn[2].Model = 37;
    GroupRecord& g = ModGroup::Groups[3];
    g.Used = -1;
    const int s0 = 8, s1 = 9;   // device 2, inputs 0 and 1
    g.Member[s0] = g.Member[s1] = -1;
    g.Gain = 131;
    g.PeqCount = 1;
    g.FilterType[0] = 2;
    g.FilterFreqHigh[0] = 3;
    g.FilterFreqLow[0] = 232;
    g.FilterGain[0] = 40;
    g.FilterQ[0] = 21;
    g.FilterBandMap[0][s0] = 5;
    for (int c = 0; c < 2; ++c)
        ModVar::InfoByte(2, InfoField::GroupGain, c) = 131;
    const std::array<std::pair<ParamField, uint8_t>, 5> band = {{{ParamField::InputPeqType, 2},
                                                                 {ParamField::InputPeqFreqHigh, 3},
                                                                 {ParamField::InputPeqFreqLow, 232},
                                                                 {ParamField::InputPeqGain, 40},
                                                                 {ParamField::InputPeqQ, 21}}};
    for (const auto& [field, value] : band)
        ModVar::ParamByte(2, field, 0, 5) = value;
    std::map<int, std::pair<QString, uint32_t>> labels;
    ModMainTick::Services.showChnSync = [&](int group, int slot, const QString& caption, uint32_t colour) {
        EXPECT_EQ(group, 3);
        labels[slot] = {caption, colour};
    };

    ModMainTick::CheckGroupStep(2);
    EXPECT_EQ(labels[s0], std::make_pair(QString("Yes"), uint32_t(0xC0C0C0)));
    EXPECT_EQ(labels[s1], std::make_pair(QString("Yes"), uint32_t(0xC0C0C0)));

    const std::vector<std::function<void()>> differences = {
        [] { ModVar::ParamByte(2, ParamField::InputPeqQ, 0, 5) = 22; },
        [] { ModVar::ParamByte(2, ParamField::InputEqBypassBits) = 0x01; },
        [] { ModVar::InfoByte(2, InfoField::GroupDelaySamples, 0) = 1; },
        [] { ModVar::InfoByte(2, InfoField::GroupGain, 0) = 130; },
    };
    for (const auto& differ : differences) {
        const auto params = ModVar::ParamImages[2];
        const auto info = ModVar::InfoImages[2];
        differ();
        ModMainTick::CheckGroupStep(2);
        EXPECT_EQ(labels[s0], std::make_pair(QString("No"), uint32_t(0x0000FF)));
        EXPECT_EQ(g.SyncFlag[s0], -1);
        EXPECT_EQ(g.SyncFlag[s1], 0);
        ModVar::ParamImages[2] = params;
        ModVar::InfoImages[2] = info;
    }

    // Without group filters only gain and delay count.
    g.PeqCount = 0;
    ModVar::ParamByte(2, ParamField::InputPeqQ, 0, 5) = 99;
    ModMainTick::CheckGroupStep(2);
    EXPECT_EQ(labels[s0].first, "Yes");
}

// ---- No-load warning --------------------------------------------------------------------

class NoLoad : public TickFixture {
protected:
    void SetUp() override
    {
        TickFixture::SetUp();
        ModVar::DeviceConn[1].EditorOpen = -1;
        ModVar::InfoByte(1, InfoField::SystemFlags) = 0x81;
    }
    // Outputs with no load this pass: bit 3 / bit 7 of store indexes 89 and 90.
    static void Report(std::initializer_list<int> outputs)
    {
        auto& s = ModRxTx::StatusReplies[1];
        s[89] = s[90] = 0;
        for (int o : outputs)
            s[size_t(R::NoLoadBits(o))] |= uint8_t(o % 2 ? 0x80 : 0x08);
    }
    static void Passes(int n)
    {
        for (int i = 0; i < n; ++i)
            ModNoLoadWarning::SuperviseNoLoad(1);
    }
};

TEST_F(NoLoad, OneMessagePerLossNamingEveryOutputThatReachedIt)
{
    Dialogs::Scripted boxes;
    std::vector<std::pair<int, bool>> notices;
    ModSysCheck::View.noLoadInfoLevel = [&](int16_t, int ch, bool show) { notices.emplace_back(ch, show); };

    Report({0, 2});
    Passes(2);
    EXPECT_EQ(ModSysCheck::NoLoadMark[1][0], 1);
    EXPECT_EQ(notices, (std::vector<std::pair<int, bool>>{{8, true}, {10, true}}));
    Passes(29);
    EXPECT_TRUE(boxes.shown.empty());
    Passes(1);   // the 32nd consecutive reading
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "No Load Detected on CH1 CH3 ");
    EXPECT_EQ(boxes.shown[0].title, "No load");
    EXPECT_EQ(boxes.shown[0].style, Dialogs::Information);
    Passes(50);
    EXPECT_EQ(boxes.shown.size(), 1u);

    // The check switched off freezes everything.
    ModVar::InfoByte(1, InfoField::SystemFlags) = 0x80;
    Report({});
    Passes(5);
    EXPECT_EQ(ModSysCheck::NoLoadMark[1][0], 1);
    ModVar::InfoByte(1, InfoField::SystemFlags) = 0x81;

    Passes(2);   // load back: marks, notices and warnings cleared
    EXPECT_EQ(ModSysCheck::NoLoadMark[1][0], 0);
    EXPECT_EQ(ModSysCheck::NoLoadWarned[1][0], 0);
    Report({2});
    Passes(32);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, "No Load Detected on CH3 ");
}

TEST_F(NoLoad, AmplifierWithoutDetectionHasItsMarksCleared)
{
    ModSysCheck::NoLoadDetection[1] = 0;
    ModSysCheck::NoLoadMark[1] = {1, 1, 0, 1};
    ModDevice::EditorPage[1] = 11;
    std::vector<int> drives;
    int channelNotices = 0;
    ModSysCheck::View.showSpeakerDrive = [&](int16_t, int o) { drives.push_back(o); };
    ModSysCheck::View.noLoadInfoChannel = [&](int16_t, bool show) { channelNotices += show ? 100 : 1; };
    Report({0, 1, 2, 3});
    Passes(1);
    EXPECT_EQ(ModSysCheck::NoLoadMark[1], (std::array<int16_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(drives, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(channelNotices, 1);   // the channel meter shows output 4 only
}

} // namespace
