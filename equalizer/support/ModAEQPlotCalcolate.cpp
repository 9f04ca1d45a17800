/*
 * Fills the lookup tables that the equalizer's plots and grids read, and tells registered plots
 * when colours or trace flags change. InitTraceTables has to run before the tables are used, and
 * again after Reset, which empties them. The colour tables hold copies of TraceColors, so a
 * changed colour reaches the plots only once ApplyTraceColors has copied it and called the
 * listeners.
 */
#include "equalizer/support/ModAEQPlotCalcolate.h"

#include "platform/ModuleState.h"

#include <algorithm>

namespace ModAEQPlotCalcolate {

namespace {

// Not owned: a plot must remove itself before it is destroyed. Reset leaves the list alone.
std::vector<ColorListener*> Listeners;

// A colour slot table: the user colour of each trace slot.
std::vector<uint32_t> Slots(std::initializer_list<int> colours)
{
    std::vector<uint32_t> table;
    // Each entry has to be 0..10, the range of TraceColors; the index is not checked.
    for (int c : colours)
        table.push_back(TraceColors[size_t(c)]);
    return table;
}

// The position in a table is the trace slot and has to match the name lists in FillNames. "IR-CS"
// takes colour 7 in design magnitude slot 3 and in listen magnitude slot 1, so the trace looks the
// same in both families.
void FillColors()
{
    FamilyTraces& design = Traces[size_t(Family::Design)];
    FamilyTraces& listen = Traces[size_t(Family::Listen)];
    FamilyTraces& verify = Traces[size_t(Family::Verify)];
    design.timeColors = Slots({0, 1, 2, 3, 4});
    listen.timeColors = Slots({1, 3, 4});
    verify.timeColors = Slots({1, 3, 4});
    design.magnitudeColors = Slots({0, 1, 6, 7, 8, 3, 4, 9, 10, 5});
    listen.magnitudeColors = Slots({1, 7, 8, 3, 4, 9, 10, 5});
    verify.magnitudeColors = Slots({1, 3, 7, 8, 4, 5});
    design.phaseColors = Slots({0, 1, 6, 7, 3, 4, 5});
    listen.phaseColors = Slots({1, 7, 3, 4, 5});
    verify.phaseColors = Slots({1, 3, 7, 8, 4, 5});
}

QStringList Names(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* n : names)
        list << QString::fromLatin1(n);
    return list;
}

void FillNames()
{
    FamilyTraces& design = Traces[size_t(Family::Design)];
    design.names[0] = Names({"IR", "IR-C", "IR-C Win", "AEQ", "IR-C Equalized", "IR-CS Equalized"});
    design.names[1] = Names({"IR", "IR-C", "IR-S", "IR-CS", "Target", "AEQ", "IR-C Equalized", "PostEQ",
                             "Target + PostEQ", "IR-CS Equalized"});
    // The phase-like types have no target or post-EQ trace, so one shorter list serves all three.
    for (int t = 2; t < PlotTypes; ++t)
        design.names[size_t(t)] = Names({"IR", "IR-C", "IR-S", "IR-CS", "AEQ", "IR-C Equalized", "IR-CS Equalized"});

    FamilyTraces& listen = Traces[size_t(Family::Listen)];
    listen.names[0] = Names({"IR-C", "AEQ", "IR-C Equalized", "IR-CS Equalized"});
    listen.names[1] = Names({"IR-C", "IR-CS", "Target", "AEQ", "IR-C Equalized", "PostEQ", "Target + PostEQ",
                             "IR-CS Equalized"});
    for (int t = 2; t < PlotTypes; ++t)
        listen.names[size_t(t)] = Names({"IR-C", "IR-CS", "AEQ", "IR-C Equalized", "IR-CS Equalized"});

    FamilyTraces& verify = Traces[size_t(Family::Verify)];
    verify.names[0] = Names({"IR-C Before", "IR-C After", "IR-C Equalized"});
    for (int t = 1; t < PlotTypes; ++t)
        verify.names[size_t(t)] = Names({"IR-C Before", "IR-C After", "IR-CS Before", "IR-CS After",
                                         "IR-C Equalized", "IR-CS Equalized"});
}

// The position is the Q code, so inserting or dropping a value would shift every later code: code
// 16 is 1.0, code 28 is 2.0, code 100 is 128.
constexpr std::array<double, 101> QValues = {
    0.4, 0.42, 0.45, 0.47, 0.5, 0.53, 0.56, 0.59, 0.63, 0.67, 0.71, 0.75, 0.79, 0.84, 0.89, 0.94, 1.0,
    1.06, 1.12, 1.19, 1.26, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.1, 2.2, 2.4, 2.5, 2.7, 2.8, 3.0,
    3.2, 3.4, 3.6, 3.8, 4.0, 4.2, 4.5, 4.8, 5.0, 5.3, 5.7, 6.0, 6.3, 6.7, 7.1, 7.6, 8.0, 8.5, 9.0, 9.5,
    10.1, 10.7, 11.3, 12, 12.7, 13.5, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 27, 29, 30, 32, 34,
    36, 38, 40, 43, 45, 48, 51, 54, 57, 60, 64, 68, 72, 76, 81, 85, 91, 96, 102, 108, 114, 121, 128};

} // namespace

// The reference points into this object, and its contents change when the tables are filled again.
const std::vector<uint32_t>& FamilyTraces::Colors(int plotType) const
{
    if (plotType == 0)
        return timeColors;
    return plotType == 1 ? magnitudeColors : phaseColors;
}

void InitTraceTables()
{
    // Each pass sets one input and one output label: c = 0 puts "A" at 0 and "1" at 8.
    for (int c = 0; c < 8; ++c) {
        ChannelLabels[size_t(c)] = QString(QChar('A' + c));
        ChannelLabels[size_t(8 + c)] = QString::number(c + 1);
    }
    ChannelLabels[16] = QStringLiteral("R");
    ChannelLabels[17] = QStringLiteral("G");
    QValueTable = QValues;
    OctaveFrequencies = {31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    FillColors();
    FillNames();
    // Values and captions pair up by index, so both lists have to change together: index 3 is
    // 0.333 and "1/3".
    SmoothWidthValues = {0, 1, 0.5, 0.333, 0.166, 0.0833, 0.0416, 0.0208};
    SmoothWidthCaptions = {QStringLiteral("Off"), QStringLiteral("1"),    QStringLiteral("1/2"),  QStringLiteral("1/3"),
                           QStringLiteral("1/6"), QStringLiteral("1/12"), QStringLiteral("1/24"), QStringLiteral("1/48")};
    BandwidthValues = {1, 0.5, 0.333, 0.166};
    BandwidthCaptions = {QStringLiteral("1"), QStringLiteral("1/2"), QStringLiteral("1/3"), QStringLiteral("1/6")};
}

void ApplyTraceColors()
{
    // Must come before the calls below, because the plots copy their colours from these tables.
    FillColors();
    // Loops over a copy, so a plot that adds or removes itself during a call does not upset the
    // loop. The copy still holds a plot removed meanwhile, which has to live until the loop ends.
    const std::vector<ColorListener*> plots = Listeners;
    for (ColorListener* plot : plots)
        plot->RefreshColorCurve();
}

void ShowTraceFlagsRead()
{
    const std::vector<ColorListener*> plots = Listeners;
    for (ColorListener* plot : plots)
        plot->TraceFlagsRead();
}

// A second registration of the same plot is ignored, so it gets one call per change.
void AddColorListener(ColorListener* plot)
{
    if (std::find(Listeners.begin(), Listeners.end(), plot) == Listeners.end())
        Listeners.push_back(plot);
}

void RemoveColorListener(ColorListener* plot)
{
    Listeners.erase(std::remove(Listeners.begin(), Listeners.end(), plot), Listeners.end());
}

void SetLoadedAeq(const QString& session, const QString& entry)
{
    LoadedAeqSession = session;
    LoadedAeqEntry = entry;
}

// With nothing loaded both stored texts are empty, so two empty arguments return true.
bool IsLoadedAeq(const QString& session, const QString& entry)
{
    return session == LoadedAeqSession && entry == LoadedAeqEntry;
}

// Walks the half-dB steps to the first one not below level, then picks it or the step before. For
// -3.3 that is i = 94 (-3.0) with prev = 93 (-3.5); -0.3 > -0.2 is false, so 93 is returned.
// Levels under -50 give 0, those above 50 give 200.
int16_t LevelToIndex(double level)
{
    int prev = 0;
    for (int i = 0; i <= 200; ++i) {
        // Halves are exact in a double, so the equality test below is reliable.
        const double grid = i / 2.0 - 50;
        if (grid < level) {
            prev = i;
            continue;
        }
        if (grid == level)
            return int16_t(i);
        // i only when strictly nearer: a level half-way goes to the lower index
        return int16_t((level - grid) > ((prev / 2.0 - 50) - level) ? i : prev);
    }
    return 200;
}

void Reset()
{
    ChannelLabels.fill(QString());
    QValueTable.fill(0);
    OctaveFrequencies.fill(0);
    SmoothWidthCaptions.fill(QString());
    SmoothWidthValues.fill(0);
    BandwidthCaptions.fill(QString());
    BandwidthValues.fill(0);
    Traces = {};
    // Back to the defaults, so colours read from a file have to be set again before the next
    // InitTraceTables.
    TraceColors = DefaultTraceColors;
    LoadedAeqSession.clear();
    LoadedAeqEntry.clear();
    PopupOwner = -1;
    PopupPlotIndex = PopupListenIndex = PopupVerifyIndex = 0;
}

} // namespace ModAEQPlotCalcolate

QTA_MODULE_RESET(ModAEQPlotCalcolate);
