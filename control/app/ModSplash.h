// The splash start-up: the application folder and the working folders under it, the paths
// fixed for the whole run, the locale's decimal separator, the software version texts and
// the hidden service and factory-test keys; then, once the main window has loaded, the
// device and group windows of the restored session, the output unit and the monitoring tick.
#pragma once

#include "platform/NumberText.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace ModSplash {

inline QString CalFolder;
inline QString AeqFolder;
inline QString SnapshotPath;
inline QString EqualizerProgramPath;
inline int32_t ScreenDpi = 96;
inline double SplashScale = 1.0;
inline int32_t& DecimalCommaFlag = NumberText::DecimalCommaFlag;   // shared with every number text
inline QString SoftwareVersionText = QStringLiteral("0.4.2");
inline QString UnknownFirmwareText = QStringLiteral("?");
inline int16_t ServiceModeFlag = 0;
inline int16_t FactoryTestFlag = 0;
inline int16_t FactoryKeyOne = 0;
inline int16_t FactoryKeyTwo = 0;

// Newest (feature level, interface level) this software knows, per model family: 32/38/39,
// 33/37, 34, 36, 40, 41. The connection check compares an amplifier's levels with these.
inline std::array<std::array<uint8_t, 2>, 6> KnownFirmwareLevel{};

// Keys read while the splash is shown (either case).
constexpr char ServiceKey = 'S';
constexpr char FactoryTestKeyOne = 'F';
constexpr char FactoryTestKeyTwo = 'T';

// Folders made under the calibration and equalizer folders, and under the application folder.
inline const QStringList SessionSubfolders = {QStringLiteral("Sessions"), QStringLiteral("Tmp"), QStringLiteral("Target"),
                                              QStringLiteral("Post Target"), QStringLiteral("IR"), QStringLiteral("Project")};
inline const QStringList AppSubfolders = {QStringLiteral("FIR"), QStringLiteral("Preset"), QStringLiteral("Project"),
                                          QStringLiteral("Backup"), QStringLiteral("Log")};

// The splash's load: screen measures, decimal separator, versions, the application folder
// (currentFolder), the paths and the working folders. A screen below 800 x 600 pixels in both
// directions is warned about.
void SplashLoad(const QString& currentFolder, int dpi, QSize screenPixels, QChar decimalPoint);

// Creates every working folder that does not exist yet; false when one could not be made.
bool CreateWorkingFolders();

// Removes what saves killed part-way left in the folders this program writes (their temporary
// files), so that they do not pile up.
void RemoveStaleTemporaries();

// A key typed while the splash is shown.
void KeyPress(QChar key);

// After the main window's load: opens the device and group windows of the restored session,
// applies its output unit and starts the monitoring tick (1000 ms first).
void StartupStep();

void Reset();

} // namespace ModSplash
