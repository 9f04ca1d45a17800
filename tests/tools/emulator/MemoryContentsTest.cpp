// The emulated amplifier's memory: factory contents of its model, stored-program store and
// recall, the factory program and the scrambling of FIR reads. A program of its own, so that
// no test initializer of another file touches these amplifiers.
#include "amp/DeviceCheckCodes.h"
#include "amp/DeviceMemoryMap.h"
#include "control/device/ModVar.h"
#include "tools/emulator/Amplifier.h"
#include "tools/emulator/MemoryContents.h"

#include <gtest/gtest.h>

namespace {

namespace Map = DeviceMemoryMap;

// Drives emulated amplifiers in two ways and compares the results: command frames go in through
// Send, while ReadMemory and WriteMemory reach the memory directly, without a frame. The tests
// cover the factory contents, the store and recall of programs, and the scrambling of FIR reads.
// Every test builds its own amplifiers, so nothing carries over between them.
QByteArray Command(uint8_t code, std::array<uint8_t, 8> p = {})
{
    // Thirteen bytes: F0 60 01, the code, eight parameters and F7. Parameters the caller leaves
    // out are zero.
    QByteArray frame;
    frame.append(char(0xF0)).append(char(0x60)).append(char(1)).append(char(code));
    for (uint8_t b : p)
        frame.append(char(b));
    frame.append(char(0xF7));
    return frame;
}

// The reply starts empty on each call, so a value here was set by this very frame.
std::optional<QByteArray> Send(Emulator::Amplifier& amp, const QByteArray& bytes)
{
    std::optional<QByteArray> reply;
    amp.Receive(Emulator::Frame{bytes}, reply);
    return reply;
}

// Base 0 gives the working program, Map::ProgramBase(n) a stored one. Decoding first lets the
// block be compared with the image BuildFactory fills.
ParamBlock::Image DecodedProgram(Emulator::Amplifier& amp, int32_t base)
{
    const QByteArray block = amp.ReadMemory(base + Map::ParamAddress, ParamBlock::Size);
    ParamBlock::Image image{};
    ParamBlock::Decode(reinterpret_cast<const uint8_t*>(block.constData()), image.data(), true);
    return image;
}

TEST(EmulatorMemory, StartsFromTheFactoryContentsOfItsModel)
{
    for (uint8_t model : {uint8_t(32), uint8_t(35)}) {
        Emulator::Amplifier amp(Emulator::Amplifier::Options{.model = model, .name = "STAGE LEFT"});
        ParamBlock::Image factory{};
        ParamBlock::BuildFactory(model, factory.data());
        EXPECT_EQ(DecodedProgram(amp, 0), factory);
        EXPECT_EQ(DecodedProgram(amp, Map::ProgramBase(49)), factory);
        // The ten letters come back padded with spaces to sixteen.
        EXPECT_EQ(amp.ReadMemory(3, 16), QByteArray("STAGE LEFT      "));   // its own name kept
        // The length is given because the zero byte would otherwise end the text early.
        EXPECT_EQ(amp.ReadMemory(26, 4), QByteArray("\xC0\xA8\x00\x64", 4));
        EXPECT_EQ(amp.ReadMemory(Map::ProgramBase(7) + Map::FirAddress(15), 6), QByteArray("\x20\x00\x00\x00\x00\x00", 6));
    }
}

TEST(EmulatorMemory, StoreRecallAndFactoryProgram)
{
    Emulator::Amplifier amp(Emulator::Amplifier::Options{.model = 33});
    amp.WriteMemory(Map::ParamAddress, QByteArray("MY SHOW         ", 16));
    amp.WriteMemory(Map::ParamAddress + 1719, QByteArray("abcdef\x00\x05", 8));
    amp.WriteMemory(Map::FirAddress(3), QByteArray("\x01\x02\x03", 3));

    // Name, later parameter bytes and FIR bytes were all changed above, so the copy is checked in
    // three places.
    ASSERT_TRUE(Send(amp, Command(CmdStoreProgram, {12})));
    EXPECT_EQ(amp.ReadMemory(Map::ProgramBase(12) + Map::ParamAddress, 16), QByteArray("MY SHOW         "));
    EXPECT_EQ(amp.ReadMemory(Map::ProgramBase(12) + Map::ParamAddress + 1719, 8), QByteArray("abcdef\x00\x05", 8));
    EXPECT_EQ(amp.ReadMemory(Map::ProgramBase(12) + Map::FirAddress(3), 3), QByteArray("\x01\x02\x03", 3));
    // Storing also leaves the program's number at address 38.
    EXPECT_EQ(amp.ReadMemory(38, 1), QByteArray(1, char(12)));

    // Overwrites the working copy first; otherwise the recall below would pass without having
    // copied anything.
    ASSERT_TRUE(Send(amp, Command(CmdFactoryProgram)));
    EXPECT_EQ(amp.ReadMemory(Map::ParamAddress, 16), QByteArray("FACTORY PRESET  "));
    EXPECT_EQ(amp.ReadMemory(Map::FirAddress(3), 3), QByteArray("\x20\x00\x00", 3));

    ASSERT_TRUE(Send(amp, Command(CmdRecallProgram, {12})));
    EXPECT_EQ(amp.ReadMemory(Map::ParamAddress, 16), QByteArray("MY SHOW         "));
    EXPECT_EQ(amp.ReadMemory(Map::FirAddress(3), 3), QByteArray("\x01\x02\x03", 3));

    // A program number beyond the 50 changes nothing.
    const QByteArray before = amp.ReadMemory(0, 32768);
    // Programs count from 0, so 49 is the last and 50 the first beyond. Both commands are still
    // answered.
    ASSERT_TRUE(Send(amp, Command(CmdStoreProgram, {50})));
    ASSERT_TRUE(Send(amp, Command(CmdRecallProgram, {200})));
    EXPECT_EQ(amp.ReadMemory(0, 32768), before);
}

TEST(EmulatorMemory, FirAreaReadsComeBackScrambledWithTheConnectKey)
{
    Emulator::Amplifier amp;
    const auto answer = Send(amp, Command(CmdConnectCheck, {17, 99}));
    ASSERT_TRUE(answer);
    // The key depends on a byte of the connect answer, so the connect check has to come before the
    // reads.
    const uint8_t timeCheck = uint8_t(DeviceCheckCodes::CheckValue(1, uint8_t((*answer)[4])) & 0xFF);
    const auto key = DeviceCheckCodes::FirReadKey(Emulator::Amplifier::Options{}.uniqueId, timeCheck);

    const QByteArray plain = amp.ReadMemory(Map::FirAddress(5), 384);
    // The address goes out in three bytes and the length in two, high byte first: 384 is 1 and
    // 128. The reply's first four bytes are dropped.
    auto read = [&](int32_t address, int length = 384) {
        return Send(amp, Command(CmdReadBlock, {uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address),
                                                uint8_t(length >> 8), uint8_t(length)}))->mid(4, length);
    };
    QByteArray scrambled = read(Map::FirAddress(5));
    DeviceCheckCodes::ApplyKey(key, reinterpret_cast<uint8_t*>(scrambled.data()), int(scrambled.size()));
    EXPECT_EQ(scrambled, plain);
    // A stored program's FIR area comes back scrambled the same way.
    const int32_t stored = Map::ProgramBase(4) + Map::FirAddress(2) + 384;
    // This address lies 384 bytes into the FIR's area, yet the key is applied from its start
    // again.
    QByteArray storedRead = read(stored);
    DeviceCheckCodes::ApplyKey(key, reinterpret_cast<uint8_t*>(storedRead.data()), int(storedRead.size()));
    EXPECT_EQ(storedRead, amp.ReadMemory(stored, 384));
    // Reads that are not FIR reads come back plain: elsewhere, or not on a FIR piece.
    EXPECT_EQ(read(0x100000), amp.ReadMemory(0x100000, 384));
    // 8448 is a multiple of 384, so a matching length and step alone do not bring scrambling.
    EXPECT_EQ(read(384 * 22), amp.ReadMemory(384 * 22, 384));
    // The same address came back scrambled above; only the length differs.
    EXPECT_EQ(read(Map::FirAddress(5), 48), plain.left(48));
}

} // namespace
