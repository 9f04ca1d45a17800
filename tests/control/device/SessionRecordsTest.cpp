// Stored forms of the session and project files: texts, encoded blocks, curves, group records,
// the small session files and the device list as a whole, byte for byte where the layout is
// fixed, and refusal of short or inconsistent input.
#include "DeviceFlowFixture.h"

#include "control/device/FileRecords.h"
#include "amp/RecordText.h"

#include <QBuffer>

namespace {

using FileRecords::IndexWidth;

// Runs a writer against an in-memory stream and returns the bytes it produced.
// FileRecords::Prepare sets the stream up here and in ReadFrom alike, so both directions work
// under the same stream settings.
QByteArray Written(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    FileRecords::Prepare(out);
    write(out);
    return bytes;
}

template <typename Read>
bool ReadFrom(const QByteArray& bytes, Read&& read)
{
    // QBuffer takes a non-const pointer, hence the cast; opened ReadOnly, it leaves the caller's
    // bytes unchanged. The result is the reader's own verdict, and bytes left over after it are
    // not noticed here.
    QBuffer buffer(const_cast<QByteArray*>(&bytes));
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    FileRecords::Prepare(in);
    return read(in);
}

// Low byte first. The uint8_t casts keep a byte above 127 from being sign-extended before the two
// are joined: 0xFF, 0xFF gives 65535, which becomes -1 as int16_t. The caller must know that at +
// 1 is still inside the array.
int16_t Int16At(const QByteArray& bytes, int at) { return int16_t(uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8)); }

TEST(FileRecords, TextsAreLengthAndWindows1252Bytes)
{
    // The length counts stored bytes, not UTF-8 ones: ü is two bytes in the literal but the single
    // byte 0xFC in the record, so the prefix is 5.
    EXPECT_EQ(Written([](QDataStream& o) { RecordText::Write(o, QString::fromUtf8("Bühne")); }),
              Bytes({5, 0, 'B', 0xFC, 'h', 'n', 'e'}));
    QString text;
    EXPECT_TRUE(ReadFrom(Bytes({2, 0, 'O', 'K'}), [&](QDataStream& in) { return RecordText::Read(in, text); }));
    EXPECT_EQ(text, QStringLiteral("OK"));
    // Three ways to run short: a length of 3 with two characters behind it, a length with both
    // bytes 0xFF and no text at all, and half a length field.
    for (const QByteArray& bad : {Bytes({3, 0, 'O', 'K'}), Bytes({0xFF, 0xFF}), Bytes({1})})
        EXPECT_FALSE(ReadFrom(bad, [&](QDataStream& in) { return RecordText::Read(in, text); }));
}

TEST(FileRecords, EncodedBlocksCarryBothLastIndexesAndRefuseAnythingElse)
{
    QByteArray plain(4096, '\0');
    // Keeps the low byte of i * 7, for example 37 * 7 = 259 gives 3. As 7 is odd, all 256 byte
    // values occur before the pattern repeats.
    for (int i = 0; i < plain.size(); ++i)
        plain[i] = char(i * 7);
    const QByteArray stored = Written([&](QDataStream& o) { FileRecords::WriteEncodedBlock(o, plain, IndexWidth::Bits16); });
    // The header holds last indexes, not sizes. With 4 header bytes and N encoded bytes the file
    // is N + 4 long, so the last encoded index N - 1 equals size - 5; the plain block's 4096 bytes
    // give 4095.
    EXPECT_EQ(Int16At(stored, 0), stored.size() - 5);
    EXPECT_EQ(Int16At(stored, 2), 4095);

    QByteArray back;
    EXPECT_TRUE(ReadFrom(stored, [&](QDataStream& in) { return FileRecords::ReadEncodedBlock(in, IndexWidth::Bits16, 4096, back); }));
    EXPECT_EQ(back, plain);

    QByteArray corrupt = stored;
    // Offset 10 lies past the 4 header bytes, so the lengths still agree and only the encoded data
    // is wrong. XOR with a nonzero value is certain to change the byte.
    corrupt[10] = char(corrupt[10] ^ 0x5A);
    const QByteArray cases[] = {stored.left(stored.size() - 1), corrupt};
    for (const QByteArray& bad : cases)
        EXPECT_FALSE(ReadFrom(bad, [&](QDataStream& in) { return FileRecords::ReadEncodedBlock(in, IndexWidth::Bits16, 4096, back); }));
    // A block of another size is not the block asked for.
    EXPECT_FALSE(ReadFrom(stored, [&](QDataStream& in) { return FileRecords::ReadEncodedBlock(in, IndexWidth::Bits16, 2304, back); }));

    const QByteArray wide = Written([&](QDataStream& o) { FileRecords::WriteEncodedBlock(o, plain, IndexWidth::Bits32); });
    // Only the two header indexes grow, from 2 to 4 bytes each; the encoded data keeps its length.
    EXPECT_EQ(wide.size(), stored.size() + 4);
    EXPECT_TRUE(ReadFrom(wide, [&](QDataStream& in) { return FileRecords::ReadEncodedBlock(in, IndexWidth::Bits32, 4096, back); }));
}

TEST(FileRecords, CurvesHaveTheirArrayHeaderAndZeroCurvesTakeNoStorage)
{
    ModImportFdt::ImportedCurve curve(8193, 0.0f);
    curve[1] = 1.0f;
    curve[8192] = -2.5f;
    const QByteArray stored = Written([&](QDataStream& o) { FileRecords::WriteCurve(o, curve); });
    // 10 header bytes and 8193 floats of 4 bytes: 10 + 32772 = 32782.
    ASSERT_EQ(stored.size(), 32782);
    // The header is 1 as a 16-bit word, then 8193 (0x2001, low byte first), then zeros up to byte
    // 10. The first value, 0.0f, follows, and then 1.0f as 00 00 80 3F.
    EXPECT_EQ(stored.left(18), Bytes({1, 0, 0x01, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}));

    ModImportFdt::ImportedCurve back;
    EXPECT_TRUE(ReadFrom(stored, [&](QDataStream& in) { return FileRecords::ReadCurve(in, back); }));
    EXPECT_EQ(back, curve);

    // An empty curve is written at full length as zeros, so each curve has the same size in the
    // file. Reading turns all zeros back into an empty curve, which here also has to drop the 8193
    // values left in back.
    const QByteArray flat = Written([](QDataStream& o) { FileRecords::WriteCurve(o, {}); });
    EXPECT_EQ(flat.mid(10), QByteArray(32772, '\0'));
    EXPECT_TRUE(ReadFrom(flat, [&](QDataStream& in) { return FileRecords::ReadCurve(in, back); }));
    EXPECT_TRUE(back.empty());

    QByteArray badHeader = stored;
    // Makes the stored count 0x2002, 8194 instead of 8193.
    badHeader[2] = 0x02;
    EXPECT_FALSE(ReadFrom(badHeader, [&](QDataStream& in) { return FileRecords::ReadCurve(in, back); }));
}

TEST(FileRecords, GroupRecordTakes16466BytesAfterItsName)
{
    GroupRecord g;
    g.Name = QStringLiteral("FOH");
    g.Used = -1;
    g.EditorOpen = -1;
    g.WindowHandle = 77;
    g.FilterType[0] = 3;
    g.Gain = 131;
    g.DelaySamples = 5;
    g.Member[9] = -1;                    // device 2, input 1
    g.Row[9] = 0;
    g.PeqCount = 2;
    g.FilterBandMap[1][9] = 4;
    g.SyncFlag[9] = -1;

    const QByteArray stored = Written([&](QDataStream& o) { GroupRecordIO::Write(o, g); });
    // Two length bytes, the three letters of the name, then the fixed part; every offset below
    // counts from body, where that part begins.
    ASSERT_EQ(stored.size(), 2 + 3 + GroupRecordIO::BytesAfterName);
    const int body = 5;
    EXPECT_EQ(Int16At(stored, body), -1);
    EXPECT_EQ(uint8_t(stored[body + 12 + 2]), 3);                     // filter 0's type
    // Membership is stored twice. This table steps by device first, 64 words to a channel: device
    // 2, channel 1 is word 66, at 78 + 132 = 210. The next table holds the same member under its
    // slot, 9.
    EXPECT_EQ(Int16At(stored, body + 78 + 2 * (2 + 64 * 1)), -1);     // by device and channel
    EXPECT_EQ(Int16At(stored, body + 1102 + 2 * 9), -1);             // by slot
    EXPECT_EQ(Int16At(stored, body + 2126 + 2 * 9), 0);              // its list row
    EXPECT_EQ(Int16At(stored, body + 2126 + 2 * 10), GroupRecord::BlankRow);
    EXPECT_EQ(Int16At(stored, body + 2126 + 2 * 300), GroupRecord::NotListed);   // beyond the 256 slots
    EXPECT_EQ(Int16At(stored, body + 3150), 2);
    // The slot runs fastest: each filter's map takes 512 words, so entry [1][9] is word 521.
    EXPECT_EQ(Int16At(stored, body + 3152 + 2 * (9 + 512)), 4);
    EXPECT_EQ(Int16At(stored, body + 15440 + 2 * 9), -1);
    // The last word of the record: 16464 + 2 = 16466.
    EXPECT_EQ(Int16At(stored, body + 16464), 2);

    GroupRecord back;
    EXPECT_TRUE(ReadFrom(stored, [&](QDataStream& in) { return GroupRecordIO::Read(in, back); }));
    EXPECT_EQ(back.Name, g.Name);
    EXPECT_EQ(back.Member, g.Member);
    EXPECT_EQ(back.Row, g.Row);
    EXPECT_EQ(back.FilterBandMap, g.FilterBandMap);
    EXPECT_EQ(back.SyncFlag, g.SyncFlag);
    EXPECT_EQ(back.Gain, 131);
    // Window state is not carried over.
    EXPECT_EQ(back.EditorOpen, 0);
    // The group was written with 77 here, so 255 comes from the reader.
    EXPECT_EQ(back.WindowHandle, 255);
    EXPECT_FALSE(ReadFrom(stored.left(stored.size() - 1), [&](QDataStream& in) { return GroupRecordIO::Read(in, back); }));
}

TEST(FileRecords, SmallSessionFiles)
{
    std::array<ModMonitoring::MonitoringStateRecord, 33> state{};
    state[1] = {-1, 0};
    state[32] = {0, -1};
    const QByteArray monitoring = FileRecords::MonitoringStateBytesOf(state);
    // 32 records of two 16-bit words. Element 0 of the array is not stored: the file begins with
    // state[1] and ends with state[32].
    ASSERT_EQ(monitoring.size(), 128);
    EXPECT_EQ(monitoring.left(4), Bytes({0xFF, 0xFF, 0, 0}));
    EXPECT_EQ(monitoring.right(4), Bytes({0, 0, 0xFF, 0xFF}));
    std::array<ModMonitoring::MonitoringStateRecord, 33> back{};
    EXPECT_TRUE(FileRecords::ReadMonitoringState(monitoring, back));
    EXPECT_EQ(back[32].LogOpen, -1);
    EXPECT_FALSE(FileRecords::ReadMonitoringState(monitoring.left(127), back));

    ModMonitoring::TraceSelection s;
    s.Visible[0] = -1;
    s.Position[0] = 3;
    s.Selector = 7;
    s.Protection[3] = -1;
    s.StandbySelector = 9;
    const QByteArray trace = FileRecords::TraceSelectionBytesOf(s);
    ASSERT_EQ(trace.size(), 60);
    // Visible and Position alternate word by word instead of forming two separate arrays.
    EXPECT_EQ(trace.left(4), Bytes({0xFF, 0xFF, 3, 0}));
    EXPECT_EQ(Int16At(trace, 48), 7);
    EXPECT_EQ(Int16At(trace, 56), -1);
    EXPECT_EQ(Int16At(trace, 58), 9);

    EXPECT_EQ(FileRecords::ViewSelectionBytesOf(ModVar::ViewSelections).size(), 9504);
}

class DeviceList : public DeviceFlow {};

TEST_F(DeviceList, WholeFileParsesBackAndHoldsNoAmplifierCodes)
{
    ListLan(1, 37);
    ModVar::DeviceStates[1].StoredProgramNames[3] = QStringLiteral("SPEECH");
    ModVar::DeviceStates[1].Tap(2, 5) = 12345;
    ModImportFdt::ImportedMagnitude[1][4].assign(8193, 0.5f);
    ModMonitor::MeterTapIn[1] = 2;
    ModGroup::Groups[3].Used = -1;
    ModGroup::Groups[3].Name = QStringLiteral("FILLS");
    ModGroup::GroupWindowTop[3] = 1220;
    ModMonitor::MeterWindowWidth = 4000;
    // Nonzero digits, so that the zeros checked below cannot simply be bytes that were never
    // filled.
    for (int i = 0; i < 6; ++i)
        ModVar::InfoByte(1, InfoField::AdminPassword, 0, i) = '7';

    const QByteArray session = DeviceListFile::Write(DeviceListFile::Kind::Session);
    // Flat curves count in full too: 32 * 32 * 32782 is 33,568,768 bytes before anything else.
    EXPECT_GT(session.size(), 32 * 32 * 32782);
    EXPECT_EQ(Int16At(session, 0), 49);
    EXPECT_EQ(Int16At(session, 2), 32);

    DeviceListFile::Content content;
    ASSERT_EQ(DeviceListFile::Parse(session, DeviceListFile::Kind::Session, content), DeviceListFile::ParseResult::Ok);
    ASSERT_EQ(content.devices.size(), 32u);
    // The parsed devices count from 0, so slot 1 is element 0; the groups keep their own index, 3
    // here.
    const auto& first = *content.devices[0];
    EXPECT_EQ(first.conn.UniqueId, Conn(1).UniqueId);
    EXPECT_EQ(first.state.StoredProgramNames[3], QStringLiteral("SPEECH"));
    EXPECT_EQ(first.state.Tap(2, 5), 12345);
    EXPECT_EQ(first.magnitude[4].size(), 8193u);
    EXPECT_TRUE(first.magnitude[5].empty());
    EXPECT_EQ(first.meterTapIn, 2);
    EXPECT_EQ(content.groups[3]->record.Name, QStringLiteral("FILLS"));
    EXPECT_EQ(content.groups[3]->top, 1220);
    EXPECT_EQ(content.meterWidth, 4000);
    EXPECT_EQ(first.blocks.mid(39, 6), QByteArray(6, '\0'));
    EXPECT_EQ(first.blocks.mid(48, 6), QByteArray(6, '\0'));
    EXPECT_EQ(first.blocks.mid(180, 6), QByteArray(6, '\0'));
    // The 2304 parameter bytes follow the first 192 and must match the device's encoded block, so
    // the blanking above leaves them untouched.
    EXPECT_EQ(first.blocks.mid(192, 2304), EncodedParams(1));

    // A project carries the speaker block between the devices and the groups.
    const QByteArray speakers(DeviceListFile::SpeakerBlockSize, '\x11');
    const QByteArray project = DeviceListFile::Write(DeviceListFile::Kind::Project, speakers);
    ASSERT_EQ(DeviceListFile::Parse(project, DeviceListFile::Kind::Project, content), DeviceListFile::ParseResult::Ok);
    EXPECT_EQ(content.speakerBlock, speakers);
}

TEST_F(DeviceList, ShortOrForeignFilesAreRefused)
{
    const QByteArray session = DeviceListFile::Write(DeviceListFile::Kind::Session);
    DeviceListFile::Content content;
    // The cuts fall before the version word, inside it, inside the count, at points further on,
    // and one byte before the end. Which refusal is returned is left open; only Ok is wrong.
    for (int keep : {0, 1, 3, 40, 5000, int(session.size()) / 2, int(session.size()) - 1}) {
        SCOPED_TRACE(keep);
        EXPECT_NE(DeviceListFile::Parse(session.left(keep), DeviceListFile::Kind::Session, content),
                  DeviceListFile::ParseResult::Ok);
    }
    QByteArray older = session;
    // Changes the low byte of the version word from 49 to 48. The rest stays valid, so the version
    // alone causes the refusal.
    older[0] = 48;
    EXPECT_EQ(DeviceListFile::Parse(older, DeviceListFile::Kind::Session, content), DeviceListFile::ParseResult::WrongVersion);
    // A session file is no project: the speaker block is missing.
    EXPECT_EQ(DeviceListFile::Parse(session, DeviceListFile::Kind::Project, content), DeviceListFile::ParseResult::Corrupt);

    // A stored count above 32 reads 32 sections.
    QByteArray more = session;
    // The file still holds only 32 device sections; a reader that believed the 40 would take the
    // group data behind them for devices.
    more[2] = 40;
    EXPECT_EQ(DeviceListFile::Parse(more, DeviceListFile::Kind::Session, content), DeviceListFile::ParseResult::Ok);
    EXPECT_EQ(content.devices.size(), 32u);
}

} // namespace
