// IIR correction: a set of the amplifier's bell bands fitted to a wanted correction curve.
//
// Each new band goes where it takes most off the remaining error: every centre and a short list
// of widths, each with its best gain (matching pursuit on a straight-line view of a bell). All
// bands are then refined together (Levenberg-Marquardt on frequency, Q and gain), quantised to
// what the amplifier runs (whole hertz, the bell Q table, 0.5 dB gain codes) and improved code by
// code, judged exactly as the amplifier will play them at 96 kHz.
//
// Bells cannot change the overall level, and some responses (a step between two plateaus next to
// a roll-off below which nothing may be boosted) are met far better a little below or above the
// wanted curve's own level. The fit may take such a level, within a limit and at a price, so that
// it is used only where it buys much; the caller shows it by moving the target, so that the
// corrected response sits on what is shown. Where the wanted curve sits on a ceiling held below
// the limit (past a roll-off) it asks for all that ceiling allows, which the bands give whatever
// the level; where it sits on the limit itself (a dip deeper than the boost allows) the dip is
// heard against the rest, and the level counts there as anywhere.
//
// The discipline: the boost limit holds for the bands alone (what the amplifier adds, on a dense
// grid, not only at the judged points) and for the bands at the level (what is heard as a boost
// against the rest), so a correction cannot cut everything to boost a dip past the limit; boosting
// bands stay broad (their Q is capped) and no band boosts past the limit (only cuts on top of it
// could take the excess back); neighbouring bands do not fight (what cancels between a boost and a
// cut beyond the swing of the wanted curve nearby counts as error); no two bands lie
// closer than a 24th of an octave (bands stacked on one frequency would pass the gain range of one
// band there); and a band that ends up doing next to nothing is moved to where it helps, or left
// out: every band returned does something, and every band asked for is used while the error
// left has a place where one helps.
#pragma once

#include <span>
#include <vector>

namespace AeqIir {

struct Band {
    int frequency = 1000;  // Hz, 20 .. 20000
    int gainCode = 30;     // 0 .. 60, gain = code / 2 - 15 dB
    int qCode = 16;        // 0 .. 100, index of the bell Q table
    bool operator==(const Band&) const = default;
};

struct FitInput {
    std::span<const double> frequency;  // Hz, the points judged
    std::span<const double> desired;    // dB the bands should add at each point
    std::span<const double> weight;     // weight of each point (0 = not judged)
    std::span<const double> shape;      // dB of the features the bands answer at each point: the
                                        // wanted curve before the limits held it down (empty:
                                        // desired); bands may swing against each other as far
                                        // as the features do
    int bandCount = 10;
    double minGain = -15, maxGain = 15; // dB, per band (a boost held to maxBoost besides)
    double maxBoost = 15;               // dB the sum of the bands may reach at any point, alone and
                                        // at the level
    std::span<const double> ceiling;    // dB the sum may reach at each judged point, at most maxBoost
                                        // (empty: maxBoost everywhere); held flat past the ends
    double maxBoostQ = 3;               // the highest Q of a boosting band
    double lowHz = 20, highHz = 20000;  // where band centres may lie
    double maxLevel = 0;                // dB the level may take either way (0: the desired's own)
    // Low down the bands answer only this share of the wanted curve (the shape), leaving at most
    // lowLeftDb of it unanswered, and all of it from an octave above lowShareHz on (rising over
    // the two octaves about it; 1: all of it everywhere); never more than the desired curve the
    // limits allow. In a room the microphone sees each mode at its own height, and a step away the
    // same mode stands a few dB higher or lower: taking back a little less than the microphone
    // sees holds better over the places around it.
    double lowShare = 1;
    double lowShareHz = 0;
    double lowLeftDb = 0;
};

struct FitResult {
    std::vector<Band> bands;  // at most bandCount bands, by frequency, none of them neutral
    double level = 0;         // dB: desired ~ bands + level
    double rmsError = 0;      // weighted RMS of desired - bands - level, dB
};

FitResult Fit(const FitInput& input);

// The largest amount (dB) by which the summed quantised bands pass the ceiling (the judged points'
// ceiling, interpolated over log frequency, held flat past the ends) on a dense grid of 1/192
// octave from 10 Hz to 24 kHz and at every band's centre; 0 or less when they keep it.
double CeilingExcess(std::span<const Band> bands, std::span<const double> frequency, std::span<const double> ceiling);

// The summed magnitude (dB) of quantised bands at the given frequencies.
std::vector<double> CurveDb(std::span<const Band> bands, std::span<const double> frequency);

} // namespace AeqIir
