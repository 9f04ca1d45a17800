/*
 * Checks the lock and password rules of ModCommon against tables of expected results. Each case
 * writes raw bytes into the device images and login state of one slot in ModVar, then asks the
 * rule functions about that slot. No amplifier or link takes part.
 */
#include "control/device/ModCommon.h"
#include "control/device/ModVar.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int16_t LockSlot = 5;

class LockRulesTest : public ::testing::Test {
protected:
    // Sets all four lock bytes each time, because the images are static and would otherwise carry
    // bits over from the previous case.
    static void Locks(uint8_t device46, uint8_t device47, uint8_t program1725, uint8_t program1726)
    {
        ModVar::InfoImages[LockSlot][46] = device46;
        ModVar::InfoImages[LockSlot][47] = device47;
        ModVar::ParamImages[LockSlot][1725] = program1725;
        ModVar::ParamImages[LockSlot][1726] = program1726;
    }

    // Each text must have at least six bytes, since exactly six are copied and no terminator is
    // looked for.
    static void Passwords(const char* program, const char* admin, const char* entered, int16_t adminLoggedIn)
    {
        std::memcpy(ModVar::ParamImages[LockSlot].data() + 1719, program, 6);
        std::memcpy(ModVar::InfoImages[LockSlot].data() + 39, admin, 6);
        for (int i = 0; i < 6; ++i)
            ModVar::EnteredProgramPassword[LockSlot][size_t(i)] = uint8_t(entered[i]);
        ModVar::DeviceStates[LockSlot].AdminLoggedIn = adminLoggedIn;
    }
};

TEST_F(LockRulesTest, EitherLockBitLocksAFunction)
{
    struct Case {
        std::array<uint8_t, 4> bytes;   // info 46, 47, param 1725, 1726
        int function;
        int16_t device, program, locked;
    };
    // The first byte of each pair holds functions 8 to 15 and the second 0 to 7: 0x80 in byte 46
    // is bit 7 of the upper half, so function 15, and 0x04 in byte 1725 is function 8 + 2 = 10,
    // leaving 11 free.
    const Case cases[] = {
        {{0, 0, 0, 0}, 0, 0, 0, 0},
        {{0, 1, 0, 0}, 0, 1, 0, 1},
        {{0, 0, 0, 1}, 0, 0, 1, 1},      // free on the device, locked by the program
        {{0x80, 0, 0, 0}, 15, 1, 0, 1},
        {{0, 0, 0x04, 0}, 10, 0, 1, 1},
        {{0, 0, 0x04, 0}, 11, 0, 0, 0},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 16, 0, 0, 0},   // outside the 16 functions
    };
    for (const Case& c : cases) {
        Locks(c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]);
        EXPECT_EQ(ModCommon::DeviceLockBit(LockSlot, c.function), c.device) << "function " << c.function;
        EXPECT_EQ(ModCommon::ProgramLockBit(LockSlot, c.function), c.program) << "function " << c.function;
        EXPECT_EQ(ModCommon::FunctionLocked(LockSlot, c.function), c.locked) << "function " << c.function;
    }
}

TEST_F(LockRulesTest, AdminAccessAndProgramEditing)
{
    // A full array rather than a short literal, which the six-byte copy would read past.
    const char none[6] = {0, 0, 0, 0, 0, 0};
    struct Case {
        const char* what;
        const char* program;
        const char* admin;
        const char* entered;
        int16_t adminLoggedIn;
        int16_t isAdmin, matches, adminAccess, editable;
    };
    // The two password comparisons give -1 for true, access and editing give 1. Administrator
    // access takes a login flag of exactly 1 plus either comparison being true; editing takes a
    // matching entry or that access. So PROG01 with nothing entered stays closed even to a
    // logged-in administrator.
    const Case cases[] = {
        {"no password, nobody", none, "ADMIN1", none, 0, 0, -1, 0, 1},
        {"no password, administrator", none, "ADMIN1", none, 1, 0, -1, 1, 1},
        {"admin's password, nobody", "ADMIN1", "ADMIN1", none, 0, -1, 0, 0, 0},
        {"admin's password, administrator", "ADMIN1", "ADMIN1", none, 1, -1, 0, 1, 1},
        {"own password entered", "PROG01", "ADMIN1", "PROG01", 0, 0, -1, 0, 1},
        {"own password entered, administrator", "PROG01", "ADMIN1", "PROG01", 1, 0, -1, 1, 1},
        {"own password, administrator only", "PROG01", "ADMIN1", none, 1, 0, 0, 0, 0},
        {"wrong password entered", "PROG01", "ADMIN1", "PROG02", 1, 0, 0, 0, 0},
        {"login flag other than 1", "ADMIN1", "ADMIN1", none, -1, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Passwords(c.program, c.admin, c.entered, c.adminLoggedIn);
        EXPECT_EQ(ModCommon::ProgramPasswordIsAdmin(LockSlot), c.isAdmin) << c.what;
        EXPECT_EQ(ModCommon::ProgramPasswordMatches(LockSlot), c.matches) << c.what;
        EXPECT_EQ(ModCommon::AdminAccess(LockSlot), c.adminAccess) << c.what;
        EXPECT_EQ(ModCommon::ProgramEditable(LockSlot), c.editable) << c.what;
    }
}

} // namespace
