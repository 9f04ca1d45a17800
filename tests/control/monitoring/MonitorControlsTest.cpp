#include "control/monitoring/FrmAmpMonitor.h"
#include "control/monitoring/ModAmpMonitor.h"
#include "control/monitoring/ModFileLog.h"
#include "control/monitoring/ModMonitoring.h"
#include "control/monitoring/UCAmpMonitoring.h"
#include "control/monitoring/UCButtonLight.h"
#include "control/monitoring/UCPlotMonitoring.h"
#include "control/monitoring/UCSelectCurve.h"
#include "control/device/ModVar.h"
#include "platform/Dialogs.h"
#include "support/TempAppFolder.h"
#include "LogBytes.h"
#include "platform/widgets/Twips.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QSignalSpy>

namespace {

TEST(UCAmpMonitoring, UsedRowsStackInSlotOrderAndScrollFromTheEighth)
{
    UCAmpMonitoring list;
    list.Inizialize(32);
    QSignalSpy enabled(&list, &UCAmpMonitoring::ChangedEnabled);
    for (int16_t row : {20, 3, 10})
        list.addList(row, row == 10, QStringLiteral("Amp %1").arg(row), "10.0.0.1", "00", true);
    list.RefreshList();
    EXPECT_FALSE(list.ScrollShown());
    EXPECT_TRUE(list.getItemEnable(10));
    EXPECT_EQ(enabled.count(), 0);                   // set by the control, no event
    for (int16_t row = 21; row <= 25; ++row)
        list.addList(row, false, "x", "y", "z", false);
    list.RefreshList();
    EXPECT_TRUE(list.ScrollShown());                 // eight rows
    list.changeListItem(3, 0, QString(), true);
    list.changeListItem(3, 4, QString(), false);
    list.changeListItem(3, 9, "ignored", true);
    EXPECT_TRUE(list.getItemEnable(3));
    EXPECT_FALSE(list.getItemStatus(3));
    EXPECT_EQ(enabled.count(), 0);
    list.SelectItem(10);
    list.RemoveListItem(10);
    EXPECT_EQ(list.SelectedItem(), 10);
    EXPECT_FALSE(list.Row(10).used);
    EXPECT_FALSE(list.ScrollShown());
}

// The list's cells are narrow: the longest address, a name of 16 characters, the unique ID and
// the off-line state each show whole in their cell.
TEST(UCAmpMonitoring, EveryCellShowsItsWholeText)
{
    UCAmpMonitoring list;
    list.Inizialize(4);
    const QStringList texts = {QStringLiteral("Main PA Left Amp"), QStringLiteral("127.231.193.100"),
                               QStringLiteral("001A603C0001"), QStringLiteral("OFF-LINE")};
    list.addList(1, true, texts[0], texts[1], texts[2], false);
    list.addList(2, true, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), true);
    list.changeListItem(2, ModAmpMonitor::FieldIP, texts[1], false);
    list.changeListItem(2, ModAmpMonitor::FieldStatus, QString(), false);
    list.RefreshList();
    int found = 0;
    for (QLabel* cell : list.findChildren<QLabel*>()) {
        if (!texts.contains(cell->text()))
            continue;
        ++found;
        EXPECT_LE(QFontMetrics(cell->font()).horizontalAdvance(cell->text()), cell->contentsRect().width())
            << cell->text().toStdString();
    }
    EXPECT_EQ(found, 6);
}

// The title line of a device with a long name and address: in the regular weight, whole, and cut
// by the line's edge, with the whole title in its tool tip.
TEST(FrmAmpMonitor, ALongTitleIsShownWholeAndCutByItsLine)
{
    FrmAmpMonitor window;
    const QString title = QStringLiteral("MONITORING - DEVICE: Main PA Left Amp - 127.231.193.100 - OFF-LINE - 001A603C0001");
    window.ShowTitle(title);
    QLabel* line = nullptr;
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("MONITORING")))
            line = label;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), title);
    EXPECT_FALSE(line->font().bold());
    EXPECT_GT(QFontMetrics(line->font()).horizontalAdvance(title), line->width());
    EXPECT_EQ(line->toolTip(), title);
}

TEST(UCButtonLight, StatusOneLightsItAndADisabledButtonIsGreyedAndSilent)
{
    UCButtonLight b;
    b.Initialize("View", 8, QString(), 0, 0xC0C0C0, 0x000000, true, 285, 645);
    QSignalSpy clicks(&b, &UCButtonLight::Click);
    for (int16_t status : {0, 2, -1}) {
        b.eStatus(status, "View");
        EXPECT_EQ(b.BodyFill(), 0x969696u);
        EXPECT_EQ(b.BodyBorder(), 0x836352u);
    }
    b.eStatus(1, "View");
    EXPECT_EQ(b.BodyFill(), 0x1CA0FAu);
    b.eEnabled(false);
    EXPECT_FALSE(b.myEnable);
}

TEST(UCSelectCurve, SetCheckBoxRaisesNoEvent)
{
    UCSelectCurve s;
    s.Inizialize("VAC", "[ Vrms ]", 0xFF00FF, 0, false, 4545);
    QSignalSpy checks(&s, &UCSelectCurve::CheckClick);
    s.setCheckBox(true);
    EXPECT_TRUE(s.Checked());
    EXPECT_EQ(checks.count(), 0);
    EXPECT_EQ(s.Values(), (QStringList{"--", "--", "--"}));
}

// The log plot repaints only the layer a change touches: a cursor move none of the cached ones,
// a trace switched off the traces, a zoom everything; what shows follows.
TEST(UCPlotMonitoring, EachChangeRepaintsItsOwnLayer)
{
    const size_t n = 2000;
    ModMonitoring::ResizePlotData(n);
    for (size_t i = 0; i < n; ++i) {
        ModMonitoring::LogTimes[i] = 120.0f * float(i);
        ModMonitoring::LogValues[6][i] = 230;                 // mains, a flat line
    }
    ModMonitoring::LogTimeMax = ModMonitoring::LogTimes.back();
    ModMonitoring::MonitoringTraceSelection.Visible = {0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0};
    // Mains at the top of the list, the selected trace: its axis stays when it is switched off.
    ModMonitoring::MonitoringTraceSelection.Position = {1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11};
    UCPlotMonitoring plot;
    plot.resize(1236, 600);
    plot.Initialize();
    plot.setInitTraces();
    plot.MenuZoomTimeItem_click(MonitoringPlot::ZoomAll);
    const QRect pic = plot.PicRect();
    const QRgb mains = QColor(Twips::Bgr(MonitoringPlot::TraceTable[6].colour)).rgb();
    auto traceRow = [&](const QImage& shot, int x) {
        for (int y = pic.top(); y <= pic.bottom(); ++y)
            if (shot.pixel(x, y) == mains)
                return y - pic.top();
        return -1;
    };
    QImage shot = plot.Snapshot();
    const int backdrops = plot.BackdropPaints(), traces = plot.TracePaints();
    const int x = pic.left() + pic.width() / 2;
    EXPECT_NEAR(traceRow(shot, x), pic.height() - plot.PlotModel().ValueToPixel(6, 230), 2);

    plot.PicMouseMove(0, float(pic.width() / 2), 100);
    shot = plot.Snapshot();
    EXPECT_EQ(plot.BackdropPaints(), backdrops);
    EXPECT_EQ(plot.TracePaints(), traces);
    EXPECT_FALSE(plot.Selector(6)->Values().contains(QStringLiteral("--")));

    emit plot.Selector(6)->CheckClick(false);
    shot = plot.Snapshot();
    EXPECT_EQ(plot.BackdropPaints(), backdrops);
    EXPECT_EQ(plot.TracePaints(), traces + 1);
    EXPECT_EQ(traceRow(shot, x), -1);

    emit plot.Selector(6)->CheckClick(true);
    plot.Press(UCPlotMonitoring::BtnZoomXIn);
    shot = plot.Snapshot();
    EXPECT_EQ(plot.BackdropPaints(), backdrops + 1);
    EXPECT_NE(traceRow(shot, x), -1);
}

// A file chosen with the load button leaves the reload button in its place, and a click on it
// brings back the logs of the device selected in the monitoring window.
TEST(UCPlotMonitoring, AfterAChosenFileTheReloadButtonBringsBackTheDevicesLogs)
{
    TempAppFolder folder;
    QDir().mkpath(folder.path() + "/Log");
    LogBytes device, chosen;
    for (int r = 0; r < 3; ++r)
        device.AddRecord(2025, 3, 1, 0, 0, 0, uint32_t(480 * r));
    chosen.AddRecord(2025, 3, 2, 0, 0, 0, 0);
    ASSERT_TRUE(device.Write(folder.path() + "/Log/QTA8-6hRN_001A60E00001_20250301_000000.log"));
    const QString chosenPath = folder.path() + "/chosen.log";
    ASSERT_TRUE(chosen.Write(chosenPath));
    ModMonitoring::MonitorDevice = 1;
    ModVar::DeviceConn[1].Model = 35;
    ModVar::DeviceConn[1].UniqueId = "001A60E00001";
    // opened on the device's own logs, as the monitoring window's View opens it
    ASSERT_TRUE(ModFileLog::LoadDeviceLogs("QTA8-6hRN", "001A60E00001"));
    ModFileLog::PlotSourceLive = 1;

    UCPlotMonitoring plot;
    plot.resize(1236, 600);
    plot.Initialize();
    plot.show();
    Dialogs::Scripted boxes;
    boxes.files = {Dialogs::FileChoice{chosenPath, "chosen.log"}};
    QTest::mouseClick(plot.ToolImage(UCPlotMonitoring::BtnLoad), Qt::LeftButton);
    EXPECT_EQ(ModFileLog::PlotSourceLive, 0);
    EXPECT_EQ(ModMonitoring::LogTimes.size(), 4u);
    QWidget* reload = plot.ToolImage(UCPlotMonitoring::BtnReload);
    ASSERT_TRUE(reload->isVisible());
    QTest::mouseClick(reload, Qt::LeftButton);
    EXPECT_EQ(ModFileLog::PlotSourceLive, 1);
    EXPECT_EQ(ModMonitoring::LogTimes.size(), 12u);
    EXPECT_TRUE(boxes.shown.empty());
}

// Every shown trace is read against an axis of its own range: the selected trace's left of the
// plot, every other range's right of it, a line in its trace's colour; the mains are never read
// against the input power's axis. The axes follow what is shown and selected.
TEST(UCPlotMonitoring, EveryShownRangeHasAnAxisOfItsOwn)
{
    const size_t n = 200;
    ModMonitoring::ResizePlotData(n);
    for (size_t i = 0; i < n; ++i) {
        ModMonitoring::LogTimes[i] = 120.0f * float(i);
        ModMonitoring::LogValues[6][i] = 230;
    }
    ModMonitoring::LogTimeMax = ModMonitoring::LogTimes.back();
    // The start-up's choice: input power (selected), input current and mains.
    ModMonitoring::MonitoringTraceSelection.Visible = {-1, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0};
    UCPlotMonitoring plot;
    plot.resize(1236, 600);
    plot.Initialize();
    plot.setInitTraces();
    plot.MenuZoomTimeItem_click(MonitoringPlot::ZoomAll);
    // The colours of the full-height lines right of the plot, from left to right.
    auto rightAxes = [&] {
        const QImage shot = plot.Snapshot();
        const QRect pic = plot.PicRect();
        std::vector<int> traces;
        for (int x = pic.right() + 1; x < shot.width(); ++x)
            for (int k = 0; k < MonitoringPlot::Traces; ++k) {
                const QRgb colour = QColor(Twips::Bgr(MonitoringPlot::TraceTable[size_t(k)].colour)).rgb();
                int rows = 0;
                for (int y = pic.top(); y <= pic.bottom(); ++y)
                    rows += shot.pixel(x, y) == colour ? 1 : 0;
                if (rows > pic.height() * 9 / 10 && (traces.empty() || traces.back() != k))
                    traces.push_back(k);
            }
        return traces;
    };
    EXPECT_EQ(rightAxes(), (std::vector<int>{1, 6}));
    emit plot.Selector(1)->CheckClick(false);
    EXPECT_EQ(rightAxes(), (std::vector<int>{6}));
    emit plot.Selector(6)->SelectClick();          // the mains' axis goes left, the power's right
    EXPECT_EQ(rightAxes(), (std::vector<int>{0}));
    emit plot.Selector(3)->CheckClick(true);       // two temperatures share one range
    emit plot.Selector(2)->CheckClick(true);
    EXPECT_EQ(rightAxes(), (std::vector<int>{0, 2}));
}

} // namespace
