// The all-channels plot of FrmViewGraph: the channel plot without cursors, VIEW button,
// external-IR items and read-out line, drawing the view curve of every channel the window
// shows, each in its trace colour, on a value axis of its own. Its read-out gives the level
// under the pointer.
#pragma once

#include "control/plots/UCPlot.h"

class UCPlotViewAll : public UCPlot {
    Q_OBJECT
public:
    explicit UCPlotViewAll(QWidget* parent = nullptr);

    void Inizialize(int16_t device);
    void RefreshPlot(int16_t device);

protected:
    void DrawCurves(QPainter& p) override;
    QString Readout(double x, double y) override;
};
