// The speaker library against an emulated amplifier: the reads of connect and resync at their
// addresses, a failure in the middle keeping the previous copy, and the maintenance commands
// (validate, assign, delete, rename, store) with what they leave in the amplifier.
#include "support/EmulatorHarness.h"

#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/speakers/ModCalibrate.h"
#include "platform/Dialogs.h"
#include "tools/emulator/MemoryContents.h"
#include "tools/emulator/SpeakerMemory.h"

#include <gtest/gtest.h>

#include <QVariantList>

namespace {

using ModCalibrate::Libraries;
namespace SM = Emulator::SpeakerMemory;

// The slot given to AddLan and used as the index into the per-device copies throughout these
// tests.
constexpr int16_t Slot = 1;
// Address of the speaker directory in amplifier memory: 24-byte records starting with entry 1, so
// entry n sits at Directory + (n - 1) * 24.
constexpr int Directory = 0x1FC000;

// One received frame, decoded as far as these tests need. Which fields are filled depends on the
// code: 20 (read block) sets address and length, 21 (write block) adds the data, and other codes
// put their eight parameter bytes in data and leave address and length 0.
struct Sent {
    uint8_t code;
    int address = 0;   // block commands
    int length = 0;
    QByteArray data;   // write-block data; other commands: p1..p8
};

// Decodes the recorded frames in order of arrival and then empties the recorder, so a call returns
// what came since the last clearing. Tests also call it just to drop the traffic of their
// preparation.
std::vector<Sent> Take(Emulator::Amplifier& amp)
{
    std::vector<Sent> out;
    for (const QByteArray& f : amp.Frames()) {
        const auto b = [&](int i) { return int(uint8_t(f[i])); };
        Sent s{uint8_t(f[3])};
        if (s.code == 20 || s.code == 21) {
            s.address = (b(4) << 16) | (b(5) << 8) | b(6);
            s.length = (b(7) << 8) | b(8);
            // Nine header bytes precede the data and one byte follows it, hence size - 10: a
            // 34-byte frame carries 24 data bytes, one directory record.
            if (s.code == 21)
                s.data = f.mid(9, f.size() - 10);
        } else {
            s.data = f.mid(4, 8);
        }
        out.push_back(s);
    }
    amp.Recorder().Clear();
    return out;
}

// Keeps order and repeats, so comparing the result with a list also catches an extra, missing or
// misplaced block command.
std::vector<int> Addresses(const std::vector<Sent>& sent, uint8_t code)
{
    std::vector<int> out;
    for (const Sent& s : sent)
        if (s.code == code)
            out.push_back(s.address);
    return out;
}

// Taps that are zero up to a single peak at index at. The peak's index is the delay the tests
// expect back: Impulse(37) gives entry 1 a delay of 37.
std::vector<int32_t> Impulse(int at, int32_t value = 0x200000)
{
    std::vector<int32_t> taps(size_t(at + 1), 0);
    taps[size_t(at)] = value;
    return taps;
}

// Fixture with one emulated four-output amplifier whose memory holds a small library. SetUp fills
// the amplifier but not the program's copy, so a test must call ReadAll or ReadSpeakerLibrary
// before it relies on Libraries.
class SpeakerDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        dev = &h.AddLan(Slot, 33);   // four outputs
        h.SetTimeoutScale(0.1);   // a busy machine's late reply is not taken for a lost link
        ModDevice::RefreshCounts(Slot);
        // What the connect learns for unscrambling FIR reads.
        ModCommon::UniqueIdBytes[Slot] = amp().With([](Emulator::AmpState& s) { return s.uniqueId; });
        ModCommon::TimeCheckByte[Slot] =
            amp().With([](Emulator::AmpState& s) { return Emulator::MemoryContents::TimeCheckByte(s); });
        // Entries 3 and 4 stay empty between used ones. The active calibration of output index 1
        // peaks at 200, unlike any entry, so a delay shows which of the two places it was read
        // from.
        amp().With([](Emulator::AmpState& s) {
            SM::PutSpeaker(s, 1, "WOOFER 15", Impulse(37));
            SM::PutSpeaker(s, 2, "  Tweeter", Impulse(10, 0xE00000));
            SM::PutSpeaker(s, 5, "SUB", Impulse(96));
            SM::PutActiveCalibration(s, 1, Impulse(200));
        });
        // Must come last, so that frames from the setup are not counted as a test's own traffic.
        amp().Recorder().Clear();
    }
    Emulator::Amplifier& amp() { return *dev->amp; }
    void ReadAll()
    {
        // The order matters. The directory comes before the delays because taps are read for valid
        // entries, and the active calibrations come last because their delay replaces the one
        // found for the entry.
        ModCalibrate::ResetSpeakerDelays(Slot);
        ModCalibrate::ReadSpeakerLibrary(Slot);
        for (int16_t n = 1; n <= 64; ++n)
            ModCalibrate::ReadSpeakerDelay(Slot, n);
        ModCalibrate::ReadChannelCalibration(Slot);
    }
    // Byte 0 and 23 of a directory record in the amplifier.
    void Flags(int entry, uint8_t first, uint8_t last)
    {
        // Bytes 0 and 23 together give an entry's state: 1/1 is valid, 0/0 is empty, and pairs
        // such as 1/0 or 2/2 are invalid. Entry 4 has them at Directory + 72 and + 95. The
        // program's copy does not change until the library is read again.
        amp().WriteMemory(Directory + (entry - 1) * 24, QByteArray(1, char(first)));
        amp().WriteMemory(Directory + (entry - 1) * 24 + 23, QByteArray(1, char(last)));
    }

    EmulatorHarness h;
    // Points into the harness h, which keeps the device; set in SetUp, so amp() must not be used
    // before that.
    EmulatorHarness::Device* dev = nullptr;
    Dialogs::Scripted boxes;
};

TEST_F(SpeakerDevice, ConnectReadsDirectoryDelaysAndActiveCalibrations)
{
    // Output index 1 plays entry 2 and output index 3 plays the built-in speaker, so a calibration
    // is read for the former and not for the latter.
    ModVar::ParamByte(Slot, ParamField::SpeakerIndex, 1) = 2;
    ModVar::ParamByte(Slot, ParamField::SpeakerIndex, 3) = 0;
    // A leftover value that the read has to clear, because an output without a library speaker
    // must end with an all-zero calibration.
    Libraries[Slot].Calibrations[3][4] = 9;
    Libraries[Slot].Calibrations[6][4] = 9;   // beyond the model's outputs
    ReadAll();
    const auto sent = Take(amp());
    auto& lib = Libraries[Slot];
    EXPECT_EQ(lib.Names[1], "WOOFER 15");
    // The amplifier holds this name with two leading spaces; the copy has it trimmed.
    EXPECT_EQ(lib.Names[2], "Tweeter");
    EXPECT_EQ(lib.Names[3], "EMPTY");
    EXPECT_EQ(lib.Names[5], "SUB");
    EXPECT_EQ(lib.Delays[1], 37);
    // The peak of entry 5 is at tap 96, which is displayed as 1 ms.
    EXPECT_EQ(ModCalibrate::SpeakerDelayText(Slot, 5), "1 ms");
    EXPECT_EQ(lib.Delays[2], 200);                 // the active calibration of output 2 wins
    EXPECT_EQ(lib.Calibrations[1][200], 0x200000);
    EXPECT_EQ(lib.Calibrations[3], ModCalibrate::Calibration{});
    EXPECT_EQ(lib.Calibrations[6], ModCalibrate::Calibration{});

    // The directory in four pieces, then four per valid entry, then four per output with a
    // speaker; nothing for empty entries.
    std::vector<int> expected{0x1FC000, 0x1FC180, 0x1FC300, 0x1FC480};
    // Entry n has 1536 bytes at 0x198000 + (n - 1) * 1536, read as four pieces of 384. Entry 5
    // therefore starts at 0x199800.
    for (int entry : {1, 2, 5})
        for (int k = 0; k < 4; ++k)
            expected.push_back(0x198000 + (entry - 1) * 1536 + 384 * k);
    // Active calibrations use the same 1536-byte spacing by output index, so output index 1 starts
    // at 0x1FD600.
    for (int k = 0; k < 4; ++k)
        expected.push_back(0x1FD000 + 1536 + 384 * k);
    // Whole lists are compared, which proves the order of the three phases and that no further
    // block was read.
    EXPECT_EQ(Addresses(sent, 20), expected);
    for (const Sent& s : sent)
        if (s.code == 20)
            EXPECT_EQ(s.length, 384);
}

TEST_F(SpeakerDevice, AFailedReadKeepsThePreviousCopyAndSendsNoMore)
{
    ModVar::ParamByte(Slot, ParamField::SpeakerIndex, 1) = 1;
    ReadAll();
    auto& lib = Libraries[Slot];
    const auto records = lib.Records;
    const auto calibrations = lib.Calibrations;

    // The amplifier's library changes, and its second directory piece goes unanswered.
    amp().With([](Emulator::AmpState& s) { SM::PutSpeaker(s, 1, "OTHER", Impulse(3)); });
    // The first piece is answered, already with the new name OTHER, and the second is not. A
    // reader that updated its copy piece by piece would show OTHER in Names[1], so this tells
    // whether the copy is replaced only after a complete read.
    int reads = 0;
    auto builtin = Emulator::CommandHandlers::Builtins().at(20);
    amp().SetHandler(20, [&reads, builtin](Emulator::AmpState& s, const Emulator::Frame& f) -> std::optional<QByteArray> {
        return ++reads == 2 ? std::nullopt : builtin(s, f);
    });
    // The failed read returns -1 and takes the device off-line, which the second half of the test
    // builds on.
    EXPECT_EQ(ModCalibrate::ReadSpeakerLibrary(Slot), -1);
    EXPECT_EQ(ModVar::DeviceConn[Slot].OnLine, 0);
    EXPECT_EQ(lib.Records, records);
    EXPECT_EQ(lib.Names[1], "WOOFER 15");

    // Off-line: nothing goes out and stale reply bytes never reach the copies.
    Take(amp());
    // A recognisable pattern in the shared reply buffer: if a reader copied the buffer without
    // having had a reply, 0x77 would turn up in the records or calibrations.
    ModRxTx::RxReplyBuffer.fill(0x77);
    ReadAll();
    EXPECT_TRUE(Take(amp()).empty());
    EXPECT_EQ(lib.Records, records);
    EXPECT_EQ(lib.Calibrations, calibrations);
    EXPECT_EQ(lib.Delays[1], 0);   // off-line: no delay known
}

TEST_F(SpeakerDevice, ValidationRemovesInvalidEntriesFromEveryProgram)
{
    // Two kinds of invalid record: flags that differ, and flags that agree but are not 1.
    Flags(4, 1, 0);                 // invalid, used by output 2 live and stored programs 1 and 7
    Flags(6, 2, 2);                 // invalid, used nowhere
    ModVar::ParamByte(Slot, ParamField::SpeakerIndex, 2) = 4;
    // A valid entry in use, which the clean-up has to leave assigned.
    ModVar::ParamByte(Slot, ParamField::SpeakerIndex, 0) = 1;
    // Program indexes count from 0 while the amplifier's blocks of 32768 bytes start with program
    // 1 at 32768, so index 6 is program 7 at 229376.
    for (int p : {0, 6}) {
        ModVar::StoredProgramRecords[Slot][size_t(p)] = {1, 0, 4, 0, 0, 0, 0, 0};
        // The speaker bytes of the outputs start at 1964 in a program. The fill from 8192 to the
        // end of the block and the word KEEP are markers that must survive when the program is
        // rewritten.
        amp().WriteMemory(32768 * (p + 1) + 1964, QByteArray("\x01\x00\x04\x00", 4));
        amp().WriteMemory(32768 * (p + 1) + 8192, QByteArray(24576, char(p + 1)));
        amp().WriteMemory(32768 * (p + 1) + 200, QByteArray("KEEP"));
    }
    ModCalibrate::ReadSpeakerLibrary(Slot);
    Take(amp());
    ModCalibrate::ValidateSpeakerLibrary(Slot);

    // One box covers both invalid entries, and the programs are listed by number from 1: indexes 0
    // and 6 appear as Program01 and Program07.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Info");
    EXPECT_EQ(boxes.shown[0].style, Dialogs::Information);
    EXPECT_EQ(boxes.shown[0].text,
              "Found invalid speaker(s) in the library.\r\nThe system will delete them.\r\n"
              "The GENERIC speaker will be assigned to the listed program(s) channel(s) using invalid speaker(s).\r\n"
              "Program List: \r\nCurrent Program, Program01, Program07, ");
    const auto sent = Take(amp());
    // Keeps the library commands 51 to 53 with their first two parameters. The expected order is
    // assigning entry 0 to output index 2 first, then deleting entries 4 and 6.
    std::vector<QByteArray> commands;
    for (const Sent& s : sent)
        if (s.code >= 51 && s.code <= 53)
            commands.push_back(QByteArray(1, char(s.code)) + s.data.left(2));
    EXPECT_EQ(commands, (std::vector<QByteArray>{QByteArray("\x33\x02\x00", 3), QByteArray("\x34\x04\x00", 3),
                                                  QByteArray("\x34\x06\x00", 3)}));
    EXPECT_EQ(ModVar::ParamByte(Slot, ParamField::SpeakerIndex, 2), 0);
    EXPECT_EQ(ModVar::ParamByte(Slot, ParamField::SpeakerIndex, 0), 1);
    // The rewrite reads a program, changes it and writes it back. Just the byte naming entry 4
    // becomes 0; the neighbouring entry 1 and both markers stay.
    for (int p : {0, 6}) {
        const int base = 32768 * (p + 1);
        EXPECT_EQ(amp().ReadMemory(base + 1964, 4), QByteArray("\x01\x00\x00\x00", 4)) << p;
        EXPECT_EQ(amp().ReadMemory(base + 200, 4), QByteArray("KEEP"));
        EXPECT_EQ(amp().ReadMemory(base + 8192, 24576), QByteArray(24576, char(p + 1)));
        EXPECT_EQ(amp().ReadMemory(base, 1), QByteArray("\x55"));
        EXPECT_EQ(ModVar::StoredProgramRecords[Slot][size_t(p)][2], 0);
    }
    EXPECT_EQ(Libraries[Slot].Names[4], "EMPTY");
    // Reading again replaces the program's copy, so the names now prove what the amplifier holds
    // and not merely what was changed locally.
    ModCalibrate::ReadSpeakerLibrary(Slot);   // the amplifier shows them deleted
    EXPECT_EQ(Libraries[Slot].Names[4], "EMPTY");
    EXPECT_EQ(Libraries[Slot].Names[6], "EMPTY");
    EXPECT_EQ(Libraries[Slot].Names[1], "WOOFER 15");

    // Nothing invalid any more: nothing sent, nothing shown.
    Take(amp());
    ModCalibrate::ValidateSpeakerLibrary(Slot);
    EXPECT_TRUE(Take(amp()).empty());
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(SpeakerDevice, AStoredProgramWhoseReadFailsIsNotWrittenBack)
{
    ModVar::StoredProgramRecords[Slot][3] = {0, 0, 0, 0, 0, 0, 0, 0};
    // Reads go unanswered while writes would still be accepted, so a write-back would be seen. It
    // must not happen, because it would store a program whose contents were never received.
    amp().SetFaults({.silent = true, .onlyCode = 20});
    ModCalibrate::RewriteProgramSpeakers(Slot, 3);
    const auto sent = Take(amp());
    EXPECT_TRUE(Addresses(sent, 21).empty());
}

TEST_F(SpeakerDevice, FreeEntryOrAnUnusedOneAfterAsking)
{
    Flags(5, 1, 0);
    ModCalibrate::ReadSpeakerLibrary(Slot);
    EXPECT_EQ(ModCalibrate::FirstFreeSpeakerSlot(Slot), 3);
    // Fills the library with S1 to S64, then entry 5 is made invalid again. An invalid entry
    // counts as free, so it is offered without a question.
    for (int n = 1; n <= 64; ++n)
        amp().With([n](Emulator::AmpState& s) { SM::PutSpeaker(s, n, "S" + QByteArray::number(n), Impulse(n)); });
    Flags(5, 1, 0);
    ModCalibrate::ReadSpeakerLibrary(Slot);
    EXPECT_EQ(ModCalibrate::FindSpeakerSlot(Slot), 5);
    EXPECT_EQ(ModCalibrate::CountFreeSpeakerSlots(Slot), 1);
    EXPECT_TRUE(boxes.shown.empty());

    Flags(5, 1, 1);
    ModCalibrate::ReadSpeakerLibrary(Slot);
    // 255 means that no entry is available.
    EXPECT_EQ(ModCalibrate::FirstFreeSpeakerSlot(Slot), 255);
    // Every entry used by some program but 10 and 20: No to 10, Yes to 20.
    for (int n = 1; n <= 64; ++n) {
        if (n == 10 || n == 20)
            continue;
        // Spreads the 62 used entries over 50 programs without overwriting one another: entry 1
        // goes to program index 1, output 1, and entry 51 to the same program, output 3.
        ModVar::StoredProgramRecords[Slot][size_t(n % 50)][size_t(n % 4)] = uint8_t(n);
    }
    // Answers are taken in the order of the questions. Unused entries are offered from the lowest
    // up, so No refuses 10 and Yes accepts 20.
    boxes.answers = {Dialogs::No, Dialogs::Yes};
    EXPECT_EQ(ModCalibrate::FindSpeakerSlot(Slot), 20);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "The speaker library is full.\r\nThe speaker S10 is not used in any program.\r\n"
                                   "Do you want to overwrite it?");
    EXPECT_EQ(boxes.shown[0].title, "CALIBRATE AMP");
    boxes.answers = {Dialogs::No, Dialogs::No};
    EXPECT_EQ(ModCalibrate::FindSpeakerSlot(Slot), 255);
    // Entries played by the live outputs count as used too. With 10 and 20 taken this way nothing
    // can be offered, so the result is 255 without a box.
    ModVar::ParamByte(Slot, ParamField::SpeakerIndex, 0) = 10;
    ModVar::ParamByte(Slot, ParamField::SpeakerIndex, 1) = 20;
    boxes.shown.clear();
    EXPECT_EQ(ModCalibrate::FindSpeakerSlot(Slot), 255);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SpeakerDevice, RenameWritesTheRecordWithCheckBytesOfTheAmplifiersTaps)
{
    ModCalibrate::ReadSpeakerLibrary(Slot);
    Take(amp());
    // Returns -1 on success and 0 when nothing was renamed, unlike the assign calls, where 0 is
    // success.
    EXPECT_EQ(ModCalibrate::RenameSpeaker(Slot, 2, "Horn"), -1);
    const auto sent = Take(amp());
    ASSERT_EQ(Addresses(sent, 21), std::vector<int>{Directory + 24});
    const auto& lib = Libraries[Slot];
    EXPECT_EQ(lib.Names[2], "Horn");
    QByteArray record(reinterpret_cast<const char*>(lib.Records[2].data()), 24);
    EXPECT_EQ(amp().ReadMemory(Directory + 24, 24), record);
    // The expected taps are those SetUp put in the amplifier for entry 2. Only the directory has
    // been read here, so matching check bytes mean that the rename fetched the taps itself.
    ModCalibrate::Calibration taps{};
    taps[10] = 0xE00000;
    const QByteArray name = QByteArray("Horn").leftJustified(16, ' ');
    // Bytes 19 to 22 of a record hold check bytes computed over the taps and the space-padded
    // 16-character name together, so a new name needs new check bytes even when the taps stay the
    // same.
    EXPECT_EQ(record.mid(19, 4), QByteArray(reinterpret_cast<const char*>(ModCalibrate::ComputeCheckBytes(
                                                taps, std::span<const uint8_t, 16>(
                                                          reinterpret_cast<const uint8_t*>(name.constData()), 16))
                                                .data()),
                                            4));
    // The record write is followed by command 53 naming the entry, as the last frame sent.
    EXPECT_EQ(sent.back().code, 53);
    EXPECT_EQ(sent.back().data.left(1), QByteArray("\x02"));

    // Off-line: no taps to check against, nothing changed.
    ModVar::DeviceConn[Slot].OnLine = 0;
    EXPECT_EQ(ModCalibrate::RenameSpeaker(Slot, 2, "Other"), 0);
    EXPECT_EQ(lib.Names[2], "Horn");
}

TEST_F(SpeakerDevice, AssignDeleteAndTheOutputCaption)
{
    ReadAll();
    Take(amp());
    EXPECT_EQ(ModCalibrate::AssignSpeaker(Slot, 5, 3), 0);
    EXPECT_EQ(ModVar::ParamByte(Slot, ParamField::SpeakerIndex, 3), 5);
    // 192 + 1772 + 3 is 1967, the same byte that is read below as 1964 + 3: the live speaker index
    // of output 3.
    EXPECT_EQ(amp().ReadMemory(192 + 1772 + 3, 1), QByteArray("\x05"));   // the amplifier's own doing
    namespace CW = ChannelWindow;
    EXPECT_EQ(CW::Get(CW::Ctl::UCBlockOut, 3, CW::Prop::SpeakerCaption).toList(), (QVariantList{"SUB", "1 ms"}));

    ModCalibrate::DeleteSpeaker(Slot, 5);
    const auto deleting = Take(amp());
    ASSERT_FALSE(deleting.empty());
    EXPECT_EQ(deleting.back().code, 52);
    EXPECT_EQ(Libraries[Slot].Names[5], "EMPTY");
    // The delay has to go with the entry, otherwise the next speaker stored there would start with
    // the old one's figure.
    EXPECT_EQ(Libraries[Slot].Delays[5], 0);
    ModCalibrate::ShowChannelSpeaker(Slot, 3);
    EXPECT_EQ(CW::Get(CW::Ctl::UCBlockOut, 3, CW::Prop::SpeakerCaption).toList(), (QVariantList{"GENERIC", ""}));
    EXPECT_EQ(ModCalibrate::SetOutputSpeaker(Slot, 3, 1), 0);
    EXPECT_EQ(amp().ReadMemory(1964 + 3, 1), QByteArray("\x01"));
    ModCalibrate::ShowChannelSpeaker(Slot, 3);
    EXPECT_EQ(CW::Get(CW::Ctl::UCBlockOut, 3, CW::Prop::SpeakerCaption).toList(),
              (QVariantList{"WOOFER 15", ModCalibrate::DelayText(37)}));
}

TEST_F(SpeakerDevice, LoadedSettingsBringTheirSpeakersOrAreRefusedWhole)
{
    // Leaves entry 64 as the single free one, too few for the two new speakers below.
    for (int n = 1; n <= 63; ++n)
        amp().With([n](Emulator::AmpState& s) { SM::PutSpeaker(s, n, "S" + QByteArray::number(n), Impulse(n)); });
    ModCalibrate::ReadSpeakerLibrary(Slot);
    auto& lib = Libraries[Slot];
    // Gives output o the identity its loaded speaker is looked up by: the padded name and the four
    // check bytes, both of which must match an entry.
    const auto tag = [&](int o, const char* name, std::array<uint8_t, 4> check) {
        const QByteArray n = QByteArray(name).leftJustified(16, ' ');
        std::copy_n(n.constData(), 16, lib.Tags[size_t(o)].name.begin());
        lib.Tags[size_t(o)].check = check;
    };
    // Output 2 matches entry 7 by name (any case) and check bytes; outputs 0 and 1 are missing.
    tag(2, "s7", {lib.Records[7][19], lib.Records[7][20], lib.Records[7][21], lib.Records[7][22]});
    tag(0, "NEW A", {1, 2, 3, 4});
    tag(1, "S8", {9, 9, 9, 9});   // name matches, check bytes do not: a new speaker
    // Different peak positions, 44 and 55, make it possible to tell later which output's
    // calibration went into which entry.
    lib.Calibrations[0][44] = 0x200000;
    lib.Calibrations[1][55] = 0x200000;
    // Index 60 is a valid entry but none of the expected results, so the final 7, 10 and 64 can
    // only come from the lookup and storing.
    for (int o = 0; o < 3; ++o)
        ModVar::ParamByte(Slot, ParamField::SpeakerIndex, o) = 60;
    Take(amp());
    // Two speakers are missing and one entry is free. The shortage is found before the first
    // write, so nothing is sent, not even for the speaker that would fit.
    EXPECT_EQ(ModCalibrate::WriteSpeakerDataToDevice(Slot), 2);
    EXPECT_TRUE(Take(amp()).empty());

    Flags(64, 0, 0);
    // Entries 10 and 64 are now free and are handed out from the lowest up in output order: output
    // 0 gets 10, output 1 gets 64.
    Flags(10, 0, 0);
    ModCalibrate::ReadSpeakerLibrary(Slot);
    Take(amp());
    EXPECT_EQ(ModCalibrate::WriteSpeakerDataToDevice(Slot), 0);
    EXPECT_EQ(ModVar::ParamByte(Slot, ParamField::SpeakerIndex, 2), 7);
    EXPECT_EQ(ModVar::ParamByte(Slot, ParamField::SpeakerIndex, 0), 10);
    EXPECT_EQ(ModVar::ParamByte(Slot, ParamField::SpeakerIndex, 1), 64);
    // Per new speaker the four calibration pieces go to the output's active area first and the
    // directory record follows, at 9 * 24 for entry 10 and 63 * 24 for entry 64. Output 2 found
    // its speaker and writes nothing.
    EXPECT_EQ(Addresses(Take(amp()), 21),
              (std::vector<int>{0x1FD000, 0x1FD000 + 384, 0x1FD000 + 768, 0x1FD000 + 1152, Directory + 9 * 24,
                                0x1FD000 + 1536, 0x1FD000 + 1536 + 384, 0x1FD000 + 1536 + 768, 0x1FD000 + 1536 + 1152,
                                Directory + 63 * 24}));
    // In an entry the taps follow 17 bytes of header, three bytes each, so tap 44 is at 17 + 132 =
    // 149. In the active area, checked at the end, they start at 0.
    EXPECT_EQ(amp().ReadMemory(0x198000 + 9 * 1536 + 17 + 44 * 3, 3), QByteArray("\x20\x00\x00", 3))
        << "the amplifier keeps each stored calibration as its entry's";
    EXPECT_EQ(lib.Names[10], "NEW A");
    EXPECT_EQ(lib.Delays[64], 55);
    ModCalibrate::ReadSpeakerLibrary(Slot);
    EXPECT_EQ(lib.Names[64], "S8");
    EXPECT_TRUE(ModCalibrate::RecordValid(lib.Records[10]));
    EXPECT_EQ(amp().ReadMemory(0x1FD000 + 44 * 3, 3), QByteArray("\x20\x00\x00", 3));
}

} // namespace
