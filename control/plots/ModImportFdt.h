// The transfer-function import (not built yet beyond what its neighbours use): the imported
// transfer functions of each device - per channel the two import flags, the imported file's
// name and the magnitude and phase curves on the response grid - and the frequency axis of an
// imported impulse response. The import window fills them; connecting, the slot defaults and
// the session and project files read, clear and store them. A curve that holds nothing takes
// no storage: it is empty and reads as zeros.
#pragma once

#include "control/device/DeviceLink.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace ModImportFdt {

constexpr int DeviceSlots = DeviceLink::Slots;
constexpr int Channels = 16;
constexpr int CurvePoints = 8193;      // response grid indexes 0..8192

struct ImportedResponseRecord {
    std::array<int16_t, Channels> Loaded{};       // 1 when a transfer function is loaded
    std::array<int16_t, Channels> ImportFlag{};   // the import's second flag
    std::array<QString, Channels> FileName;
};

// Empty, or CurvePoints values.
using ImportedCurve = std::vector<float>;
using DeviceCurves = std::array<ImportedCurve, Channels>;

inline std::array<ImportedResponseRecord, DeviceSlots> ImportedResponses{};
inline std::array<DeviceCurves, DeviceSlots> ImportedMagnitude{};
inline std::array<DeviceCurves, DeviceSlots> ImportedPhase{};   // radians

// The frequency axis of the transfer-function import: bin k of a 65536-point transform at
// 48 kHz, filled by the main window's load.
inline std::vector<double> FftFrequencies;   // 32770 values

// Flags and names cleared and the curves given back (all zeros again).
void ClearDevice(int16_t slot);

// Every device cleared and the frequency axis emptied.
void Reset();

} // namespace ModImportFdt
