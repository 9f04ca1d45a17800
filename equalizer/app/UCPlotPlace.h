// The place of a plot of the pages (UCPlotCalcolate, UCPlotMisure, UCPlotListen, UCPlotVerify)
// until the plot controls are built: an empty plot area that the layout places and sizes, with
// the two members the window calls on every plot.
#pragma once

#include <QFrame>
#include <QString>

class PlotPlace : public QFrame {
    Q_OBJECT
public:
    PlotPlace(const QString& family, int index, QWidget* parent = nullptr);
    void hideLabelShowAxis() {}
    void MenuPlotType(int plotType) { plotType_ = plotType; }
    int plotType() const { return plotType_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString family_;
    int index_ = 0;
    int plotType_ = 1;
};
