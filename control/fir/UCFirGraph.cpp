/*
 * Draws a FIR window's grid and curve and shows a read-out while a mouse button is down. Painting
 * and mouse handling ask FirGraph afresh with the window side and current widget size, so no plot
 * data is kept here. Refresh invalidates the backdrop and then signals the grid change.
 */
#include "control/fir/UCFirGraph.h"

#include "control/fir/FirGraph.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

UCFirGraph::UCFirGraph(FirWindow::Side side, QWidget* parent) : PlotSurface(parent), side_(side)
{
    readout_ = new QLabel(this);
    readout_->setTextFormat(Qt::PlainText);
    readout_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Twips::Bgr(0x0080FF).name()));
    readout_->move(Twips::ToPixels(120), Twips::ToPixels(120));
    readout_->hide();
}

void UCFirGraph::Refresh()
{
    InvalidateBackdrop();
    emit GridChanged();
}

void UCFirGraph::PaintBackdrop(QPainter& p)
{
    const FirGraph::Grid grid = FirGraph::GridOf(FirWindow::Of(side_), width(), height());
    p.setPen(QPen(Twips::Bgr(0x505050), 1));
    for (const FirGraph::Line& line : grid.lines)
        p.drawLine(QPointF(line.x1, line.y1), QPointF(line.x2, line.y2));
}

void UCFirGraph::PaintTraces(QPainter& p)
{
    const std::vector<PlotPoint> curve = FirGraph::CurveOf(FirWindow::Of(side_), width(), height());
    DrawPolyline(p, curve, QColor(255, 0, 0), 1);
}

void UCFirGraph::ShowReadout(QPointF at)
{
    readout_->setText(FirGraph::CursorReadout(FirWindow::Of(side_), at.x(), at.y(), width(), height()));
    // The label is placed by hand without a layout, so it has to be fitted to each new text.
    readout_->adjustSize();
}

void UCFirGraph::mousePressEvent(QMouseEvent* event)
{
    // The text is set before the label shows, so the previous press's reading does not appear.
    ShowReadout(event->position());
    readout_->show();
    readout_->raise();
    cursorActive_ = true;
    setCursor(Qt::CrossCursor);
}

void UCFirGraph::mouseMoveEvent(QMouseEvent* event)
{
    // Moves can also arrive with no button held if mouse tracking is on; the flag ignores those.
    if (cursorActive_)
        ShowReadout(event->position());
}

void UCFirGraph::mouseReleaseEvent(QMouseEvent*)
{
    cursorActive_ = false;
    readout_->hide();
    unsetCursor();
}
