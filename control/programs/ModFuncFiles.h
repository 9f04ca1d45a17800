// File-name checks of the program's file dialogs: names whose characters the amplifier-side
// records and the older files cannot hold are refused before a file is opened or written.
#pragma once

#include <QString>

namespace ModFunc {

// True when every character of name has a code from 32 to 127. Otherwise the user is told
// (titled "Can't load the file." for mode 0, "Can't save the file." for any other) and the
// result is false.
bool CheckFileName(const QString& name, int mode);

} // namespace ModFunc
