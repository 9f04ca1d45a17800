// The plot controls as a user drives them: a cursor dragged on the channel plot reports each
// step and repaints none of the cached layers, the value-axis buttons repeat while held, the
// all-channels window's choice is stored per device and survives the session file.
#include "control/params/ParamsFixture.h"

#include "control/device/FileRecords.h"
#include "control/plots/FrmViewGraph.h"
#include "control/plots/UCPlot.h"
#include "control/plots/UCPlot96.h"
#include "control/plots/UCPlotViewAll.h"
#include "control/plots/ViewGraph.h"
#include "control/response/ResponseCurves.h"
#include "platform/Dialogs.h"
#include "platform/widgets/UCButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

void Send(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

class PlotWidgetTest : public ParamsTest {};

TEST_F(PlotWidgetTest, CursorDragReportsStepsAndRedrawsOnlyTheOverlay)
{
    OpenEditor(0);
    ModVar::DeviceStates[Dev].PeqCursorShown[0] = 1;
    const int type = ParamDeps::PeqOffset(PF::PeqField::Type, 0, 0, 0);
    P(type) = 0;
    P(ParamDeps::PeqOffset(PF::PeqField::FreqHigh, 0, 0, 0)) = 1000 >> 8;
    P(ParamDeps::PeqOffset(PF::PeqField::FreqLow, 0, 0, 0)) = 1000 & 255;
    P(ParamDeps::PeqOffset(PF::PeqField::Gain, 0, 0, 0)) = 30;

    UCPlot plot;
    plot.resize(1096, 302);
    plot.Inizialize(Dev);
    plot.SetAllPosCursor(Dev, 0);
    (void)plot.Snapshot();
    const int backdrops = plot.BackdropPaints(), traces = plot.TracePaints();

    QSignalSpy steps(&plot, &UCPlot::ReceivePEQFromPlot);
    const QPointF start = plot.PicRect().topLeft() + QPointF(plot.Plot().FreqToX(1000), plot.Plot().ZeroRow());
    Send(&plot, QEvent::MouseButtonPress, start);
    EXPECT_TRUE(plot.ReadoutShown());
    Send(&plot, QEvent::MouseMove, start + QPointF(0, plot.Plot().ValueToY(-3.3) - plot.Plot().ZeroRow()));
    EXPECT_EQ(plot.ReadoutText(), "Freq=1000Hz; Gain=-3.5dB");
    Send(&plot, QEvent::MouseMove, start + QPointF(0, -400));
    Send(&plot, QEvent::MouseButtonRelease, start + QPointF(0, -400), Qt::NoButton);
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[0], (QList<QVariant>{QVariant::fromValue<int16_t>(0), QVariant::fromValue<int16_t>(1000),
                                         QVariant::fromValue<int16_t>(23)}));
    EXPECT_EQ(steps[1][2].value<int16_t>(), 60);
    EXPECT_EQ(steps[2], steps[1]);   // the release repeats the last step
    EXPECT_FALSE(plot.ReadoutShown());
    (void)plot.Snapshot();
    EXPECT_EQ(plot.BackdropPaints(), backdrops);
    EXPECT_EQ(plot.TracePaints(), traces);

    // New curve data repaints the curves, not the grid; a zoom repaints the grid.
    plot.RefreshPlot(Dev, 0);
    (void)plot.Snapshot();
    EXPECT_EQ(plot.BackdropPaints(), backdrops);
    EXPECT_EQ(plot.TracePaints(), traces + 1);
    QTest::mouseClick(&plot, Qt::LeftButton, {}, plot.ItemRect(UCPlot::Item::ZoomIn).center());
    EXPECT_EQ(PlotLimits::PlotYMax, 15);
    (void)plot.Snapshot();
    EXPECT_EQ(plot.BackdropPaints(), backdrops + 1);
}

TEST_F(PlotWidgetTest, HeaderItemsFollowTheType)
{
    UCPlot plot;
    plot.resize(1096, 302);
    plot.Inizialize(Dev);
    EXPECT_EQ(plot.ItemToolTip(UCPlot::Item::ZoomOut), "Y Zoom -");
    EXPECT_EQ(plot.ItemToolTip(UCPlot::Item::ShiftDown), "Y Shift down");
    plot.PlotMenuItemSelected(1);
    EXPECT_EQ(plot.PlotTypeCaption(), "PHASE");
    EXPECT_FALSE(plot.YAxisButtonsShown());
    EXPECT_EQ(plot.ItemToolTip(UCPlot::Item::ZoomOut), "");
    // A press on the plot in phase gives no read-out.
    Send(&plot, QEvent::MouseButtonPress, plot.PicRect().center());
    EXPECT_FALSE(plot.ReadoutShown());
    Send(&plot, QEvent::MouseButtonRelease, plot.PicRect().center(), Qt::NoButton);

    // The external-IR switch: its tool tip names the stored file, or "Flat".
    OpenEditor(3);
    plot.PrintExtIR(Dev, 3);
    EXPECT_EQ(plot.ItemToolTip(UCPlot::Item::ExtIrImport), "IR = Flat");
    ModImportFdt::ImportedResponses[Dev].FileName[3] = "room.txt";
    plot.PrintExtIR(Dev, 3);
    EXPECT_EQ(plot.ItemToolTip(UCPlot::Item::ExtIrImport), "IR = room.txt");

    UCPlot96 wide;
    wide.resize(1096, 302);
    std::vector<float> freqs(40000);
    for (size_t i = 0; i < freqs.size(); ++i)
        freqs[i] = float(i);
    wide.Inizialize(Dev, freqs);
    EXPECT_EQ(wide.CurvePointCount(), 40000u);
    EXPECT_EQ(wide.ItemToolTip(UCPlot::Item::ShiftDown), "Y Shift Down");
    EXPECT_EQ(wide.ItemRect(UCPlot::Item::CursorSwitch), QRect());
}

TEST_F(PlotWidgetTest, ViewWindowCascadesOutputsAndStoresItsChoice)
{
    OpenEditor(9);
    ResponseCurves::ChannelMagnitude[Dev][0].Write()[100] = -3;
    ResponseCurves::ChannelMagnitude[Dev][1].Write()[100] = -5;
    ResponseCurves::ChannelMagnitude[Dev][8].Write()[100] = 2;
    float* phaseOut = ResponseCurves::ChannelPhase[Dev][8].Write();
    float* phaseIn = ResponseCurves::ChannelPhase[Dev][0].Write();
    // Both curves step by 350 degrees at point 1: their sum steps by 700.
    for (int p = 1; p < 8193; ++p) {
        phaseOut[p] = 350;
        phaseIn[p] = 350;
    }
    Dialogs::Scripted boxes;
    {
        FrmViewGraph window;
        // A first opening shows the channel the channel window is on.
        EXPECT_EQ(ResponseCurves::ViewAllChannelFlag[9], 1);
        EXPECT_EQ(ResponseCurves::ViewAllChannelFlag[8], 0);
        window.InputClicked(0, 0);   // output 1 not shown: nothing
        EXPECT_EQ(ViewGraph::InputAdd[0][0], 0);
        window.ChannelClicked(8);
        window.InputClicked(0, 0);
        EXPECT_FLOAT_EQ(ResponseCurves::ViewAllMagnitude[8][100], -1);
        // The first point is the plain sum; later ones fold fully into one turn.
        EXPECT_FLOAT_EQ(ResponseCurves::ViewAllPhase[8][0], 0);
        EXPECT_FLOAT_EQ(ResponseCurves::ViewAllPhase[8][1], -20);
        EXPECT_FLOAT_EQ(ResponseCurves::ViewAllPhase[8][2], -20);
        window.InputClicked(0, 1);   // input B replaces input A
        EXPECT_FLOAT_EQ(ResponseCurves::ViewAllMagnitude[8][100], -3);
        EXPECT_EQ(window.InputButton(0, 1)->myStatus, 1);
        EXPECT_EQ(window.InputButton(0, 0)->myStatus, 0);
        window.ChannelClicked(8);    // hidden: its row shows off, the choice is kept
        EXPECT_EQ(window.InputButton(0, 1)->myStatus, 0);
        EXPECT_EQ(ViewGraph::InputAdd[0][1], 1);
        window.ChannelClicked(8);
    }
    // The choice is in the device's view table, and the session file keeps it.
    const auto stored = ModVar::ViewSelections[Dev];
    EXPECT_EQ(stored[8], 1);
    EXPECT_EQ(stored[9], 1);
    EXPECT_EQ(stored[8 * (1 + 2) + 0], 1);
    const QByteArray bytes = FileRecords::ViewSelectionBytesOf(ModVar::ViewSelections);
    ASSERT_EQ(bytes.size(), 9504);
    EXPECT_EQ(uint8_t(bytes[288 * Dev + 2 * (8 * 3 + 0)]), 1);
    ModVar::ViewSelections[Dev].fill(0);
    ASSERT_TRUE(FileRecords::ReadViewSelections(bytes, ModVar::ViewSelections));
    EXPECT_EQ(ModVar::ViewSelections[Dev], stored);

    // RESET ALL: No keeps everything, Yes clears it; the next opening shows the channel again.
    FrmViewGraph window;
    EXPECT_EQ(ViewGraph::InputAdd[0][1], 1);
    boxes.answers = {Dialogs::No, Dialogs::Yes};
    window.ResetClicked();
    EXPECT_EQ(ResponseCurves::ViewAllChannelFlag[8], 1);
    window.ResetClicked();
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text, "Are yuo sure?");
    EXPECT_EQ(boxes.shown.back().title, "RESET ALL");
    EXPECT_EQ(ResponseCurves::ViewAllChannelFlag[8], 0);
    EXPECT_EQ(ModVar::ViewSelections[Dev][8 * 3], 0);
    FrmViewGraph again;
    EXPECT_EQ(ResponseCurves::ViewAllChannelFlag[9], 1);
}

} // namespace
