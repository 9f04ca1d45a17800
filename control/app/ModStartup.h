// The main window's load: everything the control program sets up once, in a fixed order,
// before the first device window opens. Steps that belong to other subsystems are reached
// through StartupSteps; a step nobody installed is skipped, except the system data check,
// which then only asks that the file can be read.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace ModStartup {

struct StartupSteps {
    std::function<void()> buildOptionLists;         // what the window builds besides the shared menus
    std::function<int32_t()> initBridgeServer;      // the port; 0 ends the program silently
    std::function<void()> initGroups;               // when not installed the 16 group records are blanked
    std::function<int16_t()> restoreSession;
    std::function<void()> startAnnounceListener;
    std::function<void()> startMainTick;            // the 100 ms tick, last
};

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

LoadResult MDIFormLoad(const StartupSteps& steps);

} // namespace ModStartup
