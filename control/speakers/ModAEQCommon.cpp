/*
 * Reset destroys the shared point mapper and leaves its pointer null.
 */
#include "control/speakers/ModAEQCommon.h"

#include "platform/ModuleState.h"

namespace ModAEQCommon {

void Reset() { PointMapper.reset(); }

} // namespace ModAEQCommon

QTA_MODULE_RESET(ModAEQCommon);
