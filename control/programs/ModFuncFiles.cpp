/*
 * Checks a file name character by character and stops at the first one outside 32 to 127, so a
 * name with several bad characters brings one message; an empty name passes.
 */
#include "control/programs/ModFuncFiles.h"

#include "platform/Dialogs.h"

namespace ModFunc {

bool CheckFileName(const QString& name, int mode)
{
    for (QChar c : name) {
        if (c.unicode() < 32 || c.unicode() > 127) {
            Dialogs::MsgBox(QStringLiteral("Didn\u2019t support the character of the file name.\r\nPlease change the file name."),
                            Dialogs::Exclamation,
                            mode == 0 ? QStringLiteral("Can't load the file.") : QStringLiteral("Can't save the file."));
            return false;
        }
    }
    return true;
}

} // namespace ModFunc
