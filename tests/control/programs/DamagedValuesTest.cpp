// Program files and channel presets whose parameter block holds a value outside its field's
// range, where the file loads it: refused as damaged before anything reaches the amplifier. A driver loads a few hundred
// damaged copies of one program (a ranged value set in or out of its range, or a byte no range
// covers set to anything): each is refused with nothing sent, or taken with the program's image
// exactly what the amplifier holds once the window has shown the channel.
#include "ProgramsFixture.h"

#include "amp/ModelTable.h"
#include "amp/ParamBlockLayout.h"
#include "amp/ParamFields.h"
#include "control/programs/ProgramFile.h"
#include "control/speakers/ModPresetChannel.h"

#include <QFile>
#include <random>

namespace {

namespace Map = DeviceMemoryMap;

const QString DamagedProgram = QStringLiteral("The file \"case.hrn\" is damaged.\r\nNothing was written into the device.");
const QString DamagedPreset = QStringLiteral("Wrong file Format");

class DamagedValues : public ProgramsTest {
public:
    void SetUp() override
    {
        ProgramsTest::SetUp();
        I(PF::RecallMode) = 0;   // a load keeps nothing of the amplifier's
        // The high-frequency limiter as its controls set it (the window shows factory zeros as
        // another value, whatever a file holds).
        for (int o = 0; o < 8; ++o) {
            P(PF::HfThresholdLow + o) = 100;
            P(PF::HfRelease + o) = 15;
        }
        ASSERT_EQ(ModVar::WriteParamBlock(Dev, 0), -1);
        base = ModVar::ParamImages[Dev];
        program = ProgramFile::BuildImage(Dev, ProgramFile::ProgramNameField(QStringLiteral("case")), nullptr);
        amp->Recorder().Clear();
    }

    // The program with the parameter image replaced, as a file of the kind given.
    QString Write(const ParamBlock::Image& image, bool preset, int16_t presetChannel = 8)
    {
        QByteArray plain = program;
        ParamBlock::Encode(image.data(), reinterpret_cast<uint8_t*>(plain.data()) + Map::ParamAddress);
        QByteArray bytes;
        if (preset) {
            ModPresetChannel::PresetContents contents;
            contents.channel = presetChannel;
            contents.uniqueId = QByteArray(6, '\0');
            contents.model = Model();
            contents.image = plain;
            bytes = ModPresetChannel::EncodePresetFile(contents);
        } else {
            bytes = ProgramFile::Encode(Model(), plain);
        }
        const QString path = PathOf(preset ? QStringLiteral("case.och") : QStringLiteral("case.hrn"));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        return path;
    }

    // Loads the file as the load buttons do, the channel window showing `page`; the boxes shown.
    QStringList Load(const QString& path, bool preset, int16_t page)
    {
        OpenEditor(page);
        Dialogs::Scripted boxes;
        if (preset) {
            ModPresetChannel::LoadChannelPreset(Dev, page, path);
        } else {
            boxes.files.push_back(Choice(path));
            ModFunc::LoadProgramFile(Dev);
        }
        return boxes.texts();
    }

    // What the amplifier holds of the parameter block, in image order.
    ParamBlock::Image Held()
    {
        const QByteArray block = amp->ReadMemory(Map::ParamAddress, ParamBlock::Size);
        ParamBlock::Image image{};
        BlockLayout::BlockToImage(ParamBlock::Layout, reinterpret_cast<const uint8_t*>(block.constData()), image.data());
        return image;
    }

    ParamBlock::Image base{};
    QByteArray program;
};

uint8_t& At(ParamBlock::Image& image, ParamField field, int entry, int element = 0)
{
    return image[size_t(ParamBlock::Field(field).imagePos(entry, element))];
}

// A program file loads every channel: a value outside its range anywhere refuses it. A channel
// preset loads one output's fields: only a value of the preset output (here output 1) refuses
// it; one of another channel is not loaded and leaves the load as it was saved.
TEST_F(DamagedValues, AValueOutsideItsFieldsRangeIsADamagedFileAndNothingIsSent)
{
    struct Case {
        const char* what;
        ParamField field;
        int entry, element;
        uint8_t value;
        bool presetRefused;   // a value of the preset output's
    };
    const Case cases[] = {
        {"input gain 255", ParamField::InputGain, 2, 0, 255, false},
        {"output 2's PEQ gain 255", ParamField::OutputPeqGain, 1, 3, 255, false},
        {"output 1's PEQ gain 255", ParamField::OutputPeqGain, 0, 3, 255, true},
        {"input PEQ gain 61", ParamField::InputPeqGain, 0, 0, 61, false},
        {"Q code 172", ParamField::InputPeqQ, 0, 5, 172, false},
        {"output 3's Q code 105", ParamField::OutputPeqQ, 2, 0, 105, false},
        {"output 1's Q code 105", ParamField::OutputPeqQ, 0, 0, 105, true},
        {"routing cell 255", ParamField::Routing, 3, 4, 255, false},
        {"crossover slope 200", ParamField::XoverHpSlope, 0, 0, 200, true},
        {"FIR window 11", ParamField::OutputFirWindow, 7, 0, 11, false},
        {"output compressor threshold 171", ParamField::OutputCompA, 0, 0, 171, true},
        {"PEQ frequency 19 Hz", ParamField::OutputPeqFreqLow, 0, 0, 19, true},   // with a high byte 0
    };
    ASSERT_EQ(At(base, ParamField::OutputXoverMode, 0), 0) << "output 1 copies its IIR crossover";
    for (const Case& c : cases) {
        for (const bool preset : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (preset ? " (preset)" : " (program)"));
            ParamBlock::Image image = base;
            At(image, c.field, c.entry, c.element) = c.value;
            if (c.field == ParamField::OutputPeqFreqLow)
                At(image, ParamField::OutputPeqFreqHigh, c.entry, c.element) = 0;
            const QString path = Write(image, preset);
            const QStringList boxes = Load(path, preset, 8);
            if (!preset || c.presetRefused) {
                EXPECT_EQ(boxes, QStringList{preset ? DamagedPreset : DamagedProgram});
                EXPECT_TRUE(amp->Frames().empty());
                EXPECT_EQ(ModVar::ParamImages[Dev], base);
                continue;
            }
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
            EXPECT_FALSE(amp->Frames().empty());
            EXPECT_EQ(At(ModVar::ParamImages[Dev], c.field, c.entry, c.element), At(base, c.field, c.entry, c.element));
            EXPECT_EQ(ModVar::ParamImages[Dev], Held());
            ModVar::ParamImages[Dev] = base;
            amp->Recorder().Clear();
        }
    }
    // A channel the preset names must be one there is.
    for (const int16_t channel : {int16_t(-1), int16_t(16), int16_t(300)}) {
        EXPECT_EQ(Load(Write(base, true, channel), true, 8), QStringList{DamagedPreset}) << channel;
        EXPECT_TRUE(amp->Frames().empty());
    }
}

// The fields a damaged copy may change and how: a ranged value in or out of its range, or any
// byte of a field no range covers whose controls show what it holds (names, labels, bytes
// that are not interpreted).
struct Damage {
    ParamField field;
    int entry = 0, element = 0;
    std::vector<std::pair<ParamField, uint8_t>> bytes;   // field bytes at (entry, element)
    bool fits = true;
};

Damage MakeDamage(std::mt19937& random, int model, bool tailLive)
{
    static const ParamField free[] = {ParamField::ProgramFlag, ParamField::InputLabel, ParamField::OutputLabel,
                                      ParamField::ProgramByte1611, ParamField::ProgramBytes1628,
                                      ParamField::ProgramBytes1872, ParamField::ReservedByte};
    const int channels = ModelTable::ModelChannelCount(model);
    const auto pick = [&](int n) { return int(random() % uint32_t(n)); };
    Damage d;
    const int kinds = int(std::size(ParamBlock::Ranges));
    const int k = pick(kinds + 4);
    if (k >= kinds) {
        d.field = free[pick(int(std::size(free)))];
        const BlockField& f = ParamBlock::Field(d.field);
        d.entry = pick(f.count == 1 ? 1 : std::min<int>(f.count, channels));
        d.element = pick(f.width);
        d.bytes = {{d.field, uint8_t(pick(256))}};
        return d;
    }
    const ParamBlock::FieldRange& r = ParamBlock::Ranges[k];
    const BlockField& f = ParamBlock::Field(r.field);
    if (f.offset >= ParamBlock::TailStart && !tailLive)
        return MakeDamage(random, model, tailLive);
    d.field = r.field;
    d.entry = pick(f.count == 1 ? 1 : std::min<int>(f.count, channels));
    d.element = pick(f.width);
    const int high = r.top == ParamBlock::Top::Threshold ? ParamBlock::ThresholdTop(model) : r.high;
    const int top = r.lowByte != ParamField::Count ? 0xFFFF : r.mask;
    const bool outside = (r.low > 0 || high < top) && pick(2) == 0;
    int value = r.low + pick(high - r.low + 1);
    if (outside) {
        const int below = r.low, above = top - high;
        const int n = pick(below + above);
        value = n < below ? n : high + 1 + (n - below);
    }
    // A limiter release above 20 is read as 20 (an older map's code), not as damage.
    d.fits = !outside || r.field == ParamField::OutputLimiterC;
    if (r.lowByte != ParamField::Count)
        d.bytes = {{r.field, uint8_t(value >> 8)}, {r.lowByte, uint8_t(value)}};
    else
        d.bytes = {{r.field, uint8_t((pick(256) & ~r.mask) | value)}};
    return d;
}

bool InputSide(ParamField field)
{
    const QByteArray name = ParamBlock::Field(field).name;
    return name.startsWith("Input") || name == "Routing";
}

TEST_F(DamagedValues, FuzzedFilesAreRefusedOrLeaveTheImageAsTheAmplifierHoldsIt)
{
    std::mt19937 random(51);
    const bool tailLive = ModDevice::FwParamTail[Dev] == -1;
    for (int n = 0; n < 300; ++n) {
        const bool preset = n % 3 == 2;
        const Damage d = MakeDamage(random, Model(), tailLive);
        SCOPED_TRACE(testing::Message() << "case " << n << ": " << ParamBlock::Field(d.field).name << "[" << d.entry << ", "
                                        << d.element << "] = " << int(d.bytes[0].second) << (preset ? " in a preset" : ""));
        ParamBlock::Image image = base;
        for (const auto& [field, byte] : d.bytes)
            At(image, field, d.entry, d.element) = byte;
        // The channel the window shows: the damaged one (a preset loads into an output 1..4).
        const bool input = InputSide(d.field);
        const int16_t page = preset ? int16_t(8 + (input ? 0 : d.entry % 4)) : int16_t(input ? d.entry : 8 + d.entry);
        if (preset && !input && d.entry >= 4)
            continue;   // a preset carries outputs 1 to 4
        const auto before = ModVar::ParamImages[Dev];
        const QStringList boxes = Load(Write(image, preset, page), preset, page);
        // A program is refused for any damage; a preset loads one output's fields and may be
        // taken when the damage lies in a field it does not load, which then never reaches the
        // image.
        const bool refused = !boxes.isEmpty();
        if (!preset || d.fits)
            EXPECT_EQ(refused, !d.fits);
        if (refused) {
            EXPECT_EQ(boxes, QStringList{preset ? DamagedPreset : DamagedProgram});
            EXPECT_TRUE(amp->Frames().empty());
            EXPECT_EQ(ModVar::ParamImages[Dev], before);
        } else {
            EXPECT_EQ(ModVar::ParamImages[Dev], Held());
            if (!d.fits)
                EXPECT_TRUE(ParamBlock::FitsRange(ModVar::ParamImages[Dev].data(), {d.field, d.entry, d.element}, Model()));
        }
        amp->Recorder().Clear();
    }
}

} // namespace
