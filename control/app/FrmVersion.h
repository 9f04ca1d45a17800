// "About": the software version, and the firmware version and unique ID of the amplifier the
// channel window shows, as they are when the window opens.
#pragma once

#include <QDialog>

class QLabel;

class FrmVersion : public QDialog {
    Q_OBJECT
public:
    explicit FrmVersion(QWidget* parent = nullptr);

    QString SoftwareVersion() const;
    QString FirmwareVersion() const;
    QString UniqueId() const;

private:
    QLabel* label2_;
    QLabel* label3_;
    QLabel* label4_;
};
