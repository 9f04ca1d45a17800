// The main window's start-up as logic: its texts, the program-wide objects and values, the
// restore of the last state (workspace, sessions, sound card, first page, impulse response),
// the mouse timer and the title. The window's load calls these in its fixed order; any
// failure ends the program before the window shows.
#pragma once

#include <QString>

namespace WizStartup {

// "AEQ: <device name> - <link> - CH-<channel name>", link "USB", the IP address, or
// "IP:" and the address by the connection's interface code.
QString TitleCaption();

// The language tables and the window's text tables; false (why says what) when the language
// file cannot be used.
bool LoadTexts(QString* why = nullptr);
// Program-wide values and objects made before the texts: the warning choice, the decimal
// separator, the point mapper, the sound-card choice.
void PrepareObjects();
// After the texts: the trace and caption tables, the pop-up menus, the trace colours.
void PrepareTablesAndMenus();
// The rest of the load: the last state, the INFO page, the mouse timer and the title.
void StartAEQ();

} // namespace WizStartup
