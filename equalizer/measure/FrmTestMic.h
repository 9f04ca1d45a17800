// The microphone test window: the options panel, the instructions, the close and start buttons,
// and the recorded level as a bar over a -40..0 dB scale and as a number (MicTestRun is its
// logic). It stays open after a test, so the user can turn the gain and test again.
#pragma once

#include "equalizer/measure/FrmMeasureOptions.h"
#include "equalizer/measure/MeasureRun.h"

#include <array>

class QLabel;
class QProgressBar;
class UCButton;

class FrmTestMic : public FrmMeasureBase, public MicTestRun::View {
    Q_OBJECT
public:
    explicit FrmTestMic(QWidget* parent = nullptr, ChannelPrep::Relay relay = {});

    MicTestRun& Logic() { return logic_; }
    UCButton* Button(int k) const { return buttons_[size_t(k)]; }
    QLabel* LevelLabel() const { return level_; }
    // The instructions, in reading order.
    QLabel* Instruction(int k) const { return instructions_[size_t(k)]; }
    QWidget* Meter() const { return meter_; }

    // MicTestRun::View
    void ShowOptions(const ChannelPrep::Options& options) override;
    void ShowStartButton(int status, bool enabled) override;
    void ShowPeak(bool, const QString&) override {}
    void ShowMessage(bool visible, const QString& text) override;
    void ShowProgress(bool visible, int value) override;
    void ShowWait(bool) override {}
    void RunTimers(bool on) override;
    void CloseWindow() override;
    void ShowButtons(bool enabled, const QString& startCaption, int startStatus) override;
    void ShowLevel(bool barVisible, int barTwips, const QString& text) override;
    void ShowLevelText(bool visible) override;

private:
    std::array<UCButton*, 2> buttons_{};
    std::array<QLabel*, 3> instructions_{};
    double meterTop_ = 0;
    QLabel* level_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* meter_ = nullptr;
    QProgressBar* progress_ = nullptr;
    MicTestRun logic_;
};
