// Golden tables of the amplifier's two blocks, written out by hand from their record
// descriptions: every field's name, first byte and shape, and the factory contents of every
// byte. The program, the files and the emulator all take the layout tables as given, so a
// wrong offset, two same-size fields swapped or a wrong factory byte would pass every round
// trip; only literal values catch them.
#include "amp/InfoBlockLayout.h"
#include "amp/ParamBlockLayout.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

namespace {

// One expected row per layout field, in layout order. The offset counts bytes from the start of
// the block, and offset + width * i + j is the place of byte j of entry i in block order.
struct Golden {
    const char* name;
    int offset;
    int entries;              // channels or entries ([n] x k), 1 for a plain run
    int width;                // bytes per entry
    // A list longer than one value needs exactly width values, because it is indexed by the byte
    // within the entry. The same list is expected in each entry, so a field whose entries differ
    // cannot be described here.
    std::vector<uint8_t> entry;   // the factory bytes of every entry in block order; one value: every byte
};

// Fixed-width text as the blocks store it: padded with spaces, without a terminating zero, and cut
// at the width. Text("FLAT", 16) is four letters and twelve spaces.
std::vector<uint8_t> Text(const char* text, int width)
{
    std::vector<uint8_t> bytes(size_t(width), ' ');
    for (size_t i = 0; text[i] && i < bytes.size(); ++i)
        bytes[i] = uint8_t(text[i]);
    return bytes;
}

// The blocks keep the high and low bytes of the band frequencies in two separate fields, so one
// list of frequencies feeds two golden rows. 1600 is 6 * 256 + 64 and gives 6 here and 64 in
// LowBytes.
std::vector<uint8_t> HighBytes(std::span<const int> hz)
{
    std::vector<uint8_t> out;
    for (int f : hz)
        out.push_back(uint8_t(f / 256));
    return out;
}

std::vector<uint8_t> LowBytes(std::span<const int> hz)
{
    std::vector<uint8_t> out;
    for (int f : hz)
        out.push_back(uint8_t(f % 256));
    return out;
}

// The band frequencies of the factory program, in band order.
constexpr std::array<int, 12> InputBandHz = {250, 25, 50, 100, 200, 400, 800, 1600, 3200, 6400, 12800, 4000};
// Eight bands against the inputs' twelve. The position in the list is the band number, so the
// order matters: the first and last bands are out of the rising sequence, and they are also the
// two whose type is not 0.
constexpr std::array<int, 8> OutputBandHz = {250, 100, 200, 400, 800, 1600, 3200, 4000};

// Fields whose entries differ are checked one by one below (entry left empty here).
const std::vector<Golden>& ParamGolden()
{
    // Each row starts where the row before it ends, for example InputLabel at 25 with 8 * 6 bytes,
    // followed by 73. Keep this when adding a row, and keep the order of the layout, since rows
    // are matched by position. Split values combine as high * 256 + low: XoverLpFreqHigh 78 and
    // XoverLpFreqLow 32 make 20000. OutputFirLpFreq instead holds both bytes in one entry, 11 and
    // 184, which make 3000.
    static const std::vector<Golden> table = {
        {"ProgramName", 0, 1, 16, Text("FACTORY PRESET", 16)},
        {"ProgramFlag", 16, 1, 1, {0}},
        {"InputSource", 17, 8, 1, {0}},
        {"InputLabel", 25, 8, 6, {}},
        {"InputMasterGain", 73, 1, 1, {120}},
        {"InputMuteBits", 74, 1, 1, {0}},
        {"InputGain", 75, 8, 1, {120}},
        {"InputDelayMsHigh", 83, 8, 1, {0}},
        {"InputDelayMsLow", 91, 8, 1, {0}},
        {"InputDelaySamples", 99, 8, 1, {0}},
        {"InputPolarityBits", 107, 1, 1, {0}},
        {"InputGateA", 108, 8, 1, {0}},
        {"InputGateB", 116, 8, 1, {19}},
        {"InputGateC", 124, 8, 1, {137}},
        {"InputEqBypassBits", 132, 1, 1, {0}},
        {"InputPeqType", 133, 8, 12, {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}},
        {"InputPeqFreqHigh", 229, 8, 12, HighBytes(InputBandHz)},
        {"InputPeqFreqLow", 325, 8, 12, LowBytes(InputBandHz)},
        {"InputPeqQ", 421, 8, 12, {21}},
        {"InputPeqGain", 517, 8, 12, {158}},
        {"InputCompA", 613, 8, 1, {165}},
        {"InputCompB", 621, 8, 1, {12}},
        {"InputCompC", 629, 8, 1, {128}},
        {"InputCompD", 637, 8, 1, {30}},
        {"InputCompE", 645, 8, 1, {0}},
        {"InputCompF", 653, 8, 1, {0}},
        {"InputDlfA", 661, 8, 1, {228}},
        {"InputDlfB", 669, 8, 1, {100}},
        {"InputFirEnableBits", 677, 1, 1, {255}},
        {"InputFirTapsHigh", 678, 8, 1, {0}},
        {"InputFirTapsLow", 686, 8, 1, {1}},
        {"InputFirName", 694, 8, 16, Text("FLAT", 16)},
        {"Routing", 822, 8, 8, {}},
        {"OutputLabel", 886, 8, 6, {}},
        {"OutputMasterGain", 934, 1, 1, {100}},
        {"OutputMuteBits", 935, 1, 1, {0}},
        {"OutputGain", 936, 8, 1, {120}},
        {"OutputDelayMsHigh", 944, 8, 1, {0}},
        {"OutputDelayMsLow", 952, 8, 1, {0}},
        {"OutputDelaySamples", 960, 8, 1, {0}},
        {"OutputPolarityBits", 968, 1, 1, {0}},
        {"OutputEqBypassBits", 969, 1, 1, {255}},
        {"OutputPeqType", 970, 8, 8, {6, 0, 0, 0, 0, 0, 0, 3}},
        {"OutputPeqFreqHigh", 1034, 8, 8, HighBytes(OutputBandHz)},
        {"OutputPeqFreqLow", 1098, 8, 8, LowBytes(OutputBandHz)},
        {"OutputPeqQ", 1162, 8, 8, {21}},
        {"OutputPeqGain", 1226, 8, 8, {30}},
        {"OutputCompA", 1290, 8, 1, {}},
        {"OutputCompB", 1298, 8, 1, {12}},
        {"OutputCompC", 1306, 8, 1, {128}},
        {"OutputCompD", 1314, 8, 1, {30}},
        {"OutputCompE", 1322, 8, 1, {0}},
        {"OutputCompF", 1330, 8, 1, {0}},
        {"OutputLimiterA", 1338, 8, 1, {170}},
        {"OutputLimiterB", 1346, 8, 1, {9}},
        {"OutputLimiterC", 1354, 8, 1, {137}},
        {"XoverHpSlope", 1362, 8, 1, {0}},
        {"XoverHpFreqHigh", 1370, 8, 1, {0}},
        {"XoverHpFreqLow", 1378, 8, 1, {20}},
        {"XoverLpSlope", 1386, 8, 1, {0}},
        {"XoverLpFreqHigh", 1394, 8, 1, {78}},
        {"XoverLpFreqLow", 1402, 8, 1, {32}},
        {"OutputFirEnableBits", 1410, 1, 1, {255}},
        {"OutputFirTapsHigh", 1411, 8, 1, {0}},
        {"OutputFirTapsLow", 1419, 8, 1, {1}},
        {"OutputFirName", 1427, 8, 16, Text("FLAT", 16)},
        {"OutputFirType", 1555, 8, 1, {4}},
        {"OutputFirLpFreq", 1563, 8, 2, {11, 184}},
        {"OutputFirHpFreq", 1579, 8, 2, {3, 232}},
        {"OutputFirAttenuation", 1595, 8, 1, {59}},
        {"OutputFirWindow", 1603, 8, 1, {1}},
        {"ProgramByte1611", 1611, 1, 1, {0}},
        {"CompressorExtra", 1612, 1, 16, {0}},
        {"ProgramBytes1628", 1628, 8, 1, {0}},
        {"OutputXoverMode", 1636, 8, 1, {0}},
        {"XoverMirHpSlope", 1644, 8, 1, {0}},
        {"XoverMirLpSlope", 1652, 8, 1, {0}},
        {"InputFirPeakHigh", 1660, 8, 1, {0}},
        {"InputFirPeakLow", 1668, 8, 1, {0}},
        {"OutputFirPeakHigh", 1676, 8, 1, {0}},
        {"OutputFirPeakLow", 1684, 8, 1, {0}},
        {"InputFirFlagBits", 1692, 1, 1, {255}},
        {"OutputFirFlagBits", 1693, 1, 1, {255}},
        {"OutputLowLatencyBits", 1694, 1, 1, {0}},
        {"ProgramBytes1695", 1695, 8, 1, {8}},
        {"ProgramBytes1703", 1703, 8, 1, {2}},
        {"ProgramBytes1711", 1711, 8, 1, {40}},
        {"ProgramPassword", 1719, 1, 6, {0}},
        {"ProgramLockBits", 1725, 1, 2, {0}},
        {"ReservedByte", 1727, 1, 1, {0}},
        {"InputAlignMs", 1728, 8, 1, {0}},
        {"InputAlignSamples", 1736, 8, 1, {0}},
        {"OutputAlignMs", 1744, 8, 1, {0}},
        {"OutputAlignSamples", 1752, 8, 1, {0}},
        {"InputAlignMask", 1760, 1, 1, {0}},
        {"OutputAlignMask", 1761, 1, 1, {0}},
        {"InputLinks", 1762, 1, 2, {0}},
        {"OutputLinks", 1764, 1, 2, {0}},
        {"BridgeBits", 1766, 1, 1, {0}},
        {"SpeakerDrive", 1767, 1, 4, {0}},
        {"AmpGain", 1771, 1, 1, {0}},
        {"SpeakerIndex", 1772, 8, 1, {0}},
        {"HfLimiterLevelHigh", 1780, 8, 1, {0}},
        {"HfLimiterLevelLow", 1788, 8, 1, {0}},
        {"HfLimiterRelease", 1796, 8, 1, {0}},
        {"OutputPresetInfo", 1804, 4, 17, {0}},
        {"ProgramBytes1872", 1872, 1, 14, {0}},
        {"DlfExtA", 1886, 4, 1, {2}},
        {"DlfExtB", 1890, 4, 1, {2}},
        {"DlfExtC", 1894, 4, 1, {1}},
        {"DlfExtD", 1898, 4, 1, {2}},
        {"DlfExtE", 1902, 4, 1, {0}},
        {"ProgramBytes1906", 1906, 1, 14, {0}},
        {"TailPresetInfo", 1920, 4, 17, {0}},
        {"LimiterDualBandBits", 1988, 1, 1, {0}},
        {"LimiterHighThreshold", 1989, 4, 1, {165}},
        {"LimiterSplitFreqHigh", 1993, 4, 1, {3}},
        {"LimiterSplitFreqLow", 1997, 4, 1, {232}},
        {"TailSpare", 2001, 1, 303, {0}},
    };
    return table;
}

// Handed to the factory builder and also used for the golden rows, so both sides of the comparison
// come from the same values. Each code fills its six-byte field exactly, which the row's width of
// 6 relies on.
const FactorySecrets::Codes Codes{"adm123", "usr456", "spa789"};

// Same rules as the parameter table. The rows are built on the first call, when Codes has already
// been initialized. No entry list is empty here, so CheckBlock compares every byte the rows cover.
const std::vector<Golden>& InfoGolden()
{
    // Converts each char to an unsigned byte, the type the golden lists and the block are compared
    // in.
    auto bytes = [](const QByteArray& b) { return std::vector<uint8_t>(b.begin(), b.end()); };
    static const std::vector<Golden> table = {
        {"HeaderByte", 0, 1, 1, {0}},
        {"FirmwareVersion", 1, 1, 2, {0, 5}},
        {"DeviceName", 3, 1, 16, Text("QTA8-6hRN", 16)},
        {"ReservedA", 19, 1, 6, {0}},
        {"LanMode", 25, 1, 1, {0}},
        {"IpAddress", 26, 1, 4, {192, 168, 0, 100}},
        {"SubnetMask", 30, 1, 4, {255, 255, 255, 0}},
        {"Gateway", 34, 1, 4, {192, 168, 0, 1}},
        {"CurrentProgram", 38, 1, 1, {0}},
        {"AdminPassword", 39, 1, 6, bytes(Codes.adminPassword)},
        {"SessionByte", 45, 1, 1, {0}},
        {"DeviceLockBits", 46, 1, 2, {0}},
        {"UserPassword", 48, 1, 6, bytes(Codes.userPassword)},
        {"GuiLock", 54, 1, 1, {0}},
        {"PanelLock", 55, 1, 1, {0}},
        {"RecallMode", 56, 1, 1, {48}},
        {"DeviceByte57", 57, 1, 1, {0}},
        {"NoiseGenEnable", 58, 1, 1, {0}},
        {"NoiseGenType", 59, 1, 1, {1}},
        {"NoiseGenLevel", 60, 1, 1, {0}},
        {"SourceOption", 61, 1, 1, {1}},
        {"AutoswitchEnable", 62, 1, 1, {0}},
        {"SourcePriority", 63, 8, 3, {15}},
        {"ExtPotEnable", 87, 1, 1, {0}},
        {"DeviceByte88", 88, 1, 1, {0}},
        {"ExtPotAssign", 89, 8, 1, {0}},
        {"MasterMute", 97, 1, 1, {1}},
        {"Standby", 98, 1, 1, {1}},
        {"GroupGain", 99, 8, 1, {131}},
        {"GroupDelayMsHigh", 107, 8, 1, {0}},
        {"GroupDelayMsLow", 115, 8, 1, {0}},
        {"GroupDelaySamples", 123, 8, 1, {0}},
        {"GroupMembership", 131, 8, 2, {0}},
        {"GroupedChannels", 147, 1, 1, {0}},
        {"AutoswitchGain", 148, 24, 1, {0}},
        {"CalibrationMode", 172, 1, 1, {0}},
        {"BoostOff", 173, 1, 1, {1}},
        {"BoostAmount", 174, 1, 1, {127}},
        {"BoostApplied", 175, 1, 1, {1}},
        {"SystemFlags", 176, 1, 1, {131}},
        {"DeviceByte177", 177, 1, 1, {0}},
        {"DeviceByte178", 178, 1, 1, {0}},
        {"DeviceByte179", 179, 1, 1, {0}},
        {"SpareCode", 180, 1, 6, bytes(Codes.spareCode)},
        {"ParamMapVersion", 186, 1, 2, {2, 1}},
        {"BoostFrequency", 188, 1, 1, {6}},
        {"DeviceBytes189", 189, 1, 3, {0}},
    };
    return table;
}

// Each field of the layout against its golden row, in order, and every factory byte of the
// block (block order) against the row's entry bytes.
void CheckBlock(std::span<const BlockField> layout, const std::vector<Golden>& golden, const std::vector<uint8_t>& block)
{
    // Has to stop here on a mismatch, because the loop indexes the layout by golden row and would
    // run past its end. The assertion leaves only CheckBlock; the calling test carries on with its
    // own checks.
    ASSERT_EQ(layout.size(), golden.size()) << "a field of the layout has no golden row, or the other way round";
    for (size_t k = 0; k < golden.size(); ++k) {
        const Golden& g = golden[k];
        const BlockField& f = layout[k];
        SCOPED_TRACE(g.name);
        // Compares the text of the names, not their addresses. A wrong name, offset or size is
        // reported and the loop goes on, so one inserted field shows up as a run of mismatches
        // from that row onwards.
        EXPECT_STREQ(f.name, g.name);
        EXPECT_EQ(f.offset, g.offset);
        // Only the product is compared for plain runs and single-byte entries, because 1 x 8 and 8
        // x 1 put their bytes in the same places.
        EXPECT_EQ(f.size(), g.entries * g.width);
        // Entries and width decide where a byte lies in the image once both exceed 1.
        if (g.entries > 1 && g.width > 1) {
            // Labels show why the shape counts: 8 x 6 and 6 x 8 are both 48 bytes, but byte 2 of
            // entry 1 lies at 25 + 6 + 2 = 33 in the first and at 25 + 8 + 2 = 35 in the second.
            EXPECT_EQ(f.count, g.entries);
            EXPECT_EQ(f.width, g.width);
        }
        // The name, offset and shape above are still checked for such a field; only its contents
        // are left to the test.
        if (g.entry.empty())
            continue;
        for (int i = 0; i < g.entries; ++i)
            for (int j = 0; j < g.width; ++j) {
                // A single value stands for all bytes of the field: SourcePriority has 8 * 3 bytes
                // and expects 15 in each of the 24. Longer lists are read by j alone and start
                // again at each entry.
                const uint8_t expected = g.entry.size() == 1 ? g.entry[0] : g.entry[size_t(j)];
                // The first wrong byte ends the whole check, so fields after it are not examined
                // until it is right.
                ASSERT_EQ(block[size_t(g.offset + g.width * i + j)], expected) << "entry " << i << ", byte " << j;
            }
    }
}

TEST(BlockGolden, ParameterBlockFieldsAndFactoryProgram)
{
    // Both buffers need the full block size, since the builder and the encoder receive bare
    // pointers without a length.
    std::vector<uint8_t> image(ParamBlock::Size), block(ParamBlock::Size);
    ParamBlock::BuildFactory(33, image.data());
    // The factory program is built in image order, while the golden rows are in block order, so it
    // has to be encoded before the comparison. An error in either step fails here.
    ParamBlock::Encode(image.data(), block.data());
    CheckBlock(ParamBlock::Layout, ParamGolden(), block);

    // The fields whose entries differ: labels, the routing diagonal, the model's threshold.
    for (int ch = 0; ch < 8; ++ch) {
        SCOPED_TRACE(ch);
        // Text copies the characters before the temporary QByteArray is destroyed at the end of
        // the statement, so the pointer from constData stays valid long enough. Inputs are
        // lettered and outputs numbered from 1: channel 2 gives InC and Out3, each padded to six
        // bytes.
        const std::vector<uint8_t> input = Text(QByteArray("In").append(char('A' + ch)).constData(), 6);
        const std::vector<uint8_t> output = Text(QByteArray("Out").append(char('1' + ch)).constData(), 6);
        // Six bytes per label: channel 2 covers block bytes 37 to 42, and the end position 43 is
        // exclusive.
        EXPECT_EQ(std::vector<uint8_t>(block.begin() + 25 + 6 * ch, block.begin() + 31 + 6 * ch), input);
        EXPECT_EQ(std::vector<uint8_t>(block.begin() + 886 + 6 * ch, block.begin() + 892 + 6 * ch), output);
        // Each input has a row of eight bytes, one per output. Input 2 to output 2 is at 822 + 16
        // + 2 = 840 and holds 158; the other seven bytes of that row hold 30.
        for (int o = 0; o < 8; ++o)
            EXPECT_EQ(block[size_t(822 + 8 * ch + o)], ch == o ? 158 : 30) << "routing input " << ch << ", output " << o;
        // This is OutputCompA, left empty in the table because its factory value depends on the
        // model; 170 belongs to model 33, built above.
        EXPECT_EQ(block[size_t(1290 + ch)], 170);
    }
    struct Model {
        int code;
        uint8_t threshold;
    };
    // The image still holds model 33's 170 when the loop starts, so model 32, which expects 165,
    // fails if the builder leaves these bytes untouched.
    for (const Model m : {Model{32, 165}, {34, 165}, {38, 165}, {39, 165}, {40, 165}, {41, 165}, {33, 170}, {35, 170},
                          {36, 170}, {37, 170}}) {
        ParamBlock::BuildFactory(m.code, image.data());
        // Read straight from the image without encoding: the field has one byte per output, so its
        // bytes lie at the same positions in both orders.
        for (int o = 0; o < 8; ++o)
            EXPECT_EQ(image[size_t(1290 + o)], m.threshold) << "model " << m.code;
    }
}

TEST(BlockGolden, InformationBlockFieldsAndFactoryContents)
{
    std::vector<uint8_t> image(InfoBlock::Size), block(InfoBlock::Size);
    // The device name and the codes are inputs of the builder, so this also checks that each
    // reaches its own field, with the name padded by spaces to sixteen bytes.
    InfoBlock::BuildFactory("QTA8-6hRN", Codes, image.data());
    InfoBlock::Encode(image.data(), block.data());
    CheckBlock(InfoBlock::Layout, InfoGolden(), block);
}

} // namespace
