// What one emulated amplifier holds: its identity, its whole memory and its status bytes.
//
// Reply bytes the wire does not define are zeros. Every reply is shaped
//     0xF0, 0x60, address byte, command code, <body>, 0xF7
// with the length the command table fixes: a plain acknowledgement is F0 60 addr code F7, a
// 13-byte reply carries eight zero bytes, the identify reply (30 bytes) carries 0x60 in byte 4,
// the unique ID in bytes 6..11, the model code in byte 12 and the name in bytes 13..28, the
// read-block reply carries the data from byte 4, the status reply bytes 4..103.
#pragma once

#include "amp/DeviceStatusReply.h"
#include "amp/DeviceFrame.h"
#include "amp/FirmwareFeatures.h"
#include "amp/InfoBlockLayout.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Emulator {

constexpr int MemorySize = 0x200000;
constexpr int NameOffset = InfoBlock::Field(InfoField::DeviceName).offset;
constexpr int NameLength = InfoBlock::Field(InfoField::DeviceName).width;

// The whole address space, zeros until written. Pages are allocated on first write, because
// most of the 2 MiB is never touched in a test and zeroing it all costs every amplifier time.
class AmpMemory {
public:
    static constexpr int PageSize = 4096;

    static bool InRange(int from, int length) { return from >= 0 && length >= 0 && from + length <= MemorySize; }

    uint8_t at(int address) const
    {
        const auto& page = pages_[static_cast<size_t>(address / PageSize)];
        return page ? (*page)[static_cast<size_t>(address % PageSize)] : 0;
    }
    uint8_t& operator[](int address)
    {
        auto& page = pages_[static_cast<size_t>(address / PageSize)];
        if (!page)
            page = std::make_unique<Page>();
        return (*page)[static_cast<size_t>(address % PageSize)];
    }
    // Bytes outside the address space read as zeros.
    QByteArray Read(int from, int length) const
    {
        QByteArray out(std::max(length, 0), '\0');
        for (int i = 0; i < out.size(); ++i)
            if (from + i >= 0 && from + i < MemorySize)
                out[i] = char(at(from + i));
        return out;
    }
    // Only a range inside the address space is written.
    bool Write(int from, const QByteArray& bytes)
    {
        if (!InRange(from, static_cast<int>(bytes.size())))
            return false;
        for (int i = 0; i < bytes.size(); ++i)
            (*this)[from + i] = static_cast<uint8_t>(bytes[i]);
        return true;
    }

private:
    using Page = std::array<uint8_t, PageSize>;
    std::array<std::unique_ptr<Page>, MemorySize / PageSize> pages_{};
};

struct LoaderState;   // FirmwareLoaderMode.h

struct AmpState {
    uint8_t address = 1;
    std::array<uint8_t, 6> uniqueId{};
    uint8_t model = 37;
    AmpMemory memory;
    std::array<uint8_t, 100> status = IdleStatus();   // status reply bytes 4..103

    // An idle amplifier's status: its compressors and limiters reduce nothing.
    static std::array<uint8_t, 100> IdleStatus()
    {
        std::array<uint8_t, 100> s{};
        for (int c = 0; c < 8; ++c)
            for (int at : {DeviceStatusReply::InputCompressorState(c), DeviceStatusReply::OutputCompressorState(c),
                           DeviceStatusReply::OutputLimiterState(c)})
                s[size_t(at)] = DeviceStatusReply::NoReduction;
        return s;
    }
    int sessionsEnded = 0;                     // end-of-session commands received
    std::map<QString, QByteArray> extra;       // state of handlers added in other files
    // The amplifier runs its firmware loader: it answers loader frames only and announces the
    // loader's model code.
    bool loaderMode = false;
    std::shared_ptr<LoaderState> loader;       // the loader's flash and transfer, made on first use

    // An empty reply of the given length: F0 60 address code, zeros, F7.
    QByteArray Reply(uint8_t code, int length) const { return DeviceFrame::Reply(address, code, length); }

    QByteArray Name() const { return memory.Read(NameOffset, NameLength); }
    // The running firmware's version (major x 10 + minor) as its information block reports it:
    // the one the amplifier was made with (Amplifier::Options), one a test wrote there, or an update's.
    int16_t FirmwareVersion() const
    {
        const BlockField& field = InfoBlock::Field(InfoField::FirmwareVersion);
        return FirmwareFeatures::Version(memory.at(field.blockPos(0, 0)), memory.at(field.blockPos(0, 1)));
    }
    void SetName(const QByteArray& name)
    {
        for (int i = 0; i < NameLength; ++i)
            memory[NameOffset + i] = i < name.size() ? static_cast<uint8_t>(name[i]) : uint8_t(' ');
    }
    QString UniqueIdText() const
    {
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(uniqueId.data()), 6).toHex().toUpper());
    }
};

} // namespace Emulator
