// A calibration stored over a link lost at each of the store's frames in turn (LAN and USB): the
// amplifier never points at what it does not hold (an output's speaker index names a valid
// entry, a valid directory record has its library block and the output's calibration), and the
// program's copy of the library shows what the amplifier holds; the user is told every time.
#include "support/EmulatorHarness.h"

#include "amp/ParamBlockLayout.h"
#include "amp/SpeakerLayout.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/speakers/CalibrationRun.h"
#include "control/speakers/ModCalibrate.h"
#include "platform/Dialogs.h"
#include "tools/emulator/SpeakerMemory.h"

#include <gtest/gtest.h>

namespace {

using namespace SpeakerLayout;

constexpr int16_t StoreSlot = 1;
constexpr int StoredOutput = 2;
constexpr int16_t PlayedEntry = 1;     // the output's speaker before the store
constexpr int16_t NewEntry = 5;
const QString StoredName = QStringLiteral("TOP 12");
const QString NotStored = QStringLiteral("The calibration could not be stored in the amplifier.\r\nPlease check the connection and try again.");

std::vector<int32_t> TapAt(int at)
{
    std::vector<int32_t> taps(size_t(at + 1), 0);
    taps.back() = UnitTap;
    return taps;
}

std::vector<double> Correction()
{
    std::vector<double> taps(480, 0.0);
    for (size_t i = 0; i < taps.size(); ++i)
        taps[i] = 0.001 * double(i % 17) - 0.004;
    taps[30] = 1.5;
    return taps;
}

struct Cut {
    bool usb;
    int frame;        // the frame the link is lost on; -1: none
    bool silent;      // lost by silence (the reply never comes) rather than a closed link
};

// Stores the correction on an amplifier whose output plays PlayedEntry, with the link lost as
// the cut says; the frames the store sent.
int StoreWithCut(const Cut& cut)
{
    SCOPED_TRACE(testing::Message() << (cut.usb ? "USB" : "LAN") << " frame " << cut.frame << (cut.silent ? " silent" : ""));
    EmulatorHarness h;
    Emulator::Amplifier& amp = *(cut.usb ? h.AddUsb(StoreSlot, 5, 33) : h.AddLan(StoreSlot, 33)).amp;
    h.SetTimeoutScale(0.02);
    ModDevice::RefreshCounts(StoreSlot);
    const int speakerAddress = DeviceMemoryMap::ParamAddress + ParamBlock::Field(ParamField::SpeakerIndex).blockPos(StoredOutput);
    amp.With([&](Emulator::AmpState& s) {
        Emulator::SpeakerMemory::PutSpeaker(s, PlayedEntry, "WOOFER 15", TapAt(37));
        Emulator::SpeakerMemory::PutActiveCalibration(s, StoredOutput, TapAt(37));
        s.memory[speakerAddress] = PlayedEntry;
    });
    auto& lib = ModCalibrate::Libraries[StoreSlot];
    EXPECT_EQ(ModVar::ReadParamBlock(StoreSlot, 0), 0);
    EXPECT_EQ(ModCalibrate::ReadSpeakerLibrary(StoreSlot), 0);
    EXPECT_EQ(ModCalibrate::ReadChannelCalibration(StoreSlot), 0);
    EXPECT_EQ(lib.Names[NewEntry], "EMPTY");

    Dialogs::Scripted boxes;
    amp.Recorder().Clear();
    if (cut.frame >= 0)
        amp.SetFaults({.silent = cut.silent, .dropLink = !cut.silent, .after = cut.frame});
    const bool stored = CalibrationRun::StoreCalibration(StoreSlot, 8 + StoredOutput, NewEntry, Correction(), StoredName);
    EXPECT_EQ(stored, cut.frame < 0);
    const QStringList told = boxes.texts();
    EXPECT_EQ(told.isEmpty() ? QString() : told.back(), stored ? QStringLiteral("Calibrated successfully done") : NotStored);
    amp.SetFaults({});

    const QByteArray block = CalibrationRun::CalibrationBlock(Correction());
    const QByteArray record = amp.ReadMemory(DirectoryAddress(NewEntry), RecordBytes);
    const bool held = record[0] == 1 && record[RecordBytes - 1] == 1;
    const uint8_t played = uint8_t(amp.ReadMemory(speakerAddress, 1)[0]);
    const QByteArray active = amp.ReadMemory(ActiveCalibrationAddress(StoredOutput), BlockBytes);
    // The amplifier: the output plays an entry it holds; a held record has its calibration.
    EXPECT_TRUE(played == PlayedEntry || (played == NewEntry && held)) << int(played);
    if (held) {
        EXPECT_EQ(amp.ReadMemory(LibraryBlockAddress(NewEntry) + Of(LibraryBlock, LibraryBlockField::Taps).offset,
                                 CheckedTaps * TapBytes),
                  block.left(CheckedTaps * TapBytes));
        EXPECT_EQ(active, block);
    }
    EXPECT_EQ(amp.ReadMemory(LibraryBlockAddress(PlayedEntry) + 17 + 37 * 3, 3), QByteArray("\x20\x00\x00", 3))
        << "the entry played before keeps its calibration";
    // The copy: the record, name and delay, the output's speaker and calibration as held.
    EXPECT_EQ(ModCalibrate::RecordValid(lib.Records[NewEntry]), held);
    EXPECT_EQ(lib.Names[NewEntry], held ? StoredName : QStringLiteral("EMPTY"));
    EXPECT_EQ(lib.Delays[NewEntry], held ? 30 : 0);
    EXPECT_EQ(ModVar::ParamByte(StoreSlot, ParamField::SpeakerIndex, StoredOutput), played);
    QByteArray copy(BlockBytes, '\0');
    WriteTaps(lib.Calibrations[StoredOutput].data(), CalibrationTaps, reinterpret_cast<uint8_t*>(copy.data()));
    EXPECT_EQ(copy, active);
    return int(amp.Frames().size());
}

TEST(CalibrationStore, ALinkLostAtAnyWriteLeavesNothingPointingAtWhatTheAmplifierLacks)
{
    const int frames = StoreWithCut({false, -1, false});
    EXPECT_EQ(frames, 4 + 3) << "the calibration's four pieces, the record, the speaker, the take-over";
    for (int frame = 0; frame < frames; ++frame)
        StoreWithCut({false, frame, false});
    for (const int frame : {1, 4, 5})
        StoreWithCut({false, frame, true});
    // USB writes the calibration in 32 pieces: one lost among them, and the record after them.
    EXPECT_EQ(StoreWithCut({true, -1, false}), 32 + 3);
    for (const int frame : {13, 32})
        StoreWithCut({true, frame, true});
}

} // namespace
