#include "control/params/ParamDeps.h"

#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ParamText.h"

#include <cmath>

namespace ParamDeps {

namespace {
Pending& pending()
{
    static Pending p;
    return p;
}

// Image order of a two-dimensional field: all first bytes of its entries, then all second
// bytes, and so on.
constexpr int ImagePos(int offset, int count, int entry, int j) { return offset + entry + count * j; }
} // namespace

Pending& Store() { return pending(); }
void ResetPending() { pending() = Pending{}; }

bool ValidSlot(int16_t device) { return device >= 0 && device < Slots; }

uint8_t& P(int16_t device, int offset) { return ModVar::ParamImages.at(size_t(device)).at(size_t(offset)); }
uint8_t& I(int16_t device, int offset) { return ModVar::InfoImages.at(size_t(device)).at(size_t(offset)); }
uint8_t CP(int offset) { return pending().paramCompare.at(size_t(offset)); }
uint8_t CI(int offset) { return pending().infoCompare.at(size_t(offset)); }
uint8_t& LoadCopy(int offset) { return pending().paramLoad.at(size_t(offset)); }

int PeqOffset(PF::PeqField field, int side, int index, int band)
{
    static constexpr int inputs[] = {133, 229, 325, 421, 517};
    static constexpr int outputs[] = {970, 1034, 1098, 1162, 1226};
    const int f = int(field);
    return side == 0 ? ImagePos(inputs[f], 8, index, band) : ImagePos(outputs[f], 8, index, band);
}

int RoutingOffset(int input, int output) { return ImagePos(822, 8, output, input); }
int PriorityOffset(int input, int source) { return ImagePos(63, 8, input, source); }

int FirNameOffset(int side, int index, int k)
{
    return ImagePos(side == 0 ? 694 : 1427, 8, index, k);
}

int CornerOffset(int output, bool upper, int byte) { return ImagePos(upper ? 1563 : 1579, 8, output, byte); }

bool Listed(int16_t device) { return ValidSlot(device) && ModVar::DeviceConn[size_t(device)].Listed != 0; }
bool EditorOpen(int16_t device) { return ValidSlot(device) && ModVar::DeviceConn[size_t(device)].EditorOpen != 0; }
bool SyncAllowed(int16_t device) { return Listed(device) && EditorOpen(device); }
int16_t Model(int16_t device) { return ValidSlot(device) ? ModVar::DeviceConn[size_t(device)].Model : 0; }
void SetConnStandby(int16_t device, uint8_t value) { ModVar::DeviceConn.at(size_t(device)).Standby = value; }

int InputCountOf(int16_t model)
{
    switch (model) {
    case 32: case 38: case 39: case 41: return 2;
    case 33: case 34: case 36: case 37: case 40: return 4;
    case 35: return 8;
    default: return 0;
    }
}
int OutputCountOf(int16_t model) { return InputCountOf(model); }

int16_t& LastDeviceResult() { return ModDevice::LastDeviceResult; }

int16_t LinkWord(int16_t device, int side, int index)
{
    if (!ValidSlot(device) || index < 0 || index > 7)
        return 0;
    return pending().linkWords[size_t(device)][size_t(side * 8 + index)];
}
void SetLinkWord(int16_t device, int side, int index, int16_t code)
{
    if (ValidSlot(device) && index >= 0 && index <= 7)
        pending().linkWords[size_t(device)][size_t(side * 8 + index)] = code;
}

void MarkPresetChanged(int16_t device, int output)
{
    if (ValidSlot(device) && output >= 0 && output < 4)
        pending().presetChanged[size_t(device)][size_t(output)] = 1;
}
int16_t PresetChanged(int16_t device, int output)
{
    return (ValidSlot(device) && output >= 0 && output < 4) ? pending().presetChanged[size_t(device)][size_t(output)] : 0;
}

int16_t DelayUnit(int16_t device) { return ValidSlot(device) ? pending().delayUnit[size_t(device)] : 0; }
int16_t PeqCursorFlag(int16_t device, int channel)
{
    return (ValidSlot(device) && channel >= 0 && channel < 16) ? pending().peqCursor[size_t(device)][size_t(channel)] : 0;
}
int16_t AdminLoggedIn(int16_t device) { return ValidSlot(device) ? pending().adminLoggedIn[size_t(device)] : 0; }
QString FirNameText(int16_t device, int channel) { return pending().firNames.at(size_t(device)).at(size_t(channel)); }
void SetFirNameText(int16_t device, int channel, const QString& name) { pending().firNames.at(size_t(device)).at(size_t(channel)) = name; }
int32_t& FirTap(int16_t device, int channel, int tap)
{
    return pending().taps.at((size_t(device) * 16 + size_t(channel)) * 512 + size_t(tap));
}

bool FunctionLocked(int16_t device, int function)
{
    if (!ValidSlot(device) || function < 0 || function > 15)
        return false;
    const int deviceBits = I(device, 46) * 256 + I(device, 47);
    const int programBits = P(device, 1725) * 256 + P(device, 1726);
    return ((deviceBits | programBits) >> function) & 1;
}

bool AdminAccess(int16_t device)
{
    if (AdminLoggedIn(device) != 1)
        return false;
    if (P(device, 1719) == 0)
        return true;
    for (int k = 0; k < 6; ++k)
        if (P(device, 1719 + k) != I(device, 39 + k))
            return false;
    return true;
}

bool FirmwareFeature(int16_t device) { return ValidSlot(device) && pending().firmwareFeature[size_t(device)]; }
bool LongAttackAvailable(int16_t device) { return ValidSlot(device) && pending().longAttack[size_t(device)]; }
bool DualLimiterAvailable(int16_t device) { return ValidSlot(device) && pending().dualLimiter[size_t(device)]; }
bool HfLimiterAvailable(int16_t device) { return ValidSlot(device) && pending().hfLimiter[size_t(device)]; }
bool IndependentBandThresholds(int16_t device) { return ValidSlot(device) && pending().independentBands[size_t(device)]; }
int16_t NoLoadDetection(int16_t device) { return ValidSlot(device) ? pending().noLoadDetection[size_t(device)] : 0; }
int16_t NoLoadMark(int16_t device, int output)
{
    return (ValidSlot(device) && output >= 0 && output < 4) ? pending().noLoadMark[size_t(device)][size_t(output)] : 0;
}
int16_t LoadCheckStatus(int16_t device, int output)
{
    return (ValidSlot(device) && output >= 0 && output < 4) ? pending().loadCheck[size_t(device)][size_t(output)] : 0;
}
int16_t OutputUnitCode() { return pending().outputUnitCode; }

QString GainCodeText(int code)
{
    double db;
    if (code < 10)
        db = 2.0 * code - 80;
    else if (code < 40)
        db = code - 70;
    else
        db = (code - 40) * 0.5 - 30;
    return ParamText::Number(db);
}

QString LevelCodeText(int code)
{
    if (code == 0)
        return QStringLiteral("-00");
    double db;
    if (code <= 10)
        db = (code - 1) * 3.0 - 90;
    else if (code <= 40)
        db = code - 71;
    else if (code <= 80)
        db = (code - 41) / 2.0 - 30;
    else
        db = (code - 81) / 5.0 - 10;
    return ParamText::Number(db);
}

double DbuToVolt(double dbu) { return ParamText::RoundHalfEven(0.7746 * std::pow(10.0, dbu / 20.0), 2); }

double DbuToWatt(double dbu, double factor)
{
    const double v = 0.7746 * std::pow(10.0, dbu / 20.0);
    const double w = v * v * factor;
    if (w < 10)
        return ParamText::RoundHalfEven(w, 2);
    if (w < 100)
        return ParamText::RoundHalfEven(w, 1);
    return ParamText::RoundHalfEven(w, 0);
}

QString FirNameOfChannel(int16_t device, int channel)
{
    const int side = channel < 8 ? 0 : 1;
    const int index = channel & 7;
    QByteArray raw;
    for (int k = 0; k < 16; ++k)
        raw.append(char(P(device, FirNameOffset(side, index, k))));
    return QString::fromLatin1(raw).trimmed();
}

QString ChannelLabel(int16_t device, int channel)
{
    const int start = channel < 8 ? 25 : 886;
    const int index = channel & 7;
    QByteArray raw;
    for (int k = 0; k < 6; ++k)
        raw.append(char(P(device, ImagePos(start, 8, index, k))));
    return QString::fromLatin1(raw).trimmed();
}

} // namespace ParamDeps

namespace ParamDeps {
void StoreChannelLabel(int16_t device, int channel, const QString& label)
{
    pending().channelLabels.at(size_t(device) * 16 + size_t(channel)) = label;
}
} // namespace ParamDeps
