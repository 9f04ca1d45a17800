// The channel window's editors on an emulated model 35 amplifier: the window opened for it, and
// the payloads (code, p1..p8) the amplifier received.
#pragma once

#include "control/channel_window/ChannelEditor.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "support/EmulatorHarness.h"

#include <gtest/gtest.h>
#include <vector>

using Bytes = std::vector<int>;

class EditorTest : public ::testing::Test {
public:
    static constexpr int16_t Dev = 1;

    void SetUp() override
    {
        amp = harness.AddLan(Dev, 35).amp;
        ModDevice::EditorDeviceToOpen = Dev;
        ChannelEditor::OpenEditor(Dev);
        amp->Recorder().Clear();
    }
    void Show(int16_t page)
    {
        ChannelEditor::SetPageTab(Dev, page);
        amp->Recorder().Clear();
    }
    uint8_t& P(int offset) { return ModVar::ParamImages[Dev][size_t(offset)]; }
    uint8_t& I(int offset) { return ModVar::InfoImages[Dev][size_t(offset)]; }
    // Payloads (code, p1..p8) the amplifier received since the last call.
    std::vector<Bytes> Received()
    {
        std::vector<Bytes> out;
        for (const QByteArray& f : amp->Frames())
            out.push_back(Bytes(f.begin() + 3, f.end() - 1));
        amp->Recorder().Clear();
        for (Bytes& b : out)
            for (int& v : b)
                v &= 255;
        return out;
    }
    static Bytes Cmd(int code, std::initializer_list<int> params)
    {
        Bytes b{code};
        b.insert(b.end(), params.begin(), params.end());
        b.resize(9, 0);
        return b;
    }

    EmulatorHarness harness;
    std::shared_ptr<Emulator::Amplifier> amp;
};
