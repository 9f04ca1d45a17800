// The amplifier calibration window (modal): three lines of explanation, the CALIBRATE button,
// the measurement's progress bar and phase text. Its logic is CalibrationRun::CalibrationFlow;
// the window owns the calibration engine from loading to closing. SweepDialog is the layout it
// shares with the verification window; CalibrationWindows opens both for the main window.
#pragma once

#include "control/speakers/CalibrationRun.h"
#include "platform/aeq/CalibrationEngine.h"

#include <QDialog>
#include <QTimer>

#include <array>
#include <memory>

class QLabel;
class QProgressBar;
class QVBoxLayout;
class UCButton;

// The measuring window's look: the explanation lines, a place for more controls, the progress bar
// and phase text, the main button; and the view the measurement repaints as it goes.
class SweepDialog : public QDialog, public CalibrationRun::View {
public:
    SweepDialog(const QString& buttonCaption, QWidget* parent);

    void ShowProgress(bool shown, int value, int maximum) override;
    void ShowPhase(const QString& text) override;
    void ShowBusy(bool busy) override;
    void EnableFor(int16_t device, bool enabled) override;
    void CloseWindow() override { close(); }

    UCButton* MainButton() const { return button_; }
    QLabel* Line(int k) const { return lines_[size_t(k)]; }
    QProgressBar* Progress() const { return progress_; }
    QLabel* Phase() const { return phase_; }

protected:
    QVBoxLayout* Extra() const { return extra_; }

private:
    QString caption_;
    std::array<QLabel*, 3> lines_{};
    QVBoxLayout* extra_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* phase_ = nullptr;
    UCButton* button_ = nullptr;
};

class FrmCalibration : public SweepDialog {
    Q_OBJECT
public:
    explicit FrmCalibration(QWidget* parent = nullptr);
    ~FrmCalibration() override;

    void RunWaitTimer(bool run) override;
    CalibrationRun::CalibrationFlow& Flow() { return flow_; }
    CalibrationEngine& Engine() { return engine_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CalibrationEngine engine_;
    CalibrationRun::CalibrationFlow flow_{engine_};
    QTimer waitTimer_;
    ViewRegistration<CalibrationRun::View> registration_{CalibrationRun::CalibrationWindow, this};
};

// Opens the calibration and verification windows modally on top of the active window.
class CalibrationWindows : public CalibrationRun::WindowHost {
public:
    explicit CalibrationWindows(QWidget* owner) : owner_(owner) {}
    void ShowCalibration() override;
    void ShowVerification() override;
    void ShowVerificationResult(int16_t device, int16_t channel, int16_t speakerKind,
                                const QString& speakerName) override;

private:
    QWidget* owner_;
    ViewRegistration<CalibrationRun::WindowHost> registration_{CalibrationRun::Windows, this};
};
