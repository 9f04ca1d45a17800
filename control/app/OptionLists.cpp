/*
 * Defines the text lists that the header declares, checks the number tables at compile time, and
 * sets the start values of the few changeable choices. Texts are found by position, so the order
 * of a list is the meaning of the stored codes: inserting or sorting entries would relabel
 * existing settings. PopupMenus copies several of these lists into menus, where the item index is
 * again the code. Only the choices set in Reset change at run time.
 */
#include "control/app/OptionLists.h"

#include "platform/ModuleState.h"

namespace OptionLists {

// A short initializer list would leave zeros at the end of a table; these catch it.
static_assert(PeqQTableA[100] == 128 && PeqQTableA[16] == 1 && PeqQTableA[50] == 7.1);
static_assert(PeqQTableB[100] == 96 && PeqQTableB[5] == 0.4 && PeqQTableB[4] == 0.37);
static_assert(CmpTimesA[50] == 1000 && CmpTimesA[66] == 15000);
static_assert(CmpTimesB[29] == 15000 && LimTimesA[22] == 6000 && LimTimesB[28] == 1000);
// The first eight channels have 12 band slots each and the last eight have 8, so the last base is
// 152 and its bands end at slot 159 of 160.
static_assert(PeqBandBase[15] == 152 && ChannelColors[15] == 0xC000C0);

// The header's extern declaration gives these const arrays external linkage; without that include
// each would be private to this source. Codes 13 and 14 are blank fillers that keep the NXF slopes
// at 15 to 22, where code - 15 picks the entry of XoverNxfFactors: code 17, "-50dB NXF", has
// factor 1.39.
const std::array<QString, 23> XoverSlopeNames = {
    "Bypass",       "- 6 dB/oct BW", "-12dB/oct BW", "-12dB/oct LR", "-12dB/oct BS", "-18dB/oct BW",
    "-24dB/oct BW", "-24dB/oct LR",  "-24dB/oct BS", "-36dB/oct BW", "-36dB/oct LR", "-48dB/oct BW",
    "-48dB/oct LR", " ",             " ",            "-40dB NXF",    "-45dB NXF",    "-50dB NXF",
    "-55dB NXF",    "-60dB NXF",     "-65dB NXF",    "-70dB NXF",    "<-75dB NXF"};
const std::array<QString, 3> XoverModeNames = {"IIR", "FIR", "MIR"};
const std::array<QString, 3> XoverModeTags = {"XOVER-IIR", "XOVER-FIR", "XOVER-MIR"};
const std::array<QString, 5> FirFilterTypeNames = {"Low Pass", "High Pass", "Band Pass", "Bypass", "External"};
const std::array<QString, 11> FirWindowNames = {"Rect",    "Kaiser",           "Sinc",
                                                "Hanning", "Hamming",          "Blackman",
                                                "Blackman -Harris", "Blackman -Nuttal", "Nuttal",
                                                "Kaiser -Bessel",   "Sine"};

const std::array<QString, 18> PeqTypeShortNames = {"Bell", "HSh1", "HSh2", "HShQ", "LSh1", "LSh2",
                                                   "LShQ", "LP-1", "LP-2", "LP-Q", "HP-1", "HP-2",
                                                   "HP-Q", "BP",   "Notch", "AP-1", "AP-2", "Custom"};
// One entry shorter than the short names. Type 17 must be looked up here through TextAt, which
// gives an empty text; indexing directly would read past the end.
const std::array<QString, 17> PeqTypeNames = {
    "Bell",                 "Hi-Shelving 1st order", "Hi-Shelving 2nd order", "Hi-Shelving Q",
    "Lo-Shelving 1st order", "Lo-Shelving 2nd order", "Lo-Shelving Q",        "Low Pass 1st order",
    "Low Pass 2nd order",   "Low Pass Q",            "High Pass 1st order",  "High Pass 2nd order",
    "High Pass Q",          "Band Pass",             "Notch",                "All Pass 1st order",
    "All Pass 2nd order"};

// The steps widen along the list: ones up to "10" at index 9, then "15", tens from "20" at index
// 11 to "100" at 19, and hundreds up to "1000" at 28. A value therefore can't be computed from its
// index.
const std::array<QString, 29> NoiseGateValueTexts = {"1",   "2",   "3",   "4",   "5",   "6",   "7",   "8",
                                                     "9",   "10",  "15",  "20",  "30",  "40",  "50",  "60",
                                                     "70",  "80",  "90",  "100", "200", "300", "400", "500",
                                                     "600", "700", "800", "900", "1000"};

const std::array<QString, 6> LoadTypeNames = {"8 Ohm", "100V (Hi-Z)", "70V (Hi-Z)", "4 Ohm", "2 Ohm", "NO LOAD"};
const std::array<QString, 6> LoadTypeShortNames = {"8OHM", "100V", "70V", "4OHM", "2OHM", "NO LOAD"};
const std::array<QString, 4> InputSourceNames = {"Analog", "Digital", "DANTE", "None"};
const std::array<QString, 3> InputMeterTapNames = {"Before Gain", "Before Compressor", "After Compressor"};
// The third tap differs from the input list: outputs are read after the whole process, inputs
// after the compressor. The title lists below follow the same order, ending in AP and AC.
const std::array<QString, 3> OutputMeterTapNames = {"Before Gain", "Before Compressor", "After Process"};
const std::array<QString, 3> InputMeterTapTitles = {"------------ Meter BG --------------",
                                                    "------------ Meter BC --------------",
                                                    "------------ Meter AC --------------"};
const std::array<QString, 3> OutputMeterTapTitles = {"------------ Meter BG --------------",
                                                     "------------ Meter BC --------------",
                                                     "------------ Meter AP --------------"};
const std::array<QString, 3> GroupMeterTapTexts = {"VuMeter Before Gain", "VuMeter Before Compressor",
                                                   "VuMeter After Compressor"};
const std::array<QString, 2> NoiseTypeNames = {"White Noise", "Pink Noise"};

const std::array<QString, 18> ChannelLetters = {"A", "B", "C", "D", "E", "F", "G", "H", "1",
                                                "2", "3", "4", "5", "6", "7", "8", "R", "G"};
// Pair p joins entries 2p and 2p + 1 of ChannelLetters: pair 4 joins entries 8 and 9, "1" and "2".
const std::array<QString, 8> ChannelPairNames = {"A&&B", "C&&D", "E&&F", "G&&H", "1&&2", "3&&4", "5&&6", "7&&8"};
const std::array<QString, 3> InterfaceNames = {"USB", "WLAN", "LAN"};

// Set g holds the labels (3 - j - k) x s for k = 0..6, with s = 5, 10, 15, 20 dB by g div 6
// and j = g mod 6: signed, "0" for zero, a single digit with one leading blank.
const std::array<QString, 168> PlotLevelLabels = [] {
    std::array<QString, 168> labels;
    for (int g = 0; g < 24; ++g) {
        // Integer division puts six sets on each step: sets 0 to 5 use 5 dB, sets 18 to 23 use 20
        // dB.
        const int step = 5 * (g / 6 + 1);
        for (int k = 0; k < 7; ++k) {
            // Within a step, each further set moves the labels down by one. Set 8 has step 10 and
            // offset 2, so its labels run from +10 through 0 to -50.
            const int value = (3 - g % 6 - k) * step;
            QString text = value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value);
            // The test is on the number, not the text length, so "+5", "-5" and "0" all get the
            // blank.
            if (std::abs(value) < 10)
                text.prepend(QLatin1Char(' '));
            // Sets lie one after another, seven labels each: label 2 of set 8 is entry 58, and the
            // last is 7 x 23 + 6 = 167.
            labels[size_t(7 * g + k)] = text;
        }
    }
    return labels;
}();

const std::array<QString, 2> OnOffTexts = {"OFF", "ON"};

ModMonitoring::TraceSelection StartTraceSelection()
{
    // Only the positions and three visibility flags are written here; the other fields rest on the
    // defaults of TraceSelection itself.
    ModMonitoring::TraceSelection s;
    for (int16_t i = 0; i < int16_t(s.Position.size()); ++i)
        s.Position[size_t(i)] = i;
    // Shown is stored as -1, not 1.
    for (int shown : {0, 1, 6})
        s.Visible[size_t(shown)] = -1;
    return s;
}

// These values repeat the initialisers in the header and must be changed together with them, or a
// reset would differ from a fresh start.
void Reset()
{
    AddDeviceModelPos = 3;
    SmoothingChoice = 0;
    XoverModeDontAsk = 0;
    EqualizerLockApplied = false;
}

} // namespace OptionLists

QTA_MODULE_RESET(OptionLists);
