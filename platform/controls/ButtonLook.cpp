/*
 * Puts the shared button flag back to its default, false.
 */
#include "platform/controls/ButtonLook.h"

#include "platform/ModuleState.h"

namespace ButtonLook {

void Reset()
{
    ControlProgramBuild = false;
}

} // namespace ButtonLook

QTA_MODULE_RESET(ButtonLook);
