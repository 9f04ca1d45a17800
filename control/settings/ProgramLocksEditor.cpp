/*
 * Runs the choice of lock bits and password for a program file about to be exported. Open picks
 * the starting state from the program's password, and that state decides which panel is in front,
 * whether the boxes can be ticked and which password OK exports. Typed passwords are checked by
 * VerifyPassword and held in kept_ until OK copies them to ModPrograms::ExportSettings. CANCEL
 * withdraws those settings, and Close empties what was kept.
 */
#include "control/settings/ProgramLocksEditor.h"

#include "amp/ParamFields.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/programs/ModPrograms.h"
#include "platform/Dialogs.h"

namespace {

constexpr int AdminPasswordByte = PF::AdminPassword;

const uint8_t* ProgramPassword(int16_t device)
{
    return ModVar::ParamImages[size_t(device)].data() + ParamBlock::Field(ParamField::ProgramPassword).offset;
}

const uint8_t* AdminPassword(int16_t device) { return ModVar::InfoImages[size_t(device)].data() + AdminPasswordByte; }

} // namespace

QString ProgramLocksEditor::Caption(int bit)
{
    // The position in this list is the lock bit's number, not the row on screen; ShownBits gives
    // the screen order.
    static const char* const captions[Bits] = {
        "OUTPUT PEAK LIMITER", "OUTPUT RMS COMPRESSOR", "OUTPUT HP/LP FILTER", "OUTPUT PEQ FILTER", "OUTPUT DELAY",
        "OUTPUT GAIN/POLARITY", "OUTPUT ROUTINGS", "OUTPUT FIR", "STORE PROGRAM", "RECALL FACTORY", "INPUT FIR",
        "NOT SHOW PARAMETER", "LOCK EXPORT PROGRAM", "=====", "======", "NOT SHOW ALL OUTPUT"};
    return bit >= 0 && bit < Bits ? QString::fromLatin1(captions[bit]) : QString();
}

int16_t ProgramLocksEditor::Panel() const
{
    static constexpr int16_t panels[4] = {3, 0, 1, 2};
    return panels[state_];
}

void ProgramLocksEditor::Open(int16_t device)
{
    // An invalid slot falls back to device 0, so the image lookups below stay in range.
    device_ = ModDevice::ValidSlot(device) ? device : 0;
    kept_ = {};
    adminOption_ = false;
    // A first byte of 0 means that the program has no password.
    if (ProgramPassword(device_)[0] != 0) {
        if (ModCommon::ProgramPasswordIsAdmin(device_) == -1) {
            state_ = 2;
            // OK in state 2 exports kept_, so the program's present password has to be in it even
            // when the user types nothing.
            KeepProgramPassword();
        } else {
            state_ = 1;
        }
    } else {
        state_ = 0;
    }
    // Must follow the choice of state_, because ShowLocks picks its source of lock bits by it.
    ShowLocks();
    ModPrograms::WithdrawExportSettings();
}

void ProgramLocksEditor::ShowLocks()
{
    // While a new password is being typed the ticks stay as the user set them; a reload would drop
    // those edits.
    if (state_ == 3)
        return;
    for (int bit = 0; bit < Bits; ++bit) {
        // The read-only view shows the program's own lock bits, the editable states what
        // FunctionLocked reports.
        ticked_[size_t(bit)] = state_ == 1 ? ModCommon::ProgramLockBit(device_, bit) == 1
                                           : ModCommon::FunctionLocked(device_, bit) == 1;
    }
}

void ProgramLocksEditor::Check1_Click(int bit)
{
    if (bit >= 0 && bit < Bits && BoxEnabled())
        ticked_[size_t(bit)] = !ticked_[size_t(bit)];
}

void ProgramLocksEditor::SetTicked(int bit, bool ticked)
{
    if (bit >= 0 && bit < Bits && BoxEnabled())
        ticked_[size_t(bit)] = ticked;
}

void ProgramLocksEditor::CheckPwdAdmin_Click(bool ticked)
{
    adminOption_ = ticked;
    ShowLocks();
}

bool ProgramLocksEditor::VerifyPassword(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("Wrong Password"), Dialogs::Information, QStringLiteral("Insert Password"));
        return false;
    }
    // Only a lower limit: of a longer text the first six characters are checked here and copied by
    // Keep.
    if (text.size() < ModCommon::PasswordLength) {
        Dialogs::MsgBox(QStringLiteral("Please enter 6 characters"), Dialogs::Exclamation, QStringLiteral("Insert Password"));
        return false;
    }
    for (int i = 0; i < ModCommon::PasswordLength; ++i) {
        if (text[i].unicode() < 32 || text[i].unicode() > 127) {
            Dialogs::MsgBox(QStringLiteral("Symbol ") + text[i] + QStringLiteral(" not admitted."), Dialogs::Exclamation,
                            QStringLiteral("Wrong Password"));
            return false;
        }
    }
    return true;
}

void ProgramLocksEditor::Keep(const QString& text)
{
    // Relies on VerifyPassword having passed: the text then has at least six characters, and each
    // code fits in a byte.
    for (int i = 0; i < ModCommon::PasswordLength; ++i)
        kept_[size_t(i)] = uint8_t(text[i].unicode());
}

void ProgramLocksEditor::KeepProgramPassword()
{
    std::copy_n(ProgramPassword(device_), ModCommon::PasswordLength, kept_.begin());
}

bool ProgramLocksEditor::Text2_Enter(const QString& text)
{
    if (!VerifyPassword(text))
        return false;
    Keep(text);
    ShowLocks();
    return true;
}

bool ProgramLocksEditor::Text4_Enter(const QString& text)
{
    if (!VerifyPassword(text))
        return false;
    Keep(text);
    return true;
}

bool ProgramLocksEditor::Text3_Enter(const QString& text)
{
    if (state_ != 1 || !VerifyPassword(text))
        return false;
    if (!ModCommon::PasswordMatches(text.left(ModCommon::PasswordLength), ProgramPassword(device_))) {
        Dialogs::MsgBox(QStringLiteral("Wrong Password"), Dialogs::Information, QStringLiteral("Insert Password"));
        return false;
    }
    // The password is kept before the state changes, so state 2 starts with something to export;
    // ShowLocks comes last to reload the ticks from the editable source.
    KeepProgramPassword();
    state_ = 2;
    ShowLocks();
    return true;
}

QString ProgramLocksEditor::KeptText() const
{
    QString text;
    // Codes outside 32 to 127 are skipped, so an emptied kept_ of zeros gives an empty text.
    for (uint8_t code : kept_) {
        if (code >= 32 && code <= 127)
            text += QChar(code);
    }
    return text;
}

void ProgramLocksEditor::Text2_LostFocus() { ShowLocks(); }

bool ProgramLocksEditor::ButtonAction(int index, const QString& text2, const QString& text4)
{
    if (index == 2) {
        // Only state 2 leads to a new password; in the other states the button does nothing.
        if (state_ == 2)
            state_ = 3;
        return false;
    }
    if (index == 1) {
        ModPrograms::WithdrawExportSettings();
        return true;
    }
    if (index != 0)
        return false;

    auto& exported = ModPrograms::ExportSettings.password;
    switch (state_) {
    case 0:
        if (adminOption_) {
            std::copy_n(AdminPassword(device_), ModCommon::PasswordLength, exported.begin());
        } else {
            if (!VerifyPassword(text2))
                return false;
            Keep(text2);
            exported = kept_;
        }
        break;
    case 1:
        // Nothing was unlocked here, so the file carries the program's password unchanged.
        std::copy_n(ProgramPassword(device_), ModCommon::PasswordLength, exported.begin());
        break;
    case 2:
        exported = kept_;
        break;
    // State 3: a new password was being typed.
    default:
        if (text4.trimmed().isEmpty()) {
            KeepProgramPassword();       // an empty box keeps the program's password
        } else {
            if (!VerifyPassword(text4))
                return false;
            Keep(text4);
        }
        exported = kept_;
        break;
    }
    auto& settings = ModPrograms::ExportSettings;
    for (int bit = 0; bit < Bits; ++bit) {
        // SetFlagBit leaves its result in ModRxTx::ValueBytes. Both bytes are taken back after
        // each bit, since the next call starts from them and would otherwise lose the earlier
        // bits.
        ModCommon::SetFlagBit(bit, ticked_[size_t(bit)] ? 1 : 0, 0, 0, settings.lockHigh, settings.lockLow);
        settings.lockHigh = ModRxTx::ValueBytes[2];
        settings.lockLow = ModRxTx::ValueBytes[3];
    }
    // Set last, so a refused password returns above without confirming anything.
    settings.confirmed = true;
    return true;
}

void ProgramLocksEditor::Close()
{
    kept_ = {};
    state_ = 0;
}
