#include "BridgeFixture.h"

#include "amp/BridgeFrame.h"
#include "amp/DeviceMemoryMap.h"
#include "control/app/CorrectionBandsFile.h"
#include "control/app/ModAEQtoQTA.h"
#include "control/channel_window/PeqEditor.h"
#include "control/device/ModConnect.h"
#include "control/device/ModDevice.h"
#include "platform/ModuleState.h"
#include "support/ControlProgram.h"
#include "support/ListedAmplifier.h"
#include "amp/ParamBlockLayout.h"
#include "amp/ParamFields.h"
#include "control/params/ParamDeps.h"

namespace {

using AeqApplyTest = BridgeFixture;

QByteArray Request(int device, BridgeCommand command, const QByteArray& payload)
{
    return BridgeFrame::Build(uint8_t(device), command, uint16_t(payload.size()), 0, payload);
}

QByteArray Reply(int device, BridgeCommand command, int n, int status)
{
    return Frame({device, 0x60, int(command), n >> 8, n & 0xFF, status});
}

TEST_F(AeqApplyTest, FirTapsGoToTheChannelAndItsPairedPartner)
{
    const int16_t input = 2;
    ModVar::DeviceStates[Dev].InputLinkState[input] = 2;        // paired with input 3
    TestBridgeClient client;
    Connect(client, Dev, input);
    auto& amp = *harness[Dev].amp;
    amp.Recorder().Clear();

    std::array<double, 512> taps{};
    taps[0] = 1.0;
    taps[1] = -4.0;
    taps[7] = -1.0 / 2097152.0;
    const QByteArray payload = BridgeFrame::EncodeFirTaps(taps);
    const auto answer = client.Request(Request(Dev, BridgeCommand::FirTaps, payload), 6, 5000);
    ASSERT_EQ(answer.result, 0);
    EXPECT_EQ(answer.reply, Reply(Dev, BridgeCommand::FirTaps, 1536, 1));

    const BlockField& name = ParamBlock::Field(ParamField::InputFirName);
    for (int16_t channel : {input, int16_t(input + 1)}) {
        EXPECT_EQ(amp.ReadMemory(DeviceMemoryMap::FirAddress(channel), 1536), payload) << channel;
        EXPECT_EQ(amp.ReadMemory(192 + name.blockPos(channel), 16), QByteArray("Tunora IN       ")) << channel;
        EXPECT_EQ(amp.ReadMemory(192 + 678 + channel, 1) + amp.ReadMemory(192 + 686 + channel, 1), Frame({2, 0}));
        EXPECT_EQ(ModVar::DeviceStates[Dev].FirNames[size_t(channel)], "Tunora IN");
        EXPECT_EQ(ModVar::DeviceStates[Dev].Tap(channel, 1), 0x800000);
        EXPECT_EQ(ModVar::DeviceStates[Dev].Tap(channel, 7), 0xFFFFFF);
    }
    EXPECT_EQ(uint8_t(amp.ReadMemory(192 + 1660 + input, 1)[0]) * 256 + uint8_t(amp.ReadMemory(192 + 1668 + input, 1)[0]), 1);
    const auto activations = FramesWithCode(amp, 16);
    ASSERT_EQ(activations.size(), 2u);
    EXPECT_EQ(activations[0].mid(4, 2), Frame({0, 2}));
    EXPECT_EQ(activations[1].mid(4, 2), Frame({0, 3}));
    // an input left unlinked keeps its own FIR
    EXPECT_NE(amp.ReadMemory(DeviceMemoryMap::FirAddress(1), 1536), payload);
}

TEST_F(AeqApplyTest, PeqBandsGoToTheChannelAndItsLinkedOutputWithinTheWindowsLimits)
{
    const int16_t output = 1;                                    // channel 9, mode byte 0: IIR only
    ModVar::DeviceStates[Dev].OutputLinkState[output] = 2;      // paired with output 0
    ModVar::DeviceStates[Dev].OutputLinkState[0] = 2;
    TestBridgeClient client;
    Connect(client, Dev, OutputChannel);
    auto& amp = *harness[Dev].amp;
    amp.Recorder().Clear();

    // band 0: 24000 Hz, bypassed at 0 dB; band 1: 1000 Hz; two bytes that are no band
    const QByteArray payload = Frame({0, 0x5D, 0xC0, 20, 0x9E, 1, 0x03, 0xE8, 50, 40, 7, 7});
    const auto answer = client.Request(Request(Dev, BridgeCommand::PeqBands, payload), 6, 5000);
    ASSERT_EQ(answer.result, 0);
    EXPECT_EQ(answer.reply, Reply(Dev, BridgeCommand::PeqBands, 12, 1));

    const auto& image = ModVar::ParamImages[Dev];
    for (int o : {0, 1}) {
        EXPECT_EQ(image[size_t(1034 + o)] * 256 + image[size_t(1098 + o)], 20000) << o;   // band 0 frequency
        EXPECT_EQ(image[size_t(1226 + o)], 0x9E) << o;
        EXPECT_EQ(image[size_t(970 + 8 + o)], 1) << o;                                    // band 1 type
        EXPECT_EQ(image[size_t(1034 + 8 + o)] * 256 + image[size_t(1098 + 8 + o)], 1000) << o;
        EXPECT_EQ(image[size_t(1162 + 8 + o)], 50) << o;
        EXPECT_EQ(image[size_t(1226 + 8 + o)], 40) << o;
    }
    EXPECT_EQ(image[size_t(970 + 16 + output)], 0);          // band 2 was not in the payload
    EXPECT_EQ(FramesWithCode(amp, 9).size(), 4u);                   // two bands, two outputs
    EXPECT_EQ(ModVar::DeviceStates[Dev].OutputPresetChanged[output], 1);
}

// n bands of a correction: band b at 100 x (b + 1) Hz, Q code 20, gain code 24 (-3 dB).
QByteArray Correction(int n)
{
    QByteArray bands;
    for (int b = 0; b < n; ++b) {
        const int hz = 100 * (b + 1);
        bands += Frame({0, hz >> 8, hz & 0xFF, 20, 24});
    }
    return bands;
}

// Band b of output 2 as the amplifier holds it: type, frequency high, low, Q code, gain byte.
QByteArray AmpBand(Emulator::Amplifier& amp, int b)
{
    QByteArray band;
    for (ParamField f : {ParamField::OutputPeqType, ParamField::OutputPeqFreqHigh, ParamField::OutputPeqFreqLow,
                         ParamField::OutputPeqQ, ParamField::OutputPeqGain})
        band += amp.ReadMemory(192 + ParamBlock::Field(f).blockPos(1, b), 1);
    return band;
}

TEST_F(AeqApplyTest, ABandOfAnEarlierCorrectionThatTheNextLeavesUnusedIsSwitchedOff)
{
    // the user's own bands 5 to 7, set in the channel window: 8000 Hz, +5 dB
    ModDevice::EditorDevice = Dev;
    ModDevice::EditorChannel[Dev] = OutputChannel;
    for (int b = 5; b < 8; ++b) {
        PeqEditor::FreqEntered(12 + b, QStringLiteral("8000"));
        PeqEditor::GainEntered(12 + b, QStringLiteral("5"));
    }
    TestBridgeClient client;
    Connect(client, Dev, OutputChannel);
    auto& amp = *harness[Dev].amp;
    const auto send = [&](const QByteArray& bands) {
        ASSERT_EQ(client.Request(Request(Dev, BridgeCommand::PeqBands, bands), 6, 5000).result, 0);
    };
    const QByteArray own = AmpBand(amp, 5);
    ASSERT_EQ(uint8_t(own[1]) * 256 + uint8_t(own[2]), 8000);
    ASSERT_EQ(uint8_t(own[4]), 40);

    // a correction of five bands, then one of three: bands 3 and 4 go off, the user's stay
    send(Correction(5));
    send(Correction(3));
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(AmpBand(amp, b), Correction(3).mid(5 * b, 5)) << b;
    for (int b = 3; b < 5; ++b) {
        QByteArray off = Correction(5).mid(5 * b, 5);
        off[4] = char(24 | 0x80);
        EXPECT_EQ(AmpBand(amp, b), off) << b;
        EXPECT_EQ(ModVar::ParamImages[Dev][size_t(ParamDeps::PeqOffset(PF::PeqField::Gain, 1, 1, b))], 24 | 0x80) << b;
    }
    for (int b = 5; b < 8; ++b)
        EXPECT_EQ(AmpBand(amp, b), own) << b;

    // eight bands, the user changes band 6 in the channel window, then a correction of five:
    // band 5 and 7 go off, band 6 is the user's now
    send(Correction(8));
    PeqEditor::FreqEntered(12 + 6, QStringLiteral("5000"));
    const QByteArray changed = AmpBand(amp, 6);
    ASSERT_NE(changed, Correction(8).mid(30, 5));
    send(Correction(5));
    EXPECT_NE(uint8_t(AmpBand(amp, 5)[4]) & 0x80, 0);
    EXPECT_EQ(AmpBand(amp, 6), changed);
    EXPECT_NE(uint8_t(AmpBand(amp, 7)[4]) & 0x80, 0);
    // and a band switched off is no correction's: the next correction sends nothing for it
    amp.Recorder().Clear();
    send(Correction(5));
    EXPECT_EQ(FramesWithCode(amp, 9).size(), 5u);
}

// A correction that fails on the way (the link drops) takes back its record of the bands it left
// live with the images: after the link is back, the correction sent again still switches off what
// the one before it left live.
TEST_F(AeqApplyTest, ACorrectionThatFailedAndIsSentAgainSwitchesOffTheEarlierOnesBands)
{
    TestBridgeClient client;
    Connect(client, Dev, OutputChannel);
    auto& amp = *harness[Dev].amp;
    const auto send = [&](const QByteArray& bands) {
        return client.Request(Request(Dev, BridgeCommand::PeqBands, bands), 6, 5000).result;
    };
    ASSERT_EQ(send(Correction(8)), 0);
    amp.SetFaults({.dropLink = true, .onlyCode = 9, .remaining = 1, .after = 2});
    EXPECT_EQ(send(Correction(3)), BridgeWire::WrongLength);
    ASSERT_EQ(ModVar::DeviceConn[Dev].OnLine, 0);

    ModDevice::ConnectFromWindow = -1;    // the device window's connect, reading the amplifier
    ModDevice::ConnectTarget = Dev;
    ModConnect::ConnectOk(ModConnect::ReadFromDevice);
    ASSERT_EQ(ModConnect::ConnectResult, ModConnect::NothingRefused) << boxes.texts().join('|').toStdString();
    ASSERT_EQ(send(Correction(3)), 0);
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(AmpBand(amp, b), Correction(3).mid(5 * b, 5)) << b;
    for (int b = 3; b < 8; ++b)
        EXPECT_EQ(uint8_t(AmpBand(amp, b)[4]), 24 | 0x80) << b;
}

// The same across a restart of the control program: the bands a correction left live wait in a
// side file of the session, and a correction sent in the next run switches off those it leaves.
TEST(AeqBandsAcrossARestart, TheNextRunsCorrectionSwitchesOffTheBandsItLeavesUnused)
{
    EmulatorHarness h;
    Dialogs::Scripted boxes;
    ASSERT_TRUE(PutEqualizerProgram(h.AppFolder()));
    // The channel window's AEQ button for output 2, the equalizer's bands, the equalizer closed.
    const auto sendFromEqualizer = [&](const QByteArray& bands) {
        ModInterproc::SetLauncher([](const QString&, const QStringList&, const QString&) { return true; });
        ModVar::DeviceConn[Dev].EditorOpen = -1;
        ASSERT_EQ(ModInterproc::LaunchEqualizer(Dev, OutputChannel), 0);
        TestBridgeClient client;
        ASSERT_EQ(client.Connect(ModInterproc::BridgePort, Dev, QByteArray()), 0);
        ASSERT_TRUE(PumpUntil([] { return ModInterproc::EqualizerConnectedFor(Dev); }, 2000));
        ASSERT_EQ(client.Request(Request(Dev, BridgeCommand::PeqBands, bands), 6, 5000).result, 0);
        client.Disconnect();
        ASSERT_TRUE(PumpUntil([] { return !ModInterproc::EqualizerConnectedFor(Dev); }, 2000));
    };
    {
        ControlProgram program(h);
        ASSERT_NE(program.Start(), nullptr);
        h.SetTimeoutScale(0.05);
        h.AddLan(Dev, 35);
        sendFromEqualizer(Correction(8));
        ASSERT_EQ(ModDevice::SaveSession(), -1) << boxes.texts().join('|').toStdString();
    }
    ResetAllModules();   // what the program forgets when it ends

    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    h.SetTimeoutScale(0.05);
    ModDevice::ConnectFromWindow = -1;
    ModDevice::ConnectTarget = Dev;
    ModConnect::ConnectOk(ModConnect::ReadFromDevice);
    ASSERT_EQ(ModConnect::ConnectResult, ModConnect::NothingRefused) << boxes.texts().join('|').toStdString();
    sendFromEqualizer(Correction(7));
    auto& amp = *h[Dev].amp;
    for (int b = 0; b < 7; ++b)
        EXPECT_EQ(AmpBand(amp, b), Correction(7).mid(5 * b, 5)) << b;
    EXPECT_EQ(uint8_t(AmpBand(amp, 7)[4]), 24 | 0x80);
}

TEST(CorrectionBandsFile, LinesReachOnlyTheAmplifierTheyWereWrittenFor)
{
    ListAmplifier(2, "001A60000002", "127.0.0.9", 37);
    ModAEQtoQTA::CorrectionBands[2][9][0] = ModAEQtoQTA::BandBytes{0, 0x03, 0xE8, 20, 24};
    ModAEQtoQTA::CorrectionBands[2][9][7] = ModAEQtoQTA::BandBytes{0, 0x06, 0x01, 71, 22};
    const QByteArray written = CorrectionBandsFile::File.text();
    EXPECT_EQ(written, "Equalizer correction bands 1\r\n2;9;0=0003e81418,7=0006014716;001A60000002;127.0.0.9;37\r\n");
    const QByteArray heading = "Equalizer correction bands 1\r\n";
    struct Case {
        const char* what;
        QByteArray text;
        bool taken;
    };
    const Case cases[] = {
        {"as written", written, true},
        {"line ends LF only", "Equalizer correction bands 1\n2;9;0=0003e81418,7=0006014716;001A60000002;127.0.0.9;37\n", true},
        {"another amplifier in the slot", heading + "2;9;0=0003e81418;001A60000003;127.0.0.9;37\r\n", false},
        {"a band past the output's eight", heading + "2;9;8=0003e81418;001A60000002;127.0.0.9;37\r\n", false},
        {"a band of four bytes", heading + "2;9;0=0003e814;001A60000002;127.0.0.9;37\r\n", false},
        {"not hex", heading + "2;9;0=0003e8141x;001A60000002;127.0.0.9;37\r\n", false},
        {"channel out of range", heading + "2;16;0=0003e81418;001A60000002;127.0.0.9;37\r\n", false},
    };
    for (const Case& c : cases) {
        ModAEQtoQTA::Reset();
        CorrectionBandsFile::File.take(c.text);
        EXPECT_EQ(ModAEQtoQTA::CorrectionBands[2][9][0].has_value(), c.taken) << c.what;
        EXPECT_EQ(CorrectionBandsFile::File.text().isEmpty(), !c.taken) << c.what;
    }
    ModAEQtoQTA::Reset();
    EXPECT_TRUE(CorrectionBandsFile::File.text().isEmpty());
}

TEST_F(AeqApplyTest, LockedOrMissingStagesAreRefusedNotAnsweredAsDone)
{
    TestBridgeClient client;
    Connect(client, Dev, OutputChannel);
    auto& amp = *harness[Dev].amp;
    const QByteArray bands = Frame({0, 0x03, 0xE8, 50, 40});

    ModVar::InfoImages[Dev][47] |= 0x08;                     // "OUTPUT PEQ FILTER" locked
    EXPECT_EQ(client.Request(Frame({4, 0x60, 36, 0, 0, OutputChannel}), 6).reply, Frame({4, 0x60, 36, 0, 0, 1}));
    amp.Recorder().Clear();
    EXPECT_EQ(client.Request(Request(Dev, BridgeCommand::PeqBands, bands), 6).result, BridgeWire::WrongLength);
    EXPECT_EQ(client.Request(Frame({4, 0x60, 30, 0, 0, 1}), 6).result, BridgeWire::WrongLength);
    EXPECT_TRUE(amp.Frames().empty());

    ModVar::DeviceStates[Dev].AdminLoggedIn = 1;             // the administrator lifts the lock
    EXPECT_EQ(client.Request(Request(Dev, BridgeCommand::PeqBands, bands), 6).result, 0);
    ModVar::DeviceStates[Dev].AdminLoggedIn = 0;
    ModVar::InfoImages[Dev][47] &= ~0x08;

    // FIR taps for an output that runs no FIR, and any apply while the channel window is closed
    std::array<double, 512> taps{};
    taps[0] = 1.0;
    EXPECT_EQ(client.Request(Request(Dev, BridgeCommand::FirTaps, BridgeFrame::EncodeFirTaps(taps)), 6).result,
              BridgeWire::WrongLength);
    ModVar::DeviceConn[Dev].EditorOpen = 0;
    EXPECT_EQ(client.Request(Request(Dev, BridgeCommand::PeqBands, bands), 6).result, BridgeWire::WrongLength);
    // a band type the program does not know is refused before anything is stored
    ModVar::DeviceConn[Dev].EditorOpen = -1;
    EXPECT_EQ(client.Request(Request(Dev, BridgeCommand::PeqBands, Frame({18, 0x03, 0xE8, 50, 40})), 6).result,
              BridgeWire::WrongLength);
}

} // namespace
