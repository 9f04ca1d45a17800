// "RENAME SPEAKER: ...": a new name for a library speaker, thin over SpeakerNameDialog.
#pragma once

#include "control/speakers/SpeakerLibraryWindow.h"

#include <QDialog>

class QLineEdit;
class UCButton;

class FrmSaveSpeakerName : public QDialog {
    Q_OBJECT
public:
    explicit FrmSaveSpeakerName(int16_t device, QWidget* parent = nullptr);
    SpeakerNameDialog& logic() { return logic_; }
    QLineEdit* field() const { return text_; }
    UCButton* okButton() const { return save_; }

private:
    SpeakerNameDialog logic_;
    QLineEdit* text_;
    UCButton* save_;
    UCButton* cancel_;
};
