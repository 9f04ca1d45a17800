// The emulated amplifier's firmware loader on its own: the hand-over from the running firmware
// (only for a header it takes), the container checks it makes before erasing, and the paced
// pseudo-terminal it is loaded through at serial speed.
#include "platform/FirmwareWire.h"
#include "tools/emulator/EmulatorHost.h"
#include "tools/emulator/FirmwareLoaderMode.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace FirmwareWire;
namespace Loader = Emulator::FirmwareLoaderMode;

// The status of the amplifier's answer to one loader request; -1 for no answer.
int Ask(Emulator::Amplifier& amp, uint8_t command, const QByteArray& payload = {}, QByteArray* answer = nullptr)
{
    std::optional<QByteArray> reply;
    amp.Receive(Emulator::Frame{EncodeFrame(FrameStart, {9, command, payload})}, reply);
    FirmwareWire::Frame frame;
    if (!reply || DecodeFrame(*reply, FrameStart, frame) != Parse::Complete || frame.sequence != 9
        || frame.command != command || frame.payload.isEmpty())
        return -1;
    if (answer)
        *answer = frame.payload;
    return uint8_t(frame.payload[0]);
}

QByteArray DataPayload(uint32_t offset, const QByteArray& bytes)
{
    QByteArray payload(4, '\0');
    PutU32(payload, 0, offset);
    return payload + bytes;
}

TEST(FirmwareLoaderMode, RunningFirmwareHandsOverOnlyForAHeaderItTakesAndTheImageIsCheckedBeforeAnyErase)
{
    Emulator::Amplifier amp(Emulator::Amplifier::Options{.model = 35});
    QByteArray identify(13, '\0');
    identify[0] = char(0xF0);
    identify[1] = char(0x60);
    identify[2] = 1;
    identify[12] = char(0xF7);
    std::optional<QByteArray> reply;
    amp.Receive(Emulator::Frame{identify}, reply);
    ASSERT_TRUE(reply.has_value());

    // The hello only asks; a header the running firmware refuses leaves it running.
    QByteArray about;
    ASSERT_EQ(Ask(amp, Hello, {}, &about), Ok);
    EXPECT_EQ(about, QByteArray::fromHex("0001231000"));            // version 1, model 35, pieces of 4096
    EXPECT_FALSE(Loader::Active(amp));
    EXPECT_EQ(Ask(amp, Data, DataPayload(0, "x")), -1);              // the running firmware knows no data
    const QByteArray wrongModel = BuildContainer(36, 1, 0, QByteArray(3000, 'A')).left(HeaderSize);
    EXPECT_EQ(Ask(amp, Begin, wrongModel), WrongFile);
    EXPECT_EQ(Ask(amp, Begin, QByteArray(HeaderSize, '\0')), WrongFile);
    EXPECT_FALSE(Loader::Active(amp));
    amp.Receive(Emulator::Frame{identify}, reply);
    EXPECT_TRUE(reply.has_value());                                   // still answers its commands

    // A header it takes hands the link over to the loader, which ignores commands.
    ASSERT_EQ(Ask(amp, Begin, BuildContainer(35, 1, 0, QByteArray(10, 'C')).left(HeaderSize)), Ok);
    EXPECT_TRUE(Loader::Active(amp));
    amp.Receive(Emulator::Frame{identify}, reply);
    EXPECT_FALSE(reply.has_value());

    // The header announces one image; another one of the same size arrives.
    const QByteArray announced(3000, 'A');
    const QByteArray sent(3000, 'B');
    const QByteArray header = BuildContainer(35, 1, 0, announced).left(HeaderSize);
    EXPECT_EQ(Ask(amp, Begin, BuildContainer(36, 1, 0, announced).left(HeaderSize)), WrongFile);
    QByteArray badHeader = header;
    badHeader[9] = char(badHeader[9] ^ 1);
    EXPECT_EQ(Ask(amp, Begin, badHeader), WrongFile);
    ASSERT_EQ(Ask(amp, Begin, header), Ok);
    EXPECT_EQ(Ask(amp, Data, DataPayload(1000, sent.left(1000))), ChecksumError);   // out of order
    ASSERT_EQ(Ask(amp, Data, DataPayload(0, sent.left(2000))), Ok);
    EXPECT_EQ(Ask(amp, Erase), WrongFile);                                          // not whole yet
    ASSERT_EQ(Ask(amp, Data, DataPayload(2000, sent.mid(2000))), Ok);
    EXPECT_EQ(Ask(amp, Data, DataPayload(3000, "x")), WrongFile);                   // beyond the header's size
    EXPECT_EQ(Ask(amp, Erase), WrongFile);                                          // whole, but not the image announced
    EXPECT_EQ(Loader::Erases(amp), 0);

    // A frame damaged on the line is answered as such.
    QByteArray garbled = EncodeFrame(FrameStart, {4, Hello, {}});
    garbled[7] = char(garbled[7] ^ 0x10);
    amp.Receive(Emulator::Frame{garbled}, reply);
    FirmwareWire::Frame frame;
    ASSERT_TRUE(reply.has_value());
    ASSERT_EQ(DecodeFrame(*reply, FrameStart, frame), Parse::Complete);
    EXPECT_EQ(uint8_t(frame.payload[0]), ChecksumError);

    // The right image goes through; the amplifier then runs its firmware again.
    ASSERT_EQ(Ask(amp, Begin, header), Ok);
    ASSERT_EQ(Ask(amp, Data, DataPayload(0, announced)), Ok);
    ASSERT_EQ(Ask(amp, Erase), Ok);
    QByteArray range(8, '\0');
    PutU32(range, 4, 3000);
    ASSERT_EQ(Ask(amp, Write, range), Ok);
    ASSERT_EQ(Ask(amp, Finish), Ok);
    EXPECT_EQ(Loader::Flash(amp), announced);
    EXPECT_FALSE(Loader::Active(amp));
}

// A paced terminal takes at least the wire time of the characters: 10 bits each at 115200 baud.
TEST(FirmwareLoaderMode, PacedTerminalRunsAtTheSpeedTheProgramSets)
{
    Emulator::EmulatorHost host;
    auto amp = std::make_shared<Emulator::Amplifier>(Emulator::Amplifier::Options{.model = 37});
    Loader::Enter(*amp);
    const QString path = host.ServePty(amp, true);
    ASSERT_FALSE(path.isEmpty());
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios settings{};
    ::tcgetattr(fd, &settings);
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, B115200);
    ::tcsetattr(fd, TCSANOW, &settings);

    const QByteArray request = EncodeFrame(FrameStart, {1, Hello, QByteArray()}) ;
    const QByteArray begin = EncodeFrame(FrameStart, {2, Begin, BuildContainer(37, 1, 0, QByteArray(4096, 'x')).left(HeaderSize)});
    const QByteArray data = EncodeFrame(FrameStart, {3, Data, DataPayload(0, QByteArray(4096, 'x'))});
    QElapsedTimer clock;
    clock.start();
    int characters = 0;
    for (const QByteArray& frame : {request, begin, data}) {
        ASSERT_EQ(::write(fd, frame.constData(), size_t(frame.size())), frame.size());
        QByteArray answer;
        while (answer.size() < FrameHeader || answer.size() < FrameLength(answer.constData())) {
            pollfd p{fd, POLLIN, 0};
            ASSERT_GT(::poll(&p, 1, 3000), 0);
            char buffer[256];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            ASSERT_GT(n, 0);
            answer.append(buffer, int(n));
        }
        characters += int(frame.size() + answer.size());
    }
    ::close(fd);
    const double wireMs = characters * 10 * 1000.0 / 115200;
    EXPECT_GE(clock.elapsed(), qint64(wireMs) - 1);
    EXPECT_LT(clock.elapsed(), qint64(wireMs) + 2000);
}

} // namespace
