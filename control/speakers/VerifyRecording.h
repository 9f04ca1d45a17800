// What the equalizer window's calibration build reads and shows for a verified speaker: the
// recording the verification stored (or, without it, the sweep of the speaker kind) and the
// inverse sweep, from the application folder's "Sweep" folder; the window's caption; the
// frequency range of its plots; and the channel's capabilities from the FIR and IIR states the
// verification window passes. No widgets: the window calls these.
//
// Sweep files: two big-endian 32-bit counts (the sample rate, read but not used, and N, the
// sample bytes that follow), then N / 2 big-endian 16-bit samples; s / 32767 each.
#pragma once

#include "amp/ChannelCaps.h"

#include <QString>
#include <optional>
#include "platform/aeq/Sweep.h"

#include <utility>
#include <vector>

namespace VerifyRecording {

// The samples of one file; nothing for a missing, empty or short file, or a header count of
// 2^31 or more.
std::optional<std::vector<double>> ReadSweepFile(const QString& path);

// The files a verification of the speaker kind reads below the application folder: the
// recording ("\Sweep\Rec.bin") when it is there, else the kind's ".swp" sweep when its ".bin"
// file is there; and the kind's inverse sweep. Nothing when a file the choice needs is missing.
struct Files {
    QString first, inverse;
};
std::optional<Files> ChooseFiles(const QString& appFolder, int speakerKind);
// The sweep a verification of the speaker kind plays: from 20 Hz for a full-range speaker or a
// woofer, from 500 Hz otherwise.
Sweep::Plan PlanOf(int speakerKind);

struct Arrays {
    std::vector<double> first, inverse;
};
// Both arrays as read (no resampling, no length check); nothing on any missing or damaged file.
std::optional<Arrays> ReadArrays(const QString& appFolder, int speakerKind);

// "VERIFY AMP CALIBRATION FOR SPEAKER <name> - WOOFER : OUT <output name>".
QString WindowCaption(const QString& speakerName, int speakerKind, const QString& outputName);

// The plots' frequency range (Hz) while a verification of the kind runs (verifying) or not.
std::pair<double, double> PlotFrequencyRange(bool verifying, int speakerKind);

// The channel's capabilities in the calibration build: inputs 0..7 take 12 - iirState bands
// and 512 taps (none when firState is 255); outputs 8..15 take 8 bands (none when iirState is
// 8), 480 taps and no correction; any other channel nothing.
ChannelCaps Capabilities(int channel, int firState, int iirState);

} // namespace VerifyRecording
