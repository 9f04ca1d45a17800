// The FIR windows' graph surface: grid and curve of the window's view on the plot painting base,
// the read-out label while a mouse button is held. Everything it draws comes from FirGraph.
#pragma once

#include "control/fir/FirWindow.h"
#include "platform/widgets/PlotSurface.h"

class QLabel;

class UCFirGraph : public PlotSurface {
    Q_OBJECT
public:
    UCFirGraph(FirWindow::Side side, QWidget* parent = nullptr);

    // Grid and curve drawn again from the window's state (a new view, setting or FIR).
    void Refresh();
    QLabel* Readout() const { return readout_; }

signals:
    // The grid's scale changed: the window moves its axis labels.
    void GridChanged();

protected:
    void PaintBackdrop(QPainter& p) override;
    void PaintTraces(QPainter& p) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ShowReadout(QPointF at);

    FirWindow::Side side_;
    QLabel* readout_;
    bool cursorActive_ = false;
};
