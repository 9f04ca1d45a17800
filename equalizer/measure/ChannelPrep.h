// The amplifier channel made ready for a sweep (and put back afterwards): the ticked options
// switch the dynamics of every input and output to measuring values, bypass the measured
// channel's EQ and set its FIR switch, each as a device command relayed over the bridge.
//
// Both switch bytes say "off" with 1, as the channel window's own buttons send them: the EQ
// bypass byte bypasses the EQ, the FIR switch byte switches the FIR off (its bit in parameter
// bytes 677 and 1410 is the FIR's off bit). An IR measurement sends 1 with both, so the room is
// measured without the earlier correction; a verify capture sends 0, so the correction is heard
// as sent. Putting back sends what the parameter image holds.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace ChannelPrep {

enum Option { Dynamics = 0, Iir = 1, Fir = 2 };

struct Options {
    std::array<bool, 3> on{};
    std::array<bool, 3> shown{true, true, true};
    // A click on a shown row's picture or label.
    void Toggle(int k);
};

// The options of a window that opens for channel (0..7 inputs, 8..15 outputs) in mode (0 IR
// measurement, 1 verify capture); image is the amplifier's parameter image.
Options SetupOptions(int mode, int channel, std::span<const uint8_t> image);

// One relayed device command; true when the amplifier took it.
using Relay = std::function<bool(uint8_t command, const std::array<uint8_t, 8>& p)>;
// The bridge's relay (ModRxTx::RelayDeviceCommand; command 10 through TxDataBuffer).
Relay BridgeRelay(int16_t device);
// The relay the measurement windows use: the bridge's, unless another was put in its place
// (UseRelay; an empty one gives the bridge's back).
Relay WindowRelay(int16_t device);
void UseRelay(Relay relay);
void Reset();

// The amplifier the commands go to: its model code gives the inputs and outputs; firmware with
// the dual-band limiter takes the limiter command's last four bytes (outputs 1 to 4).
struct Amplifier {
    int model = 0;
    bool dualBandLimiter = false;
};

// Sends the preparation (restore false) or the putting back (restore true) for the ticked
// options. Returns the blocks whose command failed, in the user's words, in sending order; the
// sequence goes on after a failure. Only the blocks' switch bytes take measuring values: the
// limiter's dual-band bytes go as the image holds them both ways (zeros to firmware without
// them).
QStringList Prepare(const Options& options, int channel, int mode, bool restore, std::span<const uint8_t> image,
                    const Amplifier& amp, const Relay& relay);

// The one warning after a failed preparation or putting back (empty when nothing failed).
QString FailureText(const QStringList& failed, bool restore);

} // namespace ChannelPrep
