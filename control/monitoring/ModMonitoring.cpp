#include "control/monitoring/ModMonitoring.h"

#include "platform/ModuleState.h"

#include "control/app/DeviceStatusReply.h"
#include "control/app/OptionLists.h"
#include "control/device/ModCommon.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

namespace ModMonitoring {

namespace {

bool ValidDevice(int16_t device)
{
    return device >= 1 && device < Slots;
}

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

void PutBigEndian32(uint8_t* at, uint32_t v)
{
    at[0] = uint8_t(v >> 24);
    at[1] = uint8_t(v >> 16);
    at[2] = uint8_t(v >> 8);
    at[3] = uint8_t(v);
}

std::array<uint8_t, RecordBytes>& RecordOf(int16_t device, int r)
{
    auto& buffer = MonitoringRecordBuffer[size_t(device)];
    if (buffer.size() < size_t(BlockRecords))
        buffer.resize(BlockRecords, std::array<uint8_t, RecordBytes>{});
    return buffer[size_t(r)];
}

void WriteTimestamp(std::array<uint8_t, RecordBytes>& record)
{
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

} // namespace

uint32_t Now()
{
    if (TickCount)
        return TickCount();
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void InitMonitoringBuffers()
{
    for (int d = 1; d < Slots; ++d)
        MonitoringRecordBuffer[size_t(d)].assign(1, std::array<uint8_t, RecordBytes>{});
}

void ResizeRecordBuffer(int16_t device)
{
    if (ValidDevice(device))
        MonitoringRecordBuffer[size_t(device)].assign(BlockRecords, std::array<uint8_t, RecordBytes>{});
}

QString LogFileName(int16_t device, int year, int month, int day, int hour, int minute, int second)
{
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
    const DeviceConnRecord& conn = ModVar::DeviceConn[size_t(device)];
    QByteArray header(HeaderBytes, '\0');
    header[0] = char(LogFormat);
    header[1] = char(uint8_t(conn.Model));
    for (int i = 0; i < 6; ++i)
        header[2 + i] = char(ModCommon::UniqueIdBytes[size_t(device)][size_t(i)]);

    const QDateTime now = QDateTime::currentDateTime();
    const QString name = LogFileName(device, now.date().year(), now.date().month(), now.date().day(),
                                     now.time().hour(), now.time().minute(), now.time().second());
    const QString folder = AppPaths::Resolve(QStringLiteral("\\Log"));
    if (!QDir().mkpath(folder))
        return false;
    const QString path = folder + QLatin1Char('/') + name;
    LogFilePath[size_t(device)] = path;
    // Opened, not truncated: a log created twice in one second keeps its blocks.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(0) || file.write(header) != header.size())
        return false;
    file.close();
    ResizeRecordBuffer(device);
    return true;
}

void AppendLogRecords(int16_t device)
{
    if (!ValidDevice(device))
        return;
    const QString& path = LogFilePath[size_t(device)];
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QByteArray block(BlockBytes, '\0');
    const auto& buffer = MonitoringRecordBuffer[size_t(device)];
    for (size_t r = 0; r < buffer.size() && r < size_t(BlockRecords); ++r)
        std::copy(buffer[r].begin(), buffer[r].end(), block.begin() + qsizetype(r * RecordBytes));
    ResizeRecordBuffer(device);
    QFile file(path);
    if (!file.open(QIODevice::Append))
        return;
    file.write(block);
    file.close();
    if (QFileInfo(path).size() > RollOverBytes)
        MonitoringState[size_t(device)].LogOpen = 0;
}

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
    for (int c = 0; c < 4; ++c) {
        const uint8_t b = store[size_t(DeviceStatusReply::Temperature(c))];
        out[size_t(c)] = b == 0x80 ? b : uint8_t(b & 0x7F);
    }
    return out;
}

void DecodeMonitoringPage(int16_t device, int page)
{
    if (!ValidDevice(device) || page < 0 || page >= Pages)
        return;
    int16_t& r = MonitoringRecordIndex[size_t(device)];
    if (r < 0 || r >= BlockRecords)
        return;
    auto& record = RecordOf(device, r);
    const int s = SlotOffset(page);
    if (page == 0)
        WriteTimestamp(record);
    PutBigEndian32(&record[size_t(s)], LogElapsedMs[size_t(device)]);
    const auto status = ChannelStatusBytes(device);
    std::copy(status.begin(), status.end(), record.begin() + s + 4);
    if (page == 0) {
        // The amplifier reports its mains readings 5 V low.
        for (int at = 28; at <= 34; at += 2) {
            const uint16_t w = uint16_t(CurrentMonitoringPage[size_t(at)] * 256 + CurrentMonitoringPage[size_t(at + 1)] + 5);
            CurrentMonitoringPage[size_t(at)] = uint8_t(w >> 8);
            CurrentMonitoringPage[size_t(at + 1)] = uint8_t(w);
        }
    }
    const int copied = page == 3 ? 28 : PageBytes;
    std::copy_n(CurrentMonitoringPage.begin(), copied, record.begin() + s + 8);
    record[size_t(s + 47)] = ModVar::InfoByte(device, InfoField::Standby);
    if (page != 3)
        return;
    record[7] = uint8_t(r);
    if (r >= BlockRecords - 1) {
        AppendLogRecords(device);
        r = 0;
    } else {
        ++r;
    }
}

void PrintMonitoring(int16_t device)
{
    if (View.printMonitoring)
        View.printMonitoring(device);
}

void PrintMonitoringTemperature(int16_t device, const std::array<uint8_t, 4>& status)
{
    if (View.printTemperature)
        View.printTemperature(device, status);
}

void ResetMonitoringPlotScales()
{
    if (View.resetPlotScales)
        View.resetPlotScales();
}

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
    LogViewerSelection = LogSelection{};
    MonitoringTraceSelection = TraceSelection{};
    View = Views{};
    TickCount = nullptr;
}

} // namespace ModMonitoring

QTA_MODULE_RESET(ModMonitoring);
