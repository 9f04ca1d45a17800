/*
 * Collects each amplifier's monitoring pages into log records and live display values, and keeps
 * the log files on disk. CreateLogFile sets the path and the header; DecodeMonitoringPage then
 * fills one record from pages 0 to 3 in order, using the elapsed time already in LogElapsedMs, and
 * decodes the same bytes into MonitoringValueTable. After 60 records AppendLogRecords writes the
 * block, while FlushLogFile writes an unfinished one. State lives in per-device arrays, but
 * CurrentMonitoringPage is shared by all devices, so a page must be decoded before the next one is
 * stored there. The rest resets plot data and forwards calls to the windows.
 */
#include "control/monitoring/ModMonitoring.h"

#include "control/app/MainWindowView.h"
#include "control/monitoring/ModAmpMonitor.h"
#include "platform/ModuleState.h"
#include "platform/TickClock.h"

#include "amp/DeviceStatusReply.h"
#include "control/app/OptionLists.h"
#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/AppPaths.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cmath>

namespace ModMonitoring {

namespace {

// Slot 0 is refused: device numbers start at 1.
bool ValidDevice(int16_t device)
{
    return device >= 1 && device < Slots;
}

// Example: 70000 (0x00011170) is stored as the bytes 00 01 11 70.
void PutBigEndian32(uint8_t* at, uint32_t v)
{
    at[0] = uint8_t(v >> 24);
    at[1] = uint8_t(v >> 16);
    at[2] = uint8_t(v >> 8);
    at[3] = uint8_t(v);
}

// Grows a short buffer, such as the single record InitMonitoringBuffers leaves, to 60 and keeps
// what it held. The index is not checked, so callers must stay within 0..59. Don't hold the
// reference across ResizeRecordBuffer, which overwrites the records.
std::array<uint8_t, RecordBytes>& RecordOf(int16_t device, int r)
{
    auto& buffer = MonitoringRecordBuffer[size_t(device)];
    if (buffer.size() < size_t(BlockRecords))
        buffer.resize(BlockRecords, std::array<uint8_t, RecordBytes>{});
    return buffer[size_t(r)];
}

// High byte first, so the bytes 1 and 44 give 300. The highest usable position is 34, since the
// byte after it is read too.
uint16_t Word(const std::array<uint8_t, PageBytes>& page, int at)
{
    return uint16_t(page[size_t(at)] * 256 + page[size_t(at + 1)]);
}

double R2(double x)
{
    return ModCommon::RoundDecimals(x, 2);
}

constexpr double RailScale = 0.1 * 1.186;

// A log header for the device: format byte, model code, the six unique-ID bytes, zeros.
QByteArray HeaderOf(int16_t device)
{
    QByteArray header(HeaderBytes, '\0');
    header[0] = char(LogFormat);
    header[1] = char(uint8_t(ModVar::DeviceConn[size_t(device)].Model));
    for (int i = 0; i < 6; ++i)
        header[2 + i] = char(ModCommon::UniqueIdBytes[size_t(device)][size_t(i)]);
    return header;
}

// A new log with its header, or no file at all: unbuffered, so that a disk without room says so
// here (a buffered file would take the header and lose it at close, leaving an empty log that
// looks created).
bool WriteNewLog(const QString& path, const QByteArray& header)
{
    QFile file(path);
    // NewOnly makes the open fail on an existing file. An older log is therefore neither
    // overwritten here nor deleted by the cleanup below, which is reached only for a file this
    // call has just created.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return false;
    const bool whole = file.write(header) == header.size();
    file.close();
    if (!whole)
        file.remove();
    return whole;
}

// Page words into the value table, then scaled as the amplifier's units say.
void DecodeValues(int16_t device, int page)
{
    auto& v = MonitoringValueTable[size_t(device)];
    const auto& p = CurrentMonitoringPage;
    auto w = [&](int at) { return double(Word(p, at)); };
    const auto status = ChannelStatusBytes(device);
    const bool standby = ModVar::InfoByte(device, InfoField::Standby) == 1;
    for (int c = 0; c < 4; ++c) {
        v[size_t(c)] = w(2 * c);
        // A channel in standby or protection has no meaningful crest factor.
        v[size_t(4 + c)] = standby || (status[size_t(c)] & 0x80) ? 0 : w(8 + 2 * c);
    }
    const bool partA = page == 0 || page == 2;
    // Current and power arrive in two halves: pages 0 and 2 refresh entries 8 and 10, pages 1 and
    // 3 refresh entries 9 and 11.
    v[partA ? 8 : 9] = w(16);
    v[partA ? 10 : 11] = w(18);
    switch (page) {
    case 0:
        v[12] = R2(w(20) * RailScale);
        v[13] = R2(w(22) * RailScale);
        v[14] = R2(w(24) * 0.01);
        v[15] = R2(w(26) * 0.01);
        v[16] = w(28);
        v[17] = w(30);
        v[18] = std::floor((v[16] + v[17]) * 0.5);
        v[19] = w(32);
        // Rounded down to whole volts, as in DecodeMainsVoltage: 231 and 234 average 232.5 and
        // give 232.
        v[20] = w(34);
        break;
    case 1:
        for (int i = 0; i < 4; ++i) {
            v[size_t(21 + i)] = R2(w(20 + 2 * i) * 0.01);
            v[size_t(25 + i)] = R2(w(28 + 2 * i) * 0.1);
        }
        break;
    case 2:
        for (int i = 0; i < 4; ++i)
            v[size_t(29 + i)] = R2(w(20 + 2 * i) * 0.01);
        v[33] = R2(w(28) * RailScale);
        v[34] = R2(w(30) * RailScale);
        v[35] = R2(w(32) * RailScale);
        v[36] = R2(w(34) * RailScale);
        break;
    default:
        v[37] = R2(w(20) * 0.01);
        v[38] = R2(w(22) * 0.01);
        v[39] = w(24);
        v[40] = w(26);
        break;
    }
    // Levels and crest factors were stored as raw words above and become hundredths here: 1234
    // turns into 12.34. This must run once per page, after the raw words are refreshed, or the
    // values would be scaled twice.
    for (int e = 0; e < 8; ++e)
        v[size_t(e)] = R2(v[size_t(e)] * 0.01);
    if (partA) {
        v[8] = R2(v[8] * 0.01);
        v[10] = R2(v[10] * 0.1);
    } else {
        v[9] = R2(v[9] * 0.01);
        v[11] = R2(v[11] * 0.1);
        // The first half was scaled when the preceding page came in, so only pages 1 and 3 can
        // form a total. After pages 0 and 2 the table still shows the previous total.
        v[41] = R2(v[8] + v[9]);
        v[42] = R2(v[10] + v[11]);
    }
    // Uses the totals just formed from pages 2 and 3 with the mean mains voltage of page 0, hence
    // once per set.
    if (page == 3)
        v[43] = ComputePowerFactor(v[41], v[42], v[18]);
}

} // namespace

uint32_t Now() { return TickClock::Now(); }

// One zeroed record per device is enough to start with; RecordOf enlarges the buffer when the
// first page arrives.
void InitMonitoringBuffers()
{
    for (int d = 1; d < Slots; ++d)
        MonitoringRecordBuffer[size_t(d)].assign(1, std::array<uint8_t, RecordBytes>{});
}

// Also serves to clear a block: assign replaces all 60 records with zeros, so a later partial
// block holds no leftovers from the block before it.
void ResizeRecordBuffer(int16_t device)
{
    if (ValidDevice(device))
        MonitoringRecordBuffer[size_t(device)].assign(BlockRecords, std::array<uint8_t, RecordBytes>{});
}

// The device index is not checked here. Month, day and time are padded to two digits, so one
// device's names sort by start time.
QString LogFileName(int16_t device, int year, int month, int day, int hour, int minute, int second)
{
    using ModCommon::TwoDigits;
    const DeviceConnRecord& conn = ModVar::DeviceConn[size_t(device)];
    const QString name = OptionLists::ModelName(conn.Model) + QLatin1Char('_') + conn.UniqueId + QLatin1Char('_') +
                         QString::number(year) + TwoDigits(month) + TwoDigits(day) + QLatin1Char('_') +
                         TwoDigits(hour) + TwoDigits(minute) + TwoDigits(second) + QStringLiteral(".log");
    // The unique ID comes from the amplifier: it must not steer the path out of the folder.
    return AppPaths::SafeFileName(name);
}

bool CreateLogFile(int16_t device)
{
    if (!ValidDevice(device))
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    const QString name = LogFileName(device, now.date().year(), now.date().month(), now.date().day(),
                                     now.time().hour(), now.time().minute(), now.time().second());
    const QString folder = AppPaths::Resolve(QStringLiteral("\\Log"));
    if (!QDir().mkpath(folder))
        return false;
    // A log created again within the same second gets a name of its own: reusing the earlier
    // file would hide the new session behind the old one's last block.
    const QString stem = folder + QLatin1Char('/') + name.chopped(4);
    QString path = stem + QStringLiteral(".log");
    for (int n = 2; QFileInfo::exists(path); ++n) {
        if (n > 999)
            return false;
        path = stem + QStringLiteral("_%1.log").arg(n);
    }
    LogFilePath[size_t(device)] = path;
    if (!WriteNewLog(path, HeaderOf(device)))
        return false;
    ResizeRecordBuffer(device);
    return true;
}

// Without a log path nothing is written and the buffer stays as it is. Otherwise the buffer is
// copied out and cleared before the file is opened, so every later exit leaves an empty block
// ready for new records.
void AppendLogRecords(int16_t device)
{
    if (!ValidDevice(device))
        return;
    const QString& path = LogFilePath[size_t(device)];
    if (path.isEmpty())
        return;
    // A log deleted or moved away while logging is started again with its header, so that the
    // blocks that follow are not lost.
    if (!QFileInfo::exists(path) && !(QDir().mkpath(QFileInfo(path).path()) && WriteNewLog(path, HeaderOf(device)))) {
        // No room for a header either: as for a block the disk does not take, the user is told.
        ResizeRecordBuffer(device);
        StopLogging(device);
        return;
    }
    // The block starts as zeros, so a buffer with fewer than 60 records still gives a full
    // 15,360-byte block. The cut below relies on that fixed size.
    QByteArray block(BlockBytes, '\0');
    const auto& buffer = MonitoringRecordBuffer[size_t(device)];
    for (size_t r = 0; r < buffer.size() && r < size_t(BlockRecords); ++r)
        std::copy(buffer[r].begin(), buffer[r].end(), block.begin() + qsizetype(r * RecordBytes));
    ResizeRecordBuffer(device);
    // A file that cannot be opened (locked, say) loses this block; logging goes on.
    // Unbuffered: what the disk did not take is not held back for a later write.
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Unbuffered))
        return;
    // The size before the write is the point to return to if the disk takes only part of the
    // block.
    const qint64 before = file.size();
    const bool whole = file.write(block) == block.size();
    file.close();
    // Example: 30,836 bytes before the write are a header, two blocks and 100 stray bytes. Integer
    // division gives 2 blocks, so the file is cut to 16 + 2 x 15,360 = 30,736 and the stray bytes
    // go too. A file shorter than its header keeps its earlier length.
    if (!whole) {
        // A block the disk took in part would shift every record after it: the file goes back
        // to its last whole block and the logging stops, since no later block has room either.
        QFile::resize(path, before < HeaderBytes ? before : HeaderBytes + (before - HeaderBytes) / BlockBytes * BlockBytes);
        StopLogging(device);
        return;
    }
    // Checked after the write, so a log ends on a whole block: 130 blocks make 1,996,816 bytes and
    // stay open, the 131st makes 2,012,176 and closes it. Enabled is left alone, unlike in
    // StopLogging.
    if (QFileInfo(path).size() > RollOverBytes)
        MonitoringState[size_t(device)].LogOpen = 0;
}

void StopLogging(int16_t device)
{
    if (!ValidDevice(device))
        return;
    MonitoringStateRecord& state = MonitoringState[size_t(device)];
    state.Enabled = 0;
    state.LogOpen = 0;
    ModAmpMonitor::Window.Call(&ModAmpMonitor::View::ChangeRow, device, int(ModAmpMonitor::FieldEnable), QString(), false);
    Dialogs::MsgBox(QStringLiteral("Error, can't write the log file ") + QFileInfo(LogFilePath[size_t(device)]).fileName()
                        + QStringLiteral("\r\nThe monitoring of ") + Cp1252::Shown(ModVar::DeviceConn[size_t(device)].DeviceName)
                        + QStringLiteral(" has stopped."),
                    Dialogs::Exclamation, QStringLiteral("Log File"));
}

// The partial record gets its block index here because DecodeMonitoringPage sets byte 7 only with
// page 3. The full 60-record block is written whatever the fill, with unfilled records as zeros,
// and the index restarts at 0 even if the write failed.
void FlushLogFile(int16_t device)
{
    if (!ValidDevice(device))
        return;
    int16_t& r = MonitoringRecordIndex[size_t(device)];
    if (r >= 0 && r < BlockRecords)
        RecordOf(device, r)[7] = uint8_t(r);
    AppendLogRecords(device);
    r = 0;
}

std::array<uint8_t, 4> ChannelStatusBytes(int16_t device)
{
    std::array<uint8_t, 4> out{};
    const auto& store = ModRxTx::StatusReplies[size_t(device)];
    for (int c = 0; c < 4; ++c)
        out[size_t(c)] = store[size_t(DeviceStatusReply::Temperature(c))];
    return out;
}

// Example: 0xAD (bit 7 set, temperature 45) is logged as 0x2D, so its protection bit is dropped,
// while 0x80 stays 0x80.
std::array<uint8_t, 4> LoggedChannelStatus(int16_t device)
{
    std::array<uint8_t, 4> out = ChannelStatusBytes(device);
    // 0x80 alone is protection without a temperature; otherwise only the temperature is kept.
    for (uint8_t& b : out)
        b = b == 0x80 ? b : uint8_t(b & 0x7F);
    return out;
}

void WriteRecordTimestamp(int16_t device, int r)
{
    auto& record = RecordOf(device, r);
    const QDateTime now = QDateTime::currentDateTime();
    const int year = now.date().year();
    record[0] = uint8_t(year >> 8);
    record[1] = uint8_t(year);
    record[2] = uint8_t(now.date().month());
    record[3] = uint8_t(now.date().day());
    record[4] = uint8_t(now.time().hour());
    record[5] = uint8_t(now.time().minute());
    record[6] = uint8_t(now.time().second());
}

void WriteRecordElapsed(int16_t device, int r, int offset)
{
    PutBigEndian32(&RecordOf(device, r)[size_t(offset)], LogElapsedMs[size_t(device)]);
}

void WriteRecordChannelStatus(int16_t device, int r, int offset)
{
    const auto status = LoggedChannelStatus(device);
    std::copy(status.begin(), status.end(), RecordOf(device, r).begin() + offset);
}

// Hundredths: the bytes 15 and 160 make 4000, which gives 40.00.
double DecodeWord(uint8_t high, uint8_t low)
{
    return R2((high * 256 + low) * 0.01);
}

// Adds the two halves, each in hundredths: words 300 and 200 give 3.00 + 2.00 = 5.00.
double DecodeCurrent(uint8_t highA, uint8_t lowA, uint8_t highB, uint8_t lowB)
{
    return R2((highA * 256 + lowA) * 0.01 + (highB * 256 + lowB) * 0.01);
}

// Power words are tenths, not hundredths as for current: 300 and 200 give 30 + 20 = 50.
double DecodePower(uint8_t highA, uint8_t lowA, uint8_t highB, uint8_t lowB)
{
    return R2((highA * 256 + lowA) * 0.1 + (highB * 256 + lowB) * 0.1);
}

// The logged words already contain the 5 V that DecodeMonitoringPage adds, so no correction
// belongs here.
double DecodeMainsVoltage(uint8_t highA, uint8_t lowA, uint8_t highB, uint8_t lowB)
{
    return std::floor(((highA * 256 + lowA) + (highB * 256 + lowB)) * 0.5);
}

// Real power over apparent power: 1840 W at 10 A and 230 V gives 0.8. Without current or voltage
// the result is 0 instead of a division by zero.
double ComputePowerFactor(double current, double power, double voltage)
{
    const double va = current * voltage;
    return va > 0 ? R2(power / va) : 0.0;
}

int16_t SendMonitoringReset(int16_t device, uint8_t what)
{
    uint8_t mask = 0;
    switch (what) {
    case 0: mask = 3; break;
    case 1: case 2: mask = 63; break;
    case 4: mask = 15; break;
    // 255 ends up here, and so does any unlisted value: it is still sent, with mask 0.
    default: mask = 0; break;
    }
    return ModRxTx::RxTxCommand(device, CmdMonitoringReset, what, mask);
}

// Steps are ordered: the mains correction changes the shared page in place, then the page is
// copied to the record, then decoded, so log and table agree. Decoding the same page 0 twice would
// raise the mains readings by 10 V. An invalid device, page or record index drops the page
// silently.
void DecodeMonitoringPage(int16_t device, int page)
{
    if (!ValidDevice(device) || page < 0 || page >= Pages)
        return;
    int16_t& r = MonitoringRecordIndex[size_t(device)];
    if (r < 0 || r >= BlockRecords)
        return;
    const int s = SlotOffset(page);
    // Only page 0 stamps the date, so the record carries the time of its first slot; the other
    // slots have their own elapsed time.
    if (page == 0)
        WriteRecordTimestamp(device, r);
    WriteRecordElapsed(device, r, s);
    WriteRecordChannelStatus(device, r, s + 4);
    if (page == 0) {
        // The amplifier reports its mains readings 5 V low; log and table both get them raised.
        for (int at = 28; at <= 34; at += 2) {
            const uint16_t w = uint16_t(Word(CurrentMonitoringPage, at) + 5);
            CurrentMonitoringPage[size_t(at)] = uint8_t(w >> 8);
            CurrentMonitoringPage[size_t(at + 1)] = uint8_t(w);
        }
    }
    auto& record = RecordOf(device, r);
    // The last word decoded from page 3 ends at byte 27, so its remaining 8 bytes are not logged.
    const int copied = page == 3 ? 28 : PageBytes;
    std::copy_n(CurrentMonitoringPage.begin(), copied, record.begin() + s + 8);
    record[size_t(s + 47)] = ModVar::InfoByte(device, InfoField::Standby);
    if (page == 3)
        record[7] = uint8_t(r);
    DecodeValues(device, page);
    if (page != 3)
        return;
    // The index wraps even when AppendLogRecords wrote nothing; without a log path, new records
    // then overwrite the old ones in memory.
    if (r >= BlockRecords - 1) {
        AppendLogRecords(device);
        r = 0;
    } else {
        ++r;
    }
}

// All arrays must keep one common length, since a single index addresses the same sample in each
// of them.
void ResizePlotData(size_t n)
{
    LogTimes.resize(n, 0.0f);
    for (auto& values : LogValues)
        values.resize(n, 0.0f);
    for (auto& values : LogProtection)
        values.resize(n, 0.0f);
    LogStandby.resize(n, 0.0f);
}

void ResetMonitoringPlotScales()
{
    LogTimeMax = 1000;
    LogTimes.assign(2, 0.0f);
    LogTimes[1] = 1000;
    for (auto& values : LogValues)
        values.assign(2, 0.0f);
    for (auto& values : LogProtection)
        values.assign(2, 0.0f);
    LogStandby.assign(2, 0.0f);
    for (int k = 0; k < Traces; ++k) {
        // Ranges are 0..10000 for trace 0, 10..300 for mains voltage and 0..100 for the others.
        LogValueMin[size_t(k)] = k == TraceVac ? 10 : 0;
        LogValueMax[size_t(k)] = k == 0 ? 10000 : k == TraceVac ? 300 : 100;
    }
}

void PrintMonitoring(int16_t device) { ModAmpMonitor::PrintMonitoring(device); }

void PrintMonitoringTemperature(int16_t device, const std::array<uint8_t, 4>& status)
{
    ModAmpMonitor::PrintMonitoringTemperature(device, status);
}

void ShowMonitorWindow() { MainWindow::Window.Call(&MainWindow::View::ShowMonitorWindow); }
void CloseMonitorWindow()
{
    ModAmpMonitor::Window.Call(&ModAmpMonitor::View::CloseWindow);
    MonitoringWindowClosed();
}
void MonitoringWindowOpened() { MonitoringWindowOpen = -1; }
void MonitoringWindowClosed() { MonitoringWindowOpen = 0; }
void ChooseMonitorDevice(int16_t device) { MonitorDevice = device; }
// Changes only the Enabled flag: an open log stays open. The device index is not checked, so it
// must be a valid slot.
void SwitchMonitoring(int16_t device, bool enabled) { MonitoringState[size_t(device)].Enabled = enabled ? -1 : 0; }
void AddnewDevice(int16_t device) { ModAmpMonitor::AddnewDevice(device); }
void RemoveMonitorDevice(int16_t device) { ModAmpMonitor::RemoveDevice(device); }
void ShowMonitoringPlot() { MainWindow::Window.Call(&MainWindow::View::ShowMonitoringPlot); }
void ExportLog() { MainWindow::Window.Call(&MainWindow::View::ShowExportLog); }

void Reset()
{
    MonitoringState = {};
    MonitoringPageIndex.fill(-1);
    MonitoringRecordIndex.fill(0);
    LogStartTick.fill(0);
    LogElapsedMs.fill(0);
    for (QString& path : LogFilePath)
        path.clear();
    for (auto& buffer : MonitoringRecordBuffer)
        buffer.clear();
    CurrentMonitoringPage.fill(0);
    MonitoringWindowOpen = 0;
    MonitorDevice = 0;
    MonitoringTraceSelection = TraceSelection{};
    // Each trace gets its own number as position, which keeps Position a permutation; all zeros
    // would put every trace in the same place.
    for (int k = 0; k < Traces; ++k)
        MonitoringTraceSelection.Position[size_t(k)] = int16_t(k);
    for (int k : {0, 1, TraceVac})
        MonitoringTraceSelection.Visible[size_t(k)] = -1;
    for (auto& values : MonitoringValueTable)
        values.fill(0);
    LogTimes.clear();
    for (auto& values : LogValues)
        values.clear();
    for (auto& values : LogProtection)
        values.clear();
    LogStandby.clear();
    LogTimeMax = 0;
    LogValueMax.fill(0);
    LogValueMin.fill(0);
    ViewXMin = 0;
    ViewXMax = 0;
    ViewYRange = {};
}

} // namespace ModMonitoring

QTA_MODULE_RESET(ModMonitoring);
