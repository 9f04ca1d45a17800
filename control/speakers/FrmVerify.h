// The calibration verification window (modal): the explanation, the four speaker-kind buttons,
// the VERIFY button and the measurement's progress. Its logic is CalibrationRun::VerifyFlow.
#pragma once

#include "control/speakers/FrmCalibration.h"

class FrmVerify : public SweepDialog {
    Q_OBJECT
public:
    explicit FrmVerify(QWidget* parent = nullptr);

    UCButton* KindButton(int k) const { return kinds_[size_t(k)]; }
    CalibrationRun::VerifyFlow& Flow() { return flow_; }

private:
    void ShowKinds();

    CalibrationRun::VerifyFlow flow_;
    std::array<UCButton*, 4> kinds_{};
    ViewRegistration<CalibrationRun::View> registration_{CalibrationRun::VerifyWindow, this};
};
