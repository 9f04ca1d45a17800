// The equalizer's side of a BridgeFixture: its logic on a thread of its own (its bridge client
// blocks while the test thread serves the bridge), launched by the control program for a
// channel and connected as its start-up does.
#pragma once

#include "control/app/BridgeFixture.h"
#include "equalizer/app/BridgeLink.h"
#include "equalizer/app/EqorraFixture.h"
#include "equalizer/app/ModMain.h"

#include <functional>

class EqorraOnBridge : public BridgeFixture {
protected:
    void TearDown() override
    {
        eq.Run([] { BridgeLink::ReleaseClient(); });
        BridgeFixture::TearDown();
    }
    // onThread runs on the equalizer's thread once it is connected.
    void LaunchAndConnect(int16_t channel = OutputChannel, const std::function<void()>& onThread = {})
    {
        ASSERT_EQ(ModInterproc::LaunchEqualizer(Dev, channel), 0);
        const QString folder = harness.AppFolder();
        bool ready = false;
        eq.Run([&] {
            ModMain::SetAppRoot(folder);
            ready = ModMain::ReadAeqSnapshot();
            BridgeLink::CreateClient();
            ready = ready && BridgeLink::ConnectToServer(ModMain::BridgePort);
            if (ready && onThread)
                onThread();
        });
        ASSERT_TRUE(ready);
        ASSERT_TRUE(PumpUntil([] { return ModInterproc::EqualizerConnectedFor(Dev); }, 2000));
    }

    EqorraThread eq;
};
