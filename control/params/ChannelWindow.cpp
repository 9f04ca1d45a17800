#include "control/params/ChannelWindow.h"

#include "platform/ModuleState.h"

#include "control/device/ModDevice.h"
#include "control/params/ParamDeps.h"

#include <map>
#include <tuple>

namespace ChannelWindow {

namespace {

using Key = std::tuple<std::string, int, std::string>;

struct State {
    std::map<Key, QVariant> props;
    std::vector<Call> calls;
};

State& state();

// The ranges the window gives its sliders and up-downs when it is built.
void InitialRanges(State& s)
{
    auto range = [&s](const char* c, int i, int lo, int hi) {
        s.props[{c, i, Prop::Min}] = lo;
        s.props[{c, i, Prop::Max}] = hi;
    };
    for (int i = 0; i <= 18; ++i)
        range("Slider1", i, 1, i == 17 ? 101 : 241);
    range("SliderNG", 0, 1, 7);
    range("SliderNG", 1, 1, 29);
    range("SliderNG", 2, 1, 29);
    range("SliderNoiseLev", 0, 1, 41);
    static constexpr int cmpMax[6] = {151, 31, 101, 30, 51, 121};
    for (int k = 0; k < 12; ++k)
        range("SliderCmp", k, 1, cmpMax[k % 6]);
    static constexpr int limMax[4] = {151, 23, 29, 151};
    for (int k = 0; k < 4; ++k)
        range("SliderLim", k, 1, limMax[k]);
    for (int b = 0; b < 20; ++b) {
        range("Slider2", b, 1, 61);
        range("UDEqQ", b, 0, 100);
    }
    for (int k = 0; k < 64; ++k)
        range("SliderMix", k, 0, 30);
    range("UpDownDlyA", 0, 0, 300);
    range("UpDownDlyF", 0, 0, 95);
}

State& state()
{
    static State s = [] {
        State init;
        InitialRanges(init);
        return init;
    }();
    return s;
}

void Notify(const std::string& control, int index, const std::string& property, const QVariant& value)
{
    if (Views.changed)
        Views.changed(Change{control, index, property, value});
}

} // namespace

void Set(const std::string& control, int index, const std::string& property, const QVariant& value)
{
    auto& props = state().props;
    const Key key{control, index, property};
    auto it = props.find(key);
    if (it != props.end() && it->second == value)
        return;
    props[key] = value;
    Notify(control, index, property, value);
}

QVariant Get(const std::string& control, int index, const std::string& property)
{
    const auto& props = state().props;
    auto it = props.find(Key{control, index, property});
    return it == props.end() ? QVariant() : it->second;
}

bool Has(const std::string& control, int index, const std::string& property)
{
    return state().props.count(Key{control, index, property}) != 0;
}

void SetRange(const std::string& control, int index, int min, int max)
{
    Set(control, index, Prop::Min, min);
    Set(control, index, Prop::Max, max);
    SetValue(control, index, Value(control, index));
}

int Min(const std::string& control, int index) { return Get(control, index, Prop::Min).toInt(); }
int Max(const std::string& control, int index) { return Get(control, index, Prop::Max).toInt(); }

int Value(const std::string& control, int index)
{
    const QVariant v = Get(control, index, Prop::Value);
    return v.isValid() ? v.toInt() : Min(control, index);
}

void SetValue(const std::string& control, int index, int value)
{
    if (Has(control, index, Prop::Max)) {
        value = std::max(value, Min(control, index));
        value = std::min(value, Max(control, index));
    }
    Set(control, index, Prop::Value, value);
}

void SetMax(const std::string& control, int index, int max)
{
    Set(control, index, Prop::Max, max);
    SetValue(control, index, Value(control, index));
}

QString Text(const std::string& control, int index) { return Get(control, index, Prop::Text).toString(); }
void SetText(const std::string& control, int index, const QString& text) { Set(control, index, Prop::Text, text); }
void SetCaption(const std::string& control, int index, const QString& text) { Set(control, index, Prop::Caption, text); }
void SetVisible(const std::string& control, int index, bool visible) { Set(control, index, Prop::Visible, visible); }
void SetEnabled(const std::string& control, int index, bool enabled) { Set(control, index, Prop::Enabled, enabled); }

bool Visible(const std::string& control, int index)
{
    const QVariant v = Get(control, index, Prop::Visible);
    return !v.isValid() || v.toBool();
}

bool Enabled(const std::string& control, int index)
{
    const QVariant v = Get(control, index, Prop::Enabled);
    return !v.isValid() || v.toBool();
}

void BringToFront(const std::string& control, int index)
{
    // Always raised, even when it already lies in front: a counter makes each call visible.
    const int n = Get(control, index, Prop::Front).toInt() + 1;
    Set(control, index, Prop::Front, n);
}

void SetStatus(const std::string& control, int index, int status, const QString& caption)
{
    Set(control, index, Prop::Status, status);
    Set(control, index, Prop::Caption, caption);
}

void SetLamp(const std::string& control, int index, bool lit)
{
    Set(control, index, Prop::FillColor, lit ? 0x1CA0FA : 0x646464);
    Set(control, index, Prop::BorderColor, lit ? 0x1CA0FA : 0x836352);
}

void Invoke(const std::string& control, int index, const std::string& method, const QVariantList& args)
{
    auto& calls = state().calls;
    if (calls.size() >= 8192)
        calls.erase(calls.begin(), calls.begin() + 4096);
    calls.push_back(Call{control, index, method, args});
    if (Views.invoked)
        Views.invoked(calls.back());
}

const std::vector<Call>& Calls() { return state().calls; }
void ClearCalls() { state().calls.clear(); }

void SetUpForDevice(int16_t device)
{
    const int model = ParamDeps::Model(device);
    const bool wide = model == 33 || model == 35 || model == 36 || model == 37;
    SetMax("SliderCmp", 6, wide ? 156 : 151);
    SetMax("SliderLim", 0, wide ? 156 : 151);
    SetMax("SliderLim", 3, wide ? 156 : 151);
    const int attack = ParamDeps::LongAttackAvailable(device) ? 67 : 51;
    SetMax("SliderCmp", 4, attack);
    SetMax("SliderCmp", 10, attack);
    if (ParamDeps::ValidSlot(device))
        ModDevice::RefreshCounts(device);
}

void SetChnPresetChanged(int16_t device, int16_t code)
{
    if (code == 16 && ModDevice::ValidSlot(device))
        code = ModDevice::EditorChannel[size_t(device)];
    if (code >= 8 && code <= 11)
        ParamDeps::MarkPresetChanged(device, code - 8);
}

void Reset()
{
    State& s = state();
    s.props.clear();
    s.calls.clear();
    InitialRanges(s);
    EventSuppressFlag = 0;
    Views = Hooks{};
}

} // namespace ChannelWindow

QTA_MODULE_RESET(ChannelWindow);
