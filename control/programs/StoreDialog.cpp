/*
 * Stores the live program into one of the amplifier's memories or recalls one, with an
 * administrator's lock and password choices. The constructor picks the starting memory and, for an
 * administrator's store, opens the lock section; input handlers then change the name, selection,
 * lock state and pending password that Execute works from. A store sends flag and locks, then the
 * name, then the store command, and updates the local memory tables only after that succeeds. A
 * recall sends its command first and then reads the amplifier's settings back.
 */
#include "control/programs/StoreDialog.h"

#include "amp/DeviceCommand.h"
#include "amp/DeviceMemoryMap.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/params/ModFuncDelay.h"
#include "control/params/ModFuncPages.h"
#include "control/params/ParamDeps.h"
#include "control/programs/ModPrograms.h"
#include "control/programs/ProgramRules.h"
#include "control/speakers/ModCalibrate.h"
#include "platform/Dialogs.h"

#include <algorithm>

namespace {

constexpr int LockHigh = PF::ProgramLockBits, LockLow = PF::ProgramLockBits + 1;   // bits 8..15, bits 0..7
const QString StoreTitle = QStringLiteral("Store Program");

DeviceStateRecord& State(int16_t d) { return ModVar::DeviceStates[size_t(d)]; }

bool Write(int16_t d, int address, const uint8_t* bytes, int length)
{
    // WriteBlockChunked answers -1 for success, while RxTxCommand answers 0; the result becomes a
    // plain bool here.
    return ModVar::WriteBlockChunked(d, address, length, bytes) == -1;
}

bool Yes(const QString& text, const QString& title) { return Dialogs::MsgBox(text, Dialogs::YesNo, title) == Dialogs::Yes; }

} // namespace

StoreDialog::StoreDialog(int16_t device, Mode mode, View* view) : device_(device), mode_(mode), view_(view)
{
    admin_ = ParamDeps::AdminLoggedIn(device) != 0;
    // Only the low seven bits are taken as the memory index. An index past the last stored program
    // starts the dialog on the first memory.
    const int current = ModVar::InfoBytes(device)[PF::CurrentProgram] & 127;
    Select(current < DeviceMemoryMap::StoredPrograms ? current : 0);
    CopyNameOf(selected_);
    if (mode_ == Mode::Store && admin_)
        OpenLockSection();
}

bool StoreDialog::online() const { return ModVar::DeviceConn[size_t(device_)].OnLine != 0; }

QString StoreDialog::caption() const
{
    return mode_ == Mode::Store ? StoreTitle : QStringLiteral("Recall Program");
}

QStringList StoreDialog::Entries() const
{
    QStringList entries;
    // Index n is shown as n + 1, the same numbering MemoryText uses in the messages.
    for (int n = 0; n < DeviceMemoryMap::StoredPrograms; ++n)
        entries << ModCommon::TwoDigits(n + 1) + QStringLiteral(": ") + State(device_).StoredProgramNames[size_t(n)];
    return entries;
}

void StoreDialog::Select(int n)
{
    selected_ = std::clamp(n, 0, DeviceMemoryMap::StoredPrograms - 1);
    // Selecting a memory reloads its overwrite flag, so a change made to lockBox for the previous
    // selection is dropped.
    if (admin_)
        lockBox = State(device_).StoredProgramFlags[size_t(selected_)];
}

void StoreDialog::CopyNameOf(int n)
{
    Select(n);
    name = State(device_).StoredProgramNames[size_t(selected_)];
}

bool StoreDialog::lockLabelShown() const
{
    // The same condition makes ExecuteStore refuse the memory with "Program locked".
    return !admin_ && State(device_).StoredProgramFlags[size_t(selected_)] == 1;
}

bool StoreDialog::NameKeyAccepted(int16_t keyCode)
{
    // A code outside 0..127 clears the whole name, not just the key that was pressed.
    if (keyCode >= 0 && keyCode <= 127)
        return true;
    name.clear();
    return false;
}

void StoreDialog::NameChanged()
{
    // Only the first character is tested here; ExecuteStore looks at the whole trimmed name before
    // storing.
    if (!name.isEmpty() && name.at(0).unicode() >= 128)
        name.clear();
}

// ---- Password rule and lock section --------------------------------------------------------

std::optional<std::array<int16_t, 6>> StoreDialog::CheckPassword(const QString& text, bool emptyAllowed)
{
    if (!emptyAllowed && text.trimmed().isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("Wrong Password"), Dialogs::Information, QStringLiteral("Insert Password"));
        return std::nullopt;
    }
    if (text.size() < 6) {
        Dialogs::MsgBox(QStringLiteral("Please enter 6 characters"), Dialogs::Exclamation, QStringLiteral("Insert Password"));
        return std::nullopt;
    }
    // Only the first six characters are checked and kept; longer text is accepted and its tail
    // ignored.
    std::array<int16_t, 6> codes{};
    for (int i = 0; i < 6; ++i) {
        const char16_t c = text.at(i).unicode();
        // The range 32..127 also ensures that a code fits the single byte WriteLocks stores it in.
        if (c < 32 || c > 127) {
            Dialogs::MsgBox(QStringLiteral("Symbol ") + text.at(i) + QStringLiteral(" not admitted."), Dialogs::Exclamation,
                            QStringLiteral("Wrong Password"));
            return std::nullopt;
        }
        codes[size_t(i)] = int16_t(c);
    }
    return codes;
}

void StoreDialog::OpenLockSection()
{
    const uint8_t* p = ModVar::ParamBytes(device_);
    // A first password byte other than 0 means the program has a password. State 2 is a password
    // that is known, here because it is the administrator's; state 1 is one that must still be
    // entered; state 0 is none. State 3, a password being changed, is entered only through
    // ChangePassword.
    if (p[PF::ProgramPassword] != 0 && ModCommon::ProgramPasswordIsAdmin(device_) == -1) {
        lockState_ = 2;
        programPassword.clear();
        std::copy_n(p + PF::ProgramPassword, 6, pendingPassword.begin());
    } else if (p[PF::ProgramPassword] != 0) {
        lockState_ = 1;
        programPassword.clear();
    } else {
        lockState_ = 0;
        useAdminPassword = 1;
        pendingPassword.fill(0);
        password.clear();
    }
    LoadLockBoxes();
}

void StoreDialog::LoadLockBoxes()
{
    if (!admin_)
        return;
    for (int k = 0; k < 16; ++k) {
        // State 3 matches neither branch, so boxes already ticked stay as they are while the
        // password is being changed.
        if (lockState_ == 0 || lockState_ == 2)
            lockBoxes[size_t(k)] = ModCommon::FunctionLocked(device_, k);
        else if (lockState_ == 1)
            lockBoxes[size_t(k)] = ModCommon::ProgramLockBit(device_, k);
    }
}

void StoreDialog::UseAdminPasswordClicked()
{
    if (useAdminPassword == 0)
        password.clear();
}

void StoreDialog::PasswordEntered()
{
    // A refused text clears the field but leaves pendingPassword at its earlier value.
    if (const auto codes = CheckPassword(password))
        pendingPassword = *codes;
    else
        password.clear();
}

void StoreDialog::NewPasswordEntered()
{
    if (const auto codes = CheckPassword(newPassword))
        pendingPassword = *codes;
    else
        newPassword.clear();
}

void StoreDialog::ProgramPasswordEntered()
{
    const auto codes = CheckPassword(programPassword);
    if (!codes) {
        programPassword.clear();
        return;
    }
    const uint8_t* p = ModVar::ParamBytes(device_) + PF::ProgramPassword;
    for (int i = 0; i < 6; ++i) {
        // The entry is compared with the password in the local parameter block, and the first
        // difference ends the check with the lock state unchanged.
        if ((*codes)[size_t(i)] != p[i]) {
            Dialogs::MsgBox(QStringLiteral("Wrong Password"), Dialogs::Information, QStringLiteral("Insert Password"));
            programPassword.clear();
            return;
        }
    }
    std::copy_n(p, 6, pendingPassword.begin());
    // The state must change before LoadLockBoxes, which picks the source of the boxes by it. With
    // the old password pending, a store writes the same one back unless it is changed.
    lockState_ = 2;
    LoadLockBoxes();
    newPassword.clear();
}

void StoreDialog::NewPasswordLostFocus()
{
    // The field is rebuilt from the pending password, so text that was not accepted disappears.
    // Codes of 0 are skipped, which leaves the field empty when no password is pending.
    newPassword.clear();
    for (int16_t c : pendingPassword)
        if (c >= 32 && c <= 127)
            newPassword += QChar(c);
}

void StoreDialog::ChangePassword()
{
    lockState_ = 3;
    newPassword.clear();
}

bool StoreDialog::PrepareLocks()
{
    // The field is read again when the job runs, so a password counts even if PasswordEntered was
    // not called for it. States 1 and 2, and state 0 with the administrator password, have nothing
    // to check and pass.
    if (lockState_ == 0 && useAdminPassword == 0) {
        const auto codes = CheckPassword(password);
        if (!codes)
            return false;
        pendingPassword = *codes;
    } else if (lockState_ == 3) {
        // A blank new password keeps the program's present one, which is copied back so that
        // WriteLocks can write it like a new one.
        if (newPassword.trimmed().isEmpty()) {
            std::copy_n(ModVar::ParamBytes(device_) + PF::ProgramPassword, 6, pendingPassword.begin());
        } else {
            const auto codes = CheckPassword(newPassword, true);
            if (!codes)
                return false;
            pendingPassword = *codes;
        }
    }
    return true;
}

void StoreDialog::WriteLocks()
{
    // In state 1 the program's password has not been entered, so its locks and password stay
    // untouched.
    if (lockState_ == 1)
        return;
    uint8_t* p = ModVar::ParamBytes(device_);
    // Bit k stands for function k: boxes 0 and 9 give 0x0201, stored as 2 in the high byte and 1
    // in the low byte.
    uint16_t word = 0;
    for (int k = 0; k < 16; ++k)
        if (lockBoxes[size_t(k)] == 1)
            word = uint16_t(word | (1u << k));
    p[LockHigh] = uint8_t(word >> 8);
    p[LockLow] = uint8_t(word & 0xFF);

    auto setPassword = [&](const auto& codes) {
        for (int i = 0; i < 6; ++i)
            p[PF::ProgramPassword + i] = uint8_t(codes[size_t(i)]);
    };
    // When full stays true, eight bytes go out from the start of the password; otherwise just the
    // two lock bytes are sent.
    bool full = true;
    if (lockState_ == 0 && useAdminPassword == 0) {
        setPassword(pendingPassword);
    } else if (lockState_ == 0) {
        // The administrator password is copied in from the information block only while the
        // program has none. A password already there is kept and not sent again.
        if (ModCommon::ProgramPasswordIsAdmin(device_) == -1 || p[PF::ProgramPassword] != 0)
            full = false;
        else
            std::copy_n(ModVar::InfoBytes(device_) + PF::AdminPassword, 6, p + PF::ProgramPassword);
    } else if (lockState_ == 2) {
        setPassword(pendingPassword);
        // Once the last lock is removed the password goes too, and zeros are sent. The next
        // OpenLockSection then finds a first byte of 0 and starts in state 0.
        if (p[LockHigh] == 0 && p[LockLow] == 0) {
            pendingPassword.fill(0);
            std::fill_n(p + PF::ProgramPassword, 6, 0);
        }
    } else {
        // Only state 3 arrives here. Unlike state 2, it writes the password even when no lock is
        // set.
        setPassword(pendingPassword);
    }
    if (full)
        Write(device_, PF::ParamBase + PF::ProgramPassword, p + PF::ProgramPassword, 8);
    else
        Write(device_, PF::ParamBase + LockHigh, p + LockHigh, 2);
}

// ---- The job -------------------------------------------------------------------------------------

StoreDialog::Outcome StoreDialog::Execute()
{
    return mode_ == Mode::Store ? ExecuteStore() : ExecuteRecall();
}

StoreDialog::Outcome StoreDialog::ExecuteRecall()
{
    if (ModDevice::MsgCalibrationMode(device_) == -1)
        return Outcome::Stay;
    if (!Yes(QStringLiteral("The system will overwrite the current settings.\r\nDo you want to continue ?"),
             QStringLiteral("Recall Program")))
        return Outcome::Stay;
    bool readBack = false;
    // A false result means the command itself failed and no local data was changed. True with
    // readBack false means the amplifier recalled the program but the local copy may be
    // incomplete.
    if (!RecallProgram(selected_, readBack)) {
        // A failed transaction has put the amplifier off-line: the window closes as after a
        // recall, the user told which memory did not come.
        Dialogs::MsgBox(MemoryText(selected_, State(device_).StoredProgramNames[size_t(selected_)])
                            + QStringLiteral(" was not recalled: the amplifier did not confirm it."),
                        Dialogs::Exclamation, QStringLiteral("Recall Program"));
        return Outcome::Close;
    }
    if (!readBack || !online())
        Dialogs::MsgBox(MemoryText(selected_, ModVar::ProgramName(device_))
                            + QStringLiteral(" was recalled, but the amplifier's settings could not all be read back."),
                        Dialogs::Exclamation, QStringLiteral("Recall Program"));
    return Outcome::Close;
}

StoreDialog::Outcome StoreDialog::ExecuteStore()
{
    // These two cases keep the window open before the name is checked or anything is written.
    if (ModDevice::MsgCalibrationMode(device_) == -1 || !online())
        return Outcome::Stay;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("Please enter the Name"), Dialogs::Exclamation, QStringLiteral("Edit Names"));
        return Outcome::Stay;
    }
    if (std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.unicode() > 127; })) {
        Dialogs::MsgBox(QStringLiteral("Wrong Name"), Dialogs::Exclamation, QStringLiteral("Edit Names"));
        name.clear();
        return Outcome::Stay;
    }
    // The index is taken once, so the lock check, the store and the failure message all refer to
    // the same memory.
    const int n = selected_;
    if (!admin_) {
        if (State(device_).StoredProgramFlags[size_t(n)] == 1) {
            Dialogs::MsgBox(QStringLiteral("Program locked"), Dialogs::Exclamation, StoreTitle);
            return Outcome::Stay;
        }
        if (!Yes(QStringLiteral("Are you sure ?"), StoreTitle))
            return Outcome::Stay;
        // Passing no flag makes StoreProgram leave the overwrite flag of the memory and of the
        // parameter block alone.
        return StoreProgram(n, name, std::nullopt) ? Outcome::Close : StoreFailed(n);
    }
    // Passwords are checked before the question and the first write, so a refused one leaves
    // amplifier and parameter block unchanged.
    if (!PrepareLocks())
        return Outcome::Stay;
    if (!Yes(QStringLiteral("               Are you sure ? "), StoreTitle))
        return Outcome::Stay;
    // The overwrite flag travels with the program: the live byte is written before the store.
    const uint8_t flag = uint8_t(lockBox);
    Write(device_, PF::ParamBase + PF::ProgramFlag, &flag, 1);
    // Must come before StoreProgram: the locks and password belong to the live program that the
    // store command saves.
    WriteLocks();
    const bool stored = StoreProgram(n, name, flag);
    // Also runs after a failed store, because WriteLocks may already have changed the local lock
    // bytes.
    ModFunc::ShowLockState(device_);
    return stored ? Outcome::Close : StoreFailed(n);
}

StoreDialog::Outcome StoreDialog::StoreFailed(int n)
{
    // A failed transaction has put the amplifier off-line: the window closes as after a store
    // (refusals alone keep it open), the user told which memory was not written.
    Dialogs::MsgBox(MemoryText(n, name) + QStringLiteral(" was not stored: the amplifier did not confirm it."),
                    Dialogs::Exclamation, StoreTitle);
    return Outcome::Close;
}

QString StoreDialog::MemoryText(int n, const QString& programName)
{
    return QStringLiteral("Program P") + QString::number(n + 1) + QStringLiteral(" \"") + programName.trimmed()
           + QLatin1Char('"');
}

bool StoreDialog::StoreProgram(int n, const QString& text, std::optional<uint8_t> overwriteFlag)
{
    // The name is brought to exactly 16 characters: "Rock" gets 12 blanks, and a name of 20
    // characters loses its last four.
    const QString padded = text.leftJustified(16, QLatin1Char(' '), true);
    const QByteArray bytes = ModCommon::StringToBytes(padded, 16);
    if (view_)
        view_->ShowProgress(0, 7);
    // The name goes into the live program first so that the store command saves it along with the
    // rest.
    if (!Write(device_, PF::ParamBase + PF::ProgramName, reinterpret_cast<const uint8_t*>(bytes.constData()), 16))
        return false;
    if (view_)
        view_->ShowProgress(1, 7);
    // The command takes the index from zero, so the memory shown as P1 is sent as 0.
    if (ModRxTx::RxTxCommand(device_, CmdStoreProgram, uint8_t(n)) != 0)
        return false;
    if (view_)
        view_->ShowProgress(2, 7);

    // The memory's name and flag change only once the amplifier has stored the program.
    DeviceStateRecord& state = State(device_);
    uint8_t* p = ModVar::ParamBytes(device_);
    state.StoredProgramNames[size_t(n)] = padded;
    std::copy_n(reinterpret_cast<const uint8_t*>(bytes.constData()), 16, p);
    if (overwriteFlag) {
        state.StoredProgramFlags[size_t(n)] = *overwriteFlag;
        p[PF::ProgramFlag] = *overwriteFlag;
    }
    auto& speakers = ModVar::StoredProgramRecords[size_t(device_)][size_t(n)];
    // Keeps the speaker byte of the stored program for the device's outputs, eight at most even if
    // the device has more.
    for (int o = 0; o < ModDevice::OutputCount(device_) && o < 8; ++o)
        speakers[size_t(o)] = p[PF::Speaker + o];
    // The constructor reads this byte, so the next dialog opens on the memory just stored.
    ModVar::InfoBytes(device_)[PF::CurrentProgram] = uint8_t(n);
    ModPrograms::SetProgramCaption(device_, ModPrograms::StoredProgramCaption(n, padded));
    return true;
}

bool StoreDialog::RecallProgram(int n, bool& readBack)
{
    readBack = false;
    if (view_)
        view_->ShowRecallWait();
    // On failure the function leaves before touching local data, so parameters, caption and
    // current program stay as they were.
    if (ModRxTx::RxTxCommand(device_, CmdRecallProgram, uint8_t(n)) != 0)
        return false;
    // Every read-back counts: one failed read is not undone by the reads after it.
    if (online()) {
        readBack = ModVar::ReadParamBlock(device_, 0) == 0;
        // ReadFir stands left of the && so that it still runs after an earlier read has failed;
        // the other way round, one failure would skip the remaining channels. It answers -1 for
        // success, ReadParamBlock 0.
        for (int c = 0; c < ModDevice::InputCount(device_); ++c)
            readBack = ModVar::ReadFir(device_, int16_t(c)) == -1 && readBack;
        // Output filters follow the inputs from channel 8 on: output 0 is read as channel 8,
        // output 3 as channel 11.
        for (int o = 0; o < ModDevice::OutputCount(device_); ++o)
            readBack = ModVar::ReadFir(device_, int16_t(8 + o)) == -1 && readBack;
        ModDevice::ShowDeviceName(device_);
        ModDevice::ShowDeviceIp(device_);
    }
    // The connection is tested again because the reads above may have lost it.
    if (online())
        readBack = ModCalibrate::ReadChannelCalibration(device_) == 0 && readBack;
    State(device_).OutputPresetChanged.fill(0);
    for (int i = 0; i < ModDevice::InputCount(device_); ++i) {
        // The limit is applied to the parameters just read, before RefreshGroupDelay runs for the
        // same input.
        ProgramRules::LimitInputDelay(ModVar::ParamBytes(device_), ModVar::InfoBytes(device_), i);
        ModFunc::RefreshGroupDelay(device_, int16_t(i));
    }
    ModPrograms::RefreshChannelWindow(device_);
    ModFunc::ShowLockState(device_);
    ModVar::InfoBytes(device_)[PF::CurrentProgram] = uint8_t(n);
    // The caption takes its name from the parameter block, not from the stored-name table, so it
    // follows what was read back.
    ModPrograms::SetProgramCaption(device_, ModPrograms::StoredProgramCaption(n, ModVar::ProgramName(device_)));
    return true;
}
