// Bytes from the amplifier used as indexes are range-checked, fields of four channels are never
// written for channels past them, and the other faults kept out of the block procedures.
#include "ParamsFixture.h"

#include "control/response/ResponseCurves.h"
#include "control/response/ResponseGrid.h"
#include "control/device/SendScope.h"

namespace {

namespace CW = ChannelWindow;
using ChannelWindow::Ctl;
using ChannelWindow::Method;
using ChannelWindow::Prop;
using namespace ModFunc;

// All three source calls are made for one input, and the caption and traffic checks follow
// together, so a guard left out of one call still shows here.
TEST_F(ParamsTest, UnknownPrimarySourceShowsDashesAndIsNotSent)
{
    P(17 + 7) = 3;   // no priority byte belongs to it (the byte after input 7's would be the pot bits)
    // The pot bits are noted before the calls, because an unchecked source code used as an offset
    // would reach this byte and the dashes alone would not reveal it.
    const uint8_t pots = I(87);
    SendInputSource(1, 7);
    EXPECT_EQ(SendSecondSource(1, 7), 0);
    SendThirdSource(1, 7);
    EXPECT_EQ(CW::Get(Ctl::LabelInSource, 7, Prop::Caption).toString(), "--");
    EXPECT_EQ(CW::Get(Ctl::Label1Priority2, 7, Prop::Caption).toString(), "--");
    EXPECT_EQ(I(87), pots);
    EXPECT_TRUE(Received().empty());
}

// Each block gets a code outside its table, is sent or shown, and must read "--". The traffic is
// checked once at the end, so a single frame from one of these calls fails the test.
TEST_F(ParamsTest, UnknownCodesFromTheAmplifierAreShownAsDashesAndNotSent)
{
    P(1362) = 30;                                           // IIR slope of output 1
    SendXover(1, 0, 8);
    EXPECT_EQ(CW::Get(Ctl::UCComboHpLpS, 0, Prop::Caption).toString(), "--");

    // Window band 12 is the first PEQ band of an output, and channel 8 is the first output, which
    // is why the image offset has side 1 with channel 0 and band 0.
    P(ParamDeps::PeqOffset(PF::PeqField::Type, 1, 0, 0)) = 40;   // PEQ type of output 1, band 1
    SendPeqBand(1, 12, 8);
    EXPECT_EQ(CW::Get(Ctl::LblEQType, 12, Prop::Caption).toString(), "--");

    // The linked path is tried separately, since it has to reject the Q code by its own route.
    Link(0, {0}, 2);
    P(ParamDeps::PeqOffset(PF::PeqField::Q, 0, 0, 0)) = 150;     // Q code past the tables
    SendPeqBandLinked(1, 0, 0);

    SetSpeakerDrive(1, 0, 9);
    SendSpeakerDrive(1, 0);
    ShowSpeakerDrive(1, 0);
    EXPECT_EQ(CW::Get(Ctl::UCBlockOut, 0, Prop::SpeakerDrive).toString(), "--");
    EXPECT_TRUE(Received().empty());
}

// Unknown codes are handled in two ways here: the mode combo gets no caption at all, while the
// block caption and the FIR labels get dashes.
TEST_F(ParamsTest, UnknownCrossoverModeAndFirFieldsShowDashes)
{
    P(1636) = 7;
    ShowXoverMode(1, 8, 7);
    EXPECT_FALSE(CW::Has(Ctl::UCComboXoverMode, 0, Prop::Caption));
    {
        const ModRxTx::SendScope quiet;
        ShowDevicePage(1);
    }
    EXPECT_EQ(CW::Get(Ctl::UCBlockOut, 0, Prop::BlockCaption1).toString(), "--");

    P(1556) = 9;    // FIR type of output 2, on its page
    OpenEditor(9);
    ShowFirState(1, 9);
    EXPECT_EQ(CW::Get(Ctl::LabelInfoFir, 1, Prop::Caption).toString(), "--");
    EXPECT_EQ(CW::Get(Ctl::LabelInfoFir, 4, Prop::Caption).toString(), "--");
    // A known type is put back, so the dashes expected next can come from the window index alone.
    // The neighbouring field must still show its value, 80 for code 59.
    P(1556) = 0;
    P(1604) = 20;   // window index of output 2
    P(1596) = 59;
    ShowFirState(1, 9);
    EXPECT_EQ(CW::Get(Ctl::LabelInfoFir, 5, Prop::Caption).toString(), "--");
    EXPECT_EQ(CW::Get(Ctl::LabelInfoFir, 6, Prop::Caption).toString(), "80");
}

// The dual-band bytes exist for four outputs only. Channel 13 is output index 5, so indexing them
// by channel would run into bytes that belong to something else.
TEST_F(ParamsTest, LimiterPastOutputFourTouchesNoDualBandField)
{
    // Each byte gets the low part of its own offset, 196 for 1988 up to 208 for 2000, so a stray
    // write or a shifted copy changes at least one of them.
    for (int k = 1988; k < 2001; ++k)
        P(k) = uint8_t(k);
    const auto before = ModVar::ParamImages[1];
    Link(1, {5, 6}, 1);
    CW::SetValue(Ctl::SliderLim, 0, 1);
    SendLimiter(1, 13);
    SendLimiterLinked(1, 13);
    for (int k = 1988; k < 2001; ++k)
        EXPECT_EQ(P(k), before[size_t(k)]) << "byte " << k;
    // One frame is expected for the edited output and one for its linked partner. The last four
    // payload bytes must be zero instead of carrying values read from beyond the fields.
    const auto frames = Received();
    ASSERT_EQ(frames.size(), 2u);
    for (const Bytes& f : frames)
        EXPECT_EQ(Bytes(f.begin() + 5, f.end()), Bytes({0, 0, 0, 0}));

    // The compare copy starts equal to the image, so the threshold at 1338 + 5 = 1343 is the one
    // difference the sync has to act on.
    ModVar::ParamCompare = ModVar::ParamImages[1];
    ModVar::ParamCompare[1342 + 1] = 50;
    OpenEditor(13);
    {
        const ModRxTx::SendScope quiet;
        SyncLimiterFromDevice(1, 13);
    }
    for (int k = 1988; k < 2001; ++k)
        EXPECT_EQ(P(k), before[size_t(k)]) << "byte " << k;
}

// Input index 5 has no bytes in the block at 1886 to 1905, so sending, showing, linked copying and
// syncing must all leave that block as it was.
TEST_F(ParamsTest, LoudnessFilterPastInputDTouchesNothing)
{
    for (int k = 1886; k < 1906; ++k)
        P(k) = uint8_t(k);
    const auto before = ModVar::ParamImages[1];
    SendLoudnessFilter(1, 5);
    ShowLoudnessFilter(1, 5);
    EXPECT_TRUE(Received().empty());

    // Here the edited input 0 is valid and its partner 5 is not, so the check must be made for
    // each link target and not just for the edited channel.
    Link(0, {0, 5}, 1);
    SendLoudnessFilterLinked(1, 0);
    EXPECT_EQ(ModVar::ParamImages[1], before);
    EXPECT_TRUE(Received().empty());

    // Byte 661 + 5 = 666 does belong to input 5 and has to be stored, while the four-input block
    // beside it stays untouched.
    ModVar::ParamCompare = before;
    ModVar::ParamCompare[661 + 5] = 0x85;
    OpenEditor(5);
    SyncLoudnessFilterFromDevice(1, 5);
    EXPECT_EQ(P(661 + 5), 0x85);
    for (int k = 1886; k < 1906; ++k)
        EXPECT_EQ(P(k), before[size_t(k)]) << "byte " << k;
}

TEST_F(ParamsTest, GroupResetBypassesTheBandsOfEveryMember)
{
    // The choice is set once and both calls below depend on it, so the first reset must not use it
    // up.
    ModGroup::GroupResetOptions = {1, 0, 0};   // the removal dialog chose the PEQ bands
    for (int c : {1, 2}) {
        I(139 + c) = 0x01;
        P(ParamDeps::PeqOffset(PF::PeqField::Gain, 0, c, 0)) = 30;
    }
    ResetInputGroupPart(1, 1);
    ResetInputGroupPart(1, 2);
    // Bypassing adds 128 to the gain code and keeps the gain itself: 30 + 128 = 158.
    EXPECT_EQ(P(ParamDeps::PeqOffset(PF::PeqField::Gain, 0, 1, 0)), 158);
    EXPECT_EQ(P(ParamDeps::PeqOffset(PF::PeqField::Gain, 0, 2, 0)), 158);
    EXPECT_EQ(Received().size(), 2u);
}

TEST_F(ParamsTest, FailedEditOfALinkedChannelStillStoresTheLinkedChannels)
{
    // The silent amplifier makes the edit wait for its timeout, so the waits are cut to a
    // hundredth to keep the test short.
    harness.SetTimeoutScale(0.01);
    Link(1, {0, 1, 2}, 1);
    amp->SetFaults({.silent = true});
    // The slider runs against the stored code, the two adding up to 241, so position 121 is stored
    // as 120.
    CW::SetValue(Ctl::Slider1, 8, 121);
    // The failure count runs on across commands, so the test compares it with its value
    // beforehand.
    const uint32_t failedBefore = ModRxTx::FailedCommandCount();
    SendGain(1, 8);
    SendGainLinked(1, 8);
    // The edited channel's command failed; the linked ones, off-line, were not sent.
    EXPECT_EQ(ModRxTx::FailedCommandCount(), failedBefore + 1);
    EXPECT_EQ(ModVar::DeviceConn[1].OnLine, 0);
    // The linked outputs are still stored, though the device is now off-line.
    EXPECT_EQ(P(937), 120);
    EXPECT_EQ(P(938), 120);
    EXPECT_EQ(Received().size(), 1u);
}

// A delay is held as a high byte at 83, a low byte at 91 and a fraction at 99. When the group
// delay exceeds the limit, the remaining room must end at zero and not go negative and wrap in
// these bytes.
TEST_F(ParamsTest, DelayLeftNoRoomByTheGroupDelayBecomesZero)
{
    ModDevice::EditorChannel[1] = 0;
    I(107) = 0x75;   // group delay 29952 ms, far beyond the limit
    CW::SetValue(Ctl::UpDownDlyA, 0, 10);
    SendDelay(1, 0);
    EXPECT_EQ(P(83), 0);
    EXPECT_EQ(P(91), 0);
    EXPECT_EQ(P(99), 0);
    EXPECT_EQ(Received(), std::vector<Bytes>{Cmd(6, {0, 0, 0, 0, 0})});

    // A high byte of 1 stands for 256 ms. This time the page refresh has to correct the stored
    // value, where before it was the send.
    P(83) = 1;
    OpenEditor(0);
    {
        const ModRxTx::SendScope quiet;
        ShowChannelPage(1);
    }
    EXPECT_EQ(P(83), 0);
    EXPECT_EQ(P(91), 0);
}

TEST_F(ParamsTest, RoutingCellGoesToTheDeviceGiven)
{
    auto other = harness.AddLan(2, 35).amp;
    // The window stays on device 1 while device 2 is addressed, so code that took the editor's
    // device would send to the wrong amplifier.
    ModDevice::EditorDevice = 1;
    ModVar::ParamImages[2][size_t(ParamDeps::RoutingOffset(0, 0))] = 0x80;
    SendRouting(2, 0);
    EXPECT_TRUE(Received().empty());
    ASSERT_EQ(other->Frames().size(), 1u);
    // Three bytes precede the payload in a raw frame, so index 3 is the command code.
    EXPECT_EQ(uint8_t(other->Frames()[0][3]), 7);
}

TEST_F(ParamsTest, DevicePageComputesCrossoverCurvesAsDeviceSideChannel)
{
    // The grid is shared by the whole process, so it is filled only if no earlier test has done
    // so.
    if (!ResponseGrid::Ready()) {
        std::vector<double> frequencies(ResponseGrid::PointCount);
        for (int k = 0; k < ResponseGrid::PointCount; ++k)
            frequencies[size_t(k)] = k * 48000.0 / 16384;
        ASSERT_TRUE(ResponseGrid::Init(frequencies));
    }
    // Clearing first makes Allocated() tell what this refresh computed and not what an earlier one
    // left.
    ResponseCurves::ClearDevice(Dev);
    ModVar::DeviceConn[Dev].EditorOpen = -1;  // the page of the device the channel window shows
    for (int o : {1, 2}) {     // high-pass 80 Hz, -24 dB/oct on outputs 2 and 3
        P(1362 + o) = 7;
        P(1378 + o) = 80;
    }
    P(1637) = 1;               // output 2 in FIR mode: no crossover curve
    {
        const ModRxTx::SendScope quiet;
        ShowDevicePage(1);
    }
    const auto& curves = ResponseCurves::XoverMagnitude[Dev];
    // Curves are indexed by twice the output index, plus one for the low-pass: 2 is the high-pass
    // of output 2, while 4 and 5 are the high-pass and low-pass of output 3.
    EXPECT_FALSE(curves[2].Allocated());
    ASSERT_TRUE(curves[4].Allocated());
    // Point 7 lies at 7 * 48000 / 16384 = 20.5 Hz, nearly two octaves below 80 Hz, so a 24 dB/oct
    // slope is far below the -20 dB asked for.
    const int at20Hz = 7;
    EXPECT_LT(curves[4][at20Hz], -20.0f);
    EXPECT_FALSE(curves[5].Allocated());   // its low-pass is bypassed: flat
    ResponseCurves::ClearDevice(Dev);
}

// The corrected thresholds must reach the amplifier although the caller suppresses sending, and
// the suppression must be back in force when the refresh returns.
TEST_F(ParamsTest, DevicePageCorrectsInputThresholdsOnTheAmplifierOnly)
{
    harness.AddLan(2, 34);
    ChannelWindow::SetUpForDevice(2);
    ModVar::ParamImages[2][613 + 1] = 10;
    ModVar::ParamImages[2][613 + 2] = 200;
    // These two inputs are already in range, so no command may go out for them.
    for (int c : {0, 3})
        ModVar::ParamImages[2][size_t(613 + c)] = 100;
    {
        const ModRxTx::SendScope quiet;
        ShowDevicePage(2);
        EXPECT_EQ(ModRxTx::SendSuppressFlag, -1);
    }
    EXPECT_EQ(ModVar::ParamImages[2][614], 15);
    EXPECT_EQ(ModVar::ParamImages[2][615], 195);
    std::vector<Bytes> frames;
    for (const QByteArray& f : harness[2].amp->Frames())
        frames.push_back(Bytes(f.begin() + 3, f.end() - 1));
    // QByteArray holds plain chars, which may be signed; without the mask 195 could compare as
    // -61.
    for (Bytes& f : frames)
        for (int& b : f)
            b &= 0xFF;
    EXPECT_EQ(frames, (std::vector<Bytes>{Cmd(10, {0, 1, 0, 0, 15}), Cmd(10, {0, 2, 0, 0, 195})}));
}

TEST_F(ParamsTest, LockedOutputsMoveTheWindowToTheRoutingPage)
{
    P(1725) = 0x80;                 // program lock of function 15 "NOT SHOW ALL OUTPUT"
    ModDevice::EditorPage[1] = 16;
    ShowLockState(1);
    EXPECT_EQ(ModDevice::EditorPage[1], 17);
    EXPECT_FALSE(CW::Visible(Ctl::Label9, 0));
    // Byte 1725 holds functions 8 to 15 and byte 1726 functions 0 to 7, one bit each: 0x08 is bit
    // 3, so 8 + 3 = 11. Overwriting 1725 also lifts function 15 set above.
    P(1725) = 0x08;                 // function 11: the locked routing block is covered
    P(1726) = 0x40;                 // function 6
    ShowParamPageLocks(1);
    EXPECT_TRUE(CW::Visible(Ctl::FrameParamCover, 6));
    EXPECT_FALSE(CW::Enabled(Ctl::FrameParam, 15));
}

} // namespace
