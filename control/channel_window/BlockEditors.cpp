// The block editors' shared drag state and reset; each block's editor lives in its own file
// (GateEditor, GainEditors, XoverEditor, LinkEditors, DynamicsEditors, MuteEditors, DelayEditor,
// StripEditors) over the helpers of EditorAccess.h.
#include "control/channel_window/BlockEditors.h"

#include "platform/ModuleState.h"

#include <algorithm>
#include <cmath>

namespace BlockEditors {

int KnobPosition(double top, KnobTravel travel, int max)
{
    top = std::clamp(top, travel.base, travel.base + travel.span);
    return int(std::floor((max - 1) * (top - travel.base) / travel.span)) + 1;
}

void KnobUp() { KnobDrag.dragging = false; }

void Reset()
{
    KnobDrag = {};
    XoverModeDontAsk = 0;
    EditedXoverFilter = 0;
}

} // namespace BlockEditors

QTA_MODULE_RESET(BlockEditors);
