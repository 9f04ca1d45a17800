// The add / edit group dialog: the listed LAN amplifiers with a check box per input (free,
// picked, or grey when another group holds it), the group list in its order with the buttons
// that move the selected row, the group's name and the number of group PEQ filters. The rules
// are AddGroupModel's; this window shows the model and hands it the user's clicks.
#pragma once

#include "control/groups/AddGroupModel.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class UCButton;

class FrmAddGroup : public QDialog {
    Q_OBJECT
public:
    // settingsGroup -1 makes a new group; a used group's index edits its settings.
    explicit FrmAddGroup(int16_t settingsGroup, QWidget* parent = nullptr);

    AddGroupModel& Model() { return model_; }
    // The user's actions, as the controls raise them (also for tests and the gallery).
    void TickChannel(int slot);
    void SelectRow(int slot);
    void MoveSelected(bool up);
    void ChooseFilterCount(int index);
    void ConfirmClicked();
    // Redraws everything from the model.
    void Refresh();

    int exec() override;
    void reject() override;

private:
    class DeviceList;
    class GroupList;

    AddGroupModel model_;
    QLineEdit* name_;
    DeviceList* devices_;
    QScrollBar* devicesScroll_;
    GroupList* groupList_;
    QScrollBar* groupScroll_;
    QComboBox* filterCount_;
    UCButton* confirm_;
    UCButton* cancel_;
    bool opened_ = false;
};
