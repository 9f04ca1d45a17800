// The small modal yes/no warning before a correction goes to an output in the crossover-FIR
// mode, with its "do not ask again" box. The answer lands in WarningDialog::WarningAnswer
// (which the caller set to "no" before, so closing it any other way counts as no).
#pragma once

#include <QDialog>
#include <array>

class ClickLabel;
class QCheckBox;
class QLabel;

class FrmWarning : public QDialog {
    Q_OBJECT
public:
    explicit FrmWarning(QWidget* parent = nullptr);

    void LabelBtn_Click(int index);
    void Label1_Click(int index);
    void Check1_Click();

    QCheckBox* CheckBox() const { return check1_; }
    QLabel* Line(int index) const { return label1_[size_t(index)]; }
    ClickLabel* Button(int index) const { return labelBtn_[size_t(index)]; }

private:
    void ShowCheckCaption();

    std::array<QLabel*, 4> label1_{};
    std::array<ClickLabel*, 2> labelBtn_{};
    QCheckBox* check1_ = nullptr;
};
