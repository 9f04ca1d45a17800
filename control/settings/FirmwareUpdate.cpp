/*
 * Carries one firmware load from the chosen file to its result and keeps the texts and progress
 * the window draws. ChooseFirmwareFile sets the path, then Update runs the load to its end before
 * returning: straight over the LAN for an amplifier in its loader, or through LoadListedDevice,
 * which first compares the file's model and gives up the program's own link. The loader's reports
 * enter FwLoader_FwLoadProgress, which updates the display or shows the error. A finish that was
 * not answered goes on to CheckUnconfirmedLoad, which decides by the version read back.
 */
#include "control/settings/FirmwareUpdate.h"

#include "control/app/ModAnnounce.h"
#include "control/app/ModMonitoringTick.h"
#include "control/app/OptionLists.h"
#include "control/app/ModSplash.h"
#include "amp/DeviceCommand.h"
#include "control/device/ModConnect.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/programs/ProgramFile.h"
#include "control/settings/ModSettings.h"
#include "platform/Dialogs.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"

namespace {

// Also the mark for "no file chosen": Update compares the label with this text.
const QString NoFile = QStringLiteral("Search .fwz file");
const QString UpdateTitle = QStringLiteral("Firmware Update");

QString ComName(int port) { return QStringLiteral("COM") + QString::number(port); }

} // namespace

FirmwareUpdate::FirmwareUpdate(Target target, QObject* parent)
    : QObject(parent), target_(target), loader_(std::make_unique<FirmwareLoader>())
{
    loader_->SetFrameStart(0xF0);
    connect(loader_.get(), &FirmwareLoader::FwLoadProgress, this, &FirmwareUpdate::FwLoader_FwLoadProgress);
    if (target_ == Target::Loader) {
        version_ = QStringLiteral("?");
        name_ = ModAnnounce::LoaderDeviceIp;
        uniqueId_ = ModAnnounce::LoaderDeviceUid;
        ip_ = ModAnnounce::LoaderDeviceIp;
    } else {
        // The texts are copied once here, but the load reads ModSettings::FirmwareUpdateDevice
        // again, so the index must not change while this object is in use.
        const int16_t d = ModSettings::FirmwareUpdateDevice;
        const DeviceConnRecord& conn = ModVar::DeviceConn[size_t(d)];
        version_ = ModVar::FirmwareVersionText[size_t(d)];
        name_ = ModSplash::ServiceModeFlag != 0 ? conn.DeviceName : conn.DeviceName + QStringLiteral(" - ") + conn.IpAddress;
        uniqueId_ = conn.UniqueId;
        // In the service mode the address stays empty, as the load then goes over the serial port.
        if (ModSplash::ServiceModeFlag == 0)
            ip_ = conn.IpAddress;
    }
    fileLabel_ = NoFile;
    Idle();
}

FirmwareUpdate::~FirmwareUpdate() = default;

QString FirmwareUpdate::Caption() const
{
    return target_ == Target::Loader ? QStringLiteral("Bootloader") : UpdateTitle;
}

// Sets the display back without emitting Changed: callers that need a repaint emit it themselves.
// The percent becomes a blank, not 0%.
void FirmwareUpdate::Idle()
{
    status_ = QStringLiteral("Status:");
    progress_ = 0;
    percent_ = QStringLiteral(" ");
}

void FirmwareUpdate::ChooseFirmwareFile()
{
    Dialogs::FileRequest request;
    request.filter = QStringLiteral("Fw Update(*.Fwz)|*.fwz");
    request.initialFolder = ModCommon::LastFolder;
    const auto choice = Dialogs::FileDialog(request);
    if (!choice)
        return;
    // The folder is remembered even when the name is refused afterwards. The check gets the name
    // without its four-character extension, so amp.fwz is tested as amp, and -1 means accepted.
    ModCommon::RememberFolder(choice->fullPath, choice->fileName);
    const QString name = choice->fileName.left(choice->fileName.size() - 4);
    if (ModFunc::CheckFileName(name, 0) != -1)
        return;
    path_ = choice->fullPath;
    fileName_ = choice->fileName;
    fileLabel_ = fileName_;
    emit Changed();
}

// SearchUsbPort answers -1 for success, and the port is then taken from ModVar::UsbComPort; 0
// tells the caller that there is no port to open.
int16_t FirmwareUpdate::FindUpdatePort(int16_t device)
{
    // The port search of the device link: identify on each port, end of session on the one
    // that answers, the port closed again.
    return ModRxTx::SearchUsbPort(device) == -1 ? ModVar::UsbComPort : int16_t(0);
}

int FirmwareUpdate::LoadListedDevice()
{
    const int16_t d = ModSettings::FirmwareUpdateDevice;
    DeviceConnRecord& conn = ModVar::DeviceConn[size_t(d)];
    // The loader opens its own connection: the program's session ends and its link goes.
    auto release = [&] {
        // The end of session has to go out while the link is still open; the caller closes the
        // transport afterwards.
        ModMonitoringTick::CloseLog(d);
        ModRxTx::RxTxCommand(d, CmdEndSession);
        conn.OnLine = 0;
        ModDevice::ShowOnlineState(d);
    };
    // The container must be sound and built for this amplifier before the session is ended and
    // the link given up: a refused file leaves the amplifier connected as it was.
    FirmwareWire::Header header;
    const bool sound = FirmwareLoader::ReadContainerHeader(path_, header);
    if (!sound || header.model != conn.Model) {
        QString text = FirmwareLoader::StatusText(FirmwareWire::WrongFile);
        const QString fileModel = OptionLists::ModelName(header.model);
        if (sound && !fileModel.isEmpty())
            text += QStringLiteral("\r\nThe file is for the ") + fileModel + QStringLiteral(", this amplifier is a ")
                    + OptionLists::ModelName(conn.Model) + QStringLiteral(".");
        Dialogs::MsgBox(text, Dialogs::Exclamation, UpdateTitle);
        return FirmwareWire::WrongFile;
    }
    loader_->SetExpectedModel(conn.Model);
    if (ModSplash::ServiceModeFlag == 0) {
        if (conn.OnLine != 0) {
            release();
            ModRxTx::Tcp().Disconnect(d);
        }
        // Set before the load starts, because an error reported during it is worded with this
        // address.
        lanHost_ = ip_;
        return loader_->LoadOverLan(path_, ip_);
    }
    // An amplifier that is online already has its port, so that one is reused; for an offline one
    // the ports are searched.
    int port = ModVar::UsbComPort;
    if (conn.OnLine != 0) {
        release();
        ModRxTx::Serial().Close();
    } else {
        port = FindUpdatePort(d);
        conn.OnLine = 0;
        ModDevice::ShowOnlineState(d);
    }
    lanHost_.clear();
    // No port answered: there is nothing to load through.
    if (port == 0) {
        // The loader was never started, so the failure is passed to the handler from here and gets
        // the same message and reset as a loader error.
        FwLoader_FwLoadProgress(FirmwareWire::NoConnection, FirmwareLoader::StatusText(FirmwareWire::NoConnection), 0);
        return FirmwareWire::NoConnection;
    }
    return loader_->LoadOverSerial(path_, ComName(port), Baud);
}

bool FirmwareUpdate::Update()
{
    if (fileLabel_ == NoFile) {
        Dialogs::MsgBox(QStringLiteral("Please insert a .fwz file"), Dialogs::Exclamation, QStringLiteral("Search File"));
        return false;
    }
    int result;
    if (target_ == Target::Loader) {
        lanHost_ = ip_;
        result = loader_->LoadOverLan(path_, ip_);
    } else {
        result = LoadListedDevice();
    }
    // An unanswered finish counts as success only if the version read back proves it. Any other
    // non-zero result makes Update return false, with the file still chosen for another try.
    if (result == FirmwareWire::FinishUnconfirmed)
        result = CheckUnconfirmedLoad();
    if (result != 0)
        return false;
    Idle();
    emit Changed();
    Dialogs::MsgBox(QStringLiteral("Firmware successfully loaded!"), Dialogs::Exclamation, UpdateTitle);
    if (target_ == Target::Loader)
        ModAnnounce::FirmwareLoadedFlag = -1;
    return true;
}

int FirmwareUpdate::CheckUnconfirmedLoad()
{
    Idle();
    emit Changed();
    const QString lost = FirmwareLoader::StatusText(FirmwareWire::FinishUnconfirmed);
    FirmwareWire::Header header;
    if (target_ == Target::Loader || !FirmwareLoader::ReadContainerHeader(path_, header)) {
        Dialogs::MsgBox(lost + QStringLiteral("\r\nConnect the amplifier when it has restarted to see its firmware version."),
                        Dialogs::Exclamation, UpdateTitle);
        return FirmwareWire::FinishUnconfirmed;
    }
    // The version the amplifier runs tells whether it took the update.
    const int16_t d = ModSettings::FirmwareUpdateDevice;
    // The comparison is on text: major 2 and minor 7 give "2.7", which must match the amplifier's
    // answer exactly.
    const QString loaded = QStringLiteral("%1.%2").arg(header.versionMajor).arg(header.versionMinor);
    QString question = lost + QStringLiteral("\r\nDo you want to read the firmware version again?");
    // Three outcomes: the file's version ends in success, a different version ends in failure, and
    // an empty answer asks again until the user declines.
    while (Dialogs::MsgBox(question, Dialogs::YesNo, UpdateTitle) == Dialogs::Yes) {
        const QString version = ModConnect::ReadFirmwareVersion(d);
        if (version == loaded) {
            ModVar::FirmwareVersionText[size_t(d)] = version;
            version_ = version;
            return FirmwareWire::Ok;
        }
        if (!version.isEmpty()) {
            ModVar::FirmwareVersionText[size_t(d)] = version;
            version_ = version;
            emit Changed();
            Dialogs::MsgBox(QStringLiteral("The amplifier runs firmware ") + version + QStringLiteral(", not ") + loaded
                                + QStringLiteral(": the update was not taken. Please try again."),
                            Dialogs::Exclamation, UpdateTitle);
            return FirmwareWire::FinishUnconfirmed;
        }
        question = QStringLiteral("The amplifier did not answer: it may still be restarting.\r\n"
                                  "Do you want to read the firmware version again?");
    }
    return FirmwareWire::FinishUnconfirmed;
}

void FirmwareUpdate::FwLoader_FwLoadProgress(int status, const QString& text, int percent)
{
    if (status == FirmwareWire::Ok) {
        status_ = QStringLiteral("Status:") + text;
        const int value = std::clamp(percent, 0, 100);
        // The percent text is rewritten only when the clamped value moves: a report of 130 is kept
        // as 100, and a first report of 0 after Idle leaves the blank.
        if (progress_ != value) {
            progress_ = value;
            percent_ = QString::number(value) + QStringLiteral("%");
        }
        emit Changed();
        return;
    }
    // Codes outside this range are dropped without a message. An error within it is shown first,
    // and the display is set back once the box is closed.
    if (status < FirmwareWire::WrongFile || status > FirmwareWire::NotAvailable)
        return;
    Dialogs::MsgBox(FirmwareLoader::StatusText(status, lanHost_), Dialogs::Exclamation, UpdateTitle);
    Idle();
    emit Changed();
}
