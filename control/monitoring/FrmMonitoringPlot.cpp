#include "control/monitoring/FrmMonitoringPlot.h"

#include "control/monitoring/UCPlotMonitoring.h"
#include "platform/widgets/Twips.h"

#include <QResizeEvent>

FrmMonitoringPlot::FrmMonitoringPlot(QWidget* parent) : QDialog(parent), plot_(new UCPlotMonitoring(this))
{
    setWindowTitle(QStringLiteral("Log file viewer"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // The smallest size that keeps the tool bar, the selectors and the axes apart; the selector
    // panel sets most of its width.
    setMinimumSize(Twips::ToPixels(13800), Twips::ToPixels(9060));
    plot_->Initialize();
    resize(Twips::ToPixels(18540), Twips::ToPixels(9060));
}

void FrmMonitoringPlot::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (isMinimized())
        return;
    plot_->setGeometry(rect());
    plot_->setInitTraces();
    plot_->RedrawPlot();
}
