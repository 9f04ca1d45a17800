// "Channel Preset": what a preset of another model was made with beside the target output, the
// speaker and speaker-drive choices, CONTINUE / ABORT. Thin over PresetLoadDialog::Dialog.
#pragma once

#include "control/speakers/PresetLoadDialog.h"

#include <QDialog>
#include <array>

class QLabel;
class QRadioButton;
class UCButton;

class FrmInfoPresetChn : public QDialog {
    Q_OBJECT
public:
    explicit FrmInfoPresetChn(QWidget* parent = nullptr);
    PresetLoadDialog::Dialog& logic() { return logic_; }
    UCButton* continueButton() const { return buttons_[0]; }
    UCButton* abortButton() const { return buttons_[1]; }

private:
    void ShowChoices();

    PresetLoadDialog::Dialog logic_;
    std::array<QRadioButton*, 2> speaker_{};
    std::array<QRadioButton*, 2> drive_{};
    std::array<UCButton*, 2> buttons_{};
};
