// The equalizer engine's settings as plain values, one struct per processing stage. The settings
// objects the pages hold (AeqSettings.h) carry these; the processing functions take them.
#pragma once

#include <vector>

namespace Aeq {

struct IrWindowParams {
    bool autoWindow = true;
    double startMode0 = -0.02, endMode0 = 0.1;    // s, manual window in AEQ mode 0
    double startMode1 = -0.005, endMode1 = 0.005; // s, manual window in the other modes
    int taperPercent = 25;
};

struct SmoothParams {
    std::vector<double> starts{0}, stops{24000}, widths{0};  // Hz, Hz, octaves (0 = off)
};

struct PeqPointParams {
    bool enabled = false;
    int kind = 0;  // 0: a bell
    double frequency = 1000, gain = 0, q = 0.5;
};

struct TargetParams {
    bool enabled = true;
    double level = 0;  // dB
    int kind = 0;      // 0 flat, 1 automatic (the response's own tilt), 2 none recorded (flat base)
    std::vector<double> segmentStarts{-1}, segmentStops{0}, segmentSlopes{0};  // Hz, Hz, dB/oct; start < 0: unused
    std::vector<PeqPointParams> points;
};

struct CorrectionBandParams {
    double frequency = 1000, amount = 1.0, bandwidth = 0.333;  // Hz, fraction, octaves
};

struct CorrectionParams {
    bool enabled = true, autoRange = true, autoBands = false;
    double minFrequency = 300, maxFrequency = 8000;
    std::vector<CorrectionBandParams> bands;
};

struct FirParams {
    int taps = 512;
    double latencyMs = 5;
    bool autoLatency = true, minimizeLatency = true, minimizeError = true;
    bool minimumPhase = false, linearPhase = false;
    double upperFrequency = 18000;
};

struct IirParams {
    int sampleRate = 96000, filterCount = 10;
    double maxGain = 15, minGain = -15;
};

enum CorrectionType : int { FirOnly = 0, IirOnly = 1, FirAndIir = 2 };

// The audio band the design keeps to (Hz): where the loudspeaker's roll-offs and the automatic
// range are looked for, where the IIR bands are fitted and the FIR's latencies judged. The core's
// own is 20 Hz .. 20 kHz at its 48 kHz; an engine at another rate takes it scaled by the rate
// unless it is given its own.
struct BandParams {
    double low = 20, high = 20000;
};

struct AeqParams {
    int mode = 0;            // 0 room, 1 loudspeaker
    int correctionType = FirOnly;
    double maxBoost = 20;    // dB
    IrWindowParams window;
    SmoothParams smoothMagnitude, smoothPhase;
    TargetParams target;
    std::vector<PeqPointParams> postPoints;
    CorrectionParams magnitude, phase;
    FirParams fir;
    IirParams iir;
    BandParams band;
};

} // namespace Aeq
