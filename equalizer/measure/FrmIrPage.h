// The IR page's window side, attached to the main window: the sound-card buttons go to
// MeasurePage, the measurement and microphone windows open modally over the main window, and
// the response's name shows on the page. Without an equalizer engine handed over by the
// program, it keeps its own for the page's responses.
#pragma once

#include "equalizer/measure/MeasurePage.h"

#include <QObject>
#include <memory>

class AeqEngine;
class FrmWizTunora;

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
    void LayoutVerifyPlots() override;

private:
    FrmWizTunora& window_;
    std::unique_ptr<AeqEngine> ownEngine_;
    ViewRegistration<MeasurePageView> registration_{MeasurePageSlot, this};
};
