#include "control/device/FrmAddDevice.h"

#include "control/app/MDIFrmMain.h"
#include "control/app/ModMainMenus.h"
#include "control/device/ModAddDevice.h"
#include "control/device/UCAddressBoxes.h"
#include "platform/widgets/ClickLabel.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FrmAddDevice::FrmAddDevice(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Add Device"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    frame5_ = new QGroupBox(QStringLiteral("Device Type"), this);
    auto* typeLayout = new QHBoxLayout(frame5_);
    labelDeviceSelectedFix_ = new QLabel(frame5_);
    labelDeviceSelectedFix_->setMinimumWidth(120);
    labelDeviceSelected_ = new ClickLabel(QStringLiteral("\u25BC"), frame5_);
    labelDeviceSelected_->setCursor(Qt::PointingHandCursor);
    labelDeviceSelected_->setToolTip(QStringLiteral("Device Type"));
    typeLayout->addWidget(labelDeviceSelectedFix_, 1);
    typeLayout->addWidget(labelDeviceSelected_);
    layout->addWidget(frame5_);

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
    connect(labelDeviceSelected_, &ClickLabel::clicked, this, &FrmAddDevice::ShowModelList);
    connect(ok, &QPushButton::clicked, this, &FrmAddDevice::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ModMainMenus::SetTarget(ModMainMenus::Menu::Generic, PopupMenus::OwnerAddDevice,
                            [this](int index) { DeviceListItemSelected(int16_t(index)); });

    // Load: the last model chosen, 192.168.0.100 over TCP/IP.
    labelDeviceSelectedFix_->setText(ModAddDevice::SelectedModelName());
    const char* const designed[4] = {"192", "168", "0", "100"};
    for (int i = 0; i < 4; ++i)
        boxes_->SetText(i, QString::fromLatin1(designed[i]));
    optionTcp_->setChecked(true);
    ChooseLink(1);
}

FrmAddDevice::~FrmAddDevice() { ModMainMenus::SetTarget(ModMainMenus::Menu::Generic, PopupMenus::OwnerAddDevice, {}); }

void FrmAddDevice::DeviceListItemSelected(int16_t entry)
{
    ModAddDevice::DeviceListItemSelected(entry);
    labelDeviceSelectedFix_->setText(ModAddDevice::SelectedModelName());
}

void FrmAddDevice::ChooseLink(int option)
{
    const bool tcp = option == 1;
    labelIp_->setVisible(tcp);
    frame1_->setVisible(tcp);
    linkKind_ = tcp ? 2 : 0;
    (tcp ? optionTcp_ : optionUsb_)->setChecked(true);
}

void FrmAddDevice::ShowModelList()
{
    ModAddDevice::PrepareModelMenu();
    MDIFrmMain::PopupMenu(ModMainMenus::Menu::Generic, PopupMenus::GenericMenu, frame5_->mapToGlobal(QPoint(0, frame5_->height())));
}

void FrmAddDevice::Confirm()
{
    ModAddDevice::AddressBoxes texts;
    for (int i = 0; i < 4; ++i)
        texts[size_t(i)] = boxes_->Text(i);
    const auto result = ModAddDevice::AddDevice(linkKind_, texts);
    for (int i = 0; i < 4; ++i)
        boxes_->SetText(i, texts[size_t(i)]);
    if (result == ModAddDevice::EntryResult::Done)
        accept();
}
