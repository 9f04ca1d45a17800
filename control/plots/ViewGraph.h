// The all-channels window's logic (FrmViewGraph), without widgets: which channels of the
// device are shown, which input each output has added in cascade, the view curves combined
// from the channel totals, and the per-device store of that choice in the session's view table
// (ModVar::ViewSelections: element ch the mode of channel ch, element 8 (k + 2) + r whether
// input k is added to output r).
#pragma once

#include <array>
#include <cstdint>

namespace ViewGraph {

// InputAdd[r][k]: 1 when the response of input k is added to the curve of output r.
inline std::array<std::array<int16_t, 8>, 8> InputAdd{};
inline double WrapLastIn = 0;
inline double WrapLastOut = 0;

// The window opened for a device: view curves cleared, the stored choice read back (or, for a
// device without one, the channel the channel window is on shown alone), curves computed.
void Load(int16_t device);
// A channel button: the channel shown or hidden.
void ToggleChannel(int16_t device, int channel);
// An input button in an output's row: nothing while the output is hidden; else this input
// replaces any other, or is taken off when it was the one added.
void ToggleInput(int16_t device, int output, int input);
// RESET ALL confirmed: nothing shown, nothing added, the store cleared.
void ResetAll(int16_t device);
// The view curves of the shown channels from the channel totals, and the choice stored.
void ComputeViewCurves(int16_t device);
// The summed phase of an output folded into -180..180 point by point; index 0 starts a curve
// and returns its value unchanged.
double WrapPhaseStep(double x, int index);

void Reset();

} // namespace ViewGraph
