#include "control/params/ParamLists.h"

#include "control/params/ParamText.h"

namespace ParamLists {

namespace {

template <size_t N>
QString Pick(const std::array<const char*, N>& list, int code)
{
    if (code < 0 || code >= int(N))
        return Unknown.toString();
    return QString::fromLatin1(list[size_t(code)]);
}

template <size_t N>
QString PickNumber(const std::array<double, N>& list, int index)
{
    if (index < 0 || index >= int(N))
        return Unknown.toString();
    return ParamText::Number(list[size_t(index)]);
}

constexpr std::array<const char*, 23> Slopes{
    "Bypass", "- 6 dB/oct BW", "-12dB/oct BW", "-12dB/oct LR", "-12dB/oct BS", "-18dB/oct BW",
    "-24dB/oct BW", "-24dB/oct LR", "-24dB/oct BS", "-36dB/oct BW", "-36dB/oct LR", "-48dB/oct BW",
    "-48dB/oct LR", " ", " ", "-40dB NXF", "-45dB NXF", "-50dB NXF", "-55dB NXF", "-60dB NXF",
    "-65dB NXF", "-70dB NXF", "<-75dB NXF"};

constexpr std::array<const char*, 6> LoadTypes{"8 Ohm", "100V (Hi-Z)", "70V (Hi-Z)", "4 Ohm", "2 Ohm", "NO LOAD"};

constexpr std::array<const char*, 18> PeqShort{"Bell", "HSh1", "HSh2", "HShQ", "LSh1", "LSh2", "LShQ",
                                               "LP-1", "LP-2", "LP-Q", "HP-1", "HP-2", "HP-Q", "BP",
                                               "Notch", "AP-1", "AP-2", "Custom"};
constexpr std::array<const char*, 17> PeqLong{
    "Bell", "Hi-Shelving 1st order", "Hi-Shelving 2nd order", "Hi-Shelving Q", "Lo-Shelving 1st order",
    "Lo-Shelving 2nd order", "Lo-Shelving Q", "Low Pass 1st order", "Low Pass 2nd order", "Low Pass Q",
    "High Pass 1st order", "High Pass 2nd order", "High Pass Q", "Band Pass", "Notch",
    "All Pass 1st order", "All Pass 2nd order"};

constexpr std::array<const char*, 4> Sources{"Analog", "Digital", "DANTE", "None"};
constexpr std::array<const char*, 3> Modes{"IIR", "FIR", "MIR"};
constexpr std::array<const char*, 3> BlockCaptions{"XOVER-IIR", "XOVER-FIR", "XOVER-MIR"};
constexpr std::array<const char*, 5> FirTypes{"Low Pass", "High Pass", "Band Pass", "Bypass", "External"};
constexpr std::array<const char*, 11> FirWindows{"Rect", "Kaiser", "Sinc", "Hanning", "Hamming", "Blackman",
                                                 "Blackman -Harris", "Blackman -Nuttal", "Nuttal",
                                                 "Kaiser -Bessel", "Sine"};

constexpr std::array<double, 67> CmpAttack{
    0.1, 0.3, 0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 24, 26, 28, 30,
    35, 40, 45, 50, 60, 70, 80, 90, 100, 120, 140, 160, 180, 200, 250, 300, 400, 500, 600, 700, 800, 900,
    1000, 1200, 1400, 1600, 1800, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 6000, 7500, 10000, 12500, 15000};
constexpr std::array<double, 30> CmpRelease{
    100, 150, 200, 250, 300, 350, 400, 450, 500, 600, 700, 800, 900, 1000, 1200, 1400, 1600, 1800, 2000,
    2500, 3000, 3500, 4000, 4500, 5000, 6000, 7500, 10000, 12500, 15000};
constexpr std::array<double, 29> LimAttack{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 30, 40, 50,
                                           70, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
constexpr std::array<double, 23> LimRelease{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1200, 1400,
                                            1600, 1800, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500, 6000};
constexpr std::array<int, 7> GateThresholds{-85, -75, -70, -65, -60, -55, -50};
constexpr std::array<const char*, 29> GateTimes{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
                                                "15", "20", "30", "40", "50", "60", "70", "80", "90", "100",
                                                "200", "300", "400", "500", "600", "700", "800", "900", "1000"};

constexpr std::array<double, 101> BellQ{
    0.4, 0.42, 0.45, 0.47, 0.5, 0.53, 0.56, 0.59, 0.63, 0.67, 0.71, 0.75, 0.79, 0.84, 0.89, 0.94, 1, 1.06,
    1.12, 1.19, 1.26, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2, 2.1, 2.2, 2.4, 2.5, 2.7, 2.8, 3, 3.2, 3.4, 3.6,
    3.8, 4, 4.2, 4.5, 4.8, 5, 5.3, 5.7, 6, 6.3, 6.7, 7.1, 7.6, 8, 8.5, 9, 9.5, 10.1, 10.7, 11.3, 12, 12.7,
    13.5, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 27, 29, 30, 32, 34, 36, 38, 40, 43, 45, 48, 51, 54,
    57, 60, 64, 68, 72, 76, 81, 85, 91, 96, 102, 108, 114, 121, 128};

constexpr std::array<double, 101> MakeAllPass()
{
    std::array<double, 101> t{0.27, 0.3, 0.32, 0.35, 0.37};
    for (int k = 5; k <= 100; ++k)
        t[size_t(k)] = BellQ[size_t(k - 5)];
    return t;
}

} // namespace

const std::array<double, 101> PeqQTable = BellQ;
const std::array<double, 101> AllPassQTable = MakeAllPass();
const std::array<uint32_t, 3> LoadStatusColours{0x00FF00, 0x0000FF, 0x0080FF};

QString XoverSlopeText(int code) { return Pick(Slopes, code); }
bool ValidXoverSlope(int code) { return code >= 0 && code < int(Slopes.size()); }
QString LoadTypeName(int code) { return Pick(LoadTypes, code); }
QString PeqShortName(int type) { return Pick(PeqShort, type); }
QString PeqLongName(int type) { return Pick(PeqLong, type); }
bool ValidPeqType(int type) { return type >= 0 && type < int(PeqShort.size()); }
bool ValidPeqQ(int code) { return code >= 0 && code <= 100; }

double PeqQValue(int type, int code)
{
    if (!ValidPeqQ(code))
        return 0;
    switch (type) {
    case 0: return PeqQTable[size_t(code)];
    case 13: case 14: return code + 4;
    case 15: case 16: return AllPassQTable[size_t(code)];
    default: return code * 0.05 + 0.1;
    }
}

QString SourceName(int code) { return Pick(Sources, code); }
QString XoverModeCaption(int mode) { return Pick(Modes, mode); }
QString XoverBlockCaption(int mode) { return Pick(BlockCaptions, mode); }
QString FirTypeName(int type) { return Pick(FirTypes, type); }
QString FirWindowName(int index) { return Pick(FirWindows, index); }

QString CompressorAttackText(int index) { return PickNumber(CmpAttack, index); }
QString CompressorReleaseText(int index) { return PickNumber(CmpRelease, index); }
QString LimiterAttackText(int index) { return PickNumber(LimAttack, index); }
QString LimiterReleaseText(int index) { return PickNumber(LimRelease, index); }
int NoiseGateThreshold(int index) { return (index >= 0 && index < 7) ? GateThresholds[size_t(index)] : 0; }
QString NoiseGateTime(int index) { return Pick(GateTimes, index); }

} // namespace ParamLists
