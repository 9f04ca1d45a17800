// "SPEAKER MODEL - AMP CALIBRATION": the speaker library of the channel window's amplifier for
// one output, thin over SpeakerLibraryWindow. SpeakerWindowsHost is the main window's host of
// the subsystem's modal windows (SpeakerWindows::Host).
#pragma once

#include "control/speakers/SpeakerLibraryWindow.h"
#include "control/speakers/SpeakerWindows.h"

#include <QDialog>
#include <QPointer>
#include <array>

class QLineEdit;
class QListWidget;
class QTimer;
class UCButton;

class FrmSpeakerPreset : public QDialog {
    Q_OBJECT
public:
    explicit FrmSpeakerPreset(int16_t device, QWidget* parent = nullptr);

    SpeakerLibraryWindow& logic() { return logic_; }
    QListWidget* list() const { return list_; }
    UCButton* button(const QString& caption) const;
    // The list rebuilt from the library (RefreshListLibrary).
    void RefreshList();
    // One tick of the blink timer (the timer calls it every 600 ms).
    void Tick();

private:
    void ShowList();
    void ShowOutputs();
    void ShowButtons();
    void Run(void (SpeakerLibraryWindow::*action)());

    SpeakerLibraryWindow logic_;
    bool guard_ = false;
    QListWidget* list_;
    QLineEdit* name_;
    std::array<UCButton*, 8> outputs_{};
    UCButton* assign_;
    UCButton* verify_;
    UCButton* rename_;
    UCButton* delete_;
    UCButton* close_;
    UCButton* calibrate_;
    QTimer* blink_;
};

class SpeakerWindowsHost : public SpeakerWindows::Host {
public:
    explicit SpeakerWindowsHost(QWidget* owner) : owner_(owner) {}
    void ShowSpeakerLibrary(int16_t device) override;
    void RefreshListLibrary(int16_t device) override;
    void ShowPresetLoadDialog() override;
    void EnableLibraryWindow(int16_t device, bool enabled) override;

private:
    QWidget* owner_;
    QPointer<FrmSpeakerPreset> library_;
    ViewRegistration<SpeakerWindows::Host> registration_{SpeakerWindows::Windows, this};
};
