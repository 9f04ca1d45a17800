// The stored forms of the auto-equalizer's workspace files ("\Tmp\*.tmp", shared with the
// project files): little-endian, a 16-bit version first, Integer and Boolean 2 bytes (-1 / 0),
// Long 4, Double 8, fields in order without gaps. Each file's image is a plain record here,
// encoded and decoded by one pair of functions; ModAEQProject fills the images from the live
// settings objects and puts them on disk.
//
// Decoders accept only a whole, consistent file: the version, every length and count checked
// against its table (a grid table must have its own row count, an array no more elements
// than its table has rows) before anything is sized. A short or inconsistent file decodes to
// nothing, exactly like a missing one, and the image it was meant for stays as it was.
#pragma once

#include "equalizer/support/ModAEQTabGrid.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace WorkspaceRecords {

using ModAEQTabGrid::GridRowTable;

// ---- pieces shared by the files --------------------------------------------------------

// A stream set up for these files (little-endian, 8-byte doubles).
void Prepare(QDataStream& stream);
bool Ok(const QDataStream& in);

// A name outside records: 16-bit count, then one 16-bit Windows-1252 code per character. A
// count of 0 or less reads as the empty name and a code outside the code page as "?", so a
// damaged name never costs the record it belongs to; false only when the stream runs short.
void WriteCountedName(QDataStream& out, const QString& name);
bool ReadCountedName(QDataStream& in, QString& name);

// A grid table: dimension count 1, element count, lower bound 0, the rows (three texts, three
// flags), then LastUsedRow, SelectedRow, MaxRow. The reader wants exactly maxRow + 1 rows and
// row marks inside them.
void WriteGridTable(QDataStream& out, const GridRowTable& table);
bool ReadGridTable(QDataStream& in, int16_t maxRow, GridRowTable& table);

// Three arrays of equal length (segment starts, stops and slopes or widths), stored as the
// 16-bit upper bound m and then each array's m + 1 doubles. The reader takes 1..maxCount
// elements.
struct SegmentArrays {
    std::vector<double> starts, stops, values;
    bool operator==(const SegmentArrays&) const = default;
};
// The workspace files store m in 16 bits; a correction file (.aeq) stores it in 32.
enum class BoundWidth { Bits16, Bits32 };
void WriteSegmentArrays(QDataStream& out, const SegmentArrays& arrays, BoundWidth width = BoundWidth::Bits16);
bool ReadSegmentArrays(QDataStream& in, int maxCount, SegmentArrays& arrays, BoundWidth width = BoundWidth::Bits16);

// ---- the files -------------------------------------------------------------------------

struct DeviceViewRecord {                  // "\Tmp\Device.tmp"
    int16_t PlotView = 2;
    int16_t Reserved1 = 0, Reserved2 = 0;
    int16_t ProjectTag = 0;
    int16_t ShowMagnBands = 0, ShowPhaseBands = 0;
    int16_t Channel = 0;
    bool operator==(const DeviceViewRecord&) const = default;
};

struct MainRecord {                        // "\Tmp\Param.tmp"
    int32_t Mode = 0, CorrectionType = 0;
    double MaxBoost = 20;
    bool operator==(const MainRecord&) const = default;
};

struct IrWindowRecord {                    // "\Tmp\IrCutParam.tmp"
    int16_t AutoWindow = -1;
    double WindowStart = -0.02, WindowEnd = 0.1, Extra1 = 0, Extra2 = 0;
    double WindowStartAlt = -0.005, WindowEndAlt = 0.005, Extra3 = 0, Extra4 = 0;
    double TaperPercent = 25, ExtraLong = 0;   // Long members, stored as Doubles
    bool operator==(const IrWindowRecord&) const = default;
};

struct FirRecord {                         // "\Tmp\AeqFir.tmp"
    int32_t Taps = 512;
    double LatencyMs = 5;
    int16_t MinimumPhase = 0, LinearPhase = 0, AutoLatency = -1, MinLatency = -1, MinError = -1;
    bool operator==(const FirRecord&) const = default;
};

struct IirRecord {                         // "\Tmp\AeqIir.tmp", with the page's reset option
    int32_t SampleRate = 96000, BandCount = 10;
    double MaxGain = 15, MinGain = -15;
    int16_t ResetUnusedFilters = 0;
    bool operator==(const IirRecord&) const = default;
};

struct PeqPointRecord {
    int16_t Enabled = 0;
    int32_t Kind = 0;
    double Frequency = 0, Gain = 0, Q = 0.5;
    bool operator==(const PeqPointRecord&) const = default;
};
using PeqPointRecords = std::array<PeqPointRecord, 10>;

struct TargetRecord {
    int16_t Enabled = -1;
    double Level = 0;
    int32_t Kind = 0;
    bool operator==(const TargetRecord&) const = default;
};

struct PeqImage {                          // "\Tmp\Peq.tmp"
    TargetRecord target;
    PeqPointRecords points{};
    GridRowTable eqTable;                  // 10 rows
    GridRowTable segTable;                 // 40 rows
    int16_t modified = 0;
    int16_t fileIndex = 0;
    QString fileName;
    SegmentArrays segments;                // starts, stops, slopes
    bool operator==(const PeqImage&) const = default;
};

struct PostPeqImage {                      // "\Tmp\PostPeq.tmp"
    PeqPointRecords points{};
    GridRowTable table;                    // 10 rows
    int16_t modified = 0;
    int16_t fileIndex = 0;
    QString fileName;
    bool operator==(const PostPeqImage&) const = default;
};

struct BandTriple {
    double Frequency = 1000, Bandwidth = 0.333, Amount = 100;
    bool operator==(const BandTriple&) const = default;
};

struct CorrectionImage {                   // "\Tmp\MagnCorr.tmp", "\Tmp\PhaseCorr.tmp"
    int16_t Enabled = -1, AutoRange = -1, AutoBands = 0;
    double RangeMin = 300, RangeMax = 8000;
    std::array<BandTriple, 10> bands{};
    GridRowTable table;                    // 10 rows
    bool operator==(const CorrectionImage&) const = default;
};

struct SmoothImage {                       // "\Tmp\SmoothMagn.tmp", "\Tmp\SmoothPhase.tmp"
    SegmentArrays segments;                // starts, stops, widths
    GridRowTable table;                    // 31 rows
    bool operator==(const SmoothImage&) const = default;
};

enum Version : int16_t {
    DeviceVersion = 12, ParamVersion = 3, IrCutVersion = 1, FirVersion = 4, IirVersion = 5, PeqVersion = 11,
    PostPeqVersion = 6, MagnCorrVersion = 7, PhaseCorrVersion = 8, SmoothMagnVersion = 9, SmoothPhaseVersion = 10,
};

QByteArray Encode(const DeviceViewRecord& r);
QByteArray Encode(const MainRecord& r);
QByteArray Encode(const IrWindowRecord& r);
QByteArray Encode(const FirRecord& r);
QByteArray Encode(const IirRecord& r);
QByteArray Encode(const PeqImage& r);
QByteArray Encode(const PostPeqImage& r);
QByteArray Encode(const CorrectionImage& r, int16_t version);
QByteArray Encode(const SmoothImage& r, int16_t version);

std::optional<DeviceViewRecord> DecodeDeviceView(const QByteArray& bytes);
std::optional<MainRecord> DecodeMain(const QByteArray& bytes);
std::optional<IrWindowRecord> DecodeIrWindow(const QByteArray& bytes);
std::optional<FirRecord> DecodeFir(const QByteArray& bytes);
std::optional<IirRecord> DecodeIir(const QByteArray& bytes);
std::optional<PeqImage> DecodePeq(const QByteArray& bytes);
std::optional<PostPeqImage> DecodePostPeq(const QByteArray& bytes);
std::optional<CorrectionImage> DecodeCorrection(const QByteArray& bytes, int16_t version);
std::optional<SmoothImage> DecodeSmooth(const QByteArray& bytes, int16_t version);

// A record as a section of another file: its fields without a version word, in the same
// order as its own file. ReadSection leaves the record as it was when the stream is short or
// a grid table is inconsistent. Defined for DeviceViewRecord, MainRecord, IrWindowRecord,
// FirRecord, TargetRecord, PeqPointRecords, PostPeqImage and CorrectionImage.
template <class R>
void WriteSection(QDataStream& out, const R& record);
template <class R>
bool ReadSection(QDataStream& in, R& record);

// "\Tmp\Ir.tmp", "\Tmp\IrVerify.tmp" and the exported "*.air": version 2, the 32-bit upper
// bound n, three arrays of n + 1 doubles (frequency grid, first and second response), name.
struct IrImage {
    std::vector<double> array1, array2, array3;
    QString name;
    bool operator==(const IrImage&) const = default;
};
constexpr int16_t IrVersion = 2;
// The arrays must hold at least as many values as the first; n is the first's upper bound.
QByteArray Encode(const IrImage& ir);
// The same of three arrays held elsewhere (a response's are megabytes: not copied into an IrImage).
QByteArray EncodeIr(std::span<const double> array1, std::span<const double> array2, std::span<const double> array3,
                    const QString& name);
std::optional<IrImage> DecodeIr(const QByteArray& bytes);
// The same without the version word, as a section of another file. The reader refuses arrays
// longer than the bytes left in the stream's device.
void WriteIrBody(QDataStream& out, const IrImage& ir);
void WriteIrBody(QDataStream& out, std::span<const double> array1, std::span<const double> array2,
                 std::span<const double> array3, const QString& name);
bool ReadIrBody(QDataStream& in, IrImage& ir);

// "\Tmp\extra.tmp": version 14, then the session name to the end of the file.
constexpr int16_t SessionVersion = 14;
QByteArray EncodeSessionName(const QString& name);
std::optional<QString> DecodeSessionName(const QByteArray& bytes);

// "\Tmp\Asio.tmp": version 14, driver, input channel, output channel (-1: none).
struct AsioChoice {
    int16_t driver = -1, input = -1, output = -1;
    bool operator==(const AsioChoice&) const = default;
};
constexpr int16_t AsioVersion = 14;
QByteArray Encode(const AsioChoice& choice);
std::optional<AsioChoice> DecodeAsio(const QByteArray& bytes);

// "\Tmp\TraceColor.tmp" and a project's ".clr": version 13, eleven colours 0x00BBGGRR.
constexpr int16_t ColorVersion = 13;
using TraceColorSet = std::array<uint32_t, 11>;
QByteArray Encode(const TraceColorSet& colors);
std::optional<TraceColorSet> DecodeColors(const QByteArray& bytes);

} // namespace WorkspaceRecords
