// The backup window: starts reading the amplifier 100 ms after it opens, shows a wait label,
// the progress and an Abort button, and closes itself when the backup has ended.
#pragma once

#include "control/programs/DeviceBackup.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class FrmBackup : public QDialog, public DeviceBackup::View {
    Q_OBJECT
public:
    // autoStart false leaves the start to the caller (the gallery shows the window running).
    FrmBackup(int16_t device, const QString& path, QWidget* parent = nullptr, bool autoStart = true);

    DeviceBackup& logic() { return logic_; }
    QPushButton* abortButton() const { return abort_; }
    // The backup itself (the start timer calls it).
    void Start();

    void ShowWait() override;
    void ShowProgress(int value, int maximum) override;
    void ProcessEvents() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    DeviceBackup logic_;
    QLabel* wait_;
    QProgressBar* progress_;
    QPushButton* abort_;
    bool started_ = false;
    bool closingByProgram_ = false;
    bool pumping_ = false;
};
