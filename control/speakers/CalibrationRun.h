// Amplifier calibration and its verification, without widgets: the measurement both windows run
// (the sweep uploaded, played and recorded through the amplifier, retried at lower levels while
// the recording clips, written to "\Sweep\Rec.bin"), the calibration engine's settings and
// input, and the storing of a correction as a library speaker. The windows (FrmCalibration,
// FrmVerify) are thin over CalibrationFlow and VerifyFlow.
//
// The exchanges run on the user-interface thread with the window disabled; the view repaints
// the progress as it goes, so a slow or lost link is seen, and every failure ends in a message.
#pragma once

#include "control/speakers/ModCalibrate.h"
#include "control/speakers/ModCalibrateSweep.h"
#include "platform/ViewSlot.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class AeqMainSettings;
class CalibrationEngine;

namespace CalibrationRun {

// ---- The speaker windows' shared variables ---------------------------------------------------

inline int16_t SelectedDevice = 0;        // the amplifier calibrated or verified
// The output (0..7), the speaker and library entry (1..64), the verification flag, the speaker
// kind (0 FULL-RANGE, 1 WOOFER, 2 TWEETER, 3 MID-RANGE) and the open flags are the speaker
// windows' own, kept by ModCalibrate.
using ModCalibrate::LibraryOutput;
using ModCalibrate::CalibrationSpeakerName;
using ModCalibrate::CalibrationSpeakerSlot;
using ModCalibrate::CalibrationVerifyFlag;
using ModCalibrate::VerifySpeakerKind;
using ModCalibrate::CalibrationWindowOpen;
using ModCalibrate::VerifyWindowOpen;
// What the equalizer window's control-program build works on after a verification.
inline int16_t AeqDeviceIndex = 0;
inline int16_t AeqChannelIndex = 8;
inline int16_t AeqFirState = 0;
inline int16_t AeqIirState = 8;
inline std::array<double, 10> OctaveFrequencies{};
inline std::array<double, 31> ThirdOctaveFrequencies{};
void SetFrequencyLists();
void Reset();

enum class Kind { Calibration, Verification };
inline const std::array<QString, 4> SpeakerKindCaptions = {QStringLiteral("FULL-RANGE"), QStringLiteral("WOOFER"),
                                                           QStringLiteral("TWEETER"), QStringLiteral("MID-RANGE")};

// ---- The windows' views ------------------------------------------------------------------------

class View {
public:
    virtual ~View() = default;
    virtual void ShowProgress(bool /*shown*/, int /*value*/, int /*maximum*/) {}
    virtual void ShowPhase(const QString& /*text*/) {}
    // The window disabled with its button pressed and busy (true), or released.
    virtual void ShowBusy(bool /*busy*/) {}
    // The window enabled or disabled for its device (calibration mode on the amplifier).
    virtual void EnableFor(int16_t /*device*/, bool /*enabled*/) {}
    // The window closes (a calibration ends with it).
    virtual void CloseWindow() {}
    // The wait for the engine's correction: start or stop the 2 ms timer.
    virtual void RunWaitTimer(bool /*run*/) {}
};
inline ViewSlot<View> CalibrationWindow{"FrmCalibration"};
inline ViewSlot<View> VerifyWindow{"FrmVerify"};

// What opens the two windows (made by the main window): each shown modally, from the variables
// above, until it closes.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual void ShowCalibration() {}
    virtual void ShowVerification() {}
    // After a good verification measurement: the equalizer window's calibration build, modal, on
    // the recording of device's channel (8..15 outputs).
    virtual void ShowVerificationResult(int16_t /*device*/, int16_t /*channel*/, int16_t /*speakerKind*/,
                                        const QString& /*speakerName*/) {}
};
inline ViewSlot<WindowHost> Windows{"CalibrationWindows"};

// ---- Files ---------------------------------------------------------------------------------------

struct SweepSamples {
    int32_t rate = 0;
    int samples = 0;
    std::vector<double> values;
    bool ok = false;
};
// A SweepFile read whole; not ok when missing, unreadable or shorter than its header says.
SweepSamples ReadSweepFile(const QString& path);
QString SweepPath(const char* name);   // "\Sweep\<name>" below the application folder
// The sweep a measurement plays: Sweep.swp, or SweepFr.swp for a full-range or woofer verification.
QString PlayedSweepPath(Kind kind, int16_t speakerKind);

// ---- The measurement -------------------------------------------------------------------------------

// The measurement on device's output; true when "\Sweep\Rec.bin" holds its recording. Every
// failure has shown its message (the transaction layer's, or this one's).
bool MeasureSweep(Kind kind, int16_t device, int16_t output, int16_t speakerKind, ViewSlot<View>& window);
// True when a recorded sample reads above 0.85 in magnitude.
bool RecordingClipped(const QByteArray& recording, int byteCount);

// ---- The engine ------------------------------------------------------------------------------------

// The calibration's settings: flat target, magnitude and phase corrected over 2 .. 42 kHz with at
// most 6 dB of boost, the response cut from -10 to +50 ms, 480 mixed-phase taps, 1 ms latency.
AeqMainSettings CalibrationSettings();
// The settings handed to the engine.
void ConfigureEngine(CalibrationEngine& engine);
// The recording (or, with the marker, the sweep itself) and the inverse sweep to the engine.
bool LoadLastIr(CalibrationEngine& engine);

// ---- Storing ---------------------------------------------------------------------------------------

// The 1,536-byte active-calibration block of a correction: scaled to a peak of at most 4.0,
// 24-bit words (+4.0 held as the largest word), taps 480.. zero.
QByteArray CalibrationBlock(const std::vector<double>& taps);
// The correction stored as entry's speaker on the device's channel (8..15) under name: the
// library copy, the output's speaker index, the directory record, the active calibration and
// the take-over command. The outcome message shown; true only when everything went through.
bool StoreCalibration(int16_t device, int16_t channel, int16_t entry, const std::vector<double>& taps,
                      const QString& name);

// ---- The calibration window's logic -------------------------------------------------------------

class CalibrationFlow {
public:
    explicit CalibrationFlow(CalibrationEngine& engine);
    ~CalibrationFlow();
    void Load();
    QString Caption() const;
    QString OutputText() const;
    void CalibrateClicked();
    void DataAvailable();
    void WaitTick();
    void Close();
    bool Waiting() const { return waiting_; }
    int WaitTicks() const { return waitTicks_; }
    static constexpr int MaxWaitTicks = 1000;

private:
    CalibrationEngine& engine_;
    std::vector<double> correction_{0.0};
    bool correctionReady_ = false;
    bool waiting_ = false;
    int waitTicks_ = 0;
    bool closed_ = false;
};

// ---- The verification window's logic -------------------------------------------------------------

class VerifyFlow {
public:
    void Load();
    QString Caption() const;
    QString OutputText() const;
    void KindClicked(int16_t kind);
    // The measurement; after a good one the equalizer window's verification (modal).
    void VerifyClicked();
};

} // namespace CalibrationRun
