#include "control/device/FrmChangeIP.h"

#include "control/device/ModAddDevice.h"
#include "control/device/ModDeviceWindows.h"
#include "control/device/ModVar.h"
#include "control/device/UCAddressBoxes.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FrmChangeIP::FrmChangeIP(QWidget* parent) : QDialog(parent), device_(ModDevice::CurrentDevice)
{
    setWindowTitle(QStringLiteral("Change Interface"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* mode = new QGroupBox(QStringLiteral("Connection Mode"), this);
    auto* modeLayout = new QHBoxLayout(mode);
    optionUsb_ = new QRadioButton(QStringLiteral("USB"), mode);
    optionTcp_ = new QRadioButton(QStringLiteral("TCP/IP"), mode);
    modeLayout->addWidget(optionUsb_);
    modeLayout->addWidget(optionTcp_);
    layout->addWidget(mode);

    labelIp_ = new QLabel(QStringLiteral("Device IP"), this);
    layout->addWidget(labelIp_);
    frame1_ = new QWidget(this);
    auto* ipLayout = new QHBoxLayout(frame1_);
    ipLayout->setContentsMargins(0, 0, 0, 0);
    boxes_ = new UCAddressBoxes(4, frame1_);
    ipLayout->addWidget(boxes_);
    layout->addWidget(frame1_);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    boxes_->onChange = [this](int box) { boxes_->SetText(box, ModAddDevice::OctetEntryCheck(boxes_->Text(box), box)); };
    connect(optionUsb_, &QRadioButton::clicked, this, [this] { ChooseLink(0); });
    connect(optionTcp_, &QRadioButton::clicked, this, [this] { ChooseLink(1); });
    connect(ok, &QPushButton::clicked, this, &FrmChangeIP::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    const bool tcp = device_ >= 0 && device_ < ModVar::DeviceSlots && ModVar::DeviceConn[device_].LinkKind != 0;
    ChooseLink(tcp ? 1 : 0);
}

void FrmChangeIP::ShowDeviceAddress()
{
    if (device_ < 0 || device_ >= ModVar::DeviceSlots)
        return;
    const auto boxes = ModAddDevice::BoxesFromAddress(ModVar::DeviceConn[device_].IpAddress);
    for (int i = 0; i < 4; ++i)
        boxes_->SetText(i, boxes[size_t(i)]);
}

void FrmChangeIP::ChooseLink(int option)
{
    const bool tcp = option == 1;
    labelIp_->setVisible(tcp);
    frame1_->setVisible(tcp);
    linkKind_ = tcp ? 2 : 0;
    (tcp ? optionTcp_ : optionUsb_)->setChecked(true);
    if (tcp)
        ShowDeviceAddress();
}

void FrmChangeIP::Confirm()
{
    ModAddDevice::AddressBoxes texts;
    for (int i = 0; i < 4; ++i)
        texts[size_t(i)] = boxes_->Text(i);
    const auto result = ModAddDevice::ChangeAddress(device_, linkKind_, texts);
    for (int i = 0; i < 4; ++i)
        boxes_->SetText(i, texts[size_t(i)]);
    if (result == ModAddDevice::EntryResult::Done)
        accept();
}
