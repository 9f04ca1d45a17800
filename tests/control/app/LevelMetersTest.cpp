#include "TickFixture.h"

#include "amp/DeviceStatusReply.h"
#include "control/groups/GroupWindowModel.h"
#include "control/strip/ModMonitor.h"
#include "support/WindowDoubles.h"
#include "control/device/ModRxTx.h"

#include <QLocale>

#include <map>

namespace {

namespace R = DeviceStatusReply;
using namespace ModLevelMeters;

TEST(LevelMeters, LevelBytesDecodeToLevelClipAndLimit)
{
    EXPECT_EQ(R::DecodeLevel(63).db, 15);
    EXPECT_EQ(R::DecodeLevel(0).db, -48);
    const R::Level flagged = R::DecodeLevel(0xC0 | 10);
    EXPECT_EQ(flagged.db, -38);
    EXPECT_TRUE(flagged.clip);
    EXPECT_TRUE(flagged.limit);
}

TEST(LevelMeters, LampsLightDownFromEachThreshold)
{
    EXPECT_EQ(LitLamps(-48), 0);
    EXPECT_EQ(LitLamps(-36), 1u << 12);
    EXPECT_EQ(LitLamps(-35), 1u << 12);
    EXPECT_EQ(LitLamps(0), 0x1FF0u);       // lamps 4 (0 dB) to 12
    EXPECT_EQ(LitLamps(12), 0x1FFFu);
    EXPECT_EQ(LitLamps(15), 0x1FFFu);
}

TEST(LevelMeters, BarsFollowTheReductionAndStayInRange)
{
    // the captions as a "." locale writes them; the process's own locale comes back after
    const struct LocaleBack {
        QLocale was;
        ~LocaleBack() { QLocale::setDefault(was); }
    } back;
    QLocale::setDefault(QLocale::c());
    struct Case { uint8_t state; bool visible; int height; const char* caption; };
    const Case cases[] = {
        {60, false, 0, "0"},
        {60 | 0x80, false, 0, "0"},       // the activity bit does not move the bar
        {59, true, 32, "-0.5"},
        {53, true, 225, "-3.5"},
        {0, true, 1930, "-30"},
        {127, false, 0, "0"},             // above 60 would be a positive reduction: held at 0
    };
    for (const Case& c : cases) {
        const Bar bar = BarOf(c.state, InputBarTop);
        EXPECT_EQ(bar.visible, c.visible) << int(c.state);
        EXPECT_EQ(bar.heightTwips, c.height) << int(c.state);
        EXPECT_GE(bar.heightTwips, 0);
        EXPECT_LE(bar.heightTwips, BarFullHeight);
        EXPECT_EQ(bar.caption, c.caption) << int(c.state);
    }
}

class Meters : public TickFixture {
protected:
    void SetUp() override
    {
        TickFixture::SetUp();
        ModVar::DeviceConn[2].Listed = -1;
        ModVar::DeviceConn[2].Model = 37;
    }
    static void Set(int index, uint8_t value) { ModRxTx::StatusReplies[2][size_t(index)] = value; }

    // The calls the channel window's meters received, and the meter window's and group windows'.
    static std::vector<ChannelWindow::Call> CallsOf(ChannelWindow::Ctl control)
    {
        std::vector<ChannelWindow::Call> calls;
        for (const ChannelWindow::Call& c : ChannelWindow::Calls())
            if (c.control == control && c.method == ChannelWindow::Method::GestVuMeterLev)
                calls.push_back(c);
        return calls;
    }
    static const std::array<uint32_t, ModMonitor::LampCount>& Shapes() { return ModMonitor::LampColours; }
    // The level lamps (0..12) the meter window lights for a channel.
    static int LitLamps(int16_t device, int channel)
    {
        int lit = 0;
        for (int s = 0; s < 13; ++s)
            lit += ModMonitor::LampColours[size_t(ModMonitor::LampIndex(device, channel, s))] != ModMonitor::LampOff ? 1 : 0;
        return lit;
    }
};

TEST_F(Meters, OutputLimiterLampsTakeTheirOwnSources)
{
    Set(R::OutputLimiterState(1), 0x80 | 60);          // limiter acting, no reduction
    Set(R::OutputAfterProcess(1), 40);
    using ChannelWindow::Ctl;
    using ChannelWindow::Prop;

    PrintMeterOutput(2, 9);
    std::vector<std::tuple<int, int>> channelLimits;    // tap, limit
    for (const ChannelWindow::Call& c : CallsOf(Ctl::UCMeterChannel))
        channelLimits.emplace_back(c.args[2].toInt(), c.args[5].toInt());
    EXPECT_EQ(channelLimits, (std::vector<std::tuple<int, int>>{{0, 1}, {1, 1}, {2, 1}}));
    std::vector<int> lamps;
    for (int i : {1, 2})
        lamps.push_back(i * 10 + ChannelWindow::Get(Ctl::ImageLedLim, i, Prop::Picture).toInt());
    EXPECT_EQ(lamps, (std::vector<int>{10, 24}));
    PrintMeterLevels(2);
    int gainPageLimit = -1;
    for (const ChannelWindow::Call& c : CallsOf(Ctl::UCMeterLevel))
        if (c.index == 9)
            gainPageLimit = c.args[4].toInt();
    EXPECT_EQ(gainPageLimit, 0);
    PrintMeterMonitorOut(2, 9);
    auto shapes = Shapes();
    EXPECT_EQ(shapes[MeterShapeIndex(2, 9, LimiterShape)], LimiterColour);
    EXPECT_EQ(shapes[MeterShapeIndex(2, 9, ClipShape)], MeterWindowLampOff);

    // A tap's own limit flag lights the channel meter but not the meter window's lamp.
    Set(R::OutputLimiterState(1), 60);
    Set(R::OutputBeforeGain(1), 0x80 | 0x40 | 30);
    PrintMeterMonitorOut(2, 9);
    shapes = Shapes();
    EXPECT_EQ(shapes[MeterShapeIndex(2, 9, LimiterShape)], MeterWindowLampOff);
    EXPECT_EQ(shapes[MeterShapeIndex(2, 9, ClipShape)], ClipColour);
}

// Store index 77 is read both ways on every model: the fifth temperature reading and the HF
// limiters' bits. 36 (bits 2 and 5) reads "36" on the level page and lights the limiter lamps of
// outputs 3 and 6 (where the model has them) on the level page, the output page and in the meter
// window; output 2, whose bit is clear, stays dark.
TEST_F(Meters, StatusByte77IsTheFifthTemperatureAndTheHfLimiterBits)
{
    using ChannelWindow::Ctl;
    using ChannelWindow::Prop;
    for (const int model : {37, 35}) {
        SCOPED_TRACE(model);
        ModVar::DeviceConn[2].Model = int16_t(model);
        const int outputs = ModDevice::OutputCount(2);
        ChannelWindow::ClearCalls();
        Set(R::HfLimiterBits, 36);
        PrintMeterLevels(2);
        EXPECT_EQ(ChannelWindow::Get(Ctl::LabelTemp, 4, Prop::Caption).toString(), "36");
        std::map<int, int> levelPageLimit;
        for (const ChannelWindow::Call& c : CallsOf(Ctl::UCMeterLevel))
            if (c.index >= 8)
                levelPageLimit[c.index - 8] = c.args[4].toInt();
        for (int o = 0; o < outputs; ++o) {
            SCOPED_TRACE(o + 1);
            const bool lit = o == 2 || o == 5;
            EXPECT_EQ(levelPageLimit[o], lit ? 1 : 0);
            ChannelWindow::ClearCalls();
            PrintMeterOutput(2, int16_t(8 + o));
            int hfLamp = -1;
            for (const ChannelWindow::Call& c : ChannelWindow::Calls())
                if (c.control == Ctl::UCHLim && c.method == ChannelWindow::Method::VuMeter)
                    hfLamp = c.args[0].toInt();
            EXPECT_EQ(hfLamp, lit ? LampActivePicture : LampIdlePicture);
            PrintMeterMonitorOut(2, int16_t(8 + o));
            EXPECT_EQ(Shapes()[MeterShapeIndex(2, 8 + o, LimiterShape)], lit ? LimiterColour : MeterWindowLampOff);
        }
    }
}

TEST_F(Meters, MeterWindowShowsTheChosenTap)
{
    Set(R::InputBeforeGain(1), 10);
    Set(R::InputBeforeCompressor(1), 20);
    Set(R::InputAfterCompressor(1), 30);
    // Levels -38, -28 and -18 dB light 0, 2 and 4 lamps.
    for (int tap = 0; tap < 3; ++tap) {
        ModMonitor::MeterTapIn[2] = int16_t(tap);    // the tap the meter window keeps for the device
        PrintMeterMonitorInp(2, 1);
        EXPECT_EQ(LitLamps(2, 1), 2 * tap);
    }
}

TEST_F(Meters, UnknownModelsShowNoLevel)
{
    ModVar::DeviceConn[2].Model = 20;
    Set(R::InputBeforeGain(0), 63);
    ModGroup::Groups[0].Used = -1;
    ModGroup::Groups[0].Member[8] = -1;
    ModGroup::Groups[0].MeterTap = 0;
    PrintMeterMonitorInp(2, 0);
    PrintMeterInputGroup(2, 0);
    EXPECT_EQ(LitLamps(2, 0), 9);   // 0 dB
    // The group meter decodes for every model: +15 dB lights every level lamp, the top one orange.
    EXPECT_EQ(GroupWindowModel::Windows[0].rows[8].lamps[12], GroupWindowModel::LampTop);
}

TEST_F(Meters, AnInputIsDrawnInTheFirstGroupHoldingItOnly)
{
    SeenGroupWindows windows;
    Set(R::InputAfterCompressor(1), 60);
    PrintMeterInputGroup(2, 1);
    EXPECT_TRUE(windows.metersChanged.empty());
    for (int g : {5, 9}) {
        ModGroup::Groups[size_t(g)].Used = -1;
        ModGroup::Groups[size_t(g)].Member[9] = -1;
    }
    PrintMeterInputGroup(2, 1);
    EXPECT_EQ(windows.metersChanged, (std::vector<std::pair<int16_t, int>>{{5, 9}}));
}

TEST_F(Meters, OfflineValuesGiveAnIdleAmplifier)
{
    ModVar::ParamByte(2, ParamField::InputSource, 3) = 1;
    PrepareValueOffline(2);
    const auto& b = ModRxTx::RxReplyBuffer;
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(b[size_t(4 + i)], 0);
    for (int i : {48, 51, 56, 59, 64, 71})
        EXPECT_EQ(b[size_t(4 + i)], 60) << i;
    for (int i : {52, 55, 60, 63, 72, 77, 80, 89, 97, 99})
        EXPECT_EQ(b[size_t(4 + i)], 0) << i;
    for (int i : {73, 76})
        EXPECT_EQ(b[size_t(4 + i)], 25);
    EXPECT_EQ(b[4 + 81 + 3], 1);
}

} // namespace
