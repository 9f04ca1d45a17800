// Replies of the right length whose frame bytes are wrong are not data: noise fails the
// exchange as a time-out does (tried again over USB, then the device goes off-line), a reply to
// another request (another code or address) fails the link at once, and nothing is taken from
// either. In the program as it starts.
#include "support/ControlProgram.h"
#include "control/app/MDIFrmMain.h"
#include "support/EmulatorHarness.h"

#include "amp/DeviceCommand.h"
#include "amp/DeviceFrame.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

namespace {

class ReplyFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(program.Start(), nullptr);
        h.SetTimeoutScale(0.01);
        ModDevice::DeviceBusy = -1;   // the main tick's status poll held off: only this test's exchanges
    }

    static int FramesOf(const Emulator::Amplifier& amp, uint8_t code)
    {
        int n = 0;
        for (const QByteArray& f : amp.Frames())
            n += uint8_t(f[3]) == code ? 1 : 0;
        return n;
    }

    EmulatorHarness h;
    Dialogs::Scripted boxes;
    ControlProgram program{h};
};

TEST_F(ReplyFrame, EachWrongFrameByteFailsTheExchangeAndTheDeviceGoesOffLine)
{
    struct Case {
        const char* what;
        int byte;        // reply byte changed; -1 the last
        bool fails;
    };
    const Case cases[] = {
        {"start byte", 0, true},   {"family byte", 1, true}, {"command echo", 3, true},
        {"end byte", -1, true},    {"address byte", 2, true},
        {"a data byte", 50, false},
    };
    for (const Case& c : cases) {
        auto& dev = h.AddLan(1, 37);
        dev.amp->SetHandler(CmdStatus, [c](Emulator::AmpState& amp, const Emulator::Frame&) {
            QByteArray reply = amp.Reply(CmdStatus, DeviceReply(CmdStatus).length);
            const int i = c.byte < 0 ? int(reply.size()) - 1 : c.byte;
            reply[i] = char(reply[i] ^ 0x5A);
            return std::optional<QByteArray>(reply);
        });
        ModRxTx::RxReplyBuffer.fill(0xEE);
        const int16_t result = ModRxTx::RxTxCommand(1, CmdStatus);
        EXPECT_EQ(result, c.fails ? -1 : 0) << c.what;
        EXPECT_EQ(ModVar::DeviceConn[1].OnLine, c.fails ? 0 : -1) << c.what;
        if (c.fails)
            EXPECT_EQ(ModRxTx::RxReplyBuffer[0], 0xEE) << c.what << ": a failed exchange leaves the reply buffer";
    }
}

TEST_F(ReplyFrame, InvertedBlockReadsReplaceNothingAndUsbTriesThreeTimes)
{
    auto& lan = h.AddLan(1, 37);
    ModVar::InfoImages[1].fill(0x11);
    ModVar::ParamImages[1].fill(0x22);
    lan.amp->SetFaults({.corrupt = true, .onlyCode = CmdReadBlock});
    EXPECT_EQ(ModVar::ReadDeviceImage(1), 0);
    for (uint8_t b : ModVar::InfoImages[1])
        ASSERT_EQ(b, 0x11);
    for (uint8_t b : ModVar::ParamImages[1])
        ASSERT_EQ(b, 0x22);
    EXPECT_EQ(ModVar::DeviceConn[1].OnLine, 0);
    EXPECT_EQ(FramesOf(*lan.amp, CmdReadBlock), 1);   // over TCP: one exchange

    auto& usb = h.AddUsb(2, 5);
    usb.amp->SetFaults({.corrupt = true, .onlyCode = CmdStatus});
    EXPECT_EQ(ModRxTx::RxTxCommand(2, CmdStatus), -1);
    EXPECT_EQ(FramesOf(*usb.amp, CmdStatus), 3);
    EXPECT_EQ(ModVar::DeviceConn[2].OnLine, 0);
}

} // namespace
