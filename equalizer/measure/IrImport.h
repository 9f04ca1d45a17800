// Impulse responses brought in from files and the one in use saved to a file. Four kinds are
// read: tab-separated spectrum text (frequency, magnitude, phase per line), comma-separated
// sample text (time in ms, sample), ".irw" samples at 48 kHz, and the program's own ".air"
// response files; every kind becomes a frequency response that is written as the workspace
// response and handed to the engine. Every count a file gives is checked against the file's
// size before anything is sized by it, and a silent or damaged response is refused.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <span>
#include <string>
#include <vector>

class FilterMath;

namespace IrImport {

struct Spectrum {
    std::vector<double> frequency, magnitude, phase;   // Hz, dB, degrees
};

// Tab text: lines 0 and 1 are headers; a missing or non-numeric field takes 1, 0, 0 in the first
// point and the point before's value after it; "." and "," both read as the decimal separator.
std::optional<Spectrum> ReadSpectrumText(const QByteArray& bytes);

struct Samples {
    double rate = 48000;
    std::vector<double> samples;
};
// Comma text: a header line, then "time ms,sample" lines; the rate from the first two times.
std::optional<Samples> ReadSampleText(const QByteArray& bytes);
// True when the text's first line names the comma kind ("FREQUENCY,VALUES", any letter case).
bool IsSampleText(const QByteArray& bytes);

// ".irw": Long n (0..32767), then n + 1 Doubles; missing samples at the end read as 0.
std::optional<std::vector<double>> ReadIrw(const QByteArray& bytes);

// The peak of an impulse response: the largest positive value, or the most negative one when
// half its size exceeds that and it does not come later.
int FindIrPeakIndex(std::span<const double> x);

// Sample text as a spectrum: analysed at its own rate with the next power of two above its
// highest index, the phase referred to the peak. math's rate is put back afterwards.
std::optional<Spectrum> SampleTextSpectrum(const Samples& text, FilterMath& math);

// The stored response of a file's bytes, its kind by the file's extension (suffix, any case): kind
// gets 1 tab text, 2 comma text, 3 .irw (its samples brought to a stored response as the engine's
// StoreIr does at 48 kHz), 4 .air, 0 another extension. Nothing, with the reason in *why, when
// the file cannot be read or holds a response that cannot be designed for (silent, not finite,
// AeqSignal::ImpulseProblem and SpectrumProblem). AeqCli reads the same files through it.
std::optional<Spectrum> ReadResponse(const QByteArray& bytes, const QString& suffix, FilterMath& math, int& kind,
                                     std::string* why = nullptr);

// What became of a file brought in or saved: Done, NotRead (the file, or the response it is to
// hold, cannot be read), or NotWritten (the file Eqorra's writer was to put in place could not be
// written: ModAEQProject::LastError says why, and the file on disk was left as it was).
enum class Outcome { Done, NotRead, NotWritten };

// Imports the whole file at path (ReadResponse), written as the workspace response under name and
// handed to the engine; filterIndex gets the kind. NotRead (nothing changed) when the file is
// refused, with why it was refused in *why where the file says it (cannot be opened, damaged,
// silent); NotWritten (nothing changed) when the workspace response cannot be written.
Outcome ImportFile(const QString& path, const QString& name, FilterMath& math, int& filterIndex, QString* why = nullptr);
// The workspace response written to path under name; NotRead when there is none to read.
Outcome ExportFile(const QString& path, const QString& name);

} // namespace IrImport
