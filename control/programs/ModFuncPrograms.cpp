/*
 * Passes the alignment, meter scale and threshold calls with their arguments to
 * Placeholders::Reached and checks file names itself.
 */
#include "control/programs/ModFuncPrograms.h"

#include "control/app/Placeholders.h"
#include "platform/Dialogs.h"

namespace ModFunc {

using Placeholders::Id;
using Placeholders::Reached;

void AlignLinkedChannels(int16_t device) { Reached(Id::AlignLinkedChannels, {device}); }
void SetLevelMeterScale(int model, int16_t device) { Reached(Id::SetLevelMeterScale, {model, device}); }
void ShowThresholdUnits(int model, int16_t device, int channel) { Reached(Id::ShowThresholdUnits, {model, device, channel}); }

// Gives -1 for an accepted name and 0 for a refused one. The whole name is judged before the
// message, so several bad characters bring one message; an empty name is accepted.
int16_t CheckFileName(const QString& name, int16_t mode)
{
    const bool plain = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 32 && c.unicode() <= 127; });
    if (!plain) {
        Dialogs::MsgBox(QStringLiteral("Didn’t support the character of the file name.\r\nPlease change the file name."),
                        Dialogs::Exclamation,
                        mode == 0 ? QStringLiteral("Can't load the file.") : QStringLiteral("Can't save the file."));
    }
    return plain ? -1 : 0;
}

} // namespace ModFunc
