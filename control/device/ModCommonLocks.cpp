// Whether a lockable function may be used and whether a device's current program may be
// edited, from the lock bits and passwords of its blocks, the program password the user
// entered and the administrator login. Nothing here changes a device or an image.
#include "control/device/ModCommon.h"

#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "platform/Cp1252.h"

namespace ModCommon {

namespace {


// Does not check the slot; the callers in this file test ValidSlot first. The same holds for the
// two password helpers below.
bool AdminLoggedIn(int16_t slot)
{
    return ModVar::DeviceStates[size_t(slot)].AdminLoggedIn == 1;
}

// Points into the live parameter image, so it shows whatever the image holds at the time of
// reading.
const uint8_t* ProgramPassword(int16_t slot)
{
    return ModVar::ParamImages[size_t(slot)].data() + ParamBlock::Field(ParamField::ProgramPassword).offset;
}

bool ProgramHasPassword(int16_t slot)
{
    // A first code of 0 means that no password is set; the other five are not looked at.
    return ProgramPassword(slot)[0] != 0;
}

} // namespace

int16_t DeviceLockBit(int16_t slot, int function)
{
    if (!ModDevice::ValidSlot(slot))
        return 0;
    const auto& info = ModVar::InfoImages[size_t(slot)];
    const int bits = InfoBlock::Field(InfoField::DeviceLockBits).offset;
    // The two lock bytes fill the low half of the four-byte flag word, which holds bits 0..15, one
    // for each function.
    return TestFlagBit(function, 0, 0, info[bits], info[bits + 1]);
}

int16_t ProgramLockBit(int16_t slot, int function)
{
    if (!ModDevice::ValidSlot(slot))
        return 0;
    const auto& param = ModVar::ParamImages[size_t(slot)];
    const int bits = ParamBlock::Field(ParamField::ProgramLockBits).offset;
    return TestFlagBit(function, 0, 0, param[bits], param[bits + 1]);
}

// One of the two locks is enough. An invalid slot reads as unlocked, because both bit tests answer
// 0 for it.
int16_t FunctionLocked(int16_t slot, int function)
{
    return DeviceLockBit(slot, function) == 1 || ProgramLockBit(slot, function) == 1 ? 1 : 0;
}

// Compares the stored passwords with each other, not with anything typed. The answer is -1, not 1,
// and callers must compare accordingly.
int16_t ProgramPasswordIsAdmin(int16_t slot)
{
    if (!ModDevice::ValidSlot(slot))
        return 0;
    const uint8_t* admin = ModVar::InfoImages[size_t(slot)].data() + InfoBlock::Field(InfoField::AdminPassword).offset;
    return std::equal(admin, admin + PasswordLength, ProgramPassword(slot)) ? -1 : 0;
}

// Checks the password kept for this slot since the user entered it; one differing code refuses it.
int16_t ProgramPasswordMatches(int16_t slot)
{
    if (!ModDevice::ValidSlot(slot))
        return 0;
    const auto& entered = ModVar::EnteredProgramPassword[size_t(slot)];
    const uint8_t* program = ProgramPassword(slot);
    for (int i = 0; i < PasswordLength; ++i) {
        if (entered[size_t(i)] != program[i])
            return 0;
    }
    return -1;
}

int16_t AdminAccess(int16_t slot)
{
    if (!ModDevice::ValidSlot(slot) || !AdminLoggedIn(slot))
        return 0;
    // The login alone does not open a program that has its own password: that password must equal
    // the administrator's or have been entered for this slot.
    return !ProgramHasPassword(slot) || ProgramPasswordIsAdmin(slot) == -1 || ProgramPasswordMatches(slot) == -1 ? 1 : 0;
}

// Needs no login when the program has no password or the right one was entered. The login replaces
// the entry only where the program password equals the administrator's. The function locks are a
// separate question, answered by FunctionLocked.
int16_t ProgramEditable(int16_t slot)
{
    if (!ModDevice::ValidSlot(slot))
        return 0;
    if (!ProgramHasPassword(slot))
        return 1;
    if (ProgramPasswordIsAdmin(slot) == -1 && AdminLoggedIn(slot))
        return 1;
    return ProgramPasswordMatches(slot) == -1 ? 1 : 0;
}

// Reads exactly six bytes, so stored must point at that many; no terminator is expected.
QString PasswordText(const uint8_t* stored)
{
    return Cp1252::Decode(QByteArray(reinterpret_cast<const char*>(stored), PasswordLength));
}

bool PasswordMatches(const QString& typed, const uint8_t* stored)
{
    // The stored text has all six characters, so a shorter entry can't match, even where the rest
    // is spaces.
    return typed == PasswordText(stored);
}

} // namespace ModCommon
