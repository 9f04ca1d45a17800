// The IR page's window side, attached to the main window: the sound-card buttons and combos go
// to MeasurePage, the measurement and microphone windows open modally over the main window, the
// response's name shows on the page, the three measurement plots (UCPlotMisure) and the cut
// window's controls (IrCutPanel) are placed here, and the busy picture shows the engine's work. Without an equalizer engine handed over by the
// program, it keeps its own for the page's responses.
#pragma once

#include "equalizer/measure/MeasurePage.h"

#include <QObject>
#include <array>
#include <memory>

class AeqEngine;
class FrmWizTunora;
class QLabel;
class QLineEdit;
class UCPlotMisure;

class FrmIrPage : public QObject, public MeasurePageView {
    Q_OBJECT
public:
    explicit FrmIrPage(FrmWizTunora& window);
    ~FrmIrPage() override;

    // MeasurePageView
    void ShowAsioButton(int k, int status) override;
    void EnableAsioButton(int k, bool enabled) override;
    void ShowIrName(const QString& name) override;
    void RunMeasureWindow() override;
    void RunMicTestWindow() override;
    CalcPlotControl* MeasurePlotLogic(int k) override;
    void ShowProcessingFrame(int frame) override;
    void ShowCutWindowPanel() override;

    UCPlotMisure* Plot(int k) const { return plots_[size_t(k)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildCutWindowPanel();

    FrmWizTunora& window_;
    std::unique_ptr<AeqEngine> ownEngine_;
    std::array<UCPlotMisure*, 3> plots_{};
    // the cut window's boxes (start, end), its length and the taper box
    std::array<QLineEdit*, 2> cutBoxes_{};
    QLineEdit* taperBox_ = nullptr;
    QLabel* cutLength_ = nullptr;
    bool showingPanel_ = false;
    ViewRegistration<MeasurePageView> registration_{MeasurePageSlot, this};
};
