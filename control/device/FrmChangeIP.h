// "Change Interface": changes the connection mode and the address of a listed, off-line
// amplifier (the current device). Only the slot's record and what shows it change.
#pragma once

#include <QDialog>
#include <cstdint>

class UCAddressBoxes;
class UCConnectionMode;

class FrmChangeIP : public QDialog {
    Q_OBJECT
public:
    explicit FrmChangeIP(QWidget* parent = nullptr);

    UCAddressBoxes* AddressBoxes() const;
    void ChooseLink(int option);        // 0 USB, 1 TCP/IP
    void Confirm();                     // the OK button
    void ShowDeviceAddress();

private:
    int16_t device_;
    UCConnectionMode* connection_;
};
