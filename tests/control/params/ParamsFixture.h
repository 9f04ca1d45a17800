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
#include "control/params/ParamNeighbours.h"
#include "support/EmulatorHarness.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<int>;

// A 13-byte command as the amplifier sees it after its address byte: code, p1..p8.
inline Bytes Cmd(int code, std::initializer_list<int> params = {})
{
    Bytes b{code};
    b.insert(b.end(), params.begin(), params.end());
    b.resize(9, 0);
    return b;
}

// A write-block command: code 21, 24-bit address, 16-bit length, the data.
inline Bytes Write(int address, const Bytes& data)
{
    Bytes b{21, (address >> 16) & 255, (address >> 8) & 255, address & 255, int(data.size()) >> 8,
            int(data.size()) & 255};
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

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
    std::vector<Bytes> Received()
    {
        std::vector<Bytes> out;
        for (const QByteArray& f : amp->Frames()) {
            Bytes b;
            for (int i = 3; i < f.size() - 1; ++i)
                b.push_back(uint8_t(f[i]));
            out.push_back(b);
        }
        amp->Recorder().Clear();
        return out;
    }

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
