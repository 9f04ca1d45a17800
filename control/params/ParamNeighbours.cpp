/*
 * Reset replaces the whole hook table, leaving every hook unset.
 */
#include "control/params/ParamNeighbours.h"

#include "platform/ModuleState.h"

namespace ParamNeighbours {

void Reset() { Hook = Hooks{}; }

} // namespace ParamNeighbours

QTA_MODULE_RESET(ParamNeighbours);
