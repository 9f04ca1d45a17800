// Memory transfers against emulated amplifiers: pieces as they go over the wire, stored
// programs and locks at their addresses, FIR taps with the read scrambling, the connect
// check, and the read of a whole device.
#include "support/EmulatorHarness.h"
#include "control/groups/GroupWindowModel.h"
#include "control/response/ModGraph.h"
#include "control/response/ResponseCurves.h"

#include "amp/DeviceMemoryMap.h"
#include "amp/FirTapWord.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModDevice.h"
#include "control/groups/ModGroup.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "tools/emulator/MemoryContents.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// data is filled for write frames (code 21) only; for a read request it stays empty and length
// says how much was asked for.
struct BlockFrame {
    uint8_t code;
    int address;
    int length;
    QByteArray data;
};

// Picks the frames with one command code out of what the amplifier recorded, in recorded order.
// The tests compare this list with the pieces they expect, so they clear the recorder first when
// earlier traffic would mix in.
std::vector<BlockFrame> BlockFrames(const Emulator::Amplifier& amp, uint8_t code)
{
    std::vector<BlockFrame> out;
    for (const QByteArray& f : amp.Frames()) {
        // Byte 3 holds the command code. The fields below reach up to byte 8 and one byte follows
        // the data, so a frame under 10 bytes cannot be a block command.
        if (f.size() < 10 || uint8_t(f[3]) != code)
            continue;
        // Goes through uint8_t because char may be signed: 0x80 would otherwise widen to -128 and
        // spoil the address.
        const auto b = [&](int i) { return int(uint8_t(f[i])); };
        // The address is three bytes and the length two, high byte first: 10 01 80 gives 0x100180.
        // Data starts at byte 9, and taking size - 10 bytes leaves out the one that closes the
        // frame.
        out.push_back({code, (b(4) << 16) | (b(5) << 8) | b(6), (b(7) << 8) | b(8),
                       code == 21 ? f.mid(9, f.size() - 10) : QByteArray()});
    }
    return out;
}

std::vector<std::pair<int, int>> Pieces(const std::vector<BlockFrame>& frames)
{
    std::vector<std::pair<int, int>> out;
    for (const BlockFrame& f : frames)
        out.emplace_back(f.address, f.length);
    return out;
}

// Consecutive bytes differ by 7 modulo 256, so a shifted piece shows. Bytes 384 apart differ by
// 128 (384 * 7 = 2688 = 10 * 256 + 128), so two neighbouring pieces that changed places would show
// as well.
QByteArray Pattern(int length, int seed)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = char((i * 7 + seed) & 0xFF);
    return bytes;
}

// googletest builds a new fixture, and with it a new harness, for each test. The ModVar, ModCommon
// and ModGroup tables the tests fill are globals outside it.
class MemoryTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Several tests withhold a reply on purpose; the small scale keeps the wait for it short.
        h.SetTimeoutScale(0.01);
        ModRxTx::ErrorBoxSuppressFlag = -1;
    }
    // The slot as connecting leaves it for the FIR key: the identify reply's ID bytes and the
    // byte the connect check gave.
    static std::array<uint8_t, 6> UniqueId(Emulator::Amplifier& amp)
    {
        return amp.With([](Emulator::AmpState& a) { return a.uniqueId; });
    }
    // Needs the slot to be added already. The ID bytes go in before the check is sent, and the low
    // byte of its answer is kept for the FIR key. A failed ASSERT leaves this helper only; the
    // calling test goes on.
    void Connect(int16_t slot, Emulator::Amplifier& amp)
    {
        ModCommon::UniqueIdBytes[size_t(slot)] = UniqueId(amp);
        // The returned value is data in both of its bytes, so success is judged by the failure
        // counter standing still.
        const uint32_t failedBefore = ModRxTx::FailedCommandCount();
        ModCommon::TimeCheckByte[size_t(slot)] = uint8_t(ModVar::SendTimeCheck(slot) & 0xFF);
        ASSERT_EQ(ModRxTx::FailedCommandCount(), failedBefore);
    }

    EmulatorHarness h;
};

TEST_F(MemoryTransfer, ReadsInPiecesOf384)
{
    auto& dev = h.AddLan(1, 35);
    const QByteArray stored = Pattern(1000, 3);
    dev.amp->WriteMemory(0x100000, stored);

    // Starts at -1 so that the 0 below can only come from the call.
    int16_t result = -1;
    EXPECT_EQ(ModVar::ReadBlockChunked(1, 0x100000, 1000, &result), stored);
    EXPECT_EQ(result, 0);
    // 1000 bytes go as 384 + 384 + 232: the second piece starts at 0x100000 + 384 = 0x100180, the
    // third at + 768 = 0x100300.
    EXPECT_EQ(Pieces(BlockFrames(*dev.amp, 20)),
              (std::vector<std::pair<int, int>>{{0x100000, 384}, {0x100180, 384}, {0x100300, 232}}));

    // 768 is exactly two pieces, so no empty third request may follow. The result pointer is
    // optional.
    dev.amp->Recorder().Clear();
    EXPECT_EQ(ModVar::ReadBlockChunked(1, 0x100000, 768), stored.left(768));
    EXPECT_EQ(BlockFrames(*dev.amp, 20).size(), 2u);
}

TEST_F(MemoryTransfer, AFailedReadPieceEndsTheReadWithZerosAfterIt)
{
    auto& dev = h.AddLan(1, 35);
    dev.amp->WriteMemory(0x100000, Pattern(1000, 1));
    // Atomic, so the count holds whichever thread the handler runs on.
    std::atomic<int> frames = 0;
    // Answers like a normal amplifier except for the second request, which gets no reply.
    dev.amp->SetHandler(20, [&frames](Emulator::AmpState& amp, const Emulator::Frame& frame) -> std::optional<QByteArray> {
        if (++frames == 2)
            return std::nullopt;
        // A read reply is the data with four bytes before it and one after, hence the + 5 and the
        // data at offset 4. replace() swaps equal lengths, so the size of the reply stays.
        QByteArray reply = amp.Reply(20, frame.blockLength() + 5);
        reply.replace(4, frame.blockLength(), amp.memory.Read(frame.blockAddress(), frame.blockLength()));
        return reply;
    });
    // Starts at 0, the success value, so that the -1 must have been set by the failed read.
    int16_t result = 0;
    const QByteArray got = ModVar::ReadBlockChunked(1, 0x100000, 1000, &result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(got.left(384), Pattern(1000, 1).left(384));
    // The buffer keeps the full length asked for: 384 bytes read and 1000 - 384 = 616 zeros. A
    // caller has to look at the result, as zeros alone could be real contents.
    EXPECT_EQ(got.mid(384), QByteArray(616, '\0'));
    // The third piece was never requested.
    EXPECT_EQ(frames, 2);
}

// A read's reply carries no position: every transfer ends by showing the link in step, with one
// identify after its last read and none when another exchange came since. A run of transfers
// that holds the check makes it once, at its end.
TEST_F(MemoryTransfer, ATransferIsShownInStepOnceAfterItsLastRead)
{
    auto& dev = h.AddLan(1, 35);
    const QByteArray stored = Pattern(1000, 3);
    dev.amp->WriteMemory(0x100000, stored);
    // Returns the command codes since the previous call and clears the recorder, so each
    // comparison below covers only the steps just before it.
    const auto codes = [&dev] {
        std::vector<int> out;
        for (uint8_t code : dev.amp->Recorder().Codes())
            out.push_back(code);
        dev.amp->Recorder().Clear();
        return out;
    };
    EXPECT_EQ(ModVar::ReadBlockChunked(1, 0x100000, 1000), stored);
    EXPECT_EQ(codes(), (std::vector<int>{CmdReadBlock, CmdReadBlock, CmdReadBlock, CmdIdentify}));
    // The identify after the read has already shown the link in step, so this check sends nothing.
    // After the write, its own reply serves the same purpose; the list below therefore holds the
    // write alone.
    EXPECT_TRUE(ModRxTx::CheckInStep(1));
    EXPECT_EQ(ModVar::WriteBlockChunked(1, 0x100000, 4, QByteArray("ABCD")), -1);
    EXPECT_TRUE(ModRxTx::CheckInStep(1));
    EXPECT_EQ(codes(), (std::vector<int>{CmdWriteBlock}));

    {
        // While the hold lives, the block read and the lock read go out without an identify of
        // their own. The inner braces matter: the single identify must have been sent by the time
        // the hold is gone.
        const ModRxTx::StepCheckHold held(1);
        // The first four bytes are those written above, the other 380 are still the stored
        // pattern.
        EXPECT_EQ(ModVar::ReadBlockChunked(1, 0x100000, 384), QByteArray("ABCD") + stored.mid(4, 380));
        EXPECT_EQ(ModVar::ReadProgramLock(1, 0), -1);
        EXPECT_EQ(codes(), (std::vector<int>{CmdReadBlock, CmdReadBlock}));
        EXPECT_TRUE(ModRxTx::CheckInStep(1));
    }
    EXPECT_EQ(codes(), (std::vector<int>{CmdIdentify}));

    // The copy of the first piece's reply stands in for the second, the last, one's: found by
    // the check, the read fails and the link is closed.
    dev.amp->SetFaults({.repeatAheadMs = 3, .onlyCode = CmdReadBlock, .remaining = 1});
    // 768 bytes make two pieces of equal length, so the copied reply fits the second request by
    // size and only the check at the end can tell it is the wrong one.
    int16_t result = 0;
    ModVar::ReadBlockChunked(1, 0x100000, 768, &result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ModVar::DeviceConn[1].OnLine, 0);
}

// The piece size depends on the link of the slot, not on the call: the same function cuts 1536
// bytes into four pieces of 384 over LAN and 100 bytes into 48 + 48 + 4 over USB.
TEST_F(MemoryTransfer, WritesInPiecesOf384OverLanAnd48OverUsb)
{
    auto& lan = h.AddLan(1, 35);
    auto& usb = h.AddUsb(2, 5, 33);
    const QByteArray data = Pattern(1536, 9);

    EXPECT_EQ(ModVar::WriteBlockChunked(1, 0x120000, 1536, data), -1);
    EXPECT_EQ(BlockFrames(*lan.amp, 21).size(), 4u);
    EXPECT_EQ(lan.amp->ReadMemory(0x120000, 1536), data);

    // The length argument rules: data holds 1536 bytes, but only the first 100 are sent. Success
    // is -1 here, whereas the result of a block read is 0 on success.
    EXPECT_EQ(ModVar::WriteBlockChunked(2, 0x120000, 100, data), -1);
    const auto frames = BlockFrames(*usb.amp, 21);
    // ASSERT rather than EXPECT, since frames[2] is indexed next.
    ASSERT_EQ(Pieces(frames), (std::vector<std::pair<int, int>>{{0x120000, 48}, {0x120030, 48}, {0x120060, 4}}));
    EXPECT_EQ(frames[2].data, data.mid(96, 4));
    EXPECT_EQ(usb.amp->ReadMemory(0x120000, 100), data.left(100));

    // A length of zero counts as success and puts no frame on the wire.
    usb.amp->Recorder().Clear();
    EXPECT_EQ(ModVar::WriteBlockChunked(2, 0x120000, 0, data), -1);
    EXPECT_TRUE(usb.amp->Frames().empty());
}

TEST_F(MemoryTransfer, AWriteStopsAtTheFirstFailedPiece)
{
    auto& dev = h.AddLan(1, 35);
    std::atomic<int> frames = 0;
    // Acknowledges the first piece with a bare five-byte reply and leaves the second unanswered.
    // It stores nothing, so this test looks at the count and not at the memory.
    dev.amp->SetHandler(21, [&frames](Emulator::AmpState& amp, const Emulator::Frame&) -> std::optional<QByteArray> {
        if (++frames == 2)
            return std::nullopt;
        return amp.Reply(21, 5);
    });
    // A full write would take four pieces. The second one fails, the call returns 0, pieces three
    // and four are not sent, and the slot goes off line.
    EXPECT_EQ(ModVar::WriteBlockChunked(1, 0x120000, 1536, Pattern(1536, 0)), 0);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(ModVar::DeviceConn[1].OnLine, 0);
}

TEST_F(MemoryTransfer, StoredProgramEntriesAndLocksAtTheirAddresses)
{
    auto& dev = h.AddLan(1, 35);
    // Program p starts at 32768 * (p + 1), and its entry 192 bytes further on. For program 3 that
    // is 131072 + 192 = 131264.
    const int base3 = DeviceMemoryMap::ProgramBase(3) + 192;
    // Sixteen characters of name, padded with blanks, and one flag byte: 17 in all. The name is
    // kept with its padding in StoredProgramNames.
    dev.amp->WriteMemory(base3, QByteArray("SHORT           \x07", 17));
    dev.amp->WriteMemory(base3 + 1772, QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    // Six password bytes followed by two lock bytes, read as one block of 8.
    dev.amp->WriteMemory(base3 + 1719, QByteArray("secret\x80\x01", 8));

    ASSERT_EQ(ModVar::ReadProgramEntry(1, 3), -1);
    const DeviceStateRecord& state = ModVar::DeviceStates[1];
    EXPECT_EQ(state.StoredProgramNames[3], "SHORT           ");
    EXPECT_EQ(state.StoredProgramFlags[3], 7);
    EXPECT_EQ(ModVar::StoredProgramRecords[1][3], (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(ModVar::ReadProgramLock(1, 3), -1);
    // The lock lands in two globals that are indexed neither by slot nor by program, so they hold
    // only the lock read last. Use them before the next ReadProgramLock.
    EXPECT_EQ(ModVar::ProgramLockPassword, (std::array<uint8_t, 6>{'s', 'e', 'c', 'r', 'e', 't'}));
    EXPECT_EQ(ModVar::ProgramLockBytes, (std::array<uint8_t, 2>{0x80, 0x01}));

    dev.amp->Recorder().Clear();
    // 0 and 49 are the first and last programs; 50 is refused below. An entry takes two short
    // reads, 17 bytes at its start and 8 at + 1772 (32960 + 1772 = 34732). A lock takes one, at +
    // 1719.
    ASSERT_EQ(ModVar::ReadProgramEntry(1, 0), -1);
    ASSERT_EQ(ModVar::ReadProgramEntry(1, 49), -1);
    ASSERT_EQ(ModVar::ReadProgramLock(1, 0), -1);
    EXPECT_EQ(Pieces(BlockFrames(*dev.amp, 20)),
              (std::vector<std::pair<int, int>>{{32960, 17}, {34732, 8}, {32768 * 50 + 192, 17},
                                                {32768 * 50 + 1964, 8}, {34679, 8}}));
    EXPECT_EQ(ModVar::DeviceStates[1].StoredProgramNames[49], "FACTORY PRESET  ");
    EXPECT_EQ(ModVar::ReadProgramEntry(1, 50), 0);
}

TEST_F(MemoryTransfer, FirTapsReadUnscrambledAndWrittenBackAsStored)
{
    auto& dev = h.AddLan(1, 35);
    Connect(1, *dev.amp);

    // 512 taps of three bytes each.
    QByteArray taps(1536, '\0');
    // Includes the edges of a 24-bit word: the largest positive value, the most negative one and
    // all bits set. The six values repeat over the 512 taps.
    const int32_t values[] = {FirTapWord::One, -FirTapWord::One / 2, 0xFFFFFF, 0x7FFFFF, 0x800000, 12345};
    for (int t = 0; t < 512; ++t)
        FirTapWord::ToBytes(values[t % 6], reinterpret_cast<uint8_t*>(taps.data()) + 3 * t);
    dev.amp->WriteMemory(DeviceMemoryMap::FirAddress(9), taps);
    // The wire carries the taps scrambled.
    EXPECT_NE(ModVar::ReadBlockChunked(1, DeviceMemoryMap::FirAddress(9), 384), taps.left(384));

    // The channels whose FIR response was recomputed (through a pass-through decimation path,
    // the least the response needs of the start-up's filter data).
    ModGraph::DecIntTaps = {1.0};
    ModGraph::DecIntResponse.assign(32770, 0.0);
    // Only the real parts are set; the imaginary ones keep the 0.0 from assign().
    for (size_t k = 0; k < ModGraph::DecIntResponse.size(); k += 2)
        ModGraph::DecIntResponse[k] = 1.0;   // (real, imaginary) pairs: a flat response
    // A channel counts as recomputed once its magnitude array is allocated. The list comes out in
    // channel order, whatever the order of the reads.
    auto recomputed = [] {
        std::vector<int16_t> channels;
        for (int16_t c = 0; c < 16; ++c)
            if (ResponseCurves::FirMagnitude[1][size_t(c)].Allocated())
                channels.push_back(c);
        return channels;
    };
    // Outputs follow the eight inputs in the channel numbering, so output 1 is channel 9, the one
    // read below.
    ModVar::ParamByte(1, ParamField::OutputXoverMode, 1) = 0;
    dev.amp->Recorder().Clear();
    ASSERT_EQ(ModVar::ReadFir(1, 9), -1);
    EXPECT_EQ(Pieces(BlockFrames(*dev.amp, 20)),
              (std::vector<std::pair<int, int>>{{8192 + 9 * 1536, 384}, {8192 + 9 * 1536 + 384, 384},
                                                {8192 + 9 * 1536 + 768, 384}, {8192 + 9 * 1536 + 1152, 384}}));
    const DeviceStateRecord& state = ModVar::DeviceStates[1];
    EXPECT_EQ(state.Tap(9, 0), FirTapWord::One);
    // A negative tap comes back as its 24-bit two's complement without sign extension: the value
    // plus 0x1000000. For the same reason 0xFFFFFF reads as 16777215 and not as -1.
    EXPECT_EQ(state.Tap(9, 1), 0x1000000 - FirTapWord::One / 2);   // unsigned as read
    EXPECT_EQ(state.Tap(9, 2), 16777215);
    EXPECT_EQ(state.Tap(9, 5), 12345);
    EXPECT_TRUE(recomputed().empty());   // output in IIR mode: taps stored, response left alone

    // With the mode at 1, reading the same taps also computes the response. Channel 2 is an input,
    // for which no output mode applies; it is read after 9 but listed first.
    ModVar::ParamByte(1, ParamField::OutputXoverMode, 1) = 1;
    ASSERT_EQ(ModVar::ReadFir(1, 9), -1);
    ASSERT_EQ(ModVar::ReadFir(1, 2), -1);
    EXPECT_EQ(recomputed(), (std::vector<int16_t>{2, 9}));

    // Blanks the amplifier's copy, so the taps found there afterwards must have come from
    // WriteFir.
    dev.amp->WriteMemory(DeviceMemoryMap::FirAddress(9), QByteArray(1536, '\0'));
    dev.amp->Recorder().Clear();
    ASSERT_EQ(ModVar::WriteFir(1, 9), -1);
    EXPECT_EQ(BlockFrames(*dev.amp, 21).size(), 4u);
    EXPECT_EQ(dev.amp->ReadMemory(DeviceMemoryMap::FirAddress(9), 1536), taps);

    // A designed tap stored signed goes out as the same three bytes.
    ModVar::DeviceStates[1].Tap(4, 0) = -1;
    // Only the low 24 bits are sent: -1 becomes FF FF FF, just as an unsigned 16777215 would.
    ASSERT_EQ(ModVar::WriteFir(1, 4), -1);
    EXPECT_EQ(dev.amp->ReadMemory(DeviceMemoryMap::FirAddress(4), 3), QByteArray("\xFF\xFF\xFF", 3));
}

// Sends the check directly instead of through Connect, because both bytes of the answer are
// examined: the high byte must be the slot's device address, the low byte the value the emulator
// works out from its own state.
TEST_F(MemoryTransfer, ConnectCheckAgreesWithTheAmplifier)
{
    auto& dev = h.AddLan(1, 35);
    ModCommon::UniqueIdBytes[1] = UniqueId(*dev.amp);
    const uint32_t failedBefore = ModRxTx::FailedCommandCount();
    const int16_t value = ModVar::SendTimeCheck(1);
    EXPECT_EQ(ModRxTx::FailedCommandCount(), failedBefore);
    EXPECT_EQ(uint8_t(uint16_t(value) >> 8), ModRxTx::DeviceAddress[1]);
    const auto frames = dev.amp->Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(uint8_t(frames[0][3]), 96);
    EXPECT_EQ(dev.amp->With([](Emulator::AmpState& a) { return Emulator::MemoryContents::TimeCheckByte(a); }),
              uint8_t(value & 0xFF));
}

// Mind the return values: ReadInfoBlock gives -1 on failure and 0 on success, while ReadFir,
// ReadProgramEntry and ReadDeviceImage give 0 on failure and -1 on success.
TEST_F(MemoryTransfer, AnOffLineDeviceIsNeitherReadNorChanged)
{
    auto& dev = h.AddLan(1, 35);
    ModVar::DeviceConn[1].OnLine = 0;
    // 0x42 and the 99 below are marks: if a refused read cleared or overwrote the local copies,
    // they would be gone.
    ModVar::InfoImages[1].fill(0x42);
    ModVar::DeviceStates[1].Tap(0, 0) = 99;
    EXPECT_EQ(ModVar::ReadInfoBlock(1, 0), -1);
    EXPECT_EQ(ModVar::InfoImages[1][10], 0x42);
    int16_t result = 0;
    EXPECT_EQ(ModVar::ReadBlockChunked(1, 0, 16, &result), QByteArray(16, '\0'));
    EXPECT_EQ(result, -1);
    // A slot outside the table is no device: its reads fail.
    for (const int16_t slot : {int16_t(-1), int16_t(ModVar::DeviceSlots)}) {
        // Set back to 0 for each slot, otherwise the -1 of the previous read would let the check
        // pass.
        result = 0;
        ModVar::ReadBlockChunked(slot, 0, 16, &result);
        EXPECT_EQ(result, -1) << slot;
        EXPECT_EQ(ModVar::ReadInfoBlock(slot, 0), -1) << slot;
    }
    EXPECT_EQ(ModVar::ReadFir(1, 0), 0);
    EXPECT_EQ(ModVar::DeviceStates[1].Tap(0, 0), 99);
    EXPECT_EQ(ModVar::ReadProgramEntry(1, 0), 0);
    EXPECT_EQ(ModVar::ReadDeviceImage(1), 0);
    EXPECT_TRUE(dev.amp->Frames().empty());
}

TEST_F(MemoryTransfer, BlocksAndSingleFieldsGoToTheirAddresses)
{
    auto& dev = h.AddLan(1, 35);
    // The info block is 192 bytes at address 0. The parameter block follows at 192 and takes six
    // pieces, 6 * 384 = 2304 bytes, ending at 2496.
    EXPECT_EQ(ModVar::ReadInfoBlock(1, 0), 0);
    EXPECT_EQ(ModVar::ReadParamBlock(1, 0), 0);
    EXPECT_EQ(Pieces(BlockFrames(*dev.amp, 20)),
              (std::vector<std::pair<int, int>>{{0, 192}, {192, 384}, {576, 384}, {960, 384}, {1344, 384},
                                                {1728, 384}, {2112, 384}}));
    // The name is returned without the padding blanks that the stored program entries keep.
    EXPECT_EQ(ModVar::ProgramName(1), "FACTORY PRESET");
    EXPECT_EQ(ModVar::ChannelLabel(1, 8), "Out1");

    // Membership takes two bytes per index from address 131 on, so index 3 lies at 131 + 2 * 3 =
    // 137, and both bytes go out in one write.
    ModVar::InfoByte(1, InfoField::GroupMembership, 3, 0) = 0x0A;
    ModVar::InfoByte(1, InfoField::GroupMembership, 3, 1) = 0x0B;
    // Channel 10 is output 2. Labels are six bytes wide, hence the offset 12 below and the three
    // blanks added to "Sub".
    ModVar::SetChannelLabel(1, "Sub", 10);
    ModVar::ParamByte(1, ParamField::Routing, 2, 5) = 0x99;
    dev.amp->Recorder().Clear();
    EXPECT_EQ(ModVar::WriteInfoField(1, InfoField::GroupMembership, 3), 0);
    EXPECT_EQ(ModVar::WriteParamField(1, ParamField::OutputLabel, 2), 0);
    // Without an index the whole field of 64 bytes is written; it carries the changed byte to 192
    // + 843.
    EXPECT_EQ(ModVar::WriteParamField(1, ParamField::Routing), 0);
    const auto writes = BlockFrames(*dev.amp, 21);
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].address, 137);
    EXPECT_EQ(writes[0].data, QByteArray("\x0A\x0B"));
    EXPECT_EQ(writes[1].address, 192 + 886 + 12);
    EXPECT_EQ(writes[1].data, QByteArray("Sub   "));
    EXPECT_EQ(writes[2].length, 64);
    EXPECT_EQ(dev.amp->ReadMemory(192 + 843, 1), QByteArray("\x99"));

    ModVar::ParamImages[1][0] = 'X';
    // A whole block reports success as -1, the single-field writes above as 0.
    EXPECT_EQ(ModVar::WriteParamBlock(1, 0), -1);
    EXPECT_EQ(dev.amp->ReadMemory(192, 1), QByteArray("X"));
}

TEST_F(MemoryTransfer, WholeDeviceRead)
{
    auto& dev = h.AddLan(1, 32);   // two inputs, two outputs
    Connect(1, *dev.amp);
    const int release = 192 + 1796;
    // The length has to be given: the first byte is zero, and a plain C string would end there.
    dev.amp->WriteMemory(release, QByteArray("\x00\x05\x00\x07", 4));
    dev.amp->WriteMemory(1, QByteArray("\x02\x05", 2));
    dev.amp->Recorder().Clear();

    ASSERT_EQ(ModVar::ReadDeviceImage(1), -1);
    EXPECT_EQ(ModVar::FirmwareVersionText[1], "2.5");
    // Reading the device also repairs it: the zero bytes at offsets 0 and 2 become 0x0F in the
    // amplifier's own memory, 5 and 7 stay as they were, and a single write does it.
    EXPECT_EQ(dev.amp->ReadMemory(release, 4), QByteArray("\x0F\x05\x0F\x07", 4));
    EXPECT_EQ(BlockFrames(*dev.amp, 21).size(), 1u);
    std::vector<int> firChannels;
    // FIR blocks start at 8192 and are 1536 bytes apart. Only the first of the four pieces of a
    // channel lies on such a boundary, so each channel is counted once. The list shows that just
    // the inputs and outputs this model has are read.
    for (const BlockFrame& f : BlockFrames(*dev.amp, 20))
        if (f.address >= 8192 && (f.address - 8192) % 1536 == 0)
            firChannels.push_back((f.address - 8192) / 1536);
    EXPECT_EQ(firChannels, (std::vector<int>{0, 1, 8, 9}));
    EXPECT_EQ(ModVar::DeviceStates[1].Tap(8, 0), FirTapWord::One);
    EXPECT_EQ(ModVar::ChannelLabel(1, 1), "InB");

    // Nothing to mend: no write.
    dev.amp->Recorder().Clear();
    ASSERT_EQ(ModVar::ReadDeviceImage(1), -1);
    EXPECT_TRUE(BlockFrames(*dev.amp, 21).empty());
}

// Reading a device applies the settings of a group to members whose membership bit is not yet set
// on the amplifier. A member whose bit is set already is marked as locked instead and is sent
// nothing.
TEST_F(MemoryTransfer, GroupMembersAreBroughtToTheirGroup)
{
    auto& dev = h.AddLan(2, 35);
    Connect(2, *dev.amp);
    GroupRecord& group = ModGroup::Groups[4];
    group.Used = -1;
    group.Gain = 140;
    group.DelayMsHigh = 0;
    group.DelayMsLow = 3;
    group.DelaySamples = 7;
    group.PeqCount = 2;
    group.FilterType = {1, 2};
    group.FilterFreqHigh = {3, 4};
    group.FilterFreqLow = {5, 6};
    group.FilterQ = {7, 8};
    group.FilterGain = {9, 10};
    // Members are numbered by eights: device 2 starts at 8, so its input 1 is 9 and its input 2 is
    // 10.
    const int free = 8 + 1;    // device 2, input 1: bit clear on the device
    const int held = 8 + 2;    // device 2, input 2: bit already set
    group.Member[free] = -1;
    group.Member[held] = -1;
    // Indexed by filter, then member, and holds the band to use: filter 0 goes to band 10 of this
    // input, filter 1 to band 0.
    group.FilterBandMap[0][free] = 10;
    group.FilterBandMap[1][free] = 0;
    // One bit per input: 1 << 2 marks input 2 as a member. Once input 1 has joined, the byte reads
    // 0b110.
    dev.amp->WriteMemory(147, QByteArray(1, char(1 << 2)));
    // Band 0 of input 1 already carries filter 1.
    const int band0 = 192 + 133 + 12 * 1;
    // The five parameters of a band lie 96 bytes apart (8 inputs of 12 bands). The bytes written
    // are 2, 4, 6, 8, 10, exactly filter 1's type, frequency high and low, Q and gain, so no
    // command is needed for it.
    for (int b = 0; b < 5; ++b)
        dev.amp->WriteMemory(band0 + 96 * b, QByteArray(1, char(2 + 2 * b)));
    dev.amp->Recorder().Clear();
    // Marks the member as out of step and shows that in the window row, so the "Yes" below has to
    // come from the device read.
    group.SyncFlag[free] = -1;
    GroupWindowModel::RefreshSync(4, free);

    ASSERT_EQ(ModVar::ReadDeviceImage(2), -1);
    EXPECT_EQ(ModGroup::GroupMemberLock[held], -1);
    EXPECT_EQ(ModGroup::GroupMemberLock[free], 0);
    EXPECT_EQ(group.SyncFlag[free], 0);
    EXPECT_EQ(GroupWindowModel::Windows[4].rows[free].sync, QStringLiteral("Yes"));
    EXPECT_EQ(dev.amp->ReadMemory(147, 1), QByteArray(1, char(0b110)));
    // The two bytes form a band mask, high byte first: bit 10 and bit 0 give 0x0401.
    EXPECT_EQ(dev.amp->ReadMemory(131 + 2, 2), QByteArray("\x04\x01", 2));   // bands 10 and 0

    std::vector<QByteArray> commands;
    // Keeps the delay (6), gain (4) and filter (9) commands, without the three bytes in front of
    // the code. Their order is checked too: delay 3 and 7, gain 140 = 0x8C, then filter 0 into
    // band 0x0A with 1, 3, 5, 7, 9.
    for (const QByteArray& f : dev.amp->Frames())
        if (uint8_t(f[3]) == 4 || uint8_t(f[3]) == 6 || uint8_t(f[3]) == 9)
            commands.push_back(f.mid(3, 9));
    EXPECT_EQ(commands, (std::vector<QByteArray>{QByteArray("\x06\x02\x01\x00\x03\x07\x00\x00\x00", 9),
                                                 QByteArray("\x04\x04\x01\x8C\x00\x00\x00\x00\x00", 9),
                                                 QByteArray("\x09\x00\x01\x0A\x01\x03\x05\x07\x09", 9)}));
    // The local parameter image follows what was sent: band 10 now holds filter 0's Q.
    EXPECT_EQ(ModVar::ParamByte(2, ParamField::InputPeqQ, 1, 10), 7);
}

} // namespace
