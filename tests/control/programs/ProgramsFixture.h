// An emulated amplifier in slot 1 as connecting leaves it (images and FIR taps read, the FIR
// read-back key known), for the programs subsystem's tests; a second one on demand.
#pragma once

#include "control/params/ParamsFixture.h"

#include "amp/DeviceMemoryMap.h"
#include "control/device/ModCommon.h"
#include "platform/Dialogs.h"
#include "support/TempAppFolder.h"

#include <QDir>
#include <QFileInfo>

class ProgramsTest : public ParamsTest {
public:
    void SetUp() override
    {
        ParamsTest::SetUp();
        ModRxTx::ErrorBoxSuppressFlag = -1;
        Connect(Dev, *amp);
        // A silent amplifier then costs half a second, not ten; a busy machine still answers.
        harness.SetTimeoutScale(0.05);
        amp->Recorder().Clear();
    }

    // Reads the amplifier into the slot's images the way connecting does.
    static void Connect(int16_t slot, Emulator::Amplifier& a)
    {
        ModCommon::UniqueIdBytes[size_t(slot)] = a.With([](Emulator::AmpState& s) { return s.uniqueId; });
        ModCommon::TimeCheckByte[size_t(slot)] = uint8_t(ModVar::SendTimeCheck(slot) & 0xFF);
        ASSERT_EQ(ModVar::ReadDeviceImage(slot), -1);
    }

    std::shared_ptr<Emulator::Amplifier> AddSecond(int16_t slot = 2)
    {
        auto second = harness.AddLan(slot, Model()).amp;
        Connect(slot, *second);
        second->Recorder().Clear();
        return second;
    }

    QString PathOf(const QString& name) const { return QDir(harness.AppFolder()).filePath(name); }
    static Dialogs::FileChoice Choice(const QString& path)
    {
        return {path, QFileInfo(path).fileName()};
    }
    // Readable and writable by its owner, by nobody else.
    static bool OwnerOnly(const QString& path)
    {
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const auto p = QFileInfo(path).permissions();
        return (p & others) == 0 && (p & QFileDevice::ReadOwner) && (p & QFileDevice::WriteOwner);
    }
};
