// The lock and password rules of ModCommon: whether a lockable function may be used and whether
// a device's current program may be edited. They read the lock bits and passwords the
// amplifier keeps in its two blocks, the program password the user entered and the
// administrator login kept per device; they change nothing.
#include "control/device/ModCommon.h"

#include "control/device/ModVar.h"
#include "control/device/ProgramPasswords.h"

namespace ModCommon {

namespace {

constexpr int PasswordLength = 6;

bool Valid(int16_t slot, int function) { return slot >= 0 && slot < DeviceSlots && function >= 0 && function < 16; }
bool ValidSlot(int16_t slot) { return slot >= 0 && slot < DeviceSlots; }

uint8_t ProgramPasswordByte(int16_t slot, int i) { return ModVar::ParamByte(slot, ParamField::ProgramPassword, 0, i); }
bool ProgramHasPassword(int16_t slot) { return ProgramPasswordByte(slot, 0) != 0; }
bool AdminLoggedIn(int16_t slot) { return ModVar::DeviceStates[size_t(slot)].AdminLoggedIn == 1; }

} // namespace

int16_t DeviceLockBit(int16_t slot, int function)
{
    if (!Valid(slot, function))
        return 0;
    return TestFlagBit(function, 0, 0, ModVar::InfoByte(slot, InfoField::DeviceLockBits, 0, 0),
                       ModVar::InfoByte(slot, InfoField::DeviceLockBits, 0, 1));
}

int16_t ProgramLockBit(int16_t slot, int function)
{
    if (!Valid(slot, function))
        return 0;
    return TestFlagBit(function, 0, 0, ModVar::ParamByte(slot, ParamField::ProgramLockBits, 0, 0),
                       ModVar::ParamByte(slot, ParamField::ProgramLockBits, 0, 1));
}

int16_t FunctionLocked(int16_t slot, int function)
{
    return DeviceLockBit(slot, function) == 1 || ProgramLockBit(slot, function) == 1 ? 1 : 0;
}

int16_t ProgramPasswordIsAdmin(int16_t slot)
{
    if (!ValidSlot(slot))
        return 0;
    for (int i = 0; i < PasswordLength; ++i)
        if (ProgramPasswordByte(slot, i) != ModVar::InfoByte(slot, InfoField::AdminPassword, 0, i))
            return 0;
    return -1;
}

int16_t ProgramPasswordMatches(int16_t slot)
{
    if (!ValidSlot(slot))
        return 0;
    for (int i = 0; i < PasswordLength; ++i)
        if (ProgramPasswordByte(slot, i) != ModVar::EnteredProgramPassword[size_t(slot)][size_t(i)])
            return 0;
    return -1;
}

int16_t AdminAccess(int16_t slot)
{
    if (!ValidSlot(slot) || !AdminLoggedIn(slot))
        return 0;
    return !ProgramHasPassword(slot) || ProgramPasswordIsAdmin(slot) == -1 || ProgramPasswordMatches(slot) == -1 ? 1 : 0;
}

int16_t ProgramEditable(int16_t slot)
{
    if (!ValidSlot(slot))
        return 0;
    if (!ProgramHasPassword(slot))
        return 1;
    if (ProgramPasswordIsAdmin(slot) == -1 && AdminLoggedIn(slot))
        return 1;
    return ProgramPasswordMatches(slot) == -1 ? 1 : 0;
}

} // namespace ModCommon
