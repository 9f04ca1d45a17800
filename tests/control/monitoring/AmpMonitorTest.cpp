/*
 * Runs the monitoring window's logic against a recording view instead of a real window. A test
 * fills the device tables through List, calls the ModAmpMonitor entry that a user action or
 * incoming reading would reach, then checks what the view was told and what the module tables
 * hold. Those tables are shared module state, so a test sets them before the call that reads them.
 * The last two tests add an emulator harness, one for the log viewer's question and one to catch
 * the frames that the reset buttons send.
 */
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/monitoring/ModAmpMonitor.h"
#include "control/monitoring/ModFileLog.h"
#include "control/monitoring/ModMonitoring.h"
#include "platform/Dialogs.h"
#include "support/EmulatorHarness.h"
#include "support/WindowDoubles.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Stands in for the monitoring window: keeps the rows and what was shown.
class SeenMonitor : public ModAmpMonitor::View {
public:
    std::map<int16_t, ModAmpMonitor::RowState> rows;
    ModAmpMonitor::PanelTexts values;
    ModAmpMonitor::TemperatureMarks marks;
    QString title;
    std::vector<bool> channels34;
    std::vector<bool> viewLit;
    int16_t selected = -1;
    int closed = 0;

    void ShowValues(const ModAmpMonitor::PanelTexts& t) override { values = t; }
    void ShowTemperatures(const ModAmpMonitor::TemperatureMarks& m) override { marks = m; }
    void ShowChannels34(bool shown) override { channels34.push_back(shown); }
    void ShowTitle(const QString& t) override { title = t; }
    void AddRow(int16_t slot, bool enabled, const QString& name, const QString& ip, const QString&, bool online) override
    {
        rows[slot] = {true, enabled, online, name, ip};
    }
    // One call carries one changed field: text is used for the name and the address, value for the
    // enable and on-line flags, and the other argument is ignored.
    void ChangeRow(int16_t slot, int field, const QString& text, bool value) override
    {
        // Indexing makes the row when it is missing, so a change sent before any AddRow is still
        // recorded. Such a row keeps the default in its first RowState member, which AddRow sets
        // to true.
        auto& r = rows[slot];
        if (field == ModAmpMonitor::FieldEnable)
            r.enabled = value;
        else if (field == ModAmpMonitor::FieldStatus)
            r.online = value;
        else if (field == ModAmpMonitor::FieldName)
            r.name = text;
        else if (field == ModAmpMonitor::FieldIP)
            r.ip = text;
    }
    void RemoveRow(int16_t slot) override { rows.erase(slot); }
    void SelectRow(int16_t slot) override { selected = slot; }
    ModAmpMonitor::RowState Row(int16_t slot) const override
    {
        // A missing slot gives a default RowState. Using find keeps this const and, unlike
        // indexing, does not add a row that would upset the tests' row counts.
        const auto it = rows.find(slot);
        return it == rows.end() ? ModAmpMonitor::RowState{} : it->second;
    }
    void LightViewButton(bool lit) override { viewLit.push_back(lit); }
    void CloseWindow() override { ++closed; }
    // Declared last so that the members the view writes to are built before the window pointer is
    // registered.
    ViewRegistration<ModAmpMonitor::View> registration{ModAmpMonitor::Window, this};
};

// Fills the tables for one device but adds no row; rows appear when the module calls the view.
// Flags are -1 for yes and 0 for no. The slot must be a single digit for UniqueId to come out at
// twelve characters, as slot 3 gives 000000000003.
void List(int16_t d, int16_t model, bool online, bool supported = true)
{
    auto& c = ModVar::DeviceConn[size_t(d)];
    c.Listed = -1;
    c.OnLine = online ? -1 : 0;
    c.Model = model;
    c.DeviceName = QStringLiteral("Amp %1").arg(d);
    c.IpAddress = QStringLiteral("192.168.0.%1").arg(d);
    c.UniqueId = QStringLiteral("00000000000%1").arg(d);
    ModCommon::FwMonitoring[size_t(d)] = supported ? -1 : 0;
}

TEST(AmpMonitor, LoadListsTheDevicesAndShowsTheFirstWhenTheRememberedOneIsGone)
{
    SeenMonitor window;
    List(3, 35, true);
    List(5, 32, false);
    // Slot 9 is not listed, so Load has to fall back to the first listed device, slot 3.
    ModMonitoring::MonitorDevice = 9;
    ModAmpMonitor::Load();
    EXPECT_EQ(ModMonitoring::MonitoringWindowOpen, -1);
    EXPECT_EQ(window.rows.size(), 2u);
    EXPECT_EQ(ModMonitoring::MonitorDevice, 3);
    EXPECT_EQ(window.selected, 3);
    EXPECT_EQ(window.title, "MONITORING - DEVICE: Amp 3 - 192.168.0.3 - ON-LINE - 000000000003");
    EXPECT_EQ(window.values.PFTotal, "--");

    // An off-line device shows dashes and grey marks, and its title says so.
    ModAmpMonitor::ChangedSelection(5);
    EXPECT_TRUE(window.title.endsWith("OFF-LINE - 000000000005"));
    // The second byte holds a temperature of 40 and the first has its protection bit set, yet
    // neither may show for a device that is off-line.
    ModAmpMonitor::PrintMonitoringTemperature(5, {0x80, 0x80 | 40, 30, 0});
    EXPECT_EQ(window.marks.Temperature[1], "--");
    EXPECT_EQ(window.marks.ProtectionColour[0], ModAmpMonitor::ProtectionGrey);
    EXPECT_EQ(window.channels34.back(), false);      // model 32: two channels
}

TEST(AmpMonitor, ValuesShowOnlyWhileOnLineAndEnabled)
{
    SeenMonitor window;
    List(1, 35, true);
    ModMonitoring::MonitorDevice = 1;
    auto& v = ModMonitoring::MonitoringValueTable[1];
    // Each index feeds one panel text checked below: 0 the first output level, 4 and 5 the first
    // two crest factors, 12 a rail voltage, 18 VAC12 and 43 PFTotal. The zero at 4 is there to
    // show that a crest factor of zero becomes dashes.
    v[0] = 12.34, v[4] = 0, v[5] = 15.5, v[18] = 231, v[43] = 1.02, v[12] = 80.17;
    ModAmpMonitor::PrintMonitoring(1);
    EXPECT_EQ(window.values.OutLevel[0], "--");     // monitoring disabled
    EXPECT_EQ(window.rows[1].online, true);         // the row is brought in line
    EXPECT_EQ(window.rows[1].name, "Amp 1");
    // The readings stay as they were; this flag alone turns the dashes into numbers on the next
    // print.
    ModMonitoring::MonitoringState[1].Enabled = -1;
    ModAmpMonitor::PrintMonitoring(1);
    EXPECT_EQ(window.rows[1].enabled, true);
    EXPECT_EQ(window.values.OutLevel[0], "12.34");
    EXPECT_EQ(window.values.CrestFactor[0], "--");  // standby or protection
    EXPECT_EQ(window.values.CrestFactor[1], "15.5");
    EXPECT_EQ(window.values.VAC12, "231");
    EXPECT_EQ(window.values.PFTotal, "1.02");
    EXPECT_EQ(window.values.VRails[0], "80.17");
    EXPECT_EQ(window.channels34.back(), true);

    // Temperatures follow while on-line: 0x80 alone is protection without a temperature.
    ModAmpMonitor::PrintMonitoringTemperature(1, {0x80, 0x80 | 40, 30, 0});
    EXPECT_EQ(window.marks.Temperature[0], "--");
    EXPECT_EQ(window.marks.ProtectionColour[0], ModAmpMonitor::ProtectionRed);
    // The top bit is protection and the lower seven are the temperature: 0x80 | 40 is 168, which
    // shows as 40 in red, while a plain 30 shows as 30 in grey.
    EXPECT_EQ(window.marks.Temperature[1], "40");
    EXPECT_EQ(window.marks.ProtectionColour[1], ModAmpMonitor::ProtectionRed);
    EXPECT_EQ(window.marks.Temperature[2], "30");
    EXPECT_EQ(window.marks.ProtectionColour[2], ModAmpMonitor::ProtectionGrey);
}

TEST(AmpMonitor, EnablingNeedsMonitoringFirmware)
{
    SeenMonitor window;
    Dialogs::Scripted boxes;
    List(1, 35, true);
    List(2, 37, false, false);
    ModAmpMonitor::Load();

    // Enabling all passes over the device without monitoring firmware and shows no box; the box is
    // kept for a tick on that one device.
    ModAmpMonitor::EnableAllClick();
    EXPECT_EQ(ModMonitoring::MonitoringState[1].Enabled, -1);
    EXPECT_EQ(ModMonitoring::MonitoringState[2].Enabled, 0);
    EXPECT_TRUE(boxes.shown.empty());

    window.rows[2].enabled = true;                  // the user ticks the box
    ModAmpMonitor::ChangedEnabled(2, true);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Can't Enable");
    // The fake row was ticked by the test, so finding it cleared proves that the refusal is sent
    // back to the view and not just left out of the state table.
    EXPECT_FALSE(window.rows[2].enabled);
    EXPECT_EQ(ModMonitoring::MonitoringState[2].Enabled, 0);

    ModAmpMonitor::ChangedEnabled(1, false);
    EXPECT_EQ(ModMonitoring::MonitoringState[1].Enabled, 0);
}

TEST(AmpMonitor, RemovingTheShownDeviceShowsAnotherAndTheLastClosesTheWindow)
{
    SeenMonitor window;
    List(2, 35, true);
    List(4, 35, true);
    ModMonitoring::MonitorDevice = 2;
    ModAmpMonitor::Load();
    ModAmpMonitor::RemoveDevice(2);
    EXPECT_EQ(ModMonitoring::MonitorDevice, 4);
    EXPECT_EQ(window.selected, 4);
    EXPECT_EQ(window.rows.count(2), 0u);
    // The test unlists slot 2 itself, which leaves slot 4 as the last listed device. Its removal
    // then has no successor to show and closes the window.
    ModVar::DeviceConn[2].Listed = 0;
    ModAmpMonitor::RemoveDevice(4);
    EXPECT_EQ(window.closed, 1);
    EXPECT_EQ(ModMonitoring::MonitoringWindowOpen, 0);
}

TEST(AmpMonitor, ViewWithoutLogsAsksAndOpensAnEmptyViewer)
{
    EmulatorHarness h;
    SeenMonitor window;
    SeenMainWindow main;
    Dialogs::Scripted boxes;
    List(1, 35, true);
    ModMonitoring::MonitorDevice = 1;
    // One answer for each click: No must open no plot, Yes opens the viewer although there is no
    // log.
    boxes.answers = {Dialogs::No, Dialogs::Yes};
    ModAmpMonitor::ViewClick();
    EXPECT_EQ(boxes.texts(), QStringList{"Log file not found.\r\nDo you want to continue?"});
    EXPECT_EQ(main.monitoringPlots, 0);
    ModAmpMonitor::ViewClick();
    EXPECT_EQ(main.monitoringPlots, 1);
    EXPECT_EQ(ModFileLog::PlotSourceLive, 0);
    EXPECT_EQ(ModFileLog::CurrentLogInfo.ModelName, "Amp 1");
    EXPECT_EQ(ModMonitoring::LogTimes.size(), 2u);
    // The button is lit and put out again on each click, after the No as well as after the Yes.
    EXPECT_EQ(window.viewLit, (std::vector<bool>{true, false, true, false}));
}

TEST(AmpMonitor, ResetButtonsSendTheirFrames)
{
    EmulatorHarness h;
    auto& dev = h.AddLan(1, 35);
    ModMonitoring::MonitorDevice = 1;
    // Drops what the amplifier received while it was being added, so that each click below can be
    // held to exactly one frame.
    dev.amp->Recorder().Clear();
    struct Case {
        uint8_t what, mask;
    };
    // The mask depends on what is reset: 3 sets two bits, 63 six and 15 four, while 255 goes with
    // an empty mask.
    for (const Case& c : {Case{0, 3}, Case{1, 63}, Case{2, 63}, Case{4, 15}, Case{255, 0}}) {
        ModAmpMonitor::ResetClick(c.what);
        const auto frames = dev.amp->Frames();
        dev.amp->Recorder().Clear();
        ASSERT_EQ(frames.size(), 1u);
        const QByteArray& f = frames[0];
        EXPECT_EQ(uint8_t(f[3]), 0x51);
        EXPECT_EQ(uint8_t(f[4]), c.what);
        EXPECT_EQ(uint8_t(f[5]), c.mask);
        EXPECT_EQ(f.mid(6, 6), QByteArray(6, '\0'));
        EXPECT_NE(ModVar::DeviceConn[1].OnLine, 0);   // a failed exchange takes the device off-line
    }
}

} // namespace
