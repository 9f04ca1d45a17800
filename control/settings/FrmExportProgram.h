// "Program Locks": the lock boxes and the program password an exported program file carries,
// drawn from a ProgramLocksEditor. Four panels stand at one place; the editor's state picks the
// one in front.
#pragma once

#include "control/settings/ProgramLocksEditor.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class ClickLabel;

class FrmExportProgram : public QDialog {
    Q_OBJECT
public:
    explicit FrmExportProgram(int16_t device, QWidget* parent = nullptr);
    ~FrmExportProgram() override;

    ProgramLocksEditor& Editor() { return editor_; }
    QCheckBox* LockBox(int bit) const { return check1_[size_t(bit)]; }
    QLineEdit* Text(int n) const { return n == 2 ? text2_ : n == 3 ? text3_ : text4_; }
    void ButtonAction(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowState();
    static void Colour(QWidget* widget, bool ticked);

    ProgramLocksEditor editor_;
    std::array<QCheckBox*, ProgramLocksEditor::Bits> check1_{};
    QCheckBox* checkPwdAdmin_;
    QLabel* label4_;
    QLineEdit *text2_, *text3_, *text4_;
    QStackedWidget* frames_;
    bool filling_ = false;          // EventsMuted while the boxes are set from the editor
};
