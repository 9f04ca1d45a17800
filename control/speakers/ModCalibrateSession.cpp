// The speaker block of the session and project files: for every listed device and every
// output with a library speaker, that speaker's record and the output's calibration, so that
// the settings can later be loaded into an amplifier whose library differs.
#include "control/speakers/ModCalibrate.h"

#include "control/device/ModDevice.h"

#include <algorithm>

namespace ModCalibrate {

namespace {

using namespace SpeakerLayout;

// Each (device, output) the block carries: listed, below the output count, with a library
// speaker (an index above the library names no record and is not carried).
template <class Fn>
void ForEachCarriedOutput(Fn&& fn)
{
    for (int16_t d = 0; d < SessionSlots && d < ModVar::DeviceSlots; ++d) {
        if (ModVar::DeviceConn[size_t(d)].Listed != -1)
            continue;
        const int outputs = std::clamp<int>(ModDevice::OutputCount(d), 0, Outputs);
        for (int o = 0; o < outputs; ++o) {
            const int s = ModVar::ParamByte(d, ParamField::SpeakerIndex, o);
            if (s >= 1 && s <= Entries)
                fn(d, o, s, SessionPartOffset(d, o));
        }
    }
}

constexpr const BlockField& Part(SessionPartField f) { return Of(SessionPart, f); }
constexpr const BlockField& Rec(RecordField f) { return Of(Record, f); }

} // namespace

QByteArray PackSpeakerData()
{
    QByteArray block(SessionBlockBytes, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(block.data());
    ForEachCarriedOutput([&](int16_t d, int o, int s, int at) {
        const SpeakerLibrary& lib = Libraries[size_t(d)];
        const SpeakerRecord& record = lib.Records[size_t(s)];
        uint8_t* part = bytes + at;
        part[Part(SessionPartField::InUse).offset] = 1;
        std::copy_n(record.begin() + Rec(RecordField::Name).offset, NameBytes, part + Part(SessionPartField::Name).offset);
        WriteTaps(lib.Calibrations[size_t(o)].data(), CheckedTaps, part + Part(SessionPartField::Taps).offset);
        std::copy_n(record.begin() + Rec(RecordField::CheckBytes).offset, 4, part + Part(SessionPartField::CheckBytes).offset);
        part[Part(SessionPartField::InUseEnd).offset] = 1;
    });
    return block;
}

void UnpackSpeakerData(const QByteArray& block)
{
    if (block.size() != SessionBlockBytes)
        return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(block.constData());
    ForEachCarriedOutput([&](int16_t d, int o, int s, int at) {
        SpeakerLibrary& lib = Libraries[size_t(d)];
        SpeakerRecord& record = lib.Records[size_t(s)];
        OutputSpeakerTag& tag = lib.Tags[size_t(o)];
        const uint8_t* part = bytes + at;
        record[Rec(RecordField::InUse).offset] = part[Part(SessionPartField::InUse).offset];
        const uint8_t* name = part + Part(SessionPartField::Name).offset;
        std::copy_n(name, NameBytes, record.begin() + Rec(RecordField::Name).offset);
        std::copy_n(name, NameBytes, tag.name.begin());
        lib.Names[size_t(s)] = SpeakerName(d, int16_t(s));
        Calibration& taps = lib.Calibrations[size_t(o)];
        ReadTaps(part + Part(SessionPartField::Taps).offset, CheckedTaps, taps.data());   // taps 480.. kept
        lib.Delays[size_t(s)] = CalibrationPeakIndex(taps.data(), CalibrationTaps);
        const uint8_t* check = part + Part(SessionPartField::CheckBytes).offset;
        std::copy_n(check, 4, record.begin() + Rec(RecordField::CheckBytes).offset);
        std::copy_n(check, 4, tag.check.begin());
        record[Rec(RecordField::InUseEnd).offset] = part[Part(SessionPartField::InUseEnd).offset];
    });
}

} // namespace ModCalibrate
