// "Restore": writes a backup file back into the channel window's amplifier, whole (CLONE
// DEVICE) or in parts, with progress and abort. Thin over DeviceRestore.
#pragma once

#include "control/programs/DeviceRestore.h"

#include <QDialog>
#include <array>

class QLabel;
class QProgressBar;
class QPushButton;

class FrmRestore : public QDialog, public DeviceRestore::View {
    Q_OBJECT
public:
    explicit FrmRestore(int16_t device, QWidget* parent = nullptr);

    DeviceRestore& logic() { return logic_; }
    QPushButton* optionButton(int option, bool yes) const { return options_[size_t(option)][yes ? 1 : 0]; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* loadButton() const { return load_; }
    void ShowOptions();

    void ShowProgress(int value, int maximum) override;
    void HideProgress() override;
    void ShowRunning(bool running) override;
    void ProcessEvents() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    DeviceRestore logic_;
    std::array<std::array<QPushButton*, 2>, 4> options_{};
    QLabel* fileName_;
    QPushButton* load_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QProgressBar* progress_;
    bool pumping_ = false;
};
