#include "equalizer/support/ModAEQProject.h"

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

} // namespace ModAEQProject
