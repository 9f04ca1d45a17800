// The device list: the layout shared by the session file "\tmpPrj.prj" and every project file
// (*.prj). Version 49, the device count, one section per slot 1..32 (connection record, the
// two blocks encoded, state record, meter tap choices, imported-response record and its 32
// curves), in a project the speaker block, then the 16 groups with their window places and
// the meter window's size.
//
// A file is parsed whole into a Content before anything of the program changes, so that a
// truncated or inconsistent file is refused with nothing lost. Writing never stores the
// amplifier's administrator, user and spare codes: those bytes are zero in the file, and
// connecting keeps the amplifier's own.
#pragma once

#include "amp/DeviceConnRecord.h"
#include "amp/DeviceStateRecord.h"
#include "control/plots/ModImportFdt.h"
#include "control/groups/ModGroup.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace DeviceListFile {

constexpr int16_t Version = 49;
constexpr int16_t SlotsWritten = 32;
constexpr int16_t LastGroupWritten = 15;
constexpr int PlainBlocksSize = 4096;          // information block, parameter block, zeros
constexpr int SpeakerBlockSize = 405504;       // 33 devices x 12,288 bytes

enum class Kind { Session, Project };

struct DeviceSection {
    DeviceConnRecord conn;
    QByteArray blocks;                         // PlainBlocksSize bytes, block order
    DeviceStateRecord state;
    int16_t meterTapIn = 0;
    int16_t meterTapOut = 0;
    ModImportFdt::ImportedResponseRecord imported;
    ModImportFdt::DeviceCurves magnitude;
    ModImportFdt::DeviceCurves phase;
};

struct GroupSection {
    GroupRecord record;
    float top = 0;
    float left = 0;
};

struct Content {
    std::vector<std::unique_ptr<DeviceSection>> devices;   // slots 1 .. devices.size()
    QByteArray speakerBlock;                   // project files only
    std::vector<std::unique_ptr<GroupSection>> groups;     // groups 0 .. groups.size() - 1
    float meterWidth = 0;
    float meterHeight = 0;
};

// The device list of the program's current state. A project carries speakerBlock
// (SpeakerBlockSize bytes). Empty when a part cannot be stored.
QByteArray Write(Kind kind, const QByteArray& speakerBlock = {});

enum class ParseResult { Ok, Missing, WrongVersion, Corrupt };

// The version of a device list file, or why it has none.
ParseResult CheckVersion(const QString& path);
// The whole file into content; Ok only when every part is present and consistent.
ParseResult Parse(const QByteArray& bytes, Kind kind, Content& content);
ParseResult ParseFile(const QString& path, Kind kind, Content& content);

} // namespace DeviceListFile
