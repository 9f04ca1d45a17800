// Golden payloads of the block commands, written out by hand from the command descriptions with
// the parameter block's byte numbers: a wrong field, two fields swapped or a byte in the wrong
// place of a payload would reach the amplifier from the control program, the equalizer and the
// emulator alike, so only literal values catch it.
#include "amp/BlockCommands.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using BlockCommands::Payload;

// A parameter image whose every byte differs from its neighbours, with known bit fields.
ParamBlock::Image GoldenParams()
{
    // Neighbours differ by 37 modulo 256, so a payload byte taken from the next channel shows.
    // Byte 78, for example, is 78 * 37 + 11 = 2897, stored as 81.
    ParamBlock::Image image{};
    for (size_t k = 0; k < image.size(); ++k)
        image[k] = uint8_t(k * 37 + 11);
    // These bytes hold one bit per channel and get a pattern of their own: 74 becomes 0x10, with
    // only bit 4 set, and 935 becomes 0xFD, with only bit 1 clear.
    for (int bits : {74, 107, 132, 677, 935, 968, 969, 1410, 1988})
        image[size_t(bits)] = uint8_t(0b01011010 ^ bits);
    return image;
}

const ParamBlock::Image CommandImage = GoldenParams();

// The offsets given to B and Bit are image positions, not block positions; the two differ for
// fields with several bytes per channel.
int B(int offset) { return CommandImage[size_t(offset)]; }
int Bit(int offset, int n) { return (CommandImage[size_t(offset)] >> n) & 1; }

// One call of Build and the bytes it must return. The command is held by reference, so it has to
// be one of the lasting command objects, not a temporary.
struct PayloadCase {
    const BlockCommands::Command& command;
    int channel;
    BlockCommands::Options options;
    std::vector<int> payload;   // the eight bytes (missing ones 0)
};

// Joins the bytes as decimal numbers, so that a failure shows both payloads as readable lists.
std::string PayloadText(const std::vector<int>& bytes)
{
    std::string s;
    for (int b : bytes)
        s += std::to_string(b) + ' ';
    return s;
}

TEST(BlockCommands, PayloadsAreTheGoldenBytes)
{
    namespace C = BlockCommands;
    // Channels 0 to 7 are inputs and 8 to 15 outputs. Commands that serve both sides begin with
    // the side and the channel within it, so channel 10 gives 1, 2; commands of one side give the
    // channel alone, so HfLimiter on channel 8 starts with 0. In the image a PEQ byte lies at
    // offset + 8 * band + channel: input 2, band 3 of the types is 133 + 24 + 2 = 159. The
    // limiter's extension bytes exist for four outputs only, so channel 13 keeps the short payload
    // even with the extension on.
    const PayloadCase cases[] = {
        {C::InputSource, 4, {}, {4, B(21)}},
        {C::Mute, 3, {}, {0, 3, Bit(74, 3)}},
        {C::Mute, 11, {}, {1, 3, Bit(935, 3)}},
        {C::Gain, 3, {}, {0, 3, B(78)}},
        {C::Gain, 10, {}, {1, 2, B(938)}},
        {C::Polarity, 0, {}, {0, 0, Bit(107, 0)}},
        {C::Polarity, 10, {}, {1, 2, Bit(968, 2)}},
        {C::Delay, 0, {}, {0, 0, B(83), B(91), B(99)}},
        {C::Delay, 13, {}, {1, 5, B(949), B(957), B(965)}},
        {C::EqBypass, 3, {}, {0, 3, Bit(132, 3)}},
        {C::EqBypass, 10, {}, {1, 2, Bit(969, 2)}},
        {C::PeqBand, 2, {.band = 3}, {0, 2, 3, B(159), B(255), B(351), B(447), B(543)}},
        {C::PeqBand, 9, {.band = 7}, {1, 1, 7, B(1027), B(1091), B(1155), B(1219), B(1283)}},
        {C::PeqBand, 9, {.band = 8}, {1, 1, 8}},   // outputs have eight bands
        {C::Compressor, 5, {}, {0, 5, B(626), B(634), B(618), B(642), B(650), B(658)}},
        {C::Compressor, 10, {}, {1, 2, B(1300), B(1308), B(1292), B(1316), B(1324), B(1332)}},
        {C::Limiter, 9, {}, {1, B(1347), B(1355), B(1339)}},
        {C::Limiter, 9, {.extension = true}, {1, B(1347), B(1355), B(1339), B(1990), B(1994), B(1998), Bit(1988, 1)}},
        {C::Limiter, 13, {.extension = true}, {5, B(1351), B(1359), B(1343)}},
        {C::NoiseGate, 2, {}, {2, B(118), B(126), B(110)}},
        {C::FirSwitch, 0, {}, {0, 0, Bit(677, 0)}},
        {C::FirSwitch, 11, {}, {1, 3, Bit(1410, 3)}},
        {C::Loudness, 1, {}, {1, B(662), B(670), B(1887), B(1891), B(1903), B(1895), B(1899)}},
        {C::HfLimiter, 8, {}, {0, B(1780), B(1788), B(1796)}},
        {C::HfLimiter, 15, {}, {7, B(1787), B(1795), B(1803)}},
    };
    for (const PayloadCase& c : cases) {
        std::vector<int> expected = c.payload;
        // Bytes left out of a case must be built as 0, not merely ignored.
        expected.resize(8, 0);
        const Payload built = BlockCommands::Build(c.command, CommandImage, c.channel, c.options);
        EXPECT_EQ(PayloadText(std::vector<int>(built.begin(), built.end())), PayloadText(expected))
            << c.command.name << " of channel " << c.channel;
    }
}

TEST(BlockCommands, CodesAndSwitchBytesAreTheAmplifiers)
{
    namespace C = BlockCommands;
    // Each pair is the command's code and its switchByte.
    const std::map<std::string, std::pair<int, int>> golden = {
        {"input source", {2, -1}}, {"channel mute", {3, -1}}, {"channel gain", {4, -1}},
        {"polarity", {5, -1}},     {"delay", {6, -1}},        {"EQ bypass", {8, 2}},
        {"PEQ band", {9, -1}},     {"compressor", {10, 3}},   {"limiter", {11, 2}},
        {"noise gate", {13, 2}},   {"FIR switch", {33, 2}},   {"loudness filter", {34, 1}},
        {"HF limiter", {55, -1}},
    };
    // Comparing whole maps also catches a command that was added, dropped or renamed without a
    // golden entry.
    std::map<std::string, std::pair<int, int>> table;
    for (const C::Command* c : C::All) {
        table[c->name] = {c->code, c->switchByte};
        // Compares addresses: Find has to return the table's own entry, so two commands sharing
        // one code would fail here.
        EXPECT_EQ(C::Find(c->code), c) << c->name;
    }
    EXPECT_EQ(table, golden);
    EXPECT_EQ(C::Find(12), nullptr);
    EXPECT_TRUE(C::CarriesData(10));
    EXPECT_FALSE(C::CarriesData(11));
}

TEST(BlockCommands, ChannelsThatHaveTheCommand)
{
    namespace C = BlockCommands;
    const struct {
        const C::Command& command;
        std::vector<int> channels;
    } cases[] = {
        {C::Loudness, {0, 1, 2, 3}},   // inputs A to D only
        {C::NoiseGate, {0, 1, 2, 3, 4, 5, 6, 7}},
        {C::Limiter, {8, 9, 10, 11, 12, 13, 14, 15}},   // the dual band bytes do not narrow it
        {C::Gain, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const auto& c : cases) {
        std::vector<int> have;
        // Runs one step past both ends of 0 to 15, so Exists must also refuse -1 and 16.
        for (int ch = -1; ch <= 16; ++ch)
            if (C::Exists(c.command, ch))
                have.push_back(ch);
        EXPECT_EQ(have, c.channels) << c.command.name;
    }
}

// A received payload lands in the block (block order) at the golden byte numbers.
TEST(BlockCommands, ReceivedPayloadsLandAtTheirBytes)
{
    namespace C = BlockCommands;
    // Block order keeps a channel's bytes together, so input 2, band 3 of the PEQ types is 133 +
    // 12 * 2 + 3 = 160, where the image has 159. A payload for a band, channel or side that the
    // fields do not have must write nothing. Without the extension flag the limiter's last four
    // bytes are ignored.
    const struct {
        const C::Command& command;
        Payload payload;
        bool extension;
        std::map<int, int> bytes;   // block byte -> value after; every other byte stays 0
    } cases[] = {
        {C::PeqBand, {0, 2, 3, 10, 11, 12, 13, 14}, false, {{160, 10}, {256, 11}, {352, 12}, {448, 13}, {544, 14}}},
        {C::PeqBand, {1, 1, 7, 10, 11, 12, 13, 14}, false, {{985, 10}, {1049, 11}, {1113, 12}, {1177, 13}, {1241, 14}}},
        {C::PeqBand, {1, 1, 8, 10, 11, 12, 13, 14}, false, {}},   // no ninth output band
        {C::Mute, {1, 3, 1}, false, {{935, 0x08}}},
        {C::Gain, {2, 0, 100}, false, {}},                       // the input master gain variant
        {C::Compressor, {1, 2, 1, 2, 3, 4, 5, 6}, false,
         {{1300, 1}, {1308, 2}, {1292, 3}, {1316, 4}, {1324, 5}, {1332, 6}}},
        {C::Limiter, {1, 7, 8, 9, 100, 3, 232, 1}, true,
         {{1347, 7}, {1355, 8}, {1339, 9}, {1990, 100}, {1994, 3}, {1998, 232}, {1988, 0x02}}},
        {C::Limiter, {1, 7, 8, 9, 100, 3, 232, 1}, false, {{1347, 7}, {1355, 8}, {1339, 9}}},
        {C::Limiter, {5, 7, 8, 9, 100, 3, 232, 1}, true, {{1351, 7}, {1359, 8}, {1343, 9}}},
        {C::Loudness, {4, 1, 2, 3, 4, 5, 6, 7}, false, {}},     // input E has none
        {C::Loudness, {3, 1, 2, 3, 4, 5, 6, 7}, false,
         {{664, 1}, {672, 2}, {1889, 3}, {1893, 4}, {1905, 5}, {1897, 6}, {1901, 7}}},
    };
    for (const auto& c : cases) {
        std::array<uint8_t, ParamBlock::Size> block{};
        C::Apply(c.command, c.payload, c.extension, [&](const BlockField& f, int entry, int j, int bit, uint8_t value) {
            // Apply only says where a value goes; the callback stores it. A negative bit means the
            // whole byte, otherwise one bit changes and the other channels' bits stay: Mute for
            // output 3 sets 1 << 3 = 0x08 in byte 935.
            uint8_t& byte = block[size_t(f.blockPos(entry, j))];
            byte = bit < 0 ? value : uint8_t(value ? byte | (1u << bit) : byte & ~(1u << bit));
        });
        // Gathers the bytes that are no longer 0, so a stray write anywhere in the block fails the
        // case. It also means that the values expected in the cases have to be non-zero.
        std::map<int, int> set;
        for (size_t k = 0; k < block.size(); ++k)
            if (block[k] != 0)
                set[int(k)] = block[k];
        EXPECT_EQ(set, c.bytes) << c.command.name << " " << int(c.payload[0]) << " " << int(c.payload[1]);
    }
}

// Every payload the builder makes, applied to an empty image, gives the same payload again.
TEST(BlockCommands, BuildAndApplyAgreeOnEveryChannel)
{
    namespace C = BlockCommands;
    for (const C::Command* c : C::All)
        for (int ch = 0; ch < 16; ++ch)
            for (int band = 0; band < (c == &C::PeqBand ? 12 : 1); ++band) {
                // Not every command serves all sixteen channels; Loudness, for one, stops after
                // input 3.
                if (!C::Exists(*c, ch))
                    continue;
                const C::Options options{.band = band, .extension = true};
                const Payload sent = C::Build(*c, CommandImage, ch, options);
                // Starts empty, so a byte that Build reads but Apply does not store comes back as
                // 0 and shows up as a difference unless it was 0 already.
                ParamBlock::Image kept{};
                C::Apply(*c, sent, true, [&](const BlockField& f, int entry, int j, int bit, uint8_t value) {
                    // Build reads an image, so this round trip stores by imagePos, unlike the
                    // block test above.
                    uint8_t& byte = kept[size_t(f.imagePos(entry, j))];
                    byte = bit < 0 ? value : uint8_t(value ? byte | (1u << bit) : byte & ~(1u << bit));
                });
                // The width of the type field is the number of bands, 12 for inputs and 8 for
                // outputs. Output bands 8 to 11 are still built and applied, but not compared.
                const bool bandExists = band < ParamBlock::Field(ch < 8 ? ParamField::InputPeqType
                                                                         : ParamField::OutputPeqType).width;
                if (c == &C::PeqBand && !bandExists)
                    continue;
                EXPECT_EQ(C::Build(*c, kept, ch, options), sent) << c->name << " channel " << ch << " band " << band;
            }
}

} // namespace
