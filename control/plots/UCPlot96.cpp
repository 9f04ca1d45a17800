/*
 * Draws one response curve supplied by the host. Inizialize stores the frequencies and zeroed
 * values, RefreshPlot replaces the values, and the base class is called last in both. Painting
 * then reads the three arrays through DrawCurves and Readout, which check lengths themselves
 * because RefreshPlot accepts any.
 */
#include "control/plots/UCPlot96.h"

#include "control/device/ModDevice.h"
#include "platform/widgets/Twips.h"

#include <QPainter>

namespace {
// Gives -1 for a device outside the table or a stored channel outside 0..15, so a result of 0 or
// more can index the trace colours.
int16_t SelectedChannel(int16_t device)
{
    if (device < 0 || device >= int16_t(ModDevice::EditorChannel.size()))
        return -1;
    const int16_t ch = ModDevice::EditorChannel[size_t(device)];
    return ch >= 0 && ch < 16 ? ch : -1;
}
} // namespace

UCPlot96::UCPlot96(QWidget* parent) : UCPlot(ResponsePlot::Variant::Wide, parent)
{
    Features features;
    features.viewButton = false;
    features.extIr = false;
    features.cursors = false;
    features.popupOwner = 1;
    features.shiftDownTip = QStringLiteral("Y Shift Down");
    SetFeatures(features);
}

void UCPlot96::Inizialize(int16_t device, std::span<const float> frequencies)
{
    curveFreqs_.assign(frequencies.begin(), frequencies.end());
    // Zeros of matching length let the length checks pass before the first RefreshPlot.
    curveMagnitude_.assign(curveFreqs_.size(), 0.0f);
    curvePhase_.assign(curveFreqs_.size(), 0.0f);
    UCPlot::Inizialize(device);
}

void UCPlot96::RefreshPlot(int16_t device, std::span<const float> magnitude, std::span<const float> phase)
{
    curveMagnitude_.assign(magnitude.begin(), magnitude.end());
    curvePhase_.assign(phase.begin(), phase.end());
    UCPlot::RefreshPlot(device, 0);
}

void UCPlot96::DrawCurves(QPainter& p)
{
    const int16_t ch = SelectedChannel(plotDevice_);
    if (ch < 0 || curveFreqs_.empty())
        return;
    const bool magnitude = plot_.PlotType == ResponsePlot::Magnitude;
    const std::vector<float>& values = magnitude ? curveMagnitude_ : curvePhase_;
    // Extra values are tolerated; too few would leave frequencies without a value.
    if (values.size() < curveFreqs_.size())
        return;
    DrawPolyline(p, plot_.CurvePointsAtFreqs(curveFreqs_, values), Twips::Bgr(plot_.TraceColors()[size_t(ch)]), 2);
}

QString UCPlot96::Readout(double x, double)
{
    if (curveMagnitude_.size() < curveFreqs_.size())
        return {};
    return plot_.CurveReadout(x, curveFreqs_, curveMagnitude_);
}

QColor UCPlot96::ReadoutLineColour() const
{
    const int16_t ch = SelectedChannel(plotDevice_);
    // With no valid channel the line takes colour 0, as -1 cannot be an index.
    return Twips::Bgr(plot_.TraceColors()[size_t(ch < 0 ? 0 : ch)]);
}
