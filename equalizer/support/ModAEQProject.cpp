#include "equalizer/support/ModAEQProject.h"
#include "platform/ModuleState.h"

namespace ModAEQProject {

bool LoadAsioTmp()
{
    return false;
}

bool LoadTraceColors(const QString&)
{
    return false;
}

bool LoadSessionTmp()
{
    return false;
}

void SaveWorkspace() {}

void SavePlotTraceLists() {}

void LoadPlotTraceLists() {}

void Reset()
{
    AsioChoiceFile = AsioChoice{};
    StoredSessionName.clear();
}

} // namespace ModAEQProject

QTA_MODULE_RESET(ModAEQProject);
