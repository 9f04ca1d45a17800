#include "TickFixture.h"

#include "control/device/ModCommon.h"
#include "control/device/ModRxTx.h"
#include "control/monitoring/ModFileLog.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "support/FullDisk.h"
#include "platform/TickClock.h"
#include "tools/emulator/StatusAndMonitoring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

using ModMonitoringTick::TimerMonitoringTimer;

class MonitoringTick : public TickFixture {
protected:
    // Pages answer with their number in byte 0 and a marker in byte 35.
    static void NumberPages(EmulatorHarness::Device& dev)
    {
        dev.amp->With([](auto& s) {
            for (int p = 0; p < 4; ++p) {
                QByteArray page(36, '\0');
                page[0] = char(p);
                page[35] = char(0xA0 + p);
                if (p == 0)
                    page[28] = char(0xFF), page[29] = char(0xFE);   // mains word 65534: raised by 5, wraps to 3
                Emulator::SetMonitoringPage(s, p, page);
            }
        });
    }
    static QStringList LogFiles(const EmulatorHarness& h)
    {
        return QDir(h.AppFolder() + "/Log").entryList({"*.log"}, QDir::Files);
    }
    TickClock::Manual clock{5000};   // the system's tick count, run by hand
    uint32_t& now = clock.now;
};

TEST_F(MonitoringTick, PagesCycleAndFourOfThemMakeOneLogRecord)
{
    auto& dev = harness->AddLan(1, 35);
    NumberPages(dev);
    ModCommon::UniqueIdBytes[1] = {0, 0x1A, 0x60, 0xE0, 0, 1};
    ModVar::InfoByte(1, InfoField::Standby) = 1;
    ModRxTx::StatusReplies[1][73] = 0x80;
    ModRxTx::StatusReplies[1][74] = 0x80 | 40;
    ModMonitoring::MonitoringState[1].Enabled = -1;

    for (int tick = 0; tick < 8; ++tick) {
        EXPECT_EQ(TimerMonitoringTimer(), 120);
        now += 120;
    }

    // Pages back to back, with no status poll between them: the first record's four pages are
    // shown in step by an identify before the next page is asked for; the second record's wait.
    std::vector<int> pages;
    for (const QByteArray& f : TakeFrames(dev)) {
        if (uint8_t(f[3]) == CmdIdentify) {
            pages.push_back(-1);
            continue;
        }
        EXPECT_EQ(uint8_t(f[3]), 0x50);
        pages.push_back(f[4]);
        EXPECT_EQ(f.mid(5, 7), QByteArray(7, '\0'));
    }
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 3, -1, 0, 1, 2, 3}));
    EXPECT_EQ(ModMonitoring::MonitoringState[1].LogOpen, -1);
    EXPECT_EQ(ModMonitoring::MonitoringRecordIndex[1], 1);
    EXPECT_EQ(ModMonitoringTick::HeldPages[1].size(), 4u);

    const QStringList files = LogFiles(*harness);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith("QTA8-6hRN_001A60E00001_")) << files[0].toStdString();

    // Monitoring switched off: the next tick shows the held pages in step, keeps them and
    // flushes the block, partial records included.
    ModMonitoring::MonitoringState[1].Enabled = 0;
    TimerMonitoringTimer();
    EXPECT_EQ(ModMonitoring::MonitoringState[1].LogOpen, 0);
    EXPECT_EQ(ModMonitoring::MonitoringRecordIndex[1], 0);
    EXPECT_EQ(dev.amp->Recorder().Codes(), std::vector<uint8_t>{CmdIdentify});
    QFile file(harness->AppFolder() + "/Log/" + files[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    ASSERT_EQ(log.size(), 16 + 60 * 256);
    EXPECT_EQ(log.left(8).toHex(), QByteArray::fromHex("0223001a60e00001").toHex());

    const QByteArray second = log.mid(16 + 256, 256);
    EXPECT_EQ(uint8_t(second[7]), 1);
    for (int p = 0; p < 4; ++p) {
        const QByteArray slot = second.mid(24 + 48 * p, 48);
        const uint32_t elapsed = (uint8_t(slot[0]) << 24) | (uint8_t(slot[1]) << 16) | (uint8_t(slot[2]) << 8) | uint8_t(slot[3]);
        EXPECT_EQ(elapsed, uint32_t((4 + p) * 120)) << p;
        EXPECT_EQ(slot.mid(4, 4).toHex(), QByteArray::fromHex("8028").append(2, '\0').toHex());
        EXPECT_EQ(uint8_t(slot[8]), p);
        // Page 0's last word is a mains reading (raised by 5); page 3 keeps bytes 0..27 only.
        EXPECT_EQ(uint8_t(slot[8 + 35]), p == 0 ? 0xA5 : p == 3 ? 0 : 0xA0 + p);
        EXPECT_EQ(uint8_t(slot[47]), 1);
    }
    EXPECT_EQ(second.mid(24 + 8 + 28, 2).toHex(), "0003");
    QByteArray pending(256, '\0');   // the record being filled when flushed: only its index
    pending[7] = 2;
    EXPECT_EQ(log.mid(16 + 512, 256), pending);
}

// With the status poll between two ticks the pages are shown in step by it: each is kept on the
// next tick, and the check costs no exchange at all.
TEST_F(MonitoringTick, TheStatusPollBetweenTicksKeepsEachPageWithoutAnExchangeOfItsOwn)
{
    auto& dev = harness->AddLan(1, 35);
    NumberPages(dev);
    ModMonitoring::MonitoringState[1].Enabled = -1;
    for (int tick = 0; tick < 9; ++tick) {
        TimerMonitoringTimer();
        EXPECT_EQ(ModMonitoringTick::HeldPages[1].size(), 1u) << tick;   // this tick's page only
        ModMainTick::TimerVuMeterTimer();
        now += 120;
    }
    const auto codes = dev.amp->Recorder().Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CmdMonitoringPage), 9);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CmdStatus), 9);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CmdIdentify), 0);
    EXPECT_EQ(ModMonitoring::MonitoringRecordIndex[1], 2);
}

TEST_F(MonitoringTick, SixtyRecordsAreAppendedAsOneBlock)
{
    auto& dev = harness->AddLan(1, 35);
    ModMonitoring::MonitoringState[1].Enabled = -1;
    // The 241st tick keeps the 60th record before it asks for the next page.
    for (int tick = 0; tick < 241; ++tick)
        TimerMonitoringTimer();
    const auto codes = dev.amp->Recorder().Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CmdMonitoringPage), 241);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CmdIdentify), 60);
    const QStringList files = LogFiles(*harness);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(QFile(harness->AppFolder() + "/Log/" + files[0]).size(), 16 + 15360);
    EXPECT_EQ(ModMonitoring::MonitoringRecordIndex[1], 0);

    // Off-line: the next tick writes what is pending.
    ModVar::DeviceConn[1].OnLine = 0;
    TimerMonitoringTimer();
    EXPECT_EQ(QFile(harness->AppFolder() + "/Log/" + files[0]).size(), 16 + 2 * 15360);
}

TEST_F(MonitoringTick, FailedLogCreationStopsTheTickAndDisablesTheDevice)
{
    auto& a = harness->AddLan(1, 35);
    auto& b = harness->AddLan(2, 35);
    QFile blocker(harness->AppFolder() + "/Log");   // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ModMonitoring::MonitoringState[1].Enabled = -1;
    ModMonitoring::MonitoringState[2].Enabled = -1;
    Dialogs::Scripted boxes;

    EXPECT_EQ(TimerMonitoringTimer(), ModMonitoringTick::KeepInterval);
    ASSERT_EQ(boxes.texts(), QStringList{"Error, can't create a log file"});
    EXPECT_EQ(boxes.shown[0].title, "Log File");
    EXPECT_EQ(ModMonitoring::MonitoringState[1].Enabled, 0);
    EXPECT_TRUE(a.amp->Frames().empty());
    EXPECT_TRUE(b.amp->Frames().empty());   // waits for the next tick
}

// A disk without room for a new log's header is told as the monitoring starts, and leaves no
// empty log behind that looks created.
TEST_F(MonitoringTick, ADiskWithoutRoomForTheHeaderIsToldAndLeavesNoLog)
{
    harness->AddLan(1, 35);
    FullDisk disk;
    AppPaths::SetAppFolder(disk.filePath(QString()));
    ASSERT_TRUE(QDir().mkpath(disk.filePath("Log")));
    disk.Fill();
    ModMonitoring::MonitoringState[1].Enabled = -1;
    Dialogs::Scripted boxes;

    EXPECT_EQ(TimerMonitoringTimer(), ModMonitoringTick::KeepInterval);
    EXPECT_EQ(boxes.texts(), QStringList{"Error, can't create a log file"});
    EXPECT_EQ(ModMonitoring::MonitoringState[1].Enabled, 0);
    EXPECT_EQ(ModMonitoring::MonitoringState[1].LogOpen, 0);
    EXPECT_TRUE(QDir(disk.filePath("Log")).entryList({"*.log"}, QDir::Files).isEmpty());
    AppPaths::SetAppFolder(harness->AppFolder());
}

// A log closed while it holds the 60th record's last page: the held page completes the block,
// which the full disk refuses; the user is told once, and no further block is tried.
TEST_F(MonitoringTick, ABlockTheDiskRefusesAsTheLogClosesIsToldOnce)
{
    harness->AddLan(1, 35);
    FullDisk disk;
    AppPaths::SetAppFolder(disk.filePath(QString()));
    ModMonitoring::MonitoringState[1].Enabled = -1;
    for (int tick = 0; tick < 240; ++tick)   // the last one asks for the 60th record's page 3
        TimerMonitoringTimer();
    ASSERT_EQ(ModMonitoringTick::HeldPages[1].size(), 4u);
    ASSERT_EQ(ModMonitoring::MonitoringRecordIndex[1], 59);
    const QString log = ModMonitoring::LogFilePath[1];
    disk.Fill();
    Dialogs::Scripted boxes;

    ModMonitoring::SwitchMonitoring(1, false);
    TimerMonitoringTimer();
    EXPECT_EQ(boxes.texts(), QStringList{"Error, can't write the log file " + QFileInfo(log).fileName()
                                         + "\r\nThe monitoring of " + ModVar::DeviceConn[1].DeviceName + " has stopped."});
    EXPECT_EQ(ModMonitoring::MonitoringState[1].LogOpen, 0);
    EXPECT_EQ(QFile(log).size(), ModMonitoring::HeaderBytes);
    AppPaths::SetAppFolder(harness->AppFolder());
}

// A box that runs the timer again while it is up, as a modal box's event loop does.
class ReenteringBoxes : public Dialogs::Provider {
public:
    ReenteringBoxes() : previous_(Dialogs::CurrentProvider()) { Dialogs::SetProvider(this); }
    ~ReenteringBoxes() override { Dialogs::SetProvider(previous_); }
    int boxes = 0;
    std::vector<int> nested;
    int message(const Dialogs::MessageRequest&) override
    {
        ++boxes;
        nested.push_back(TimerMonitoringTimer());
        return Dialogs::Ok;
    }
    std::optional<Dialogs::FileChoice> file(const Dialogs::FileRequest&) override { return std::nullopt; }

private:
    Dialogs::Provider* previous_;
};

TEST_F(MonitoringTick, ATickRunningUnderItsBoxIsNotEnteredAgain)
{
    harness->AddLan(1, 35);
    harness->AddLan(2, 35);
    QFile blocker(harness->AppFolder() + "/Log");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ModMonitoring::MonitoringState[1].Enabled = -1;
    ModMonitoring::MonitoringState[2].Enabled = -1;
    ReenteringBoxes boxes;
    TimerMonitoringTimer();
    EXPECT_EQ(boxes.boxes, 1);
    EXPECT_EQ(boxes.nested, std::vector<int>{ModMonitoringTick::KeepInterval});
    TimerMonitoringTimer();                 // the next tick: device 2's turn, one more box
    EXPECT_EQ(boxes.boxes, 2);
    EXPECT_EQ(ModMonitoring::MonitoringState[2].Enabled, 0);
}

TEST_F(MonitoringTick, LogNameFromOutsideCannotLeaveTheLogFolder)
{
    ModVar::DeviceConn[3].Model = 35;
    ModVar::DeviceConn[3].UniqueId = "../../etc/x";
    const QString name = ModMonitoring::LogFileName(3, 2025, 2, 3, 4, 5, 6);
    EXPECT_FALSE(name.contains('/'));
    EXPECT_FALSE(name.startsWith('.'));
    ModVar::DeviceConn[3].UniqueId = "001A60E00001";
    EXPECT_EQ(ModMonitoring::LogFileName(3, 2025, 2, 3, 4, 5, 6), "QTA8-6hRN_001A60E00001_20250203_040506.log");
}

TEST_F(MonitoringTick, ButtonPictureChangesOnlyWithTheState)
{
    SeenMainWindow main;
    const std::vector<int>& pictures = main.monitoringPictures;
    TimerMonitoringTimer();
    TimerMonitoringTimer();
    ModMonitoring::MonitoringWindowOpened();
    TimerMonitoringTimer();
    TimerMonitoringTimer();
    EXPECT_EQ(pictures, (std::vector<int>{0, 2}));
}

TEST_F(MonitoringTick, ButtonOffersTheLogFilesWhenNothingCanBeMonitored)
{
    Dialogs::Scripted boxes;
    SeenMainWindow main;
    auto plots = [&] { return main.monitoringPlots; };

    boxes.answers = {Dialogs::No};
    ModMonitoringTick::ImageBtnMonitoringClick();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Can't open the Monitoring, Device list is empty.\r\nDo you want to show log files?");
    EXPECT_EQ(plots(), 0);

    ModVar::DeviceConn[1].Listed = -1;
    ModCommon::FwMonitoring[1] = 0;
    boxes.answers = {Dialogs::Yes};
    ModMonitoringTick::ImageBtnMonitoringClick();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, "Can't open the Monitoring.\r\nthe Monitoring is not available with the current fw.\r\n"
                                   "Do you want to show log files?");
    EXPECT_EQ(boxes.shown[1].style, Dialogs::YesNo);
    EXPECT_EQ(plots(), 1);
    EXPECT_EQ(ModFileLog::CurrentLogInfo.Year, "2024");
    EXPECT_EQ(ModFileLog::PlotSourceLive, 0);

    ModCommon::FwMonitoring[1] = -1;
    ModMonitoringTick::ImageBtnMonitoringClick();
    EXPECT_EQ(main.monitorWindows, 1);
    EXPECT_EQ(boxes.shown.size(), 2u);
}

// The emulated amplifier reports its monitoring as an amplifier does, decoded by the program:
// idle draw, mains and rails with their extremes about the live readings, output levels with
// their maxima once it plays and kept until a monitoring reset, and warm channels.
TEST_F(MonitoringTick, TheEmulatedAmplifierReportsLiveValuesWithTheirExtremes)
{
    namespace R = DeviceStatusReply;
    auto& dev = harness->AddLan(1, 35);
    ModVar::InfoByte(1, InfoField::Standby) = 0;   // powered on
    ModMonitoring::MonitoringState[1].Enabled = -1;
    // Whole records kept: the tick after the last page shows them in step.
    auto records = [&](int count) {
        for (int tick = 0; tick < 4 * count; ++tick) {
            TimerMonitoringTimer();
            now += 120;
        }
        ModMainTick::TimerVuMeterTimer();
        TimerMonitoringTimer();
    };
    auto outputs = [&](uint8_t meter) {
        for (int c = 0; c < 4; ++c)
            dev.amp->SetStatus(4 + R::OutputAfterProcess(c), meter);
    };
    const auto& v = ModMonitoring::MonitoringValueTable[1];
    auto extremesHold = [&] {
        EXPECT_GT(v[41], 0);                        // total input current
        EXPECT_GE(v[37], v[41]);                    // its maximum
        EXPECT_GT(v[42], 0);                        // total input power
        EXPECT_GE(v[39], std::floor(v[42]));
        EXPECT_GT(v[43], 0);                        // power factor
        EXPECT_LE(v[43], 1);
        EXPECT_NEAR(v[18], 230, 3);                 // mains, its maximum and minimum
        EXPECT_GE(v[19], v[18]);
        EXPECT_LE(v[20], v[18]);
        for (int k = 0; k < 2; ++k) {
            EXPECT_GT(v[size_t(12 + k)], 50) << k;   // rails, their maxima and minima
            EXPECT_GE(v[size_t(33 + k)], v[size_t(12 + k)]) << k;
            EXPECT_LE(v[size_t(35 + k)], v[size_t(12 + k)]) << k;
        }
        for (int c = 0; c < 4; ++c)
            EXPECT_GE(v[size_t(29 + c)], v[size_t(c)]) << c;   // output levels' maxima
    };

    records(2);
    extremesHold();
    const double idlePower = v[42];
    outputs(48);   // programme at 0 dBu on every output, as --signal plays
    records(2);
    extremesHold();
    for (int c = 0; c < 4; ++c) {
        EXPECT_GT(v[size_t(c)], 1) << c;
        EXPECT_GT(v[size_t(4 + c)], 0) << c;     // crest factor
    }
    EXPECT_GT(v[42], idlePower);
    outputs(0);    // silence: the maxima keep the programme's peaks
    records(1);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(v[size_t(c)], 0) << c;
        EXPECT_GT(v[size_t(29 + c)], 1) << c;
    }
    ModMonitoring::SendMonitoringReset(1, 255);
    records(1);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(v[size_t(29 + c)], 0) << c;
    extremesHold();

    ModMainTick::TimerVuMeterTimer();   // the status poll brings the channels' temperatures
    for (int c = 0; c < 4; ++c) {
        const uint8_t t = ModRxTx::StatusReplies[1][size_t(R::Temperature(c))];
        EXPECT_FALSE(R::TemperatureAlarm(t)) << c;
        EXPECT_GE(R::TemperatureDegrees(t), 25) << c;
        EXPECT_LE(R::TemperatureDegrees(t), 60) << c;
    }
}

} // namespace
