// The channel-block fixture (one emulated model-35 amplifier in slot 1, the frames it received)
// with the filter-math objects and response tables the main window's load makes.
#pragma once

#include "support/TestPaths.h"
#include "control/app/ModStartup.h"
#include "amp/DeviceMemoryMap.h"
#include "amp/FirTapWord.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/fir/FirWindow.h"
#include "control/params/ParamsFixture.h"
#include "platform/Dialogs.h"
#include "platform/FilterMath.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <memory>
#include <vector>

class FirFixture : public ParamsTest {
public:
    void SetUp() override
    {
        ParamsTest::SetUp();
        harness.SetTimeoutScale(0.01);
        // The outside math objects and tables the main window's load makes.
        ModRxTx::FirAnalysisMath = std::make_unique<FilterMath>();
        ModRxTx::FirDesignMath = std::make_unique<FilterMath>();
        ModRxTx::MirDesignMath = std::make_unique<FilterMath>();
        ASSERT_EQ(ModRxTx::MirDesignMath->LoadSystemData(TestPaths::Binary("data/sysdata.bin")), 0);
        ModStartup::BuildResponseTables();
        ModVar::InitDeviceDefaults(Dev);
        amp->Recorder().Clear();
    }

    DeviceStateRecord& State() { return ModVar::DeviceStates[Dev]; }

    // The amplifier's FIR area of a channel, as tap words.
    std::vector<int32_t> AmpTaps(int channel, int count = 512)
    {
        const QByteArray bytes = amp->ReadMemory(DeviceMemoryMap::FirAddress(channel), 3 * count);
        std::vector<int32_t> taps(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k)
            taps[size_t(k)] = FirTapWord::FromBytes(reinterpret_cast<const uint8_t*>(bytes.constData()) + 3 * k);
        return taps;
    }

    Dialogs::Scripted boxes;
};
