// Which build of the main window runs. Eqorra runs the full window; the control program runs a
// reduced build to show a calibration verification: the AEQ page with its plots, grids, panels
// and correction options and the page buttons, without measurement, LISTEN, sessions, sound
// card or bridge, its channel's capabilities handed in by the control program. The modules
// whose behaviour differs read this policy; everything else is the same code.
#pragma once

#include "amp/ChannelCaps.h"

struct PlotFamilyRules;

namespace WizBuild {

struct Policy {
    bool reduced = false;          // the control program's build
    ChannelCaps caps;              // its channel's capabilities (reduced build)
    double extremesLow = 10;       // the result traces' extremes are searched in this band (Hz)
    double extremesHigh = 22000;
    double rangeTop = 20000;       // the correction range boxes' upper bound (0: none)
    bool exactTaps = false;        // the taps box always takes the channel's maximum
    // The rules of the AEQ page's plots (nullptr: the design family's own).
    PlotFamilyRules (*designPlots)() = nullptr;
};

inline Policy Current;

inline bool Reduced()
{
    return Current.reduced;
}

// The control program's build for a channel of these capabilities, its plots of these rules.
inline Policy ControlBuild(const ChannelCaps& caps, PlotFamilyRules (*plots)())
{
    return Policy{.reduced = true, .caps = caps, .extremesLow = 15, .extremesHigh = 41000, .rangeTop = 0,
                  .exactTaps = true, .designPlots = plots};
}

void Reset();

} // namespace WizBuild
