// An emulated amplifier in slot 1 for the settings, password and firmware tests, with the
// window doubles, scripted boxes and helpers to read what the amplifier received.
#pragma once

#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "support/EmulatorHarness.h"
#include "support/SentCommands.h"
#include "support/WindowDoubles.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

inline Bytes Text(const char* text, int width)
{
    Bytes b;
    for (int i = 0; i < width; ++i)
        b.push_back(text[i] != 0 && i < int(strlen(text)) ? uint8_t(text[i]) : ' ');
    return b;
}

class SettingsFixture : public ::testing::Test {
public:
    static constexpr int16_t Dev = 1;

    void SetUp() override
    {
        amp = harness.AddLan(Dev, Model()).amp;
        harness.SetTimeoutScale(0.01);
        ModDevice::RefreshCounts(Dev);
    }
    virtual uint8_t Model() const { return 35; }

    uint8_t& I(int offset) { return ModVar::InfoImages[Dev][size_t(offset)]; }
    uint8_t& P(int offset) { return ModVar::ParamImages[Dev][size_t(offset)]; }
    void SetInfoText(int offset, const char* text)
    {
        for (int i = 0; i < 6; ++i)
            I(offset + i) = uint8_t(text[i]);
    }

    // Everything the amplifier received since the last call, as payloads (code onwards).
    std::vector<Bytes> Received() { return TakeReceived(*amp); }

    EmulatorHarness harness;
    Dialogs::Scripted boxes;
    std::shared_ptr<Emulator::Amplifier> amp;
};
