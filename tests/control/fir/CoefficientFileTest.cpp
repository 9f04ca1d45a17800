// The coefficient files, read from bytes: text, the five separated-value layouts, the packed
// file; every refusal leaves the taps untouched.
#include "amp/FirTapWord.h"
#include "control/fir/ModWizardFIR.h"
#include "control/fir/PackedFirFile.h"
#include "platform/BlockCodec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>

using ModWizardFIR::FileKind;
using ModWizardFIR::LoadCode;

namespace {

// The separator also follows the last value, so Values(513, ";") ends in a semicolon and still
// counts as 513 values, not 514.
QByteArray Values(int count, const char* separator, const char* value = "0.5")
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QByteArray(value) + separator;
    return out;
}

struct TextCase {
    const char* name;
    FileKind kind;
    QByteArray bytes;
    LoadCode code;
    std::vector<double> taps;   // checked when code is Ok
};

TEST(CoefficientFile, ReadsTextAndSeparatedValueLayouts)
{
    // 15 bytes long, so the refusal below is not the one for files under 10 bytes; it comes from
    // commas with neither a point nor a line end to tell the layout.
    const QByteArray eightBits = "1,0,1,0,1,0,1,0";
    // The rows fix the limits from both sides: 3.9999 and -3.9999 are taken while 4 and -4 are
    // refused, and 512 values pass while 513 do not. Two literals need care when edited: the
    // byte-order mark is split from "0.5" because a hex escape would swallow the 0, and "\0005" is
    // a zero byte followed by the character 5, which gives the 10 bytes stated.
    const std::vector<TextCase> cases = {
        {"txt CR LF", FileKind::Text, "0.5\r\n-0.25\r\n", LoadCode::Ok, {0.5, -0.25}},
        {"txt LF only", FileKind::Text, "0.5\n-0.25\n", LoadCode::Ok, {0.5, -0.25}},
        {"txt blank lines", FileKind::Text, "0.5\r\n\r\n\n-0.25\r\n", LoadCode::Ok, {0.5, -0.25}},
        {"txt decimal comma and exponent", FileKind::Text, "0,125\r\n+1.5e-1\r\n -2E0 \r\n", LoadCode::Ok, {0.125, 0.15, -2}},
        {"txt last value without a line end", FileKind::Text, "0.5\r\n0.25", LoadCode::Ok, {0.5, 0.25}},
        {"txt only value without a line end", FileKind::Text, "0.75", LoadCode::Ok, {0.75}},
        {"txt trailing blank line", FileKind::Text, "0.5\r\n   ", LoadCode::Ok, {0.5}},
        {"txt starts with a line end", FileKind::Text, "\r\n0.5\r\n", LoadCode::WrongFile, {}},
        {"txt byte-order mark", FileKind::Text, "\xEF\xBB\xBF" "0.5\r\n", LoadCode::WrongFile, {}},
        {"txt two bytes per character", FileKind::Text, QByteArray("0\0.\0005\0\r\0\n\0", 10), LoadCode::WrongFile, {}},
        {"txt no number", FileKind::Text, "0.5\r\nabc\r\n", LoadCode::WrongFile, {}},
        {"txt only line ends", FileKind::Text, "\r\n\r\n", LoadCode::WrongFile, {}},
        {"txt one byte", FileKind::Text, "5", LoadCode::NotRecognised, {}},
        {"txt value 4", FileKind::Text, "0.5\r\n4\r\n", LoadCode::OutOfRange, {}},
        {"txt value -4", FileKind::Text, "-4.0\r\n", LoadCode::OutOfRange, {}},
        {"txt value 3.9999", FileKind::Text, "3.9999\r\n-3.9999\r\n", LoadCode::Ok, {3.9999, -3.9999}},
        {"txt 512 values", FileKind::Text, Values(512, "\r\n"), LoadCode::Ok, std::vector<double>(512, 0.5)},
        {"txt 513 values", FileKind::Text, Values(513, "\r\n"), LoadCode::TooManyTaps, {}},
        {"csv semicolons on one line", FileKind::Csv, "0.5;0.25;0.125", LoadCode::Ok, {0.5, 0.25, 0.125}},
        {"csv semicolons, one after the last", FileKind::Csv, "0.5;0.25;0.125;", LoadCode::Ok, {0.5, 0.25, 0.125}},
        {"csv semicolons ending in a line end", FileKind::Csv, "0.5;0.25;0.125\r\n", LoadCode::Ok, {0.5, 0.25, 0.125}},
        {"csv commas on one line", FileKind::Csv, "0.5,0.25,0.125", LoadCode::Ok, {0.5, 0.25, 0.125}},
        {"csv commas, no point, no line end", FileKind::Csv, eightBits, LoadCode::NotRecognised, {}},
        {"csv value and comma a line", FileKind::Csv, "0.5,\r\n0.25,\r\n0.125,\r\n", LoadCode::Ok, {0.5, 0.25, 0.125}},
        {"csv value and semicolon a line", FileKind::Csv, "0,5;\r\n0,25;\r\n0,125;\r\n", LoadCode::Ok, {0.5, 0.25, 0.125}},
        {"csv one value a line", FileKind::Csv, "0.5\r\n0.25\r\n0.125\r\n", LoadCode::Ok, {0.5, 0.25, 0.125}},
        {"csv shorter than 10 bytes", FileKind::Csv, "0.5;0.25", LoadCode::NotRecognised, {}},
        {"csv 513 values on one line", FileKind::Csv, Values(513, ";"), LoadCode::TooManyTaps, {}},
        {"csv 513 values, comma a line", FileKind::Csv, Values(513, ",\r\n"), LoadCode::TooManyTaps, {}},
        {"csv out of range", FileKind::Csv, "0.5;0.25;0.125;4.5", LoadCode::OutOfRange, {}},
    };
    for (const TextCase& c : cases) {
        // The 9.0 serves both outcomes: after a success it must be gone, since taps are replaced
        // and not appended to, and after a refusal it must still be there alone.
        std::vector<double> taps = {9.0};
        EXPECT_EQ(ModWizardFIR::ReadCoefficients(c.bytes, c.kind, taps), c.code) << c.name;
        if (c.code == LoadCode::Ok) {
            // An assertion, because the loop below indexes both vectors by one count; a mismatch
            // ends the test before the remaining rows.
            ASSERT_EQ(taps.size(), c.taps.size()) << c.name;
            for (size_t k = 0; k < taps.size(); ++k)
                EXPECT_DOUBLE_EQ(taps[k], c.taps[k]) << c.name << " tap " << k;
        } else {
            EXPECT_EQ(taps, std::vector<double>{9.0}) << c.name << ": a refused file leaves the taps";
        }
    }
}

// Builds a packed file: two little-endian 16-bit numbers, then the encoded record. The first, a,
// announces the record's bytes after its marker, 9 for three taps of 3 bytes; the second is the
// block's length less one. Both are free of the checks a real save would make, so a can disagree
// with the record, and cutBlockBy shortens the block while the header still states its full
// length.
QByteArray PackedFile(int16_t a, const QByteArray& record, int cutBlockBy = 0)
{
    QByteArray block = BlockCodec::Encode(record);
    QByteArray file(4, '\0');
    qToLittleEndian<int16_t>(a, file.data());
    qToLittleEndian<int16_t>(int16_t(block.size() - 1), file.data() + 2);
    return file + block.left(block.size() - cutBlockBy);
}

TEST(CoefficientFile, ReadsPackedFilesAndRefusesDamagedOnes)
{
    // A 256-tap FIR as the channel window saves it reads back tap for tap.
    std::vector<int32_t> words(256);
    // Every seventh value is scaled to -3.5 and the others to 0.3, so large and small taps of both
    // signs occur, all inside the range of -4 to 4.
    for (int k = 0; k < 256; ++k)
        words[size_t(k)] = FirTapWord::Pattern(FirTapWord::FromValue(std::sin(k * 0.1) * (k % 7 == 0 ? -3.5 : 0.3)));
    const QByteArray saved = PackedFirFile::Write(words);
    // The first header number counts bytes, not taps: 256 taps * 3 bytes = 768.
    EXPECT_EQ(qFromLittleEndian<int16_t>(saved.constData()), 768);
    std::vector<double> taps;
    ASSERT_EQ(ModWizardFIR::ReadCoefficients(saved, FileKind::Packed, taps), LoadCode::Ok);
    ASSERT_EQ(taps.size(), 256u);
    // Exact equality holds because the expected value comes from the stored word, already rounded,
    // and not from the sine.
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(taps[size_t(k)], FirTapWord::ToValue(words[size_t(k)])) << k;

    // Tap words read as two's complement.
    const QByteArray three("S\xFF\xFF\xFF\x20\x00\x00\x80\x00\x00", 10);
    ASSERT_EQ(ModWizardFIR::ReadCoefficients(PackedFile(9, three), FileKind::Packed, taps), LoadCode::Ok);
    // Each word is 3 bytes, high byte first, divided by 2^21: FF FF FF is -1 and gives -1/2^21, 20
    // 00 00 is 2^21 and gives 1.0, 80 00 00 is -2^23 and gives -4.0. So a packed file may hold
    // -4.0, which a text file may not.
    EXPECT_EQ(taps, (std::vector<double>{-1.0 / (1 << 21), 1.0, -4.0}));

    struct Damaged {
        const char* name;
        QByteArray file;
        LoadCode code;
    };
    // Apart from the marker, the rows built on the 9 tap bytes of "three" vary only a or the
    // block: 12 asks for more than there is, 6 leaves a tap over, 10 is no multiple of 3 and 2 is
    // less than one tap. The 513-tap row announces 1539 bytes and has them, so only the tap limit
    // can refuse it. The lambdas damage copies, which keeps "saved" whole for the other rows.
    const std::vector<Damaged> damaged = {
        {"marker not S", PackedFile(9, QByteArray("T\x20\x00\x00\x20\x00\x00\x20\x00\x00", 10)), LoadCode::NotRecognised},
        {"record shorter than A", PackedFile(12, three), LoadCode::WrongFile},
        {"block cut short", PackedFile(9, three, 3), LoadCode::WrongFile},
        {"header only", saved.left(4), LoadCode::WrongFile},
        {"three bytes", saved.left(3), LoadCode::WrongFile},
        {"one byte", saved.left(1), LoadCode::NotRecognised},
        {"negative block length", [&] { QByteArray f = saved; qToLittleEndian<int16_t>(-1, f.data() + 2); return f; }(), LoadCode::WrongFile},
        {"block does not decode", [&] { QByteArray f = saved; f[f.size() - 1] = char(f[f.size() - 1] ^ 0x55); return f; }(), LoadCode::WrongFile},
        {"no tap announced", PackedFile(2, three), LoadCode::WrongFile},
        {"a byte after the block", saved + QByteArray(1, '\0'), LoadCode::WrongFile},
        {"a block after the block", saved + saved.mid(4), LoadCode::WrongFile},
        {"A one tap short of the record", PackedFile(6, three), LoadCode::WrongFile},
        {"A not whole taps", PackedFile(10, three), LoadCode::WrongFile},
        {"513 taps announced", PackedFile(3 * 513, QByteArray(1 + 3 * 513, 'S')), LoadCode::TooManyTaps},
    };
    for (const Damaged& c : damaged) {
        // A value other than the fill above; a refusal at whatever stage, even after the block has
        // been decoded, must not have touched it.
        std::vector<double> kept = {7.0};
        EXPECT_EQ(ModWizardFIR::ReadCoefficients(c.file, FileKind::Packed, kept), c.code) << c.name;
        EXPECT_EQ(kept, std::vector<double>{7.0}) << c.name;
    }
}

TEST(CoefficientFile, KindsByExtensionAndTheSizeCap)
{
    // Only the extension counts, in upper or lower case; these paths need not exist.
    EXPECT_EQ(ModWizardFIR::KindOfPath("/a/b.TXT"), FileKind::Text);
    EXPECT_EQ(ModWizardFIR::KindOfPath("/a/b.Csv"), FileKind::Csv);
    EXPECT_EQ(ModWizardFIR::KindOfPath("/a/b.fcz"), FileKind::Packed);
    EXPECT_EQ(ModWizardFIR::KindOfPath("/a/b.dat"), FileKind::None);

    QTemporaryDir dir;
    const QString big = dir.filePath("big.txt");
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Four bytes longer than the cap, the "0.5" and its line end coming after it.
    file.write(QByteArray(ModWizardFIR::MaxTextFileBytes, '\n') + "0.5\n");
    // Closed before the read, since QFile buffers its writes and the reader could otherwise find a
    // shorter file.
    file.close();
    std::vector<double> taps;
    EXPECT_EQ(ModWizardFIR::ReadCoefficientFile(big, FileKind::Text, taps), LoadCode::WrongFile);
    // A file that cannot be opened gets the same code as one over the cap, so callers cannot tell
    // the two apart by it.
    EXPECT_EQ(ModWizardFIR::ReadCoefficientFile(dir.filePath("missing.txt"), FileKind::Text, taps), LoadCode::WrongFile);
}

TEST(CoefficientFile, TakenTapsFillTheBufferUpToItsSize)
{
    // The taps go into state shared by the whole module, which the second call below overwrites.
    ModWizardFIR::TakeTaps(std::vector<double>(300, 0.5));
    EXPECT_EQ(ModWizardFIR::FirTapCount, 300);
    EXPECT_EQ(ModWizardFIR::FirCoefficients[299], 0.5);
    // a design may hand over one more value than a FIR holds: it is kept, not counted
    ModWizardFIR::TakeTaps(std::vector<double>(ModWizardFIR::FirCoefficients.size() + 5, 0.25));
    // Two limits apply to the same call: the count stops at MaxFirTaps, while the buffer is filled
    // to its last place. The five values beyond the buffer's size have nowhere to go.
    EXPECT_EQ(ModWizardFIR::FirTapCount, ModWizardFIR::MaxFirTaps);
    EXPECT_EQ(ModWizardFIR::FirCoefficients.back(), 0.25);
}

} // namespace
