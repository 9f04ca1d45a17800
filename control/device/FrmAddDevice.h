// "Add Device": lists a new amplifier in the slot the main window chose. The user picks the
// model and the connection mode, and the address for TCP/IP; nothing is sent to the amplifier.
#pragma once

#include <QDialog>
#include <cstdint>

class DropDownField;
class QWidget;
class UCAddressBoxes;
class UCConnectionMode;

class FrmAddDevice : public QDialog {
    Q_OBJECT
public:
    explicit FrmAddDevice(QWidget* parent = nullptr);
    ~FrmAddDevice() override;

    void DeviceListItemSelected(int16_t entry);
    UCAddressBoxes* AddressBoxes() const;
    void ChooseLink(int option);        // 0 USB, 1 TCP/IP
    void Confirm();                     // the OK button

private:
    void ShowModelList();

    // The chosen model's name in a drop-down field that opens the model list on a click
    // anywhere on it.
    DropDownField* labelDeviceSelected_;
    QWidget* frame5_;
    UCConnectionMode* connection_;
};
