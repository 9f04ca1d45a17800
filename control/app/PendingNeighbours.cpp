/*
 * Defines InitDeviceDefaults as a no-op, so calling it changes nothing.
 */
#include "control/app/PendingNeighbours.h"

namespace ModVar {
void InitDeviceDefaults(int16_t) {}
} // namespace ModVar
