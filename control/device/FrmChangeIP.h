// "Change Interface": changes the connection mode and the address of a listed, off-line
// amplifier (the current device). Only the slot's record and what shows it change.
#pragma once

#include <QDialog>
#include <cstdint>

class QLabel;
class QRadioButton;
class QWidget;
class UCAddressBoxes;

class FrmChangeIP : public QDialog {
    Q_OBJECT
public:
    explicit FrmChangeIP(QWidget* parent = nullptr);

    UCAddressBoxes* AddressBoxes() const { return boxes_; }
    void ChooseLink(int option);        // 0 USB, 1 TCP/IP
    void Confirm();                     // the OK button
    void ShowDeviceAddress();

private:
    int16_t device_;
    int16_t linkKind_ = 2;
    QLabel* labelIp_;
    QWidget* frame1_;
    UCAddressBoxes* boxes_;
    QRadioButton* optionUsb_;
    QRadioButton* optionTcp_;
};
