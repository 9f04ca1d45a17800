/*
 * Reads amplifier log files from the log folder, decodes their binary records into samples and
 * fills the shared plot arrays of ModMonitoring, or writes one log out as tab-separated text. A
 * file is first decoded into the File* staging arrays and then appended to the Log* arrays, so
 * several files can be joined on one time axis that starts at the oldest loaded file.
 * LoadDeviceLogs picks, sorts and joins a device's files, and PlotDeviceLogs relies on the session
 * starts and samples it leaves behind. PlotChosenFile does the same job for one file.
 * CurrentLogInfo, SessionStartTimes and PlotSourceLive are module state shared by these paths, and
 * Reset empties what the module holds.
 */
#include "control/monitoring/ModFileLog.h"

#include "control/app/OptionLists.h"
#include "control/device/ModCommon.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"
#include "platform/ModuleState.h"
#include "platform/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <map>

namespace ModFileLog {

namespace {

using ModMonitoring::HeaderBytes;
using ModMonitoring::RecordBytes;
using ModMonitoring::Traces;
// Within a slot, DecodeRecord reads the time from bytes 0-3, temperature and protection from 4-7,
// the levels from 8-15 and the standby mark from the last byte, 47.
constexpr int SlotBytes = 48;
// ReadLogFileInfo indexes up to byte 22, so this sum must stay at 23 or more.
constexpr int InfoBytes = HeaderBytes + 7;          // header and the first record's date and time

// The catalogue's names and the files they came from (the extension's case as on disk).
std::map<QString, QString> CataloguedPaths;

// The bytes are widened to uint32_t before shifting, because a plain uint8_t would be promoted to
// signed int and a high first byte shifted by 24 would not fit. Bytes 00 00 03 E8 give 1000.
uint32_t BigEndian32(const uint8_t* at)
{
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
}

QString LogFolder()
{
    return AppPaths::Resolve(QStringLiteral("\\Log"));
}

// At most limit bytes of a file; empty (and ok false) when it cannot be read. The bytes land in
// one buffer of their final size: a buffer of the limit's size (tens of megabytes) would be fresh
// memory from the system on every read, its pages faulted in one by one.
QByteArray ReadCapped(const QString& path, int64_t limit, int64_t* length = nullptr, bool* ok = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    // The reported length is the size of the whole file even when the limit cuts the read, so a
    // caller can read a few bytes and still judge how many records the file holds.
    const int64_t size = file.size();
    if (length)
        *length = size;
    if (ok)
        *ok = true;
    QByteArray bytes(qsizetype(std::clamp<int64_t>(size, 0, limit)), Qt::Uninitialized);
    int64_t got = 0;
    // One read may deliver fewer bytes than asked for, so reading goes on until the buffer is full
    // or nothing more comes.
    while (got < bytes.size()) {
        const int64_t n = file.read(bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            break;
        got += n;
    }
    // The buffer was created uninitialised; cutting it to what was really read keeps stray memory
    // out of the decoders.
    bytes.truncate(qsizetype(got));
    return bytes;
}

// An incomplete record at the end is dropped by the integer division, and a file shorter than the
// header counts as 0 instead of going negative. With a 16-byte header and 256-byte records, 600
// bytes hold (600 - 16) / 256 = 2 whole records.
int32_t WholeRecords(int64_t length)
{
    return length < HeaderBytes ? 0 : int32_t((length - HeaderBytes) / RecordBytes);
}

// Trace range bounds before any value: a maximum never below 0 (10 for VAC), a minimum never
// above 100 (10000 for power, 300 for VAC).
void StartingBounds(std::array<double, Traces>& max, std::array<double, Traces>& min)
{
    for (int k = 0; k < Traces; ++k) {
        max[size_t(k)] = k == ModMonitoring::TraceVac ? 10 : 0;
        min[size_t(k)] = k == 0 ? 10000 : k == ModMonitoring::TraceVac ? 300 : 100;
    }
}

void ClearPlotData()
{
    ModMonitoring::ResizePlotData(0);
}

} // namespace

// Turns one record into four samples, one per slot. The caller must supply a full RecordBytes of
// data, as nothing is checked here.
RecordSamples DecodeRecord(const uint8_t* record)
{
    RecordSamples out;
    const uint8_t* slot[4];
    for (int p = 0; p < 4; ++p)
        slot[p] = record + ModMonitoring::SlotOffset(p);
    for (int p = 0; p < 4; ++p) {
        const uint8_t* s = slot[p];
        out.Time[size_t(p)] = BigEndian32(s);
        for (int c = 0; c < 4; ++c) {
            const uint8_t b = s[4 + c];
            // One byte carries two values: the low seven bits are the temperature and bit 7 is the
            // protection mark. 0xB2 gives 50 degrees with protection on.
            out.Temperature[size_t(p)][size_t(c)] = b & 0x7F;
            out.Protection[size_t(p)][size_t(c)] = ModCommon::TestByteBit(7, b);
            out.Level[size_t(p)][size_t(c)] = ModMonitoring::DecodeWord(s[8 + 2 * c], s[9 + 2 * c]);
        }
        out.Standby[size_t(p)] = s[SlotBytes - 1];
    }
    // The mains voltage is taken from the first slot alone, so the four samples of a record share
    // it. It has to be known before the loop below, which needs it for the power factor.
    out.Vac = ModMonitoring::DecodeMainsVoltage(slot[0][36], slot[0][37], slot[0][38], slot[0][39]);
    // Current and power are spread over two neighbouring slots, so slots 0 and 1 yield one reading
    // and slots 2 and 3 another. Both samples of a pair receive the same current, power and power
    // factor.
    for (int q = 0; q < 2; ++q) {
        const uint8_t* a = slot[2 * q];
        const uint8_t* b = slot[2 * q + 1];
        const double current = ModMonitoring::DecodeCurrent(a[24], a[25], b[24], b[25]);
        const double power = ModMonitoring::DecodePower(a[26], a[27], b[26], b[27]);
        const double pf = ModMonitoring::ComputePowerFactor(current, power, out.Vac);
        for (int p = 2 * q; p < 2 * q + 2; ++p) {
            out.Current[size_t(p)] = current;
            out.Power[size_t(p)] = power;
            out.PowerFactor[size_t(p)] = pf;
        }
    }
    return out;
}

// Counts records as long as the time of their last slot does not run backwards; equal times are
// accepted. At a fall in record r the result is r - 1, so the record just before the fall is left
// out as well: times 10, 20, 5 fall at r = 2 and give 1. The result can be 0 although the file
// holds records.
int32_t RecordCount(const QByteArray& log)
{
    const int32_t n = WholeRecords(log.size());
    const auto* data = reinterpret_cast<const uint8_t*>(log.constData());
    float previous = -1;
    for (int32_t r = 0; r < n; ++r) {
        const float t = float(BigEndian32(data + HeaderBytes + int64_t(RecordBytes) * r + ModMonitoring::SlotOffset(3)));
        if (previous > t)
            return r - 1;
        previous = t;
    }
    return n;
}

// ---- Catalogue ------------------------------------------------------------------------------

QStringList ListLogFiles()
{
    // The catalogue is rebuilt on each listing, so ReadLogFileInfoByName resolves names against
    // the latest one. An empty folder is reported as the single entry "NO", which LoadDeviceLogs
    // tests for.
    CataloguedPaths.clear();
    const QString folder = LogFolder();
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Unsorted);
    if (files.isEmpty())
        return {QStringLiteral("NO")};
    QStringList names;
    for (const QString& file : files) {
        // Cuts the four characters of ".log". QDir matches name filters without regard to case by
        // default, so the real file name is kept in the map for opening the file later on a
        // case-sensitive disk.
        const QString name = file.chopped(4);
        names << name;
        CataloguedPaths[name] = folder + QLatin1Char('/') + file;
    }
    return names;
}

LogFileInfo ReadLogFileInfoByName(const QString& name)
{
    // A name that was not in the last listing falls back to the plain lower-case ".log" path.
    const auto it = CataloguedPaths.find(name);
    const QString path = it != CataloguedPaths.end() ? it->second : LogFolder() + QLatin1Char('/') + name + QStringLiteral(".log");
    return ReadLogFileInfo(path, name);
}

bool IsAcceptedModel(int code)
{
    // Every model the writer logs, 35 and 37 included.
    return code >= 32 && code <= 41;
}

// Returns a blank info when the file cannot be read, has no whole record or carries another format
// byte. An unaccepted model code still gets name, length and path but no ModelName, and that empty
// ModelName is what LoadDeviceLogs uses to skip the file.
LogFileInfo ReadLogFileInfo(const QString& path, const QString& name)
{
    LogFileInfo info;
    int64_t length = 0;
    bool ok = false;
    // Only the header and the first record's date and time are needed.
    const QByteArray head = ReadCapped(path, InfoBytes, &length, &ok);
    if (!ok || WholeRecords(length) < 1 || head.size() < InfoBytes)
        return info;
    const auto* b = reinterpret_cast<const uint8_t*>(head.constData());
    if (b[0] != ModMonitoring::LogFormat)
        return info;
    info.Name = name;
    // The length is held in 32 bits, so larger files are capped at INT32_MAX instead of wrapping
    // to a negative size.
    info.FileLength = int32_t(std::min<int64_t>(length, INT32_MAX));
    info.Path = path;
    if (!IsAcceptedModel(b[1]))
        return info;
    info.ModelName = OptionLists::ModelName(b[1]);
    for (int i = 2; i < 8; ++i)
        info.UniqueId += ModCommon::HexByte(b[i]);
    // The year is stored high byte first: 7 and 232 give 7 * 256 + 232 = 2024.
    info.Year = QString::number(b[16] * 256 + b[17]);
    info.Month = ModCommon::TwoDigits(b[18]);
    info.Day = ModCommon::TwoDigits(b[19]);
    info.Hour = ModCommon::TwoDigits(b[20]);
    info.Minute = ModCommon::TwoDigits(b[21]);
    info.Second = ModCommon::TwoDigits(b[22]);
    return info;
}

// ---- Decoding and loading -------------------------------------------------------------------

bool DecodeLogFile(const QString& path, float offsetMs)
{
    bool ok = false;
    const QByteArray log = ReadCapped(path, MaxReadBytes, nullptr, &ok);
    if (!ok || WholeRecords(log.size()) == 0)
        return false;
    // RecordCount may answer 0 when the time falls at the second record; the first record is then
    // still decoded. That stays within the buffer because a file without a whole record was turned
    // away above.
    const int32_t count = std::max(RecordCount(log), 1);
    StartingBounds(FileValueMax, FileValueMin);
    // The arrays are resized without being cleared, which is enough because the loop below writes
    // each element.
    const size_t samples = size_t(count) * 4;
    FileTimes.resize(samples);
    for (auto& v : FileValues)
        v.resize(samples);
    for (auto& v : FileProtection)
        v.resize(samples);
    FileStandby.resize(samples);
    FileTimeMax = 0;

    const auto* data = reinterpret_cast<const uint8_t*>(log.constData());
    // Stores a sample and widens the trace's range with the rounded float, so the bounds agree
    // with the values actually stored. Protection and standby have no range and are written
    // directly.
    auto store = [](int k, size_t i, double value) {
        const float v = float(value);
        FileValues[size_t(k)][i] = v;
        FileValueMax[size_t(k)] = std::max(FileValueMax[size_t(k)], double(v));
        FileValueMin[size_t(k)] = std::min(FileValueMin[size_t(k)], double(v));
    };
    for (int32_t r = 0; r < count; ++r) {
        const RecordSamples rec = DecodeRecord(data + HeaderBytes + int64_t(RecordBytes) * r);
        for (int p = 0; p < 4; ++p) {
            const size_t i = size_t(r) * 4 + size_t(p);
            // The sum is made in double and rounded to float once. For a first sample at time 0
            // this yields exactly offsetMs, which is what lets BuildSessionRanges find session
            // starts by equality.
            const float t = float(double(rec.Time[size_t(p)]) + double(offsetMs));
            FileTimes[i] = t;
            FileTimeMax = std::max(FileTimeMax, double(t));
            for (int c = 0; c < 4; ++c) {
                // Trace numbers used here: 0 power, 1 current, 2-5 temperatures, 7-10 levels, 11
                // power factor, with the mains voltage at TraceVac.
                store(2 + c, i, rec.Temperature[size_t(p)][size_t(c)]);
                store(7 + c, i, rec.Level[size_t(p)][size_t(c)]);
                FileProtection[size_t(c)][i] = float(rec.Protection[size_t(p)][size_t(c)]);
            }
            FileStandby[i] = float(rec.Standby[size_t(p)]);
            store(1, i, rec.Current[size_t(p)]);
            store(0, i, rec.Power[size_t(p)]);
            store(11, i, rec.PowerFactor[size_t(p)]);
            store(ModMonitoring::TraceVac, i, rec.Vac);
        }
    }
    return true;
}

namespace {

// Appends the first n staged samples to the plot data and widens its ranges.
void AppendStaged(size_t n)
{
    using namespace ModMonitoring;
    auto append = [n](std::vector<float>& to, const std::vector<float>& from) {
        to.insert(to.end(), from.begin(), from.begin() + qsizetype(n));
    };
    append(LogTimes, FileTimes);
    for (int k = 0; k < Traces; ++k)
        append(LogValues[size_t(k)], FileValues[size_t(k)]);
    for (int c = 0; c < Channels; ++c)
        append(LogProtection[size_t(c)], FileProtection[size_t(c)]);
    append(LogStandby, FileStandby);
    // The end time is taken over from the file just staged, not compared with the earlier one,
    // which relies on files being appended in order of their start.
    LogTimeMax = FileTimeMax;
    for (int k = 0; k < Traces; ++k) {
        LogValueMax[size_t(k)] = std::max(LogValueMax[size_t(k)], FileValueMax[size_t(k)]);
        LogValueMin[size_t(k)] = std::min(LogValueMin[size_t(k)], FileValueMin[size_t(k)]);
    }
}

// Room for the whole capacity, so that files are appended without growing the arrays.
void AllocatePlotData()
{
    using namespace ModMonitoring;
    ClearPlotData();
    LogTimes.reserve(Capacity);
    for (auto& v : LogValues)
        v.reserve(Capacity);
    for (auto& v : LogProtection)
        v.reserve(Capacity);
    LogStandby.reserve(Capacity);
    LogTimeMax = 0;
    StartingBounds(LogValueMax, LogValueMin);
}

// Joins the files from index first onwards, which must be a valid index into LogFileList. Files
// that fail to decode are skipped without a session start, so positions in SessionStartTimes need
// not match those in LogFileList.
bool LoadLogFilesFrom(size_t first)
{
    AllocatePlotData();
    SessionStartTimes.clear();
    const int64_t origin = LogStartSeconds(LogFileList[first]);
    size_t total = 0;
    for (size_t i = first; i < LogFileList.size(); ++i) {
        // Offsets are milliseconds from the start of the first file: one that began 90 seconds
        // later is shifted by 90000.
        const float offset = float(double(LogStartSeconds(LogFileList[i]) - origin) * 1000.0);
        if (!DecodeLogFile(LogFileList[i].Path, offset))
            continue;
        SessionStartTimes.push_back(offset);
        // total never exceeds Capacity, so the unsigned subtraction cannot wrap. Once the capacity
        // is reached, n becomes 0 and nothing more is appended.
        const size_t n = std::min(FileTimes.size(), size_t(Capacity) - total);
        AppendStaged(n);
        total += n;
    }
    if (SessionStartTimes.empty()) {
        ClearPlotData();
        ModMonitoring::LogTimeMax = 0;
        return false;
    }
    return true;
}

bool SameStart(const LogFileInfo& a, const LogFileInfo& b)
{
    return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day && a.Hour == b.Hour && a.Minute == b.Minute &&
           a.Second == b.Second;
}

} // namespace

bool LoadDeviceLogs(const QString& modelName, const QString& uniqueId)
{
    // The listing must come first, as it also builds the catalogue through which the names are
    // resolved below.
    LogFileNames = ListLogFiles();
    if (LogFileNames.size() == 1 && LogFileNames[0] == QLatin1String("NO"))
        return false;
    std::vector<LogFileInfo> kept;
    for (const QString& name : LogFileNames) {
        LogFileInfo info = ReadLogFileInfoByName(name);
        if (info.ModelName.isEmpty() || info.ModelName != modelName || info.UniqueId != uniqueId)
            continue;
        // Of files that start at the same second only the first listed is kept.
        const bool duplicate = std::any_of(kept.begin(), kept.end(), [&](const LogFileInfo& k) { return SameStart(k, info); });
        if (!duplicate)
            kept.push_back(std::move(info));
    }
    if (kept.empty())
        return false;
    // Oldest first, so that the offsets computed in LoadLogFilesFrom are not negative and the
    // joined times follow the order of the recordings.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const LogFileInfo& a, const LogFileInfo& b) { return LogStartSeconds(a) < LogStartSeconds(b); });
    LogFileList = std::move(kept);

    // The newest files whose samples fit the capacity (a file of n records gives 4n + 0.25).
    size_t first = 0;
    double total = 0;
    // Walks back from the newest file and stops at the first one that no longer fits. Rounding at
    // each step removes the quarter left by the header: 10 records give 40.25, taken as 40. If the
    // newest file alone is too large it is still chosen, and LoadLogFilesFrom cuts it at the
    // capacity.
    for (size_t k = LogFileList.size(); k-- > 0;) {
        total = ModCommon::RoundHalfEven(total + LogFileList[k].FileLength / 64.0);
        if (total > double(Capacity - 1)) {
            first = k == LogFileList.size() - 1 ? k : k + 1;
            break;
        }
    }
    if (!LoadLogFilesFrom(first))
        return false;
    // The plot's times count from the start of this file, so its date is the base for turning them
    // back into clock times.
    CurrentLogInfo = LogFileList[first];
    return true;
}

// Expects LoadDeviceLogs to have succeeded before. Clearing the name marks that the plot does not
// stand for one chosen file, while the rest of CurrentLogInfo stays as the time base.
void PlotDeviceLogs()
{
    CurrentLogInfo.Name.clear();
    BuildSessionRanges();
    PlotSourceLive = 1;
}

// The results of both reads are not reported: with an unreadable file CurrentLogInfo is blank and
// the plot arrays are empty.
void PlotChosenFile(const QString& fullPath, const QString& fileName)
{
    CurrentLogInfo = ReadLogFileInfo(fullPath, fileName);
    LoadSingleLogFile(fullPath);
    SessionStartTimes.assign(1, 0.0f);
    PlotSourceLive = 0;
}

void PlotWithoutLog(const QString& modelName, const QString& uniqueId)
{
    LogFileInfo& info = CurrentLogInfo;
    info = LogFileInfo{};
    info.ModelName = modelName;
    info.UniqueId = uniqueId;
    // A fixed start gives ElapsedDateTime a valid date to count from when there is no log. It is
    // also the zero point of LogStartSeconds.
    info.Year = QStringLiteral("2024");
    info.Month = info.Day = QStringLiteral("01");
    info.Hour = info.Minute = info.Second = QStringLiteral("00");
    PlotSourceLive = 0;
    SessionStartTimes.assign(1, 0.0f);
}

void LoadSingleLogFile(const QString& path)
{
    AllocatePlotData();
    // The plot was emptied beforehand, so a failed read leaves no samples of an earlier file on
    // show.
    if (!DecodeLogFile(path, 0))
        return;
    AppendStaged(std::min(FileTimes.size(), size_t(Capacity)));
}

// Finds the first and last sample index of each session in the joined times. With starts 0 and
// 8000 and the value 8000 at index 4, the first session covers 0 to 3 and the second runs from 4
// to the last sample. With fewer than two sessions or four samples it returns and leaves
// SessionRanges as it was.
void BuildSessionRanges()
{
    const auto& times = ModMonitoring::LogTimes;
    if (times.size() < 4 || SessionStartTimes.size() < 2)
        return;
    auto find = [&](float t) -> int64_t {
        const auto it = std::find(times.begin(), times.end(), t);
        return it == times.end() ? -1 : int64_t(it - times.begin());
    };
    SessionRanges.assign(SessionStartTimes.size(), SessionRange{});
    // These live outside the loop on purpose: when a start is not found, the session inherits the
    // index of the one before, and its Found field keeps its default instead of -1.
    int32_t first = 0;
    int32_t last = 0;
    for (size_t k = 0; k < SessionStartTimes.size(); ++k) {
        SessionRange& range = SessionRanges[k];
        if (const int64_t at = find(SessionStartTimes[k]); at >= 0) {
            first = int32_t(at);
            range.FirstFound = -1;
        }
        if (k + 1 < SessionStartTimes.size()) {
            if (const int64_t at = find(SessionStartTimes[k + 1]); at >= 0) {
                last = int32_t(at - 1);
                range.LastFound = -1;
            }
        } else {
            last = int32_t(times.size() - 1);
            range.LastFound = -1;
        }
        range.FirstPoint = first;
        range.LastPoint = last;
    }
}

// ---- Dates ------------------------------------------------------------------------------------

int DaysInMonth(int year, int month)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    // Every fourth year from 2024 is taken as a leap year, 2100 included, as the logs'
    // readers have always counted it.
    case 2: return (year - 2024) % 4 == 0 ? 29 : 28;
    default: return 30;
    }
}

// Seconds from 2024/01/01 00:00:00, negative for earlier dates. 2024/03/01 at midnight gives 31 +
// 29 = 60 days, or 5184000. The leap test here must agree with DaysInMonth; both come down to
// years divisible by 4.
int64_t LogStartSeconds(const LogFileInfo& info)
{
    const int year = info.Year.toInt();
    const int month = info.Month.toInt();
    int64_t days = 0;
    for (int y = 2024; y < year; ++y)
        days += y % 4 == 0 ? 366 : 365;
    for (int y = year; y < 2024; ++y)
        days -= y % 4 == 0 ? 366 : 365;
    for (int m = 1; m < month && m <= 12; ++m)
        days += DaysInMonth(year, m);
    days += info.Day.toInt() - 1;
    return days * 86400 + info.Hour.toInt() * 3600 + info.Minute.toInt() * 60 + info.Second.toInt();
}

// Adds elapsed milliseconds to the log's start and carries the overflow from seconds up to years.
// From 12/31 23:59:30, 45000 ms make 75 seconds, so 15 with a carry, then minute 60, hour 24 and
// day 32, ending at 00:00:15 on 1 January of the next year.
LogDateTime ElapsedDateTime(double ms, const LogFileInfo& info)
{
    const double t = ModCommon::RoundHalfEven(ms);
    const int64_t s = int64_t(std::floor(t / 1000));
    LogDateTime out;
    out.millisecond = int(t - 1000.0 * double(s));
    // C++ division rounds towards zero, but the carries need rounding down: -1 second must become
    // second 59 with a carry of -1 minute.
    auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    auto floorMod = [&](int64_t a, int64_t b) { return a - floorDiv(a, b) * b; };
    const int64_t seconds = info.Second.toInt() + s;
    out.second = int(floorMod(seconds, 60));
    const int64_t minutes = info.Minute.toInt() + floorDiv(seconds, 60);
    out.minute = int(floorMod(minutes, 60));
    const int64_t hours = info.Hour.toInt() + floorDiv(minutes, 60);
    out.hour = int(floorMod(hours, 24));
    int64_t day = info.Day.toInt() + floorDiv(hours, 24);
    int month = info.Month.toInt();
    int year = info.Year.toInt();
    while (day > DaysInMonth(year, month)) {
        day -= DaysInMonth(year, month);
        if (++month >= 13) {
            month = 1;
            ++year;
        }
    }
    out.day = int(day);
    out.month = month;
    out.year = year;
    return out;
}

QString FormatLogTime(double ms, const LogFileInfo& info)
{
    const LogDateTime d = ElapsedDateTime(ms, info);
    using ModCommon::TwoDigits;
    return TwoDigits(d.year) + QLatin1Char('/') + TwoDigits(d.month) + QLatin1Char('/') + TwoDigits(d.day) +
           QLatin1Char(' ') + TwoDigits(d.hour) + QLatin1Char(':') + TwoDigits(d.minute) + QLatin1Char(':') +
           TwoDigits(d.second) + QLatin1Char('.') + QString::number(d.millisecond / 10);
}

// ---- Chosen files and the text export -------------------------------------------------------

ChosenLog CheckChosenLog(const QString& path)
{
    int64_t length = 0;
    bool ok = false;
    const QByteArray first = ReadCapped(path, 1, &length, &ok);
    if (!ok || length == 0 || first.isEmpty())
        return ChosenLog::Unreadable;
    if (length == HeaderBytes)
        return ChosenLog::Empty;
    return uint8_t(first[0]) == ModMonitoring::LogFormat ? ChosenLog::Ok : ChosenLog::WrongFormat;
}

// Writes a title block and then four lines per record. The times are counted from info, so it must
// describe the same file as logPath. Returning false before Commit leaves the export unfinished.
bool ExportLogToText(const QString& logPath, const QString& textPath, const QString& textTitle, const LogFileInfo& info)
{
    bool ok = false;
    const QByteArray log = ReadCapped(logPath, MaxReadBytes, nullptr, &ok);
    // No time text can be made without the log's start.
    if (!ok || WholeRecords(log.size()) == 0 || info.Year.isEmpty())
        return false;
    // Unlike DecodeLogFile, a count of 0 is not raised to 1 here; the export then consists of the
    // title block alone.
    const int32_t count = RecordCount(log);

    // Written beside the target and renamed into place only when complete.
    AppPaths::AtomicFile file(textPath, false);
    const QString tab = QStringLiteral("\t");
    QString text;
    auto line = [&](const QString& l) { text += l + QStringLiteral("\r\n"); };
    const QString d = QStringLiteral("//") + QString(208, QLatin1Char('-')) + QStringLiteral("//");
    for (int i = 0; i < 5; ++i)
        line(d);
    line(QStringLiteral("// Device: ") + info.ModelName + QStringLiteral(" Unique ID: ") + info.UniqueId);
    // Dropping three characters turns "a.log" into "a." before "txt" is added. The minimum keeps
    // chopped within its allowed range for shorter titles.
    line(QStringLiteral("// Log file: ") + textTitle.chopped(std::min<qsizetype>(3, textTitle.size())) + QStringLiteral("txt"));
    line(QStringLiteral("// Created: ") + info.Year + QLatin1Char('/') + info.Month + QLatin1Char('/') + info.Day +
         QLatin1Char(' ') + info.Hour + QLatin1Char('.') + info.Minute + QLatin1Char('.') + info.Second);
    line(d);
    line(d);
    line(QStringLiteral(" "));
    QString titles = QStringLiteral("TIME\t\t\t");
    for (const char* t : {"Current", "Power", "VAC   ", "PF", "Level1", "Level2", "Level3", "Level4", "Temp1", "Temp2",
                          "Temp3", "Temp4", "Prot1", "Prot2", "Prot3", "Prot4"})
        titles += QLatin1String(t) + tab;
    line(titles);
    QString units = QStringLiteral("yyyy/mm/dd h:m:s:\t\t");
    for (const char* u : {"[A]    ", "[W]  ", "[Vrms]", "  "})
        units += QLatin1String(u) + tab;
    for (int i = 0; i < 4; ++i)
        units += QStringLiteral("[Vrms]") + tab;
    for (int i = 0; i < 4; ++i)
        units += QStringLiteral("['C] ") + tab;
    for (int i = 0; i < 4; ++i)
        units += QStringLiteral("     ") + tab;
    line(units);

    const auto* data = reinterpret_cast<const uint8_t*>(log.constData());
    auto number = [](double v) { return NumberText::Format(v); };
    for (int32_t r = 0; r < count; ++r) {
        const RecordSamples rec = DecodeRecord(data + HeaderBytes + int64_t(RecordBytes) * r);
        // A record without mains voltage ends the export.
        if (rec.Vac == 0)
            break;
        for (int p = 0; p < 4; ++p) {
            QString l = FormatLogTime(rec.Time[size_t(p)], info) + tab;
            // A sample in standby gets only its time and this mark, without measured values.
            if (rec.Standby[size_t(p)] == 1) {
                line(l + QStringLiteral("-------- STANDBY ---------"));
                continue;
            }
            l += number(rec.Current[size_t(p)]) + tab + number(rec.Power[size_t(p)]) + tab + number(rec.Vac) + tab +
                 number(rec.PowerFactor[size_t(p)]) + tab;
            for (int c = 0; c < 4; ++c)
                l += number(rec.Level[size_t(p)][size_t(c)]) + tab;
            for (int c = 0; c < 4; ++c)
                l += number(rec.Temperature[size_t(p)][size_t(c)]) + tab;
            for (int c = 0; c < 4; ++c)
                l += (rec.Protection[size_t(p)][size_t(c)] != 0 ? QStringLiteral("ON") : QStringLiteral("OFF")) + tab;
            line(l);
        }
        // Text is handed to the file in portions of roughly a million characters, so a long log
        // does not build up in memory as one string. The remainder goes out after the loop.
        if (text.size() > (1 << 20)) {
            if (!file.Write(Cp1252::Encode(text)))
                return false;
            text.clear();
        }
    }
    return file.Write(Cp1252::Encode(text)) && file.Commit();
}

// Clears the module's own lists, staging arrays and catalogue; the plot arrays in ModMonitoring
// are not touched. The zeroed value ranges are no starting bounds, but DecodeLogFile sets those
// itself before use.
void Reset()
{
    LogFileNames.clear();
    LogFileList.clear();
    CurrentLogInfo = LogFileInfo{};
    SessionStartTimes.clear();
    SessionRanges.clear();
    PlotSourceLive = 0;
    FileTimes.clear();
    for (auto& v : FileValues)
        v.clear();
    for (auto& v : FileProtection)
        v.clear();
    FileStandby.clear();
    FileTimeMax = 0;
    FileValueMax.fill(0);
    FileValueMin.fill(0);
    CataloguedPaths.clear();
}

} // namespace ModFileLog

QTA_MODULE_RESET(ModFileLog);
