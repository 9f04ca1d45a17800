// The information and parameter block codecs: byte-exact round trips, the two orders of the
// two-dimensional fields, the decode rules, the offsets and the factory blocks.
#include "control/device/ModCommon.h"
#include "control/params/ChannelWindow.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Checks how the information and parameter blocks pass between transfer order in
// ModVar::BlockBuffer and the images kept for each slot. Decoding reads that buffer and encoding
// writes it, so a test puts a block there, decodes, encodes and takes the result back. The flag
// after the slot chooses the store: 0 is the slot's own image, the non-zero values used here the
// compare copy, which is not kept per slot. Decoding also rewrites certain values, so test data
// must either avoid them or expect the change. Factory blocks, field addresses and name helpers
// are checked against the same layouts.
constexpr int16_t CodecSlot = 5;

// Holds no state of its own: the helpers and tests work on the ModVar globals, so what one step
// leaves in the buffer is there for the next.
class BlockCodec : public ::testing::Test {
protected:
    static void PutBlock(const std::vector<uint8_t>& block)
    {
        // Replaces only the start of the buffer; bytes past the block keep what they had. The
        // block must not be longer than the buffer, as the copy checks no bounds.
        std::copy(block.begin(), block.end(), ModVar::BlockBuffer.begin());
    }
    static std::vector<uint8_t> TakeBlock(int size)
    {
        return {ModVar::BlockBuffer.begin(), ModVar::BlockBuffer.begin() + size};
    }

    // Random bytes, with the few values the decoder rewrites moved to values it keeps.
    static std::vector<uint8_t> RandomInfoBlock(std::mt19937& rng)
    {
        std::vector<uint8_t> b(ModVar::InfoBlockSize);
        for (auto& v : b)
            v = uint8_t(rng());
        // A 0 here is decoded as 6 and would not come back; 1 is kept.
        if (b[188] == 0)
            b[188] = 1;
        return b;
    }
    static std::vector<uint8_t> RandomParamBlock(std::mt19937& rng)
    {
        std::vector<uint8_t> b(ModVar::ParamBlockSize);
        for (auto& v : b)
            v = uint8_t(rng());
        // The low seven bits may be at most 20, and bit 7 is independent of them. A random 200
        // becomes 128 | (200 % 21) = 128 | 11 = 139, which the decoder leaves alone.
        for (int o = 0; o < 8; ++o)
            b[1354 + o] = uint8_t((b[1354 + o] & 128) | (b[1354 + o] % 21));
        // A zero in one of these four bytes makes the decoder reset five bytes together, so bit 0
        // is set to keep each of them non-zero.
        for (int i = 0; i < 4; ++i)
            b[1894 + i] |= 1;
        return b;
    }
};

TEST_F(BlockCodec, RandomBlocksComeBackByteForByte)
{
    // The fixed seed gives the same blocks on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    for (int round = 0; round < 20; ++round) {
        const auto info = RandomInfoBlock(rng);
        PutBlock(info);
        ModVar::DecodeInfoBlock(CodecSlot, 0);
        // Cleared so that the comparison sees what the encoder writes and not the block PutBlock
        // left behind.
        ModVar::BlockBuffer.fill(0);
        ModVar::EncodeInfoBlock(CodecSlot, 0);
        ASSERT_EQ(TakeBlock(ModVar::InfoBlockSize), info);

        const auto param = RandomParamBlock(rng);
        PutBlock(param);
        // Flag 1 takes this round trip through the compare copy, while the information block above
        // goes through the slot's image.
        ModVar::DecodeParamBlock(CodecSlot, 1);
        ModVar::BlockBuffer.fill(0);
        ModVar::EncodeParamBlock(CodecSlot, 1);
        ASSERT_EQ(TakeBlock(ModVar::ParamBlockSize), param);
    }
}

// Runs the other way from the random test: image to block and back. It passes only while the
// factory values are ones the decoder keeps; a default limiter byte of 21, for example, would come
// back as 20.
TEST_F(BlockCodec, FactoryImagesOfEveryModelSurviveEncodeAndDecode)
{
    for (int16_t model = 32; model <= 41; ++model) {
        SCOPED_TRACE(model);
        // The builders go by the model in the slot's connection record, so it is set first. They
        // fill the work blocks, which have to be copied into the images before encoding.
        ModVar::DeviceConn[CodecSlot].Model = model;
        ModVar::DefaultInfoBlock(CodecSlot);
        ModVar::DefaultParamBlock(CodecSlot);
        ModVar::InfoImages[CodecSlot] = ModVar::InfoWork;
        ModVar::ParamImages[CodecSlot] = ModVar::ParamWork;
        const auto info = ModVar::InfoImages[CodecSlot];
        const auto param = ModVar::ParamImages[CodecSlot];

        ModVar::EncodeInfoBlock(CodecSlot, 0);
        // A byte the decoder fails to write would show up as 0xEE.
        ModVar::InfoImages[CodecSlot].fill(0xEE);
        ModVar::DecodeInfoBlock(CodecSlot, 0);
        EXPECT_EQ(ModVar::InfoImages[CodecSlot], info);

        ModVar::EncodeParamBlock(CodecSlot, 0);
        ModVar::ParamImages[CodecSlot].fill(0xEE);
        ModVar::DecodeParamBlock(CodecSlot, 0);
        EXPECT_EQ(ModVar::ParamImages[CodecSlot], param);
    }
}

TEST_F(BlockCodec, TwoDimensionalFieldsAreChannelMajorInBlockIndexMajorInImage)
{
    // Ones rather than zeros, because a 0 in byte 188 would be decoded as 6 and spoil the
    // comparison after encoding.
    std::vector<uint8_t> info(ModVar::InfoBlockSize, 1);
    for (int n = 0; n < 24; ++n)
        info[size_t(63 + n)] = uint8_t(n);          // SourcePriority, 8 x 3
    for (int n = 0; n < 16; ++n)
        info[size_t(131 + n)] = uint8_t(n);         // GroupMembership, 8 x 2
    PutBlock(info);
    ModVar::DecodeInfoBlock(CodecSlot, 0);
    const auto& image = ModVar::InfoImages[CodecSlot];
    // The block counts 3 * i + j and the image i + 8 * j. For channel 2, index 1, the value 7 sits
    // at 63 + 7 = 70 in the block and at 63 + 2 + 8 = 73 in the image.
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(image[size_t(63 + i + 8 * j)], 3 * i + j);
        for (int j = 0; j < 2; ++j)
            EXPECT_EQ(image[size_t(131 + i + 8 * j)], 2 * i + j);
    }
    ModVar::EncodeInfoBlock(CodecSlot, 0);
    EXPECT_EQ(TakeBlock(ModVar::InfoBlockSize), info);

    std::vector<uint8_t> param(ModVar::ParamBlockSize, 0);
    for (int n = 0; n < 96; ++n)
        param[size_t(133 + n)] = uint8_t(n);        // InputPeqType, 8 x 12
    param[843] = 0xAB;                              // Routing (input 2, output 5), block order
    // Non-zero values keep the decoder's reset rule out of this test.
    for (int i = 0; i < 4; ++i)
        param[size_t(1894 + i)] = 1;
    PutBlock(param);
    ModVar::DecodeParamBlock(CodecSlot, 0);
    const auto& p = ModVar::ParamImages[CodecSlot];
    for (int ch = 0; ch < 8; ++ch)
        for (int band = 0; band < 12; ++band)
            EXPECT_EQ(p[size_t(133 + ch + 8 * band)], 12 * ch + band);
    // The field is 8 by 8 from offset 822: 822 + 8 * 2 + 5 = 843 in the block, but 822 + 2 + 8 * 5
    // = 864 in the image.
    EXPECT_EQ(p[864], 0xAB);
    EXPECT_EQ(ModVar::ParamByte(CodecSlot, ParamField::Routing, 2, 5), 0xAB);
    // Device addresses follow block order, hence 843 and not 864, and the parameter block starts
    // after the 192 information bytes.
    EXPECT_EQ(ModVar::ParamFieldAddress(ParamField::Routing, 2, 5), 192 + 843);
}

TEST_F(BlockCodec, DecodeRules)
{
    std::vector<uint8_t> info(ModVar::InfoBlockSize, 0);
    PutBlock(info);
    ModVar::DecodeInfoBlock(CodecSlot, 0);
    EXPECT_EQ(ModVar::InfoByte(CodecSlot, InfoField::BoostFrequency), 6);
    info[188] = 9;
    PutBlock(info);
    ModVar::DecodeInfoBlock(CodecSlot, 0);
    EXPECT_EQ(ModVar::InfoByte(CodecSlot, InfoField::BoostFrequency), 9);

    std::vector<uint8_t> param(ModVar::ParamBlockSize, 0);
    // Bit 7 survives and the rest is capped at 20: 149 is 128 + 21 and becomes 128 + 20 = 148, 127
    // becomes 20, and 128 stays as it is.
    const uint8_t limiter[8] = {21, 148, 149, 255, 20, 0, 128, 127};
    const uint8_t expected[8] = {20, 148, 148, 148, 20, 0, 128, 20};
    std::copy(std::begin(limiter), std::end(limiter), param.begin() + 1354);
    // Only the C byte decides. Entries 0 and 2 are reset to 0, 0, 6, 2, 0 for A to E although
    // their other bytes are set; entries 1 and 3 are kept, so the four are independent.
    const uint8_t dlfC[4] = {0, 7, 0, 9};
    for (int i = 0; i < 4; ++i) {
        param[size_t(1886 + i)] = 11;   // A
        param[size_t(1890 + i)] = 12;   // B
        param[size_t(1894 + i)] = dlfC[i];
        param[size_t(1898 + i)] = 13;   // D
        param[size_t(1902 + i)] = 14;   // E
    }
    for (int n = 1920; n < 2304; ++n)
        param[size_t(n)] = uint8_t(n);
    // The last byte before the tail, which must survive when the tail is cleared.
    param[1919] = 0x55;

    // With this flag at 0 the decoder clears the image from byte 1920 on, whatever the block holds
    // there; the flag has to be set before decoding.
    ModDevice::FwParamTail[CodecSlot] = 0;
    PutBlock(param);
    ModVar::DecodeParamBlock(CodecSlot, 0);
    const auto& p = ModVar::ParamImages[CodecSlot];
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(p[size_t(1354 + o)], expected[o]) << "limiter " << o;
    for (int i = 0; i < 4; ++i) {
        const bool reset = dlfC[i] == 0;
        EXPECT_EQ(p[size_t(1886 + i)], reset ? 0 : 11);
        EXPECT_EQ(p[size_t(1890 + i)], reset ? 0 : 12);
        EXPECT_EQ(p[size_t(1894 + i)], reset ? 6 : dlfC[i]);
        EXPECT_EQ(p[size_t(1898 + i)], reset ? 2 : 13);
        EXPECT_EQ(p[size_t(1902 + i)], reset ? 0 : 14);
    }
    for (int n = 1920; n < 2304; ++n)
        ASSERT_EQ(p[size_t(n)], 0) << n;
    EXPECT_EQ(p[1919], 0x55);
    ModVar::EncodeParamBlock(CodecSlot, 0);
    for (int n = 1920; n < 2304; ++n)
        ASSERT_EQ(ModVar::BlockBuffer[size_t(n)], 0) << n;

    // With the flag set, the same block keeps its tail: byte 1988 holds 1988 - 7 * 256 = 196.
    ModDevice::FwParamTail[CodecSlot] = -1;
    PutBlock(param);
    ModVar::DecodeParamBlock(CodecSlot, 0);
    EXPECT_EQ(p[1988], uint8_t(1988));
    EXPECT_EQ(p[2303], uint8_t(2303));
}

TEST_F(BlockCodec, CompareDecodeLeavesImagesAloneAndBack)
{
    // Each store gets its own fill value, so a decode into the wrong one is noticed. The uniform
    // buffer also makes the reordering of fields irrelevant to the byte probed.
    ModVar::InfoImages[CodecSlot].fill(0x11);
    ModVar::ParamImages[CodecSlot].fill(0x11);
    ModVar::InfoCompare.fill(0x22);
    ModVar::ParamCompare.fill(0x22);
    ModVar::BlockBuffer.fill(0x33);

    ModVar::DecodeInfoBlock(CodecSlot, -1);
    ModVar::DecodeParamBlock(CodecSlot, 1);
    EXPECT_EQ(ModVar::InfoImages[CodecSlot][100], 0x11);
    EXPECT_EQ(ModVar::ParamImages[CodecSlot][100], 0x11);
    EXPECT_EQ(ModVar::InfoCompare[100], 0x33);
    EXPECT_EQ(ModVar::ParamCompare[100], 0x33);

    ModVar::BlockBuffer.fill(0x44);
    ModVar::DecodeInfoBlock(CodecSlot, 0);
    ModVar::DecodeParamBlock(CodecSlot, 0);
    EXPECT_EQ(ModVar::InfoCompare[100], 0x33);
    EXPECT_EQ(ModVar::ParamCompare[100], 0x33);
    EXPECT_EQ(ModVar::InfoImages[CodecSlot][100], 0x44);
}

TEST_F(BlockCodec, InfoEncodeTouchesOnlyItsBytes)
{
    // The marker shows how far the encoder writes: byte 191 is its last, and anything behind it in
    // the shared buffer must stay untouched.
    ModVar::BlockBuffer.fill(0x77);
    ModVar::InfoImages[CodecSlot].fill(0);
    ModVar::EncodeInfoBlock(CodecSlot, 0);
    EXPECT_EQ(ModVar::BlockBuffer[191], 0);
    for (size_t n = 192; n < ModVar::BlockBuffer.size(); ++n)
        ASSERT_EQ(ModVar::BlockBuffer[n], 0x77) << n;
}

TEST_F(BlockCodec, FieldAddressesAreTheBlockOffsets)
{
    // Information fields lie on the device at their block offset, while the parameter fields below
    // lie 192 higher.
    const std::pair<InfoField, int> info[] = {
        {InfoField::FirmwareVersion, 1}, {InfoField::DeviceName, 3}, {InfoField::SourcePriority, 63},
        {InfoField::ExtPotAssign, 89}, {InfoField::GroupMembership, 131}, {InfoField::GroupedChannels, 147},
        {InfoField::DeviceByte179, 179}};
    for (auto [field, offset] : info)
        EXPECT_EQ(ModVar::InfoFieldAddress(field), offset) << InfoBlock::Field(field).name;
    const std::pair<ParamField, int> param[] = {
        {ParamField::InputLabel, 25}, {ParamField::InputFirName, 694}, {ParamField::OutputLimiterA, 1338},
        {ParamField::OutputFirLpFreq, 1563}, {ParamField::ProgramPassword, 1719}, {ParamField::SpeakerIndex, 1772},
        {ParamField::HfLimiterRelease, 1796}, {ParamField::OutputPresetInfo, 1804},
        {ParamField::TailPresetInfo, 1920}, {ParamField::LimiterSplitFreqHigh, 1993}};
    for (auto [field, offset] : param)
        EXPECT_EQ(ModVar::ParamFieldAddress(field), 192 + offset) << ParamBlock::Field(field).name;

    // Device addresses of single elements are in block order.
    EXPECT_EQ(ModVar::InfoFieldAddress(InfoField::GroupMembership, 3), 131 + 2 * 3);
    // The step is the length of one entry: 16 bytes per name gives 192 + 1427 + 32 = 1651, and 17
    // bytes per preset entry gives 192 + 1804 + 51 = 2047.
    EXPECT_EQ(ModVar::ParamFieldAddress(ParamField::OutputFirName, 2), 192 + 1427 + 16 * 2);
    EXPECT_EQ(ModVar::ParamFieldAddress(ParamField::OutputPresetInfo, 3), 192 + 1804 + 17 * 3);
    // The fourth argument addresses a stored program instead of the working parameters. Program 0
    // lies 32768 above them: 192 + 1719 + 32768 = 34679.
    EXPECT_EQ(ModVar::ParamFieldAddress(ParamField::ProgramPassword, 0, 0, 0), 34679);
}

TEST_F(BlockCodec, FactoryBlocks)
{
    ModVar::DeviceConn[CodecSlot].Model = 35;
    ModVar::DefaultInfoBlock(CodecSlot);
    const auto& info = ModVar::InfoWork;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&info[3]), 16), QByteArray("QTA8-6hRN       "));
    // The end pointer is exclusive, so this takes the twelve bytes 26 to 37.
    EXPECT_EQ((std::vector<uint8_t>(&info[26], &info[38])),
              (std::vector<uint8_t>{192, 168, 0, 100, 255, 255, 255, 0, 192, 168, 0, 1}));
    EXPECT_EQ(info[56], 48);
    EXPECT_EQ(info[188], 6);
    EXPECT_EQ(info[1], 0);
    EXPECT_EQ(info[2], 5);
    EXPECT_EQ(info[186], 2);
    EXPECT_EQ(info[187], 1);
    EXPECT_EQ(info[63], 15);

    ModVar::DeviceConn[CodecSlot].Model = 33;
    ModVar::DefaultParamBlock(CodecSlot);
    // The work block is in image order, so the position comes from imagePos and not from the
    // device address.
    auto at = [](ParamField f, int entry, int j = 0) { return ModVar::ParamWork[size_t(ParamBlock::Field(f).imagePos(entry, j))]; };
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(at(ParamField::OutputCompA, o), 170);
    EXPECT_EQ(at(ParamField::InputPeqType, 4, 11), 3);
    // Taken as high and low byte, 15 and 160 make 15 * 256 + 160 = 4000.
    EXPECT_EQ(at(ParamField::InputPeqFreqHigh, 4, 11), 15);
    EXPECT_EQ(at(ParamField::InputPeqFreqLow, 4, 11), 160);
    EXPECT_EQ(at(ParamField::InputPeqFreqLow, 0, 1), 25);
    EXPECT_EQ(at(ParamField::OutputPeqType, 7, 7), 3);
    EXPECT_EQ(at(ParamField::OutputPeqFreqHigh, 7, 7), 15);
    // An input routed to the output of the same number has bit 7 set on top of the common 30: 128
    // + 30 = 158.
    EXPECT_EQ(at(ParamField::Routing, 3, 3), 158);
    EXPECT_EQ(at(ParamField::Routing, 3, 4), 30);
    EXPECT_EQ(at(ParamField::OutputFirLpFreq, 6, 0), 11);
    EXPECT_EQ(at(ParamField::OutputFirLpFreq, 6, 1), 184);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(ModVar::ParamWork.data()), 16), QByteArray("FACTORY PRESET  "));

    // Some defaults depend on the model, so the block is built again after the change: this byte
    // is 165 here and 170 for model 33.
    ModVar::DeviceConn[CodecSlot].Model = 40;
    ModVar::DefaultParamBlock(CodecSlot);
    EXPECT_EQ(at(ParamField::OutputCompA, 0), 165);
}

TEST_F(BlockCodec, NamesAndLabelsFromTheParameterImage)
{
    ModVar::DeviceConn[CodecSlot].Model = 37;
    ModVar::DefaultParamBlock(CodecSlot);
    ModVar::ParamImages[CodecSlot] = ModVar::ParamWork;
    // Channels 0 to 7 are inputs and 8 to 15 outputs, so 11 is output entry 3, labelled Out4. A
    // number past the last channel gives an empty label.
    EXPECT_EQ(ModVar::ChannelLabel(CodecSlot, 11), "Out4");
    EXPECT_EQ(ModVar::ChannelLabel(CodecSlot, 2), "InC");
    EXPECT_EQ(ModVar::ChannelLabel(CodecSlot, 16), "");
    EXPECT_EQ(ModVar::ProgramName(CodecSlot), "FACTORY PRESET");
    EXPECT_EQ(ModVar::FirNameOfChannel(CodecSlot, 9), "FLAT");

    ModVar::SetChannelLabel(CodecSlot, "AB", 11);
    // The label field has six bytes, and a shorter text is filled up with blanks.
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(ModVar::ParamByte(CodecSlot, ParamField::OutputLabel, 3, j), "AB    "[j]);

    for (int j = 0; j < 16; ++j)
        ModVar::ParamByte(CodecSlot, ParamField::ProgramName, 0, j) = ' ';
    EXPECT_EQ(ModVar::ProgramName(CodecSlot), "");

    // Bit 7 is not part of the program number, so 177 reads as 49. The compare copy, chosen by the
    // second argument, holds 50, which is past the last program and gives -1.
    ModVar::InfoImages[CodecSlot][38] = 128 + 49;
    ModVar::InfoCompare[38] = 50;
    EXPECT_EQ(ModVar::CurrentProgramNumber(CodecSlot), 49);
    EXPECT_EQ(ModVar::CurrentProgramNumber(CodecSlot, 1), -1);

    // The FIR-name labels of the channel editor's tool bar: 30 for outputs, 9 for inputs, each
    // showing the channel the page holds; another channel's name, or one of a slot the editor
    // does not show, is kept, not shown.
    using ChannelWindow::Ctl;
    auto label = [](int index) { return ChannelWindow::Get(Ctl::LblBtn, index, ChannelWindow::Prop::Caption).toString(); };
    // The page is set while the editor is not yet open on this slot, so the first refresh must
    // leave the label empty.
    ModDevice::EditorShowsPage(CodecSlot, 9);
    ModVar::RefreshFirName(CodecSlot, 9);
    EXPECT_EQ(label(30), "");
    ModDevice::EditorOpensOn(CodecSlot);
    ModVar::RefreshFirName(CodecSlot, 9);
    EXPECT_EQ(label(30), "FIR Name = FLAT");
    EXPECT_EQ(label(9), "");
    // The page still holds channel 9, so the name of channel 2 goes only into DeviceStates. Once
    // the page moves to channel 2, a further refresh puts it on label 9.
    ModVar::RefreshFirName(CodecSlot, 2);
    EXPECT_EQ(label(9), "");
    EXPECT_EQ(ModVar::DeviceStates[CodecSlot].FirNames[2], "FLAT");
    ModDevice::EditorShowsPage(CodecSlot, 2);
    ModVar::RefreshFirName(CodecSlot, 2);
    EXPECT_EQ(label(9), "FIR Name = FLAT");
}

} // namespace
