// The name dialog: a caption, the name field and one button; the button performs the mode
// (AeqSaveDialog) and the dialog closes only when that is done.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class UCButton;

class FrmAEQSaveFile : public QDialog {
    Q_OBJECT
public:
    FrmAEQSaveFile(int mode, QWidget* parent = nullptr);

    QLineEdit* NameField() const { return text1_; }
    // The button's work (also the Enter key).
    void UCBtnSave_Click();

private:
    int mode_;
    QLabel* label2_ = nullptr;
    QLineEdit* text1_ = nullptr;
    UCButton* button_ = nullptr;
};
