// The logic side of the channel window: the page state per device, and one store of the
// window's control properties that the block procedures read (slider positions, up-down
// values, typed texts) and write (captions, colours, visibility). The window itself binds its
// widgets to the store through the hooks; without a window the store still holds the values,
// so the block procedures behave the same with no editor open.
#pragma once

#include "control/device/DeviceLink.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ChannelWindow {

constexpr int Slots = DeviceLink::Slots;

// The page shown per device and its channel are the device tables' (ModDevice::EditorPage,
// ModDevice::EditorChannel), as are the channel counts (ModDevice::InputCounts, OutputCounts).

// While set, the change events of the window's numeric controls do nothing (set around a
// programmatic change of such a control).
inline int16_t EventSuppressFlag = 0;

// Property names used with the store.
namespace Prop {
inline const char* const Value = "Value";
inline const char* const Max = "Max";
inline const char* const Min = "Min";
inline const char* const Text = "Text";
inline const char* const Caption = "Caption";
inline const char* const Visible = "Visible";
inline const char* const Enabled = "Enabled";
inline const char* const FillColor = "FillColor";
inline const char* const BorderColor = "BorderColor";
inline const char* const ForeColor = "ForeColor";
inline const char* const BackColor = "BackColor";
inline const char* const Top = "Top";
inline const char* const Left = "Left";
inline const char* const Height = "Height";
inline const char* const Width = "Width";
inline const char* const Picture = "Picture";
inline const char* const Status = "Status";   // UCButton.eStatus
inline const char* const Front = "Front";     // counts bring-to-front calls
} // namespace Prop

struct Change {
    std::string control;
    int index;
    std::string property;
    QVariant value;
};

struct Call {
    std::string control;
    int index;
    std::string method;
    QVariantList args;
};

struct Hooks {
    std::function<void(const Change&)> changed;   // a property took a new value
    std::function<void(const Call&)> invoked;     // a method of a custom control was called
};
inline Hooks Views;

// Writes the property only when it differs from what the control holds.
void Set(const std::string& control, int index, const std::string& property, const QVariant& value);
QVariant Get(const std::string& control, int index, const std::string& property);
bool Has(const std::string& control, int index, const std::string& property);

// Sliders and up-downs: the value stays within the control's range.
void SetRange(const std::string& control, int index, int min, int max);
int Min(const std::string& control, int index);
int Max(const std::string& control, int index);
int Value(const std::string& control, int index);
void SetValue(const std::string& control, int index, int value);
void SetMax(const std::string& control, int index, int max);

QString Text(const std::string& control, int index);
void SetText(const std::string& control, int index, const QString& text);
void SetCaption(const std::string& control, int index, const QString& text);
void SetVisible(const std::string& control, int index, bool visible);
void SetEnabled(const std::string& control, int index, bool enabled);
bool Visible(const std::string& control, int index);
bool Enabled(const std::string& control, int index);
void BringToFront(const std::string& control, int index);
// UCButton.eStatus(status, caption)
void SetStatus(const std::string& control, int index, int status, const QString& caption);
// Lit / unlit lamp colours of the window's switches.
void SetLamp(const std::string& control, int index, bool lit);

// A method of a custom control (UCBlockOutput.UploadMute, UCHLimiter.Upload, ...).
void Invoke(const std::string& control, int index, const std::string& method, const QVariantList& args = {});
const std::vector<Call>& Calls();
void ClearCalls();

// The window's set-up for a device: its channel counts and the slider ranges that depend on
// the model and the firmware (threshold sliders of the compressor and limiter, attack sliders).
void SetUpForDevice(int16_t device);

// FrmQTA8.SetChnPresetChanged: an edit of output 1..4 (code 8..11, or 16 for the channel page)
// marks that output's channel preset as changed; inputs and outputs 5..8 mark nothing.
void SetChnPresetChanged(int16_t device, int16_t code);

// Back to the controls' initial ranges and an empty store (tests, a new window).
void Reset();

} // namespace ChannelWindow
