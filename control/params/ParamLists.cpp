/*
 * Turns numeric codes into names, times, Q values and colours by looking them up in the tables of
 * OptionLists. The text accessors share two bounded lookups, Pick for ready strings and PickNumber
 * for numbers formatted on the way out, so a code outside its table is never used as an index. The
 * validity tests measure against the same tables, and nothing here keeps state.
 */
#include "control/params/ParamLists.h"

#include "control/app/OptionLists.h"
#include "amp/ModCountry.h"

namespace ParamLists {

namespace {

template <size_t N>
QString Pick(const std::array<QString, N>& list, int code)
{
    // Negative codes are refused before the cast to size_t, which would turn -1 into a huge index.
    return (code >= 0 && code < int(N)) ? list[size_t(code)] : Unknown.toString();
}

template <size_t N>
QString PickNumber(const std::array<double, N>& list, int index)
{
    return (index >= 0 && index < int(N)) ? ModCountry::FormatNumber(list[size_t(index)], 1) : Unknown.toString();   // times to 0.1 ms
}

} // namespace

QString XoverSlopeText(int code) { return Pick(OptionLists::XoverSlopeNames, code); }
bool ValidXoverSlope(int code) { return code >= 0 && code < int(OptionLists::XoverSlopeNames.size()); }
QString LoadTypeName(int code) { return Pick(OptionLists::LoadTypeNames, code); }
QString PeqShortName(int type) { return Pick(OptionLists::PeqTypeShortNames, type); }
QString PeqLongName(int type) { return Pick(OptionLists::PeqTypeNames, type); }
bool ValidPeqType(int type) { return type >= 0 && type < int(OptionLists::PeqTypeShortNames.size()); }
bool ValidPeqQ(int code) { return code >= 0 && code < int(OptionLists::PeqQTableA.size()); }

double PeqQValue(int type, int code)
{
    // Tested before the type is looked at, so a code outside table A gives 0 even for the types
    // that compute their Q by formula.
    if (!ValidPeqQ(code))
        return 0;
    switch (type) {
    case 0: return OptionLists::PeqQTableA[size_t(code)];
    // These two count in whole steps from 4: code 6 gives 10.
    case 13: case 14: return code + 4;
    case 15: case 16: return OptionLists::PeqQTableB[size_t(code)];
    // The remaining types rise by 0.05 from 0.1, so code 18 gives 1.0.
    default: return code * 0.05 + 0.1;
    }
}

QString SourceName(int code) { return Pick(OptionLists::InputSourceNames, code); }
QString XoverModeCaption(int mode) { return Pick(OptionLists::XoverModeNames, mode); }
QString XoverBlockCaption(int mode) { return Pick(OptionLists::XoverModeTags, mode); }
QString FirTypeName(int type) { return Pick(OptionLists::FirFilterTypeNames, type); }
QString FirWindowName(int index) { return Pick(OptionLists::FirWindowNames, index); }

QString CompressorAttackText(int index) { return PickNumber(OptionLists::CmpTimesA, index); }
QString CompressorReleaseText(int index) { return PickNumber(OptionLists::CmpTimesB, index); }
// The limiter takes its attack from list B and its release from list A, the reverse of the
// compressor pair above.
QString LimiterAttackText(int index) { return PickNumber(OptionLists::LimTimesB, index); }
QString LimiterReleaseText(int index) { return PickNumber(OptionLists::LimTimesA, index); }

int NoiseGateThreshold(int index)
{
    return (index >= 0 && index < int(OptionLists::NoiseGateLevels.size())) ? OptionLists::NoiseGateLevels[size_t(index)] : 0;
}

QString NoiseGateTime(int index) { return Pick(OptionLists::NoiseGateValueTexts, index); }

uint32_t LoadStatusColour(int status)
{
    const auto& colours = OptionLists::LoadCheckColors;
    return uint32_t(colours[size_t(status >= 0 && status < int(colours.size()) ? status : 0)]);
}

} // namespace ParamLists
