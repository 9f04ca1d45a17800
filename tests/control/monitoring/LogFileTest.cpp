/*
 * Checks monitoring logs from the writer to the reader, the text export and the export window.
 * Logs come either from ModMonitoring, fed with pages as if from an amplifier, or from LogBytes,
 * byte by byte, when a test needs exact contents. A log is a 16-byte header followed by 256-byte
 * records of four time slots each, and the writer adds records in blocks of 60, which is 15360
 * bytes. Decoded samples land in the shared ModFileLog and ModMonitoring tables, so a test reads
 * them straight after the load that filled them. Full disks are imitated to see what a failed
 * write leaves behind.
 */
#include "LogBytes.h"

#include "control/app/MDIFrmMain.h"
#include "control/device/ModCommon.h"
#include "control/device/ModVar.h"
#include "control/monitoring/FrmExportLogFile.h"
#include "control/monitoring/ModFileLog.h"
#include "control/monitoring/ModMonitoring.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/UCButton.h"
#include "support/ControlProgram.h"
#include "support/FullDisk.h"
#include "support/TempAppFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

namespace {

using ModFileLog::RecordCount;

// Gives each test its own application folder and the device in slot 1 that the writer tests log
// for.
class LogFiles : public ::testing::Test {
protected:
    TempAppFolder folder;
    // Creates the folder on every call, so a test may write to the returned path at once. The path
    // ends with a slash and file names are simply appended.
    QString LogDir()
    {
        QDir().mkpath(folder.path() + "/Log");
        return folder.path() + "/Log/";
    }
    QStringList Files() { return QDir(folder.path() + "/Log").entryList({"*.log"}, QDir::Files, QDir::Name); }
    // A log of one record with mains, as short as an export can take.
    static bool OneRecordLog(const QString& path)
    {
        // The mains readings matter: the export stops at the first record without mains, so a
        // record left at zero would give no data lines.
        LogBytes log;
        log.AddRecord(2025, 1, 1, 0, 0, 0, 0);
        log.SetMains(0, 230, 230);
        return log.Write(path);
    }
    static QByteArray Read(const QString& path)
    {
        // A file that cannot be opened reads as empty, so a missing log shows up as a wrong size
        // in the caller's check.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void SetUpDevice()
    {
        ModVar::DeviceConn[1].Listed = -1;
        ModVar::DeviceConn[1].Model = 35;
        ModVar::DeviceConn[1].UniqueId = "001A60E00001";
        // The same identity as the UniqueId text, as bytes. The log header carries these six
        // bytes, and the reader is expected to turn them back into that text.
        ModCommon::UniqueIdBytes[1] = {0, 0x1A, 0x60, 0xE0, 0, 1};
    }
    // One whole record through the decoder, every page word w.
    static void FeedRecord(int elapsed)
    {
        // The four pages of a record are 120 ms apart, so records fed 480 ms apart continue the
        // time line without a gap: 0, 120, 240, 360, then 480.
        for (int p = 0; p < 4; ++p) {
            ModMonitoring::LogElapsedMs[1] = uint32_t(elapsed + 120 * p);
            ModMonitoring::CurrentMonitoringPage.fill(0);
            // Page values are two-byte words with the high byte first. Setting the odd index fills
            // the low byte, so the word at 28 is 225 and the word at 16 is 100.
            ModMonitoring::CurrentMonitoringPage[29] = 225;     // mains a
            ModMonitoring::CurrentMonitoringPage[31] = 225;     // mains b
            ModMonitoring::CurrentMonitoringPage[17] = 100;     // 1 A per part
            ModMonitoring::DecodeMonitoringPage(1, p);
        }
    }
};

TEST_F(LogFiles, WrittenBlocksReadBackWithTheirSamples)
{
    SetUpDevice();
    ASSERT_TRUE(ModMonitoring::CreateLogFile(1));
    // One record more than a block holds: the first 60 are written as they come, and the last
    // waits for the flush, which pads it to a second full block.
    for (int r = 0; r < 61; ++r)
        FeedRecord(480 * r);
    ModMonitoring::FlushLogFile(1);
    const QString path = ModMonitoring::LogFilePath[1];
    const QByteArray log = Read(path);
    ASSERT_EQ(log.size(), 16 + 2 * 15360);
    // Byte 0 is 2, byte 1 is the model (0x23 is 35), then come the six identity bytes and eight
    // zeros.
    EXPECT_EQ(log.left(16).toHex(), "0223001a60e000010000000000000000");
    // Two blocks: 60 records, then the 61st and 59 zero records (a drop of the slot-3 time).
    EXPECT_EQ(RecordCount(log), 60);

    const ModFileLog::LogFileInfo info = ModFileLog::ReadLogFileInfo(path, "x");
    EXPECT_EQ(info.ModelName, "QTA8-6hRN");
    EXPECT_EQ(info.UniqueId, "001A60E00001");
    EXPECT_EQ(info.FileLength, 16 + 2 * 15360);
    EXPECT_EQ(info.Month.size(), 2);

    ASSERT_TRUE(ModFileLog::DecodeLogFile(path, 1000));
    // 60 counted records of four slots give 240 samples. The start offset of 1000 is added to each
    // time, so the last is 1000 + 28320 + 360 = 29680.
    ASSERT_EQ(ModFileLog::FileTimes.size(), 240u);
    EXPECT_EQ(ModFileLog::FileTimes[0], 1000);
    EXPECT_EQ(ModFileLog::FileTimes[239], 1000 + 480 * 59 + 360);
    EXPECT_EQ(ModFileLog::FileValues[6][5], 230);     // mains raised by 5
    EXPECT_EQ(ModFileLog::FileValues[1][0], 2);       // both parts of 1 A
}

TEST_F(LogFiles, ANewLogNeverReusesAFileAndADeletedLogIsStartedAgain)
{
    SetUpDevice();
    ASSERT_TRUE(ModMonitoring::CreateLogFile(1));
    const QString first = ModMonitoring::LogFilePath[1];
    ASSERT_TRUE(ModMonitoring::CreateLogFile(1));   // same second, most likely
    const QString second = ModMonitoring::LogFilePath[1];
    EXPECT_NE(first, second);
    EXPECT_EQ(Files().size(), 2);

    // The path stays set in ModMonitoring while the file is gone. The flush must then write the
    // header again before the block, or a reader would take the first record's bytes for a header.
    ASSERT_TRUE(QFile::remove(second));
    FeedRecord(0);
    ModMonitoring::FlushLogFile(1);
    const QByteArray log = Read(second);
    ASSERT_EQ(log.size(), 16 + 15360);
    EXPECT_EQ(log[0], 2);
}

TEST_F(LogFiles, AFilePastTwoMillionBytesIsClosedAfterItsBlock)
{
    SetUpDevice();
    ASSERT_TRUE(ModMonitoring::CreateLogFile(1));
    ModMonitoring::MonitoringState[1].LogOpen = -1;
    QFile f(ModMonitoring::LogFilePath[1]);
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Brings the file to 16 + 130 * 15360 = 1996816 bytes, just under two million. The next block
    // takes it to 2012176, so the limit is crossed by a whole block and the file is closed after
    // it, not in the middle.
    f.write(QByteArray(130 * 15360, '\0'));
    f.close();
    ModMonitoring::AppendLogRecords(1);
    EXPECT_EQ(QFileInfo(ModMonitoring::LogFilePath[1]).size(), 2012176);
    EXPECT_EQ(ModMonitoring::MonitoringState[1].LogOpen, 0);
}

TEST_F(LogFiles, ABlockTheDiskTakesInPartIsCutOffAndTheLoggingStopsWithAMessage)
{
    SetUpDevice();
    ModVar::DeviceConn[1].DeviceName = "STAGE LEFT";
    // With 5000 bytes free the disk takes part of the block, with none free it takes nothing; both
    // must leave the same file and the same message.
    for (const qint64 room : {qint64(5000), qint64(0)}) {
        SCOPED_TRACE(room);
        QByteArray log;
        Dialogs::Scripted boxes;
        QString name;
        {
            FullDisk disk;
            AppPaths::SetAppFolder(disk.filePath(QString()));
            ASSERT_TRUE(ModMonitoring::CreateLogFile(1));
            // Logging has to be enabled and open beforehand, otherwise the zeros checked at the
            // end would prove nothing.
            ModMonitoring::MonitoringState[1] = {-1, -1};
            // The 60th record completes the block and writes it without a flush. The disk is
            // filled after that, so the failure hits the second block alone.
            for (int r = 0; r < 60; ++r)
                FeedRecord(480 * r);
            const QString path = ModMonitoring::LogFilePath[1];
            name = QFileInfo(path).fileName();
            ASSERT_EQ(QFileInfo(path).size(), 16 + 15360);
            disk.FillLeaving(room, path);
            for (int r = 60; r < 120; ++r)
                FeedRecord(480 * r);
            // Read while the FullDisk still exists, since the checks come after its scope has
            // ended. The application folder is pointed back at the test's own for the same reason.
            log = Read(path);
            AppPaths::SetAppFolder(folder.path());
        }
        // The first block whole, nothing of the second: every record where a reader looks for it.
        ASSERT_EQ(log.size(), 16 + 15360);
        EXPECT_EQ(RecordCount(log), 60);
        // Record 59 starts at 16 + 59 * 256 and its last slot must hold 28320 + 360 = 28680, which
        // shows that the cut did not reach into the first block.
        EXPECT_EQ(ModFileLog::DecodeRecord(reinterpret_cast<const uint8_t*>(log.constData()) + 16 + 59 * 256).Time[3],
                  uint32_t(480 * 59 + 360));
        EXPECT_EQ(ModMonitoring::MonitoringState[1].Enabled, 0);
        EXPECT_EQ(ModMonitoring::MonitoringState[1].LogOpen, 0);
        ASSERT_EQ(boxes.texts(), QStringList{"Error, can't write the log file " + name +
                                             "\r\nThe monitoring of STAGE LEFT has stopped."});
        EXPECT_EQ(boxes.shown[0].title, "Log File");
    }
}

// A log deleted while logging is started again with its header; a disk with no room for that
// header stops the logging with the same message as a block it does not take, and no empty log.
TEST_F(LogFiles, ADeletedLogThatCannotBeStartedAgainStopsTheLoggingWithAMessage)
{
    SetUpDevice();
    ModVar::DeviceConn[1].DeviceName = "STAGE LEFT";
    Dialogs::Scripted boxes;
    QString path;
    // Starts as true so that the check below fails if the block is left before the file has been
    // looked for.
    bool left = true;
    {
        FullDisk disk;
        AppPaths::SetAppFolder(disk.filePath(QString()));
        ASSERT_TRUE(ModMonitoring::CreateLogFile(1));
        ModMonitoring::MonitoringState[1] = {-1, -1};
        path = ModMonitoring::LogFilePath[1];
        // The order matters: the log is removed first and the space filled afterwards, so the room
        // freed by the removal is used up as well.
        ASSERT_TRUE(QFile::remove(path));
        disk.Fill();
        for (int r = 0; r < 60; ++r)
            FeedRecord(480 * r);
        left = QFileInfo::exists(path);
        AppPaths::SetAppFolder(folder.path());
    }
    EXPECT_FALSE(left);
    EXPECT_EQ(ModMonitoring::MonitoringState[1].Enabled, 0);
    EXPECT_EQ(ModMonitoring::MonitoringState[1].LogOpen, 0);
    EXPECT_EQ(boxes.texts(), QStringList{"Error, can't write the log file " + QFileInfo(path).fileName() +
                                         "\r\nThe monitoring of STAGE LEFT has stopped."});
}

// The count follows the slot-3 times and stops where one is lower than the one before. The record
// ahead of the drop is left out too: with 1920 followed by 100, records 0 to 3 count and the one
// at 1920 does not.
TEST_F(LogFiles, RecordCountTable)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> slot3;   // slot-3 time stamp per record
        int extraBytes;
        int count;
    };
    const std::vector<Case> cases = {
        {"header only", {}, 0, 0},
        {"a trailing partial record is ignored", {}, 128, 0},
        {"one record and a partial one", {360}, 200, 1},
        {"a drop leaves out the record before it", {0, 480, 960, 1440, 1920, 100}, 0, 4},
        {"a drop at record 1 leaves none", {500, 100}, 0, 0},
        {"equal stamps do not stop", {5, 5, 5}, 0, 3},
    };
    for (const Case& c : cases) {
        LogBytes log;
        for (uint32_t t : c.slot3) {
            const int r = log.AddRecord(2025, 1, 1, 0, 0, 0, 0);
            // AddRecord has put 360 in slot 3 of each record; this replaces it with the stamp of
            // the case and leaves the other three slots at their times.
            log.SetTime(r, 3, t);
        }
        log.bytes += QByteArray(c.extraBytes, '\0');
        EXPECT_EQ(RecordCount(log.bytes), c.count) << c.what;
    }
}

// Raw words are scaled and combined across slots. A sample's index is four times the record plus
// the slot, so index 3 is the last slot of the first record and index 4 the first of the second.
TEST_F(LogFiles, DecodedSamplesFollowTheFieldTable)
{
    LogBytes log;
    log.AddRecord(2025, 1, 1, 0, 0, 0, 0);
    // Current is stored in hundredths and split over two slots: 150 and 275 make 4.25 A, shown for
    // both samples of the pair. Power is split likewise, in tenths: 6000 and 4000 make 1000 W.
    log.SetWord(0, 0, 16, 150);                       // current part A 1.5 A
    log.SetWord(0, 1, 16, 275);                       // part B 2.75 A
    log.SetWord(0, 0, 18, 6000);
    log.SetWord(0, 1, 18, 4000);                      // 1000 W
    log.SetMains(0, 231, 230);                        // VAC 230
    // The top bit of a status byte is protection and the rest the temperature: 0x80 is protection
    // at 0 degrees, 0x2D is 45 degrees without protection.
    log.SetStatus(0, 2, 0, 0x80);
    log.SetStatus(0, 2, 1, 0x2D);
    log.SetStandby(0, 3, 2);
    log.SetWord(0, 1, 2, 1234);                       // level CH2 in slot 1
    // Its times go on from the first record, so it counts, and its zeros pull the minimum mains
    // value down to 0.
    log.AddRecord(2025, 1, 1, 0, 0, 1, 480);          // a second record, all zero values
    ASSERT_TRUE(log.Write(LogDir() + "a.log"));
    ASSERT_TRUE(ModFileLog::DecodeLogFile(LogDir() + "a.log", 0));
    ASSERT_EQ(ModFileLog::FileTimes.size(), 8u);
    const auto& v = ModFileLog::FileValues;
    EXPECT_EQ(v[1][0], 4.25f);
    EXPECT_EQ(v[1][1], 4.25f);
    EXPECT_EQ(v[0][0], 1000.0f);
    EXPECT_EQ(v[6][3], 230.0f);
    // Power over voltage times current: 1000 / (230 * 4.25) is 1.023, kept to two decimals.
    // Samples 2 and 3 have no current, and their factor is 0 instead of a division by zero.
    EXPECT_EQ(v[11][0], 1.02f);
    EXPECT_EQ(v[11][2], 0.0f);                        // no current in pair 1
    EXPECT_EQ(v[8][1], 12.34f);
    EXPECT_EQ(v[2][2], 0.0f);
    EXPECT_EQ(ModFileLog::FileProtection[0][2], 1.0f);
    EXPECT_EQ(v[3][2], 45.0f);
    EXPECT_EQ(ModFileLog::FileProtection[1][2], 0.0f);
    EXPECT_EQ(ModFileLog::FileStandby[3], 2.0f);
    EXPECT_EQ(ModFileLog::FileTimeMax, 480 + 360);
    EXPECT_EQ(ModFileLog::FileValueMax[0], 1000);
    EXPECT_EQ(ModFileLog::FileValueMin[6], 0);        // the second record's VAC
}

// Recognition has two levels: a log header with a record gets its Name filled, and ModelName is
// filled as well when the model is one the catalogue names. Model 42 passes the first level but
// not the second, and a header without records passes neither.
TEST_F(LogFiles, TheCatalogueAcceptsEveryLoggedModelAndNothingElse)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString model;        // expected ModelName; empty: not a log of any amplifier
        bool named;           // Name filled (a log header)
    };
    // Takes its LogBytes by value, so adding the record changes a copy and the caller gets the
    // finished bytes.
    auto withRecord = [](LogBytes b) {
        b.AddRecord(2025, 2, 3, 4, 5, 6, 0);
        return b.bytes;
    };
    QByteArray notLog = withRecord(LogBytes(35));
    notLog[0] = 7;
    const std::vector<Case> cases = {
        {"m35", withRecord(LogBytes(35)), "QTA8-6hRN", true},
        {"m37", withRecord(LogBytes(37)), "QTAX-4hRN", true},
        {"m42", withRecord(LogBytes(42)), "", true},
        {"short", LogBytes(35).bytes, "", false},
        {"notlog", notLog, "", false},
    };
    for (const Case& c : cases) {
        QFile f(LogDir() + c.name + ".log");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        const ModFileLog::LogFileInfo info = ModFileLog::ReadLogFileInfo(f.fileName(), c.name);
        EXPECT_EQ(info.ModelName, c.model) << c.name;
        EXPECT_EQ(!info.Name.isEmpty(), c.named) << c.name;
        if (!c.model.isEmpty()) {
            // The fields are zero-padded: February 3rd, 04:05:06, joins to 02, 03, 04, 05 and 06
            // after the year.
            EXPECT_EQ(info.Year + info.Month + info.Day + info.Hour + info.Minute + info.Second, "2025020304" "0506");
        }
    }
}

TEST_F(LogFiles, ADevicesLogsAreLoadedOldestFirstOnOneTimeLine)
{
    // A failed ASSERT in here leaves the lambda, not the test; the load that follows then fails
    // its own checks.
    auto write = [&](const QString& name, int m, int d, int h, int mi, int records, uint8_t model = 35) {
        LogBytes log(model);
        for (int r = 0; r < records; ++r)
            log.AddRecord(2025, m, d, h, mi, 0, uint32_t(480 * r));
        ASSERT_TRUE(log.Write(LogDir() + name));
    };
    write("b.log", 3, 1, 0, 1, 2);
    // Written after b.log although it starts earlier, and across a month end: from 23:59 on
    // February 28th to 00:01 on March 1st is two minutes in 2025, hence the 120000 ms below.
    write("a.log", 2, 28, 23, 59, 3);
    write("dup.log", 3, 1, 0, 1, 5);                 // same start as b: only one is kept
    write("other.log", 2, 1, 0, 0, 2, 36);           // another model
    ModFileLog::PlotSourceLive = 0;
    ASSERT_TRUE(ModFileLog::LoadDeviceLogs("QTA8-6hRN", "001A60E00001"));
    ASSERT_EQ(ModFileLog::SessionStartTimes.size(), 2u);
    EXPECT_EQ(ModFileLog::SessionStartTimes[1], 120000);
    EXPECT_EQ(ModFileLog::CurrentLogInfo.Day, "28");
    // Either of the two logs with the same start may be the one kept, so the expected length
    // follows the name found: 2 records for b, 5 for dup.
    const size_t second = ModFileLog::LogFileList[1].Name == "b" ? 2 : 5;
    EXPECT_EQ(ModMonitoring::LogTimes.size(), 4 * (3 + second));
    // The first log's 3 records take points 0 to 11, so point 12 opens the second session, at that
    // session's start time.
    EXPECT_EQ(ModMonitoring::LogTimes[12], 120000);

    ModFileLog::BuildSessionRanges();
    ASSERT_EQ(ModFileLog::SessionRanges.size(), 2u);
    EXPECT_EQ(ModFileLog::SessionRanges[0].LastPoint, 11);
    EXPECT_EQ(ModFileLog::SessionRanges[1].FirstPoint, 12);
    // A freshly built range has found no point yet, which is marked by -1 because 0 is a real
    // point.
    EXPECT_EQ(ModFileLog::SessionRanges[1].LastFound, -1);

    EXPECT_FALSE(ModFileLog::LoadDeviceLogs("QTA8-6hRN", "FFFFFFFFFFFF"));
}

TEST_F(LogFiles, AnEmptyFolderListsNo)
{
    // Called for its side effect: the folder must exist and be empty. The list then holds the
    // single entry NO instead of no entries.
    LogDir();
    EXPECT_EQ(ModFileLog::ListLogFiles(), QStringList{"NO"});
    EXPECT_FALSE(ModFileLog::LoadDeviceLogs("QTA8-6hRN", "001A60E00001"));
}

TEST(LogDates, MonthLengthsAndTimeTexts)
{
    EXPECT_EQ(ModFileLog::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(ModFileLog::DaysInMonth(2100, 2), 29);   // kept: every fourth year from 2024
    EXPECT_EQ(ModFileLog::DaysInMonth(2025, 2), 28);
    // A month outside 1 to 12 is answered with 30 instead of failing.
    EXPECT_EQ(ModFileLog::DaysInMonth(2025, 13), 30);

    ModFileLog::LogFileInfo info;
    // Half a minute before the year ends, so that adding 61.234 s has to carry through minute,
    // hour, day, month and year.
    info.Year = "2024", info.Month = "12", info.Day = "31", info.Hour = "23", info.Minute = "59", info.Second = "30";
    struct Case {
        double ms;
        const char* text;
    };
    // The digits after the point are whole hundredths without a leading zero: 50 ms is 5
    // hundredths and prints as .5, 234 ms prints as .23, and the 5 ms left over from 1005 print as
    // .0.
    for (const Case& c : std::vector<Case>{{61234, "2025/01/01 00:00:31.23"},
                                           {50, "2024/12/31 23:59:30.5"},
                                           {1005, "2024/12/31 23:59:31.0"}})
        EXPECT_EQ(ModFileLog::FormatLogTime(c.ms, info), c.text) << c.ms;
}

TEST_F(LogFiles, ExportWritesTheHeaderAndFourLinesPerRecordUpToTheFirstWithoutMains)
{
    LogBytes log;
    for (int r = 0; r < 4; ++r) {
        log.AddRecord(2024, 12, 31, 23, 59, 30, uint32_t(480 * r));
        // The last record gets mains of 0 and 1, which count as no mains, so the export ends ahead
        // of it and three of the four records are written.
        log.SetMains(r, r == 3 ? 0 : 230, r == 3 ? 1 : 230);
        log.SetCurrentPower(r, 425, 5000);
    }
    log.SetStandby(1, 2, 1);
    log.SetStandby(1, 3, 2);
    log.SetStatus(0, 0, 2, 0x80 | 40);
    const QString logPath = LogDir() + "QTA8-6hRN_x.log";
    ASSERT_TRUE(log.Write(logPath));
    const ModFileLog::LogFileInfo info = ModFileLog::ReadLogFileInfo(logPath, "QTA8-6hRN_x.log");
    const QString textPath = folder.path() + "/out.txt";
    ASSERT_TRUE(ModFileLog::ExportLogToText(logPath, textPath, "out.log", info));

    const QStringList lines = QString::fromLatin1(Read(textPath)).split("\r\n");
    // 13 heading lines, 3 records of four lines each, and the empty piece that split returns after
    // the final line end.
    ASSERT_EQ(lines.size(), 13 + 12 + 1);          // the last line ends with CR LF too
    EXPECT_EQ(lines[0].size(), 212);
    EXPECT_EQ(lines[5], "// Device: QTA8-6hRN Unique ID: 001A60E00001");
    EXPECT_EQ(lines[6], "// Log file: out.txt");
    EXPECT_EQ(lines[7], "// Created: 2024/12/31 23.59.30");
    EXPECT_EQ(lines[10], " ");
    EXPECT_TRUE(lines[11].startsWith("TIME\t\t\tCurrent\tPower\tVAC   \tPF\tLevel1\t"));
    EXPECT_TRUE(lines[12].startsWith("yyyy/mm/dd h:m:s:\t\t[A]    \t[W]  \t[Vrms]\t  \t[Vrms]\t"));
    // Two parts of 425 make 8.5 A and two of 5000 make 1000 W; 1000 / (230 * 8.5) is 0.51. The
    // third channel's status 0x80 | 40 shows as 40 among the temperatures and as ON among the
    // protections.
    EXPECT_EQ(lines[13], "2024/12/31 23:59:30.0\t8.5\t1000\t230\t0.51\t0\t0\t0\t0\t0\t0\t40\t0\tOFF\tOFF\tON\tOFF\t");
    EXPECT_EQ(lines[13].count('\t'), 17);
    EXPECT_EQ(lines[19], "2024/12/31 23:59:30.72\t-------- STANDBY ---------");
    EXPECT_EQ(lines[20].count('\t'), 17);           // standby byte 2 is a data line
    EXPECT_TRUE(lines[25].isEmpty());
}

TEST_F(LogFiles, AFailedExportSaysFalseAndLeavesNoFile)
{
    const QString logPath = LogDir() + "a.log";
    ASSERT_TRUE(OneRecordLog(logPath));
    const ModFileLog::LogFileInfo info = ModFileLog::ReadLogFileInfo(logPath, "a.log");
    EXPECT_FALSE(ModFileLog::ExportLogToText(logPath, folder.path() + "/missing/out.txt", "out.log", info));
    EXPECT_FALSE(QFile::exists(folder.path() + "/missing/out.txt"));
    {
        // A full disk: the text exported before stays whole.
        FullDisk disk;
        // An earlier export under the same name, so that the failure can be seen to leave it alone
        // instead of emptying it first.
        ASSERT_TRUE(disk.Put("a.txt", "exported before"));
        disk.Fill();
        EXPECT_FALSE(ModFileLog::ExportLogToText(logPath, disk.filePath("a.txt"), "a.txt", info));
        EXPECT_EQ(disk.Contents("a.txt"), QByteArray("exported before"));
    }
    // A header-only log: nothing to export, no file made.
    ASSERT_TRUE(LogBytes().Write(LogDir() + "empty.log"));
    // The info here belongs to the other log, so the refusal has to come from the contents of the
    // file being exported.
    EXPECT_FALSE(ModFileLog::ExportLogToText(LogDir() + "empty.log", folder.path() + "/e.txt", "e.log", info));
    EXPECT_FALSE(QFile::exists(folder.path() + "/e.txt"));
}

TEST_F(LogFiles, TheExportWindowKeepsFolderAndNameApartWhateverTheyHold)
{
    // Names and folders holding the text a joined path was once split at.
    QDir().mkpath(LogDir() + "site___A");
    const QString logPath = LogDir() + "site___A/QTA8___6.log";
    ASSERT_TRUE(OneRecordLog(logPath));
    QDir().mkpath(folder.path() + "/out___put");
    const QString textPath = folder.path() + "/out___put/a___b.txt";

    FrmExportLogFile window;
    Dialogs::Scripted boxes;
    // The answers are used in order: the first dialog picks the log to read, the second the text
    // file to write.
    boxes.files = {Dialogs::FileChoice{logPath, "QTA8___6.log"}, Dialogs::FileChoice{textPath, "a___b.txt"}};
    window.BrowserClick();
    EXPECT_EQ(window.LogFileCaption(), "QTA8___6.log");
    // Choosing a log is what makes SAVE AS available, so the browse step has to come first.
    ASSERT_TRUE(window.SaveAsEnabled());
    window.SaveAsClick();
    EXPECT_EQ(boxes.texts(), QStringList{"Done txt file"});
    ASSERT_EQ(boxes.fileRequests.size(), 2u);
    // The proposed name is the log's own with its ending changed to txt; the underscores inside it
    // must come through whole.
    EXPECT_EQ(boxes.fileRequests[1].fileName, "QTA8___6.txt");
    const QStringList lines = QString::fromLatin1(Read(textPath)).split("\r\n");
    ASSERT_GT(lines.size(), 6);
    EXPECT_EQ(lines[6], "// Log file: a___b.txt");
}

TEST_F(LogFiles, ChosenFilesAreChecked)
{
    ASSERT_TRUE(LogBytes().Write(LogDir() + "h.log"));
    EXPECT_EQ(ModFileLog::CheckChosenLog(LogDir() + "h.log"), ModFileLog::ChosenLog::Empty);
    LogBytes other;
    // A whole record follows, so the first header byte alone makes this the wrong format and not
    // an empty log.
    other.bytes[0] = 1;
    other.AddRecord(2025, 1, 1, 0, 0, 0, 0);
    ASSERT_TRUE(other.Write(LogDir() + "o.log"));
    EXPECT_EQ(ModFileLog::CheckChosenLog(LogDir() + "o.log"), ModFileLog::ChosenLog::WrongFormat);
    // One byte past the header is enough for this check: it tells an empty log from one with
    // content and does not ask for a whole record.
    QByteArray seventeen = LogBytes().bytes + "x";
    QFile f(LogDir() + "s.log");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(seventeen);
    f.close();
    EXPECT_EQ(ModFileLog::CheckChosenLog(LogDir() + "s.log"), ModFileLog::ChosenLog::Ok);
    EXPECT_EQ(ModFileLog::CheckChosenLog(LogDir() + "none.log"), ModFileLog::ChosenLog::Unreadable);
}

// The export window opened by the main window's tool bar is worked as a user works it: every
// button by a click where it shows, and again by the keyboard alone (Tab to it, Space or Enter).
TEST(ExportWindow, EveryButtonTakesItsClickAndItsKey)
{
    EmulatorHarness h;
    ControlProgram program(h);
    MDIFrmMain* main = program.Start();
    ASSERT_NE(main, nullptr);
    const QString logs = AppPaths::Resolve(QStringLiteral("\\Log"));
    QDir().mkpath(logs);
    LogBytes log;
    log.AddRecord(2025, 1, 1, 0, 0, 0, 0);
    log.SetMains(0, 230, 230);
    ASSERT_TRUE(log.Write(logs + "/a.log"));

    for (const bool byKeys : {false, true}) {
        SCOPED_TRACE(byKeys ? "keys" : "clicks");
        const QString text = QDir(h.AppFolder()).filePath(byKeys ? "keys.txt" : "clicks.txt");
        Dialogs::Scripted boxes;
        boxes.files = {Dialogs::FileChoice{logs + "/a.log", "a.log"}, Dialogs::FileChoice{text, "a.txt"}};
        QString chosenCaption;
        bool done = false;
        // The click that opens the export window does not return until that window closes, so the
        // work inside it is done by this timer, which keeps firing in the modal window's own event
        // loop.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* window = QApplication::activeModalWidget();
            if (!window || !window->isVisible() || done)
                return;
            // Set before the buttons are pressed, with the timer stopped as well, so that a tick
            // arriving while a press is handled cannot start the sequence again.
            done = true;
            watch.stop();
            QWindow* handle = window->windowHandle();
            const auto button = [&](const QString& caption) {
                for (UCButton* b : window->findChildren<UCButton*>())
                    if (b->CaptionText() == caption)
                        return b;
                return static_cast<UCButton*>(nullptr);
            };
            const auto press = [&](const QString& caption, int tabs) {
                UCButton* b = button(caption);
                ASSERT_NE(b, nullptr) << caption.toStdString();
                if (!byKeys) {
                    // Sent to the native window at the button's position, not to the button
                    // itself, so a button that is covered or misplaced misses its click.
                    QTest::mouseClick(handle, Qt::LeftButton, {}, b->mapTo(window, b->rect().center()));
                    return;
                }
                for (int i = 0; i < tabs; ++i)
                    QTest::keyClick(handle, Qt::Key_Tab);
                // Proves the tab order before the key is sent; otherwise Space could work another
                // button and the outcome would be hard to read.
                EXPECT_EQ(QApplication::focusWidget(), b) << caption.toStdString();
                QTest::keyClick(handle, caption == "CLOSE" ? Qt::Key_Return : Qt::Key_Space);
            };
            press("Browser..", 0);   // the first button has the focus when the window opens
            chosenCaption = static_cast<FrmExportLogFile*>(window)->LogFileCaption();
            press("SAVE AS", 1);
            press("CLOSE", 1);
            // Closes the window by force after recording the failure, because the opening click
            // would otherwise wait for ever and hang the run.
            if (window->isVisible()) {
                ADD_FAILURE() << "CLOSE left the window open";
                window->close();
            }
        });
        watch.start(10);
        // Blocks until the export window is gone, so the checks after it see the finished result.
        QTest::mouseClick(main->findChild<ClickLabel*>("ImageButton8"), Qt::LeftButton);
        EXPECT_TRUE(done);
        EXPECT_EQ(chosenCaption, "a.log");
        EXPECT_EQ(boxes.fileRequests.size(), 2u);
        EXPECT_EQ(boxes.texts(), QStringList{"Done txt file"});
        EXPECT_TRUE(QFile::exists(text));
    }
}

} // namespace
