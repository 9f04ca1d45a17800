// The calculation plot as a widget: shown traces drawn in their colours with the top rank
// last, hidden ones not at all, and new data repainting the traces but not the grid.
#include "equalizer/plot/UCPlotCalcolate.h"
#include "platform/widgets/Twips.h"

#include <gtest/gtest.h>

namespace {

// A flat curve at level dB over the whole frequency range.
CalcPlotCurve Flat(double level)
{
    auto log = std::make_shared<std::vector<double>>();
    for (int i = 0; i <= 100; ++i)
        log->push_back(1 + i * 0.034);
    return CalcPlotCurve{log, nullptr, std::vector<double>(log->size(), level), {}};
}

TEST(CalcPlotWidget, ShownTracesInTheirColoursTopRankLast)
{
    ModAEQPlotCalcolate::InitTraceTables();
    PlotRanges::Reset();
    UCPlotCalcolate plot(nullptr, PlotRanges::Design());
    plot.resize(600, 300);
    plot.InitPlot(0, 1, true);
    plot.InitCurve(PlotTraceModel::DesignCounts);
    CalcPlotTraces traces;
    traces.curves[1][3] = Flat(0);     // IR-CS, rank 1
    traces.curves[1][9] = Flat(0);     // IR-CS Equalized, rank 0: on top
    traces.curves[1][1] = Flat(6);     // IR-C, hidden by default
    plot.SetTraces(traces);
    const QImage image = plot.Snapshot();
    const QRect pic = plot.PictureRect();
    const int row = int(pic.top() + plot.AxesLayout().Row(0));
    // a column between two grid lines (900 Hz and 1 kHz)
    const auto& columns = plot.AxesLayout().columns;
    const int x = pic.left() + int((columns[16] + columns[17]) / 2);
    const QColor top = Twips::Bgr(plot.TraceModel().TraceList(1)[9].Color);
    EXPECT_EQ(QColor(image.pixel(x, row)), top);
    const int hiddenRow = int(pic.top() + plot.AxesLayout().Row(6));
    EXPECT_EQ(QColor(image.pixel(x, hiddenRow)).rgb() & 0xFFFFFF, 0u);

    const int backdrops = plot.BackdropPaints();
    plot.TraceModel().TraceList(1)[1].Visible = -1;
    plot.SetTraces(traces);
    const QImage again = plot.Snapshot();
    EXPECT_EQ(plot.BackdropPaints(), backdrops);
    EXPECT_EQ(QColor(again.pixel(x, hiddenRow)), Twips::Bgr(plot.TraceModel().TraceList(1)[1].Color));
}

} // namespace
