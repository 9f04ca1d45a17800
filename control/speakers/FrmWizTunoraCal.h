// The control program's build of the equalizer window, opened by the verification window after
// a good verification measurement: the equalizer's own FrmWizTunora run in its reduced build
// (WizBuild), its design plots in the 48 kHz verification variant (Plot48k), its engine the
// window's own, fed with the verification recording (or the speaker kind's sweep) and the
// inverse sweep from the application folder's "Sweep" folder (VerifyRecording). What it
// verifies comes from ModCalibrate's verification state.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class FrmWizTunora;
class QWidget;

namespace CalibrationView {

// The automatic IR window flag kept with a stored correction (LoadEdit restores it).
inline int16_t AutoIrWindowFlag = 0;

// Builds and loads the window for the verification ModCalibrate describes, for the output of
// that name; nullptr, after "Sweep or Rec file not found" was shown, when the files could not
// be loaded. The window is not shown yet.
std::unique_ptr<FrmWizTunora> LoadVerificationWindow(const QString& outputName, QWidget* parent = nullptr);

// The verification's entry point: the window loaded and shown modally; returns when it closes
// (the workspace saved, the engine released, the control program going on).
void ShowVerificationResult(const QString& outputName, QWidget* parent = nullptr);
// The same for output channel 8..15 of the device, the speaker kind and name the verification
// window chose (its FIR and IIR states 0 and 8); the output's name from the device's channel
// labels.
void ShowVerificationResult(int16_t device, int16_t channel, int16_t speakerKind, const QString& speakerName,
                            QWidget* parent = nullptr);

// The verification data read and handed to the window's engine; true when both arrays went.
// Sets CalibrationRun::CalibrationVerifyFlag whatever the outcome.
bool LoadLastIr();

// The automatic IR window set to AutoIrWindowFlag and handed to the engine.
void LoadEdit();

// The window's close: the policy of the reduced build dropped, the engine released.
void Unload();

} // namespace CalibrationView
