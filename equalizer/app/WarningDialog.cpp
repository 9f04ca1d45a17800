/*
 * Holds the warning's answer and its "do not ask again" choice in shared variables, which the
 * click handlers write and the caption colour reads.
 */
#include "equalizer/app/WarningDialog.h"

#include "equalizer/app/ModLanguage.h"
#include "platform/ModuleState.h"

namespace WarningDialog {

QString ButtonCaption(int k)
{
    const bool english = ModLanguage::LanguageFlag == 0;
    if (k == 0)
        return english ? QStringLiteral("YES") : QStringLiteral("好的");
    return english ? QStringLiteral("NO") : QStringLiteral("取消");
}

void ButtonClicked(int k)
{
    WarningAnswer = k == 0 ? Yes : No;
}

void CaptionClicked()
{
    // Flips correctly only between 0 and 1, which is why CheckClicked turns any nonzero value into
    // 1.
    WarningDontAsk = int16_t(1 - WarningDontAsk);
}

void CheckClicked(int value)
{
    WarningDontAsk = int16_t(value != 0 ? 1 : 0);
}

uint32_t CheckCaptionColour()
{
    return WarningDontAsk == 1 ? TickedColour : CaptionColour;
}

void Reset()
{
    WarningAnswer = No;
    WarningDontAsk = 0;
}

} // namespace WarningDialog

QTA_MODULE_RESET(WarningDialog);
