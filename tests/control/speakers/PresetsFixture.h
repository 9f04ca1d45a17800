// A connected four-output amplifier (model 33) in slot 1 whose channel window shows an output,
// with a library speaker on output 2, for the channel preset and library window tests.
#pragma once

#include "control/programs/ProgramsFixture.h"

#include "amp/ParamFields.h"
#include "control/programs/ModPrograms.h"
#include "control/speakers/ModCalibrate.h"
#include "control/speakers/PresetLoadDialog.h"
#include "control/speakers/SpeakerWindows.h"
#include "tools/emulator/SpeakerMemory.h"

#include <vector>

class PresetsTest : public ProgramsTest {
public:
    static constexpr int Directory = 0x1FC000;
    static constexpr int Active = 0x1FD000;

    uint8_t Model() const override { return 33; }

    void SetUp() override
    {
        ProgramsTest::SetUp();
        OpenEditor(10);
        PutLibrary(*amp);
        SetSpeaker(Dev, *amp, 2, 1);
        ModCalibrate::ReadSpeakerLibrary(Dev);
        ModCalibrate::ReadChannelCalibration(Dev);
        amp->Recorder().Clear();
    }

    static std::vector<int32_t> Ramp(int seed)
    {
        std::vector<int32_t> taps(480);
        for (int t = 0; t < 480; ++t)
            taps[size_t(t)] = ((t + 1) * 7919 * (seed + 3)) & 0xFFFFFF;
        return taps;
    }
    static void PutLibrary(Emulator::Amplifier& a)
    {
        a.With([](Emulator::AmpState& s) {
            Emulator::SpeakerMemory::PutSpeaker(s, 1, "WOOFER 15", Ramp(1));
            Emulator::SpeakerMemory::PutActiveCalibration(s, 2, Ramp(1));
            return 0;
        });
    }
    // Output o of the slot plays library entry n, in the image and in the amplifier.
    static void SetSpeaker(int16_t slot, Emulator::Amplifier& a, int o, int n)
    {
        ModVar::ParamImages[size_t(slot)][size_t(PF::Speaker + o)] = uint8_t(n);
        a.WriteMemory(192 + PF::Speaker + o, QByteArray(1, char(n)));
    }

    // Commands received (code and the write-block address), in order.
    static std::vector<std::pair<int, int>> Codes(Emulator::Amplifier& a)
    {
        std::vector<std::pair<int, int>> out;
        for (const QByteArray& f : a.Frames()) {
            const int code = uint8_t(f[3]);
            const int address = code == 21 || code == 20 ? (uint8_t(f[4]) << 16 | uint8_t(f[5]) << 8 | uint8_t(f[6])) : uint8_t(f[4]);
            out.emplace_back(code, address);
        }
        a.Recorder().Clear();
        return out;
    }
};

// Stands in for the preset load dialog: answers CONTINUE with the given choices (or ABORT).
struct AnsweringPresetDialog : SpeakerWindows::Host {
    bool cont = true;
    int speaker = 0, drive = 0;
    int shown = 0;
    void ShowPresetLoadDialog() override
    {
        ++shown;
        PresetLoadDialog::Dialog dialog;
        dialog.ChooseSpeaker(speaker);
        dialog.ChooseDrive(drive);
        cont ? dialog.Continue() : dialog.Abort();
    }
    ViewRegistration<SpeakerWindows::Host> registration{SpeakerWindows::Windows, this};
};
