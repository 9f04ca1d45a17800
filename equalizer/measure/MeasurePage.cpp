#include "equalizer/measure/MeasurePage.h"

#include "equalizer/app/PageSelection.h"

namespace MeasurePage {

bool LoadLastIr()
{
    PageSelection::ShowPageButtons();
    return false;
}

} // namespace MeasurePage
