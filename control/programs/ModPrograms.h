// State of the programs subsystem that other parts read or set: the side each device's latency
// panel shows and aligns, the last latency alignment computed, the program-lock editor's
// result that an administrator's program-file save applies, and the copy dialog's choices,
// which live for the whole run.
#pragma once

#include "amp/DeviceLink.h"

#include <QString>
#include <array>
#include <cstdint>

namespace ModPrograms {

constexpr int Slots = DeviceLink::Slots;

// The parameter block of a program file, recall keep or restore being prepared, in image
// order, before it replaces a device's image; and the FIR taps of a program being loaded
// (tap t of channel c at t x 16 + c, unsigned 24-bit words).
inline std::array<uint8_t, 2304> ParamLoadCopy{};
inline std::array<int32_t, 16 * 512> LoadingFirTaps{};

// Per device slot: 0 inputs, 1 outputs; 0 at start and not saved.
inline std::array<int16_t, Slots> LatencySide{};

// The last side aligned, index = channel of that side.
struct LatencyAlignmentRecord {
    std::array<double, 8> latency{};     // samples at 96 kHz
    std::array<double, 8> alignment{};   // samples at 96 kHz
    std::array<QString, 8> text;         // ms, as the latency display shows it
};
inline LatencyAlignmentRecord LatencyAlignment;

// What the program-lock editor confirmed last; the next administrator save exports it.
struct ProgramExportSettings {
    bool confirmed = false;
    std::array<uint8_t, 6> password{};
    uint8_t lockHigh = 0;                // parameter byte 1725 (functions 8..15)
    uint8_t lockLow = 0;                 // parameter byte 1726 (functions 0..7)
};
inline ProgramExportSettings ExportSettings;
// What the lock editor confirmed no longer stands: the next save exports no locks until it is
// confirmed again.
void WithdrawExportSettings();

// The copy dialog's choices (kept while the program runs) and the block choice of each side.
struct CopyDialogState {
    int16_t side = 0;                    // 0 inputs, 1 outputs
    int16_t source = 0;                  // channel within the side
    std::array<int16_t, 8> destinations{};
    std::array<int16_t, 11> blocks{};    // -1 chosen
    int16_t device = -1;                 // the device the choices were made on
};
inline CopyDialogState CopyDialog;
inline std::array<int16_t, 11> SavedInputCopyBlocks{};
inline std::array<int16_t, 11> SavedOutputCopyBlocks{};

void Reset();

// Redraws the channel window from the device's images after many blocks changed at once,
// with sending suppressed (the page refreshes also run the latency alignment, which then
// sends nothing).
void RefreshChannelWindow(int16_t device);
// The program part of the channel window's caption (" - P5: LIVE", " - file.hrn") and the
// caption itself.
void SetProgramCaption(int16_t device, const QString& programText);
// " - P" + (program + 1) + ": " + name without trailing spaces.
QString StoredProgramCaption(int program, const QString& name);

} // namespace ModPrograms
