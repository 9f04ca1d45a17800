// Resynchronisation of an amplifier whose settings changed without this program (front panel,
// program recall on the amplifier, another control program). The main tick hands over a device
// whose status reply carries change bits; the pass re-reads what changed, brings the images and
// the state record up to date, redraws the windows that show the device with sending
// suppressed (so that nothing is echoed to the amplifier), writes back the few group fields
// that belong to this program's groups and tells a connected auto-equalizer.
//
// A pass applies only blocks it read from this amplifier itself: when the change report has no
// block bit, or a block read fails, the images are left alone and only the program, speaker and
// FIR reads and the redraws run. One pass runs at a time.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace ModAutoUpdate {

// Colours of the editor's lock buttons (0xBBGGRR).
constexpr uint32_t LockOnColour = 0x0080FF;
constexpr uint32_t LockOffColour = 0xC0C0C0;

// Works on the change request (ModRxTx::SyncDevice and the ModCommon::Sync... flags); leaves
// SendSuppressFlag clear and the request cleared.
void SyncChangedDevice();
// Device-wide settings, locks and group fields of the information block (sending suppressed).
void RefreshLockState(int16_t& device);
// The channel blocks of the parameter block, block by block (sending suppressed).
void RefreshEditorChannels(int16_t& device);

// The main tick's hand-over: sets the request (flags 1 / 0, the two FIR masks) and runs a pass.
void SyncRequested(int16_t device, int16_t blocks, int16_t programs, int16_t speakers, uint8_t inputFirMask,
                   uint8_t outputFirMask);

void Reset();

} // namespace ModAutoUpdate
