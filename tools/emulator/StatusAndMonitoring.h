// What an emulated amplifier reports about itself: the status reply (command 27), whose change
// bits and FIR masks (status bytes 101..103) are reported once and then cleared as the
// amplifier does, its channels' temperatures (warm at rest), the standby command (1) kept in
// the information block's standby byte, and the four monitoring pages (command 0x50), set by
// tests or made up from the amplifier's state: idle draw and mains, output levels from its
// output meters, and the maxima and minima it keeps until a monitoring reset (0x51).
#pragma once

#include "tools/emulator/AmpState.h"

#include <QByteArray>

namespace Emulator {

constexpr int MonitoringPageBytes = 36;
constexpr int StandbyInfoByte = InfoBlock::Field(InfoField::Standby).offset;

// Reported changes: ORs bits into status byte 101 and the FIR masks into bytes 102, 103.
void ReportChanges(AmpState& amp, uint8_t changeBits, uint8_t inputFirMask = 0, uint8_t outputFirMask = 0);
// The 36 bytes page 0..3 answers with from now on (shorter data is padded with zeros).
void SetMonitoringPage(AmpState& amp, int page, const QByteArray& bytes);
// The page an amplifier answers with: the one set, or its made-up readings.
QByteArray MonitoringPage(const AmpState& amp, int page);
// The same as the answer to a request: made-up readings go into the extremes kept.
QByteArray AnswerMonitoringPage(AmpState& amp, int page);
// The monitoring reset's part for made-up pages: what it names (0 mains, 1 current, 2 power, 4
// output levels, 255 all) starts again from the next reading.
void ResetMonitoringExtremes(AmpState& amp, uint8_t what);

} // namespace Emulator
