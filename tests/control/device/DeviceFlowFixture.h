// Emulated amplifiers listed in slots as the add window or a restored session leaves them
// (listed, off-line, factory images), for the tests of connecting, the session and project
// files and the resynchronisation. Message boxes and file dialogs are answered by a script.
#pragma once

#include "support/BoxesWhileShown.h"
#include "support/ByteList.h"
#include "support/EmulatorHarness.h"
#include "support/WindowDoubles.h"


#include "control/app/ModInterproc.h"
#include "control/device/DeviceListFile.h"
#include "control/device/GroupRecordIO.h"
#include "control/plots/ModImportFdt.h"
#include "control/device/ModAutoUpdate.h"
#include "control/device/ModCommon.h"
#include "control/device/ModConnect.h"
#include "control/device/ModDevice.h"
#include "control/groups/ModGroup.h"
#include "control/strip/ModMonitor.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/monitoring/ModMonitoring.h"
#include "control/speakers/ModCalibrate.h"
#include "control/strip/ModSysCheck.h"
#include "platform/Dialogs.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"
#include "tools/emulator/ChangeReports.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QMap>
#include <functional>

class DeviceFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.SetTimeoutScale(Roomy);
    }

    // Everything back to the start, as between two tests (loops over cases).
    void ResetAll()
    {
        for (int16_t slot = 0; slot < ModVar::DeviceSlots; ++slot)
            h.Tcp().Disconnect(slot);
        h.Serial().Close();
        EmulatorHarness::ResetSharedState();
        h.SetTimeoutScale(Roomy);
        dialogs.shown.clear();
        dialogs.answers.clear();
    }

    // Time-outs a tenth of the real ones: an answering amplifier is never given up on a busy
    // machine. Tests that wait for a silent amplifier shorten them further.
    static constexpr double Roomy = 0.1;
    void QuickTimeouts() { h.SetTimeoutScale(0.03); }

    static DeviceConnRecord& Conn(int16_t slot) { return ModVar::DeviceConn[size_t(slot)]; }

    // The amplifier's firmware version (information bytes 1, 2) as its connect will read it.
    static void SetFirmware(Emulator::Amplifier& amp, uint8_t major, uint8_t minor)
    {
        amp.WriteMemory(1, Bytes({major, minor}));
    }

    // A LAN amplifier listed in slot with the factory images, off-line, its link closed.
    EmulatorHarness::Device& ListLan(int16_t slot, uint8_t model = 37)
    {
        auto& device = h.AddLan(slot, model, false);
        Conn(slot).OnLine = 0;
        ModVar::InitDeviceDefaults(slot);
        return device;
    }
    EmulatorHarness::Device& ListUsb(int16_t slot, int comPort, uint8_t model = 37)
    {
        auto& device = h.AddUsb(slot, comPort, model);
        Conn(slot).OnLine = 0;
        ModVar::InitDeviceDefaults(slot);
        return device;
    }

    // Connects one device as its device window does; the ConnectResult.
    static int16_t ConnectOne(int16_t slot, int16_t mode = ModConnect::ReadFromDevice)
    {
        ModDevice::ConnectFromWindow = -1;
        ModDevice::ConnectTarget = slot;
        ModConnect::ConnectOk(mode);
        return ModConnect::ConnectResult;
    }

    static QByteArray InfoBlockOf(Emulator::Amplifier& amp) { return amp.ReadMemory(0, ModVar::InfoBlockSize); }
    static QByteArray ParamBlockOf(Emulator::Amplifier& amp) { return amp.ReadMemory(192, ModVar::ParamBlockSize); }

    // The slot's images in block order, as the amplifier holds them.
    static QByteArray EncodedInfo(int16_t slot)
    {
        ModVar::EncodeInfoBlock(slot, 0);
        return QByteArray(reinterpret_cast<const char*>(ModVar::BlockBuffer.data()), ModVar::InfoBlockSize);
    }
    static QByteArray EncodedParams(int16_t slot)
    {
        ModVar::EncodeParamBlock(slot, 0);
        return QByteArray(reinterpret_cast<const char*>(ModVar::BlockBuffer.data()), ModVar::ParamBlockSize);
    }

    // The program's whole record of one amplifier, part by part: what a connect that fails must
    // leave as it found it.
    using Record = QMap<QString, QByteArray>;
    static Record RecordOf(int16_t slot)
    {
        const auto s = size_t(slot);
        auto raw = [](const auto& value) { return QByteArray(reinterpret_cast<const char*>(&value), sizeof value); };
        Record record;
        record[QStringLiteral("information image")] = raw(ModVar::InfoImages[s]);
        record[QStringLiteral("parameter image")] = raw(ModVar::ParamImages[s]);
        QByteArray state;
        {
            QBuffer buffer(&state);
            buffer.open(QIODevice::WriteOnly);
            QDataStream out(&buffer);
            DeviceStateRecordIO::Write(out, ModVar::DeviceStates[s]);
        }
        record[QStringLiteral("state record")] = state;
        record[QStringLiteral("stored programs' speakers")] = raw(ModVar::StoredProgramRecords[s]);
        const ModCalibrate::SpeakerLibrary& lib = ModCalibrate::Libraries[s];
        record[QStringLiteral("speaker library")] = raw(lib.Records) + raw(lib.Delays) + raw(lib.Calibrations) + raw(lib.Tags);
        record[QStringLiteral("speaker names")] = QStringList(lib.Names.begin(), lib.Names.end()).join('|').toUtf8();
        QByteArray marks;
        for (int c = (slot - 1) * 8; slot >= 1 && c < slot * 8; ++c) {
            marks += raw(ModGroup::GroupMemberLock[size_t(c)]) + raw(ModGroup::GroupOutOfStep[size_t(c)])
                     + raw(ModGroup::PendingClears[size_t(c)]);
            for (const GroupRecord& group : ModGroup::Groups)
                marks += raw(group.SyncFlag[size_t(c)]);
        }
        record[QStringLiteral("group marks")] = marks;
        return record;
    }
    // The first part of slot's record that differs from before; empty when none does.
    static QString RecordChange(const Record& before, int16_t slot)
    {
        const Record now = RecordOf(slot);
        for (auto part = before.begin(); part != before.end(); ++part)
            if (now.value(part.key()) != part.value())
                return part.key();
        return {};
    }

    // Whether a command leaves the amplifier as it was: the status poll, a read, and the identify
    // that shows a read's reply was its own.
    static bool ChangesNothing(int code) { return code == CmdStatus || code == CmdReadBlock || code == CmdIdentify; }

    // Codes of the frames an amplifier received.
    static std::vector<int> Codes(const Emulator::Amplifier& amp)
    {
        std::vector<int> codes;
        for (const QByteArray& frame : amp.Frames())
            codes.push_back(frame.size() > 3 ? uint8_t(frame[3]) : -1);
        return codes;
    }

    EmulatorHarness h;
    Dialogs::Scripted dialogs;
    SeenDeviceWindows windows;   // device windows that only note what they were asked to show
};
