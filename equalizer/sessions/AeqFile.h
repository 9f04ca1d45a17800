// A stored correction: the 13,312-byte amplifier block (FIR taps and IIR bands as the channel
// takes them, big-endian) and the ".aeq" file that carries it through the shared block codec,
// with the impulse response, the engine's computed responses and every setting that produced
// the correction. The file is little-endian, field after field; its settings sections are the
// workspace records (WorkspaceRecords) without their version words.
//
// Readers take a file whole or not at all: every count is checked against the bytes left and
// against its table before anything is sized, and the result is built in a temporary.
#pragma once

#include "equalizer/support/WorkspaceRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <optional>
#include <vector>

namespace AeqFile {

constexpr int BlockSize = 13312;
constexpr int MaxTaps = 4096;
constexpr int MaxBands = 50;
constexpr int16_t FileVersion = 20;
constexpr uint8_t BlockMarker = 33;

// Offsets inside the block.
constexpr int TapCountAt = 8, TapsAt = 10, BandCountAt = 12298;
constexpr int BandFreqHighAt = 12300, BandFreqLowAt = 12350, BandQAt = 12400, BandGainAt = 12450, TailAt = 12500;

// What a block is built from. One clock reading gives every date field.
struct BlockContent {
    int channel = 0;
    QDateTime stamp;
    int correctionType = 0;            // 0 FIR only, 1 IIR only, 2 both
    std::vector<double> taps;          // the engine's FIR taps
    std::vector<int32_t> frequencies, gains, qs;  // the engine's IIR bands
};
QByteArray BuildBlock(const BlockContent& content);

// A decoded block as the senders and the information panel take it.
struct StoredBlock {
    int channel = 0;
    int tapCount = 0, bandCount = 0;
    std::vector<int32_t> tapWords;     // unsigned 24-bit words; one unit impulse 0x200000 when none
    std::vector<int32_t> frequencies, gains, qs;  // one 0 each when none
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
// Nothing for a block of another size, marker or with counts beyond their tables.
std::optional<StoredBlock> ReadBlock(const QByteArray& plain);

using Trace = std::vector<double>;

// The engine's results for the design, in file order (phases in radians).
struct Responses {
    Trace irCTime{0};
    double irCTimeFirst = 0;
    Trace irCMagn{0}, irCPhase{0}, irCsMagn{0}, irCsPhase{0}, targetMagn{0}, postEqMagn{0};
    Trace aeqTime{0};
    double aeqTimeFirst = 0;
    Trace irCEqTime{0};
    double irCEqTimeFirst = 0;
    Trace aeqMagn{0}, irCEqMagn{0}, irCsEqMagn{0}, aeqPhase{0}, irCEqPhase{0}, irCsEqPhase{0};
    Trace irCEqGroupDly{0}, irCsEqGroupDly{0};
    double irTimeFirst = 0, irTimeLast = 0;
    double unwrapAutoMax = 180, unwrapAutoMin = -180, groupDlyAutoMax = 180, groupDlyAutoMin = -180;
    bool operator==(const Responses&) const = default;
};

// Every setting stored with a correction. view.ProjectTag holds the automatic FIR latency in
// samples; iir.ResetUnusedFilters is the file's last section.
struct Settings {
    WorkspaceRecords::DeviceViewRecord view;
    WorkspaceRecords::MainRecord main;
    WorkspaceRecords::IrWindowRecord irWindow;
    WorkspaceRecords::FirRecord fir;
    WorkspaceRecords::IirRecord iir;
    WorkspaceRecords::PeqImage target;
    WorkspaceRecords::PostPeqImage postTarget;
    WorkspaceRecords::CorrectionImage magn, phase;
    WorkspaceRecords::SmoothImage smoothMagn, smoothPhase;
    bool operator==(const Settings&) const = default;
};

struct Image {
    QByteArray encodedBlock;
    WorkspaceRecords::IrImage ir;
    Responses responses;
    Settings settings;
};

QByteArray Encode(const Image& image);

enum class ReadError { None, WrongVersion, Damaged };
// The whole file, or nothing with the reason.
std::optional<Image> Decode(const QByteArray& bytes, ReadError* error = nullptr);

} // namespace AeqFile
