// One edit per block on an 8-channel amplifier: the image bytes it leaves and the exact frames
// the amplifier receives, for a lone channel and for a linked set.
#include "ParamsFixture.h"

#include "control/device/ModCommon.h"

#include <functional>

namespace {

namespace CW = ChannelWindow;
using ChannelWindow::Ctl;
using ChannelWindow::Method;
using ChannelWindow::Prop;
using namespace ModFunc;

// One expected byte after the edit. Only 'P' is tested for, so a row with any other letter reads
// the information image.
struct ByteCheck {
    char image;   // 'P' parameter image, 'I' information image
    int offset;
    int value;
};

// One row of a table: act performs the edit on the fixture, and the other fields describe the
// state it must leave. A row usually fills controls or image bytes first and then calls a Send
// function, which takes its values from there.
struct EditCase {
    // Becomes the test's name through CaseName. Names must stay distinct within a table even after
    // punctuation is replaced, because GoogleTest rejects duplicate parameter names.
    const char* name;
    std::function<void(ParamsTest&)> act;
    // Only the listed bytes are compared, so a change to some other byte goes unnoticed. An empty
    // list leaves the frames and the marks as the evidence.
    std::vector<ByteCheck> bytes;
    // Compared with the complete received list, so order, repeats and extra frames all count. An
    // empty list demands that nothing was sent.
    std::vector<Bytes> frames;
    std::vector<int> presetMarks;   // outputs 0..3 expected marked (others must not be)
};

// Shortens the tables. The arguments are side, channel index within that side, then band, all
// counted from 0: (Gain, 0, 2, 11) is the gain of band 11 on input C.
int PeqAt(PF::PeqField f, int side, int index, int band) { return ParamDeps::PeqOffset(f, side, index, band); }

// Builds a payload by calling at for first up to first + count - 1. Range(0, 16, v % 12) gives 0
// to 11 followed by 0 to 3; a count of 0 gives no bytes.
Bytes Range(int first, int count, const std::function<int(int)>& at)
{
    Bytes b;
    for (int k = 0; k < count; ++k)
        b.push_back(at(first + k));
    return b;
}

class BlockEditTest : public ParamsTest, public ::testing::WithParamInterface<EditCase> {};

// Runs the edit once and then compares bytes, frames, preset marks and the failure counter. The
// checks are EXPECT rather than ASSERT, so one run reports every mismatch of a row.
TEST_P(BlockEditTest, StoresAndSendsExactly)
{
    const EditCase& c = GetParam();
    // The counter is compared with this reading rather than with zero, so failures counted before
    // the edit do not matter. It has to be read before act runs.
    const uint32_t failedBefore = ModRxTx::FailedCommandCount();
    c.act(*this);
    for (const ByteCheck& b : c.bytes) {
        const int actual = b.image == 'P' ? P(b.offset) : I(b.offset);
        EXPECT_EQ(actual, b.value) << b.image << " byte " << b.offset;
    }
    // Compares the whole list, so a Linked call that repeats the edited channel's own frame fails
    // here even if all bytes are right.
    EXPECT_EQ(Received(), c.frames);
    // Only outputs 0 to 3 are looked at. A row that edits outputs 5 or 6 says nothing about their
    // marks.
    for (int o = 0; o < 4; ++o) {
        const bool expected = std::find(c.presetMarks.begin(), c.presetMarks.end(), o) != c.presetMarks.end();
        EXPECT_EQ(ParamDeps::PresetChanged(Dev, o), expected ? 1 : 0) << "output " << o;
    }
    EXPECT_EQ(ModRxTx::FailedCommandCount(), failedBefore);   // every command went through
}

// GoogleTest accepts only letters, digits and underscores here, so "high-pass 80 Hz" becomes
// high_pass_80_Hz. The cast is needed because isalnum is undefined for negative char values.
std::string CaseName(const ::testing::TestParamInfo<EditCase>& info)
{
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

// Edits with no link set up. Many rows also call the Linked function, which must then add no
// frame. Where a call takes one channel number, 0 to 7 are inputs and 8 to 15 outputs, while
// frames carry side and index: channel 11 arrives as 1, 3.
const EditCase LoneCases[] = {
    {"input gain", [](ParamsTest&) { CW::SetValue(Ctl::Slider1, 3, 121); SendGain(1, 3); SendGainLinked(1, 3); },
     {{'P', 78, 120}}, {Cmd(4, {0, 3, 120})}, {}},
    {"output master gain", [](ParamsTest&) { CW::SetValue(Ctl::Slider1, 17, 1); SendGain(1, 17); },
     {{'P', 934, 100}}, {Cmd(4, {3, 0, 100})}, {}},
    {"page gain strip on output 3",
     [](ParamsTest&) {
         // Gain strip 18 belongs to no fixed channel; it edits the one held here. Channel 10 is
         // output index 2, hence 1, 2 in the frame, and the channel's own slider 10 must follow to
         // the same position.
         ModDevice::EditorChannel[1] = 10;
         CW::SetValue(Ctl::Slider1, 18, 141);
         SendGain(1, 18);
         EXPECT_EQ(CW::Value(Ctl::Slider1, 10), 141);
         EXPECT_EQ(CW::Text(Ctl::GainText, 10), "-2");
     },
     {{'P', 938, 100}}, {Cmd(4, {1, 2, 100})}, {}},
    {"output mute", [](ParamsTest& t) { t.P(935) = 0x08; SendChannelMute(1, 11); SendChannelMuteLinked(1, 11); },
     {{'P', 935, 0x08}}, {Cmd(3, {1, 3, 1})}, {}},
    {"output polarity", [](ParamsTest& t) { t.P(968) = 0x04; SendPolarity(1, 10); SendPolarityLinked(1, 10); },
     {{'P', 968, 0x04}}, {Cmd(5, {1, 2, 1})}, {}},
    {"input delay beside a group delay",
     [](ParamsTest& t) {
         ModDevice::EditorChannel[1] = 0;
         t.I(115) = 10;   // group delay 10 ms
         // A channel's own delay and its group delay may total 300 ms at most. With 10 ms in the
         // group, 300 is cut to 290 and written back to the control. It is stored high byte first:
         // 1 * 256 + 34 = 290.
         CW::SetValue(Ctl::UpDownDlyA, 0, 300);
         CW::SetValue(Ctl::UpDownDlyF, 0, 95);
         SendDelay(1, 0);
         EXPECT_EQ(CW::Value(Ctl::UpDownDlyA, 0), 290);
     },
     {{'P', 83, 1}, {'P', 91, 34}, {'P', 99, 95}}, {Cmd(6, {0, 0, 1, 34, 95})}, {}},
    {"high-pass 80 Hz",
     [](ParamsTest& t) { t.P(1372) = 0; t.P(1380) = 80; t.P(1364) = 7; SendXover(1, 0, 10); SendXoverLinked(1, 0, 10); },
     {}, {Cmd(12, {2, 0, 0, 80, 7})}, {}},
    {"low-pass 2500 Hz", [](ParamsTest& t) { t.P(1396) = 9; t.P(1404) = 196; t.P(1388) = 11; SendXover(1, 1, 10); },
     {}, {Cmd(12, {2, 1, 9, 196, 11})}, {}},
    {"speaker drive", [](ParamsTest& t) { t.P(1767) = 0x02; SetSpeakerDrive(1, 1, 3); SendSpeakerDrive(1, 1); },
     {{'P', 1767, 0x32}}, {Cmd(18, {1, 3})}, {1}},
    {"noise generator level",
     [](ParamsTest& t) { t.I(58) = 1; t.I(59) = 1; CW::SetValue(Ctl::SliderNoiseLev, 0, 1); SendNoiseGenLevel(1); },
     {{'I', 60, 40}}, {Cmd(14, {1, 1, 40})}, {}},
    {"noise gate",
     [](ParamsTest&) {
         // These sliders run against their codes. Positions 3, 10 and 29 are stored as 4, 19 and
         // 0, and the frame carries them in the order third, second, first.
         CW::SetValue(Ctl::SliderNG, 0, 3);
         CW::SetValue(Ctl::SliderNG, 1, 10);
         CW::SetValue(Ctl::SliderNG, 2, 29);
         SendNoiseGate(1, 2);
         SendNoiseGateLinked(1, 2);
         EXPECT_EQ(CW::Text(Ctl::NGText, 0), "-60");
         EXPECT_EQ(CW::Text(Ctl::NGText, 1), "100");
     },
     {{'P', 110, 4}, {'P', 126, 19}, {'P', 118, 0}}, {Cmd(13, {2, 0, 19, 4})}, {}},
    {"output compressor",
     [](ParamsTest&) {
         // The codes wanted from sliders 6 to 11. Setting each slider to Max - code makes the
         // sender recover the code. The first is a threshold stored 15 higher, so 20 becomes 35;
         // the others are stored unchanged. The frame has its own order: 10, 5, 35, 2, 50, 15.
         const int idx[6] = {20, 2, 50, 5, 10, 15};
         for (int k = 0; k < 6; ++k)
             CW::SetValue(Ctl::SliderCmp, 6 + k, CW::Max(Ctl::SliderCmp, 6 + k) - idx[k]);
         SendCompressor(1, 10);
         SendCompressorLinked(1, 10);
     },
     {{'P', 1292, 35}, {'P', 1300, 10}, {'P', 1308, 5}, {'P', 1316, 2}, {'P', 1324, 50}, {'P', 1332, 15}},
     {Cmd(10, {1, 2, 10, 5, 35, 2, 50, 15})}, {}},
    {"dual-band limiter with an empty split frequency",
     [](ParamsTest& t) {
              // Bit 1 stands for output index 1, which is channel 9, and shows up as the final 1
              // of the frame.
              t.P(1988) = 0x02;
         // Both thresholds are stored 15 higher, 100 as 115 and 120 as 135. The split frequency is
         // not set here and must come out as 1000, which is 3 * 256 + 232.
         const int idx[4] = {100, 20, 3, 120};
         for (int k = 0; k < 4; ++k)
             CW::SetValue(Ctl::SliderLim, k, CW::Max(Ctl::SliderLim, k) - idx[k]);
         SendLimiter(1, 9);
     },
     {{'P', 1339, 115}, {'P', 1355, 20}, {'P', 1347, 3}, {'P', 1990, 135}, {'P', 1994, 3}, {'P', 1998, 232}},
     {Cmd(11, {1, 3, 20, 115, 135, 3, 232, 1})}, {}},
    {"HF limiter",
     [](ParamsTest& t) { t.P(1788) = 20; t.P(1796) = 24; SendHfLimiter(1, 8); },
     {}, {Cmd(55, {0, 0, 20, 24})}, {}},
    {"loudness filter of input B",
     [](ParamsTest& t) {
         // Pairs of offset and value in the order the frame carries them, which is not offset
         // order: 1903 comes before 1895.
         const int bytes[7][2] = {{662, 178}, {670, 50}, {1887, 2}, {1891, 2}, {1903, 5}, {1895, 6}, {1899, 2}};
         for (auto& b : bytes)
             t.P(b[0]) = uint8_t(b[1]);
         SendLoudnessFilter(1, 1);
     },
     {}, {Cmd(34, {1, 178, 50, 2, 2, 5, 6, 2})}, {}},
    {"PEQ band frequency clamped",
     [](ParamsTest&) {
         // Above the limit, so 24000 is stored: 0x5D * 256 + 0xC0 = 93 * 256 + 192.
         CW::SetText(Ctl::TxtEqFreq, 3, "30000");
         CW::SetValue(Ctl::UDEqQ, 3, 19);
         CW::SetValue(Ctl::Slider2, 3, 31);
         SendPeqBand(1, 3, 2);
         EXPECT_EQ(CW::Text(Ctl::TxtEqQ, 3), "1.19");
     },
     {{'P', PeqAt(PF::PeqField::FreqHigh, 0, 2, 3), 0x5D}, {'P', PeqAt(PF::PeqField::FreqLow, 0, 2, 3), 0xC0},
      {'P', PeqAt(PF::PeqField::Q, 0, 2, 3), 19}, {'P', PeqAt(PF::PeqField::Gain, 0, 2, 3), 30}},
     {Cmd(9, {0, 2, 3, 0, 0x5D, 0xC0, 19, 30})}, {}},
    {"EQ bypass of input D", [](ParamsTest& t) { t.P(132) = 0x08; SendEqBypass(1, 0, 3); SendEqBypassLinked(1, 3); },
     {}, {Cmd(8, {0, 3, 1})}, {}},
    {"routing cell input 3 output 6",
     [](ParamsTest& t) { t.P(ParamDeps::RoutingOffset(2, 5)) = 0x80; CW::SetValue(Ctl::SliderMix, 42, 12); SendRouting(1, 42); },
     {{'P', ParamDeps::RoutingOffset(2, 5), 146}}, {Cmd(7, {2, 5, 146})}, {}},
    {"input source", [](ParamsTest& t) { t.P(21) = 1; SendInputSource(1, 4); SendInputSourceLinked(1, 4); },
     {}, {Cmd(2, {4, 1})}, {}},
    {"second priority takes the third's source",
     [](ParamsTest& t) {
         // The byte packs two-bit fields. It starts as 5, with 1 in both of the low fields, and
         // must end as 13, which is 1 | (3 << 2): the lower field is kept and the next one goes
         // from 1 to 3.
         t.I(ParamDeps::PriorityOffset(0, 0)) = 1 | (1 << 2);
         SendSecondSource(1, 0);
         EXPECT_EQ(CW::Get(Ctl::Label1Priority3, 0, Prop::Caption).toString(), "None");
     },
     {{'I', ParamDeps::PriorityOffset(0, 0), 13}}, {Write(63, [] { Bytes d(24, 0); d[0] = 13; return d; }())}, {}},
    {"output FIR switch", [](ParamsTest& t) { t.P(1410) = 0x08; SendFirEnable(1, 11); SendFirEnableLinked(1, 11); },
     {}, {Cmd(33, {1, 3, 1})}, {}},
    {"FIR and PEQ switch sends the FIR twice",
     [](ParamsTest& t) { t.P(677) = 0x01; t.P(132) = 0x01; SendFirPeqEnable(1, 0); },
     {}, {Cmd(33, {0, 0, 1}), Cmd(33, {0, 0, 1}), Cmd(8, {0, 0, 1})}, {}},
    {"standby", [](ParamsTest& t) { t.I(98) = 1; SendStandby(1); }, {}, {Cmd(1, {1})}, {}},
    {"input links", [](ParamsTest& t) { t.P(1762) = 0x0A; t.P(1763) = 0x04; SendInputLinks(1); },
     {}, {Write(1954, {0x0A, 0x04})}, {}},
    {"low-latency crossover",
     [](ParamsTest& t) {
         // A ramp without repeats, so a block shifted by one byte would not match. The write
         // address is the image offset plus 192: 1370 goes to 1562, and 1644 below goes to 1836.
         for (int k = 0; k < 40; ++k)
             t.P(1370 + k) = uint8_t(k + 1);
         for (int k = 0; k < 16; ++k)
             t.P(1644 + k) = uint8_t(k % 12);
         SendLowLatencyXover(1, 10);
     },
     {},
     {Write(1562, Range(1, 40, [](int v) { return v; })), Write(1836, Range(0, 16, [](int v) { return v % 12; })),
      Cmd(16, {1, 2})},
     {}},
    {"group reset of input C",
     [](ParamsTest& t) {
         ModGroup::GroupResetOptions = {1, 1, 1};   // the reset dialog chose all three parts
         // Two bytes form the band mask of input C. Bit 3 of the second one means band 8 + 3 = 11.
         t.I(141) = 0x09;   // bands 0 and 3
         t.I(133) = 0x08;   // band 11
         for (int b = 0; b < 12; ++b)
             t.P(PeqAt(PF::PeqField::Gain, 0, 2, b)) = 30;
         // Band 3 is in the mask but already holds 158, which is 30 with the top bit set, so no
         // frame is expected for it. Bands 0 and 11 change from 30 to 158 and are sent; band 5 is
         // outside the mask and keeps 30.
         t.P(PeqAt(PF::PeqField::Gain, 0, 2, 3)) = 158;
         // Starting values that differ from the reset ones, so that the reset can be seen: 140
         // must become 131, and the 5 below must become 0.
         t.I(101) = 140;
         t.I(117) = 5;
         ResetInputGroupPart(1, 2);
     },
     {{'P', PeqAt(PF::PeqField::Gain, 0, 2, 0), 158}, {'P', PeqAt(PF::PeqField::Gain, 0, 2, 11), 158},
      {'P', PeqAt(PF::PeqField::Gain, 0, 2, 5), 30}, {'I', 101, 131}, {'I', 117, 0}},
     {Cmd(9, {0, 2, 0, 0, 0, 0, 0, 158}), Cmd(9, {0, 2, 11, 0, 0, 0, 0, 158}), Cmd(4, {4, 2, 131}),
      Cmd(6, {2, 2, 0, 0, 0})},
     {}},
};

INSTANTIATE_TEST_SUITE_P(LoneChannel, BlockEditTest, ::testing::ValuesIn(LoneCases), CaseName);

// Edits that must reach linked channels. In these rows a Link with 1 lists a whole group, and one
// with 2 names one member of an even and odd pair. The edited channel's frame comes first, then
// its partners in ascending order.
const EditCase LinkedCases[] = {
    {"input gain in a link group",
     [](ParamsTest& t) {
         t.Link(0, {0, 2, 3}, 1);
         // Input 4 stays outside the group and must get no frame. Editing input 2 therefore sends
         // 2, 0, 3.
         t.Link(0, {4}, 0);
         CW::SetValue(Ctl::Slider1, 2, 121);
         SendGain(1, 2);
         SendGainLinked(1, 2);
     },
     {{'P', 75, 120}, {'P', 77, 120}, {'P', 78, 120}},
     {Cmd(4, {0, 2, 120}), Cmd(4, {0, 0, 120}), Cmd(4, {0, 3, 120})}, {}},
    {"output mute of a pair",
     [](ParamsTest& t) { t.Link(1, {3}, 2); t.P(935) = 0x08; SendChannelMute(1, 11); SendChannelMuteLinked(1, 11); },
     {{'P', 935, 0x0C}}, {Cmd(3, {1, 3, 1}), Cmd(3, {1, 2, 1})}, {2}},
    {"output compressor in a group of four",
     [](ParamsTest& t) {
         t.Link(1, {0, 1, 2, 3}, 1);
         // Channel 9 owns byte 1621. No slider sets it and the frames do not show it, yet the
         // partners' bytes 1620, 1622 and 1623 must receive it. Only the partner outputs 0, 2 and
         // 3 are expected to be marked, not the edited output 1.
         t.P(1621) = 7;   // carried with the block (1612 + code)
         for (int k = 0; k < 6; ++k)
             CW::SetValue(Ctl::SliderCmp, 6 + k, CW::Max(Ctl::SliderCmp, 6 + k));
         SendCompressor(1, 9);
         SendCompressorLinked(1, 9);
     },
     {{'P', 1620, 7}, {'P', 1622, 7}, {'P', 1623, 7}},
     {Cmd(10, {1, 1, 0, 0, 15}), Cmd(10, {1, 0, 0, 0, 15}), Cmd(10, {1, 2, 0, 0, 15}), Cmd(10, {1, 3, 0, 0, 15})},
     {0, 2, 3}},
    {"PEQ band of a pair",
     [](ParamsTest& t) {
         t.Link(0, {2}, 2);
         // The type has no control in this row. It is taken from the image, sent in the frame and
         // copied to input 3.
         t.P(PeqAt(PF::PeqField::Type, 0, 2, 0)) = 3;
         // The fraction is dropped and the text rewritten. 1000 is stored as 3 * 256 + 232.
         CW::SetText(Ctl::TxtEqFreq, 0, "1000.7");
         CW::SetValue(Ctl::UDEqQ, 0, 3);
         CW::SetValue(Ctl::Slider2, 0, 1);
         SendPeqBand(1, 0, 2);
         SendPeqBandLinked(1, 0, 2);
         EXPECT_EQ(CW::Text(Ctl::TxtEqFreq, 0), "1000");
     },
     {{'P', PeqAt(PF::PeqField::Type, 0, 3, 0), 3}, {'P', PeqAt(PF::PeqField::Gain, 0, 3, 0), 60}},
     {Cmd(9, {0, 2, 0, 3, 3, 232, 3, 60}), Cmd(9, {0, 3, 0, 3, 3, 232, 3, 60})}, {}},
    {"EQ bypass of an output pair",
     [](ParamsTest& t) { t.Link(1, {2}, 2); t.P(969) = 0x04; SendEqBypass(1, 1, 10); SendEqBypassLinked(1, 10); },
     {{'P', 969, 0x0C}}, {Cmd(8, {1, 2, 1}), Cmd(8, {1, 3, 1})}, {3}},
    {"input delay onto a larger group delay",
     [](ParamsTest& t) {
         t.Link(0, {0, 1}, 1);
         // The partner's group delay limits the copy, not the edited channel. Input 0 keeps 250
         // ms, but input 1 has only 300 - 100 = 200 ms left, so it gets 200 and its sample part
         // goes to 95 instead of the 0 that was set.
         t.I(116) = 100;   // input 1: group delay 100 ms
         ModDevice::EditorChannel[1] = 0;
         CW::SetValue(Ctl::UpDownDlyA, 0, 250);
         CW::SetValue(Ctl::UpDownDlyF, 0, 0);
         SendDelay(1, 0);
         SendDelayLinked(1, 0);
     },
     {{'P', 91, 250}, {'P', 92, 200}, {'P', 100, 95}},
     {Cmd(6, {0, 0, 0, 250, 0}), Cmd(6, {0, 1, 0, 200, 95})}, {}},
    {"noise gate of a pair",
     [](ParamsTest& t) {
         t.Link(0, {5}, 2);
         // The link value is set on input 5 only; input 4 has 0 and must still follow as the other
         // half of the pair.
         t.Link(0, {4}, 0);
         CW::SetValue(Ctl::SliderNG, 0, 1);
         CW::SetValue(Ctl::SliderNG, 1, 29);
         CW::SetValue(Ctl::SliderNG, 2, 29);
         // The top bit of this byte is not part of the slider's code. Position 29 gives code 0, so
         // 0x80 must survive as 128, both in the frame and in the partner's byte 128.
         t.P(129) = 0x80;
         SendNoiseGate(1, 5);
         SendNoiseGateLinked(1, 5);
     },
     {{'P', 112, 6}, {'P', 113, 6}, {'P', 128, 128}}, {Cmd(13, {5, 0, 128, 6}), Cmd(13, {4, 0, 128, 6})}, {}},
    {"polarity of an input pair",
     [](ParamsTest& t) {
         t.Link(0, {0}, 2);
         t.P(107) = 0x01;
         // Index 16 in the calls below is not a channel of its own; it acts on the editor channel,
         // here input 0. Bit 0 of byte 107 is then copied to bit 1, giving 0x03.
         ModDevice::EditorChannel[1] = 0;
         SendPolarity(1, 16);
         SendPolarityLinked(1, 16);
     },
     {{'P', 107, 0x03}}, {Cmd(5, {0, 0, 1}), Cmd(5, {0, 1, 1})}, {}},
    {"IIR crossover skips a partner in another mode",
     [](ParamsTest& t) {
         t.Link(1, {0}, 2);
         // Puts output 1 into a different crossover mode from output 0. The linked call must then
         // leave its byte 1379 at 0 and send no second frame.
         t.P(1637) = 2;
         t.P(1378) = 80;
         SendXover(1, 0, 8);
         SendXoverLinked(1, 0, 8);
     },
     {{'P', 1379, 0}}, {Cmd(12, {0, 0, 0, 80, 0})}, {}},
    {"output FIR switch in a group past output 4",
     [](ParamsTest& t) {
         t.Link(1, {2, 5, 6}, 1);
         // Bit 2 is output 2. Copying it to outputs 5 and 6 gives 0x04 | 0x20 | 0x40 = 0x64.
         t.P(1410) = 0x04;
         SendFirEnable(1, 10);
         SendFirEnableLinked(1, 10);
     },
     {{'P', 1410, 0x64}}, {Cmd(33, {1, 2, 1}), Cmd(33, {1, 5, 1}), Cmd(33, {1, 6, 1})}, {}},
    {"input source and priorities in a group",
     [](ParamsTest& t) {
         t.Link(0, {1, 6}, 1);
         t.P(18) = 2;
         // This is 4, in slot 2 of input 1. The block holds three bytes for each input, so it
         // lands at 1 * 3 + 2 = 5, and the copy for input 6 at 6 * 3 + 2 = 20. Both expected
         // writes already contain the copy.
         t.I(ParamDeps::PriorityOffset(1, 2)) = 0 | (1 << 2);
         SendInputSource(1, 1);
         SendInputSourceLinked(1, 1);
         SendSourcePrioritiesLinked(1, 1);
     },
     {{'P', 23, 2}, {'I', ParamDeps::PriorityOffset(6, 2), 4}},
     {Cmd(2, {1, 2}), Cmd(2, {6, 2}),
      Write(63, [] { Bytes d(24, 0); d[5] = 4; d[20] = 4; return d; }()),
      Write(63, [] { Bytes d(24, 0); d[5] = 4; d[20] = 4; return d; }())},
     {}},
    {"crossover mode copied to a pair already in MIR",
     [](ParamsTest& t) {
         t.Link(1, {2}, 2);
         // Both outputs already hold the requested mode 2, yet the settings of output 2 must still
         // be copied: 1372 to 1373, 1646 to 1647, and bit 2 of 1694 to bit 3. The 11 in the
         // expected addresses is the target, channel 8 + 3.
         t.P(1638) = 2;
         t.P(1639) = 2;
         t.P(1372) = 1;
         t.P(1646) = 5;
         t.P(1694) = 0x04;
         ChangeXoverMode(1, 10, 2);
     },
     {{'P', 1373, 1}, {'P', 1647, 5}, {'P', 1694, 0x0C}},
     // The target's MIR crossover first (no system data here: the unit impulse, its output
     // running full band), then the copy of the mode.
     {Write(1868, [] { Bytes d(19, 0); d[17] = 0x08; d[18] = 0x0C; return d; }()),
      Write(1562, [] { Bytes d(40, 0); d[2] = 1; d[3] = 1; return d; }()),
      Write(8192 + 11 * 1536, [] { Bytes d(384, 0); d[0] = 32; return d; }()),
      Write(8192 + 11 * 1536 + 384, Bytes(384, 0)),
      Write(1562, [] { Bytes d(40, 0); d[2] = 1; d[3] = 1; return d; }()),
      Write(1836, [] { Bytes d(16, 0); d[2] = 5; d[3] = 5; return d; }()), Cmd(16, {1, 3})},
     {3}},
    {"HF limiter without the feature is stored and marked but not sent",
     [](ParamsTest& t) {
         // Cleared before either call, because it decides whether frames go out. The copy from
         // 1788 to 1789 and the mark on output 1 must happen regardless.
         ModCommon::FwHfLimiter[1] = 0;
         t.Link(1, {0, 1}, 1);
         t.P(1788) = 30;
         SendHfLimiter(1, 8);
         SendHfLimiterLinked(1, 8);
     },
     {{'P', 1789, 30}}, {}, {1}},
};

// Linked rows go through the same test body, so every command they cause must succeed too.
INSTANTIATE_TEST_SUITE_P(LinkedSet, BlockEditTest, ::testing::ValuesIn(LinkedCases), CaseName);

} // namespace
