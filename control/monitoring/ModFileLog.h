// Reading monitoring logs back: the catalogue of the "Log" folder (each file's identity and
// start, from its header and first record only), one record decoded into its four samples,
// the staging arrays of one decoded file, the logs of one amplifier laid one after the other
// on a common time axis in the plot data (ModMonitoring::LogTimes ...), the session ranges,
// the date arithmetic of log times, and the text export.
//
// Records are counted as whole 256-byte records after the header; a trailing partial record is
// ignored. The count ends before the record preceding the first drop of the slot-3 time stamp,
// which marks the zero records of a flushed block.
#pragma once

#include "control/monitoring/ModMonitoring.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace ModFileLog {

// What the reader knows of one log file; texts empty and numbers 0 until read.
struct LogFileInfo {
    QString Name;            // without ".log" in the catalogue; the file title otherwise
    QString ModelName;
    int32_t FileLength = 0;
    QString UniqueId;        // header bytes 2..7 as 12 upper-case hex digits
    QString Year, Month, Day, Hour, Minute, Second;   // the first record's date and time
    QString Path;            // where it was read (not shown)
};

struct SessionRange {
    int32_t FirstPoint = 0;
    int32_t LastPoint = 0;
    int16_t FirstFound = 0;  // -1 when found
    int16_t LastFound = 0;
};

// The plot data hold at most this many samples (indexes 0..1,152,000).
constexpr int32_t Capacity = 1152001;
// A whole-file read never takes more than the records the plot can hold.
constexpr int64_t MaxReadBytes = ModMonitoring::HeaderBytes + int64_t(ModMonitoring::RecordBytes) * ((Capacity + 3) / 4);

inline QStringList LogFileNames;                  // the folder's logs, or the single entry "NO"
inline std::vector<LogFileInfo> LogFileList;      // one amplifier's logs, oldest first
inline LogFileInfo CurrentLogInfo;                // the time origin of the plot
inline std::vector<float> SessionStartTimes;      // ms on the plot's time axis, first 0
inline std::vector<SessionRange> SessionRanges;
inline int16_t PlotSourceLive = 0;                // 1: a device's own logs, 0: a chosen file

// Staging data of the file decoded last.
inline std::vector<float> FileTimes;
inline std::array<std::vector<float>, ModMonitoring::Traces> FileValues;
inline std::array<std::vector<float>, ModMonitoring::Channels> FileProtection;
inline std::vector<float> FileStandby;
inline double FileTimeMax = 0;
inline std::array<double, ModMonitoring::Traces> FileValueMax{};
inline std::array<double, ModMonitoring::Traces> FileValueMin{};

// One record's four samples (one per page slot), as both readers decode them.
struct RecordSamples {
    std::array<uint32_t, 4> Time{};                      // elapsed ms per slot
    std::array<std::array<double, 4>, 4> Temperature{};  // [slot][channel]
    std::array<std::array<double, 4>, 4> Protection{};   // 1 / 0
    std::array<std::array<double, 4>, 4> Level{};
    std::array<double, 4> Standby{};
    std::array<double, 4> Current{};                     // slots 0, 1 share pair 0; 2, 3 pair 1
    std::array<double, 4> Power{};
    std::array<double, 4> PowerFactor{};
    double Vac = 0;                                      // the record's, from slot 0
};
RecordSamples DecodeRecord(const uint8_t* record);

// Whole records after the header, ended before the record preceding the first drop of the
// slot-3 time stamp; 0 when the file holds none.
int32_t RecordCount(const QByteArray& log);

// The catalogue.
QStringList ListLogFiles();
LogFileInfo ReadLogFileInfoByName(const QString& name);
LogFileInfo ReadLogFileInfo(const QString& path, const QString& name);
bool IsAcceptedModel(int code);

// Decoding and loading into the plot data.
bool DecodeLogFile(const QString& path, float offsetMs);
bool LoadDeviceLogs(const QString& modelName, const QString& uniqueId);
void LoadSingleLogFile(const QString& path);
void BuildSessionRanges();

// What the monitoring plot shows. The device's own logs, just loaded by LoadDeviceLogs: their
// sessions, no file name.
void PlotDeviceLogs();
// A log file chosen by the user: loaded whole, its own name and date as the time origin.
void PlotChosenFile(const QString& fullPath, const QString& fileName);
// No log at all: an empty plot named after the device (empty names for none), from a fixed origin.
void PlotWithoutLog(const QString& modelName, const QString& uniqueId);

// Dates.
int DaysInMonth(int year, int month);
int64_t LogStartSeconds(const LogFileInfo& info);
struct LogDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int millisecond = 0;
};
// The date and time of a slot logged ms after the start that info gives.
LogDateTime ElapsedDateTime(double ms, const LogFileInfo& info);
QString FormatLogTime(double ms, const LogFileInfo& info);

// A chosen log file checked before use: empty (a header and no record), not a log, unreadable.
enum class ChosenLog { Ok, Empty, WrongFormat, Unreadable };
ChosenLog CheckChosenLog(const QString& path);

// Writes the text export; false (and no text file left behind) when nothing or not all of it
// could be written.
bool ExportLogToText(const QString& logPath, const QString& textPath, const QString& textTitle, const LogFileInfo& info);

void Reset();

} // namespace ModFileLog
