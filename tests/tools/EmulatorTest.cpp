// The amplifier emulator on its own: frame cutting, replies, faults, handlers and its links.
#include "tools/emulator/EmulatorHost.h"
#include "tools/emulator/FirApply.h"
#include "tools/emulator/FrameParser.h"
#include "platform/FirmwareWire.h"

#include "support/ByteList.h"
#include "support/EmulatorHarness.h"

#include "amp/DeviceLink.h"
#include "amp/DeviceMemoryMap.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <optional>
#include <set>
#include <vector>
#include <gtest/gtest.h>

namespace {

using namespace Emulator;

QByteArray Short(uint8_t code, std::array<uint8_t, 8> p = {})
{
    QByteArray f = Bytes({0xF0, 0x60, 1, code});
    for (uint8_t b : p)
        f.append(char(b));
    return f + Bytes({0xF7});
}

QByteArray WriteFrame(int address, const QByteArray& data)
{
    return Bytes({0xF0, 0x60, 1, 21, (address >> 16) & 0xFF, (address >> 8) & 0xFF, address & 0xFF,
                  static_cast<int>(data.size() >> 8), static_cast<int>(data.size() & 0xFF)})
           + data + Bytes({0xF7});
}

QByteArray UploadFrame(const QByteArray& data)
{
    return Bytes({0xF0, 0x60, 1, 49}) + data + Bytes({0xF7});
}

std::vector<QByteArray> FeedAll(FrameParser& parser, const QByteArray& bytes, int chunk)
{
    std::vector<QByteArray> frames;
    for (int i = 0; i < bytes.size(); i += chunk) {
        parser.Feed(bytes.mid(i, chunk));
        while (auto f = parser.Next())
            frames.push_back(f->bytes);
    }
    return frames;
}

TEST(FrameParser, CutsEveryFrameFormWhateverTheChunks)
{
    // End bytes inside the data must not cut a frame (except where an upload of 384 bytes
    // would look like one of 48: its 49th data byte is not an end byte here).
    const QByteArray block(384, char(0xF7));
    QByteArray upload = block;
    upload[48] = 0x00;
    // A firmware loader frame is cut by its own length field, start and end bytes inside or not.
    const QByteArray loaderData = QByteArray(4, '\0') + QByteArray(200, char(0xF7)) + QByteArray(100, char(0xF0));
    const std::vector<QByteArray> frames = {
        Short(27), Short(10, {0xF7, 0xF7, 1, 2, 3, 4, 5, 6}), WriteFrame(0x1234, block),
        UploadFrame(QByteArray(48, char(0xF7))), UploadFrame(upload),
        FirmwareWire::EncodeFrame(0xF0, {7, FirmwareWire::Data, loaderData}), Short(0),
    };
    QByteArray stream = Bytes({0x00, 0x13});          // noise before the first start byte
    for (const QByteArray& f : frames)
        stream += f;
    for (int chunk : {1, 7, 13, 64, 4096}) {
        SCOPED_TRACE(chunk);
        FrameParser parser;
        EXPECT_EQ(FeedAll(parser, stream, chunk), frames);
        EXPECT_EQ(parser.DiscardedBytes(), 2);
        EXPECT_FALSE(parser.WaitingForIdle());
    }
}

TEST(FrameParser, UploadOfUnusualSizeEndsWhenTheLinkGoesQuiet)
{
    FrameParser parser;
    const QByteArray frame = UploadFrame(Bytes({1, 2, 0xF7, 4}));
    parser.Feed(frame);
    EXPECT_FALSE(parser.Next().has_value());
    EXPECT_TRUE(parser.WaitingForIdle());
    const auto f = parser.Idle();
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->bytes, frame);
    EXPECT_EQ(f->data(), Bytes({1, 2, 0xF7, 4}));
}

TEST(FrameParser, ResynchronisesAfterAFrameWithoutEndByte)
{
    FrameParser parser;
    QByteArray broken = Short(5);
    broken[12] = 0x00;
    parser.Feed(broken + Short(27));
    const auto f = parser.Next();
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->bytes, Short(27));
}

std::optional<QByteArray> Send(Amplifier& amp, const QByteArray& bytes)
{
    std::optional<QByteArray> reply;
    amp.Receive(Frame{bytes}, reply);
    return reply;
}

TEST(Amplifier, AnswersEveryCodeWithItsTableLength)
{
    Amplifier amp;
    for (int code = 0; code < 256; ++code) {
        const QByteArray frame = code == 21 ? WriteFrame(0, QByteArray(4, 'x'))
                                 : code == 49 ? UploadFrame(QByteArray(4, 'x'))
                                              : Short(static_cast<uint8_t>(code), {0, 0, 0, 0, 16});
        const auto reply = Send(amp, frame);
        ASSERT_TRUE(reply.has_value()) << code;
        const int expected = DeviceReply(static_cast<uint8_t>(code), 0, 16).length;
        EXPECT_EQ(reply->size(), expected) << code;
        EXPECT_EQ(reply->left(4), Bytes({0xF0, 0x60, 1, code})) << code;
        EXPECT_EQ(static_cast<uint8_t>(reply->back()), 0xF7) << code;
    }
    EXPECT_EQ(amp.Frames().size(), 256u);
}

TEST(Amplifier, IdentifyCarriesAddressFamilyIdModelAndName)
{
    Amplifier::Options options;
    options.model = 35;
    options.address = 17;
    options.uniqueId = {0xDE, 0xAD, 0x00, 0xBE, 0xEF, 0x01};
    options.name = "Stage left";
    Amplifier amp(options);
    const auto reply = Send(amp, Short(0));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->size(), 30);
    EXPECT_EQ(static_cast<uint8_t>((*reply)[2]), 17);
    EXPECT_EQ(static_cast<uint8_t>((*reply)[4]), 0x60);
    EXPECT_EQ(reply->mid(6, 6), Bytes({0xDE, 0xAD, 0x00, 0xBE, 0xEF, 0x01}));
    EXPECT_EQ(static_cast<uint8_t>((*reply)[12]), 35);
    EXPECT_EQ(reply->mid(13, 16), QByteArray("Stage left      "));
    EXPECT_EQ(amp.UniqueIdText(), "DEAD00BEEF01");
}

TEST(Amplifier, BlocksReadAndWriteMemory)
{
    Amplifier amp;
    const QByteArray data = Bytes({1, 2, 3, 4, 5});
    EXPECT_TRUE(Send(amp, WriteFrame(0x1FFFFB, data)).has_value());
    EXPECT_EQ(amp.ReadMemory(0x1FFFFB, 5), data);
    // A write past the end of memory is neither taken nor answered.
    EXPECT_FALSE(Send(amp, WriteFrame(0x1FFFFC, data)).has_value());
    const auto reply = Send(amp, Short(20, {0x1F, 0xFF, 0xFB, 0, 8}));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->size(), 13);
    EXPECT_EQ(reply->mid(4, 8), data + QByteArray(3, '\0'));

    amp.SetStatus(101, 0x12);
    const auto status = Send(amp, Short(27));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(static_cast<uint8_t>((*status)[101]), 0x12);
    EXPECT_TRUE(Send(amp, Short(15)).has_value());
    EXPECT_EQ(amp.SessionsEnded(), 1);
}

// Block commands land in the live parameter block (address 192 on) where a block read finds
// them; the compressor's bytes come in its data buffer, a channel past the eighth stays out.
TEST(Amplifier, BlockCommandsLandInTheParameterBlock)
{
    Amplifier amp;
    const QByteArray before = amp.ReadMemory(192, 2304);
    ASSERT_TRUE(Send(amp, Short(13, {2, 7, 0x85, 40})).has_value());   // noise gate of input C
    EXPECT_EQ(amp.ReadMemory(192 + 110, 1), Bytes({40}));
    EXPECT_EQ(amp.ReadMemory(192 + 118, 1), Bytes({7}));
    EXPECT_EQ(amp.ReadMemory(192 + 126, 1), Bytes({0x85}));
    ASSERT_TRUE(Send(amp, Bytes({0xF0, 0x60, 1, 10, 1, 2, 11, 12, 13, 14, 15, 16, 0xF7})).has_value());
    EXPECT_EQ(amp.ReadMemory(192 + 1292, 1), Bytes({13}));   // output 3's threshold
    EXPECT_EQ(amp.ReadMemory(192 + 1300, 1), Bytes({11}));   // ... attack
    ASSERT_TRUE(Send(amp, Short(9, {1, 1, 7, 3, 4, 5, 6, 7})).has_value());   // output 2, band 8
    EXPECT_EQ(amp.ReadMemory(192 + 985, 1), Bytes({3}));
    EXPECT_EQ(amp.ReadMemory(192 + 1241, 1), Bytes({7}));
    const QByteArray kept = amp.ReadMemory(192, 2304);
    ASSERT_TRUE(Send(amp, Short(4, {0, 9, 100})).has_value());   // the gain of an input J
    EXPECT_EQ(amp.ReadMemory(192, 2304), kept);
    // nothing but the gate, the compressor and the band changed
    const std::set<int> written = {110, 118, 126, 1292, 1300, 1308, 1316, 1324, 1332, 985, 1049, 1113, 1177, 1241};
    for (int k = 0; k < 2304; ++k)
        if (!written.count(k))
            EXPECT_EQ(kept[k], before[k]) << "byte " << k;
}

// What the block table leaves to the program's procedures lands where the blocks hold it: the
// device-wide values of a block code under their side codes, the routing cell, the crossover's
// filters and mode, the speaker drive's nibble, the noise generator and the auto-switch. An
// entry past its field's is answered and changes nothing.
TEST(Amplifier, DeviceWideAndBuiltCommandsLandWhereTheBlocksHoldThem)
{
    constexpr int P = 192;   // the parameter block's address
    const struct {
        const char* name;
        uint8_t code;
        std::array<uint8_t, 8> p;
        std::vector<std::pair<int, uint8_t>> bytes;   // address, value: all that changes
    } cases[] = {
        {"master mute", 3, {2, 0, 0}, {{97, 0}}},
        {"input master gain", 4, {2, 0, 100}, {{P + 73, 100}}},
        {"output master gain", 4, {3, 0, 60}, {{P + 934, 60}}},
        {"group gain offset of input D", 4, {4, 3, 140}, {{99 + 3, 140}}},
        {"auto-switch gain 17", 4, {5, 17, 33}, {{148 + 17, 33}}},
        {"group delay of input F", 6, {2, 5, 1, 2, 3}, {{107 + 5, 1}, {115 + 5, 2}, {123 + 5, 3}}},
        {"latency alignment of input C", 6, {3, 2, 4, 50}, {{P + 1728 + 2, 4}, {P + 1736 + 2, 50}}},
        {"latency alignment of output 8", 6, {4, 7, 9, 10}, {{P + 1744 + 7, 9}, {P + 1752 + 7, 10}}},
        {"routing input C to output 6", 7, {2, 5, 0x85}, {{P + 822 + 8 * 5 + 2, 0x85}}},
        {"high-pass of output 4", 12, {3, 0, 1, 44, 7}, {{P + 1370 + 3, 1}, {P + 1378 + 3, 44}, {P + 1362 + 3, 7}}},
        {"low-pass of output 4", 12, {3, 1, 9, 196, 11}, {{P + 1394 + 3, 9}, {P + 1402 + 3, 196}, {P + 1386 + 3, 11}}},
        {"noise generator", 14, {1, 0, 25}, {{58, 1}, {59, 0}, {60, 25}}},
        {"speaker drive of output 4", 18, {3, 4}, {{P + 1768, 0x40}}},
        {"speaker drive of output 3", 18, {2, 3}, {{P + 1768, 0x03}}},
        {"crossover mode of output 6", 38, {5, 2}, {{P + 1636 + 5, 2}}},
        {"auto-switch", 42, {1}, {{62, 1}}},
        {"a second input master", 4, {2, 1, 100}, {}},
        {"a group gain past input H", 4, {4, 8, 100}, {}},
        {"a side no gain has", 4, {6, 0, 100}, {}},
        {"a routing cell past output 8", 7, {0, 8, 0x85}, {}},
        {"a third crossover filter", 12, {3, 2, 1, 44, 7}, {}},
        {"a speaker drive past output 8", 18, {8, 3}, {}},
    };
    constexpr int Blocks = 192 + 2304;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Amplifier amp;
        QByteArray expected = amp.ReadMemory(0, Blocks);
        for (const auto& [address, value] : c.bytes)
            expected[address] = char(value);
        ASSERT_TRUE(Send(amp, Short(c.code, c.p)).has_value());
        const QByteArray now = amp.ReadMemory(0, Blocks);
        for (int k = 0; k < Blocks; ++k)
            EXPECT_EQ(uint8_t(now[k]), uint8_t(expected[k])) << "address " << k;
    }
}

// Command 16 [side, index] starts the FIR the memory holds for that channel, side 0 an input and
// 1 an output: input B is [0, 1], output 1 [1, 0]. Taps written later run only at the next
// command 16 naming the channel; an output's speaker data (side 2) and an index past 7 start none.
TEST(Amplifier, TakeOverRunsTheFirOfTheChannelItNames)
{
    const struct {
        const char* name;
        std::array<uint8_t, 8> p;
        int channel;   // the one that runs the written taps, -1 none
    } cases[] = {
        {"input B", {0, 1}, 1},
        {"output 1", {1, 0}, 8},
        {"output 8", {1, 7}, 15},
        {"output 1's speaker data", {2, 0}, -1},
        {"an index past 7", {0, 8}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Amplifier amp;
        const QByteArray taps(DeviceMemoryMap::FirChannelBytes, '\x21');
        for (int ch = 0; ch < 16; ++ch)
            amp.WriteMemory(DeviceMemoryMap::FirAddress(ch), taps);
        const auto reply = Send(amp, Short(CmdTakeOver, c.p));
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->size(), DeviceReply(CmdTakeOver).length);
        amp.With([&](AmpState& s) {
            for (int ch = 0; ch < 16; ++ch)
                EXPECT_EQ(FirApply::Running(s, ch), ch == c.channel ? taps : QByteArray()) << ch;
        });
        if (c.channel < 0)
            continue;
        const QByteArray next(DeviceMemoryMap::FirChannelBytes, '\x42');
        amp.WriteMemory(DeviceMemoryMap::FirAddress(c.channel), next);
        amp.With([&](AmpState& s) { EXPECT_EQ(FirApply::Running(s, c.channel), taps); });
        Send(amp, Short(CmdTakeOver, c.p));
        amp.With([&](AmpState& s) { EXPECT_EQ(FirApply::Running(s, c.channel), next); });
    }
}

// The limiter command's last four bytes (output 2's low-band threshold, split frequency and
// dual-band bit here) land only when the amplifier's own firmware has the dual-band limiter, by
// its model and the version its information block reports; other firmware ignores them.
TEST(Amplifier, DualBandLimiterBytesFollowTheFirmware)
{
    const struct {
        uint8_t model;
        std::optional<std::array<uint8_t, 2>> version;   // none: the emulator's own 4.7
        bool kept;
    } cases[] = {
        {37, std::nullopt, true}, {37, {{0, 5}}, false}, {37, {{2, 7}}, false}, {37, {{2, 8}}, true},
        {32, {{4, 3}}, true},     {38, {{4, 2}}, false}, {35, {{0, 5}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model * 100 + (c.version ? (*c.version)[0] * 10 + (*c.version)[1] : 47));
        Amplifier amp({.model = c.model});
        if (c.version)
            amp.WriteMemory(1, Bytes({(*c.version)[0], (*c.version)[1]}));
        const auto dualBytes = [&amp] {
            return amp.ReadMemory(192 + 1988, 1) + amp.ReadMemory(192 + 1990, 1) + amp.ReadMemory(192 + 1994, 1)
                   + amp.ReadMemory(192 + 1998, 1);
        };
        const QByteArray before = dualBytes();
        ASSERT_TRUE(Send(amp, Short(11, {1, 9, 12, 100, 120, 5, 100, 1})).has_value());
        EXPECT_EQ(amp.ReadMemory(192 + 1339, 1), Bytes({100}));   // the full-band threshold always
        EXPECT_EQ(dualBytes(), c.kept ? Bytes({0x02, 120, 5, 100}) : before);
    }
}

TEST(Amplifier, FaultSwitches)
{
    const QByteArray ack = Bytes({0xF0, 0x60, 1, 1, 0xF7});
    const struct {
        const char* name;
        Faults faults;
        uint8_t code;
        std::optional<QByteArray> reply;
        LinkAction action;
    } cases[] = {
        {"none", Faults{}, 1, ack, LinkAction::Reply},
        {"silent", Faults{.silent = true}, 1, std::nullopt, LinkAction::Reply},
        {"short", Faults{.shortBy = 2}, 1, ack.left(3), LinkAction::Reply},
        {"corrupt", Faults{.corrupt = true}, 1, Bytes({0x0F, 0x9F, 0xFE, 0xFE, 0x08}), LinkAction::Reply},
        {"drop", Faults{.dropLink = true}, 1, std::nullopt, LinkAction::Drop},
        {"other code untouched", Faults{.silent = true, .onlyCode = 27}, 1, ack, LinkAction::Reply},
        {"wrong family spares other codes", Faults{.wrongFamily = true}, 1, ack, LinkAction::Reply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Amplifier amp;
        amp.SetFaults(c.faults);
        std::optional<QByteArray> reply;
        EXPECT_EQ(amp.Receive(Frame{Short(c.code, {1})}, reply), c.action);
        EXPECT_EQ(reply, c.reply);
    }

    Amplifier amp;
    amp.SetFaults(Faults{.wrongFamily = true});
    EXPECT_EQ(static_cast<uint8_t>((*Send(amp, Short(0)))[4]), 0x61);
    amp.SetFaults(Faults{.silent = true, .remaining = 2});
    EXPECT_FALSE(Send(amp, Short(1)).has_value());
    EXPECT_FALSE(Send(amp, Short(1)).has_value());
    EXPECT_TRUE(Send(amp, Short(1)).has_value());
    EXPECT_FALSE(amp.GetFaults().any());

    // Two frames of code 1 answered first, frames of other codes untouched, then one silence.
    amp.SetFaults(Faults{.silent = true, .onlyCode = 1, .remaining = 1, .after = 2});
    EXPECT_TRUE(Send(amp, Short(1)).has_value());
    EXPECT_TRUE(Send(amp, Short(27)).has_value());
    EXPECT_TRUE(Send(amp, Short(1)).has_value());
    EXPECT_FALSE(Send(amp, Short(1)).has_value());
    EXPECT_TRUE(Send(amp, Short(1)).has_value());
}

// A handler registered from another file, as the subsystems' own emulator parts do.
const HandlerRegistration registered(64, [](AmpState& amp, const Frame& frame) -> std::optional<QByteArray> {
    QByteArray reply = amp.Reply(64, 13);
    reply[4] = char(frame.param(1) + 1);
    return reply;
});
const InitializerRegistration initialised([](AmpState& amp) { amp.memory[0x100] = 0x42; });

TEST(Amplifier, HandlersAndInitializersFromOtherFiles)
{
    Amplifier amp;
    EXPECT_EQ(amp.ReadMemory(0x100, 1), Bytes({0x42}));
    const auto reply = Send(amp, Short(64, {0x76}));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(static_cast<uint8_t>((*reply)[4]), 0x77);

    amp.SetHandler(27, [](AmpState&, const Frame&) -> std::optional<QByteArray> { return std::nullopt; });
    EXPECT_FALSE(Send(amp, Short(27)).has_value());
    // A reply of the wrong length is brought to the table's, end byte included.
    amp.SetHandler(1, [](AmpState& s, const Frame&) -> std::optional<QByteArray> { return s.Reply(1, 9); });
    EXPECT_EQ(Send(amp, Short(1)), Bytes({0xF0, 0x60, 1, 1, 0xF7}));
    amp.SetHandler(27, {});
    EXPECT_TRUE(Send(amp, Short(27)).has_value());
    Amplifier other;
    EXPECT_TRUE(Send(other, Short(27)).has_value());
}

TEST(EmulatorHost, ServesTcpOnItsOwnThreadAndDropsTheLinkOnRequest)
{
    EmulatorHost host;
    auto amp = std::make_shared<Amplifier>();
    const quint16 port = quint16(DeviceLink::TcpPort());
    const QString address = host.ServeTcpOnLoopback(amp, port);
    ASSERT_FALSE(address.isEmpty());
    EmulatorHost::ServeError why;
    EXPECT_EQ(host.ServeTcp(std::make_shared<Amplifier>(), address, port, &why), -1);   // taken
    EXPECT_TRUE(why.InUse()) << why.text.toStdString();

    QTcpSocket socket;
    socket.connectToHost(address, port);
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write(Short(27).left(6));                 // a frame may arrive in pieces
    socket.flush();
    socket.write(Short(27).mid(6));
    QByteArray reply;
    while (reply.size() < 105 && socket.waitForReadyRead(2000))
        reply += socket.readAll();
    EXPECT_EQ(reply.size(), 105);

    amp->SetFaults(Faults{.dropLink = true});
    socket.write(Short(1));
    socket.waitForDisconnected(2000);
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);
    EXPECT_EQ(amp->Frames().size(), 2u);

    host.Stop(amp);
    QTcpSocket late;
    late.connectToHost(address, port);
    EXPECT_FALSE(late.waitForConnected(500));
}

// The delivery faults on a served link: a repeated reply comes a second time after its delay, or
// ahead of the next frame's reply; a late reply comes after its delay, and a reply sent after it
// waits behind it.
TEST(EmulatorHost, RepeatedAndLateRepliesOnTheLink)
{
    EmulatorHost host;
    auto amp = std::make_shared<Amplifier>();
    const quint16 port = quint16(DeviceLink::TcpPort());
    const QString address = host.ServeTcpOnLoopback(amp, port);
    ASSERT_FALSE(address.isEmpty());
    QTcpSocket socket;
    socket.connectToHost(address, port);
    ASSERT_TRUE(socket.waitForConnected(2000));
    // Bytes that arrive within waitMs, and when the first and the last came.
    struct Arrival {
        QByteArray bytes;
        qint64 firstMs = -1, lastMs = -1;
    };
    auto collect = [&socket](int waitMs) {
        Arrival got;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < waitMs) {
            if (socket.waitForReadyRead(10)) {
                got.bytes += socket.readAll();
                got.lastMs = clock.elapsed();
                if (got.firstMs < 0)
                    got.firstMs = got.lastMs;
            }
        }
        return got;
    };
    const QByteArray ack = Bytes({0xF0, 0x60, 1, 1, 0xF7});

    amp->SetFaults(Faults{.repeatAfterMs = 150, .remaining = 1});
    socket.write(Short(1));
    const Arrival repeated = collect(600);
    EXPECT_EQ(repeated.bytes, ack + ack);
    EXPECT_GE(repeated.lastMs - repeated.firstMs, 100);

    amp->SetFaults(Faults{.lateByMs = 200, .onlyCode = 1, .remaining = 1});
    socket.write(Short(1) + Short(27));
    const Arrival late = collect(700);
    ASSERT_EQ(late.bytes.size(), 5 + 105);
    EXPECT_EQ(late.bytes.left(5), ack);                  // the late reply first, then the one behind it
    EXPECT_EQ(uint8_t(late.bytes[5 + 3]), 27);
    EXPECT_GE(late.firstMs, 150);
    EXPECT_FALSE(amp->GetFaults().any());

    // A copy held up until the next frame comes in goes out ahead of that frame's reply, which
    // leaves late by the delay given; nothing comes before the next frame.
    amp->SetFaults(Faults{.repeatAheadMs = 200, .onlyCode = 1, .remaining = 1});
    socket.write(Short(1));
    EXPECT_EQ(collect(300).bytes, ack);
    socket.write(Short(27));
    const Arrival ahead = collect(700);
    ASSERT_EQ(ahead.bytes.size(), 5 + 105);
    EXPECT_EQ(ahead.bytes.left(5), ack);
    EXPECT_EQ(uint8_t(ahead.bytes[5 + 3]), 27);
    EXPECT_LT(ahead.firstMs, 150);
    EXPECT_GE(ahead.lastMs, 150);
}

// A refused bind says why: only "in use" is worth another address; the rest (an address that is
// not this machine's, a port that needs rights the process lacks) is the same everywhere.
TEST(EmulatorHost, RefusedBindsReportTheirCause)
{
    EmulatorHost host;
    EmulatorHost::ServeError why;
    EXPECT_EQ(host.ServeTcp(std::make_shared<Amplifier>(), "192.0.2.1", quint16(DeviceLink::TcpPort()), &why), -1);
    EXPECT_EQ(why.error, QAbstractSocket::SocketAddressNotAvailableError) << why.text.toStdString();
    EXPECT_FALSE(why.InUse());
    EXPECT_FALSE(why.text.isEmpty());

    // Port 1001 binds only with the rights for it (root, or a lowered unprivileged port limit);
    // without them, the refusal says so.
    const QString address = EmulatorHost::RandomLoopback();
    if (host.ServeTcp(std::make_shared<Amplifier>(), address, DeviceLink::DefaultTcpPort, &why) < 0) {
        EXPECT_EQ(why.error, QAbstractSocket::SocketAccessError) << why.text.toStdString();
    }
}

} // namespace
