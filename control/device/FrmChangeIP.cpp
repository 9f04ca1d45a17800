/*
 * Shows a modal dialog that edits the link kind and address of one device slot. The constructor
 * selects the option matching the slot's record, and choosing TCP/IP fills the boxes from that
 * record. Confirm passes the entries to ModAddDevice::ChangeAddress and closes only on Done.
 */
#include "control/device/FrmChangeIP.h"

#include "control/device/ModAddDevice.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/device/UCAddressBoxes.h"
#include "control/device/UCConnectionMode.h"
#include "platform/widgets/WindowTitle.h"
#include <QPushButton>
#include <QVBoxLayout>

// The slot is fixed here, so a later change of CurrentDevice does not redirect the edit.
FrmChangeIP::FrmChangeIP(QWidget* parent) : QDialog(parent), device_(ModDevice::CurrentDevice)
{
    setWindowTitle(QStringLiteral("Change Interface"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // The window fits its content: choosing USB hides the address and the window shrinks.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connection_ = new UCConnectionMode(this);
    layout->addWidget(connection_);
    connect(connection_, &UCConnectionMode::OptionClicked, this, &FrmChangeIP::ChooseLink);
    connect(connection_->Ok(), &QPushButton::clicked, this, &FrmChangeIP::Confirm);
    connect(connection_->Cancel(), &QPushButton::clicked, this, &QDialog::reject);

    // The range test comes first and guards the array access; a slot outside the table starts as
    // USB.
    const bool tcp = device_ >= 0 && device_ < ModVar::DeviceSlots && ModVar::DeviceConn[device_].LinkKind != 0;
    ChooseLink(tcp ? 1 : 0);
    WindowTitle::KeepWhole(this);
}

UCAddressBoxes* FrmChangeIP::AddressBoxes() const { return connection_->Boxes(); }

void FrmChangeIP::ShowDeviceAddress()
{
    if (device_ < 0 || device_ >= ModVar::DeviceSlots)
        return;
    connection_->SetTexts(ModAddDevice::BoxesFromAddress(ModVar::DeviceConn[device_].IpAddress));
}

void FrmChangeIP::ChooseLink(int option)
{
    connection_->Choose(option);
    // Choosing TCP/IP again reloads the recorded address over what was typed.
    if (option == 1)
        ShowDeviceAddress();
}

void FrmChangeIP::Confirm()
{
    // Apply supplies link kind and texts only; the lambda adds the slot.
    const auto result = connection_->Apply(
        [this](int16_t linkKind, ModAddDevice::AddressBoxes& texts) { return ModAddDevice::ChangeAddress(device_, linkKind, texts); });
    if (result == ModAddDevice::EntryResult::Done)
        accept();
}
