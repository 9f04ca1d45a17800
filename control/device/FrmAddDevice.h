// "Add Device": lists a new amplifier in the slot the main window chose. The user picks the
// model and the connection mode, and the address for TCP/IP; nothing is sent to the amplifier.
#pragma once

#include <QDialog>
#include <cstdint>

class ClickLabel;
class QLabel;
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

    QLabel* labelDeviceSelectedFix_;
    ClickLabel* labelDeviceSelected_;
    QWidget* frame5_;
    UCConnectionMode* connection_;
};
