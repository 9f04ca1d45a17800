// The channel window's tool-bar buttons that open the programs subsystem's windows: the rights
// and state checks before a window opens (each refusal shows its message and answers false)
// and what follows a store. The windows themselves are opened by FrmProgramsToolbar.
#pragma once

#include <cstdint>

namespace ProgramToolbar {

// The rules of the tool bar: a function locked by the device or the program (function 0..15
// of the lock words) is refused unless the administrator is logged in. Store, backup and the
// factory recall answer to the device's lock alone: they act on the whole amplifier, and a
// program locked against export still goes into a backup as the factory program.
bool Locked(int16_t device, int function);
bool DeviceLocked(int16_t device, int function);

// Save program file: true when the save may run; for an administrator the program-lock
// editor is shown first (ExportEditorNeeded).
bool SaveAllowed(int16_t device);
bool ExportEditorNeeded(int16_t device);
bool StoreAllowed(int16_t device);
// After the store window: an administrator on a program whose locks he may not edit is offered
// the program password prompt.
void AfterStore(int16_t device);
bool RestoreAllowed(int16_t device);
// Also asks for the backup file; true when one was chosen.
bool BackupAllowed(int16_t device);

} // namespace ProgramToolbar
