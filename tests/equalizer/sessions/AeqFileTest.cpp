// The stored correction: the amplifier block and the .aeq file byte for byte against fixtures
// written out by hand, round trips through the session writer and reader, and damaged files
// and bad names refused whole.
#include "equalizer/app/EqorraFixture.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/sessions/AeqFile.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/sessions/StoredAeq.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/BlockCodec.h"
#include "support/FullDisk.h"

#include <QDataStream>
#include <QFile>
#include <cstring>

namespace {

namespace S = ModAEQSession;
namespace WR = WorkspaceRecords;

// Little-endian writer for the fixtures: each value as the file lays it out.
struct Le {
    // Bytes written so far. Each writer appends here and returns the object itself, so a section
    // of the file reads as one chain of calls.
    QByteArray b;
    // Keeps the low 16 bits, so a negative value comes out in two's complement: -1 is FF FF, the
    // form in which the fixture writes its -1 words.
    Le& i16(int v)
    {
        b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
        return *this;
    }
    // The parameter is 64 bits wide so that a size can be passed without narrowing. The low four
    // bytes are stored, low byte first: -5 becomes FB FF FF FF.
    Le& i32(int64_t v)
    {
        for (int k = 0; k < 4; ++k)
            b.append(char((v >> (8 * k)) & 0xFF));
        return *this;
    }
    Le& f64(double v)
    {
        // The bits are copied into an integer and shifted out low byte first, so the fixture does
        // not depend on the byte order of the machine running the test.
        uint64_t bits = 0;
        std::memcpy(&bits, &v, 8);
        for (int k = 0; k < 8; ++k)
            b.append(char((bits >> (8 * k)) & 0xFF));
        return *this;
    }
    Le& array(std::initializer_list<double> values)
    {
        // Arrays are preceded by their last index, not their count: {0.5, -0.25} writes 1 and then
        // 16 bytes. A single 0 takes 12 bytes in all, and an empty list would write -1.
        i32(int64_t(values.size()) - 1);
        for (double v : values)
            f64(v);
        return *this;
    }
    // A grid section of empty rows.
    Le& grid(int rows)
    {
        // Ten bytes of header, twelve per row for six zero words, and six bytes of trailer ending
        // in the last row index. The numbers here must follow AeqFile's table layout, as the byte
        // comparison covers them too.
        i16(1).i32(rows).i32(0);
        for (int r = 0; r < rows; ++r)
            i16(0).i16(0).i16(0).i16(0).i16(0).i16(0);
        return i16(-1).i16(-1).i16(rows - 1);
    }
};

AeqFile::Settings FreshSettings()
{
    // Settings whose tables have the sizes the file layout expects. Dimension takes the last row
    // index, so Dimension(9) matches grid(10) in the handwritten file and Dimension(39) matches
    // grid(40).
    AeqFile::Settings s;
    s.target.eqTable.Dimension(9);
    s.target.segTable.Dimension(39);
    // Three parallel lists of one entry each. The file stores a single last index for all three,
    // so they must stay equally long.
    s.target.segments = {{-1}, {0}, {0}};
    s.postTarget.table.Dimension(9);
    s.magn.table.Dimension(9);
    s.phase.table.Dimension(9);
    s.smoothMagn = {{{0}, {24000}, {0}}, {}};
    s.smoothMagn.table.Dimension(30);
    // Copied after the table has been dimensioned; copied earlier, the phase settings would lack
    // the 31 rows that the handwritten file has for both.
    s.smoothPhase = s.smoothMagn;
    return s;
}

AeqFile::Image SmallImage()
{
    AeqFile::Image image;
    // Three arbitrary bytes suffice: Encode and Decode carry the encoded block through as it is,
    // without unpacking it. Its length also fixes the offsets patched in
    // DamagedFilesAreRefusedWhole.
    image.encodedBlock = QByteArray("abc");
    image.ir = WR::IrImage{{1, 2}, {3, 4}, {5, 6}, QStringLiteral("Mic")};
    image.responses.irCTime = {0.5, -0.25};
    image.responses.irCTimeFirst = -0.01;
    image.responses.irTimeLast = 0.2;
    image.settings = FreshSettings();
    image.settings.target.fileName = QStringLiteral("Warm");
    image.settings.iir.ResetUnusedFilters = 1;
    return image;
}

// The same image written out by hand, section after section.
QByteArray SmallImageByHand()
{
    // Spelled out in literal values rather than taken from the image, so a wrong order or width in
    // Encode shows up as a difference. A change to SmallImage or FreshSettings has to be repeated
    // here by hand.
    Le f;
    f.i16(20).i32(2);                                   // 1-2: version, block's last index
    f.b.append("abc");                                  // 3
    // One last index, 1, serves the three lists of two values, which follow one after another: 4 +
    // 48 bytes.
    f.i32(1).f64(1).f64(2).f64(3).f64(4).f64(5).f64(6); // 4: the response
    // Text is a 16-bit length followed by 16-bit characters, so "Mic" takes 8 bytes.
    f.i16(3).i16('M').i16('i').i16('c');
    f.array({0.5, -0.25}).f64(-0.01);                   // 5.1, 5.2
    // Responses the image leaves unset are still written as arrays with one entry 0, not as empty
    // ones.
    for (int k = 0; k < 6; ++k)                          // 5.3 - 5.8
        f.array({0});
    f.array({0}).f64(0);                                // 5.9, 5.10
    f.array({0}).f64(0);                                // 5.11, 5.12
    for (int k = 0; k < 8; ++k)                          // 5.13 - 5.20
        f.array({0});
    f.f64(0).f64(0.2);                                  // 5.21
    f.f64(180).f64(-180).f64(180).f64(-180);            // 5.22
    f.i16(2).i16(0).i16(0).i16(0).i16(0).i16(0).i16(0); // 6: view
    f.i32(0).i32(0).f64(20);                            // 7: main
    f.i16(-1).f64(-0.02).f64(0.1).f64(0).f64(0).f64(-0.005).f64(0.005).f64(0).f64(0).f64(25).f64(0);  // 8
    f.i32(512).f64(5).i16(0).i16(0).i16(-1).i16(-1).i16(-1);          // 9: FIR
    f.i32(96000).i32(10).f64(15).f64(-15);                            // 10: IIR
    f.i16(-1).f64(0).i32(0);                                          // 11: target
    for (int k = 0; k < 10; ++k)                                      // 12
        f.i16(0).i32(0).f64(0).f64(0).f64(0.5);
    f.grid(10).grid(40);                                              // 13, 14
    f.i16(0).i16(0).i16(4).i16('W').i16('a').i16('r').i16('m');      // 15
    // The last index 0 shared by the three segment lists, then one value from each: -1, 0, 0.
    f.i32(0).f64(-1).f64(0).f64(0);                                   // 16
    for (int k = 0; k < 10; ++k)                                      // 17
        f.i16(0).i32(0).f64(0).f64(0).f64(0.5);
    f.grid(10).i16(0).i16(0).i16(0);                                  // 18, 19
    for (int c = 0; c < 2; ++c) {                                     // 20 - 23
        f.i16(-1).i16(-1).i16(0).f64(300).f64(8000);
        for (int k = 0; k < 10; ++k)
            f.f64(1000).f64(0.333).f64(100);
        f.grid(10);
    }
    // Magnitude and phase smoothing, identical because FreshSettings copies one to the other: a
    // shared last index, one value per segment list, then the 31-row table.
    for (int c = 0; c < 2; ++c)                                       // 24, 25
        f.i32(0).f64(0).f64(24000).f64(0).grid(31);
    f.i16(1);                                                         // 26
    return f.b;
}

TEST(AeqBlock, BlockIsLaidOutByteForByte)
{
    // Three taps and two bands, each kind with distinct values, so that a swapped table or byte
    // order changes the expected block.
    AeqFile::BlockContent c;
    c.channel = 5;
    c.stamp = QDateTime(QDate(2024, 3, 5), QTime(9, 7));
    c.correctionType = 2;
    c.taps = {1.0, -1.0, 2.0};
    c.frequencies = {1000, 20000};
    c.gains = {20, 40};
    c.qs = {16, 30};
    // The block has a fixed size and starts as zeros, so bytes not named below are also checked to
    // be zero.
    QByteArray expected(13312, '\0');
    // Multi-byte numbers are stored high byte first: the year 2024 is 07 E8 at 4. The tap count is
    // at 8, followed by 3 bytes per tap, where 1.0 is 0x200000. The band count is at 12298.
    // Frequencies are split into a table of high bytes at 12300 and one of low bytes at 12350, so
    // 20000 (0x4E20) puts 4E at 12301 and 20 at 12351. Q values start at 12400 and gains at 12450.
    const std::pair<int, int> set[] = {{0, 33},       {1, 5},        {2, 5},        {3, 3},         {4, 0x07},
                                       {5, 0xE8},     {6, 9},        {7, 7},        {9, 3},         {10, 0x20},
                                       {13, 0xE0},    {16, 0x40},    {12299, 2},    {12300, 0x03},  {12301, 0x4E},
                                       {12350, 0xE8}, {12351, 0x20}, {12400, 16},   {12401, 30},    {12450, 20},
                                       {12451, 40}};
    for (auto [at, value] : set)
        expected[at] = char(value);
    EXPECT_EQ(AeqFile::BuildBlock(c).toHex(), expected.toHex());

    // FIR only: no bands; IIR only: no taps; +4.0 after scaling keeps the largest positive word
    c.correctionType = 0;
    c.taps = {8.0, -2.0};
    QByteArray fir = AeqFile::BuildBlock(c);
    // Two taps, then two words. Both taps are halved: 8.0 becomes 4.0, which would be 0x800000 and
    // read as negative in 24 bits, so it is held at 0x7FFFFF; -2.0 becomes -1.0, or 0xE00000.
    EXPECT_EQ(fir.mid(8, 8).toHex(), "00027fffffe00000");
    // 202 bytes are the 2-byte band count and four tables of 50 bytes. The bands are still set in
    // the content, so the correction type alone keeps them out.
    EXPECT_EQ(fir.mid(12298, 202), QByteArray(202, '\0'));
    c.correctionType = 1;
    QByteArray iir = AeqFile::BuildBlock(c);
    // 12290 bytes are the 2-byte tap count and room for 4096 taps of 3 bytes.
    EXPECT_EQ(iir.mid(8, 12290), QByteArray(12290, '\0'));
    EXPECT_EQ(iir.mid(12298, 2).toHex(), "0002");

    // counts capped at the tables
    c.correctionType = 2;
    // More entries than fit: 5000 taps against 4096 (0x1000) and 60 bands against 50 (0x32).
    // Uncapped taps would run over the band tables, and uncapped gains past 12500.
    c.taps.assign(5000, 0.001);
    c.frequencies.assign(60, 100);
    c.gains.assign(60, 30);
    c.qs.assign(60, 10);
    const QByteArray full = AeqFile::BuildBlock(c);
    EXPECT_EQ(full.size(), 13312);
    EXPECT_EQ(full.mid(8, 2).toHex(), "1000");
    EXPECT_EQ(full.mid(12298, 2).toHex(), "0032");
    EXPECT_EQ(full.mid(12500), QByteArray(812, '\0'));
    const auto read = AeqFile::ReadBlock(full);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->tapWords.size(), 4096u);
    EXPECT_EQ(read->frequencies.size(), 50u);
}

TEST(AeqBlock, ReaderTakesWordsAsStoredAndRefusesForeignBlocks)
{
    QByteArray b(13312, '\0');
    b[0] = 33;
    b[9] = 1;
    // The word FF FF FF comes back as 16777215, not -1: the reader does not extend the sign, so
    // stored taps are compared as unsigned 24-bit values.
    b[10] = b[11] = b[12] = char(0xFF);
    b[4] = char(0x07);
    b[5] = char(0xE8);
    const auto read = AeqFile::ReadBlock(b);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->tapWords, std::vector<int32_t>{16777215});
    EXPECT_EQ(read->frequencies, std::vector<int32_t>{0});   // no bands: one entry 0
    EXPECT_EQ(read->year, 2024);
    b[9] = 0;
    // With a tap count of 0 the reader supplies one tap of 1.0, so the list is not empty, and the
    // bytes still lying at 10 to 12 are ignored.
    EXPECT_EQ(AeqFile::ReadBlock(b)->tapWords, std::vector<int32_t>{0x200000});   // a unit impulse

    // Each block below breaks one condition by the smallest step: 4097 taps, 51 bands, marker 34
    // instead of 33, and one byte short of 13312.
    QByteArray tooMany = b;
    tooMany[8] = 0x10;
    tooMany[9] = 1;     // 4097 taps
    QByteArray bands = b;
    bands[12299] = 51;
    QByteArray marker = b;
    marker[0] = 34;
    for (const QByteArray& bad : {tooMany, bands, marker, b.left(13311)})
        EXPECT_FALSE(AeqFile::ReadBlock(bad));
}

TEST(AeqFileLayout, FileIsWrittenSectionBySectionAndReadBack)
{
    const AeqFile::Image image = SmallImage();
    const QByteArray hand = SmallImageByHand();
    const QByteArray written = AeqFile::Encode(image);
    // Compared ahead of the content, so that a missing or surplus field shows as a plain
    // difference in length.
    EXPECT_EQ(written.size(), hand.size());
    EXPECT_EQ(written.toHex(), hand.toHex());
    // 10 bytes of header, 10 rows of 12 bytes and 6 bytes of trailer.
    EXPECT_EQ(Le().grid(10).b.size(), 136);   // ten rows of three empty texts

    const auto back = AeqFile::Decode(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->encodedBlock, image.encodedBlock);
    EXPECT_EQ(back->ir, image.ir);
    EXPECT_EQ(back->responses, image.responses);
    EXPECT_EQ(back->settings, image.settings);
}

TEST(AeqFileLayout, DamagedFilesAreRefusedWhole)
{
    const QByteArray good = AeqFile::Encode(SmallImage());
    // Overwrites bytes in place, keeping the length, so one field goes wrong while the rest of the
    // file stays as it was.
    auto patched = [&](int at, const QByteArray& bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    // Encode writes oversized tables without complaint; the limits are enforced on reading, which
    // is why these two images can be turned into test files.
    AeqFile::Image wideTable = SmallImage();
    wideTable.settings.target.segTable.Dimension(40);          // one row more than the editor has
    AeqFile::Image longSegments = SmallImage();
    // 32 entries are one more than the 31 rows of the smoothing table. All three lists grow
    // together because they share one stored count.
    longSegments.settings.smoothMagn.segments = {std::vector<double>(32, 0), std::vector<double>(32, 0),
                                                 std::vector<double>(32, 0)};
    // Offsets follow from SmallImage: version at 0, block index at 2, three block bytes at 6,
    // response index at 9, and the first array at 69, after 4 + 48 + 8 bytes. The huge values also
    // probe the arithmetic: 0x7FFFFFFF plus one overflows 32 bits, as does 0x10000000 times 8
    // bytes. An empty file counts as a wrong version, since there is no version to read.
    const struct {
        const char* name;
        QByteArray bytes;
        AeqFile::ReadError error;
    } cases[] = {
        {"version 19", patched(0, Le().i16(19).b), AeqFile::ReadError::WrongVersion},
        {"version 21", patched(0, Le().i16(21).b), AeqFile::ReadError::WrongVersion},
        {"empty", QByteArray(), AeqFile::ReadError::WrongVersion},
        {"block longer than the file", patched(2, Le().i32(0x7FFFFFFF).b), AeqFile::ReadError::Damaged},
        {"negative block length", patched(2, Le().i32(-5).b), AeqFile::ReadError::Damaged},
        {"response longer than the file", patched(9, Le().i32(100000000).b), AeqFile::ReadError::Damaged},
        {"first array longer than the file", patched(9 + 4 + 48 + 8, Le().i32(0x10000000).b), AeqFile::ReadError::Damaged},
        {"cut in the middle", good.left(good.size() / 2), AeqFile::ReadError::Damaged},
        {"one byte short", good.left(good.size() - 1), AeqFile::ReadError::Damaged},
        {"segment table too large", AeqFile::Encode(wideTable), AeqFile::ReadError::Damaged},
        {"smoothing segments too many", AeqFile::Encode(longSegments), AeqFile::ReadError::Damaged},
    };
    for (const auto& c : cases) {
        // Starts as None, so a refusal that leaves the reason unset fails the comparison.
        AeqFile::ReadError error = AeqFile::ReadError::None;
        EXPECT_FALSE(AeqFile::Decode(c.bytes, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(SessionNames, OnlyPlainComponentsAreNames)
{
    // Names become path components, hence no separators, colons, control characters or dot names.
    // A single inner dot passes but two in a row do not, and the length limit lies between 100 and
    // 101.
    const struct {
        QString name;
        bool valid;
    } cases[] = {{"", false},          {".", false},          {"..", false},          {"a/b", false},
                 {"a\\b", false},      {"c:x", false},        {"tab\there", false},   {QString(101, 'x'), false},
                 {" lead", false},     {"Session 1", true},   {"a.b", true},          {QString::fromUtf8("Raum ä"), true},
                 {QString(100, 'x'), true}, {"a..b", false}};
    for (const auto& c : cases)
        EXPECT_EQ(S::IsValidName(c.name), c.valid) << c.name.toStdString();
}

class SessionFilesTest : public EqorraFixture {
protected:
    void SetUp() override
    {
        EqorraFixture::SetUp();
        // mkpath creates missing parents as well, so the sessions folder itself exists before a
        // test puts a link into it.
        QDir().mkpath(S::SessionsFolder() + "/One");
        QDir().mkpath(ModAEQProject::TmpPath(QString()));
    }
};

TEST_F(SessionFilesTest, PathsStayBelowTheWorkFolderLinksIncluded)
{
    QTemporaryDir outside;
    // The link's name is a valid session name; what disqualifies it is that its target lies
    // outside the work folder.
    ASSERT_TRUE(QFile::link(outside.path(), S::SessionsFolder() + "/Away"));
    EXPECT_EQ(S::EntryPath("One", "Warm"), S::SessionsFolder() + "/One/Warm");
    // An empty path is the refusal. Callers have to check for it before appending an extension.
    EXPECT_TRUE(S::EntryPath("Away", "Warm").isEmpty());
    EXPECT_TRUE(S::EntryPath("..", "Warm").isEmpty());
    EXPECT_TRUE(S::EntryPath("One", "../../x").isEmpty());
    // Listing goes by name and does not follow the links, so "Away" appears here although
    // EntryPath refuses to build a path through it.
    S::LoadSessionList();
    EXPECT_EQ(S::SessionNames, (QStringList{"Away", "One"}));
}

TEST_F(SessionFilesTest, StoredCorrectionComesBackAsWrittenAndAFailedWriteKeepsTheOldFile)
{
    // The response is saved first because the record includes it: its name, "Room", is expected
    // back from the stored file below.
    ASSERT_TRUE(ModAEQProject::SaveIrTmp("Room", {100, 200}, {-3, -4}, {10, 20}));
    ModMain::AeqChannel = 9;
    DesignPage::MainSettings.SetCorrectionType(2);
    DesignPage::CorrectionOptions::AeqFirTaps = {1.0, -0.5, 0.25};
    DesignPage::CorrectionOptions::AeqIirFrequencies = {1000};
    DesignPage::CorrectionOptions::AeqIirGains = {34};
    DesignPage::CorrectionOptions::AeqIirQs = {12};
    // The path carries no extension: BuildAeqRecord adds ".aeq" itself, while ReadStoredAeq wants
    // the full file name.
    const QString path = S::EntryPath("One", "First");
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(S::BuildAeqRecord(path)) << S::LastError.toStdString();
    ASSERT_TRUE(S::ReadStoredAeq(path + ".aeq", "t"));
    EXPECT_TRUE(StoredAeq::Valid);
    // Taps are held as 24-bit words with 1.0 at 0x200000: -0.5 is -0x100000, stored as 0xF00000,
    // and 0.25 is 0x080000.
    EXPECT_EQ(StoredAeq::Taps, (std::vector<int32_t>{0x200000, 0xF00000, 0x080000}));
    EXPECT_EQ(StoredAeq::Frequencies, std::vector<int32_t>{1000});
    EXPECT_EQ(StoredAeq::Gains, std::vector<int32_t>{34});
    EXPECT_EQ(StoredAeq::Qs, std::vector<int32_t>{12});
    EXPECT_EQ(StoredAeq::StoredAeqInfo.correctionType, 2);
    EXPECT_EQ(StoredAeq::StoredAeqInfo.year, before.date().year());
    EXPECT_EQ(StoredAeq::StoredIr.name, "Room");
    EXPECT_EQ(StoredAeq::LoadedAeqRecord.view.Channel, 9);
    AeqFile::Image current;
    // Builds an image from the live state, unchanged since the save, so equality shows that the
    // settings survived the file.
    ASSERT_TRUE(S::CurrentImage(current));
    EXPECT_EQ(StoredAeq::LoadedAeqRecord, current.settings);

    // a damaged entry empties what was held and says so
    QFile file(path + ".aeq");
    // ReadWrite keeps the existing content, where WriteOnly alone would truncate it. The file is
    // then cut by three bytes and closed before it is read again.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.resize(file.size() - 3);
    file.close();
    EXPECT_FALSE(S::ReadStoredAeq(path + ".aeq", "t"));
    EXPECT_FALSE(StoredAeq::Valid);
    // After a failed read the taps fall back to a unit impulse rather than an empty list, the same
    // result ReadBlock gives for a block without taps.
    EXPECT_EQ(StoredAeq::Taps, std::vector<int32_t>{0x200000});
    EXPECT_EQ(StoredAeq::StoredAeqInfo, StoredAeq::Info{});
    EXPECT_FALSE(boxes.shown.empty());

    // a full disk: the save fails with a reason and the old file stays whole
    FullDisk disk;
    // The old file has to be written before the disk is filled; afterwards there would be no room
    // for it.
    ASSERT_TRUE(disk.Put("Old.aeq", "previous"));
    disk.Fill();
    const QString target = disk.filePath("Old");
    EXPECT_FALSE(S::BuildAeqRecord(target));
    EXPECT_FALSE(S::LastError.isEmpty());
    // The earlier content must survive the failed save, so the new file may not be written
    // directly over the old one.
    EXPECT_EQ(disk.Contents("Old.aeq"), "previous");
}

TEST_F(SessionFilesTest, ProjectCorrectionIsCheckedAgainstTheChannel)
{
    ASSERT_TRUE(ModAEQProject::SaveIrTmp("Room", {100}, {-3}, {10}));
    // a FIR-only correction needs a channel that takes FIR; more bands than the channel has are refused
    const struct {
        // The correction type, what the channel allows, and the tap and band counts; the key names
        // the expected refusal, and an empty key means accepted. Type 0 (FIR) and type 2 (both)
        // need 2 from the channel, type 1 (IIR) at least 1.
        int type, allowed, taps, bands;
        const char* key;
    } cases[] = {{0, 1, 100, 0, "StrMsgBox_11"}, {0, 0, 100, 0, "StrMsgBox_11"}, {0, 2, 100, 0, ""},
                 {1, 0, 0, 3, "StrMsgBox_12"},   {1, 1, 0, 3, ""},              {2, 1, 100, 3, "StrMsgBox_13"},
                 {2, 2, 513, 3, "StrMsgBox_15"}, {2, 2, 512, 9, "StrMsgBox_16"}, {1, 2, 0, 8, ""}};
    // The last two arguments are the channel's limits, 512 taps and 8 bands. Reaching a limit is
    // allowed, as with 8 bands in the last case; 513 taps or 9 bands are refused, each with its
    // own key.
    for (const auto& c : cases)
        EXPECT_EQ(S::RefusalKey(c.type, c.allowed, c.taps, c.bands, 512, 8), QString::fromLatin1(c.key)) << c.type << c.allowed;
}

} // namespace
