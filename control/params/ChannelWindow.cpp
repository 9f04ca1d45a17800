/*
 * Keeps the channel window's control properties in a map keyed by control, index and property,
 * apart from the widgets that show them. Setters go through Set, which stores a value and tells
 * the attached view only when it differs or the entry was marked stale; getters read the map and
 * supply a default where nothing was stored. Invoke passes method calls to the view in the same
 * way and logs them. All of it shares one State, which Reset returns to the initial ranges.
 */
#include "control/params/ChannelWindow.h"

#include "platform/ModuleState.h"

#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "platform/Cp1252.h"
#include "control/params/ParamDeps.h"

#include <map>
#include <set>
#include <tuple>

namespace ChannelWindow {

namespace {

using Key = std::tuple<Ctl, int, Prop>;

struct State {
    std::map<Key, QVariant> props;
    std::set<Key> stale;   // properties a control changed by itself (MarkStale)
    std::set<Key> reads;   // every property read (Reads)
    std::vector<Call> calls;
};

State& state();

// The ranges the window gives its sliders and up-downs when it is built.
void InitialRanges(State& s)
{
    auto range = [&s](Ctl c, int i, int lo, int hi) {
        s.props[{c, i, Prop::Min}] = lo;
        s.props[{c, i, Prop::Max}] = hi;
    };
    for (int i = 0; i <= 18; ++i)
        range(Ctl::Slider1, i, 1, i == 17 ? 101 : 241);
    range(Ctl::SliderNG, 0, 1, 7);
    range(Ctl::SliderNG, 1, 1, 29);
    range(Ctl::SliderNG, 2, 1, 29);
    range(Ctl::SliderNoiseLev, 0, 1, 41);
    static constexpr int cmpMax[6] = {151, 31, 101, 30, 51, 121};
    // The modulo gives sliders 6 to 11 the same maxima as 0 to 5, so slider 10 starts with 51 like
    // slider 4. SetUpForDevice later adapts 4, 6 and 10 to the device.
    for (int k = 0; k < 12; ++k)
        range(Ctl::SliderCmp, k, 1, cmpMax[k % 6]);
    // The release offers what the amplifier's limiter holds (codes 0 to 20, 100 to 5000 ms),
    // not the whole time list.
    static constexpr int limMax[4] = {151, 21, 29, 151};
    for (int k = 0; k < 4; ++k)
        range(Ctl::SliderLim, k, 1, limMax[k]);
    for (int b = 0; b < 20; ++b) {
        range(Ctl::Slider2, b, 1, 61);
        range(Ctl::UDEqQ, b, 0, 100);
    }
    for (int k = 0; k < 64; ++k)
        range(Ctl::SliderMix, k, 0, 30);
    range(Ctl::UpDownDlyA, 0, 0, 300);
    range(Ctl::UpDownDlyF, 0, 0, 95);
}

// Built on first use, with the ranges already in place. InitialRanges gets the state as an
// argument and writes the map directly, because a call to Set would enter this initialisation
// again.
State& state()
{
    static State s = [] {
        State init;
        InitialRanges(init);
        return init;
    }();
    return s;
}

void Notify(Ctl control, int index, Prop property, const QVariant& value)
{
    Window.Call(&View::Changed, Change{control, index, property, value});
}

} // namespace

void Set(Ctl control, int index, Prop property, const QVariant& value)
{
    auto& props = state().props;
    const Key key{control, index, property};
    auto it = props.find(key);
    // Erased before the comparison, so the mark is used up by this call whether or not the value
    // differs. With the mark set, even an equal value reaches the view, which is how a control
    // that changed by itself is put back.
    const bool stale = state().stale.erase(key) != 0;
    if (it != props.end() && it->second == value && !stale)
        return;
    props[key] = value;
    Notify(control, index, property, value);
}

QVariant Get(Ctl control, int index, Prop property)
{
    const Key key{control, index, property};
    // Recorded before the lookup, so reads of properties that were never stored are listed too.
    // Has leaves no such record.
    state().reads.insert(key);
    const auto& props = state().props;
    auto it = props.find(key);
    return it == props.end() ? QVariant() : it->second;
}

std::vector<std::tuple<Ctl, int, Prop>> Keys()
{
    std::vector<std::tuple<Ctl, int, Prop>> keys;
    for (const auto& entry : state().props)
        keys.push_back(entry.first);
    return keys;
}

std::vector<std::tuple<Ctl, int, Prop>> Reads() { return {state().reads.begin(), state().reads.end()}; }

void MarkStale(Ctl control, int index, Prop property) { state().stale.insert(Key{control, index, property}); }

bool Has(Ctl control, int index, Prop property)
{
    return state().props.count(Key{control, index, property}) != 0;
}

// Both limits are stored before the value is clamped, so the clamp works with the new range: a
// value of 200 in a range cut to 1 to 101 becomes 101.
void SetRange(Ctl control, int index, int min, int max)
{
    Set(control, index, Prop::Min, min);
    Set(control, index, Prop::Max, max);
    SetValue(control, index, Value(control, index));
}

int Min(Ctl control, int index) { return Get(control, index, Prop::Min).toInt(); }
int Max(Ctl control, int index) { return Get(control, index, Prop::Max).toInt(); }

// A control whose value was never set stands at its minimum, or at 0 when it has no range either.
int Value(Ctl control, int index)
{
    const QVariant v = Get(control, index, Prop::Value);
    return v.isValid() ? v.toInt() : Min(control, index);
}

void SetValue(Ctl control, int index, int value)
{
    // Controls without a stored maximum take any value. The upper limit is applied last, so it
    // wins if the minimum is ever larger.
    if (Has(control, index, Prop::Max)) {
        value = std::max(value, Min(control, index));
        value = std::min(value, Max(control, index));
    }
    Set(control, index, Prop::Value, value);
}

// Lowering the maximum pulls the value along: 60 becomes 51 when the maximum drops from 67 to 51.
// Where no value was set, the minimum gets stored as one.
void SetMax(Ctl control, int index, int max)
{
    Set(control, index, Prop::Max, max);
    SetValue(control, index, Value(control, index));
}

QString Text(Ctl control, int index) { return Get(control, index, Prop::Text).toString(); }
void SetText(Ctl control, int index, const QString& text) { Set(control, index, Prop::Text, text); }
void SetCaption(Ctl control, int index, const QString& text) { Set(control, index, Prop::Caption, text); }
void SetVisible(Ctl control, int index, bool visible) { Set(control, index, Prop::Visible, visible); }
void SetEnabled(Ctl control, int index, bool enabled) { Set(control, index, Prop::Enabled, enabled); }

// Visible until told otherwise: an absent property counts as true, and Enabled follows the same
// rule.
bool Visible(Ctl control, int index)
{
    const QVariant v = Get(control, index, Prop::Visible);
    return !v.isValid() || v.toBool();
}

bool Enabled(Ctl control, int index)
{
    const QVariant v = Get(control, index, Prop::Enabled);
    return !v.isValid() || v.toBool();
}

void BringToFront(Ctl control, int index)
{
    // Always raised, even when it already lies in front: a counter makes each call visible.
    const int n = Get(control, index, Prop::Front).toInt() + 1;
    Set(control, index, Prop::Front, n);
}

void SetStatus(Ctl control, int index, int status, const QString& caption)
{
    Set(control, index, Prop::Status, status);
    Set(control, index, Prop::Caption, caption);
}

void SetLamp(Ctl control, int index, bool lit)
{
    Set(control, index, Prop::FillColor, lit ? 0x1CA0FA : 0x646464);
    Set(control, index, Prop::BorderColor, lit ? 0x1CA0FA : 0x836352);
}

void Invoke(Ctl control, int index, Method method, const QVariantList& args)
{
    auto& calls = state().calls;
    // Bounds the log: at 8192 entries the oldest 4096 go, so the newest calls stay and Calls() is
    // not a complete history after that.
    if (calls.size() >= 8192)
        calls.erase(calls.begin(), calls.begin() + 4096);
    calls.push_back(Call{control, index, method, args});
    Window.Call(&View::Invoked, calls.back());
}

const std::vector<Call>& Calls() { return state().calls; }
void ClearCalls() { state().calls.clear(); }

void SetUpForDevice(int16_t device)
{
    // The output thresholds' sliders span the model's threshold scale.
    ModCommon::OutputLevelScale scale{};
    // The sliders start at 1, so steps 0 to lastStep need lastStep + 1 positions. A model without
    // a scale gets 151, the initial maximum.
    const int thresholds = ModCommon::OutputLevelScaleOf(ParamDeps::Model(device), scale) ? scale.lastStep + 1 : 151;
    SetMax(Ctl::SliderCmp, 6, thresholds);
    SetMax(Ctl::SliderLim, 0, thresholds);
    SetMax(Ctl::SliderLim, 3, thresholds);
    const int attack = ParamDeps::LongAttackAvailable(device) ? 67 : 51;
    // SliderCmp 4 and 10 are the same slider in the two sets of six, so both get the same limit.
    SetMax(Ctl::SliderCmp, 4, attack);
    SetMax(Ctl::SliderCmp, 10, attack);
    if (ParamDeps::ValidSlot(device))
        ModDevice::RefreshCounts(device);
}

QString WindowCaption(int16_t device)
{
    if (!ModDevice::ValidSlot(device))
        return {};
    const auto s = size_t(device);
    return Cp1252::Shown(ModVar::DeviceConn[s].DeviceName) + QStringLiteral(" - ") + ModCommon::CaptionLinkText[s] +
           ModCommon::CaptionProgramText[s];
}

void ShowWindowCaption(int16_t device)
{
    if (ModDevice::ValidSlot(device))
        Window.Call(&View::SetCaption, WindowCaption(device));
}

// Code 16 stands for the device's edited channel and is resolved first. Only codes 8 to 11 mark a
// preset, as outputs 0 to 3: code 10 marks output 2. Everything else is ignored.
void SetChnPresetChanged(int16_t device, int16_t code)
{
    if (code == 16 && ModDevice::ValidSlot(device))
        code = ModDevice::EditorChannel[size_t(device)];
    if (code >= 8 && code <= 11)
        ParamDeps::MarkPresetChanged(device, code - 8);
}

// Clears the state without notifying the view, since the maps are emptied and refilled directly.
// The event suppression is lifted as well, so a suppression left on does not carry over.
void Reset()
{
    State& s = state();
    s.props.clear();
    s.stale.clear();
    s.reads.clear();
    s.calls.clear();
    InitialRanges(s);
    EventSuppressFlag = 0;
}

} // namespace ChannelWindow

QTA_MODULE_RESET(ChannelWindow);
