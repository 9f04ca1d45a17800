// Requests of the equalizer with a value outside its field's range: PEQ bands (type, Q and gain
// codes) and relayed device commands are refused whole, with nothing sent, so that the
// amplifier never holds what the channel window would show as another value. A driver sends a
// hundred PEQ band requests of random bytes: each is refused or leaves the image exactly what
// the amplifier holds.
#include "BridgeFixture.h"

#include "amp/BridgeFrame.h"
#include "amp/DeviceCommand.h"
#include "amp/ParamBlockLayout.h"
#include "platform/BridgeWire.h"

#include <random>

namespace {

using DamagedRequests = BridgeFixture;

QByteArray BandsRequest(const QByteArray& payload)
{
    return BridgeFrame::Build(uint8_t(Dev), BridgeCommand::PeqBands, uint16_t(payload.size()), 0, payload);
}

// The amplifier's parameter block in image order.
ParamBlock::Image HeldBy(Emulator::Amplifier& amp)
{
    const QByteArray block = amp.ReadMemory(DeviceMemoryMap::ParamAddress, ParamBlock::Size);
    ParamBlock::Image image{};
    BlockLayout::BlockToImage(ParamBlock::Layout, reinterpret_cast<const uint8_t*>(block.constData()), image.data());
    return image;
}

TEST_F(DamagedRequests, RelayedCommandsWithAValueOutsideItsRangeAreNotSent)
{
    TestBridgeClient client;
    Connect(client);
    auto& amp = *harness[Dev].amp;
    struct Case {
        const char* what;
        uint8_t code;
        std::initializer_list<int> params;
        bool sent;
    };
    const Case cases[] = {
        {"compressor makeup gain 120", CmdCompressor, {1, 1, 12, 0x80, 165, 30, 0, 120}, true},
        {"compressor makeup gain 121", CmdCompressor, {1, 1, 12, 0x80, 165, 30, 0, 121}, false},
        {"compressor threshold 14", CmdCompressor, {0, 1, 12, 0x80, 14, 30, 0, 0}, false},
        {"compressor ratio 31", CmdCompressor, {0, 1, 12, 0x80, 165, 31, 0, 0}, false},
        // the dual-band bytes after the first four: high-band threshold, split 1000 Hz, mode bit
        {"limiter release 21", CmdLimiter, {1, 9, 21, 170, 165, 3, 232, 0}, false},
        {"limiter off, release 20", CmdLimiter, {1, 9, 0x80 + 20, 170, 165, 3, 232, 0}, true},
        {"noise gate threshold 7", CmdNoiseGate, {1, 19, 9, 7}, false},
        {"loudness boost 101", CmdLoudness, {1, 0x80 + 101, 100, 2, 2, 0, 1, 2}, false},
        {"EQ bypass", CmdEqBypass, {1, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        amp.Recorder().Clear();
        const auto answer = client.Request(RelayRequest(c.code, c.params), 13, 3000);
        EXPECT_EQ(answer.result, c.sent ? 0 : BridgeWire::WrongLength);
        EXPECT_EQ(FramesWithCode(amp, c.code).size(), c.sent ? 1u : 0u);
    }
}

TEST_F(DamagedRequests, PeqBandsOutsideTheirRangesAreRefusedWholeAndTakenOnesLeaveTheImageAsHeld)
{
    ASSERT_EQ(ModVar::ReadParamBlock(Dev, 0), 0);   // the image as connecting reads it
    TestBridgeClient client;
    Connect(client);
    auto& amp = *harness[Dev].amp;
    // The codes of a band as the channel window shows them (a frequency it brings within its
    // limits and sends so).
    const auto fits = [](const uint8_t* band) { return band[0] <= 17 && band[3] <= 100 && (band[4] & 127) <= 60; };
    std::mt19937 random(51);
    const auto byte = [&](int top) { return uint8_t(random() % uint32_t(top + 1)); };
    for (int n = 0; n < 100; ++n) {
        // Mostly values in range, now and then one outside.
        QByteArray payload;
        const int bands = 1 + int(random() % 8);
        for (int b = 0; b < bands; ++b) {
            const bool wild = random() % 6 == 0;
            const int hz = wild ? int(random() % 65536) : 20 + int(random() % 19981);
            payload += char(wild ? byte(255) : byte(17));
            payload += char(hz >> 8);
            payload += char(hz);
            payload += char(wild ? byte(255) : byte(100));
            payload += char(wild ? byte(255) : (byte(1) << 7) | byte(60));
        }
        bool all = true;
        for (int b = 0; b < bands; ++b)
            all = all && fits(reinterpret_cast<const uint8_t*>(payload.constData()) + 5 * b);
        SCOPED_TRACE(testing::Message() << "request " << n << ": " << payload.toHex().toStdString());
        const auto before = ModVar::ParamImages[Dev];
        amp.Recorder().Clear();
        const auto answer = client.Request(BandsRequest(payload), 6, 5000);
        if (all) {
            EXPECT_EQ(answer.result, 0);
            EXPECT_EQ(ModVar::ParamImages[Dev], HeldBy(amp));
        } else {
            EXPECT_EQ(answer.result, BridgeWire::WrongLength);
            EXPECT_TRUE(FramesWithCode(amp, CmdPeqBand).empty());
            EXPECT_EQ(ModVar::ParamImages[Dev], before);
        }
    }
}

} // namespace
