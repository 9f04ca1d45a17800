// The main window's load: everything the control program sets up once, in a fixed order,
// before the first device window opens. Steps that belong to other subsystems are reached
// through StartupSteps; a step nobody installed is skipped, except the system data check,
// which then only asks that the file can be read.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace ModCommon {
inline int16_t StartupFailed = 0;   // -1 when the system data file was not loaded
} // namespace ModCommon

namespace ModStartup {

struct StartupSteps {
    std::function<void()> buildOptionLists;         // what the window builds besides the shared menus
    std::function<void()> initFieldOffsets;         // field offset tables of the two device blocks
    std::function<void()> createPointMapper;
    std::function<int32_t()> initBridgeServer;      // the port; 0 ends the program silently
    std::function<void()> createFilterMath;         // the analysis and design instances
    std::function<int(const QString& path)> loadSystemData;   // 0 = loaded
    std::function<void()> buildResponseGrid;        // grid, import axis, sine tables, start-up FIR design
    std::function<void()> initGroups;
    std::function<void(int16_t slot)> deviceStartValues;   // state record, no-load supervision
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

LoadResult MDIFormLoad(const StartupSteps& steps);

} // namespace ModStartup
