// The group reset dialog: which kinds of group settings (PEQ bands, gain, delay) to remove from
// an input that no longer belongs to a group. Only the kinds the input carries are offered.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;

class FrmResetGroup : public QDialog {
    Q_OBJECT
public:
    FrmResetGroup(int16_t device, int16_t input, QWidget* parent = nullptr);
    // Shows the dialog modally: 6 after OK, with ModGroup::GroupResetOptions set to the ticks
    // (1 remove), 7 after Cancel or when it was closed otherwise.
    int Ask();
    QCheckBox* Choice(int kind) const { return choices_[size_t(kind)]; }
    void Confirm();

private:
    int answer_ = 7;
    std::array<QCheckBox*, 3> choices_{};
};
