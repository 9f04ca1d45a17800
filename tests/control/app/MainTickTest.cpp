/*
 * Runs the periodic main pass by hand against an emulated amplifier and checks the frames sent,
 * what the windows are asked to draw and the flags left behind. A test first writes the shared
 * connection, parameter and info state, then calls the pass and compares the recorded frames,
 * window calls and state. Window recorders and scripted dialogs are created before the pass they
 * watch. The group comparison and the no-load supervision are called directly, without a poll, so
 * they work on values the test itself has stored. Many of the shared flags use -1 for set and 0
 * for clear.
 */
#include "TickFixture.h"

#include "amp/DeviceStatusReply.h"
#include "control/app/ModInterproc.h"
#include "control/app/ModNoLoadWarning.h"
#include "control/groups/GroupWindowModel.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "tools/emulator/StatusAndMonitoring.h"

#include <tuple>

namespace {

namespace R = DeviceStatusReply;

using Level = std::tuple<int16_t, int, int16_t, int, int>;     // device, ch, dB, clip, limit
using ChannelWindow::Ctl;
using ChannelWindow::Method;
using ChannelWindow::Prop;

// The helpers read what the channel window double has recorded so far, so a test calls them right
// after the pass it wants to examine.
class MainTick : public TickFixture {
protected:
    // What the level meters of the channel window were asked to show.
    static std::vector<Level> Levels()
    {
        // The call's arguments 0 to 4 come in the same order as the fields of Level, so each call
        // converts directly into one tuple that can be compared whole.
        std::vector<Level> levels;
        for (const ChannelWindow::Call& c : ChannelWindow::Calls())
            if (c.control == Ctl::UCMeterLevel && c.method == Method::GestVuMeterLev)
                levels.emplace_back(c.args[0].toInt(), c.args[1].toInt(), c.args[2].toInt(), c.args[3].toInt(),
                                    c.args[4].toInt());
        return levels;
    }
    // Every caption and colour the channel window's status label took, in order.
    static std::vector<std::pair<QString, uint32_t>> StatusTexts(const SeenChannelWindow& window)
    {
        // A colour change is what creates an entry. The caption is read from the label when this
        // helper runs, so take the texts before another pass can replace the caption.
        std::vector<std::pair<QString, uint32_t>> texts;
        for (const ChannelWindow::Change& c : window.changes)
            if (c.control == Ctl::LabelStatusEdit && c.property == Prop::ForeColor)
                texts.emplace_back(ChannelWindow::Get(Ctl::LabelStatusEdit, 0, Prop::Caption).toString(), c.value.toUInt());
        return texts;
    }
    static QString SourceText(int c) { return ChannelWindow::Get(Ctl::LabelNGenFix, c, Prop::Caption).toString(); }
};

// One pass has to send exactly one frame, keep the reply in the store and draw levels,
// temperatures, sources and link state from it.
TEST_F(MainTick, PollsWithTheStatusCommandAndDrawsWhatTheReplyReports)
{
    auto& dev = harness->AddLan(1, 37);
    ModVar::DeviceConn[1].EditorOpen = -1;
    ModDevice::EditorShowsPage(1, 16);
    ModVar::InfoByte(1, InfoField::NoiseGenType) = 1;
    // The low six bits of a level byte minus 48 give the dB value: 63 gives +15 and 48 gives 0.
    // Adding 64 raises the clip flag alone.
    const std::vector<std::pair<int, uint8_t>> status = {
        {R::InputBeforeGain(0), 63 | 64},        // +15 dB, clip
        {R::OutputAfterProcess(0), 48},          // 0 dB, no flags: limit from the HF limiter bit
        {R::HfLimiterBits, 0x01},
        {R::Temperature(0), 0x80}, {R::Temperature(1), 0x99}, {R::Temperature(2), 0x19},
        {R::SignalType(1), R::SignalDigital}, {R::SignalType(2), R::SignalNoise},
    };
    // The R:: indexes count from the first byte the store keeps, while the emulator's status
    // includes the bytes before it, hence the offset.
    for (const auto& [index, value] : status)
        dev.amp->SetStatus(R::FirstKeptByte + index, value);

    SeenChannelWindow window;

    // The counter is compared with its value before the pass, so failures counted earlier do not
    // matter.
    const uint32_t failedBefore = ModRxTx::FailedCommandCount();
    EXPECT_EQ(ModMainTick::TimerVuMeterTimer(), 100);
    const std::vector<Level> levels = Levels();
    std::vector<std::tuple<int, QString, uint32_t>> temperatures;
    // Labels the pass did not write are skipped here, so the size check of 8 below proves that
    // every temperature label was drawn.
    for (int k = 0; k < 8; ++k)
        if (ChannelWindow::Has(Ctl::LabelTemp, k, Prop::Caption))
            temperatures.emplace_back(k, ChannelWindow::Get(Ctl::LabelTemp, k, Prop::Caption).toString(),
                                      ChannelWindow::Get(Ctl::ShapeLedTherm, k, Prop::FillColor).toUInt());
    const auto statusTexts = StatusTexts(window);

    const auto frames = TakeFrames(dev);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].toHex(), ShortFrame(27).toHex());
    EXPECT_EQ(ModRxTx::StatusReplies[1], dev.amp->With([](auto& s) { return s.status; }));
    EXPECT_EQ(ModRxTx::FailedCommandCount(), failedBefore);

    // Inputs come first as channels 0 to 3 and outputs follow from channel 8, so levels[4] is
    // output 1. Its own byte carries no flag; the limit of 1 comes from bit 0 of the HF limiter
    // byte.
    ASSERT_EQ(levels.size(), 8u);   // model 37: four inputs and four outputs
    EXPECT_EQ(levels[0], Level(1, 0, 15, 1, 0));
    EXPECT_EQ(levels[1], Level(1, 1, -48, 0, 0));
    EXPECT_EQ(levels[4], Level(1, 8, 0, 0, 1));
    ASSERT_EQ(temperatures.size(), 8u);
    // The top bit selects the other lamp colour and the remaining bits are the reading: 0x99 is
    // 0x80 plus 25, 0x19 is 25 without the bit. 0x80 alone leaves a reading of 0, shown as dashes.
    EXPECT_EQ(temperatures[0], std::make_tuple(0, QString("--"), uint32_t(0x0000FF)));
    EXPECT_EQ(temperatures[1], std::make_tuple(1, QString("25"), uint32_t(0x0000FF)));
    EXPECT_EQ(temperatures[2], std::make_tuple(2, QString("25"), uint32_t(0x404040)));
    EXPECT_EQ(temperatures[4], std::make_tuple(4, QString("1"), uint32_t(0x404040)));   // also the HF limiter byte
    ASSERT_EQ(statusTexts.size(), 1u);
    EXPECT_EQ(statusTexts[0], std::make_pair(QString("ON-LINE"), uint32_t(0x00FF00)));
    // Input 1 has no signal type set, and 0 reads as analog. Input 3 reports noise, and the
    // generator type 1 stored above turns that into pink.
    EXPECT_EQ(SourceText(0), "Analog");
    EXPECT_EQ(SourceText(1), "Digital");
    EXPECT_EQ(SourceText(2), "Pink Noise");
}

// A poll without an answer must take the device offline and replace the old readings before the
// same pass draws, so no stale level or reduction stays on screen.
TEST_F(MainTick, FailedPollShowsTheDeviceOfflineWithNeutralValuesInTheSamePass)
{
    auto& dev = harness->AddLan(1, 37);
    ModVar::DeviceConn[1].EditorOpen = -1;
    ModDevice::EditorShowsPage(1, 8);
    // With no reply to report the signal type, the source captions come from the stored input
    // source: 2 for input 2, shown as DANTE, and the untouched input 1 as analog.
    ModVar::ParamByte(1, ParamField::InputSource, 1) = 2;
    // This limiter state never reaches the store because the amplifier stays silent. Finding 60
    // there afterwards shows that the offline values were written.
    dev.amp->SetStatus(R::FirstKeptByte + R::OutputLimiterState(0), 0x80 | 20);
    dev.amp->SetFaults({.silent = true});
    Dialogs::Scripted boxes;
    SeenChannelWindow window;

    const uint32_t failedBefore = ModRxTx::FailedCommandCount();
    ModMainTick::TimerVuMeterTimer();
    const auto statusTexts = StatusTexts(window);

    EXPECT_EQ(ModVar::DeviceConn[1].OnLine, 0);
    EXPECT_EQ(ModRxTx::FailedCommandCount(), failedBefore + 1);
    EXPECT_EQ(boxes.texts(), QStringList{" The system will close the communication with this device"});
    ASSERT_EQ(statusTexts.size(), 1u);
    EXPECT_EQ(statusTexts[0], std::make_pair(QString("OFF-LINE"), uint32_t(0xE0E0E0)));
    EXPECT_EQ(SourceText(0), "Analog");
    EXPECT_EQ(SourceText(1), "DANTE");
    const R::Store& s = ModRxTx::StatusReplies[1];
    // 60 stands for no reduction, which is why the bars below are hidden and captioned 0. The
    // fifth temperature idles at 0 and not 25, because its byte also carries the HF limiter bits
    // and 25 would light some of them.
    EXPECT_EQ(s[size_t(R::OutputLimiterState(0))], 60);
    EXPECT_EQ(s[size_t(R::Temperature(0))], 25);
    EXPECT_EQ(s[size_t(R::Temperature(4))], 0);
    // The output page's two bars (compressor, limiter): nothing to show, captioned 0.
    for (int i : {1, 2})
        EXPECT_FALSE(ChannelWindow::Visible(Ctl::LabelCmpMeter, i)) << i;
    EXPECT_EQ(ChannelWindow::Get(Ctl::LabelActivity, 1, Prop::Caption).toString(), "0");

    // With the noise generator on every input reports it.
    ModVar::InfoByte(1, InfoField::NoiseGenEnable) = 1;
    // The device is still offline in this second pass. The enabled generator overrides the stored
    // source, so input 2 changes from DANTE to noise; type 0 is white.
    ModMainTick::TimerVuMeterTimer();
    EXPECT_EQ(SourceText(1), "White Noise");
}

// The change bits in a status reply decide which blocks the same pass reads again. A reported
// change must be acted on once, or every later tick would repeat the long reads.
TEST_F(MainTick, ChangeBitsHandTheDeviceToTheResynchronisationOnce)
{
    auto& dev = harness->AddLan(3, 35);
    // The counts must be known before the pass: output 8 is addressed below as channel 15, after
    // eight inputs.
    ModDevice::RefreshCounts(3);   // eight channels a side, as its connect left them
    // Output 1 plays library speaker 2, so a calibration read shows as a read of its block.
    dev.amp->WriteMemory(192 + 1772, QByteArray(1, '\x02'));
    // The local image gets the same speaker number as the amplifier's memory, so both sides agree
    // before the first pass.
    ModVar::ParamByte(3, ParamField::SpeakerIndex, 0) = 2;
    constexpr int Directory = 0x1FC000, Calibration = 0x1FD000;
    // What a resynchronisation pass read: the blocks, the FIR taps of the channels in the masks,
    // the speaker directory and the active calibrations.
    auto passReads = [&] {
        // Command 20 carries a three-byte address and a two-byte length, high byte first: 0x1FC000
        // travels as 1F C0 00. TakeFrames also empties the record, so each call covers only the
        // passes since the last one.
        std::vector<std::pair<int, int>> reads;   // (address, length) of each block read
        for (const QByteArray& f : TakeFrames(dev))
            if (uint8_t(f[3]) == 20)
                reads.emplace_back((uint8_t(f[4]) << 16) | (uint8_t(f[5]) << 8) | uint8_t(f[6]),
                                   (uint8_t(f[7]) << 8) | uint8_t(f[8]));
        return reads;
    };
    // Only the start address is compared; the length of the read does not matter here.
    auto read = [](const std::vector<std::pair<int, int>>& reads, int address) {
        return std::any_of(reads.begin(), reads.end(), [address](const auto& r) { return r.first == address; });
    };

    // 0x12 combines 0x02 (blocks changed) and 0x10 (calibration). The input mask 0x05 has bits 0
    // and 2 set for inputs 1 and 3, and the output mask 0x80 has bit 7 set for output 8.
    dev.amp->With([](auto& s) { Emulator::ReportChanges(s, 0x12, 0x05, 0x80); });
    ModMainTick::TimerVuMeterTimer();
    auto reads = passReads();
    EXPECT_TRUE(read(reads, 0));                                 // the information block: blocks changed
    // Channel n has its taps at 8192 + n * 1536, outputs counting on after the eight inputs.
    // Output 8 is n = 15, so its read starts at 31232.
    EXPECT_TRUE(read(reads, 8192 + 0 * 1536));                   // input 1's FIR taps
    EXPECT_TRUE(read(reads, 8192 + 2 * 1536));                   // input 3's
    EXPECT_FALSE(read(reads, 8192 + 1 * 1536));
    EXPECT_TRUE(read(reads, 8192 + 15 * 1536));                  // output 8's
    EXPECT_TRUE(read(reads, Calibration));                       // 0x10
    EXPECT_TRUE(read(reads, Directory));

    ModMainTick::TimerVuMeterTimer();   // reported once
    reads = passReads();
    EXPECT_FALSE(read(reads, 0));
    EXPECT_FALSE(read(reads, Directory));

    dev.amp->With([](auto& s) { Emulator::ReportChanges(s, 0x04); });
    ModMainTick::TimerVuMeterTimer();
    reads = passReads();
    EXPECT_FALSE(read(reads, 0));                                // programs only: no block read
    EXPECT_TRUE(read(reads, Directory));
    EXPECT_FALSE(read(reads, Calibration));

    // Other bits alone start nothing, whatever the FIR masks say.
    dev.amp->With([](auto& s) { Emulator::ReportChanges(s, 0x08 | 0x01 | 0x20, 0xFF, 0xFF); });
    ModMainTick::TimerVuMeterTimer();
    reads = passReads();
    EXPECT_FALSE(read(reads, 0));
    EXPECT_FALSE(read(reads, 8192));
    EXPECT_FALSE(read(reads, Directory));
}

// Each flag is raised alone and lowered again, which proves that any one of them is enough to hold
// the pass.
TEST_F(MainTick, HoldFlagsKeepAPassFromPollingOrDrawing)
{
    auto& dev = harness->AddLan(1, 37);
    SeenDeviceWindows windows;
    auto leds = [&] { return windows.ledsShown.size(); };
    for (int16_t* flag : {&ModCommon::ModalBusy, &ModDevice::DeviceBusy, &ModCommon::ConnectBusy}) {
        *flag = -1;
        // A held pass still returns the normal interval, so holding does not change the tick's
        // rhythm.
        EXPECT_EQ(ModMainTick::TimerVuMeterTimer(), 100);
        *flag = 0;
    }
    EXPECT_TRUE(dev.amp->Frames().empty());
    EXPECT_EQ(leds(), 0u);

    // With the flags down the same setup polls and draws once, which shows that the zeros above
    // come from the flags.
    ModMainTick::TimerVuMeterTimer();
    EXPECT_EQ(dev.amp->Frames().size(), 1u);
    EXPECT_EQ(leds(), 1u);
}

TEST_F(MainTick, WindowsFollowTheEqualizerConnection)
{
    // An equalizer connected as client 7 (the bridge's state); the main window's tool bar goes
    // with every window.
    SeenMainWindow main;
    // The recorded enabled states are turned into lock values, -1 for locked and 0 for released,
    // so they read like WindowsLockedFlag.
    auto enables = [&] {
        std::vector<int16_t> e;
        for (bool enabled : main.toolbarEnabled)
            e.push_back(enabled ? 0 : -1);
        return e;
    };
    ModInterproc::EqualizerConnectedFlag = -1;
    ModInterproc::BridgeClientConnected[7] = 1;

    // Two passes give one entry in the tool bar record: the windows are switched when the state
    // changes, not on every tick.
    ModMainTick::TimerVuMeterTimer();
    ModMainTick::TimerVuMeterTimer();
    EXPECT_EQ(enables(), std::vector<int16_t>{-1});
    EXPECT_EQ(ModMainTick::WindowsLockedFlag, -1);

    ModInterproc::BridgeClientConnected[7] = 0;   // the last client went while the flag is still set: released in this pass
    ModMainTick::TimerVuMeterTimer();
    EXPECT_EQ(ModInterproc::EqualizerConnectedFlag, 0);
    EXPECT_EQ(enables(), (std::vector<int16_t>{-1, 0}));
    EXPECT_EQ(ModMainTick::WindowsLockedFlag, 0);
}

// A changed preset gets its mark in the amplifier's memory and in the local image. The change word
// must be cleared even when the mark is already there, or the next pass would handle it again.
TEST_F(MainTick, PresetMarkIsWrittenOnceAndTheWordClearedEitherWay)
{
    auto& dev = harness->AddLan(1, 37);
    ModVar::DeviceConn[1].EditorOpen = -1;
    ModDevice::EditorShowsPage(1, 9);
    auto presetLabel = [] { return ChannelWindow::Get(ChannelWindow::Ctl::LabelChPreset, 0, ChannelWindow::Prop::ToolTip).toString(); };
    for (int k = 0; k < 3; ++k)
        ModVar::ParamByte(1, ParamField::OutputPresetInfo, 1, 1 + k) = uint8_t("PA2"[k]);
    // Byte 0 holds the flags and bytes 1 to 3 the name. The pass adds 0x02 to the 0x01 stored
    // here, which gives the 3 expected below.
    ModVar::ParamByte(1, ParamField::OutputPresetInfo, 1, 0) = 0x01;
    ModVar::DeviceStates[1].OutputPresetChanged[1] = 1;

    ModMainTick::TimerVuMeterTimer();

    const auto frames = TakeFrames(dev);
    // The first frame is the status poll and the second is the write of the mark.
    ASSERT_EQ(frames.size(), 2u);
    // The frame names address 0x0007DD, which is 2013, length 1 and data 03. The next check reads
    // the same address back.
    EXPECT_EQ(frames[1].toHex(), QByteArray::fromHex("f06001150007dd000103f7").toHex());   // 192 + 1804 + 17
    EXPECT_EQ(dev.amp->ReadMemory(2013, 1), QByteArray(1, char(3)));
    EXPECT_EQ(ModVar::ParamByte(1, ParamField::OutputPresetInfo, 1, 0), 3);
    EXPECT_EQ(ModVar::DeviceStates[1].OutputPresetChanged[1], 0);
    EXPECT_EQ(presetLabel(), QStringLiteral("Channel preset name = PA2 (*)"));

    ModVar::DeviceStates[1].OutputPresetChanged[1] = 1;   // already marked: nothing written
    ModMainTick::TimerVuMeterTimer();
    // The one frame is the poll; the flag byte is already 3, so there is nothing to write.
    EXPECT_EQ(TakeFrames(dev).size(), 1u);
    EXPECT_EQ(ModVar::DeviceStates[1].OutputPresetChanged[1], 0);
}

// The window is modal, so the timer can fire again while it is open. The nested tick must neither
// open a second window nor poll.
TEST_F(MainTick, FirmwareRequestOpensTheWindowOnceWithTheTransactionBoxSilenced)
{
    auto& dev = harness->AddLan(1, 37);
    ModDevice::RequestFirmwareUpdate(1);
    SeenMainWindow main;
    int windows = 0;
    // This runs while the window is open, the only time the shown and link-busy flags can be seen
    // raised.
    main.whileFirmwareUpdateOpen = [&](int16_t d) {
        ++windows;
        EXPECT_EQ(d, 1);
        EXPECT_EQ(ModMainTick::FirmwareDeviceIndex, 1);
        EXPECT_EQ(ModCommon::FirmwareUpdateShown, -1);
        EXPECT_EQ(ModRxTx::LinkBusyFlag, -1);
        ModMainTick::TimerVuMeterTimer();   // a timer firing inside the modal window
    };
    ModMainTick::TimerVuMeterTimer();
    // A second outer pass shows that the request was used up by the first one.
    ModMainTick::TimerVuMeterTimer();
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(ModCommon::FirmwareUpdateShown, 0);
    EXPECT_EQ(ModRxTx::LinkBusyFlag, 0);
    EXPECT_EQ(ModDevice::FirmwareUpdateRequest[1], 0);
    EXPECT_EQ(dev.amp->Frames().size(), 2u);   // one poll per outer pass
}

// The flags raised around the modal window must come down even when it ends with an exception;
// otherwise later ticks would stay held.
TEST_F(MainTick, AWindowFailingInsideAPassLeavesNoFlagRaised)
{
    auto& dev = harness->AddLan(1, 37);
    ModDevice::RequestFirmwareUpdate(1);
    SeenMainWindow main;
    main.whileFirmwareUpdateOpen = [](int16_t) { throw std::runtime_error("window failed"); };
    EXPECT_THROW(ModMainTick::TimerVuMeterTimer(), std::runtime_error);
    EXPECT_EQ(ModCommon::FirmwareUpdateShown, 0);
    EXPECT_EQ(ModRxTx::LinkBusyFlag, 0);
    EXPECT_FALSE(ModMainTick::TickHeld());
    // This pass does not throw, so the request was already cleared before the window opened. The
    // single frame in total shows that the failing pass had not polled: the window comes before
    // the poll.
    ModMainTick::TimerVuMeterTimer();   // the tick goes on
    EXPECT_EQ(dev.amp->Frames().size(), 1u);
}

// The cover follows the mode byte and is switched on changes only. A device going offline must
// lose the mode too, or its window would stay covered.
TEST_F(MainTick, CalibrationModeShownAndClearedWhenTheDeviceGoesOffline)
{
    harness->AddLan(1, 37);
    // The device window's calibration cover, shown (-1) and hidden (0).
    struct Windows : SeenDeviceWindows {
        std::vector<int16_t> shown;
        void ShowCalibration(int16_t, bool on) override { shown.push_back(on ? -1 : 0); }
    } windows;
    const std::vector<int16_t>& shown = windows.shown;
    ModVar::InfoByte(1, InfoField::CalibrationMode) = 1;
    ModMainTick::TimerVuMeterTimer();
    // The mode is unchanged in this pass, so the cover must not be shown a second time.
    ModMainTick::TimerVuMeterTimer();
    EXPECT_EQ(shown, std::vector<int16_t>{-1});
    ModVar::DeviceConn[1].OnLine = 0;
    ModMainTick::TimerVuMeterTimer();
    EXPECT_EQ(ModVar::InfoByte(1, InfoField::CalibrationMode), 0);
    EXPECT_EQ(shown, (std::vector<int16_t>{-1, 0}));
}

// A member is in step when its gain, delay and, if the group has filters, its equalizer match the
// group record. Each deviation is tried alone and must mark only the member it belongs to.
TEST_F(MainTick, GroupMembersAreComparedWithTheirGroup)
{
    ModVar::DeviceConn[2].Model = 37;
    GroupRecord& g = ModGroup::Groups[3];
    g.Used = -1;
    // Member slots count eight per device from device 1, so device 2, input 0 is (2 - 1) * 8 + 0 =
    // 8.
    const int s0 = 8, s1 = 9;   // device 2, inputs 0 and 1
    g.Member[s0] = g.Member[s1] = -1;
    g.Gain = 131;
    g.PeqCount = 1;
    g.FilterType[0] = 2;
    // High and low byte of 1000: 3 * 256 + 232.
    g.FilterFreqHigh[0] = 3;
    g.FilterFreqLow[0] = 232;
    g.FilterGain[0] = 40;
    g.FilterQ[0] = 21;
    // Group filter 0 sits in band 5 of this member, so the member's matching values are written to
    // band 5 below and not to band 0.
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
    // LabelChnSync of each member in the group's window, as last shown.
    std::map<int, std::pair<QString, uint32_t>> labels;
    // The labels are a copy of the window's rows, so this has to run again after each
    // CheckGroupStep.
    auto refresh = [&labels, s0, s1] {
        for (int s : {s0, s1}) {
            const GroupWindowModel::Row& row = GroupWindowModel::Windows[3].rows[size_t(s)];
            labels[s] = {row.sync, row.syncColour};
        }
    };

    ModMainTick::CheckGroupStep(2);
    refresh();
    EXPECT_EQ(labels[s0], std::make_pair(QString("Yes"), uint32_t(0xC0C0C0)));
    EXPECT_EQ(labels[s1], std::make_pair(QString("Yes"), uint32_t(0xC0C0C0)));

    // Each entry breaks one compared value of input 0: a filter value, its equalizer bypass bit,
    // its delay or its gain. Input 1 must stay in step throughout.
    const std::vector<std::function<void()>> differences = {
        [] { ModVar::ParamByte(2, ParamField::InputPeqQ, 0, 5) = 22; },
        [] { ModVar::ParamByte(2, ParamField::InputEqBypassBits) = 0x01; },
        [] { ModVar::InfoByte(2, InfoField::GroupDelaySamples, 0) = 1; },
        [] { ModVar::InfoByte(2, InfoField::GroupGain, 0) = 130; },
    };
    for (const auto& differ : differences) {
        // Both images are copied and put back after the check, so a difference cannot carry over
        // and hide whether the next one is noticed.
        const auto params = ModVar::ParamImages[2];
        const auto info = ModVar::InfoImages[2];
        differ();
        ModMainTick::CheckGroupStep(2);
        refresh();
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
    refresh();
    EXPECT_EQ(labels[s0].first, "Yes");
}

// ---- No-load warning --------------------------------------------------------------------

class NoLoad : public TickFixture {
protected:
    void SetUp() override
    {
        TickFixture::SetUp();
        ModVar::DeviceConn[1].EditorOpen = -1;
        // Bit 0 switches the no-load check on; the first test below clears it by storing 0x80.
        ModVar::InfoByte(1, InfoField::SystemFlags) = 0x81;
    }
    // Outputs with no load this pass: bit 3 / bit 7 of store indexes 89 and 90.
    static void Report(std::initializer_list<int> outputs)
    {
        auto& s = ModRxTx::StatusReplies[1];
        // Both bytes are cleared first, so a report replaces the previous one and outputs left out
        // count as having their load back.
        s[89] = s[90] = 0;
        // Outputs 0 and 2 share the mask 0x08, and 1 and 3 share 0x80; the byte index from
        // NoLoadBits keeps them apart.
        for (int o : outputs)
            s[size_t(R::NoLoadBits(o))] |= uint8_t(o % 2 ? 0x80 : 0x08);
    }
    // No poll runs in between, so the stored report stays as it is and each call counts as one
    // more consecutive reading.
    static void Passes(int n)
    {
        for (int i = 0; i < n; ++i)
            ModNoLoadWarning::SuperviseNoLoad(1);
    }
};

// One information box per loss, titled "No load", naming every output that reached it in the
// pass: "CH1 CH3 " with a blank after each; not repeated while the load stays missing.
TEST_F(NoLoad, OneBoxPerLossNamingEveryOutputThatReachedIt)
{
    Dialogs::Scripted boxes;
    // The notices of the channel window's level meters.
    auto notices = [] {
        std::vector<std::pair<int, bool>> shown;
        for (const ChannelWindow::Call& c : ChannelWindow::Calls())
            if (c.control == Ctl::UCMeterLevel && c.method == Method::NoLoadInfoMeter)
                shown.emplace_back(c.index, c.args[0].toBool());
        return shown;
    };

    Report({0, 2});
    Passes(2);
    EXPECT_EQ(ModSysCheck::NoLoadMark[1][0], 1);
    // The meters are numbered from 8 for the outputs, so outputs 0 and 2 appear as 8 and 10. The
    // notices are out long before the box, which needs 32 readings.
    EXPECT_EQ(notices(), (std::vector<std::pair<int, bool>>{{8, true}, {10, true}}));
    // 2 + 29 = 31 readings, one short of the warning.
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
    // The load is reported back here, yet the mark stays at 1 because a switched-off check
    // evaluates nothing.
    Report({});
    Passes(5);
    EXPECT_EQ(ModSysCheck::NoLoadMark[1][0], 1);
    ModVar::InfoByte(1, InfoField::SystemFlags) = 0x81;

    Passes(2);   // load back: marks, notices and warnings cleared
    EXPECT_EQ(ModSysCheck::NoLoadMark[1][0], 0);
    EXPECT_EQ(ModSysCheck::NoLoadWarned[1][0], 0);
    Report({2});
    // The returned load also reset the count, so the output needs a full 32 readings again before
    // the second box.
    Passes(32);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, "No Load Detected on CH3 ");
}

// Outputs reaching the warning in different passes get a box each; one already told is not
// named again while its load stays missing.
TEST_F(NoLoad, OutputsReachingTheWarningInDifferentPassesGetABoxEach)
{
    Dialogs::Scripted boxes;
    Report({1});
    Passes(10);
    Report({1, 3});
    // Output 2 reaches 10 + 22 = 32 and gets its box, while output 4 stands at 22. Ten more passes
    // bring output 4 to 32.
    Passes(22);
    ASSERT_EQ(boxes.texts(), QStringList{"No Load Detected on CH2 "});
    Passes(10);
    EXPECT_EQ(boxes.texts(), (QStringList{"No Load Detected on CH2 ", "No Load Detected on CH4 "}));
    EXPECT_EQ(ModSysCheck::NoLoadWarned[1], (std::array<int16_t, 4>{0, -1, 0, -1}));
}

// Without detection the reported bits mean nothing, so marks left from before must go even though
// every output is reported without load.
TEST_F(NoLoad, AmplifierWithoutDetectionHasItsMarksCleared)
{
    ModSysCheck::NoLoadDetection[1] = 0;
    ModSysCheck::NoLoadMark[1] = {1, 1, 0, 1};
    ModDevice::EditorShowsPage(1, 11);
    Report({0, 1, 2, 3});
    Passes(1);
    EXPECT_EQ(ModSysCheck::NoLoadMark[1], (std::array<int16_t, 4>{0, 0, 0, 0}));
    // Each output's speaker-drive captions were redrawn.
    std::vector<int> drives;
    // The loop looks at eight blocks although four outputs are expected, so a redraw beyond the
    // fourth would show up too.
    for (int o = 0; o < 8; ++o)
        if (ChannelWindow::Has(Ctl::UCBlockOut, o, Prop::SpeakerDrive))
            drives.push_back(o);
    EXPECT_EQ(drives, (std::vector<int>{0, 1, 2, 3}));
    int channelNotices = 0;
    // A raised notice adds 100 and a cleared one adds 1, so a sum of 1 means exactly one call, and
    // that one cleared the notice.
    for (const ChannelWindow::Call& c : ChannelWindow::Calls())
        if (c.control == Ctl::UCMeterChannel && c.method == Method::NoLoadInfoMeter)
            channelNotices += c.args[0].toBool() ? 100 : 1;
    EXPECT_EQ(channelNotices, 1);   // the channel meter shows output 4 only
}

} // namespace
