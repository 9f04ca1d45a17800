// The load check window: choose outputs 1..4, START the amplifier's impedance measurement, and
// read the results when it is done (LoadCheck polls it every 200 ms).
#pragma once

#include "control/strip/LoadCheck.h"

#include <QDialog>
#include <QTimer>
#include <array>

class QLabel;
class UCButton;

class FrmSysCheck : public QDialog {
    Q_OBJECT
public:
    explicit FrmSysCheck(int16_t device, QWidget* parent = nullptr);
    ~FrmSysCheck() override;

    // True while a load check window is open.
    static bool Open();

    const LoadCheck& Check() const { return check_; }
    QString ResultText(int i) const;
    UCButton* OutputButton(int i) const { return outputs_[size_t(i)]; }
    UCButton* StartButton() const { return start_; }
    void TimerCheck_Timer();
    void StartClicked();

private:
    void ShowOutputs();
    void Finish(LoadCheck::Step step);

    int16_t device_;
    LoadCheck check_;
    QTimer timer_;
    std::array<UCButton*, 4> outputs_{};
    std::array<QLabel*, 4> results_{};
    UCButton* start_ = nullptr;
    bool polling_ = false;
};
