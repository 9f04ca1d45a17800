// The wide-range response plot, 10 Hz to 40 kHz: the channel plot's core with one curve that
// the host hands in (frequencies once, then magnitude and phase on every refresh), drawn in the
// trace colour of the device's selected channel. No window places it yet.
#pragma once

#include "control/plots/UCPlot.h"

#include <vector>

class UCPlot96 : public UCPlot {
    Q_OBJECT
public:
    explicit UCPlot96(QWidget* parent = nullptr);

    // The frequencies of the curve points (any count), the curve flat at 0 until RefreshPlot.
    void Inizialize(int16_t device, std::span<const float> frequencies);
    // Arrays shorter than the frequencies draw no curve.
    void RefreshPlot(int16_t device, std::span<const float> magnitude, std::span<const float> phase);

    size_t CurvePointCount() const { return curveFreqs_.size(); }

protected:
    void DrawCurves(QPainter& p) override;
    QString Readout(double x, double y) override;
    QColor ReadoutLineColour() const override;

private:
    std::vector<float> curveFreqs_, curveMagnitude_, curvePhase_;
};
