// The no-load notice: a small window naming the outputs of a device that have lost their load
// (those ModNoLoadWarning::PopupFlags names), with a "Don't show me" box that marks them told
// for as long as their loss lasts. Kept ready; the tick's warning is a message box.
#pragma once

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QLabel;
class UCButton;

class FrmPopupNoLoad : public QDialog {
    Q_OBJECT
public:
    explicit FrmPopupNoLoad(int16_t device, QWidget* parent = nullptr);

    QLabel* Text() const { return label1_; }
    QCheckBox* DontShowMe() const { return check1_; }
    UCButton* Ok() const { return ok_; }

private:
    int16_t device_;
    QLabel* label1_;
    QCheckBox* check1_;
    UCButton* ok_;
};
