// The crossover-mode warning of the channel window (the control program's variant of the
// equalizer's FrmWarning, which its layer cannot reach): asks before an output's crossover mode
// changes, with "Don't ask me again". It answers through ModCommon::WarningAnswer, which the
// caller set to NO, so closing it any other way counts as NO.
#pragma once

#include <QDialog>

class ClickLabel;
class QCheckBox;
class QLabel;

class FrmXoverModeWarning : public QDialog {
    Q_OBJECT
public:
    explicit FrmXoverModeWarning(QWidget* parent = nullptr);

    ClickLabel* Button(int index) const { return buttons_[index]; }   // 0 YES, 1 NO
    ClickLabel* DontAsk() const { return dontAsk_; }
    QCheckBox* Check() const { return check_; }

private:
    void ShowDontAsk();

    ClickLabel* buttons_[2] = {};
    ClickLabel* dontAsk_ = nullptr;
    QCheckBox* check_ = nullptr;
};
