// The small modal question shared by the remove group and reset group dialogs: a check box and
// a caption per group part offered (clicking either toggles it; chosen captions are orange),
// "Do you want to continue ?" and the No / Yes buttons. The choice and its rules are
// GroupPartsChoice's.
#pragma once

#include "control/groups/GroupPartsChoice.h"

#include <QDialog>
#include <array>

class QCheckBox;
class ClickLabel;
class UCButton;

class FrmGroupParts : public QDialog {
    Q_OBJECT
public:
    FrmGroupParts(const GroupPartsChoice& choice, QWidget* parent = nullptr);

    // Shows the dialog modally: 6 after Yes (ModGroup::GroupResetOptions set to the choice),
    // 7 after No or when it was closed otherwise.
    int Ask();
    QCheckBox* Choice(int part) const { return checks_[size_t(part)]; }
    ClickLabel* CaptionLabel(int part) const { return captions_[size_t(part)]; }
    const GroupPartsChoice& Selection() const { return choice_; }
    void Confirm();

private:
    void ShowPartSelection();

    GroupPartsChoice choice_;
    int answer_ = 7;
    std::array<QCheckBox*, GroupPartsChoice::Parts> checks_{};
    std::array<ClickLabel*, GroupPartsChoice::Parts> captions_{};
};
