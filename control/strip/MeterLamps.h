// The rules of the lamp meters (UCMeterLabel, UCMeterChn): which of the 13 level lamps a reading
// lights and in which colour, and the captions of each meter scale. The controls only paint
// what these answer, writing a lamp again only when its colour changes.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace MeterLamps {

// Lamp colours, blue-green-red.
constexpr uint32_t Off = 0x404040;
constexpr uint32_t Green = 0x00FF00;
constexpr uint32_t Orange = 0x0080FF;
constexpr uint32_t Red = 0x0000FF;
constexpr uint32_t Yellow = 0x00FFFF;

constexpr int Lamps = 13;
using Colours = std::array<uint32_t, Lamps>;

// Lamp k (top first) lights when the level, whole dB relative to the scale, reaches its threshold.
constexpr std::array<int, Lamps> Thresholds{12, 9, 6, 3, 0, -3, -6, -9, -12, -18, -24, -30, -36};

// How many lamps stay dark, counted from the top (0 at 12 dB and above, 13 below -36 dB).
int UnlitCount(int level);
// The colours the lamps take when lit: inputs (channel 0..7) orange on top and green below;
// outputs orange from the device's orange threshold (ModFunc::MeterTopLevelLow) up.
Colours LitColours(int16_t device, int channel);
// The whole column for a reading.
Colours Reading(const Colours& lit, int level);

// The captions of a scale code (0..6), nothing for another code.
struct Scale {
    QString limit;                       // the limit lamp's caption ("Comp" on inputs)
    QString over;
    std::array<QString, Lamps> values;   // beside lamps 1..13
    double captionWidth = 240;           // twips
    QString unit;                        // UCMeterLabel's unit caption
    QString unitChannel;                 // UCMeterChn's
};
std::optional<Scale> ScaleCaptions(int code, int16_t device);
// The caption of one output lamp at x dBu in scale code 2..6 (5: dBu, "  0" at 0).
QString OutputCaption(int code, int x);
// Watts as the meters write them: 12345 W is "12.3K" (cut, not rounded) above 9999 W.
QString WattCaption(double watts);

// UCMeterChn's tap-point captions and lamp captions for channel 0..15, nothing for another.
struct Taps {
    std::array<QString, 3> taps;
    QString limit;
    QString over;
};
std::optional<Taps> TapCaptions(int channel);

// The no-load notice drawn upwards over a meter.
inline const QString NoLoadText = QStringLiteral("NO LOAD DETECTED");

} // namespace MeterLamps
