// Channel preset files on the emulated amplifier: the file byte for byte against one laid out
// here from the format, the name record written after the file, damaged files refused, loads
// into another output and another amplifier with the speaker stored, and failed saves.
#include "PresetsFixture.h"

#include "amp/FirTapWord.h"
#include "control/speakers/ModPresetChannel.h"
#include "platform/BlockCodec.h"
#include "support/FullDisk.h"

#include <QFile>
#include <QtEndian>

namespace {

using namespace ModPresetChannel;

QByteArray Le16(int v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF)); }
QByteArray Le32(int v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

class PresetFiles : public PresetsTest {
public:
    QString Save(int16_t channel, const QString& name, Dialogs::Scripted& boxes)
    {
        const QString path = PathOf(name);
        boxes.files.push_back(Choice(path));
        SaveChannelPreset(Dev, channel);
        return path;
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(PresetFiles, SavedFileMatchesTheFormatByteForByteAndTheNameRecordFollowsIt)
{
    ModVar::DeviceStates[Dev].OutputPresetChanged[2] = 1;
    const QByteArray infoBefore = amp->ReadMemory(0, 192);
    Dialogs::Scripted boxes;
    const QString path = Save(10, QStringLiteral("Stage Left.och"), boxes);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join('|').toStdString();
    EXPECT_TRUE(OwnerOnly(path));

    // The amplifier got one thing: output 3's 17-byte name record at 1996 + 2 x 17.
    // (after the read of output 3's active calibration for the file's speaker section).
    const auto codes = Codes(*amp);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), std::make_pair(21, 2030));
    // (the reads aside, and the identify that shows them in step)
    EXPECT_EQ(std::count_if(codes.begin(), codes.end(), [](const auto& c) { return c.first != 20 && c.first != 0; }), 1);
    const QByteArray record = QByteArray(1, '\x01') + QByteArray("Stage Left      ");
    EXPECT_EQ(amp->ReadMemory(2030, 17), record);
    EXPECT_EQ(ModVar::DeviceStates[Dev].OutputPresetChanged[2], 0);
    EXPECT_EQ(ChannelWindow::Get(ChannelWindow::Ctl::LabelChPreset, 0, ChannelWindow::Prop::ToolTip).toString(),
              QStringLiteral("Channel preset name = Stage Left"));

    // The file as the format lays it out.
    const QByteArray file = Read(path);
    ASSERT_GE(file.size(), 20);
    const auto id = ModCommon::UniqueIdBytes[Dev];
    QByteArray header = QByteArray(1, '\x60') + Le16(10) + QByteArray(reinterpret_cast<const char*>(id.data()), 6) + Le16(33) +
                        QByteArray(1, char(P(1727)));
    header += Le32(file.size() - 20 - 1) + Le32(49151);
    EXPECT_EQ(file.left(20).toHex(), header.toHex());

    QByteArray image(49152, '\0');
    QByteArray info = infoBefore;
    info.replace(39, 6, "      ");
    info.replace(48, 6, "      ");
    image.replace(0, 192, info);
    image.replace(192, 2304, amp->ReadMemory(192, 2304));   // now holding the name record
    const DeviceStateRecord& state = ModVar::DeviceStates[Dev];
    for (int c = 0; c < 16; ++c)
        for (int t = 0; t < 512; ++t) {
            const int32_t tap = state.Tap(c, t) & 0xFFFFFF;
            const char bytes[3] = {char(tap >> 16), char(tap >> 8), char(tap)};
            image.replace(8192 + c * 1536 + 3 * t, 3, QByteArray(bytes, 3));
        }
    const auto& records = ModCalibrate::Libraries[Dev].Records;
    for (int o = 0; o < 4; ++o) {
        const int s = P(PF::Speaker + o);
        const QByteArray taps = s == 0 ? QByteArray(1440, '\0') : amp->ReadMemory(Active + o * 1536, 1440);
        const QByteArray name = s == 0 ? QByteArray(reinterpret_cast<const char*>(records[0].data()) + 1, 16)
                                       : amp->ReadMemory(Directory + (s - 1) * 24 + 1, 16);
        image.replace(32768 + o * 1536, 1440, taps);
        image.replace(32768 + 12288 + o * 16, 16, name);
        char check[4] = {};
        for (int i = 0; i < 1440; ++i)
            check[i % 4] ^= taps[i];
        for (int i = 0; i < 16; ++i)
            check[i % 4] ^= name[i];
        image.replace(32768 + 12416 + o * 4, 4, QByteArray(check, 4));
    }
    QByteArray plain;
    ASSERT_EQ(BlockCodec::Decode(file.mid(20), plain), 0);
    ASSERT_EQ(plain.size(), 49152);
    for (const auto& [from, length, what] : std::vector<std::tuple<int, int, const char*>>{
             {0, 192, "information"}, {192, 2304, "parameters"}, {2496, 8192 - 2496, "gap"}, {8192, 24576, "FIR"},
             {32768, 24576 - 8192, "gap"}, {32768, 16384, "speakers"}})
        EXPECT_EQ(plain.mid(from, length).toHex(), image.mid(from, length).toHex()) << what;
    EXPECT_NE(plain.mid(32768 + 2 * 1536, 1440), QByteArray(1440, '\0')) << "output 3 carries its speaker";
}

// The check of a chosen file refuses a wrong extension, a missing file and a marker other than
// 0x60, reading no further than the header; the load reads the whole file and refuses what is
// damaged or names an output that has no presets. Nothing of a refused file is applied or sent.
TEST_F(PresetFiles, DamagedOrForeignFilesAreRefusedWithTheirMessage)
{
    Dialogs::Scripted saving;
    const QString good = Save(8, QStringLiteral("good.och"), saving);
    const QByteArray bytes = Read(good);
    ASSERT_GT(bytes.size(), 40);
    QByteArray otherChannel = bytes;
    otherChannel[1] = 12;   // output 5: no preset of it can be loaded
    QByteArray plainLength = bytes;
    plainLength[16] = char(0xFE);
    QByteArray encodedLength = bytes;
    qToLittleEndian<int32_t>(0x7FFFFFF0, encodedLength.data() + 12);
    QByteArray wrongImage = bytes.left(20) + BlockCodec::Encode(QByteArray(4000, '\x11'));
    qToLittleEndian<int32_t>(int32_t(wrongImage.size() - 21), wrongImage.data() + 12);
    QByteArray badMarker = bytes;
    badMarker[0] = 0x61;

    const QString format = QStringLiteral("Wrong file Format");
    const struct {
        const char* name;
        QByteArray contents;
        QString checked;   // the check's message (empty: the file is taken)
        QString loaded;    // the load's, for a file the check took
    } cases[] = {
        {"marker.och", badMarker, format, {}},
        {"tiny.och", bytes.left(HeaderReadSize - 1), format, {}},
        {"preset.txt", bytes, "Wrong file extension", {}},
        {"preset.ich", bytes, "Wrong file extension", {}},
        {"missing.och", QByteArray(), " File not found. Try again.", {}},
        {"short.och", bytes.left(bytes.size() - 7), {}, format},
        {"padded.och", bytes + QByteArray(5, '\0'), {}, format},
        {"header.och", bytes.left(HeaderReadSize), {}, format},
        {"plain.och", plainLength, {}, format},
        {"encoded.och", encodedLength, {}, format},
        {"image.och", wrongImage, {}, format},
        {"channel.och", otherChannel, {}, format},
    };
    amp->Recorder().Clear();
    const auto before = ModVar::ParamImages[Dev];
    for (const auto& c : cases) {
        const QString path = PathOf(QString::fromLatin1(c.name));
        if (!c.contents.isEmpty())
            Write(path, c.contents);
        Dialogs::Scripted boxes;
        boxes.files.push_back(Choice(path));
        const QString taken = CheckChannelPresetFile(Dev, 8);
        EXPECT_EQ(taken, c.checked.isEmpty() ? path : QString()) << c.name;
        EXPECT_EQ(boxes.texts(), c.checked.isEmpty() ? QStringList() : QStringList{c.checked}) << c.name;
        // The load reads the whole file itself: also one damaged after its check applies nothing.
        if (c.checked == format || !c.loaded.isEmpty()) {
            Dialogs::Scripted loading;
            LoadChannelPreset(Dev, 8, path);
            EXPECT_EQ(loading.texts(), QStringList{format}) << c.name;
        }
    }
    EXPECT_EQ(ModVar::ParamImages[Dev], before);
    EXPECT_TRUE(amp->Frames().empty());

    Dialogs::Scripted boxes;
    boxes.files.push_back(Choice(good));
    EXPECT_EQ(CheckChannelPresetFile(Dev, 9), good) << "a capital OCH is taken as well";
}

// The check of a chosen file offers its dialog for any channel and takes the file by its title's
// side: "ich" for an input, "och" for an output, in any letter case. An input's preset is read
// and applies nothing.
TEST_F(PresetFiles, TheCheckTakesAnInputsFileAndRefusesAnOutputsOnAnInput)
{
    Dialogs::Scripted saving;
    const QByteArray bytes = Read(Save(8, QStringLiteral("good.och"), saving));
    const struct {
        int16_t channel;
        const char* name;
        const char* message;   // empty: taken
    } cases[] = {
        {3, "Input D.ich", ""},
        {0, "INPUT A.ICH", ""},
        {3, "Output.och", "Wrong file extension"},
        {5, "preset.txt", "Wrong file extension"},
        {12, "Output 5.och", ""},
        {12, "Input.ich", "Wrong file extension"},
    };
    amp->Recorder().Clear();
    const auto before = ModVar::ParamImages[Dev];
    for (const auto& c : cases) {
        const QString path = PathOf(QString::fromLatin1(c.name));
        Write(path, bytes);
        Dialogs::Scripted boxes;
        boxes.files.push_back(Choice(path));
        const QString taken = CheckChannelPresetFile(Dev, c.channel);
        ASSERT_EQ(boxes.fileRequests.size(), 1u) << c.name;
        EXPECT_FALSE(boxes.fileRequests[0].save);
        if (*c.message) {
            EXPECT_EQ(taken, QString()) << c.name;
            ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
            EXPECT_EQ(boxes.shown[0].text, QString::fromLatin1(c.message));
            EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Can't load File"));
            EXPECT_EQ(boxes.shown[0].style, Dialogs::Exclamation);
        } else {
            EXPECT_EQ(taken, path) << c.name;
            EXPECT_TRUE(boxes.shown.empty()) << c.name;
            if (c.channel < 8)
                LoadChannelPreset(Dev, c.channel, taken);
        }
    }
    EXPECT_EQ(ModVar::ParamImages[Dev], before) << "an input's preset applies nothing";
    EXPECT_TRUE(amp->Frames().empty());
}

// A header that names no amplifier model is a damaged file, never a preset of "another model"
// for the conversion dialog to convert from.
TEST_F(PresetFiles, AModelCodeNoAmplifierHasIsAWrongFile)
{
    Dialogs::Scripted saving;
    const QByteArray bytes = Read(Save(8, QStringLiteral("good.och"), saving));
    ASSERT_GT(bytes.size(), 40);
    struct Continuing : SpeakerWindows::Host {
        int shown = 0;
        void ShowPresetLoadDialog() override
        {
            ++shown;
            PresetLoadDialog::Dialog().Continue();
        }
        ViewRegistration<SpeakerWindows::Host> registration{SpeakerWindows::Windows, this};
    } dialog;
    amp->Recorder().Clear();
    const auto before = ModVar::ParamImages[Dev];
    for (const int model : {0, 1, 31, 42, 255, -1, 32767}) {
        QByteArray file = bytes;
        qToLittleEndian<int16_t>(int16_t(model), file.data() + 9);
        const QString path = PathOf(QStringLiteral("model%1.och").arg(model));
        Write(path, file);
        Dialogs::Scripted boxes;
        boxes.files.push_back(Choice(path));
        EXPECT_EQ(CheckChannelPresetFile(Dev, 10), path) << model;   // the check reads the marker only
        LoadChannelPreset(Dev, 10, path);
        EXPECT_EQ(boxes.texts(), QStringList({"Wrong file Format"})) << model;
    }
    EXPECT_EQ(dialog.shown, 0);
    EXPECT_EQ(ModVar::ParamImages[Dev], before);
    EXPECT_TRUE(amp->Frames().empty());

    // Every model an amplifier has still reaches the dialog (with values model 41 has: its
    // highest compressor threshold is 165).
    for (int o = 0; o < 4; ++o)
        P(PF::OutputCmpThreshold + o) = 165;
    QByteArray file = Read(Save(8, QStringLiteral("good.och"), saving));
    qToLittleEndian<int16_t>(int16_t(41), file.data() + 9);
    Write(PathOf(QStringLiteral("model41.och")), file);
    Dialogs::Scripted boxes;
    LoadChannelPreset(Dev, 10, PathOf(QStringLiteral("model41.och")));
    EXPECT_EQ(dialog.shown, 1);
}

TEST_F(PresetFiles, OnlyOutputsOneToFourHavePresetsAndAFailedSaveSendsNothing)
{
    for (const int16_t channel : {3, 12}) {
        Dialogs::Scripted boxes;
        SaveChannelPreset(Dev, channel);
        EXPECT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.fileRequests.empty()) << "refused before the file dialog";
    }

    FullDisk disk;
    disk.Fill();
    const auto before = ModVar::ParamImages[Dev];
    Dialogs::Scripted boxes;
    boxes.files.push_back(Choice(disk.filePath(QStringLiteral("full.och"))));
    SaveChannelPreset(Dev, 9);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Can't save file")));
    EXPECT_EQ(ModVar::ParamImages[Dev], before) << "the name record stays as it was";
    for (const auto& [code, address] : Codes(*amp))
        EXPECT_NE(code, 21) << "nothing written to the amplifier";
}

TEST_F(PresetFiles, LoadGivesTheTargetOutputThePresetsSettingsSpeakerAndDriveOnly)
{
    // Output 3 (channel 10) is saved with its speaker, 4 ohm and its own settings.
    P(PF::OutputGain + 2) = 61;
    P(PF::OutputPeqGain + 2 + 8 * 3) = 44;
    P(PF::LimThreshold + 2) = 90;
    P(PF::CmpExtra + 8 + 2) = 7;
    ModFunc::SetSpeakerDrive(Dev, 2, 3);
    P(PF::XoverMode + 2) = 3;   // no crossover fields copied
    Dialogs::Scripted saving;
    const QString path = Save(10, QStringLiteral("Main L.och"), saving);

    // Another amplifier of the same model without that speaker: it is stored in entry 1 with
    // output 1's new calibration, and the outputs are loaded muted.
    auto other = AddSecond(2);
    ModDevice::EditorDevice = 2;
    ModVar::DeviceConn[2].EditorOpen = -1;
    ModDevice::EditorPage[2] = 8;
    const auto before = ModVar::ParamImages[2];
    ModVar::InfoImages[2][PF::MasterMute] = 0;
    Dialogs::Scripted boxes;
    LoadChannelPreset(2, 8, path);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join('|').toStdString();
    const auto& image = ModVar::ParamImages[2];
    EXPECT_EQ(image[PF::OutputGain + 0], 61);
    EXPECT_EQ(image[PF::OutputPeqGain + 0 + 8 * 3], 44);
    EXPECT_EQ(image[PF::LimThreshold + 0], 90);
    EXPECT_EQ(image[PF::CmpExtra + 8 + 0], 7);
    EXPECT_EQ(ModFunc::GetSpeakerDrive(2, 0), 3);
    EXPECT_EQ(image[PF::Speaker + 0], 1);
    EXPECT_EQ(ModCalibrate::Libraries[2].Names[1], QStringLiteral("WOOFER 15"));
    EXPECT_EQ(other->ReadMemory(Directory, 24), amp->ReadMemory(Directory, 24)) << "the same record, check bytes and all";
    EXPECT_EQ(other->ReadMemory(Active, 1440), amp->ReadMemory(Active + 2 * 1536, 1440));
    EXPECT_EQ(ModVar::ParamByte(2, ParamField::OutputPresetInfo, 0, 0), 1);
    EXPECT_EQ(PresetNameOfOutput(2, 8), QStringLiteral("Main L"));
    // The inputs and the other outputs keep theirs.
    for (int offset = 0; offset < 886; ++offset)
        ASSERT_EQ(image[size_t(offset)], before[size_t(offset)]) << "offset " << offset;
    for (const int o : {1, 2, 3})
        for (const int field : {PF::OutputGain, PF::OutputPeqGain + 8 * 3, PF::LimThreshold, PF::CmpExtra + 8, PF::Speaker,
                                PF::XoverMode, PF::HfThresholdHigh})
            EXPECT_EQ(image[size_t(field + o)], before[size_t(field + o)]) << "output " << o << " field " << field;
    // On the wire: directory record, calibration and parameter block, mute, take over (16 [2, 0]),
    // apply (30), mute released.
    std::vector<int> codes;
    for (const auto& [code, address] : Codes(*other))
        if (codes.empty() || codes.back() != code)
            codes.push_back(code);
    EXPECT_EQ(codes, (std::vector<int>{21, 3, 16, 30, 3}));
    EXPECT_EQ(ModVar::InfoImages[2][PF::MasterMute], 0);
}

} // namespace
