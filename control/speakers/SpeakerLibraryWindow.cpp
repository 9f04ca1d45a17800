/*
 * Turns one amplifier's library names, delays and speaker indices into 65 text lines and a set of
 * button states, and carries out the actions on the selected line. The output worked on lives in
 * ModCalibrate::LibraryOutput, not here, so the selection is read again after an output click.
 * Assign, Rename, Delete and Calibrate stop first when the calibration mode check refuses, then
 * test the selection or typed name, and only then call ModCalibrate. Delete relies on
 * ConfirmSpeakerDelete to move outputs and stored programs off the speaker beforehand. Rename only
 * hands the entry over; SpeakerNameDialog checks and applies the new name.
 */
#include "control/speakers/SpeakerLibraryWindow.h"

#include "control/channel_window/ChannelToolbar.h"
#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/speakers/ModCalibrate.h"
#include "platform/Dialogs.h"

#include <algorithm>
#include <vector>

namespace {

using ModCalibrate::Libraries;

const QString Empty = QStringLiteral("EMPTY");
const QString Invalid = QStringLiteral("INVALID");
const QString Crlf = QStringLiteral("\r\n");

// No bounds are checked here: the caller must already know that the slot is valid and the entry is
// 0..64. The result refers into the shared table, so code that needs the name after a change has
// to copy it.
const QString& NameOf(int16_t device, int entry) { return Libraries[size_t(device)].Names[size_t(entry)]; }

// A name a user may give a speaker: not empty, codes 0..127 only.
bool ValidName(const QString& name)
{
    // Callers trim the text first, so a name made only of spaces arrives empty and is refused.
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() <= 127; });
}

// Another library entry (1..64) already carries the name, compared in capitals.
bool NameTaken(int16_t device, const QString& name)
{
    // Entry 0 is left out of the comparison. Free entries hold the word EMPTY, so typing "empty"
    // counts as taken while one is free.
    for (int n = 1; n < SpeakerLibraryWindow::Lines; ++n)
        if (NameOf(device, n).toUpper() == name.toUpper())
            return true;
    return false;
}

void Refuse(const QString& text, const QString& title) { Dialogs::MsgBox(text, Dialogs::Exclamation, title); }

} // namespace

// An invalid slot gets 0 outputs, which makes OutClicked ignore each click; the slot is tested
// before the count is asked for.
SpeakerLibraryWindow::SpeakerLibraryWindow(int16_t device)
    : device_(device), outputs_(ModVar::ValidSlot(device) ? std::clamp<int>(ModDevice::OutputCount(device), 0, 8) : 0)
{
    RefreshList();
}

bool SpeakerLibraryWindow::Online() const { return ModVar::ValidSlot(device_) && ModVar::DeviceConn[size_t(device_)].OnLine != 0; }

int SpeakerLibraryWindow::SpeakerOfOutput() const
{
    if (!ModVar::ValidSlot(device_))
        return 0;
    // The parameter is a byte and can exceed the library: 64 is kept, 65 or 200 falls back to
    // entry 0, so the result can index the list and the names.
    const int s = ModVar::ParamByte(device_, ParamField::SpeakerIndex, std::clamp<int>(ModCalibrate::LibraryOutput, 0, 7));
    return s < Lines ? s : 0;
}

bool SpeakerLibraryWindow::CalibrationModeRefused() const { return ModDevice::MsgCalibrationMode(device_) != 0; }

// The clamp keeps selected_ usable as an index everywhere else: 70 becomes 64 and -3 becomes 0.
void SpeakerLibraryWindow::Select(int line) { selected_ = std::clamp(line, 0, Lines - 1); }

QString SpeakerLibraryWindow::Line(int16_t device, int entry)
{
    const QString number = ModCommon::TwoDigits(entry + 1);
    if (!ModVar::ValidSlot(device))
        return number;
    const QString& name = NameOf(device, entry);
    if (name == Empty || name == Invalid)
        return number + QStringLiteral(": EMPTY");
    const QString delay = ModCalibrate::SpeakerDelayText(device, int16_t(entry));
    QString tail;
    // A missing delay reads as zero while on-line, but as unknown while off-line unless the
    // speaker is GENERIC. Entry 4 named X without a delay gives "05: X - 0 ms" on-line and "05: X
    // - --ms" off-line.
    if (ModVar::DeviceConn[size_t(device)].OnLine != 0)
        tail = delay.isEmpty() ? QStringLiteral("0 ms") : delay;
    else if (name == QLatin1String("GENERIC"))
        tail = QStringLiteral("0 ms");
    else
        tail = delay.isEmpty() ? QStringLiteral("--ms") : delay;
    return number + QStringLiteral(": ") + name + QStringLiteral(" - ") + tail;
}

// Discards the user's selection as well as the old lines. Afterwards lines_ holds exactly 65
// items, which SetLine and Delete rely on when they index it.
void SpeakerLibraryWindow::RefreshList()
{
    lines_.clear();
    for (int i = 0; i < Lines; ++i)
        lines_ << Line(device_, i);
    selected_ = SpeakerOfOutput();
}

void SpeakerLibraryWindow::SetLine(int entry, const QString& text)
{
    if (entry >= 0 && entry < Lines)
        lines_[entry] = text;
}

SpeakerLibraryWindow::Buttons SpeakerLibraryWindow::buttonStates() const
{
    if (!Online())
        return {};
    // With an empty entry selected only calibration remains, because it looks for its own slot and
    // does not use the selection.
    if (NameOf(device_, selected_) == Empty)
        return {false, false, false, false, true};
    // Assign and verify exclude each other: a speaker already on the output needs no assigning,
    // and one that is not there must be assigned before it can be verified.
    if (selected_ == SpeakerOfOutput())
        return {false, true, true, true, true};
    return {true, false, true, true, true};
}

int SpeakerLibraryWindow::Tick()
{
    // Online() has to come first, since it also proves the slot valid before NameOf indexes with
    // it.
    blink_ = Online() && NameOf(device_, selected_) != Empty && selected_ != SpeakerOfOutput();
    // Subtracting from 1 gives 1, 0, 1, 0 on successive ticks; when the blink ends the state drops
    // to 0, so the button is not left looking pressed.
    assignStatus_ = blink_ ? 1 - assignStatus_ : 0;
    return assignStatus_;
}

void SpeakerLibraryWindow::OutClicked(int output)
{
    // A click on the current output is ignored, which keeps the selection and the typed name.
    if (output == ModCalibrate::LibraryOutput || output < 0 || output >= outputs_)
        return;
    // Must come before the selection is read, because SpeakerOfOutput looks at
    // ModCalibrate::LibraryOutput.
    ModCalibrate::LibraryWorksOn(int16_t(output));
    selected_ = SpeakerOfOutput();
    name.clear();
}

void SpeakerLibraryWindow::Assign()
{
    if (CalibrationModeRefused())
        return;
    const QString& speaker = NameOf(device_, selected_);
    if (speaker == Empty || speaker == Invalid)
        return Refuse(QStringLiteral("The selected speaker is EMPTY"), QStringLiteral("Can't assign new speaker"));
    const QString question = QStringLiteral("The speaker ") + speaker + QStringLiteral(" will be assigned to OUT") +
                             QString::number(ModCalibrate::LibraryOutput + 1) + QStringLiteral(".") + Crlf +
                             QStringLiteral("Do you want to continue ?");
    if (Dialogs::MsgBox(question, Dialogs::YesNo, QStringLiteral("ASSIGN NEW SPEAKER")) != Dialogs::Yes)
        return;
    ModCalibrate::AssignSpeaker(device_, int16_t(selected_), ModCalibrate::LibraryOutput);
    name.clear();
}

bool SpeakerLibraryWindow::Rename()
{
    if (CalibrationModeRefused())
        return false;
    if (selected_ == 0) {
        Refuse(QStringLiteral("The GENERIC speaker can't be renamed"), QStringLiteral("RENAME SPEAKER"));
        return false;
    }
    // The dialog takes its entry from ModCalibrate::CalibrationSpeakerSlot and not from this
    // window, so the selection is handed over before the caller shows it.
    ModCalibrate::RenameLibraryEntry(int16_t(selected_));
    return true;
}

void SpeakerLibraryWindow::Delete()
{
    if (CalibrationModeRefused())
        return;
    // Entry 0 is what outputs and programs fall back to when their speaker is deleted, so it has
    // to stay.
    if (selected_ == 0)
        return Refuse(QStringLiteral("The GENERIC speaker can't be deleted"), QStringLiteral("DELETE SPEAKER"));
    // Copied before any box opens, so the question, the deletion and the list line all concern the
    // same entry.
    const int n = selected_;
    if (ConfirmSpeakerDelete(device_, n)) {
        // DeleteSpeaker empties the program's copy of the entry as the amplifier does.
        ModCalibrate::DeleteSpeaker(device_, int16_t(n));
        lines_[n] = ModCommon::TwoDigits(n + 1) + QStringLiteral(": EMPTY");
    }
    name.clear();
}

void SpeakerLibraryWindow::Calibrate()
{
    if (CalibrationModeRefused())
        return;
    const QString title = QStringLiteral("Can't Calibrate");
    const QString wanted = name.trimmed();
    // Cleared after the copy and before the checks, so a refused name has to be typed again.
    name.clear();
    if (!ValidName(wanted))
        return Refuse(QStringLiteral("Please enter a valid Name"), title);
    if (NameTaken(device_, wanted))
        return Refuse(QStringLiteral("Found a speaker with the same name.") + Crlf + QStringLiteral("Please change it"), title);
    const int16_t slot = ModCalibrate::FindSpeakerSlot(device_);
    // Slot 0 belongs to GENERIC, so a result outside 1..64 means that no entry is free.
    if (slot < 1 || slot > 64)
        return Refuse(QStringLiteral("The speaker library is full.") + Crlf + QStringLiteral("Please delete a speaker and try again."),
                      title);
    ModCalibrate::ShowCalibrationWindow(device_, ModCalibrate::LibraryOutput, slot, wanted);
}

void SpeakerLibraryWindow::Verify()
{
    ModCalibrate::ShowVerificationWindow(device_, ModCalibrate::LibraryOutput, NameOf(device_, selected_));
}

void SpeakerLibraryWindow::NameEdited(const QString& text)
{
    // The whole text is tested before the cut, so a character above 127 in position 20 still
    // empties the name.
    const bool wide = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 127; });
    name = wide ? QString() : text.left(NameLength);
}

// Collects the users of the entry, asks, and only then changes anything. True means that the users
// are dealt with; the library entry itself is left for the caller to delete.
bool SpeakerLibraryWindow::ConfirmSpeakerDelete(int16_t device, int entry)
{
    if (!ModVar::ValidSlot(device) || entry < 1 || entry >= Lines)
        return false;
    const size_t s = size_t(device);
    const int count = std::clamp<int>(ModDevice::OutputCount(device), 0, 8);
    const QString speaker = NameOf(device, entry);
    auto& table = ModVar::StoredProgramRecords[s];
    DeviceStateRecord& state = ModVar::DeviceStates[s];

    bool liveUses = false;
    for (int o = 0; o < count; ++o)
        liveUses = liveUses || ModVar::ParamByte(device, ParamField::SpeakerIndex, o) == entry;
    QString usage = liveUses ? QStringLiteral("Current Program, ") : QString();
    std::vector<int> programs;
    for (int p = 0; p < int(table.size()); ++p) {
        // Only the bytes of outputs the amplifier has are looked at; values stored beyond count do
        // not make a program a user.
        if (std::none_of(table[size_t(p)].begin(), table[size_t(p)].begin() + count, [&](uint8_t v) { return v == entry; }))
            continue;
        // One locked program without an admin login stops the whole deletion. This happens during
        // the search, before any program or output has been changed.
        if (state.StoredProgramFlags[size_t(p)] == 1 && state.AdminLoggedIn == 0) {
            Refuse(QStringLiteral("The selected speaker is used by Locked Program(s)."), QStringLiteral("Can't Delete"));
            return false;
        }
        programs.push_back(p);
        // Program index 2 named " Club " adds "P03:Club, " to the list.
        usage += QStringLiteral("P") + ModCommon::TwoDigits(p + 1) + QStringLiteral(":") +
                 state.StoredProgramNames[size_t(p)].trimmed() + QStringLiteral(", ");
    }
    const QString title = QStringLiteral("DELETE SPEAKER");
    if (!liveUses && programs.empty()) {
        const QString question = QStringLiteral("The speaker ") + speaker + QStringLiteral(" will be deleted.") + Crlf +
                                 QStringLiteral("Do you want to proceed?");
        return Dialogs::MsgBox(question, Dialogs::YesNo, title) != Dialogs::No;
    }
    const QString text =
        QStringLiteral("The speaker ") + speaker + QStringLiteral(" is used in the following program(s):") + Crlf + usage +
        Crlf + Crlf +
        QStringLiteral("Click DELETE to remove the selected speaker from the library. The GENERIC speaker will be assigned "
                       "to the listed program(s) channel(s) using ") +
        speaker + QStringLiteral(".") + Crlf + Crlf +
        QStringLiteral("Click FACTORY to remove the selected speaker and overwrite the listed program(s) with a factory "
                       "settings.") +
        Crlf + Crlf + QStringLiteral("Click CANCEL to abort");
    // Closing the box answers CANCEL: it never deletes.
    const int answer = Dialogs::CustomMsgBox(text, title, QStringLiteral("CANCEL"), QStringLiteral("FACTORY"),
                                             QStringLiteral("DELETE"), Dialogs::OkOnly, 1);
    // Answers number the buttons in the order they were passed: 1 CANCEL, 2 FACTORY, 3 DELETE.
    if (answer == 3) {
        for (int o = 0; o < count && liveUses; ++o)
            if (ModVar::ParamByte(device, ParamField::SpeakerIndex, o) == entry)
                ModCalibrate::AssignSpeaker(device, 0, int16_t(o));
        // Only outputs that used the speaker change: with entry 5, a record 5, 7, 5, 0 becomes 0,
        // 7, 0, 0. The table is updated first because RewriteProgramSpeakers is given just the
        // program number.
        for (const int p : programs) {
            for (int o = 0; o < count; ++o)
                if (table[size_t(p)][size_t(o)] == entry)
                    table[size_t(p)][size_t(o)] = 0;
            ModCalibrate::RewriteProgramSpeakers(device, int16_t(p));
        }
        return true;
    }
    if (answer == 2) {
        if (liveUses)
            ChannelToolbar::RecallFactoryProgram(device);
        for (const int p : programs) {
            // The command counts programs from 1, so index 2 is sent as 3. The local speakers and
            // name are then overwritten to match, for all outputs and not just those that used the
            // speaker.
            ModRxTx::RxTxCommand(device, CmdFactoryProgram, uint8_t(p + 1));
            std::fill_n(table[size_t(p)].begin(), count, uint8_t(0));
            state.StoredProgramNames[size_t(p)] = QStringLiteral("FACTORY PRESET");
        }
        return true;
    }
    return false;
}

// The clamp to 1..64 keeps GENERIC out of reach. In any shared dialog mode but 0 the text stays
// empty and Ok() refuses.
SpeakerNameDialog::SpeakerNameDialog(int16_t device)
    : device_(device), entry_(std::clamp<int>(ModCalibrate::CalibrationSpeakerSlot, 1, 64))
{
    if (ModCalibrate::SharedDialogMode == 0 && ModVar::ValidSlot(device)) {
        text = NameOf(device, entry_);
        title_ = QStringLiteral("RENAME SPEAKER: ") + text;
    }
}

bool SpeakerNameDialog::Ok()
{
    renamedLine.clear();
    if (ModCalibrate::SharedDialogMode != 0 || !ModVar::ValidSlot(device_))
        return false;
    const QString title = QStringLiteral("Can't Rename");
    const QString wanted = text.trimmed();
    if (!ValidName(wanted)) {
        Refuse(QStringLiteral("Please enter a valid Name"), title);
        return false;
    }
    if (NameTaken(device_, wanted)) {
        Refuse(QStringLiteral("Found a speaker with the same name. ") + Crlf + QStringLiteral("Please change it"), title);
        return false;
    }
    // A result of 0 leaves renamedLine empty, yet the dialog still closes with true, so the caller
    // must test the line before using it.
    if (ModCalibrate::RenameSpeaker(device_, int16_t(entry_), wanted) != 0) {
        renamedLine = ModCommon::TwoDigits(entry_ + 1) + QStringLiteral(": ") + NameOf(device_, entry_);
        // Several outputs may carry the renamed speaker, so the shown name is refreshed on all of
        // them.
        for (int o = 0; o < ModDevice::OutputCount(device_); ++o)
            ModCalibrate::ShowChannelSpeaker(device_, int16_t(o));
    }
    return true;
}
