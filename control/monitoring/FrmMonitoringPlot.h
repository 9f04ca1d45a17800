// The log file viewer: the log plot over what the opener loaded (ModFileLog), shown modally.
#pragma once

#include <QDialog>

class UCPlotMonitoring;

class FrmMonitoringPlot : public QDialog {
    Q_OBJECT
public:
    explicit FrmMonitoringPlot(QWidget* parent = nullptr);
    UCPlotMonitoring* PlotMon() const { return plot_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    UCPlotMonitoring* plot_;
};
