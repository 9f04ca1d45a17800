// The measurement window: the options panel, the start button, the peak level, the progress and
// the message while an IR measurement or a verify capture runs (MeasureRun is its logic).
#pragma once

#include "equalizer/measure/FrmMeasureOptions.h"
#include "equalizer/measure/MeasureRun.h"

class QLabel;
class QProgressBar;
class UCButton;

class FrmMeasure : public FrmMeasureBase, public MeasureRunView {
    Q_OBJECT
public:
    explicit FrmMeasure(QWidget* parent = nullptr, ChannelPrep::Relay relay = {});

    MeasureRun& Logic() { return logic_; }
    UCButton* StartButton() const { return start_; }
    QLabel* PeakLabel() const { return peak_; }
    QLabel* MessageLabel() const { return message_; }
    QProgressBar* Progress() const { return progress_; }

    // MeasureRunView
    void ShowOptions(const ChannelPrep::Options& options) override;
    void ShowStartButton(int status, bool enabled) override;
    void ShowPeak(bool visible, const QString& text) override;
    void ShowMessage(bool visible, const QString& text) override;
    void ShowProgress(bool visible, int value) override;
    void ShowWait(bool visible) override;
    void RunTimers(bool on) override;
    void CloseWindow() override;

private:
    UCButton* start_ = nullptr;
    QLabel* peak_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* wait_ = nullptr;
    QProgressBar* progress_ = nullptr;
    MeasureRun logic_;
};
