/*
 * Checks that the standard system data survives Serialize and Parse, and that damaged files are
 * refused for the expected reason. Most damage cases alter one good file directly and so meet the
 * header's checks; the others go through WithPayload, which renews length and checksum so that the
 * chunk checks are reached.
 */
#include "platform/SystemDataFile.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <functional>

using namespace SystemDataFile;

namespace {

TEST(SystemDataFile, RoundTrip)
{
    const SystemData standard = Standard();
    const auto bytes = Serialize(standard);
    SystemData read;
    std::string why;
    ASSERT_TRUE(Parse(bytes, read, &why)) << why;
    EXPECT_EQ(read.grid.sampleRate, 48000);
    EXPECT_EQ(read.grid.fftLength, 16384u);
    EXPECT_EQ(read.grid.frequencies, standard.grid.frequencies);
    EXPECT_EQ(read.slopes, standard.slopes);
    EXPECT_EQ(read.mir, standard.mir);
    // Stops the test here on a wrong count, since the indexing below would run past the end.
    ASSERT_EQ(read.slopes.size(), 23u);
    EXPECT_EQ(read.slopes[11].sections.size(), 4u);
    EXPECT_EQ(read.slopes[15].kind, SlopeKind::AllPassPair);
    // Looks at the raw bytes, so a magic changed in writer and reader alike still shows.
    EXPECT_EQ(memcmp(bytes.data(), "QTASYSDT", 8), 0);
}

// Rewrites the payload and its checksum, so that only the payload's own checks can refuse it.
std::vector<uint8_t> WithPayload(std::vector<uint8_t> bytes, const std::function<void(std::vector<uint8_t>&)>& change)
{
    std::vector<uint8_t> payload(bytes.begin() + kHeaderSize, bytes.end());
    change(payload);
    bytes.resize(kHeaderSize);
    const uint32_t length = uint32_t(payload.size());
    const uint32_t crc = uint32_t(crc32(0L, payload.data(), uInt(payload.size())));
    // Both fields are stored low byte first, length at 12 to 15 and checksum at 16 to 19: a length
    // of 0x0102 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i) {
        bytes[size_t(12 + i)] = uint8_t(length >> (8 * i));
        bytes[size_t(16 + i)] = uint8_t(crc >> (8 * i));
    }
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

TEST(SystemDataFile, RefusesDamagedFiles)
{
    // The missing-chunk case keeps the GRID chunk whole: 8 header bytes, 16 of fixed fields and
    // 8193 frequencies (16384 / 2 + 1) of 8 bytes.
    const auto good = Serialize(Standard());
    // Offsets in the payload: GRID chunk header at 0, sample rate at 8, FFT length at 16, count at 20,
    // first frequency at 24.
    struct Case { const char* name; std::function<std::vector<uint8_t>()> make; const char* reason; } cases[] = {
        {"empty", [] { return std::vector<uint8_t>{}; }, "not a system data file"},
        {"wrong magic", [&] { auto b = good; b[0] = 'X'; return b; }, "not a system data file"},
        {"newer version", [&] { auto b = good; b[8] = 2; return b; }, "version"},
        {"truncated", [&] { auto b = good; b.resize(b.size() - 1); return b; }, "length"},
        {"trailing bytes", [&] { auto b = good; b.push_back(0); return b; }, "length"},
        {"flipped bit", [&] { auto b = good; b[100] ^= 1; return b; }, "checksum"},
        {"grid point off the grid", [&] { return WithPayload(good, [](auto& p) { p[24 + 8 * 5 + 7] ^= 0x10; }); }, "off the grid"},
        {"grid count too large", [&] { return WithPayload(good, [](auto& p) { p[22] = 0xFF; }); }, "count"},
        {"chunk longer than the file", [&] { return WithPayload(good, [](auto& p) { p[7] = 0x7F; }); }, "past the end"},
        {"missing chunk", [&] { return WithPayload(good, [](auto& p) { p.resize(8 + 16 + 8 * 8193); }); }, "missing"},
    };
    for (const auto& c : cases) {
        SystemData data;
        data.mir.taps = 7;   // must stay untouched
        std::string why;
        EXPECT_FALSE(Parse(c.make(), data, &why)) << c.name;
        // Matches only part of the message, enough to tell which check refused the file.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
        EXPECT_EQ(data.mir.taps, 7) << c.name;
    }
}

TEST(SystemDataFile, SkipsChunksItDoesNotKnow)
{
    // The unknown chunk comes first, so Parse must step over its 4-byte tag, 4-byte size and 3
    // data bytes, 11 in all, to reach GRID.
    const auto bytes = WithPayload(Serialize(Standard()), [](auto& p) {
        const uint8_t extra[] = {'N', 'E', 'W', '!', 3, 0, 0, 0, 1, 2, 3};
        p.insert(p.begin(), std::begin(extra), std::end(extra));
    });
    SystemData data;
    std::string why;
    EXPECT_TRUE(Parse(bytes, data, &why)) << why;
}

} // namespace
