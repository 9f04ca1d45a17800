// The main window's load: everything the control program sets up once, in a fixed order,
// before the first device window opens. Steps that belong to other subsystems are reached
// through StartupSteps; a step nobody installed is skipped, except the system data check,
// which then only asks that the file can be read.
#pragma once

#include "platform/FilterMath.h"
#include "platform/PlotPointMapper.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace ModCommon {
inline int16_t StartupFailed = 0;   // -1 when the system data file was not loaded
} // namespace ModCommon

// The four filter-math objects of the control program, made once at start-up.
namespace ModRxTx {
inline std::unique_ptr<FilterMath> FirAnalysisMath;     // analyses at 48 kHz on 16384 points
inline std::unique_ptr<FilterMath> FirDesignMath;       // crossover FIR designs, 48 kHz
inline std::unique_ptr<FilterMath> MirDesignMath;       // holds the system data; MIR designs, 48 kHz
inline std::unique_ptr<FilterMath> StartupDesignMath;   // the 96 kHz decimation filter design only
} // namespace ModRxTx

// The control program's point mapper, for its variant of the equalizer plot.
namespace ModAEQCommon {
inline std::unique_ptr<PlotPointMapper> PointMapper;
} // namespace ModAEQCommon

// The 96 kHz decimation and interpolation filter the FIR and MIR responses are heard through.
namespace ModGraph {
inline std::vector<double> DecIntTaps;       // 2 x 32 - 1 values
inline std::vector<double> DecIntResponse;   // 32770 values
inline int32_t DecIntPeak = 0;               // the largest tap of the design
} // namespace ModGraph

// The frequency axis of the transfer-function import: bin k of a 65536-point transform at 48 kHz.
namespace ModImportFdt {
inline std::vector<double> FftFrequencies;   // 32770 values
} // namespace ModImportFdt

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
