/*
 * Checks the passwords typed into the lock prompt and the program password prompt, and carries out
 * what a right one allows. CheckPassword compares with the device's info image, then toggles a
 * lock byte or the administrator login. EnterProgramPassword first passes the text through
 * VerifyTypedPassword, then compares it with the parameter image and remembers the entry. The
 * prompt's mode, device and position are module variables, which the opener sets before the window
 * shows.
 */
#include "control/settings/PasswordPrompts.h"

#include "amp/ParamFields.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/BlockFrame.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"

namespace PasswordPrompts {

namespace {

constexpr int AdminPasswordByte = PF::AdminPassword;
constexpr int UserPasswordByte = PF::UserPassword;
constexpr int GuiLockByte = PF::GuiLock;
constexpr int PanelLockByte = PF::PanelLock;

const QString InsertTitle = QStringLiteral("Insert Password");
const QString WrongPassword = QStringLiteral("Wrong Password");

// Does no range check of its own, so callers validate the slot first.
const uint8_t* Info(int16_t device, int offset) { return ModVar::InfoImages[size_t(device)].data() + offset; }

// The first of characters 1..6 that is no printable character, or none.
std::optional<QChar> BadCharacter(const QString& text)
{
    for (int i = 0; i < ModCommon::PasswordLength && i < text.size(); ++i) {
        // Codes 32 to 127 pass, both ends included; a tab (9) or an é (233) is returned to be
        // named in the message.
        if (text[i].unicode() < 32 || text[i].unicode() > 127)
            return text[i];
    }
    return std::nullopt;
}

} // namespace

Texts PromptTexts(int16_t device, int16_t mode)
{
    if (!ModDevice::ValidSlot(device))
        return {};
    const auto& info = ModVar::InfoImages[size_t(device)];
    switch (mode) {
    // The title names what a right password will do next, so a lock byte other than 0 offers the
    // unlocking.
    case GuiLock:
        return {info[GuiLockByte] != 0 ? QStringLiteral("Unlock GUI") : QStringLiteral("Lock GUI"),
                QStringLiteral("Insert User Password")};
    case AdminLogin:
        return {ModVar::DeviceStates[size_t(device)].AdminLoggedIn != 0 ? QStringLiteral("Admin Logout")
                                                                         : QStringLiteral("Admin Login"),
                QStringLiteral("Insert Admin Password")};
    case PanelLock:
        return {info[PanelLockByte] != 0 ? QStringLiteral("Unlock Panel") : QStringLiteral("Lock Panel"),
                QStringLiteral("Insert User Password")};
    default:
        return {};
    }
}

Check CheckPassword(int16_t device, int16_t mode, const QString& typed)
{
    if (!ModDevice::ValidSlot(device) || (mode != GuiLock && mode != AdminLogin && mode != PanelLock))
        return Check::Ignored;
    // Only the login compares with the administrator password; both locks take the user password.
    const int stored = mode == AdminLogin ? AdminPasswordByte : UserPasswordByte;
    if (!ModCommon::PasswordMatches(typed, Info(device, stored))) {
        Dialogs::MsgBox(WrongPassword, Dialogs::Information, InsertTitle);
        return Check::Wrong;
    }
    if (mode == AdminLogin) {
        if (ModVar::DeviceStates[size_t(device)].AdminLoggedIn == 1)
            ModVar::AdminLogout(device);
        else
            ModVar::AdminLogin(device);
        return Check::Accepted;
    }
    // A lock byte other than 0 counts as locked: the toggle unlocks it.
    const int offset = mode == GuiLock ? GuiLockByte : PanelLockByte;
    // A reference into the info image: the toggle changes the image itself, and the write then
    // sends that single byte.
    uint8_t& lock = ModVar::InfoImages[size_t(device)][size_t(offset)];
    lock = lock != 0 ? 0 : 1;
    BlockFrame::WriteBlock(device, offset, &lock, 1);
    return Check::Accepted;
}

bool VerifyTypedPassword(const QString& text)
{
    // The length is taken untrimmed, so "ab" with four spaces passes and "abcdef" with one space
    // more does not.
    if (text.trimmed().isEmpty() || text.size() != ModCommon::PasswordLength) {
        Dialogs::MsgBox(WrongPassword, Dialogs::Information, InsertTitle);
        return false;
    }
    if (const auto bad = BadCharacter(text)) {
        Dialogs::MsgBox(QStringLiteral("Symbol ") + *bad + QStringLiteral(" not admitted."), Dialogs::Exclamation,
                        QStringLiteral("Wrong Password"));
        return false;
    }
    return true;
}

bool EnterProgramPassword(int16_t device, const QString& text, bool& clear)
{
    // Set only for a well-formed password that does not match; after a malformed one the text
    // stays in the box to be corrected.
    clear = false;
    if (!ModDevice::ValidSlot(device) || !VerifyTypedPassword(text))
        return false;
    const uint8_t* program = ModVar::ParamImages[size_t(device)].data() + ParamBlock::Field(ParamField::ProgramPassword).offset;
    if (!ModCommon::PasswordMatches(text, program)) {
        Dialogs::MsgBox(WrongPassword, Dialogs::Information, QStringLiteral("Program Password"));
        clear = true;
        return false;
    }
    // The remembered bytes come from the parameter image, not from the typed text.
    auto& entered = ModVar::EnteredProgramPassword[size_t(device)];
    for (int i = 0; i < ModCommon::PasswordLength; ++i)
        entered[size_t(i)] = program[i];
    return true;
}

void Reset()
{
    PwdPromptMode = GuiLock;
    PromptDevice = 0;
    PasswordPromptPos = {};
}

} // namespace PasswordPrompts

QTA_MODULE_RESET(PasswordPrompts);
