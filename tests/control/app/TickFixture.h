// Emulated amplifiers for the tests of the main tick, the meters, the no-load supervision and
// the monitoring modules; short time-outs so a silent amplifier costs little.
#pragma once

#include "control/app/ModLevelMeters.h"
#include "control/app/ModMainTick.h"
#include "control/app/ModMonitoringTick.h"
#include "control/app/ModPowerButtons.h"
#include "control/groups/ModGroup.h"
#include "control/device/ModVar.h"
#include "control/monitoring/ModMonitoring.h"
#include "control/strip/ModSysCheck.h"
#include "support/EmulatorHarness.h"
#include "support/WindowDoubles.h"

#include <gtest/gtest.h>

#include <memory>

class TickFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<EmulatorHarness>();
        harness->SetTimeoutScale(0.01);
    }
    void TearDown() override { harness.reset(); }

    // The frames an amplifier received since the last call.
    static std::vector<QByteArray> TakeFrames(const EmulatorHarness::Device& device)
    {
        auto frames = device.amp->Frames();
        device.amp->Recorder().Clear();
        return frames;
    }

    static QByteArray ShortFrame(uint8_t code, std::initializer_list<uint8_t> params = {})
    {
        QByteArray f(13, '\0');
        f[0] = char(0xF0);
        f[1] = char(0x60);
        f[2] = char(1);
        f[3] = char(code);
        int i = 4;
        for (uint8_t p : params)
            f[i++] = char(p);
        f[12] = char(0xF7);
        return f;
    }

    std::unique_ptr<EmulatorHarness> harness;
};
