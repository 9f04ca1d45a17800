// Changes made on the amplifier itself (front panel, program recall, another control program),
// as the program sees them: the memory changes and the status reply raises its change bits
// (reply byte 101: 0x02 blocks, 0x04 stored programs, 0x10 speakers and calibrations; bytes 102
// and 103: the input and output FIRs that changed).
//
//     Emulator::ChangeReports::ReportOnce(*amp);          // bits clear once a reply carried them
//     Emulator::ChangeReports::ChangeOnPanel(*amp, 192 + 74, QByteArray(1, 0x03), 0x02);
#pragma once

#include "amp/DeviceStatusReply.h"
#include "tools/emulator/Amplifier.h"

#include <QByteArray>
#include <cstdint>

namespace Emulator::ChangeReports {

constexpr int ChangeByte = DeviceStatusReply::FirstKeptByte + DeviceStatusReply::ChangeBits;
constexpr int InputFirByte = DeviceStatusReply::FirstKeptByte + DeviceStatusReply::InputFirMask;
constexpr int OutputFirByte = DeviceStatusReply::FirstKeptByte + DeviceStatusReply::OutputFirMask;
constexpr uint8_t Blocks = 0x02;
constexpr uint8_t Programs = 0x04;
constexpr uint8_t Speakers = 0x10;

// Writes bytes at address and raises the change bits (added to any already raised).
void ChangeOnPanel(Amplifier& amp, int address, const QByteArray& bytes, uint8_t changeBits,
                   uint8_t inputFirs = 0, uint8_t outputFirs = 0);

// From now on the change bits and FIR masks go back to zero after a status reply carried them,
// as the amplifier does once it has reported a change.
void ReportOnce(Amplifier& amp);

} // namespace Emulator::ChangeReports
