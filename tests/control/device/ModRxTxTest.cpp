// The device transaction against emulated amplifiers over TCP and over a pseudo-terminal.
#include "support/ByteList.h"
#include "support/EmulatorHarness.h"
#include "support/WindowDoubles.h"

#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/SendScope.h"
#include "control/device/ModVar.h"
#include "platform/Dialogs.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Emulator::Faults;

QByteArray Counting(int n, int from = 0)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out.append(char((from + i) & 0xFF));
    return out;
}

void FillTxData(const QByteArray& data)
{
    std::memcpy(ModRxTx::TxDataBuffer.data(), data.constData(), static_cast<size_t>(data.size()));
}

DeviceConnRecord& Conn(int slot)
{
    return ModVar::DeviceConn[static_cast<size_t>(slot)];
}

enum class Link { Lan, Usb };

void PrintTo(Link link, std::ostream* out)
{
    *out << (link == Link::Lan ? "LAN" : "USB");
}

std::string LinkName(const testing::TestParamInfo<Link>& info)
{
    return info.param == Link::Lan ? "Lan" : "Usb";
}

// One amplifier in slot 3, reached over the link under test; the amplifier's address byte is 9
// so that frames show it apart from zeros.
class OneDevice : public testing::TestWithParam<Link> {
protected:
    void SetUp() override
    {
        device = GetParam() == Link::Lan ? &h.AddLan(Slot) : &h.AddUsb(Slot, 5);
        device->amp->With([](auto& s) { s.address = 9; });
        ModRxTx::DeviceAddress[Slot] = 9;
    }
    bool LinkOpen()
    {
        return GetParam() == Link::Lan ? h.Tcp().IsConnected(Slot) : h.Serial().IsOpen();
    }
    // Two ranges of 48 bytes that differ, at pages 0x20 and 0x30 (ReadPage); the device's
    // channel editor open, so that a link failure shows its box.
    void TwoRangesInTheEditor()
    {
        device->amp->WriteMemory(0x2000, Counting(48, 1));
        device->amp->WriteMemory(0x3000, Counting(48, 101));
        Conn(Slot).EditorOpen = -1;
    }
    static int16_t ReadPage(uint8_t page) { return ModRxTx::RxTxCommand(Slot, CmdReadBlock, 0x00, page, 0x00, 0, 48); }

    static constexpr int16_t Slot = 3;
    EmulatorHarness h;
    EmulatorHarness::Device* device = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Links, OneDevice, testing::Values(Link::Lan, Link::Usb), LinkName);

struct FrameCase {
    const char* name;
    uint8_t code;
    std::array<uint8_t, 8> p;
    QByteArray txData;
    QByteArray expected;
};

TEST_P(OneDevice, SendsEveryFrameFormByteForByte)
{
    const QByteArray block = Counting(384, 7);
    const FrameCase cases[] = {
        {"13-byte frame", 9, {0, 12, 3, 1, 0x12, 0x34, 50, 0x9E}, {},
         Bytes({0xF0, 0x60, 9, 9, 0, 12, 3, 1, 0x12, 0x34, 50, 0x9E, 0xF7})},
        {"command 10 carries the data buffer, not the parameters", 10, {1, 2, 3, 4, 5, 6, 7, 8},
         Bytes({0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xEE}),
         Bytes({0xF0, 0x60, 9, 10, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xF7})},
        {"command 21 with 384 bytes", 21, {0x01, 0x80, 0x40, 1, 128, 0xAA, 0xAA, 0xAA}, block,
         Bytes({0xF0, 0x60, 9, 21, 0x01, 0x80, 0x40, 1, 128}) + block + Bytes({0xF7})},
        {"command 49 with 48 bytes", 49, {0, 48, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}, block,
         Bytes({0xF0, 0x60, 9, 49}) + block.left(48) + Bytes({0xF7})},
        {"command 49 with 5 bytes", 49, {0, 5, 0, 0, 0, 0, 0, 0}, Bytes({1, 2, 0xF7, 4, 0xF7}),
         Bytes({0xF0, 0x60, 9, 49, 1, 2, 0xF7, 4, 0xF7, 0xF7})},
        {"code outside the table", 200, {8, 7, 6, 5, 4, 3, 2, 1}, {},
         Bytes({0xF0, 0x60, 9, 200, 8, 7, 6, 5, 4, 3, 2, 1, 0xF7})},
        {"identify with address byte 0", 0, {0, 0, 0, 0, 0, 0, 0, 0}, {},
         Bytes({0xF0, 0x60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7})},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        device->amp->Recorder().Clear();
        FillTxData(c.txData);
        const auto& p = c.p;
        ASSERT_EQ(ModRxTx::RxTxCommand(Slot, c.code, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]), 0);
        const auto frames = device->amp->Frames();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].toHex(' '), c.expected.toHex(' '));
    }
}

TEST_P(OneDevice, IdentifyLearnsTheAddressByteAndWriteBlockReachesMemory)
{
    device->amp->With([](auto& s) { s.address = 23; });
    ASSERT_EQ(ModRxTx::RxTxCommand(Slot, 0), 0);
    EXPECT_EQ(ModRxTx::DeviceAddress[Slot], 23);
    EXPECT_EQ(ModRxTx::RxReplyBuffer[4], 0x60);
    EXPECT_EQ(ModRxTx::RxReplyBuffer[12], 37);

    const QByteArray data = Counting(48, 100);
    FillTxData(data);
    ASSERT_EQ(ModRxTx::RxTxCommand(Slot, 21, 0x00, 0x20, 0x00, 0, 48), 0);
    EXPECT_EQ(device->amp->ReadMemory(0x2000, 48), data);
    ASSERT_FALSE(device->amp->Frames().empty());
    EXPECT_EQ(device->amp->Frames().back()[2], char(23));

    ASSERT_EQ(ModRxTx::RxTxCommand(Slot, 20, 0x00, 0x20, 0x00, 0, 48), 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(ModRxTx::RxReplyBuffer.data()) + 4, 48), data);
}

// Every code is answered with exactly the length the transaction waits for: a longer reply
// would leave bytes that spoil the next exchange, a shorter one would time out.
TEST_P(OneDevice, EveryCodeCompletesWithItsReplyLength)
{
    FillTxData(Counting(16));
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        uint8_t p1 = 0, p2 = 0, p4 = 0, p5 = 0;
        if (code == 20 || code == 21)
            p5 = 16;
        if (code == 49)
            p2 = 16;
        ASSERT_EQ(ModRxTx::RxTxCommand(Slot, static_cast<uint8_t>(code), p1, p2, 0, p4, p5), 0);
        ASSERT_EQ(ModRxTx::RxReplyBuffer[ModRxTx::ReplyFor(static_cast<uint8_t>(code), p4, p5).length - 1], 0xF7);
    }
    EXPECT_EQ(Conn(Slot).OnLine, -1);
}

TEST_P(OneDevice, SuppressedOrOffLineSendsNothing)
{
    ModRxTx::RxReplyBuffer.fill(0x33);
    {
        const ModRxTx::SendScope quiet;
        EXPECT_EQ(ModRxTx::RxTxCommand(Slot, 27), 0);
        EXPECT_EQ(ModRxTx::RxTxCommand(Slot, 200), 0);
        Conn(Slot).OnLine = 0;
        EXPECT_EQ(ModRxTx::RxTxCommand(Slot, 27), 0);
    }
    EXPECT_EQ(ModRxTx::RxTxCommand(Slot, 27), 0);
    EXPECT_TRUE(device->amp->Frames().empty());
    EXPECT_EQ(ModRxTx::RxReplyBuffer[0], 0x33);
    EXPECT_EQ(ModRxTx::RxReplyBuffer[104], 0x33);
}

TEST_P(OneDevice, SilentAmplifierCostsThreeExchangesOverUsbAndOneOverLan)
{
    h.SetTimeoutScale(0.01);
    Conn(Slot).EditorOpen = -1;
    Dialogs::Scripted boxes;
    SeenDeviceWindows windows;   // the device's window shows it off-line
    auto redraws = [&] { return int(std::count(windows.onlineShown.begin(), windows.onlineShown.end(), Slot)); };
    ModRxTx::RxReplyBuffer.fill(0x44);
    device->amp->SetFaults(Faults{.silent = true});

    EXPECT_EQ(ModRxTx::RxTxCommand(Slot, 27), -1);

    const auto frames = device->amp->Frames();
    ASSERT_EQ(frames.size(), GetParam() == Link::Usb ? 3u : 1u);
    for (const QByteArray& frame : frames)
        EXPECT_EQ(frame, frames[0]);
    EXPECT_EQ(Conn(Slot).OnLine, 0);
    EXPECT_FALSE(LinkOpen());
    EXPECT_EQ(ModRxTx::RxReplyBuffer[0], 0x44);
    EXPECT_EQ(ModRxTx::LinkBusyFlag, 0);
    EXPECT_EQ(redraws(), 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, " The system will close the communication with this device");
    EXPECT_EQ(boxes.shown[0].title, "Communication problem");
    EXPECT_EQ(boxes.shown[0].style, Dialogs::Exclamation);

    // Off-line now: further commands change images only.
    EXPECT_EQ(ModRxTx::RxTxCommand(Slot, 27), 0);
    EXPECT_EQ(device->amp->Frames().size(), frames.size());
}

TEST_P(OneDevice, UsbRetriesUntilTheThirdExchangeAnswers)
{
    h.SetTimeoutScale(0.02);
    device->amp->SetFaults(Faults{.silent = true, .remaining = 2});
    const int16_t result = ModRxTx::RxTxCommand(Slot, 27);
    if (GetParam() == Link::Usb) {
        EXPECT_EQ(result, 0);
        // The third attempt answered, then one identify behind the two unheard ones.
        EXPECT_EQ(device->amp->Recorder().Codes(), (std::vector<uint8_t>{CmdStatus, CmdStatus, CmdStatus, CmdIdentify}));
        EXPECT_EQ(Conn(Slot).OnLine, -1);
        EXPECT_TRUE(LinkOpen());
    } else {
        EXPECT_EQ(result, -1);
        EXPECT_EQ(device->amp->Frames().size(), 1u);
    }
}

// A reply the link delivers again is a reply no request asked for: found when the next request
// goes, it fails the link through the usual failure path. Taking it for the next read's answer
// would hand that read another range's bytes.
TEST_P(OneDevice, AReplyTheLinkRepeatsFailsTheLinkInsteadOfAnsweringTheNextRead)
{
    TwoRangesInTheEditor();
    Dialogs::Scripted boxes;
    device->amp->SetFaults(Faults{.repeatAfterMs = 20, .onlyCode = CmdReadBlock, .remaining = 1});
    ASSERT_EQ(ReadPage(0x20), 0);
    const QByteArray first(reinterpret_cast<const char*>(ModRxTx::RxReplyBuffer.data()), 53);
    EXPECT_EQ(first.mid(4, 48), Counting(48, 1));
    // The program works on what it read while the repeat comes in.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    EXPECT_EQ(ReadPage(0x30), -1);

    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(ModRxTx::RxReplyBuffer.data()), 53), first);
    EXPECT_EQ(Conn(Slot).OnLine, 0);
    EXPECT_FALSE(LinkOpen());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Communication problem");
}

// A repeat that comes in while the next read waits, ahead of its reply, cannot be told from
// that reply: it has the same length, address and code, and a read's reply carries no
// address. The reply it displaced is then left over, and the link fails at the latest with the
// next exchange, whatever that exchange is.
TEST_P(OneDevice, ARepeatAheadOfTheNextReplyFailsTheLinkByTheNextExchange)
{
    h.SetTimeoutScale(0.2);
    TwoRangesInTheEditor();
    Dialogs::Scripted boxes;
    device->amp->SetFaults(Faults{.repeatAfterMs = 100, .onlyCode = CmdReadBlock, .remaining = 1});
    ASSERT_EQ(ReadPage(0x20), 0);
    // The second read's own reply comes well after the repeat.
    device->amp->SetFaults(Faults{.lateByMs = 400, .onlyCode = CmdReadBlock, .remaining = 1});
    ReadPage(0x30);
    ModRxTx::RxTxCommand(Slot, CmdStatus);

    EXPECT_EQ(Conn(Slot).OnLine, 0);
    EXPECT_FALSE(LinkOpen());
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// A reply later than the time-out answers a request whose exchange gave up: over USB the
// exchange is tried again, and the late reply and the one to the repeated request are both the
// answer to this one request. One is taken, the other dropped, and the next read gets its own.
TEST(ModRxTxUsb, AReplyLaterThanTheTimeOutIsDroppedNotTakenForTheNextAnswer)
{
    EmulatorHarness h;
    h.SetTimeoutScale(0.02);   // a read waits 200 ms
    auto& usb = h.AddUsb(1, 5);
    usb.amp->WriteMemory(0x2000, Counting(48, 1));
    usb.amp->WriteMemory(0x3000, Counting(48, 101));
    auto data = [] { return QByteArray(reinterpret_cast<const char*>(ModRxTx::RxReplyBuffer.data()) + 4, 48); };
    usb.amp->SetFaults(Faults{.lateByMs = 300, .onlyCode = CmdReadBlock, .remaining = 1});

    ASSERT_EQ(ModRxTx::RxTxCommand(1, CmdReadBlock, 0x00, 0x20, 0x00, 0, 48), 0);
    EXPECT_EQ(data(), Counting(48, 1));
    ASSERT_EQ(ModRxTx::RxTxCommand(1, CmdReadBlock, 0x00, 0x30, 0x00, 0, 48), 0);
    EXPECT_EQ(data(), Counting(48, 101));
    EXPECT_EQ(ModRxTx::RxTxCommand(1, CmdStatus), 0);
    EXPECT_EQ(Conn(1).OnLine, -1);
    EXPECT_EQ(usb.amp->Recorder().Codes(),
              (std::vector<uint8_t>{CmdReadBlock, CmdReadBlock, CmdIdentify, CmdReadBlock, CmdStatus}));
}

// An amplifier that answers slowly, but within every time-out, after one reply came too late:
// the retry's own reply comes well after the late one, and is read off before the next request
// goes. The next read, whose first request is lost on the line, then gets its own range, not
// the reply left behind, and the link stays healthy.
TEST(ModRxTxUsb, ASlowAmplifiersRetryReplyIsWaitedForAndNeverTakenForTheNextRead)
{
    EmulatorHarness h;
    h.SetTimeoutScale(0.5);   // an identify waits 150 ms, a read 5 s
    // The late reply comes just after the retry went; the retry's own reply 70 ms after it.
    constexpr int AnswerMs = 100, LateMs = 5030;
    auto& usb = h.AddUsb(1, 5);
    usb.amp->WriteMemory(0x2000, Counting(48, 1));
    usb.amp->WriteMemory(0x3000, Counting(48, 101));
    auto data = [] { return QByteArray(reinterpret_cast<const char*>(ModRxTx::RxReplyBuffer.data()) + 4, 48); };
    usb.amp->SetFaults(Faults{.lateByMs = LateMs, .answerMs = AnswerMs, .onlyCode = CmdReadBlock, .remaining = 1});

    ASSERT_EQ(ModRxTx::RxTxCommand(1, CmdReadBlock, 0x00, 0x20, 0x00, 0, 48), 0);
    EXPECT_EQ(data(), Counting(48, 1));
    usb.amp->SetFaults(Faults{.silent = true, .answerMs = AnswerMs, .onlyCode = CmdReadBlock, .remaining = 1});
    ASSERT_EQ(ModRxTx::RxTxCommand(1, CmdReadBlock, 0x00, 0x30, 0x00, 0, 48), 0);
    EXPECT_EQ(data(), Counting(48, 101));
    EXPECT_TRUE(ModRxTx::InStep(1));
    EXPECT_EQ(ModRxTx::RxTxCommand(1, CmdStatus), 0);
    EXPECT_EQ(Conn(1).OnLine, -1);
}

// The replies still owed to the attempts before the answer come ahead of the reply to an
// identify sent behind them, when they come at all: an attempt the amplifier never heard costs
// its own time-out and the identify, not a second time-out spent waiting for its reply.
TEST(ModRxTxUsb, AnExchangeAnsweredOnItsRetryWaitsNoSecondTimeOut)
{
    EmulatorHarness h;
    h.SetTimeoutScale(0.2);   // a status poll waits 1 s
    auto& usb = h.AddUsb(1, 5);
    usb.amp->SetFaults(Faults{.silent = true, .remaining = 1});
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(ModRxTx::RxTxCommand(1, CmdStatus), 0);
    const qint64 took = clock.elapsed();
    EXPECT_GE(took, 1000);
    EXPECT_LT(took, 1500);
    EXPECT_EQ(usb.amp->Recorder().Codes(), (std::vector<uint8_t>{CmdStatus, CmdStatus, CmdIdentify}));
    EXPECT_EQ(ModRxTx::RxTxCommand(1, CmdStatus), 0);
    EXPECT_EQ(Conn(1).OnLine, -1);
}

TEST(ModRxTxFailure, ShortRepliesAndDroppedLinksFailOverBothLinks)
{
    const struct {
        const char* name;
        Faults faults;
    } cases[] = {
        {"short reply", Faults{.shortBy = 1}},
        {"link dropped", Faults{.dropLink = true}},
    };
    for (const Link link : {Link::Lan, Link::Usb}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (link == Link::Lan ? " over LAN" : " over USB"));
            EmulatorHarness h;
            h.SetTimeoutScale(0.05);
            auto& d = link == Link::Lan ? h.AddLan(1) : h.AddUsb(1, 7);
            d.amp->SetFaults(c.faults);
            EXPECT_EQ(ModRxTx::RxTxCommand(1, 1, 0), -1);
            EXPECT_EQ(Conn(1).OnLine, 0);
        }
    }
}

TEST_P(OneDevice, WrongFamilyByteRefusesIdentifyWithoutClosingTheLink)
{
    Dialogs::Scripted boxes;
    Conn(Slot).EditorOpen = -1;
    device->amp->SetFaults(Faults{.wrongFamily = true});
    EXPECT_EQ(ModRxTx::RxTxCommand(Slot, 0), -1);
    EXPECT_EQ(ModRxTx::RxReplyBuffer[4], 0x61);
    EXPECT_EQ(ModRxTx::DeviceAddress[Slot], 9);
    EXPECT_EQ(Conn(Slot).OnLine, -1);
    EXPECT_TRUE(LinkOpen());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_P(OneDevice, UnframeableCommandsFailWithoutSending)
{
    const struct {
        const char* name;
        uint8_t code, p1, p2, p4, p5;
        int16_t address;
    } cases[] = {
        {"reply beyond the reply buffer", 20, 0, 0, 0x07, 0xFD, 9},
        {"write beyond the data buffer", 21, 0, 0, 0x01, 0x92, 9},
        {"upload of fewer than four bytes", 49, 0, 3, 0, 0, 9},
        {"address byte above 255", 27, 0, 0, 0, 0, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Conn(Slot).OnLine = -1;
        ModRxTx::DeviceAddress[Slot] = c.address;
        EXPECT_EQ(ModRxTx::RxTxCommand(Slot, c.code, c.p1, c.p2, 0, c.p4, c.p5), -1);
        EXPECT_EQ(Conn(Slot).OnLine, 0);
    }
    EXPECT_TRUE(device->amp->Frames().empty());
}

struct MessageCase {
    int16_t suppress, editorOpen, firmwareShown;
    bool shown;
};

TEST(ModRxTxFailure, MessageOnlyForTheEditorsDeviceOutsideSearchAndFirmwareUpdate)
{
    const MessageCase cases[] = {
        {0, -1, 0, true},
        {-1, -1, 0, false},
        {0, 0, 0, false},
        {0, -1, -1, false},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.suppress << ' ' << c.editorOpen << ' ' << c.firmwareShown);
        EmulatorHarness h;
        h.AddLan(1);
        Dialogs::Scripted boxes;
        ModRxTx::ErrorBoxSuppressFlag = c.suppress;
        Conn(1).EditorOpen = c.editorOpen;
        ModCommon::FirmwareUpdateShown = c.firmwareShown;
        h.Tcp().Disconnect(1);   // the exchange fails at once
        int16_t busyDuringBox = 0;
        bool activeDuringBox = false;
        struct Probe : Dialogs::Provider {
            std::function<void()> onMessage;
            int message(const Dialogs::MessageRequest&) override { onMessage(); return Dialogs::Ok; }
            std::optional<Dialogs::FileChoice> file(const Dialogs::FileRequest&) override { return {}; }
        } probe;
        probe.onMessage = [&] {
            busyDuringBox = ModRxTx::LinkBusyFlag;
            activeDuringBox = ModRxTx::TransactionActive();
            boxes.message({});
        };
        Dialogs::SetProvider(&probe);
        EXPECT_EQ(ModRxTx::RxTxCommand(1, 4, 4, 0, 12), -1);
        Dialogs::SetProvider(&boxes);
        EXPECT_EQ(boxes.shown.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(busyDuringBox, -1);
            EXPECT_TRUE(activeDuringBox);
        }
        EXPECT_EQ(Conn(1).OnLine, 0);
        EXPECT_EQ(ModRxTx::LinkBusyFlag, 0);
        EXPECT_FALSE(ModRxTx::TransactionActive());
    }
}

TEST(ModRxTxFailure, OnlyListedDevicesAreRedrawn)
{
    EmulatorHarness h;
    h.AddLan(4);
    Conn(4).Listed = 0;
    SeenDeviceWindows windows;
    auto redraws = [&] { return int(windows.onlineShown.size()); };
    h.Tcp().Disconnect(4);
    EXPECT_EQ(ModRxTx::RxTxCommand(4, 27), -1);
    EXPECT_EQ(redraws(), 0);
}

// A timer that fires while the failure box is open must not run a transaction over the
// buffers of the one that is failing.
TEST(ModRxTxReentrancy, CallsFromInsideTheFailureBoxAreRefusedUntouched)
{
    EmulatorHarness h;
    h.AddLan(1);
    auto& other = h.AddLan(2);
    Conn(1).EditorOpen = -1;
    h.Tcp().Disconnect(1);
    ModRxTx::RxReplyBuffer.fill(0x55);

    struct Reentering : Dialogs::Provider {
        int16_t nested = 0, search = 99;
        int message(const Dialogs::MessageRequest&) override
        {
            nested = ModRxTx::RxTxCommand(2, 27);
            search = ModRxTx::SearchUsbPort(2);
            return Dialogs::Ok;
        }
        std::optional<Dialogs::FileChoice> file(const Dialogs::FileRequest&) override { return {}; }
    } provider;
    Dialogs::SetProvider(&provider);
    EXPECT_EQ(ModRxTx::RxTxCommand(1, 27), -1);
    Dialogs::SetProvider(nullptr);

    EXPECT_EQ(provider.nested, -1);
    EXPECT_EQ(provider.search, 0);
    EXPECT_TRUE(other.amp->Frames().empty());
    EXPECT_EQ(Conn(2).OnLine, -1);
    EXPECT_EQ(ModVar::UsbComPort, 1);
    EXPECT_EQ(ModRxTx::RxReplyBuffer[0], 0x55);
    // Afterwards the other device is served as usual.
    EXPECT_EQ(ModRxTx::RxTxCommand(2, 27), 0);
    EXPECT_EQ(other.amp->Frames().size(), 1u);
}

TEST(ModRxTxUsb, PortThatCannotOpenFailsAtOnce)
{
    EmulatorHarness h;
    auto& dev = h.AddUsb(1, 5);
    ModVar::UsbComPort = 6;                  // mapped to nothing
    Conn(1).EditorOpen = -1;
    Dialogs::Scripted boxes;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ModRxTx::RxTxCommand(1, 27), -1);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(dev.amp->Frames().empty());
    EXPECT_EQ(Conn(1).OnLine, 0);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// The time-out of each code, scaled down: a silent amplifier is given up after that time.
TEST(ModRxTxTimeouts, SilentAmplifierIsGivenUpAfterTheCodesTimeout)
{
    constexpr double Scale = 0.02;
    const struct {
        uint8_t code;
        int timeoutMs;
    } cases[] = {{0, 300}, {1, 3000}, {27, 5000}, {16, 10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EmulatorHarness h;
        h.SetTimeoutScale(Scale);
        h.AddLan(1).amp->SetFaults(Faults{.silent = true});
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(ModRxTx::RxTxCommand(1, c.code), -1);
        const qint64 scaled = std::lround(c.timeoutMs * Scale);
        EXPECT_GE(clock.elapsed(), scaled);
        EXPECT_LT(clock.elapsed(), scaled + 2000);
    }
}

TEST(ModRxTxTable, ReplyLengthsAndTimeouts)
{
    const struct {
        uint8_t code, p4, p5;
        int length, timeoutMs;
    } cases[] = {
        {0, 0, 0, 30, 300},      {1, 0, 0, 5, 3000},      {14, 0, 0, 5, 3000},     {15, 0, 0, 13, 6000},
        {16, 0, 0, 5, 10000},    {17, 0, 0, 5, 3000},     {20, 1, 128, 389, 10000}, {20, 0, 0, 5, 10000},
        {21, 1, 128, 5, 10000},  {22, 0, 0, 17, 5000},    {27, 0, 0, 105, 5000},   {29, 0, 0, 5, 10000},
        {30, 0, 0, 5, 10000},    {31, 0, 0, 5, 10000},    {32, 0, 0, 5, 10000},    {33, 0, 0, 5, 3000},
        {41, 0, 0, 18, 5000},    {43, 0, 0, 13, 5000},    {48, 0, 0, 13, 5000},    {49, 0, 0, 5, 5000},
        {50, 0, 0, 389, 5000},   {55, 0, 0, 5, 3000},     {64, 0, 0, 13, 3000},    {65, 0, 0, 13, 3000},
        {80, 0, 0, 41, 5000},    {81, 0, 0, 5, 3000},     {96, 0, 0, 13, 3000},    {200, 0, 0, 5, 3000},
        {255, 0, 0, 5, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto expected = ModRxTx::ReplyFor(c.code, c.p4, c.p5);
        EXPECT_EQ(expected.length, c.length);
        EXPECT_EQ(expected.timeoutMs, c.timeoutMs);
    }
}

// Only identify frames, and at least one: a late reply under load may cost a repeat.
void ExpectOnlyIdentifies(const std::vector<uint8_t>& codes)
{
    EXPECT_FALSE(codes.empty());
    for (uint8_t code : codes)
        EXPECT_EQ(code, 0);
}

// 30 ms for an identify: short enough for 72 ports, long enough for a loaded machine.
constexpr double SearchScale = 0.1;

TEST(ModRxTxSearch, FindsTheAmplifierOnPort5AndStopsThere)
{
    EmulatorHarness h;
    h.SetTimeoutScale(SearchScale);
    Emulator::Amplifier::Options foreignOptions;
    foreignOptions.uniqueId[5] = 0x33;
    auto silent = h.ServeOnPort(1);
    silent->SetFaults(Faults{.silent = true});
    auto foreign = h.ServeOnPort(3, foreignOptions);      // COM2 and COM4 map to nothing
    foreign->SetFaults(Faults{.wrongFamily = true});
    auto found = h.ServeOnPort(5);
    auto beyond = h.ServeOnPort(6);
    Conn(1).LinkKind = 0;
    Conn(1).EditorOpen = -1;
    Dialogs::Scripted boxes;

    EXPECT_EQ(ModRxTx::SearchUsbPort(1), -1);

    EXPECT_EQ(ModVar::UsbComPort, 5);
    EXPECT_FALSE(h.Serial().IsOpen());
    EXPECT_EQ(Conn(1).OnLine, 0);
    EXPECT_EQ(ModRxTx::ErrorBoxSuppressFlag, 0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(silent->Recorder().Codes(), (std::vector<uint8_t>{0, 0, 0}));
    ExpectOnlyIdentifies(foreign->Recorder().Codes());
    auto codes = found->Recorder().Codes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes.back(), 15);
    codes.pop_back();
    ExpectOnlyIdentifies(codes);
    EXPECT_TRUE(beyond->Frames().empty());
}

TEST(ModRxTxSearch, TriesAllPortsWhenNoneAnswers)
{
    EmulatorHarness h;
    h.SetTimeoutScale(SearchScale);
    auto silent = h.ServeOnPort(40);
    silent->SetFaults(Faults{.silent = true});
    auto foreign = h.ServeOnPort(72);
    foreign->SetFaults(Faults{.wrongFamily = true});
    Conn(1).LinkKind = 0;

    EXPECT_EQ(ModRxTx::SearchUsbPort(1), 0);

    EXPECT_EQ(ModVar::UsbComPort, 72);
    EXPECT_FALSE(h.Serial().IsOpen());
    EXPECT_EQ(silent->Recorder().Codes(), (std::vector<uint8_t>{0, 0, 0}));
    ExpectOnlyIdentifies(foreign->Recorder().Codes());
    EXPECT_EQ(ModRxTx::ErrorBoxSuppressFlag, 0);
}

TEST(ModRxTxLists, AddListPairFillsTheFirstFreeEntryOrGrows)
{
    const struct {
        const char* name;
        std::vector<QString> keys;        // entries 1.. of the list before
        std::vector<QString> after;
    } cases[] = {
        {"empty list grows", {}, {"NEW"}},
        {"all used grows by one", {"A", "B", "C"}, {"A", "B", "C", "NEW"}},
        {"free entry 2 is filled", {"A", "", "C"}, {"A", "NEW", "C"}},
        {"same key is not looked for", {"NEW"}, {"NEW", "NEW"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextPairList list(1);
        for (const QString& key : c.keys)
            list.push_back({key, key.isEmpty() ? QString() : QStringLiteral("LAN")});
        ModRxTx::AddListPair(list, QStringLiteral("NEW"), QStringLiteral("LAN"));
        ASSERT_EQ(list.size(), c.after.size() + 1);
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(list[i + 1].key, c.after[i]);
    }
}

TEST(ModRxTxSlots, SlotOutsideTheTableFails)
{
    EXPECT_EQ(ModRxTx::RxTxCommand(-1, 27), -1);
    EXPECT_EQ(ModRxTx::RxTxCommand(33, 27), -1);
}

} // namespace
