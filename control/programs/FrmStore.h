// "Store Program" / "Recall Program": the 50 program memories of the channel window's
// amplifier, the name and position to store under and, for an administrator, the overwrite
// lock and the program's lock section. Thin over StoreDialog.
#pragma once

#include "control/programs/StoreDialog.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QGroupBox;

class FrmStore : public QDialog, public StoreDialog::View {
    Q_OBJECT
public:
    FrmStore(int16_t device, StoreDialog::Mode mode, QWidget* parent = nullptr);

    StoreDialog& logic() { return logic_; }
    QListWidget* list() const { return list_; }
    QPushButton* jobButton() const { return job_; }
    QGroupBox* lockSection() const { return lockSection_; }
    void Execute();

    void ShowProgress(int value, int maximum) override;
    void ShowRecallWait() override;

private:
    void ShowSelection();
    void ShowLockSection();
    void LoadEntries();

    StoreDialog logic_;
    bool guard_ = false;
    QListWidget* list_;
    QComboBox* position_;
    QLineEdit* name_;
    QLabel* lockedLabel_;
    QCheckBox* notOverwritable_;
    QLabel* wait_;
    QProgressBar* progress_;
    QPushButton* job_;
    QPushButton* cancel_;
    QGroupBox* lockSection_ = nullptr;
    std::array<QCheckBox*, 16> boxes_{};
    QStackedWidget* panels_ = nullptr;
    QCheckBox* useAdmin_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* passwordLabel_ = nullptr;
    QLineEdit* programPassword_ = nullptr;
    QLineEdit* newPassword_ = nullptr;
};
