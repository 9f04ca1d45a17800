// The name dialog's rules: one small modal dialog that asks for a name and, by its mode, saves
// a target (0) or post-target curve (1), creates a session (2), stores the current correction
// in the current session (3), renames the current session (4) or the entry shown on the LISTEN
// page (5), or saves a project (6). A refusal, a failure or the answer No keeps it open.
//
// Every name must be one plain path component (ModAEQSession::IsValidName); every write goes
// through a temporary file, and a failed write is shown.
#pragma once

#include "platform/ViewSlot.h"

#include <QString>

namespace AeqSaveDialog {

enum Mode : int16_t { TargetCurve = 0, PostTargetCurve = 1, NewSession = 2, StoreCorrection = 3, RenameSession = 4,
                      RenameEntry = 5, SaveProject = 6 };

struct Setup {
    QString caption, button, label, name;
};
// The window caption, button caption, field caption and preset name of a mode.
Setup Prepare(int mode);

// The dialog's work for the typed name (trimmed in place); true when the dialog closes.
bool Perform(int mode, QString& name);

// The window side: shows the dialog modally in a mode.
class Host {
public:
    virtual ~Host() = default;
    virtual void ShowSaveDialog(int mode) = 0;
};
inline ViewSlot<Host> Window{"FrmAEQSaveFile"};
void Show(int mode);

} // namespace AeqSaveDialog
