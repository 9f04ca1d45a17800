/*
 * Restores the shared texts by assigning a freshly default-built Set.
 */
#include "platform/controls/ControlTexts.h"

#include "platform/ModuleState.h"

namespace ControlTexts {

void Reset()
{
    Texts = Set{};
}

} // namespace ControlTexts

QTA_MODULE_RESET(ControlTexts);
