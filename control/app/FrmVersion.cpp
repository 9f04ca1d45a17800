/*
 * Lays out three captioned sections and fills their values once, at the end of the constructor,
 * for the device ModDevice::EditorDevice names at that moment. The accessors return the text the
 * labels show, not the current device data.
 */
#include "control/app/FrmVersion.h"

#include "control/app/ModSplash.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "platform/widgets/WindowTitle.h"
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

FrmVersion::FrmVersion(QWidget* parent) : QDialog(parent)
{
    auto* layout = new QGridLayout(this);
    auto caption = [this](const char* text) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setStyleSheet(QStringLiteral("font-weight: bold;"));
        return label;
    };
    // Kept as members because the load below and the accessors need them; the other labels are
    // only owned by the dialog as its children.
    label2_ = new QLabel(this);
    label3_ = new QLabel(this);
    label4_ = new QLabel(this);
    layout->addWidget(caption("SOFTWARE VERSION"), 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Software Version:"), this), 1, 0);
    layout->addWidget(label2_, 1, 1);
    layout->addWidget(caption("FIRMWARE VERSION"), 2, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Firmware Version:"), this), 3, 0);
    layout->addWidget(label3_, 3, 1);
    layout->addWidget(caption("UNIQUE ID"), 4, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Unique ID"), this), 5, 0);
    layout->addWidget(label4_, 5, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    layout->addWidget(ok, 6, 1, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Load.
    label2_->setText(ModSplash::SoftwareVersionText);
    const int16_t d = ModDevice::EditorDevice;
    // Without a valid slot the firmware and ID labels stay empty.
    if (ModVar::ValidSlot(d)) {
        // For an offline device the stored text itself is replaced, not just the one shown here,
        // so other readers of FirmwareVersionText find the unknown text too until it is set again.
        if (ModVar::DeviceConn[d].OnLine == 0)
            ModVar::FirmwareVersionText[size_t(d)] = ModSplash::UnknownFirmwareText;
        label3_->setText(ModVar::FirmwareVersionText[size_t(d)]);
        label4_->setText(ModVar::DeviceConn[d].UniqueId);
    }
    setWindowTitle(QStringLiteral("About"));
    WindowTitle::KeepWhole(this);
}

QString FrmVersion::SoftwareVersion() const { return label2_->text(); }
QString FrmVersion::FirmwareVersion() const { return label3_->text(); }
QString FrmVersion::UniqueId() const { return label4_->text(); }
