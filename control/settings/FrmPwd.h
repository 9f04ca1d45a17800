// The password prompts: FrmPwd (GUI lock, panel lock, administrator login; a small borderless
// prompt placed where the channel editor asks) and FrmPwdProgram ("Program Password", unlocks a
// locked program for editing). The boxes are masked; what was typed is dropped after each check.
#pragma once

#include <QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;
class ClickLabel;

class FrmPwd : public QDialog {
    Q_OBJECT
public:
    explicit FrmPwd(QWidget* parent = nullptr);
    void CheckPassword();                 // OK and Enter
    QLineEdit* Box() const { return text1_; }
    QString Title() const;

private:
    int16_t device_;
    int16_t mode_;
    QLabel* label3_;                      // title
    QLabel* label1_;                      // prompt
    QLineEdit* text1_;
};

class FrmPwdProgram : public QDialog {
    Q_OBJECT
public:
    explicit FrmPwdProgram(int16_t device, QWidget* parent = nullptr);
    void Text1_Enter();
    QLineEdit* Box() const { return text1_; }

private:
    int16_t device_;
    QLineEdit* text1_;
};
