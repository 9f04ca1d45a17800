// Typed entry of the numeric DSP fields: the key filter, the snapping of a typed number to the
// nearest step of its field's list, the gain and level codes, the output-unit conversions and
// the output meter scale.
#include "control/device/ModCommon.h"

#include "control/app/OptionLists.h"
#include "amp/ModCountry.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "platform/controls/NumberKeys.h"

#include <cmath>

namespace ModCommon {

namespace {


// The step list v(0..n) is ascending. A step equal to x wins; otherwise the nearer of the two
// steps around x, the lower one on a tie, step 0 below the list and fallback above it.
template <class Step>
int NearestStep(double x, int n, Step v, int fallback)
{
    // The last step found below x; it stays 0 while none has been.
    int lo = 0;
    for (int i = 0; i <= n; ++i) {
        const double step = v(i);
        if (step < x) {
            lo = i;
            continue;
        }
        if (step == x)
            return i;
        // Step i is the first one above x. With -40, -39, -38 and x = -38.5 both distances are
        // 0.5, the strict test fails and the lower step -39 is returned. If x lies below the whole
        // list, i and lo are both 0.
        return step - x < x - v(lo) ? i : lo;
    }
    return fallback;
}

// The usual form: a number above the list is held at the last step.
template <class Step>
int NearestStep(double x, int n, Step v)
{
    return NearestStep(x, n, v, n);
}

// n is the last index to consider, not the count, and must be below N; a caller may pass less than
// the table holds to shorten the list.
template <size_t N>
int NearestInTable(double x, const std::array<double, N>& table, int n)
{
    return NearestStep(x, n, [&](int i) { return table[size_t(i)]; });
}

// Keeps about three significant digits: 5.678 gives 5.68, 56.78 gives 56.8 and 567.8 gives 568.
// The range is chosen by the unrounded value.
double WattRounded(double watts)
{
    if (watts < 10)
        return RoundDecimals(watts, 2);
    if (watts < 100)
        return RoundDecimals(watts, 1);
    return RoundHalfEven(watts);
}

// 0 dBu is 0.7746 V RMS, and 20 dB more is ten times the voltage, 7.746 V. The result is left
// unrounded for the power conversions.
double VoltOfDbu(double dbu) { return std::pow(10.0, dbu / 20.0) * 0.7746; }

} // namespace

int16_t FilterKeyAscii(QString& text, int selectionStart, int selectionLength, int16_t& keyAscii, bool decimalAllowed,
                       bool numbersOnly)
{
    // The program's fields all take a leading minus where they take numbers only.
    return NumberKeys::Filter(text, selectionStart, selectionLength, keyAscii, {decimalAllowed, numbersOnly, true});
}

int AutoswitchLevelIndex(double x)
{
    return NearestStep(x, 240, [](int i) { return (i - 240) / 10.0; });
}

// The list is shifted by 5 dB per k before the comparison, so the position returned is that of the
// unshifted entry.
int NoiseGateThresholdIndex(double x, int k)
{
    return NearestStep(x, 6, [k](int i) { return double(OptionLists::NoiseGateLevels[size_t(i)] + 5 * k); });
}

// These steps exist only as texts, so each is parsed when it is compared; the texts must stay in
// ascending order for the search to work.
int NoiseGateTableIndex(double x)
{
    return NearestStep(x, 28, [](int i) { return ModCountry::ParseNumber(OptionLists::NoiseGateValueTexts[size_t(i)]); });
}

// The same step function finds the position and turns it back into a value: 3.14 gives 3.1, and 20
// is held at 12.
double GainIndex(double x)
{
    const auto v = [](int i) { return (i - 120) / 10.0; };
    return v(NearestStep(x, 240, v));
}

int CmpThresholdIndexCore(double x)
{
    return NearestStep(x, 180, [](int i) { return (i - 80) / 5.0; });
}

int CmpThresholdIndex(double x)
{
    return CmpThresholdIndexCore(x);
}

// The ranges that result are 16..46, 14..44, 11..42 and 9..40 dBu. For another model scale is left
// as it was, so the result must be tested before scale is used.
bool OutputLevelScaleOf(int model, OutputLevelScale& scale)
{
    switch (model) {
    case 32: case 38: case 39: case 40: case 41:
        scale = {16, 150};
        return true;
    case 34:
        scale = {14, 150};
        return true;
    case 35: case 36: case 37:
        scale = {11, 155};
        return true;
    case 33:
        scale = {9, 155};
        return true;
    default:
        return false;
    }
}

// The steps are converted to the unit of the typed number and compared there, which works because
// volts and watts rise with dBu. On a scale based at 16 dBu, 4.89 V is step 0. Position 0 is also
// the answer when the editor has no valid slot or no amplifier model.
int OutputLevelIndex(double x, int unit)
{
    const int16_t device = ModDevice::EditorDevice;
    OutputLevelScale scale{};
    if (!ModDevice::ValidSlot(device) || !OutputLevelScaleOf(ModVar::DeviceConn[size_t(device)].Model, scale))
        return 0;
    return NearestStep(x, scale.lastStep, [&](int i) { return DbuToUnit(i / 5.0 + scale.baseDbu, unit); });
}

int CmpStepIndex(double x)
{
    return NearestStep(x, 31, [](int i) { return double(i + 2); });
}

int CmpTable29Index(double x)
{
    return NearestInTable(x, OptionLists::CmpTimesB, 29);
}

int CmpTable50Index(int16_t slot, double x)
{
    // Without the wider compressor range the amplifier knows only the first 51 times.
    const bool wide = ModDevice::ValidSlot(slot) && ModDevice::FwCompressorRange[size_t(slot)] != 0;
    return NearestInTable(x, OptionLists::CmpTimesA, wide ? 66 : 50);
}

int CmpTenthIndex(double x)
{
    return NearestStep(x, 120, [](int i) { return i / 10.0; });
}

int LimTable21Index(double x)
{
    return NearestInTable(x, OptionLists::LimTimesA, 21);
}

int LimTable50Index(double x)
{
    // The list ends at entry 28 (1000 ms): a longer time takes that last entry.
    return NearestInTable(x, OptionLists::LimTimesB, int(OptionLists::LimTimesB.size()) - 1);
}

double EqGainIndex(double x)
{
    // Position 30 is 0 dB. Typing 1.25 lies halfway between 1 and 1.5 and gives 1.
    const auto v = [](int i) { return i / 2.0 - 15; };
    return v(NearestStep(x, 60, v));
}

int QModeOfPeqType(int type)
{
    switch (type) {
    case 0:
        return 0;
    case 13: case 14:
        return 2;
    case 15: case 16:
        return 3;
    default:
        return 1;
    }
}

double QOfCode(int code, int qMode)
{
    const bool inTable = code >= 0 && code <= 100;
    switch (qMode) {
    case 0:
        return inTable ? OptionLists::PeqQTableA[size_t(code)] : 0.0;
    case 3:
        return inTable ? OptionLists::PeqQTableB[size_t(code)] : 0.0;
    case 2:
        return code + 4;
    default:
        return 0.05 * code + 0.1;
    }
}

// Searches the same function that turns codes into Q, so typing and showing agree. In mode 1 a Q
// of 0.72 lies between 0.7 and 0.75 and gives code 12. The Q tables must ascend.
int EqQIndex(double x, int qMode)
{
    return NearestStep(x, 100, [qMode](int i) { return QOfCode(i, qMode); });
}

double MixIndex(double x)
{
    const auto v = [](int i) { return double(i - 30); };
    return v(NearestStep(x, 30, v));
}

int NoiseLevelIndex(double x)
{
    // Unlike in most of these searches, a number above the list gives position 0 here, not the
    // last one.
    return NearestStep(x, 40, [](int i) { return double(i - 40); }, 0);
}

double LevelDbToCode(double x, int highestCode)
{
    // A number above the level of highestCode gives code 10, which LevelCodeToDb reads as -63 dB.
    return NearestStep(x, highestCode, [](int i) { return LevelCodeToDb(int16_t(i)); }, 10);
}

// Three ranges of finer and finer steps: codes 0..9 are -80..-62 dB by 2, 10..39 are -60..-31 by
// 1, and from 40 on -30 upward by 0.5, so code 100 is 0 dB.
QString GainCodeText(int16_t code)
{
    double db;
    if (code >= 0 && code <= 9)
        db = 2 * code - 80;
    else if (code >= 10 && code <= 39)
        db = code - 70;
    else
        db = (code - 40) * 0.5 - 30;
    return ModCountry::FormatNumber(db, 1);
}

// The inverse of the ranges in GainCodeText, so both must change together: -70 gives 5, -45 gives
// 25, and -30 falls to the last formula and gives 40. Levels outside -80..0 dB are held at codes 0
// and 100.
int16_t GainDbToCode(double db)
{
    if (db < -80)
        return 0;
    if (db < -60)
        return ToInt16(db / 2 + 40);
    if (db < -30)
        return ToInt16(db + 70);
    if (db < 0)
        return ToInt16(2 * db + 100);
    return 100;
}

// LevelDbToCode searches these values, so they must rise with the code; that is why code 0 lies
// just below the -90 of code 1. The steps are 3, 1, 0.5 and 0.2 dB, the ranges starting at -90,
// -60, -30 and -10; code 131 is 0 dB.
double LevelCodeToDb(int16_t code)
{
    if (code == 0)
        return -90.5;
    if (code >= 1 && code <= 10)
        return (code - 1) * 3 - 90;
    if (code >= 11 && code <= 40)
        return code - 71;
    if (code >= 41 && code <= 80)
        return (code - 41) / 2.0 - 30;
    return (code - 81) / 5.0 - 10;
}

QString LevelCodeText(uint8_t code)
{
    if (code == 0)
        return QStringLiteral("-00");
    return ModCountry::FormatNumber(LevelCodeToDb(code), 1);   // a 0.2 dB grid at its finest
}

double DbuToVolt(double dbu)
{
    return RoundDecimals(VoltOfDbu(dbu), 2);
}

// Power is the squared voltage over the load, here times 1/2. It starts from the unrounded
// voltage, so only the final figure is rounded: 40 dBu is 77.46 V and shows as 3000 W, or 1500 W
// at 4 ohm and 750 W at 8 ohm.
double DbuToWatt2Ohm(double dbu)
{
    const double v = VoltOfDbu(dbu);
    return WattRounded(v * v * 0.5);
}

double DbuToWatt4Ohm(double dbu)
{
    const double v = VoltOfDbu(dbu);
    return WattRounded(v * v * 0.25);
}

double DbuToWatt8Ohm(double dbu)
{
    const double v = VoltOfDbu(dbu);
    return WattRounded(v * v * 0.125);
}

double DbuToUnit(double dbu, int unit)
{
    switch (unit) {
    case UnitVolt:
        return DbuToVolt(dbu);
    case UnitWatt4:
        return DbuToWatt4Ohm(dbu);
    case UnitWatt8:
        return DbuToWatt8Ohm(dbu);
    case UnitDbu:
        return dbu;
    case UnitWatt2:
        return DbuToWatt2Ohm(dbu);
    default:
        return 0;
    }
}

// The model supplies three gains 6 dB apart, the amp gain bits of the slot's parameter image pick
// one, and that fixes the top mark from which all the others are counted down.
MeterMarks BuildMeterScale(int16_t slot)
{
    int g1 = 0, g2 = 0, g3 = 0;
    bool known = true;
    uint8_t ampGain = 0;
    if (ModDevice::ValidSlot(slot)) {
        ampGain = ModVar::ParamImages[size_t(slot)][ParamBlock::Field(ParamField::AmpGain).offset];
        switch (ModVar::DeviceConn[size_t(slot)].Model) {
        case 32: case 38: case 39: case 40: case 41:
            g1 = 26, g2 = 32, g3 = 38;
            break;
        case 33:
            g1 = 19, g2 = 25, g3 = 31;
            break;
        case 34:
            g1 = 24, g2 = 30, g3 = 36;
            break;
        case 35: case 37:
            g1 = 22, g2 = 28, g3 = 34;
            break;
        case 36:
            g1 = 21, g2 = 27, g3 = 33;
            break;
        default:
            known = false;
            break;
        }
    } else {
        known = false;
    }
    // Without a known model the scale has no gain and no offset: 0 down to -48.
    const bool bit0 = TestFlagBit(0, 0, 0, 0, ampGain) == 1;
    const bool bit1 = TestFlagBit(1, 0, 0, 0, ampGain) == 1;
    const bool bit2 = TestFlagBit(2, 0, 0, 0, ampGain) == 1;
    int top = 0;
    // Bits 0 and 2 together select the lowest gain, whatever bit 1 says. Otherwise bit 1 chooses
    // between the upper two gains and bit 0 raises the offset from 12 to 18; bit 2 alone changes
    // nothing. Model 33 with no bit set has its top at 25 + 12 = 37.
    if (known && bit0 && bit2)
        top = g1 + 18;
    else if (known)
        top = (bit1 ? g3 : g2) + (bit0 ? 18 : 12);

    MeterMarks marks{};
    for (int i = 0; i <= 8; ++i)
        marks[size_t(i)] = int16_t(top - 3 * i);
    // The last four marks are 6 dB apart, the first of them 6 below the ninth. From a top of 37
    // the marks run 37, 34 .. 13, then 7, 1, -5, -11.
    for (int i = 9; i <= 12; ++i)
        marks[size_t(i)] = int16_t(top - 30 - 6 * (i - 9));
    return marks;
}

MeterMarks MeterScale(int16_t slot)
{
    return BuildMeterScale(slot);
}

} // namespace ModCommon
