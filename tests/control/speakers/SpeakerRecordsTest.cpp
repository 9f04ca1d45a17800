// The speaker library's records without an amplifier: names and validity from directory
// records, peak delays and their texts, check bytes, the reset state and the speaker block of
// the session and project files.
#include "amp/ModCountry.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/speakers/ModCalibrate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ModCalibrate::Libraries;
using ModCalibrate::SpeakerRecord;

// Checks the speaker library by calling its functions on data built by hand and comparing exact
// results. A record carries a flag in byte 0, a 16-character name in bytes 1 to 16, four check
// bytes from byte 19 and a second flag in byte 23; this helper lays one out, and Peak does the
// same for a row of taps. The first tests take one function at a time, then the SpeakerBlock
// fixture packs whole devices and reads them back. Libraries and the device table are shared state
// that the fixture does not clear, so each test touching a library uses an index of its own.
SpeakerRecord Record(uint8_t first, const char* name, uint8_t last, std::array<uint8_t, 4> check = {})
{
    SpeakerRecord r{};
    r[0] = first;
    const QByteArray n = QByteArray(name).leftJustified(16, ' ', true);
    std::copy_n(n.constData(), 16, r.begin() + 1);
    std::copy(check.begin(), check.end(), r.begin() + 19);
    r[23] = last;
    return r;
}

int16_t Peak(const std::vector<std::pair<int, int32_t>>& taps)
{
    ModCalibrate::Calibration c{};
    for (const auto& [i, v] : taps)
        c[size_t(i)] = v;
    return ModCalibrate::CalibrationPeakIndex(c.data(), int(c.size()));
}

TEST(SpeakerRecords, PeakIndexFavoursTheFirstAndThePositivePeak)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int32_t>> taps;
        int16_t expected;
    };
    // Taps are 24-bit two's complement held without sign extension. 0xE00000 is -0x200000, so it
    // ties in size with 0x200000, and the positive tap 20 wins though it comes later. 0x800000 is
    // one larger in size than 0x7FFFFF, so tap 3 wins the last case.
    const Case cases[] = {
        {"all zero", {}, 0},
        {"single unit tap", {{37, 0x200000}}, 37},
        {"positive wins a tie with negative", {{10, 0xE00000}, {20, 0x200000}}, 20},
        {"negative alone", {{10, 0xE00000}}, 10},
        {"larger negative", {{10, 0xC00000}, {20, 0x200000}}, 10},
        {"first of equal peaks", {{5, 0x100000}, {9, 0x100000}}, 5},
        {"full-scale negative pattern", {{3, 0x800000}, {4, 0x7FFFFF}}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Peak(c.taps), c.expected) << c.what;
}

TEST(SpeakerRecords, DelayTextRoundsHalvesToEvenInShortestForm)
{
    const QString sep = ModCountry::DecimalSeparator();
    // 96 samples make a millisecond. 12 / 96 = 0.125 and 36 / 96 = 0.375 are exact halves in
    // binary too, so they go to the even digit, 0.12 and 0.38. Zero samples give an empty text.
    const std::pair<int, QString> cases[] = {
        {0, ""}, {12, "0" + sep + "12 ms"}, {37, "0" + sep + "39 ms"}, {96, "1 ms"}, {144, "1" + sep + "5 ms"},
        {36, "0" + sep + "38 ms"}, {479, "4" + sep + "99 ms"}, {960, "10 ms"},
    };
    for (const auto& [samples, text] : cases)
        EXPECT_EQ(ModCalibrate::DelayText(samples), text) << samples;
}

TEST(SpeakerRecords, NamesFollowTheRecordFlags)
{
    auto& lib = Libraries[2];
    // The two flags decide the name: 1 and 1 show the trimmed text, 1 and 0 or 2 and 2 show
    // INVALID, and the untouched entry 5 shows EMPTY. Entry 3 proves that equal flags alone are
    // not enough.
    lib.Records[1] = Record(1, "  Bass 12", 1);
    lib.Records[2] = Record(1, "HALF", 0);
    lib.Records[3] = Record(2, "TWO", 2);
    lib.Records[4] = Record(1, "AxB", 1);
    lib.Records[4][2] = 0;   // a byte 0 inside the name stays a character
    for (int n = 1; n <= 4; ++n)
        lib.Delays[size_t(n)] = 50;
    ModCalibrate::BuildSpeakerNameList(2);
    EXPECT_EQ(lib.Names[0], "GENERIC");
    EXPECT_EQ(lib.Names[1], "Bass 12");
    EXPECT_EQ(lib.Names[2], "INVALID");
    EXPECT_EQ(lib.Names[3], "INVALID");
    EXPECT_EQ(lib.Names[4], QString("A") + QChar(0) + "B");
    EXPECT_EQ(lib.Names[5], "EMPTY");
    EXPECT_EQ(lib.Delays[1], 50);   // valid entries keep theirs
    EXPECT_EQ(lib.Delays[2], 0);
    EXPECT_EQ(lib.Delays[3], 0);
    EXPECT_EQ(ModCalibrate::SpeakerName(2, 0), "GENERIC");
    EXPECT_EQ(ModCalibrate::SpeakerName(2, 200), "GENERIC");   // no such entry
    EXPECT_EQ(ModCalibrate::SpeakerDelaySamples(2, 200), 0);
}

TEST(SpeakerRecords, CheckBytesXorTheTapsThenTheName)
{
    ModCalibrate::Calibration taps{};
    taps[0] = 0x010203;
    taps[1] = 0x040506;
    taps[480] = 0xFFFFFF;   // beyond the checked taps
    const QByteArray name = QByteArray("AB").leftJustified(16, ' ');
    // Taps go in as big-endian three-byte values, XORed into four columns. 480 taps fill 1440
    // bytes, a multiple of four, so the name starts at the first column again: 'A' with three
    // spaces gives 0x61, and 0x04 ^ 0x61 = 0x65.
    const auto c = ModCalibrate::ComputeCheckBytes(taps, std::span<const uint8_t, 16>(
                                                             reinterpret_cast<const uint8_t*>(name.constData()), 16));
    // Taps: 01 02 03 04 | 05 06 00 00 -> 04 04 03 04; name: 'A'^' ', 'B'^' ', 0, 0.
    EXPECT_EQ(c, (std::array<uint8_t, 4>{0x65, 0x66, 0x03, 0x04}));
}

TEST(SpeakerRecords, ResetGivesUnitImpulsesAndTemplateRecords)
{
    auto& lib = Libraries[5];
    // Entry 7 and tag 1 are changed first, so the checks below can tell a real reset from a state
    // that was already empty.
    lib.Records[7] = Record(1, "X", 1);
    lib.Delays[7] = 9;
    lib.Tags[1].check = {1, 2, 3, 4};
    ModCalibrate::ResetSpeakerData(5);
    for (const auto& taps : lib.Calibrations) {
        EXPECT_EQ(taps[0], 0x200000);
        EXPECT_EQ(ModCalibrate::CalibrationPeakIndex(taps.data(), int(taps.size())), 0);
    }
    // The template is not all zero: the empty name is padded, so bytes 1 to 16 hold spaces.
    EXPECT_EQ(lib.Records[7], Record(0, "", 0));
    EXPECT_EQ(lib.Records[0], Record(0, "", 0));
    EXPECT_EQ(lib.Delays[7], 0);
    EXPECT_EQ(lib.Names[7], "EMPTY");
    EXPECT_EQ(lib.Tags[1].check, (std::array<uint8_t, 4>{1, 2, 3, 4}));   // tags stay
}

class SpeakerBlock : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int16_t d : {1, 3}) {
            ModVar::DeviceConn[size_t(d)].Listed = -1;
            ModVar::DeviceConn[size_t(d)].Model = 33;   // four outputs
        }
    }
    static void Speaker(int16_t d, int o, int s) { ModVar::ParamByte(d, ParamField::SpeakerIndex, o) = uint8_t(s); }
};

TEST_F(SpeakerBlock, OnePartPacksByteForByte)
{
    Speaker(3, 2, 7);
    auto& lib = Libraries[3];
    lib.Records[7] = Record(1, "MID 8", 1, {0xA1, 0xB2, 0xC3, 0xD4});
    lib.Records[7][17] = 0x55;   // reserved bytes are not carried
    lib.Calibrations[2][0] = 0x123456;
    lib.Calibrations[2][479] = 0xE00000;
    lib.Calibrations[2][480] = 0x777777;   // nor taps beyond 479
    Speaker(3, 4, 7);                       // output 4 is beyond a four-output model

    const QByteArray block = ModCalibrate::PackSpeakerData();
    ASSERT_EQ(block.size(), 405504);
    // A device takes 12288 bytes, eight outputs of 1536 each, and the block has room for 33
    // devices. Device 3, output 2 starts at 36864 + 3072 = 39936.
    const int p = 3 * 12288 + 2 * 1536;
    QByteArray expected(1536, '\0');
    expected[0] = 1;
    expected.replace(1, 16, QByteArray("MID 8").leftJustified(16, ' '));
    expected.replace(17, 3, QByteArray("\x12\x34\x56", 3));
    // Tap 479 ends at byte 1456; from there to the check bytes at 1531 the part stays zero. The
    // explicit length is needed because the literal contains zero bytes.
    expected.replace(17 + 3 * 479, 3, QByteArray("\xE0\x00\x00", 3));
    expected.replace(1531, 4, QByteArray("\xA1\xB2\xC3\xD4", 4));
    expected[1535] = 1;
    EXPECT_EQ(block.mid(p, 1536), expected);
    // With the one part blanked, everything left has to be zero, which also proves that the
    // assignment on output 4 wrote nothing.
    QByteArray rest = block;
    rest.replace(p, 1536, QByteArray(1536, '\0'));
    EXPECT_EQ(rest, QByteArray(405504, '\0'));
}

TEST_F(SpeakerBlock, ReadingBackRestoresRecordsTagsCalibrationsAndDelays)
{
    Speaker(1, 0, 3);
    Speaker(1, 1, 3);   // two outputs on one entry: the higher output writes the record last
    Speaker(1, 3, 9);   // an empty record still packs its flags and names
    auto& lib = Libraries[1];
    lib.Records[3] = Record(1, "TOP", 1, {1, 1, 1, 1});
    lib.Records[9] = Record(0, "EMPTY", 0);
    lib.Calibrations[0][10] = 0xE00000;   // -1.0
    lib.Calibrations[1][20] = 0x200000;
    const QByteArray block = ModCalibrate::PackSpeakerData();
    // The copy of output 1 carries other check bytes than output 0's.
    QByteArray edited = block;
    // This is device 1, output 1, first check byte. The two copies of entry 3 now differ, which
    // makes the order of writing them back visible.
    edited[12288 + 1536 + 1531] = char(0x42);

    ModCalibrate::Reset();
    lib.Records[3][17] = 0x99;   // kept: not in the file
    lib.Calibrations[0][500] = 0x000123;
    // The block holds no entry numbers, so a part finds its record through the speaker index still
    // set on its output.
    ModCalibrate::UnpackSpeakerData(edited);
    // 14680064 is 0xE00000: the tap returns as its raw 24-bit pattern, not as a negative number.
    EXPECT_EQ(lib.Calibrations[0][10], 14680064);
    EXPECT_EQ(lib.Calibrations[0][500], 0x000123);   // taps beyond 479 keep their values
    EXPECT_EQ(lib.Calibrations[1][20], 0x200000);
    EXPECT_EQ(lib.Records[3][19], 0x42);              // output 1 wrote last
    // Tags are kept per output and records per library entry, so output 0 has its own check bytes
    // here while the shared record shows those of output 1.
    EXPECT_EQ(lib.Tags[0].check, (std::array<uint8_t, 4>{1, 1, 1, 1}));
    EXPECT_EQ(lib.Tags[1].check, (std::array<uint8_t, 4>{0x42, 1, 1, 1}));
    EXPECT_EQ(lib.Records[3][17], 0x99);
    EXPECT_EQ(lib.Names[3], "TOP");
    EXPECT_EQ(lib.Delays[3], 20);                     // from output 1, read last
    // Valid means well formed, not in use: flags 0 and 0 pass as well.
    EXPECT_TRUE(ModCalibrate::RecordValid(lib.Records[9]));
    EXPECT_EQ(lib.Names[9], "EMPTY");

    // A block of another size, or with no listed device, changes nothing.
    const auto before = lib.Records;
    ModCalibrate::UnpackSpeakerData(block.left(1000));
    ModVar::DeviceConn[1].Listed = 0;
    ModCalibrate::UnpackSpeakerData(QByteArray(405504, '\x11'));
    EXPECT_EQ(lib.Records, before);
    EXPECT_EQ(ModCalibrate::PackSpeakerData(), QByteArray(405504, '\0'));
}

} // namespace
