// The speaker section of program loads on the emulated amplifier: the section built from the
// library, speakers found by name and check bytes or stored in free entries, a full library
// refusing before anything is written, and a recall mode that keeps the speakers.
#include "PresetsFixture.h"

#include "amp/SpeakerLayout.h"

namespace {

using ModCalibrate::Libraries;
using ModCalibrate::SpeakerStaging;

class ProgramSpeakers : public PresetsTest {
public:
    // Staging record o as a file's output with that name and the taps of Ramp(seed); the loading
    // copy gives the output a library speaker (index 9, whatever the file's amplifier had).
    void Stage(int o, const QByteArray& name, int seed)
    {
        auto& r = SpeakerStaging[size_t(o)];
        r.fill(0);
        const QByteArray padded = name.leftJustified(16, ' ');
        std::copy_n(padded.constData(), 16, r.begin() + 1);
        const auto taps = Ramp(seed);
        SpeakerLayout::WriteTaps(taps.data(), 480, r.data() + 17);
        const auto check = SpeakerLayout::CheckBytes(taps.data(), r.data() + 1);
        std::copy(check.begin(), check.end(), r.begin() + 1531);
        ModPrograms::ParamLoadCopy[size_t(PF::Speaker + o)] = 9;
    }
    void NoSpeakers()
    {
        for (int o = 0; o < 4; ++o)
            ModPrograms::ParamLoadCopy[size_t(PF::Speaker + o)] = 0;
    }
};

TEST_F(ProgramSpeakers, SectionOfATwoOutputAmplifierLeavesTheRestZero)
{
    auto small = AddSecond(2);
    ModVar::DeviceConn[2].Model = 32;
    ModDevice::RefreshCounts(2);
    ASSERT_EQ(ModDevice::OutputCount(2), 2);
    Libraries[2].Calibrations[1][3] = 0x123456;
    Libraries[2].Calibrations[2][3] = 0x123456;   // beyond the model's outputs
    ModVar::DeviceConn[2].OnLine = 0;
    const QByteArray section = ModCalibrate::PackChannelSpeakerData(2);
    ASSERT_EQ(section.size(), 16384);
    EXPECT_EQ(section.mid(1536 + 9, 3), QByteArray::fromHex("123456"));
    EXPECT_EQ(section.mid(3072, 12288 - 3072), QByteArray(12288 - 3072, '\0'));
    EXPECT_EQ(section.mid(12320, 12416 - 12320), QByteArray(12416 - 12320, '\0'));
    EXPECT_EQ(section.mid(12424), QByteArray(16384 - 12424, '\0'));
}

TEST_F(ProgramSpeakers, FoundSpeakersResolveNewOnesAreStoredOnceEach)
{
    NoSpeakers();
    Stage(0, "woofer 15", 1);    // entry 1 in another case, with its check bytes
    std::copy_n(Libraries[Dev].Records[1].begin() + 19, 4, SpeakerStaging[0].begin() + 1531);
    Stage(1, "WOOFER 15", 2);    // same name, other calibration: a new speaker
    Stage(2, "generic", 5);      // the built-in speaker in any case
    Stage(3, "WOOFER 15", 2);    // the same new speaker again: shares output 1's entry
    amp->Recorder().Clear();
    EXPECT_EQ(ModCalibrate::StoreProgramSpeakers(Dev), 0);
    const auto& load = ModPrograms::ParamLoadCopy;
    EXPECT_EQ(load[PF::Speaker + 0], 1);
    EXPECT_EQ(load[PF::Speaker + 1], 2);
    EXPECT_EQ(load[PF::Speaker + 2], 0);
    EXPECT_EQ(load[PF::Speaker + 3], 2);
    EXPECT_EQ(ModCalibrate::OutputCalibrationWritten, (std::array<int16_t, 8>{0, -1, 0, 0, 0, 0, 0, 0}));
    // Output 1's calibration, then the directory record (entry 2) that names it, nothing else.
    std::vector<int> writes;   // the first piece of each write
    int next = -1;
    for (const auto& [code, address] : Codes(*amp)) {
        if (code == 21 && address != next)
            writes.push_back(address);
        next = address + 384;
    }
    EXPECT_EQ(writes, (std::vector<int>{Active + 1536, Directory + 24}));
    EXPECT_EQ(amp->ReadMemory(Directory + 24 + 1, 16), QByteArray("WOOFER 15       "));
    EXPECT_EQ(amp->ReadMemory(Directory + 24 + 19, 4), QByteArray(reinterpret_cast<const char*>(SpeakerStaging[1].data()) + 1531, 4));
    EXPECT_EQ(amp->ReadMemory(Active + 1536, 1440), QByteArray(reinterpret_cast<const char*>(SpeakerStaging[1].data()) + 17, 1440));
    EXPECT_EQ(amp->ReadMemory(0x198000 + 1536 + 17, 1440), amp->ReadMemory(Active + 1536, 1440))
        << "the amplifier keeps the calibration as the entry's";
    EXPECT_EQ(Libraries[Dev].Names[2], QStringLiteral("WOOFER 15"));
}

TEST_F(ProgramSpeakers, AFullLibraryRefusesBeforeWritingAndKeptSpeakersStoreNothing)
{
    for (int n = 2; n <= 63; ++n)
        Libraries[Dev].Records[size_t(n)][0] = Libraries[Dev].Records[size_t(n)][23] = 1;   // one entry (64) free
    NoSpeakers();
    Stage(0, "NEW A", 3);
    Stage(1, "NEW B", 4);
    amp->Recorder().Clear();
    EXPECT_EQ(ModCalibrate::StoreProgramSpeakers(Dev), 2);
    EXPECT_TRUE(amp->Frames().empty());

    // A recall mode that keeps the speakers (bit 6): the loading copy holds the amplifier's own
    // indexes, none of the file's speakers is looked up or stored.
    I(PF::RecallMode) = 0x40;
    ModPrograms::ParamLoadCopy[size_t(PF::Speaker + 0)] = 1;
    EXPECT_EQ(ModCalibrate::StoreProgramSpeakers(Dev), 0);
    EXPECT_EQ(ModPrograms::ParamLoadCopy[size_t(PF::Speaker + 0)], 1);
    EXPECT_TRUE(amp->Frames().empty());
}

TEST_F(ProgramSpeakers, APresetsSpeakerIsStoredWithTheTargetOutputsCalibration)
{
    NoSpeakers();
    Stage(3, "HORN", 6);   // staged for target output 3 from the preset's output 1
    ModPrograms::ParamLoadCopy[size_t(PF::Speaker + 1)] = 4;
    amp->Recorder().Clear();
    EXPECT_EQ(ModCalibrate::StorePresetSpeaker(Dev, 1, 3), 0);
    EXPECT_EQ(ModPrograms::ParamLoadCopy[size_t(PF::Speaker + 1)], 2);
    EXPECT_EQ(ModCalibrate::OutputCalibrationWritten[3], -1);
    EXPECT_EQ(amp->ReadMemory(Active + 3 * 1536, 1440), QByteArray(reinterpret_cast<const char*>(SpeakerStaging[3].data()) + 17, 1440));

    for (int n = 1; n <= 64; ++n)
        Libraries[Dev].Records[size_t(n)][0] = Libraries[Dev].Records[size_t(n)][23] = 1;
    Stage(3, "OTHER", 7);
    ModPrograms::ParamLoadCopy[size_t(PF::Speaker + 1)] = 4;
    EXPECT_EQ(ModCalibrate::StorePresetSpeaker(Dev, 1, 3), 1);
}

} // namespace
