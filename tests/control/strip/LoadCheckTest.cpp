// The load check against an emulated amplifier (and one that stops answering), and the no-load
// supervision's debounce.
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/strip/LoadCheck.h"
#include "control/strip/ModSysCheck.h"
#include "platform/Dialogs.h"
#include "support/EmulatorHarness.h"

#include <gtest/gtest.h>

namespace {

constexpr int16_t CheckedDev = 1;

// Start begins the measurement, and each Poll advances it: the first reports Running and the
// second Done, after which the results can be read by zero-based output.
TEST(LoadCheck, MeasuresTheChosenOutputsAndReadsOnlyAnsweredReplies)
{
    EmulatorHarness harness;
    auto amp = harness.AddLan(CheckedDev, 33).amp;
    LoadCheck check;
    check.ToggleOutput(1);   // outputs 1 and 2
    ASSERT_EQ(check.Start(CheckedDev), LoadCheck::Step::Started);
    LoadCheck other;
    // A separate LoadCheck object is refused for the same device, so a run is held outside the
    // instance that began it.
    EXPECT_EQ(other.Start(CheckedDev), LoadCheck::Step::AlreadyRunning);
    EXPECT_EQ(check.Poll(CheckedDev), LoadCheck::Step::Running);
    EXPECT_EQ(check.Poll(CheckedDev), LoadCheck::Step::Done);
    EXPECT_FALSE(check.Running());
    EXPECT_EQ(check.Result(0), "8");
    EXPECT_EQ(check.Result(1), "4");
    EXPECT_EQ(check.Result(2), QString());
    ASSERT_FALSE(amp->Frames().empty());
    // 0x2b is command 43, and the mask 0x03 has bits 0 and 1 set for outputs 1 and 2. The explicit
    // length keeps the zero byte from ending the array early.
    EXPECT_EQ(amp->Frames().front().mid(3, 3), QByteArray("\x2b\x00\x03", 3));

    // A silent amplifier: the poll fails, the check stops, no stale reply is read as results.
    LoadCheck silent;
    // Start must come before the handler is replaced: the amplifier still answers here, so the
    // poll is the step that fails.
    ASSERT_EQ(silent.Start(CheckedDev), LoadCheck::Step::Started);
    amp->SetHandler(43, [](Emulator::AmpState&, const Emulator::Frame&) { return std::optional<QByteArray>(); });
    harness.SetTimeoutScale(0.01);
    {
        Dialogs::Scripted boxes;   // the link's own notice of the lost device
        EXPECT_EQ(silent.Poll(CheckedDev), LoadCheck::Step::Failed);
    }
    EXPECT_FALSE(silent.Running());
    EXPECT_EQ(silent.Result(0), QString());
    // The failed poll has left the device off-line, hence Offline and not AlreadyRunning.
    EXPECT_EQ(silent.Start(CheckedDev), LoadCheck::Step::Offline);
}

TEST(LoadCheck, ImpedanceTexts)
{
    EXPECT_EQ(LoadCheck::ImpedanceText(0x80, 80), "8");
    // The first byte's top bit marks a valid measurement, and its low bit adds 256 to the second:
    // 256 + 44 = 300 tenths of an ohm, so 30.
    EXPECT_EQ(LoadCheck::ImpedanceText(0x81, 44), "30");
    EXPECT_EQ(LoadCheck::ImpedanceText(0x01, 44), "No Measured");
}

TEST(NoLoadSupervision, MarksOnTheSecondReadingAndAnOutputForNoLoadShowsNoNotice)
{
    ModVar::DeviceConn[CheckedDev].Model = 33;
    const auto notices = [] {
        int n = 0;
        for (const auto& c : ChannelWindow::Calls())
            n += c.method == ChannelWindow::Method::NoLoadInfoMeter && c.args.value(0).toBool();
        return n;
    };
    // Alternating readings never give two equal ones in a row, so the mark stays clear.
    for (int bit : {1, 0, 1, 0})
        ModSysCheck::DebounceNoLoad(CheckedDev, 0, bit);
    EXPECT_EQ(ModSysCheck::NoLoadMark[CheckedDev][0], 0);
    ModSysCheck::DebounceNoLoad(CheckedDev, 0, 1);
    ModSysCheck::DebounceNoLoad(CheckedDev, 0, 1);
    EXPECT_EQ(ModSysCheck::NoLoadMark[CheckedDev][0], 1);
    EXPECT_EQ(notices(), 1);
    // Clearing needs two zeros in a row as well: the 1 between these restarts the count, and the
    // next 0 completes it.
    for (int bit : {0, 1, 0})
        ModSysCheck::DebounceNoLoad(CheckedDev, 0, bit);
    EXPECT_EQ(ModSysCheck::NoLoadMark[CheckedDev][0], 1);
    ModSysCheck::DebounceNoLoad(CheckedDev, 0, 0);
    EXPECT_EQ(ModSysCheck::NoLoadMark[CheckedDev][0], 0);

    ModFunc::SetSpeakerDrive(CheckedDev, 1, 5);   // output 2 set for no load
    // The notice raised for output 1 would otherwise still be counted below.
    ChannelWindow::ClearCalls();
    for (int k = 0; k < 40; ++k)
        ModSysCheck::DebounceNoLoad(CheckedDev, 1, 1);
    EXPECT_EQ(ModSysCheck::NoLoadMark[CheckedDev][1], 0);
    EXPECT_EQ(notices(), 0);
}

} // namespace
