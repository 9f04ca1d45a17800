// Stored forms of the small records and arrays the control program's own binary files hold
// (session files, project files): little-endian, fields in order without gaps, a text as a
// 16-bit length and that many Windows-1252 bytes, a variable-size array after a 10-byte array
// header, an encoded block as its two last indexes and the encoded bytes. Each record is
// written and read here only; readers check every length against its table before it sizes
// anything and leave their target untouched when the stream is short or inconsistent.
#pragma once

#include "amp/DeviceLink.h"
#include "amp/RecordText.h"
#include "control/plots/ModImportFdt.h"
#include "control/monitoring/ModMonitoring.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace FileRecords {

// Little-endian, 4-byte singles: every stream of these files is set up this way.
void Prepare(QDataStream& stream);

using RecordText::ReadInts;
using RecordText::WriteInts;

// ---- Encoded blocks ---------------------------------------------------------------------

enum class IndexWidth { Bits16, Bits32 };

// plain is encoded with BlockCodec; stored as last encoded index, last plain index, encoded bytes.
// False when the encoded form does not fit the index width (nothing is written then).
bool WriteEncodedBlock(QDataStream& out, const QByteArray& plain, IndexWidth width);
// The block must decode to exactly plainSize bytes and say so in its plain index.
bool ReadEncodedBlock(QDataStream& in, IndexWidth width, int plainSize, QByteArray& plain);

// ---- Curves -----------------------------------------------------------------------------

// One imported curve: array header (1 dimension, 8193 elements, lower bound 0) and the
// singles; an empty curve is written as 8193 zeros.
void WriteCurve(QDataStream& out, const ModImportFdt::ImportedCurve& curve);
// A curve of zeros reads back empty, so that unused slots hold no storage.
bool ReadCurve(QDataStream& in, ModImportFdt::ImportedCurve& curve);

void WriteImportedRecord(QDataStream& out, const ModImportFdt::ImportedResponseRecord& record);
bool ReadImportedRecord(QDataStream& in, ModImportFdt::ImportedResponseRecord& record);

// ---- Small session files ----------------------------------------------------------------

constexpr int MonitoredDevices = 32;                   // devices 1..32
constexpr int MonitoringStateBytes = MonitoredDevices * 4;
constexpr int TraceSelectionBytes = 60;
constexpr int ViewSelectionBytes = DeviceLink::Slots * 144 * 2;

QByteArray MonitoringStateBytesOf(const std::array<ModMonitoring::MonitoringStateRecord, ModMonitoring::Slots>& state);
// Devices 1..32 from at least 128 bytes; false (state untouched) for fewer.
bool ReadMonitoringState(const QByteArray& bytes, std::array<ModMonitoring::MonitoringStateRecord, ModMonitoring::Slots>& state);

QByteArray TraceSelectionBytesOf(const ModMonitoring::TraceSelection& selection);
bool ReadTraceSelection(const QByteArray& bytes, ModMonitoring::TraceSelection& selection);

QByteArray Int16Bytes(int16_t value);
bool ReadInt16(const QByteArray& bytes, int16_t& value);

using ViewTable = std::array<std::array<int16_t, 144>, DeviceLink::Slots>;
QByteArray ViewSelectionBytesOf(const ViewTable& views);
bool ReadViewSelections(const QByteArray& bytes, ViewTable& views);

} // namespace FileRecords
