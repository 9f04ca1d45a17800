/*
 * Shows a modal dialog that collects a model, a connection mode and an address, and passes them to
 * ModAddDevice. The model goes there as soon as a menu entry is picked, and the field then shows
 * the name ModAddDevice reports. Mode and address stay in the UCConnectionMode widget until OK,
 * when Confirm lets it apply them through ModAddDevice::AddDevice.
 */
#include "control/device/FrmAddDevice.h"

#include "control/app/MDIFrmMain.h"
#include "control/app/ModMainMenus.h"
#include "control/device/ModAddDevice.h"
#include "control/device/UCAddressBoxes.h"
#include "control/device/UCConnectionMode.h"
#include "platform/widgets/DropDownField.h"
#include "platform/widgets/WindowTitle.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

FrmAddDevice::FrmAddDevice(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Add Device"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // The window fits its content: choosing USB hides the address and the window shrinks.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    frame5_ = new QGroupBox(QStringLiteral("Device Type"), this);
    auto* typeLayout = new QHBoxLayout(frame5_);
    labelDeviceSelected_ = new DropDownField(frame5_);
    labelDeviceSelected_->setObjectName(QStringLiteral("LabelDeviceSelected"));
    labelDeviceSelected_->setToolTip(QStringLiteral("Device Type"));
    typeLayout->addWidget(labelDeviceSelected_, 1);
    layout->addWidget(frame5_);
    connection_ = new UCConnectionMode(this);
    layout->addWidget(connection_);

    connect(connection_, &UCConnectionMode::OptionClicked, this, &FrmAddDevice::ChooseLink);
    connect(labelDeviceSelected_, &DropDownField::clicked, this, &FrmAddDevice::ShowModelList);
    connect(connection_->Ok(), &QPushButton::clicked, this, &FrmAddDevice::Confirm);
    connect(connection_->Cancel(), &QPushButton::clicked, this, &QDialog::reject);
    // The handler holds this window's pointer, so it must not outlive the window; the destructor
    // replaces it with an empty one.
    ModMainMenus::SetTarget(ModMainMenus::Menu::Generic, PopupMenus::OwnerAddDevice,
                            [this](int index) { DeviceListItemSelected(int16_t(index)); });

    // Load: the last model chosen, 192.168.0.100 over TCP/IP.
    labelDeviceSelected_->setText(ModAddDevice::SelectedModelName());
    const char* const designed[4] = {"192", "168", "0", "100"};
    for (int i = 0; i < 4; ++i)
        AddressBoxes()->SetText(i, QString::fromLatin1(designed[i]));
    ChooseLink(1);
    WindowTitle::KeepWhole(this);
}

FrmAddDevice::~FrmAddDevice() { ModMainMenus::SetTarget(ModMainMenus::Menu::Generic, PopupMenus::OwnerAddDevice, {}); }

UCAddressBoxes* FrmAddDevice::AddressBoxes() const { return connection_->Boxes(); }

void FrmAddDevice::DeviceListItemSelected(int16_t entry)
{
    // The choice is stored first, because the name shown next is read back from ModAddDevice.
    ModAddDevice::DeviceListItemSelected(entry);
    labelDeviceSelected_->setText(ModAddDevice::SelectedModelName());
}

void FrmAddDevice::ChooseLink(int option) { connection_->Choose(option); }

void FrmAddDevice::ShowModelList()
{
    ModAddDevice::PrepareModelMenu();
    // The point (0, height) in the group box's coordinates is its lower left corner, so the menu
    // opens directly below the box.
    MDIFrmMain::PopupMenu(ModMainMenus::Menu::Generic, PopupMenus::GenericMenu, frame5_->mapToGlobal(QPoint(0, frame5_->height())));
}

void FrmAddDevice::Confirm()
{
    // OK is not wired to accept(): with a result other than Done the dialog stays open and the
    // entries can be corrected.
    const auto result = connection_->Apply(ModAddDevice::AddDevice);
    if (result == ModAddDevice::EntryResult::Done)
        accept();
}
