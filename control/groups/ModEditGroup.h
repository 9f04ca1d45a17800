// The group editors (not built yet beyond what their neighbours use): the redraws the block
// procedures ask of them, and the drawing surface of each editor's group plot.
#pragma once

#include "control/response/GroupPlotSurface.h"
#include "platform/ViewSlot.h"

#include <cstdint>

namespace ModEditGroup {

// -1 while the group mute refreshes a member row: the meter window's mute then leaves the group
// windows alone.
inline int16_t GroupMuteRefreshing = 0;

void RefreshGroupDelay(int16_t group);
void RefreshGroupEqBypass(int16_t group);
// The member rows (mute lamp and channel name) of a group's window.
void RefreshMemberMutes(int16_t group);

// The group editor window (FrmEditGroup): the picture its group plot is drawn on, made when the
// editor is first used; nullptr when there is none.
class EditorView {
public:
    virtual ~EditorView() = default;
    virtual GroupPlotSurface* PlotSurface(int16_t group) { return nullptr; }
};
inline ViewSlot<EditorView> EditorWindows{"FrmEditGroup"};

void Reset();

} // namespace ModEditGroup
