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

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

constexpr int16_t Dev = 4;
constexpr int16_t OutputChannel = 9;      // output 2

inline QByteArray Frame(std::initializer_list<int> bytes)
{
    QByteArray frame;
    for (int b : bytes)
        frame.append(char(b));
    return frame;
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
        QDir(harness.AppFolder()).mkpath("Bin");
        QFile program(harness.AppFolder() + "/Bin/Eqorra");
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        harness.SetTimeoutScale(0.05);
        harness.AddLan(Dev, 37);
        ModVar::DeviceConn[Dev].EditorOpen = -1;
    }

    void TearDown() override { ModMainTick::Services = {}; }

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

