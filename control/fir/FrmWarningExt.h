// The question before an external FIR replaces the crossover FIR of an output set as
// XOVER-FIR. YES leaves 6 in ModCommon::WarningAnswer, NO 7; closing the window any other way
// leaves what the caller preset (7), so the store is abandoned.
#pragma once

#include <QDialog>
#include <array>

class ClickLabel;
class QLabel;

class FrmWarningExt : public QDialog {
    Q_OBJECT
public:
    explicit FrmWarningExt(QWidget* parent = nullptr);

    // index 0 YES, any other NO.
    void LabelBtn_Click(int index);

    QLabel* Line(int index) const { return label1_[size_t(index)]; }
    ClickLabel* Button(int index) const { return labelBtn_[size_t(index)]; }

private:
    std::array<QLabel*, 4> label1_{};
    std::array<ClickLabel*, 2> labelBtn_{};
};
