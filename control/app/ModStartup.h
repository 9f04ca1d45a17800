// The main window's load: everything the control program sets up once, in a fixed order,
// before the first device window opens: option lists and menus, the bridge server, the filter
// math objects and the TCP link, the system data file, the response grid, the groups, the
// restored session, LAN discovery and, last, the main tick.
#pragma once

#include <QString>
#include <cstdint>

namespace ModStartup {

enum class LoadResult {
    Loaded,
    EndSilently,        // the bridge server found no port
    EndAfterMessage,    // the TCP link failed to initialise (the user has been told)
    SystemDataMissing,  // StartupFailed is -1; the splash ends the program
};

inline const QString SystemDataPath = QStringLiteral("\\data\\sysdata.bin");
constexpr int AnalysisPoints = 16384;
constexpr int AnalysisRate = 48000;
constexpr int ImpulseTaps = 512;
constexpr int ImportBins = 32770;
constexpr int DecIntTapCount = 32;
constexpr int DecIntFftLength = 32768;

LoadResult MDIFormLoad();

// The response grid (from the analysis object, which must exist) and the 96 kHz decimation and
// interpolation filter every FIR and MIR response is heard through. MDIFormLoad builds them;
// also for whoever hands the filter-math objects in itself (a test of the FIR procedures).
void BuildResponseTables();

} // namespace ModStartup
