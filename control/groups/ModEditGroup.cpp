#include "control/groups/ModEditGroup.h"

#include "control/app/Placeholders.h"
#include "platform/ModuleState.h"

namespace ModEditGroup {

using Placeholders::Id;
using Placeholders::Reached;

void RefreshGroupDelay(int16_t group) { Reached(Id::RefreshGroupDelay, {group}); }
void RefreshGroupEqBypass(int16_t group) { Reached(Id::RefreshGroupEqBypass, {group}); }
void RefreshMemberMutes(int16_t group) { Reached(Id::RefreshMemberMutes, {group}); }

void Reset() { GroupMuteRefreshing = 0; }

} // namespace ModEditGroup

QTA_MODULE_RESET(ModEditGroup);
