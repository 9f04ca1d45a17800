/*
 * Overlays the view curves of all flagged channels on one plot. It computes nothing itself: flags
 * and curves come from the shared ResponseCurves tables, which must be filled before a refresh for
 * the drawing to be current.
 */
#include "control/plots/UCPlotViewAll.h"

#include "control/response/ResponseCurves.h"
#include "control/response/ResponseGrid.h"
#include "platform/widgets/Twips.h"

#include <QPainter>

UCPlotViewAll::UCPlotViewAll(QWidget* parent) : UCPlot(ResponsePlot::Variant::ViewAll, parent)
{
    Features features;
    features.viewButton = false;
    features.extIr = false;
    features.cursors = false;
    features.readoutLine = false;
    features.popupOwner = 2;
    SetFeatures(features);
}

void UCPlotViewAll::Inizialize(int16_t device)
{
    UCPlot::Inizialize(device);
}

void UCPlotViewAll::RefreshPlot(int16_t device)
{
    UCPlot::RefreshPlot(device, 0);
}

void UCPlotViewAll::DrawCurves(QPainter& p)
{
    // The x positions come from the shared grid, so nothing is drawn until it is ready.
    if (!ResponseGrid::Ready())
        return;
    const std::span<const float> x(ResponseGrid::GridLogFrequency);
    const bool magnitude = plot_.PlotType == ResponsePlot::Magnitude;
    for (size_t ch = 0; ch < 16; ++ch) {
        // The flag decides, not the curve, since a hidden channel's curve may still hold old
        // points.
        if (ResponseCurves::ViewAllChannelFlag[ch] == 0)
            continue;
        const Curve& curve = magnitude ? ResponseCurves::ViewAllMagnitude[ch] : ResponseCurves::ViewAllPhase[ch];
        const std::span<const float> values(curve.Data(), size_t(Curve::Size()));
        DrawPolyline(p, plot_.CurvePoints(x, values), Twips::Bgr(plot_.TraceColors()[ch]), 2);
    }
}

QString UCPlotViewAll::Readout(double x, double y)
{
    return plot_.LevelReadout(x, y);
}
