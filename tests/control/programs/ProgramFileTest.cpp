// Program files against emulated amplifiers: a save loaded into a second amplifier gives back
// the images and the FIR and speaker data byte for byte, with the passwords kept out of the
// file; version-68 files; every refusal leaves amplifier and images untouched; the recall-mode
// keeps and the corrections a loaded program gets.
#include "ProgramsFixture.h"

#include "amp/FirTapWord.h"
#include "control/programs/ProgramFile.h"
#include "control/programs/ProgramRules.h"
#include "control/speakers/ModCalibrate.h"
#include "platform/BlockCodec.h"
#include "support/FullDisk.h"
#include "support/FileKinds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

namespace Map = DeviceMemoryMap;

// Drives the save and load commands through scripted file dialogs, then compares three views of a
// program: the decoded file, the image the application keeps for a device and the memory of the
// emulated amplifier. A decoded image holds the device information at 0, the parameter block at
// 192, the FIR taps up to 32768 and the speaker section from there to 49152. Most tests save a
// file first and then load it, altered or not, so they depend on the save being right. The
// ProgramRules tests at the end need no device and run single corrections on bare byte arrays.
class ProgramFiles : public ProgramsTest {
public:
    // A program unlike the factory one in fields of every kind, FIR taps in all 16 channels
    // and a speaker section; every output in FIR mode so every FIR travels.
    void MakeDistinctProgram()
    {
        P(PF::InputGain + 2) = 90;
        P(PF::OutputDelayHigh + 1) = 1;
        P(PF::InputDelaySteps + 3) = 17;
        P(ParamDeps::PeqOffset(PF::PeqField::Gain, 1, 4, 6)) = 140;
        for (int o = 0; o < 8; ++o)
            P(PF::XoverMode + o) = 1;
        // The round trip compares the whole image, so a field that a load would adjust would show
        // up as a difference; the low-band thresholds therefore follow the limiter thresholds.
        for (int o = 0; o < 4; ++o)
            P(PF::LowBandThreshold + o) = P(PF::LimThreshold + o);
        // All three passwords get letters, so the zeros later found in the file at 39 and 48 prove
        // that those two were removed, while the one at 1719 must survive.
        for (int i = 0; i < 6; ++i) {
            P(1719 + i) = uint8_t('P' + i);
            I(39 + i) = uint8_t('A' + i);
            I(48 + i) = uint8_t('a' + i);
        }
        // Recall mode 0 makes a load take everything from the file instead of keeping settings of
        // the amplifier.
        I(56) = 0;
        DeviceStateRecord& state = ModVar::DeviceStates[Dev];
        // Each value depends on channel and tap, so swapped channels or shifted taps show: channel
        // 0 tap 1 is 104729, channel 1 tap 0 is 7919. The mask keeps 24 bits, the width of a
        // stored tap; channel 0 wraps from tap 161 on, where 16861369 becomes 84153.
        for (int c = 0; c < 16; ++c)
            for (int t = 0; t < 512; ++t)
                state.Tap(c, t) = (c * 7919 + t * 104729) & 0xFFFFFF;
    }

    // Answers the file dialog with the path and expects no message box, so it serves only for
    // saves that should succeed. The name may include a folder, which has to exist already.
    QString Save(const QString& name)
    {
        Dialogs::Scripted boxes;
        const QString path = PathOf(name);
        boxes.files.push_back(Choice(path));
        ModFunc::SaveProgramFile(Dev);
        EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join('|').toStdString();
        return path;
    }
};

TEST_F(ProgramFiles, ASavedProgramLoadsIntoAnotherAmplifierByteForByteWithoutThePasswords)
{
    MakeDistinctProgram();
    // Taken before the save, because the save puts the program name and the blanked passwords into
    // the file's copy and must not leak them into the live image.
    const auto imageBefore = ModVar::ParamImages[Dev];
    const QString path = Save(QStringLiteral("LIVE SET.hrn"));
    EXPECT_EQ(ModVar::ParamImages[Dev], imageBefore) << "the save leaves the device's image as it was";
    EXPECT_TRUE(amp->Frames().empty()) << "a save sends nothing";
    EXPECT_TRUE(OwnerOnly(path));

    ProgramFile::Contents file;
    ASSERT_EQ(ProgramFile::Read(path, file), ProgramFile::ReadStatus::Ok);
    EXPECT_EQ(file.version, 20);
    EXPECT_EQ(file.model, 35);
    // 49152 is the 32768 bytes up to the end of the taps plus a speaker section of 16384.
    ASSERT_EQ(file.image.size(), 49152);
    EXPECT_EQ(file.image.mid(39, 6), QByteArray(6, '\0'));
    EXPECT_EQ(file.image.mid(48, 6), QByteArray(6, '\0'));
    EXPECT_EQ(file.image.mid(192, 16), QByteArray("LIVE SET        "));
    EXPECT_EQ(file.image.mid(192 + 1719, 6), QByteArray("PQRSTU")) << "the program password is part of the program";

    const int16_t second = 2;
    auto other = AddSecond(second);
    // The recall mode belongs to the receiving amplifier, so the value set on the first one does
    // not help here.
    ModVar::InfoImages[second][56] = 0;
    Dialogs::Scripted boxes;
    boxes.files.push_back(Choice(path));
    ModFunc::LoadProgramFile(second);
    EXPECT_TRUE(boxes.shown.empty());

    // The name is the one part that may differ: the load writes the file's title, padded with
    // spaces to 16 bytes, over the first 16 bytes.
    auto expected = imageBefore;
    std::copy_n("LIVE SET        ", 16, expected.begin());
    EXPECT_EQ(ModVar::ParamImages[second], expected);
    // Taps are compared through Pattern and not as raw values. ASSERT stops at the first of the
    // 8192 taps that differs, so one shifted channel does not flood the log.
    for (int c = 0; c < 16; ++c)
        for (int t = 0; t < 512; ++t)
            ASSERT_EQ(FirTapWord::Pattern(ModVar::DeviceStates[second].Tap(c, t)),
                      FirTapWord::Pattern(ModVar::DeviceStates[Dev].Tap(c, t)))
                << "channel " << c << " tap " << t;
    EXPECT_EQ(file.image.mid(32768), ModCalibrate::PackChannelSpeakerData(Dev)) << "the outputs' speaker section";
    // Reads the amplifier's own memory, since the image check above would pass even if the load
    // had changed only the application's copy.
    EXPECT_EQ(other->ReadMemory(Map::ParamAddress, 2304), file.image.mid(192, 2304).replace(0, 16, "LIVE SET        "));
    // A channel takes 1536 bytes, 512 taps of 3 bytes each, so 16 channels fill 24576 bytes.
    EXPECT_EQ(other->ReadMemory(Map::FirBase, 16 * 1536), file.image.mid(Map::FirBase, 16 * 1536));
    const auto frames = other->Frames();
    // back() on an empty list is undefined, so the test has to stop here when nothing was sent.
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(uint8_t(frames.back()[3]), 30) << "the load ends with the apply command";
    EXPECT_EQ(ModCommon::CaptionProgramText[second], QStringLiteral(" - LIVE SET.hrn"));
}

TEST_F(ProgramFiles, AnAdministratorExportCarriesTheEditorsLocksWhileTheDeviceKeepsItsOwn)
{
    ModVar::DeviceStates[Dev].AdminLoggedIn = 1;
    // The settings count only while confirmed, the first member, is true. The six password letters
    // and the two lock bytes then replace the 8 bytes from 1719 on in the file.
    ModPrograms::ExportSettings = {true, {'E', 'X', 'P', 'O', 'R', 'T'}, 0x10, 0x81};
    const auto imageBefore = ModVar::ParamImages[Dev];
    ProgramFile::Contents file;
    ASSERT_EQ(ProgramFile::Read(Save(QStringLiteral("x.hrn")), file), ProgramFile::ReadStatus::Ok);
    EXPECT_EQ(file.image.mid(192 + 1719, 8), QByteArray("EXPORT\x10\x81"));
    EXPECT_EQ(ModVar::ParamImages[Dev], imageBefore);

    // Without the confirmation the same settings are ignored, and the file carries the device's
    // own 8 bytes again.
    ModPrograms::ExportSettings.confirmed = false;
    ASSERT_EQ(ProgramFile::Read(Save(QStringLiteral("y.hrn")), file), ProgramFile::ReadStatus::Ok);
    EXPECT_EQ(file.image.mid(192 + 1719, 8), QByteArray(reinterpret_cast<const char*>(&imageBefore[1719]), 8));
}

TEST_F(ProgramFiles, SaveNamesAndFailures)
{
    struct Case {
        const char* fileName;
        QString messages;     // joined with |
        QByteArray programName;
    };
    // A title is cut or padded to 16 characters: the 19 letters lose QRS, and a bare extension
    // still saves, under a name of 16 spaces. An empty programName marks the cases where no file
    // may appear.
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRS.hrn", "", "ABCDEFGHIJKLMNOP"},
        {".hrn", "", "                "},
        {"ab", "", ""},   // shorter than its extension: nothing happens
        {"caf\u00e9.hrn", "Didn\u2019t support the character of the file name.\r\nPlease change the file name.", ""},
    };
    for (const Case& c : cases) {
        Dialogs::Scripted boxes;
        const QString path = PathOf(QString::fromUtf8(c.fileName));
        boxes.files.push_back(Choice(path));
        ModFunc::SaveProgramFile(Dev);
        EXPECT_EQ(boxes.texts().join('|'), c.messages) << c.fileName;
        ProgramFile::Contents file;
        if (c.programName.isEmpty()) {
            EXPECT_FALSE(QFile::exists(path)) << c.fileName;
            continue;
        }
        ASSERT_EQ(ProgramFile::Read(path, file), ProgramFile::ReadStatus::Ok) << c.fileName;
        EXPECT_EQ(file.image.mid(192, 16), c.programName) << c.fileName;
    }

    Dialogs::Scripted boxes;
    // The folder does not exist, so opening the file fails. Only the start of the message is
    // compared, because the reason after it varies.
    boxes.files.push_back(Choice(PathOf(QStringLiteral("no such folder/p.hrn"))));
    ModFunc::SaveProgramFile(Dev);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Can't save file\r\n\r\n"))) << boxes.texts()[0].toStdString();
}

TEST_F(ProgramFiles, ASaveOnAFullDiskSaysSoAndKeepsThePreviousFile)
{
    FullDisk disk;
    const QByteArray previous = "the program saved yesterday";
    // The earlier file has to be stored before the disk is filled; afterwards there would be no
    // room for it.
    ASSERT_TRUE(disk.Put(QStringLiteral("live.hrn"), previous));
    disk.Fill();
    Dialogs::Scripted boxes;
    boxes.files.push_back(Choice(disk.filePath(QStringLiteral("live.hrn"))));
    ModFunc::SaveProgramFile(Dev);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Can't save file\r\n\r\nCannot write "))) << boxes.texts()[0].toStdString();
    EXPECT_TRUE(boxes.texts()[0].endsWith(QStringLiteral("The file on disk was not changed.")));
    EXPECT_EQ(disk.Contents(QStringLiteral("live.hrn")), previous);
}

// A save named by a link lands in the file the link names and the link stays; the program holds
// amplifier blocks, so the file keeps only its owner's bits. A save into a pipe a program reads
// is written into it, the same bytes as a file's, and the pipe stays a pipe. (One title for all:
// the file's title is the program's name.)
TEST_F(ProgramFiles, ASaveFollowsALinkAndWritesIntoAPipe)
{
    MakeDistinctProgram();
    // Separate folders let every save use the title live.hrn. Different titles would give
    // different program names, and the bytes could not be compared.
    for (const char* folder : {"plain", "kept", "pipe"})
        ASSERT_TRUE(QDir(harness.AppFolder()).mkdir(QLatin1String(folder)));
    const QString saved = Save(QStringLiteral("plain/live.hrn"));
    QFile plain(saved);
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    const QByteArray expected = plain.readAll();
    ASSERT_FALSE(expected.isEmpty());
    const QString file = PathOf(QStringLiteral("kept/live.hrn"));
    {
        QFile earlier(file);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the program saved yesterday");
    }
    // Starts at 0644, so the 0600 found after the save shows that the read bits of group and
    // others were dropped.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    // A relative target is resolved from the folder of the link, so it leads to the file in kept.
    ASSERT_TRUE(QFile::link(QStringLiteral("kept/live.hrn"), PathOf(QStringLiteral("live.hrn"))));
    Save(QStringLiteral("live.hrn"));
    EXPECT_TRUE(QFileInfo(PathOf(QStringLiteral("live.hrn"))).isSymLink());
    QFile through(file);
    ASSERT_TRUE(through.open(QIODevice::ReadOnly));
    EXPECT_EQ(through.readAll(), expected);
    // The mode includes the node type, which also shows that a regular file is still there.
    EXPECT_EQ(NodeMode(file), mode_t(S_IFREG | 0600));
    NamedPipe pipe(PathOf(QStringLiteral("pipe/live.hrn")));
    // Opening a pipe for writing normally waits for a reader, so the pipe has to be ready before
    // the save starts.
    ASSERT_TRUE(pipe.Ready());
    Save(QStringLiteral("pipe/live.hrn"));
    EXPECT_EQ(pipe.Received(), expected);
    EXPECT_EQ(NodeMode(PathOf(QStringLiteral("pipe/live.hrn"))), mode_t(S_IFIFO | 0640));
}

TEST_F(ProgramFiles, RefusedFilesLeaveAmplifierAndImagesUntouched)
{
    const QString good = Save(QStringLiteral("good.hrn"));
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // Each helper changes one field in its own copy of the good file. The header is little-endian:
    // version at 0, model at 2, length of the stored data at 4, plain length at 8, with the data
    // from 12 on.
    auto withVersion = [&](int16_t v) { QByteArray b = bytes; qToLittleEndian<int16_t>(v, b.data()); return b; };
    auto withModel = [&](int16_t m) { QByteArray b = bytes; qToLittleEndian<int16_t>(m, b.data() + 2); return b; };
    auto withLength = [&](int32_t l) { QByteArray b = bytes; qToLittleEndian<int32_t>(l, b.data() + 4); return b; };
    auto withPlainLength = [&](int32_t l) { QByteArray b = bytes; qToLittleEndian<int32_t>(l, b.data() + 8); return b; };
    QByteArray corrupt = bytes;
    // XOR with a nonzero value always changes the byte, whatever the file holds there.
    corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x5A);

    struct Case {
        const char* name;
        QByteArray content;   // empty: the file does not exist
        QString message;
    };
    const QString damaged = QStringLiteral("The file \"case.hrn\" is damaged.\r\nNothing was written into the device.");
    // Model 33 is a known one, so the message can name the device the file suits; code 90 matches
    // no model and counts as damage. The true stored length is the file size less the 12 header
    // bytes, so the whole file size reaches 12 bytes too far.
    const Case cases[] = {
        {"missing", {}, " File not found. Try again."},
        {"version 21", withVersion(21), "Wrong file Format"},
        {"another model", withModel(33), "Wrong device model.\r\nThe selected file can be used with QTA4-4hRN device"},
        {"a code without a model", withModel(90), damaged},
        {"shorter than its header", bytes.left(3), damaged},
        {"truncated", bytes.left(bytes.size() - 100), damaged},
        {"header only", bytes.left(12), damaged},
        {"length beyond the file", withLength(int32_t(bytes.size())), damaged},
        {"negative length", withLength(-5), damaged},
        {"corrupt data", corrupt, damaged},
        {"a byte after the image", bytes + QByteArray(1, '\0'), damaged},
        {"a second image after the first", bytes + bytes.mid(12), damaged},
        {"length short of the image", withLength(int32_t(bytes.size() - 12 - 2)), damaged},
        {"plain length one short", withPlainLength(49150), damaged},
        {"plain length zero", withPlainLength(0), damaged},
    };
    // One copy serves the whole table, since no refused file may change the image.
    const auto images = ModVar::ParamImages[Dev];
    for (const Case& c : cases) {
        const QString path = PathOf(QStringLiteral("case.hrn"));
        // Every case uses the same path, so the file of the case before has to go first.
        QFile::remove(path);
        // isNull separates the missing file from contents that are merely short. The QFile closes
        // at the end of the block, which puts all bytes on disk before the load reads them.
        if (!c.content.isNull()) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.content);
        }
        Dialogs::Scripted boxes;
        boxes.files.push_back(Choice(path));
        ModFunc::LoadProgramFile(Dev);
        EXPECT_EQ(boxes.texts().join('|'), c.message) << c.name;
        EXPECT_TRUE(Received().empty()) << c.name;
        EXPECT_EQ(ModVar::ParamImages[Dev], images) << c.name;
    }
}

TEST_F(ProgramFiles, AVersion68FileLoadsWithoutSpeakerSectionAndClearsTheOldOne)
{
    ProgramFile::Contents saved;
    ASSERT_EQ(ProgramFile::Read(Save(QStringLiteral("old.hrn")), saved), ProgramFile::ReadStatus::Ok);
    // Encode writes version 20, so the version is overwritten with 68 afterwards. Cutting at 32768
    // drops the speaker section and keeps everything before it.
    QByteArray file = ProgramFile::Encode(35, saved.image.left(32768));
    qToLittleEndian<int16_t>(68, file.data());
    const QString path = PathOf(QStringLiteral("old68.hrn"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    // The QFile lives on to the end of the test, so its buffer has to be written out here, before
    // the load.
    out.close();

    // A nonzero fill makes the clearing visible; records that were zero from the start would prove
    // nothing.
    for (auto& record : ModCalibrate::SpeakerStaging)
        record.fill(0x33);
    Dialogs::Scripted boxes;
    boxes.files.push_back(Choice(path));
    ModFunc::LoadProgramFile(Dev);
    EXPECT_TRUE(boxes.shown.empty());
    for (int o = 0; o < ModDevice::OutputCount(Dev); ++o) {
        const auto& staged = ModCalibrate::SpeakerStaging[size_t(o)];
        // Only bytes 1 to 1456 and 1531 to 1534 of a record are expected to be zero; the others
        // are not checked.
        EXPECT_TRUE(std::all_of(staged.begin() + 1, staged.begin() + 1457, [](uint8_t b) { return b == 0; })) << o;
        EXPECT_TRUE(std::all_of(staged.begin() + 1531, staged.begin() + 1535, [](uint8_t b) { return b == 0; })) << o;
    }
    EXPECT_EQ(ModCommon::CaptionProgramText[Dev], QStringLiteral(" - old68.hrn"));
    // The program was saved as "old", so this name can only come from the title of the file being
    // loaded.
    EXPECT_EQ(amp->ReadMemory(Map::ParamAddress, 16), QByteArray("old68           "));
}

TEST_F(ProgramFiles, RecallMode255KeepsTheAmplifiersSettingsAndLeavesItMuted)
{
    // Saved before the edits below, so the file holds the old values and the live program the new
    // ones. In the other order both would agree, and keeping could not be told from loading.
    const QString path = Save(QStringLiteral("keep.hrn"));
    // The live program differs from the file in every kept field.
    for (int offset : {74, 935, 1762, 1763, 1764, 1765, 1771, 1766, 1767, 1768, 1769, 1770})
        P(offset) = uint8_t(P(offset) ^ 0x01);
    for (int ch = 0; ch < 8; ++ch) {
        P(17 + ch) = 2;
        P(1772 + ch) = 3;
    }
    // Copied after the edits. The name is not among the kept fields, so the expected image takes
    // it from the file.
    auto live = ModVar::ParamImages[Dev];
    std::copy_n("keep            ", 16, live.begin());
    I(56) = 255;
    // Cleared first, so the 1 found afterwards must come from the load.
    I(97) = 0;
    Dialogs::Scripted boxes;
    boxes.files.push_back(Choice(path));
    ModFunc::LoadProgramFile(Dev);
    EXPECT_EQ(ModVar::ParamImages[Dev], live) << "every field the file differs in is kept";
    EXPECT_EQ(I(97), 1);
    const auto frames = Received();
    // The load sends other frames too, so the mute command is looked for anywhere among them.
    EXPECT_NE(std::find(frames.begin(), frames.end(), Cmd(3, {2, 0, 1})), frames.end()) << "the amplifier is muted";
}

TEST(ProgramRules, InputDelayLimit)
{
    struct Case {
        int delayMs, delaySamples, groupSamples;
        int ms, samples;
    };
    // The amplifier's own factor (0.01041666) can give 96 samples after 299 ms.
    const Case cases[] = {
        {300, 0, 0, 300, 0},      {301, 0, 0, 300, 95},  {301, 0, 960, 290, 95},
        {301, 0, 95, 299, 96},    {291, 64, 1000, 290, 55}, {290, 0, 1000, 290, 0},
    };
    for (const Case& c : cases) {
        uint8_t param[2304] = {};
        uint8_t info[192] = {};
        // Milliseconds take two bytes, high and low: 301 is stored as 1 and 45.
        param[83] = uint8_t(c.delayMs >> 8);
        param[91] = uint8_t(c.delayMs & 255);
        param[99] = uint8_t(c.delaySamples);
        // The group delay is split in the same way, with the samples beyond whole milliseconds
        // apart: 1000 gives 10 ms and 40 samples.
        info[107] = uint8_t((c.groupSamples / 96) >> 8);
        info[115] = uint8_t((c.groupSamples / 96) & 255);
        info[123] = uint8_t(c.groupSamples % 96);
        ProgramRules::LimitInputDelay(param, info, 0);
        EXPECT_EQ(param[83] * 256 + param[91], c.ms) << c.delayMs << " ms, group " << c.groupSamples;
        EXPECT_EQ(param[99], c.samples) << c.delayMs << " ms, group " << c.groupSamples;
    }
}

TEST(ProgramRules, SplitFrequencyAndTwoOhm)
{
    struct Split {
        int f;
        ProgramRules::SplitRule rule;
        int expected;
        bool dualCleared;
    };
    const ProgramRules::SplitRule load{}, restore{true, true, true}, stored{true, true, false}, copy{false, false, false};
    // Frequencies are held between 20 and 20000. Zero becomes 1000 under load and stored but 20
    // under copy; 65535 becomes 1000 under restore, while load treats it as merely too high. An
    // untouched 500 also leaves the byte at 1988 alone.
    const Split splits[] = {
        {0, load, 1000, true},      {15, load, 20, true},        {25000, load, 20000, true}, {65535, load, 20000, true},
        {500, load, 500, false},    {65535, restore, 1000, true}, {0, stored, 1000, false},  {15, stored, 20, false},
        {10, copy, 20, false},      {0, copy, 20, false},
    };
    for (const Split& s : splits) {
        uint8_t param[2304] = {};
        // Four bits are set although only channel 1 is mended, since a clearing is expected to
        // empty the whole byte.
        param[1988] = 0x0F;
        param[1993 + 1] = uint8_t(s.f >> 8);
        param[1997 + 1] = uint8_t(s.f & 255);
        ProgramRules::MendSplitFrequency(param, 1, s.rule);
        EXPECT_EQ(param[1993 + 1] * 256 + param[1997 + 1], s.expected) << s.f;
        EXPECT_EQ(param[1988], s.dualCleared ? 0 : 0x0F) << s.f;
    }

    struct TwoOhm {
        bool supported;
        int model;
        std::array<int, 4> codes, expected;
    };
    // Model 34 sets outputs in pairs, so the second of a pair takes the code of the first: 4, 0
    // becomes 4, 4 and 0, 4 becomes 0, 0. Model 36 keeps a code for each output. Without support
    // all codes drop to 0.
    const TwoOhm drives[] = {
        {true, 34, {4, 0, 0, 4}, {4, 4, 0, 0}},
        {false, 34, {4, 0, 0, 4}, {0, 0, 0, 0}},
        {true, 36, {4, 0, 0, 4}, {4, 0, 0, 4}},
    };
    for (const TwoOhm& t : drives) {
        uint8_t param[2304] = {};
        // Two codes share a byte, the first in the low four bits: 4, 0, 0, 4 is stored as 0x04 and
        // 0x40.
        param[1767] = uint8_t(t.codes[0] | t.codes[1] << 4);
        param[1768] = uint8_t(t.codes[2] | t.codes[3] << 4);
        ProgramRules::MendTwoOhm(param, t.supported, t.model);
        const std::array<int, 4> got{param[1767] & 15, param[1767] >> 4, param[1768] & 15, param[1768] >> 4};
        EXPECT_EQ(got, t.expected) << t.model << (t.supported ? " with" : " without") << " 2 ohm";
    }
}

} // namespace
