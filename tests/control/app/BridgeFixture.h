// A bridge server bound to the equalizer module, emulated amplifiers and a launcher that only
// records, for the tests of the equalizer's requests.
#pragma once

#include "control/app/ModInterproc.h"
#include "control/app/ModMainTick.h"
#include "control/device/ModVar.h"
#include "platform/BridgeServer.h"
#include "platform/Dialogs.h"
#include "support/EmulatorHarness.h"
#include "support/TestBridgeClient.h"
#include "support/WindowDoubles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <vector>

constexpr int16_t Dev = 4;
constexpr int16_t OutputChannel = 9;      // output 2

inline QByteArray Frame(std::initializer_list<int> bytes)
{
    QByteArray frame;
    for (int b : bytes)
        frame.append(char(b));
    return frame;
}

// A relay request for one 13-byte device packet (the command and its eight parameter or data
// bytes), answered by the 5-byte device reply.
inline QByteArray RelayRequest(uint8_t code, std::initializer_list<int> params)
{
    QByteArray frame = Frame({Dev, 0x60, 13, 0, 13, 0, 0, 13, 0xF0, 0x60, 0, code});
    for (int p : params)
        frame.append(char(p));
    frame.append(QByteArray(8 - int(params.size()), '\0'));
    frame.append(char(0xF7));
    return frame;
}

// The frames an amplifier received with this command code.
inline std::vector<QByteArray> FramesWithCode(Emulator::Amplifier& amp, uint8_t code)
{
    std::vector<QByteArray> frames;
    for (const QByteArray& frame : amp.Frames())
        if (frame.size() > 3 && uint8_t(frame[3]) == code)
            frames.push_back(frame);
    return frames;
}

// An empty program file where the control program starts the equalizer (Bin/Eqorra), so that a
// launch finds it; the launcher only records.
inline bool PutEqualizerProgram(const QString& appFolder)
{
    QDir(appFolder).mkpath("Bin");
    QFile program(appFolder + "/Bin/Eqorra");
    if (!program.open(QIODevice::WriteOnly))
        return false;
    program.close();
    return program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class BridgeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(ModInterproc::InitBridge(&server), 0);
        server.SetReplyTimeout(500);
        ModInterproc::SetLauncher([this](const QString& program, const QStringList& args, const QString& folder) {
            launches.push_back({program, args, folder});
            return true;
        });
        ASSERT_TRUE(PutEqualizerProgram(harness.AppFolder()));
        harness.SetTimeoutScale(0.05);
        harness.AddLan(Dev, 37);
        ModVar::DeviceConn[Dev].EditorOpen = -1;
    }

    // Launches the equalizer for device and channel and connects a client as it would.
    void Connect(TestBridgeClient& client, int16_t device = Dev, int16_t channel = OutputChannel)
    {
        ASSERT_EQ(ModInterproc::LaunchEqualizer(device, channel), 0);
        ASSERT_EQ(client.Connect(ModInterproc::BridgePort, device, QByteArray()), 0);
        ASSERT_TRUE(PumpUntil([&] { return ModInterproc::EqualizerConnectedFor(device); }, 2000));
    }

    struct Launch {
        QString program;
        QStringList args;
        QString folder;
    };

    EmulatorHarness harness;
    BridgeServer server;
    Dialogs::Scripted boxes;
    std::vector<Launch> launches;
};

