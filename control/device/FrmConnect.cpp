/*
 * Asks in a modal window for the direction in which settings are transferred and passes the answer
 * to ModConnect::ConnectOk. InstallActions hooks the window into the toolbar and the device
 * module, along with session restoring, the busy pointer and the automatic update. It has to run
 * before those hooks are used.
 */
#include "control/device/FrmConnect.h"

#include "control/app/MDIFrmMain.h"
#include "control/app/ModToolbar.h"
#include "control/device/ModAutoUpdate.h"
#include "control/device/ModConnect.h"
#include "control/device/ModDevice.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/WindowTitle.h"

#include <QApplication>
#include <QColor>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString ColourStyle(uint32_t bgr)
{
    // The low byte is red: 0x1CA0FA gives red 250, green 160 and blue 28, which name() writes as
    // #faa01c.
    const QColor colour(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    return QStringLiteral("color: %1;").arg(colour.name());
}

} // namespace

FrmConnect::FrmConnect(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(ModConnect::ConnectCaption());
    auto* layout = new QVBoxLayout(this);
    // The options' orange and grey read on a dark panel; on the window's light grey they did not.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("FrameOptions"));
    panel->setAutoFillBackground(true);
    QPalette dark = panel->palette();
    dark.setColor(QPalette::Window, QColor(38, 40, 48));
    panel->setPalette(dark);
    auto* panelLayout = new QVBoxLayout(panel);
    options_[0] = new QRadioButton(QStringLiteral("Load current settings to Device"), panel);
    options_[1] = new QRadioButton(QStringLiteral("Read current settings from Device"), panel);
    for (int i = 0; i < 2; ++i) {
        panelLayout->addWidget(options_[size_t(i)]);
        connect(options_[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptionModeConnect_Click(i); });
    }
    layout->addWidget(panel);
    std::tie(buttons_[0], buttons_[1]) = AddOkCancel(layout, this);
    for (int i = 0; i < 2; ++i)
        connect(buttons_[size_t(i)], &QPushButton::clicked, this, [this, i] { LabelButton_Click(i); });

    options_[1]->setChecked(true);
    // setChecked() does not emit clicked(), so the colours have to be set by this call.
    OptionModeConnect_Click(1);
    WindowTitle::KeepWhole(this);
}

int16_t FrmConnect::ConnectMode() const
{
    return options_[0]->isChecked() ? ModConnect::LoadToDevice : ModConnect::ReadFromDevice;
}

void FrmConnect::OptionModeConnect_Click(int index)
{
    if (index < 0 || index > 1)
        return;
    // Needed when the call does not come from a click; the radio buttons share a parent, so
    // checking one unchecks the other.
    options_[size_t(index)]->setChecked(true);
    options_[size_t(index)]->setStyleSheet(ColourStyle(ChosenColour));
    options_[size_t(1 - index)]->setStyleSheet(ColourStyle(OtherColour));
}

void FrmConnect::LabelButton_Click(int index)
{
    // The connecting work runs before the window closes. Both buttons end in accept(), so the
    // dialog's result does not tell them apart.
    if (index == 0)
        ModConnect::ConnectOk(ConnectMode());
    accept();
}

void FrmConnect::ShowModal()
{
    FrmConnect window(MDIFrmMain::Instance());
    window.exec();
}

void FrmConnect::InstallActions()
{
    ModToolbar::Actions.connectAll = [] { ShowModal(); };
    ModDevice::Services.connectDevice = [](int16_t device) {
        // Both values are set before the window is constructed and shown, as ShowModal() returns
        // only after it has closed.
        ModDevice::ConnectFromWindow = -1;
        ModDevice::ConnectTarget = device;
        ShowModal();
    };
    MDIFrmMain::Steps().restoreSession = [] { return ModDevice::RestoreSession(); };
    ModDevice::Project.setBusyPointer = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    ModDevice::InstallSessionActions();
    ModAutoUpdate::InstallTickHandOver();
}
