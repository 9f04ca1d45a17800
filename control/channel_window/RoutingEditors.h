// The device-wide editors of the routing page: each mix cell's on switch, fader, level text
// (typed, or dragged up and down one dB per mouse move), the standby button and the noise
// generator (switch, white or pink, level). The handlers change the shown device's images and
// call the block procedures that redraw and send.
#pragma once

#include <QString>
#include <cstdint>

namespace RoutingEditors {

// One drag at a time over the level texts: held while a button is down on one.
struct MixDrag {
    int16_t active = 0;   // -1 while dragging
    double lastY = 0;
};
inline MixDrag MixDragState;

// Cell k = 8 x output + input.
void RoutingCheckClicked(int k);
void MixSliderChanged(int k);
void MixTextDown(double y);
void MixTextMove(int k, double y);
void MixTextUp();
// Enter in a level text.
void MixTextEntered(int k, const QString& text);
// The key filter of the level texts: whole numbers with a leading minus sign.
bool FilterMixKey(QString& text, int selectionStart, int selectionLength, int16_t& key);

void StandbyClicked();

// Noise generator: type 0 white, 1 pink; the level slider holds 41 - level code (1 is 0 dB).
void NoiseEnableClicked();
void NoiseTypeClicked(int type);
void NoiseSliderChanged();
void NoiseTextEntered(const QString& text);
bool FilterNoiseKey(QString& text, int selectionStart, int selectionLength, int16_t& key);

// Latency panel: side 0 inputs, 1 outputs; a cell's click links or unlinks its channel.
void LatencySideClicked(int side);
void LatencyCellClicked(int k);

void Reset();

} // namespace RoutingEditors
