// Amplifier monitoring, as far as the monitoring tick needs it: the per-device monitoring
// state, the page just received, and the binary log file - its name and header, the records
// that collect one set of four pages, the blocks of 60 records appended to the file, the flush
// and the roll-over past 2,000,000 bytes; and the monitoring windows it reaches, through their
// views.
//
// Log file: 16-byte header (format 2, model code, six unique-ID bytes, zeros), then 256-byte
// records: date and time (year big-endian, month, day, hour, minute, second), the record's
// index in its block at byte 7, and four 48-byte page slots at 24 + 48 x page (elapsed ms
// big-endian, four channel status bytes, the page, the standby byte at slot byte 47).
#pragma once

#include "amp/DeviceLink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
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

// The monitoring plot's trace selection, kept for the whole run and in the session and project
// files: which of the 12 traces are shown (-1) and their display positions (a permutation of
// 0..11), the selected trace, the four protection bands and the standby band. Start-up
// default: traces 0, 1 and 6 shown, position k for trace k.
struct TraceSelection {
    std::array<int16_t, 12> Visible{};      // shown traces
    std::array<int16_t, 12> Position{};     // display order
    std::array<int16_t, 4> Protection{};    // protection bands CH1..CH4 shown
    int16_t Selector = 0;                   // the selected trace
    int16_t StandbySelector = 0;            // standby band shown
};
inline TraceSelection MonitoringTraceSelection{};

// ---- Value table -------------------------------------------------------------------------
// Per device 50 values decoded from the pages (entries 44..49 unused): levels 0..3, crest
// factors 4..7, current and power parts 8..11, rails 12..13, mains 16..20, maxima and minima
// 29..40, totals 41..42, power factor 43.
constexpr int ValueEntries = 50;
inline std::array<std::array<double, ValueEntries>, Slots> MonitoringValueTable{};

// ---- Plot data: the loaded log, one element per sample (one page slot of a record) ------------
constexpr int Traces = 12;       // 0 power, 1 current, 2..5 temperatures, 6 VAC, 7..10 levels, 11 PF
constexpr int Channels = 4;
constexpr int TraceVac = 6;
inline std::vector<float> LogTimes;                           // ms from the oldest loaded log
inline std::array<std::vector<float>, Traces> LogValues;
inline std::array<std::vector<float>, Channels> LogProtection;  // 0 / 1
inline std::vector<float> LogStandby;                         // the logged standby byte
inline double LogTimeMax = 0;
inline std::array<double, Traces> LogValueMax{};
inline std::array<double, Traces> LogValueMin{};

// The plot's view: the time window (ms) and each trace's value range shown. The plot reads and
// changes them; they outlive the plot window and are not saved.
struct ValueRange {
    float YMin = 0;
    float YMax = 0;
};
inline float ViewXMin = 0;
inline float ViewXMax = 0;
inline std::array<ValueRange, Traces> ViewYRange{};

// Every plot data array cut to n samples (values kept, new ones 0).
void ResizePlotData(size_t n);
// The empty data set with default ranges: two zero samples at 0 and 1000 ms.
void ResetMonitoringPlotScales();

// Milliseconds of the system's tick count (TickClock), modulo 2^32.
uint32_t Now();

void InitMonitoringBuffers();
void ResizeRecordBuffer(int16_t device);

// The file name of a device's log created at the given local time (its parts made safe).
QString LogFileName(int16_t device, int year, int month, int day, int hour, int minute, int second);
// Creates the device's log file with its header; false on any failure.
bool CreateLogFile(int16_t device);
// Appends the 60 buffered records; past 2,000,000 bytes the log is closed (LogOpen 0). A block
// the disk does not take whole is cut off again and the logging stops (StopLogging).
void AppendLogRecords(int16_t device);
// The device's monitoring switched off with its log closed (also on the monitoring window), and
// the user told that its log could not be written.
void StopLogging(int16_t device);
// Writes the pending block, the partial record included. Logs are closed through
// ModMonitoringTick::CloseLog, which hands over the pages the tick still holds first.
void FlushLogFile(int16_t device);
// Puts page 0..3 in CurrentMonitoringPage into the device's current record; after page 3 the
// record is complete and every 60th record the block is appended.
void DecodeMonitoringPage(int16_t device, int page);

// The four channel status bytes (status store indexes 73..76) as the amplifier reports them,
// and as the log keeps them (0x80 as it is, else bit 7 cleared).
std::array<uint8_t, 4> ChannelStatusBytes(int16_t device);
std::array<uint8_t, 4> LoggedChannelStatus(int16_t device);

// Parts of the current record of a device's block: the PC's date and time at bytes 0..6, the
// elapsed ms at offset (big-endian), the logged channel status bytes at offset.
void WriteRecordTimestamp(int16_t device, int record);
void WriteRecordElapsed(int16_t device, int record, int offset);
void WriteRecordChannelStatus(int16_t device, int record, int offset);

// Stored page words back to values (high byte first), as the log readers need them.
double DecodeWord(uint8_t high, uint8_t low);                                     // Vrms
double DecodeCurrent(uint8_t highA, uint8_t lowA, uint8_t highB, uint8_t lowB);   // A
double DecodePower(uint8_t highA, uint8_t lowA, uint8_t highB, uint8_t lowB);     // W
double DecodeMainsVoltage(uint8_t highA, uint8_t lowA, uint8_t highB, uint8_t lowB);
double ComputePowerFactor(double current, double power, double voltage);

// The monitoring reset (command 0x51) for what the amplifier is to reset: 0 mains voltage,
// 1 input current, 2 input power, 4 output level, 255 all minima and maxima; the mask each
// takes is fixed. The device transaction's result (0 / -1).
int16_t SendMonitoringReset(int16_t device, uint8_t what);

// ---- The monitoring windows, reached through their views --------------------------------

// FrmAmpMonitor.PrintMonitoring: the device's values in the monitoring window.
void PrintMonitoring(int16_t device);
// The four channel status bytes' temperatures in the monitoring window.
void PrintMonitoringTemperature(int16_t device, const std::array<uint8_t, 4>& status);
// The monitoring window shown, or brought to the front; unloaded (it counts as closed from then
// on).
void ShowMonitorWindow();
void CloseMonitorWindow();
// The window's load and unload: MonitoringWindowOpen -1 while it is open.
void MonitoringWindowOpened();
void MonitoringWindowClosed();
// The device the monitoring window shows; a device's monitoring switched on or off there.
void ChooseMonitorDevice(int16_t device);
void SwitchMonitoring(int16_t device, bool enabled);
// FrmAmpMonitor.AddnewDevice: the device added to the window's device list; and taken out of it
// (another device shown, or the window closed when none is left).
void AddnewDevice(int16_t device);
void RemoveMonitorDevice(int16_t device);
// The log viewer (modal), over what ModFileLog has loaded.
void ShowMonitoringPlot();
// The log export window (modal).
void ExportLog();

// Start-up values of every table.
void Reset();

} // namespace ModMonitoring
