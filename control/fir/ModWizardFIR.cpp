#include "control/fir/ModWizardFIR.h"

#include "control/fir/PackedFirFile.h"
#include "platform/ModuleState.h"

#include <QFile>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace ModWizardFIR {

namespace {

constexpr char CR = 13;
constexpr char LF = 10;

bool IsLineEnd(char b) { return b == CR || b == LF; }

// A decimal number with optional sign, fraction and exponent, "." or "," as its separator and
// blanks around it (line ends too, which the one-line layouts leave inside a value).
bool ToNumber(QByteArray token, double& value)
{
    token = token.trimmed();
    token.replace(',', '.');
    int i = 0;
    const int n = int(token.size());
    if (i < n && (token[i] == '+' || token[i] == '-'))
        ++i;
    int digits = 0;
    while (i < n && std::isdigit(uint8_t(token[i]))) { ++i; ++digits; }
    if (i < n && token[i] == '.') {
        ++i;
        while (i < n && std::isdigit(uint8_t(token[i]))) { ++i; ++digits; }
    }
    if (digits == 0)
        return false;
    if (i < n && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < n && (token[i] == '+' || token[i] == '-'))
            ++i;
        int exponentDigits = 0;
        while (i < n && std::isdigit(uint8_t(token[i]))) { ++i; ++exponentDigits; }
        if (exponentDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    value = std::strtod(token.constData(), nullptr);   // C locale: "." after the replace
    return true;
}

enum class Layout { None, Lines, CommaLines, SemicolonLines, SemicolonRow, CommaRow };

// The layout of a ".csv" file, told from bytes 0..L-10 (a file under 10 bytes has none).
Layout CsvLayout(const QByteArray& bytes)
{
    const qsizetype last = bytes.size() - 10;
    auto pairAfter = [&](char sep) {
        for (qsizetype i = 1; i <= last; ++i)
            if (bytes[i - 1] == sep && IsLineEnd(bytes[i]))
                return true;
        return false;
    };
    auto any = [&](auto test) {
        for (qsizetype i = 0; i <= last; ++i)
            if (test(bytes[i]))
                return true;
        return false;
    };
    if (pairAfter(','))
        return Layout::CommaLines;
    if (pairAfter(';'))
        return Layout::SemicolonLines;
    if (any([](char b) { return IsLineEnd(b); }))
        return Layout::Lines;
    if (any([](char b) { return b == ';'; }))
        return Layout::SemicolonRow;
    if (any([](char b) { return b == '.'; }))
        return Layout::CommaRow;
    return Layout::None;
}

// Cuts the values out. In the line layouts a value is taken once a separator has followed it
// (runs of separators count as one); a last value with no line end after it is taken too. In
// the one-line layouts the last value is taken at the end of the data.
LoadCode CutValues(const QByteArray& bytes, Layout layout, std::vector<double>& taps)
{
    const bool row = layout == Layout::SemicolonRow || layout == Layout::CommaRow;
    auto isSeparator = [layout](char b) {
        switch (layout) {
        case Layout::Lines: return IsLineEnd(b);
        case Layout::CommaLines: return b == ',' || IsLineEnd(b);
        case Layout::SemicolonLines: return b == ';' || IsLineEnd(b);
        case Layout::SemicolonRow: return b == ';';
        case Layout::CommaRow: return b == ',';
        case Layout::None: break;
        }
        return false;
    };

    std::vector<double> values;
    QByteArray token;
    bool pending = false;
    auto take = [&]() {
        if (int(values.size()) >= MaxFirTaps)
            return LoadCode::TooManyTaps;
        double v = 0;
        if (!ToNumber(token, v))
            return LoadCode::WrongFile;
        if (v <= -4 || v >= 4)
            return LoadCode::OutOfRange;
        values.push_back(v);
        return LoadCode::Ok;
    };

    for (char b : bytes) {
        if (isSeparator(b)) {
            pending = true;
            continue;
        }
        if (pending) {
            if (const LoadCode code = take(); code != LoadCode::Ok)
                return code;
            token.clear();
            pending = false;
        }
        token += b;
    }
    // End of the data: the value still held (a row's last one, or a line's with or without
    // its line end) is taken; nothing is taken after a trailing run of line ends alone.
    if (row || !token.trimmed().isEmpty()) {
        if (const LoadCode code = take(); code != LoadCode::Ok)
            return code;
    }
    if (values.empty())
        return LoadCode::WrongFile;
    taps = std::move(values);
    return LoadCode::Ok;
}

} // namespace

QString LoadMessage(LoadCode code)
{
    switch (code) {
    case LoadCode::WrongFile:
    case LoadCode::NotRecognised:
        return QStringLiteral("Wrong File");
    case LoadCode::OutOfRange:
        return QStringLiteral("Wrong File, coefficients out of range (<=-4 or >=+4)");
    case LoadCode::TooManyTaps:
        return QStringLiteral("Please load a file with 512 taps or less.");
    case LoadCode::Ok:
    case LoadCode::Silent:
        break;
    }
    return {};
}

LoadCode ReadCoefficients(const QByteArray& bytes, FileKind kind, std::vector<double>& taps)
{
    if (bytes.size() < 2)
        return LoadCode::NotRecognised;
    switch (kind) {
    case FileKind::Text:
        return CutValues(bytes, Layout::Lines, taps);
    case FileKind::Csv: {
        const Layout layout = CsvLayout(bytes);
        return layout == Layout::None ? LoadCode::NotRecognised : CutValues(bytes, layout, taps);
    }
    case FileKind::Packed:
        switch (PackedFirFile::Read(bytes, taps)) {
        case PackedFirFile::ReadResult::Ok: return LoadCode::Ok;
        case PackedFirFile::ReadResult::NotPacked: return LoadCode::NotRecognised;
        case PackedFirFile::ReadResult::TooManyTaps: return LoadCode::TooManyTaps;
        case PackedFirFile::ReadResult::Damaged:
        case PackedFirFile::ReadResult::Empty: return LoadCode::WrongFile;
        }
        break;
    case FileKind::None:
        break;
    }
    return LoadCode::NotRecognised;
}

LoadCode ReadCoefficientFile(const QString& path, FileKind kind, std::vector<double>& taps)
{
    if (kind == FileKind::None)
        return LoadCode::NotRecognised;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return LoadCode::WrongFile;
    const qint64 size = file.size();
    if (size < 2)
        return LoadCode::NotRecognised;
    // A packed file's header can name at most 32 KB of block; a text file of 512 values a few KB.
    const qint64 cap = kind == FileKind::Packed ? PackedFirFile::HeaderSize + 32768 : MaxTextFileBytes;
    if (size > cap)
        return LoadCode::WrongFile;
    const QByteArray bytes = file.readAll();
    if (bytes.size() != size)
        return LoadCode::WrongFile;
    return ReadCoefficients(bytes, kind, taps);
}

FileKind KindOfPath(const QString& path)
{
    const QString ext = path.right(3).toUpper();
    if (ext == QLatin1String("TXT"))
        return FileKind::Text;
    if (ext == QLatin1String("CSV"))
        return FileKind::Csv;
    if (ext == QLatin1String("FCZ"))
        return FileKind::Packed;
    return FileKind::None;
}

void TakeTaps(std::span<const double> taps)
{
    const size_t n = std::min(taps.size(), FirCoefficients.size());
    std::copy_n(taps.begin(), n, FirCoefficients.begin());
    FirTapCount = int16_t(std::min<size_t>(n, MaxFirTaps));
}

void Reset()
{
    FirCoefficients.fill(0);
    FirTapCount = 0;
}

} // namespace ModWizardFIR

QTA_MODULE_RESET(ModWizardFIR);
