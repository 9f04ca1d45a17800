// The plot settings window: the eleven trace colours (ten rows shown, each a swatch and its
// trace name, a click on either opens the colour dialog), Reset, Apply and Cancel for the
// colours, Reset for the plots' trace order, and Close. Modal; the rules are PlotSettings'.
#pragma once

#include "equalizer/sessions/PlotSettings.h"

#include <QDialog>
#include <array>
#include <optional>

class ClickLabel;
class QLabel;
class QTimer;
class UCButton;

class FrmAEQSettings : public QDialog {
    Q_OBJECT
public:
    explicit FrmAEQSettings(QWidget* parent = nullptr);

    PlotSettings& Logic() { return logic_; }
    void LabelColor_Click(int index);
    void TimerBlink_Timer();
    void UCButtonResetColor_Click();
    void UCButtonApply_Click();
    void UCButtonCancel_Click();

    QLabel* Swatch(int slot) const { return labelColor_[size_t(slot)]; }
    UCButton* ApplyButton() const { return apply_; }

private:
    void ShowSwatches();

    PlotSettings logic_;
    std::array<QLabel*, PlotSettings::Slots> labelColor_{};
    std::array<ClickLabel*, PlotSettings::Slots> labelTraces_{};
    UCButton* apply_ = nullptr;
    UCButton* cancel_ = nullptr;
    QTimer* blink_ = nullptr;
};
