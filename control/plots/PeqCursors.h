// The PEQ band cursors of the channel plot, without widgets: one square marker per band
// (0..11 the input bands, 12..19 the output bands) at (band frequency, band gain), which ones are
// shown and which can be dragged, the drag itself with its limits and read-out, and what the
// channel window does with a dragged band.
//
// Positions are plot-picture pixels of the marker's top-left corner. The drag follows the
// pointer and reports every step as (cursor, whole hertz, gain code 0..60); a press and release
// without a move reports nothing.
#pragma once

#include "control/plots/ResponsePlot.h"

#include <QPointF>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class PeqCursors {
public:
    static constexpr int Count = 20;
    static constexpr int FirstOutput = 12;

    struct Cursor {
        float Left = 0, Top = 0;
        bool Visible = false;
        bool Enabled = true;
    };
    struct PeqEvent {
        int16_t index, freq, gainCode;
        bool operator==(const PeqEvent&) const = default;
    };

    // Half the marker's side: big enough for its band number.
    float CursorHalfSize = 7;
    int16_t CursorsShown = 0;
    // The plot's device: calls for another device are ignored.
    int16_t PlotDevice = 0;

    const Cursor& At(int index) const { return cursors_[size_t(index)]; }
    // Drawing order, back to front.
    const std::array<int8_t, Count>& Order() const { return order_; }

    void PositionCursorLabel(const ResponsePlot& plot, int index, float gain, float freq);
    // Every cursor of the page's side placed again (after a zoom, shift or type change).
    void RepositionCursors(const ResponsePlot& plot);
    // One band placed and shown or hidden after it was stored; nothing while a drag runs.
    void SetPosCursor(const ResponsePlot& plot, int16_t device, int index);
    // All cursors of a channel placed, shown, hidden, enabled and disabled.
    void SetAllPosCursor(const ResponsePlot& plot, int16_t device, int16_t channel);
    // The CURSOR switch clicked: the channel's switch in the state record flipped.
    void ToggleSwitch(const ResponsePlot& plot);

    // The cursor a press at a picture point lands on: the front-most shown one; -1 when none
    // or when that one is disabled (the press then belongs to the plot).
    int CursorAt(QPointF at) const;

    // Drag. Points are in picture pixels.
    void Press(const ResponsePlot& plot, int index, QPointF at);
    std::optional<PeqEvent> Move(const ResponsePlot& plot, QPointF at);
    std::optional<PeqEvent> Release();
    bool Dragging() const { return pointerDown_; }
    int DragIndex() const { return dragIndex_; }
    QString ReadoutText() const { return readout_; }
    bool CursorDragMoved() const { return dragMoved_; }

    // The band's frequency (Hz), gain (dB, 0 while the channel's EQ is bypassed), type and bypass.
    struct Band {
        float freq = 0, gain = 0;
        int16_t type = 0;
        bool bypassed = false;
        bool ok = false;
    };
    static Band BandOf(int16_t device, int16_t channel, int index);

    // The output PEQ's lock for a device: locked when the function is locked on the device or
    // the program and the user has no administrator access.
    static bool OutputPeqLocked(int16_t device);

private:
    void SetVisible(int index, bool visible) { cursors_[size_t(index)].Visible = visible; }
    void BringToFront(int index);
    void ComputeReadout(const ResponsePlot& plot);

    std::array<Cursor, Count> cursors_{};
    std::array<int8_t, Count> order_ = [] {
        std::array<int8_t, Count> o{};
        for (int i = 0; i < Count; ++i)
            o[size_t(i)] = int8_t(i);
        return o;
    }();
    bool pointerDown_ = false;
    bool dragMoved_ = false;
    bool eventSent_ = false;
    int dragIndex_ = -1;
    float dragLeft_ = 0, dragTop_ = 0, pressX_ = 0, pressY_ = 0;
    float dragTopLimit_ = 0, dragBottomLimit_ = 0;
    int16_t dragBandType_ = 0;
    float readoutFreq_ = 0, readoutGain_ = 0;
    QString readout_;
    PeqEvent last_{};
};

namespace PeqCursorEdit {

// The channel window's answer to a dragged cursor: the band of the selected device and channel
// stored (frequency bytes, gain code under the band's bypass bit), the band's fields shown, the
// band sent to the amplifier (command 9) with its linked channels, its curve and the plot
// redrawn. Refused (false, nothing stored or sent) when the cursor is not of the channel's side,
// or the band is locked: an input band owned by a channel group, an output band under the
// output PEQ lock without administrator access.
bool ReceivePeqFromPlot(int16_t index, int16_t freq, int16_t gainCode);

} // namespace PeqCursorEdit
