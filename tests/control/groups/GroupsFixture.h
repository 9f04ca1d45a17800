// The control program started through its real start-up with emulated amplifiers, and the
// helpers the group tests share: a used group made of given member slots, and the commands an
// amplifier received (code onwards, the main tick's status polls left out).
#pragma once

#include "control/params/ParamsFixture.h"   // Bytes, Cmd, Write
#include "support/ControlProgram.h"
#include "control/app/MDIFrmMain.h"

#include "amp/DeviceCommand.h"
#include "control/device/ModVar.h"
#include "control/groups/ModEditGroup.h"
#include "control/groups/ModGroup.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>
#include <initializer_list>

class GroupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(program.Start(), nullptr);
        // Long enough that a busy machine's late reply is not taken for a lost amplifier (which
        // would put it off-line and send the edits nowhere), short enough for the failure cases.
        h.SetTimeoutScale(0.2);
    }

    // An on-line amplifier in slot with factory images: every band bypassed, group gain 0 dB.
    Emulator::Amplifier& Amp(int16_t slot, uint8_t model = 35)
    {
        auto& amp = *h.AddLan(slot, model).amp;
        ModVar::InitDeviceDefaults(slot);
        return amp;
    }

    // Group g, used, with these member slots listed in the order given.
    static GroupRecord& Group(int16_t g, std::initializer_list<int> members, int16_t peqCount = 0)
    {
        GroupRecord& r = ModGroup::Groups[size_t(g)];
        r.Used = -1;
        r.Name = QStringLiteral("MAINS");
        r.Row.fill(GroupRecord::NotListed);
        int16_t row = 0;
        for (int s : members) {
            r.Member[size_t(s)] = -1;
            r.Row[size_t(s)] = row++;
        }
        r.PeqCount = peqCount;
        return r;
    }

    static std::vector<Bytes> Received(Emulator::Amplifier& amp)
    {
        std::vector<Bytes> out;
        for (const QByteArray& f : amp.Frames()) {
            if (uint8_t(f[3]) == CmdStatus)
                continue;
            Bytes b;
            for (int i = 3; i < f.size() - 1; ++i)
                b.push_back(uint8_t(f[i]));
            out.push_back(b);
        }
        amp.Recorder().Clear();
        return out;
    }

    EmulatorHarness h;
    Dialogs::Scripted boxes;
    ControlProgram program{h};
};
