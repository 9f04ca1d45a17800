// The two firmware windows: FwUpdateDemo ("Firmware Update", a listed amplifier) and its twin
// FrmBootloader ("Bootloader", an amplifier announcing from its loader). Both draw a
// FirmwareUpdate: the chosen file, the amplifier, and the status line, bar and percent, which
// are repainted at once while a load runs.
#pragma once

#include "control/settings/FirmwareUpdate.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class ClickLabel;

class FwUpdateDemo : public QDialog {
    Q_OBJECT
public:
    explicit FwUpdateDemo(QWidget* parent = nullptr) : FwUpdateDemo(FirmwareUpdate::Target::ListedDevice, parent) {}
    ~FwUpdateDemo() override;

    FirmwareUpdate& Update() { return update_; }
    void ImageLoad_Click();
    void ImageSetDefault_Click();
    QLabel* StatusLine() const { return label1_; }
    QProgressBar* Bar() const { return progressBar1_; }

protected:
    FwUpdateDemo(FirmwareUpdate::Target target, QWidget* parent);

private:
    void ShowProgress();

    FirmwareUpdate update_;
    QLabel* labelNameFile_;
    QLabel* label1_;
    QLabel* loadingProgress_;
    QProgressBar* progressBar1_;
};

class FrmBootloader : public FwUpdateDemo {
    Q_OBJECT
public:
    explicit FrmBootloader(QWidget* parent = nullptr) : FwUpdateDemo(FirmwareUpdate::Target::Loader, parent) {}
};
