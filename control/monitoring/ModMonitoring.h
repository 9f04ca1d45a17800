// Amplifier monitoring, as far as the monitoring tick needs it: the per-device monitoring
// state, the page just received, and the binary log file - its name and header, the records
// that collect one set of four pages, the blocks of 60 records appended to the file, the flush
// and the roll-over past 2,000,000 bytes. The monitoring window and the log viewer are reached
// through the view hooks (no-ops until installed).
//
// Log file: 16-byte header (format 2, model code, six unique-ID bytes, zeros), then 256-byte
// records: date and time (year big-endian, month, day, hour, minute, second), the record's
// index in its block at byte 7, and four 48-byte page slots at 24 + 48 x page (elapsed ms
// big-endian, four channel status bytes, the page, the standby byte at slot byte 47).
#pragma once

#include "control/device/DeviceLink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace ModMonitoring {

constexpr int Slots = DeviceLink::Slots;
constexpr int PageBytes = 36;
constexpr int Pages = 4;
constexpr int HeaderBytes = 16;
constexpr int RecordBytes = 256;
constexpr int BlockRecords = 60;
constexpr int BlockBytes = RecordBytes * BlockRecords;
constexpr int64_t RollOverBytes = 2000000;
constexpr uint8_t LogFormat = 2;
constexpr int SlotOffset(int page) { return 24 + 48 * page; }

struct MonitoringStateRecord {
    int16_t Enabled = 0;     // -1: monitoring switched on for the amplifier
    int16_t LogOpen = 0;     // -1: its log file is open
};
inline std::array<MonitoringStateRecord, Slots> MonitoringState{};

inline std::array<int16_t, Slots> MonitoringPageIndex = [] {
    std::array<int16_t, Slots> t{};
    t.fill(-1);
    return t;
}();
inline std::array<int16_t, Slots> MonitoringRecordIndex{};   // record of the block being filled
inline std::array<uint32_t, Slots> LogStartTick{};           // tick count when the log was opened
inline std::array<uint32_t, Slots> LogElapsedMs{};
inline std::array<QString, Slots> LogFilePath{};
inline std::array<std::vector<std::array<uint8_t, RecordBytes>>, Slots> MonitoringRecordBuffer{};
inline std::array<uint8_t, PageBytes> CurrentMonitoringPage{};

inline int16_t MonitoringWindowOpen = 0;    // -1 while the amplifier monitoring window is open
inline int16_t MonitorDevice = 0;           // the device that window shows

// Where the log viewer starts: file, device, date and time fields, record, file list.
struct LogSelection {
    QString fileName;
    QString deviceName;
    QString uniqueId;
    QStringList dateTime;            // year, month, day, hour, minute, second
    int32_t recordPosition = 0;
    QStringList files;
};
inline LogSelection LogViewerSelection;

// The monitoring plot's trace selection, kept in the session file "\tmpLogPrj.prj": which of
// the 12 traces are shown and where, the four protection traces, and the two selectors.
struct TraceSelection {
    std::array<int16_t, 12> Visible{};
    std::array<int16_t, 12> Position{};
    std::array<int16_t, 4> Protection{};
    int16_t Selector = 0;
    int16_t StandbySelector = 0;
};
inline TraceSelection MonitoringTraceSelection{};

struct Views {
    std::function<void(int16_t device)> printMonitoring;                                   // FrmAmpMonitor.PrintMonitoring
    std::function<void(int16_t device, const std::array<uint8_t, 4>& status)> printTemperature;
    std::function<void()> showMonitorWindow;       // FrmAmpMonitor: shown, or brought to the front
    std::function<void()> showMonitoringPlot;      // FrmMonitoringPlot, modal
    std::function<void()> resetPlotScales;         // default axis ranges of the monitoring plot
};
inline Views View;

// Milliseconds of a monotonic clock, modulo 2^32; tests may replace it.
inline std::function<uint32_t()> TickCount;
uint32_t Now();

void InitMonitoringBuffers();
void ResizeRecordBuffer(int16_t device);

// The file name of a device's log created at the given local time (its parts made safe).
QString LogFileName(int16_t device, int year, int month, int day, int hour, int minute, int second);
// Creates the device's log file with its header; false on any failure.
bool CreateLogFile(int16_t device);
// Appends the 60 buffered records; past 2,000,000 bytes the log is closed (LogOpen 0).
void AppendLogRecords(int16_t device);
// Writes the pending block, the partial record included.
void FlushLogFile(int16_t device);
// Puts page 0..3 in CurrentMonitoringPage into the device's current record; after page 3 the
// record is complete and every 60th record the block is appended.
void DecodeMonitoringPage(int16_t device, int page);

// The four channel status bytes (status store indexes 73..76) as the log keeps them.
std::array<uint8_t, 4> ChannelStatusBytes(int16_t device);

void PrintMonitoring(int16_t device);
void PrintMonitoringTemperature(int16_t device, const std::array<uint8_t, 4>& status);
void ResetMonitoringPlotScales();

// Start-up values of every table.
void Reset();

} // namespace ModMonitoring
