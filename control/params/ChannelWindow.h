// The logic side of the channel window: the page state per device, and one store of the
// window's control properties that the block procedures read (slider positions, up-down
// values, typed texts) and write (captions, colours, visibility), keyed by the names of
// ChannelWindowNames.h. The window itself binds its widgets to the store through its view;
// without a window the store still holds the values, so the block procedures behave the same
// with no editor open.
#pragma once

#include "control/app/FlagScope.h"
#include "control/params/ChannelWindowNames.h"
#include "platform/ViewSlot.h"
#include "amp/DeviceLink.h"

#include <QPoint>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <tuple>
#include <vector>

namespace ChannelWindow {

constexpr int Slots = DeviceLink::Slots;

// The page shown per device and its channel are the device tables' (ModDevice::EditorPage,
// ModDevice::EditorChannel), as are the channel counts (ModDevice::InputCounts, OutputCounts).

// While set, the change events of the window's numeric controls do nothing. Raised only by
// EventSuppressScope, around a programmatic change of such a control.
inline int16_t EventSuppressFlag = 0;

// Holds EventSuppressFlag for a scope: controls set inside it fire no change events. A scope
// inside another holder's leaves the flag raised for that holder (FlagScope).
class EventSuppressScope {
public:
    EventSuppressScope() = default;
    EventSuppressScope(const EventSuppressScope&) = delete;
    EventSuppressScope& operator=(const EventSuppressScope&) = delete;

private:
    FlagScope hold_{EventSuppressFlag};
};

struct Change {
    Ctl control;
    int index;
    Prop property;
    QVariant value;
};

struct Call {
    Ctl control;
    int index;
    Method method;
    QVariantList args;
};

// The channel window's view: the window (FrmQTA8) binds its controls to the store
// and carries out the requests that concern it as a whole. It registers itself while it exists
// (ViewRegistration<View> on Window); until then every call is dropped and the store alone
// keeps the values.
class View {
public:
    virtual ~View() = default;
    virtual void Changed(const Change& change) {}   // a property took a new value
    virtual void Invoked(const Call& call) {}       // a method of a custom control was called
    // The window as a whole.
    virtual void SetCaption(const QString& caption) {}
    virtual void Raise() {}
    virtual void SetEnabled(bool enabled) {}
    virtual void Close() {}
    // The shown device's on-line state and calibration cover.
    virtual void ShowOnline(bool online) {}
    virtual void ShowCalibration(bool shown) {}
    // The shown device's equalizer connected (its button takes the custom pointer, the window the
    // default one) or gone (the button shows an unlit "AEQ").
    virtual void ShowEqualizerConnected(bool connected) {}
    // The version window, modal, over the channel window.
    virtual void ShowVersion() {}
    // The programs subsystem's window or action of a tool-bar button (load, save, store,
    // recall, copy, restore, backup), modal over the channel window.
    virtual void ShowProgramsWindow(int16_t device, int button) {}
    // Where a tool-bar button's password prompt stands: under the button, screen twips.
    virtual QPoint PromptPosition(int button) { return {}; }
    // The FIR window of a channel (inputs 0..7, outputs 8..15), modal over the channel window;
    // returns when it has closed.
    virtual void ShowFirWindow(int16_t device, int16_t channel) {}
    // The factory test window of a device, modeless beside the channel window.
    virtual void ShowFactoryTest(int16_t device) {}
};
inline ViewSlot<View> Window{"FrmQTA8"};

// Writes the property only when it differs from what the control holds.
void Set(Ctl control, int index, Prop property, const QVariant& value);
QVariant Get(Ctl control, int index, Prop property);
// The control changed what it shows by itself (text typed without Enter, a strip's own slider
// or field): the value held for the property no longer says what it shows, so the next Set
// writes whatever it holds. Without this a page showing another channel with the held value
// would leave the control showing the last channel's.
void MarkStale(Ctl control, int index, Prop property);
bool Has(Ctl control, int index, Prop property);

// Every (control, index, property) the store holds a value for, and every one read since the
// last Reset (held or not): the window's binding check compares them with what it binds.
std::vector<std::tuple<Ctl, int, Prop>> Keys();
std::vector<std::tuple<Ctl, int, Prop>> Reads();

// Sliders and up-downs: the value stays within the control's range.
void SetRange(Ctl control, int index, int min, int max);
int Min(Ctl control, int index);
int Max(Ctl control, int index);
int Value(Ctl control, int index);
void SetValue(Ctl control, int index, int value);
void SetMax(Ctl control, int index, int max);

QString Text(Ctl control, int index);
void SetText(Ctl control, int index, const QString& text);
void SetCaption(Ctl control, int index, const QString& text);
void SetVisible(Ctl control, int index, bool visible);
void SetEnabled(Ctl control, int index, bool enabled);
bool Visible(Ctl control, int index);
bool Enabled(Ctl control, int index);
void BringToFront(Ctl control, int index);
// UCButton.eStatus(status, caption)
void SetStatus(Ctl control, int index, int status, const QString& caption);
// Lit / unlit lamp colours of the window's switches.
void SetLamp(Ctl control, int index, bool lit);

// A method of a custom control (UCBlockOutput.UploadMute, UCHLimiter.Upload, ...).
void Invoke(Ctl control, int index, Method method, const QVariantList& args = {});
const std::vector<Call>& Calls();
void ClearCalls();

// The window's set-up for a device: its channel counts and the slider ranges that depend on
// the model and the firmware (threshold sliders of the compressor and limiter, attack sliders).
void SetUpForDevice(int16_t device);

// The window's caption for the device: "<name> - <link><program>", the link and program texts
// being the device's own (ModCommon::CaptionLinkText, CaptionProgramText). Every change of the
// name, the link or the program shows it through ShowWindowCaption, so it reads the same after
// each.
QString WindowCaption(int16_t device);
void ShowWindowCaption(int16_t device);

// FrmQTA8.SetChnPresetChanged: an edit of output 1..4 (code 8..11, or 16 for the channel page)
// marks that output's channel preset as changed; inputs and outputs 5..8 mark nothing.
void SetChnPresetChanged(int16_t device, int16_t code);

// Back to the controls' initial ranges and an empty store (tests, a new window).
void Reset();

} // namespace ChannelWindow
