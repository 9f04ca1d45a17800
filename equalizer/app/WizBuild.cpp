/*
 * Puts the shared policy back to the full build's default values.
 */
#include "equalizer/app/WizBuild.h"

#include "platform/ModuleState.h"

namespace WizBuild {

void Reset()
{
    Current = Policy{};
}

} // namespace WizBuild

QTA_MODULE_RESET(WizBuild);
