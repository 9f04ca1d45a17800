#include "control/strip/AutoswitchEditor.h"

#include "control/app/Placeholders.h"

namespace AutoswitchEditor {

void RefreshFormAutoSwitch(int16_t device)
{
    Placeholders::Reached(Placeholders::Id::RefreshFormAutoSwitch, {device});
}

void ShowAutoswitchEditor(int16_t device)
{
    Placeholders::Reached(Placeholders::Id::ShowAutoswitchEditor, {device});
}

} // namespace AutoswitchEditor
