/*
 * Decides whether a tool-bar action may start, and offers the password prompt after a store. A
 * check tests the device slot first, because later tests index tables by device, then the
 * connection or the lock; the first failure ends it. The functions keep no state of their own and
 * share the small administrator, online and lock tests.
 */
#include "control/programs/ProgramToolbar.h"

#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ParamDeps.h"
#include "control/programs/ModPrograms.h"
#include "control/settings/ModSettings.h"
#include "platform/Dialogs.h"

namespace ProgramToolbar {

namespace {

constexpr int StoreFunction = 8;
constexpr int ExportFunction = 12;

bool Admin(int16_t d) { return ParamDeps::AdminLoggedIn(d) == 1; }
bool Online(int16_t d) { return ModVar::DeviceConn[size_t(d)].OnLine != 0; }

} // namespace

bool Locked(int16_t d, int function) { return !Admin(d) && ModCommon::FunctionLocked(d, function) == 1; }
bool DeviceLocked(int16_t d, int function) { return !Admin(d) && ModCommon::DeviceLockBit(d, function) == 1; }

bool ExportEditorNeeded(int16_t device) { return ParamDeps::ValidSlot(device) && Admin(device); }

bool SaveAllowed(int16_t device)
{
    if (!ParamDeps::ValidSlot(device))
        return false;
    // Runs before the lock check, so a refused save withdraws the export settings too.
    ModPrograms::WithdrawExportSettings();
    if (Locked(device, ExportFunction)) {
        Dialogs::MsgBox(QStringLiteral("The current program can't be exported"), Dialogs::Exclamation, QStringLiteral("Save"));
        return false;
    }
    return true;
}

bool StoreAllowed(int16_t device)
{
    if (!ParamDeps::ValidSlot(device))
        return false;
    if (DeviceLocked(device, StoreFunction)) {
        Dialogs::MsgBox(QStringLiteral("Function locked"), Dialogs::Exclamation, QStringLiteral("Store Program"));
        return false;
    }
    return true;
}

void AfterStore(int16_t device)
{
    // The slot is not checked here, so the caller must pass a valid device.
    const auto& p = ModVar::ParamImages[size_t(device)];
    const bool hasLocks = p[PF::ProgramLockBits] != 0 || p[PF::ProgramLockBits + 1] != 0;
    // The prompt needs an administrator, at least one lock bit set and a program that is not
    // editable; with both lock bytes zero there is nothing to unlock.
    if (!Admin(device) || !hasLocks || ModCommon::ProgramEditable(device) == 1)
        return;
    if (Dialogs::MsgBox(QStringLiteral("Please insert the program password\r\ndo you want to continue"), Dialogs::YesNo,
                        QStringLiteral("Program Locked")) == Dialogs::Yes)
        ModSettings::ProgramPasswordPrompt(device);
}

bool RestoreAllowed(int16_t device)
{
    if (!ParamDeps::ValidSlot(device))
        return false;
    if (!Online(device)) {
        Dialogs::MsgBox(QStringLiteral("Can't restore, Device off-line"), Dialogs::Exclamation, QStringLiteral("Restore"));
        return false;
    }
    return true;
}

bool BackupAllowed(int16_t device)
{
    if (!ParamDeps::ValidSlot(device))
        return false;
    if (!Online(device)) {
        Dialogs::MsgBox(QStringLiteral("Can't backup, Device off-line"), Dialogs::Exclamation, QStringLiteral("Backup"));
        return false;
    }
    if (DeviceLocked(device, ExportFunction)) {
        Dialogs::MsgBox(QStringLiteral("Can't Backup, locked function"), Dialogs::Exclamation, QStringLiteral("Backup"));
        return false;
    }
    // The file is asked for last, so a refused backup never brings up that question. The answer -1
    // means a file was chosen.
    return ModDevice::AskBackupFileToSave() == -1;
}

} // namespace ProgramToolbar
