// The two small password prompts: the lock prompt (GUI lock, panel lock, administrator login of
// the channel editor's device) and the program password prompt that unlocks a locked program
// for editing. The windows (FrmPwd, FrmPwdProgram) hand the typed text here; nothing typed is
// kept once a check is done, shown or logged.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace PasswordPrompts {

// The lock prompt's mode (PwdPromptMode): 0 GUI lock, 1 administrator login, 10 panel lock.
enum Mode : int16_t { GuiLock = 0, AdminLogin = 1, PanelLock = 10 };
inline int16_t PwdPromptMode = GuiLock;
// The device the prompt checks against (the channel editor's device).
inline int16_t PromptDevice = 0;
// Where the channel editor places the prompt: left, top (twips).
inline std::array<int, 2> PasswordPromptPos{};

struct Texts {
    QString title;     // empty for a mode without texts: the labels stay as they are
    QString prompt;
};
Texts PromptTexts(int16_t device, int16_t mode);

enum class Check { Wrong, Accepted, Ignored };
// FrmPwd.CheckPassword: a right user password toggles the GUI or panel lock byte and writes it
// to the amplifier; a right administrator password toggles the program-side login, sent
// nowhere. Wrong shows "Wrong Password" (the prompt stays open); another mode does nothing.
Check CheckPassword(int16_t device, int16_t mode, const QString& typed);

// FrmPwdProgram.VerifyTypedPassword: six characters of codes 32..127, not all blank.
bool VerifyTypedPassword(const QString& text);
// Enter in the program password prompt: true when the prompt closes (the password matched and
// is remembered for the device); false keeps it open, with the box emptied when clear is set.
bool EnterProgramPassword(int16_t device, const QString& text, bool& clear);

void Reset();

} // namespace PasswordPrompts
