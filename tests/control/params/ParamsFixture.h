// One emulated amplifier in slot 1 with the channel window's state set up for it, and helpers
// to compare what the amplifier received with the expected command payloads.
#pragma once

#include "control/device/ModDevice.h"
#include "control/groups/ModGroup.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFunc.h"
#include "control/params/ParamDeps.h"
#include "support/WindowDoubles.h"
#include "support/EmulatorHarness.h"
#include "support/SentCommands.h"

#include <gtest/gtest.h>

class ParamsTest : public ::testing::Test {
public:
    static constexpr int16_t Dev = 1;

    void SetUp() override
    {
        amp = harness.AddLan(Dev, Model()).amp;
        ModDevice::EditorDevice = Dev;
        ChannelWindow::SetUpForDevice(Dev);
    }

    virtual uint8_t Model() const { return 35; }

    uint8_t& P(int offset) { return ModVar::ParamImages[Dev][size_t(offset)]; }
    uint8_t& I(int offset) { return ModVar::InfoImages[Dev][size_t(offset)]; }

    // Everything the amplifier received since the last call, as payloads (code onwards).
    std::vector<Bytes> Received() { return TakeReceived(*amp); }

    void Link(int side, std::initializer_list<int> channels, int16_t word)
    {
        for (int k : channels)
            ParamDeps::SetLinkWord(Dev, side, k, word);
    }
    void OpenEditor(int16_t page)
    {
        ModVar::DeviceConn[Dev].EditorOpen = -1;
        ModDevice::EditorPage[Dev] = page;
        if (page >= 0 && page <= 15)
            ModDevice::EditorChannel[Dev] = page;
    }

    EmulatorHarness harness;
    std::shared_ptr<Emulator::Amplifier> amp;
};
