// The coefficient buffer both FIR windows share, and the coefficient files that fill it: plain
// text (one value a line), separated values (layout told from the content) and the packed
// ".fcz" file. A file is read whole and checked before anything is taken: a refused file leaves
// the buffer as it was.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace ModWizardFIR {

constexpr int MaxFirTaps = 512;
// Text files are refused beyond this: 512 values never need more.
constexpr qint64 MaxTextFileBytes = 4 * 1024 * 1024;

// The taps a FIR window holds (index 0..FirTapCount - 1, 1.0 = unity gain), filled by a file
// load or a crossover design.
inline std::array<double, MaxFirTaps + 1> FirCoefficients{};
inline int16_t FirTapCount = 0;
// The taps of a design or a loaded file fill the buffer; FirTapCount says how many (at most
// MaxFirTaps).
void TakeTaps(std::span<const double> taps);

// The kind of a coefficient file, also the open dialog's filter entry (0 before any file).
enum class FileKind : int16_t { None = 0, Text = 1, Csv = 2, Packed = 3 };

// Outcome of reading a file; the numbers are the result codes the load messages are chosen by.
enum class LoadCode : int {
    Ok = -1,
    WrongFile = 0,        // a value that is no number, a damaged or empty file, a read error
    OutOfRange = 1,       // a text value at or beyond +-4
    TooManyTaps = 2,      // more than 512 values
    NotRecognised = 4,    // another extension, shorter than 2 bytes, no csv layout, not marked "S"
    Silent = 255,         // the user cancelled: no message
};

// The message of a code (empty for Ok and Silent); shown with the title "Load".
QString LoadMessage(LoadCode code);

// The taps of a file's bytes. taps is written on Ok only.
LoadCode ReadCoefficients(const QByteArray& bytes, FileKind kind, std::vector<double>& taps);
// The same for a file on disk; a text file larger than MaxTextFileBytes is WrongFile.
LoadCode ReadCoefficientFile(const QString& path, FileKind kind, std::vector<double>& taps);

// The kind a path's last three characters name (any case); None for any other.
FileKind KindOfPath(const QString& path);

void Reset();

} // namespace ModWizardFIR
