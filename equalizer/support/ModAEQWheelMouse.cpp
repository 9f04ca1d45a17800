/*
 * Puts the wheel hook flag back to unhooked on reset.
 */
#include "equalizer/support/ModAEQWheelMouse.h"

#include "platform/ModuleState.h"

namespace ModAEQWheelMouse {

void Reset()
{
    Hooked = false;
}

} // namespace ModAEQWheelMouse

QTA_MODULE_RESET(ModAEQWheelMouse);
