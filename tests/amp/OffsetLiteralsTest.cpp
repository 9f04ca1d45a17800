// Offsets into the amplifier's blocks are named once, in the amplifier layer's layouts: outside
// `amp/` no source writes an image index as a number, so a layout fix reaches every reader.
// The scan fails naming the file and line of: an image subscripted or advanced by a number
// (`image[1636 + o]`, `InfoCompare.begin() + 131`, `ParamImages[d][132]`), an image accessor
// given a numeric offset (`P(device, 61)`, `CP(1354)`, `keep(1762, 4)`), a block write at a numeric offset
// (`WriteBlock(device, 63, ...)`, `+ 192`), a named byte defined as a number
// (`constexpr int GuiLockByte = 54`, `InputEqBits = 132`), byte ranges written as number pairs
// (`KeepDeviceBytes(d, {{0, 0}, {1, 2}})`) and an element of a field reached by hand from a
// layout name (`PF::OutputPeqType + 8 * k`, `PF::CmpExtra + 8`). A second byte of a two-byte field
// (`PF::ProgramLockBits + 1`) and counts and lengths are not offsets and pass.
#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct OffsetPattern {
    const char* kind;
    QRegularExpression expression;
};

const std::vector<OffsetPattern>& OffsetPatterns()
{
    // An image of a device slot or one of the working copies.
    static const QString image = QStringLiteral(
        R"((?:\b(?:InfoBytes|ParamBytes)\s*\([^()]*\)|\b(?:InfoImages|ParamImages)\s*\[[^\]]*\](?:\.data\(\))?)"
        R"(|\b(?:InfoCompare|ParamCompare|InfoWork|ParamWork|ParamLoadCopy|image|info|param|params)\b))");
    static const std::vector<OffsetPattern> patterns = {
        {"image subscripted by a number", QRegularExpression(image + R"(\s*\[\s*(?:size_t\s*\(\s*)?\d+\s*[-+)\]])")},
        {"image advanced by a number", QRegularExpression(image + R"(\s*(?:\.(?:begin|data)\(\))?\s*\+\s*\d+\b)")},
        {"image accessor at a numeric offset",
         QRegularExpression(R"((?<![\w.>])(?:ParamDeps::)?(?:P|I|Image|LoadCopy)\s*\(\s*[^,()]+,\s*\d+)"
                            R"(|(?<![\w.>])(?:ParamDeps::)?(?:P|I|CP|CI|Load|[kK]eep\w*)\s*\(\s*\d+)")},
        {"block write at a numeric offset",
         QRegularExpression(R"(\b(?:WriteBlock|WriteParamRange|WriteImageRun)\s*\(\s*[^,()]+,\s*\d+|\+\s*192\b)")},
        {"named byte defined as a number",
         QRegularExpression(R"(constexpr\s+(?:int|int16_t|int32_t|size_t|uint8_t)\s+[^;]*\b\w*(?:Byte|\wBits)\s*=\s*\d+)")},
        {"byte ranges as numbers", QRegularExpression(R"(\b\w*(?:Bytes|Range|Ranges)\b[^;]*\{\s*\{\s*\d+\s*,\s*\d+\s*\})")},
        {"field element reached by a number",
         QRegularExpression(R"(\bPF::\w+\s*\+\s*(?:\d+\s*\*|(?:[2-9]|\d{2,})\b))")},
    };
    return patterns;
}

// The text without comments and with every string and character literal emptied; lines stay.
QString CodeOnly(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text.mid(i, 2) == QLatin1String("//")) {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? text.size() : end + 2;
            for (; i < stop; ++i)
                if (text[i] == '\n')
                    out += '\n';
        } else if (text[i] == '"' || text[i] == '\'') {
            const QChar quote = text[i];
            out += quote;
            for (++i; i < text.size() && text[i] != quote && text[i] != '\n'; ++i)
                if (text[i] == '\\')
                    ++i;
            out += quote;
            ++i;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// "line: kind: code" for every line of the text that writes an offset as a number.
QStringList OffsetLines(const QString& text)
{
    QStringList found;
    const QStringList lines = CodeOnly(text).split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n)
        for (const OffsetPattern& p : OffsetPatterns())
            if (p.expression.match(lines[n]).hasMatch())
                found << QStringLiteral("%1: %2: %3").arg(n + 1).arg(QLatin1String(p.kind), lines[n].trimmed());
    return found;
}

TEST(OffsetLiterals, NoImageIndexIsWrittenAsANumberOutsideTheLayer)
{
    for (const OffsetPattern& p : OffsetPatterns())
        ASSERT_TRUE(p.expression.isValid()) << p.kind;
    QStringList found;
    int sources = 0;
    const QDir root(TestPaths::Source(QStringLiteral(".")));
    for (const char* folder : {"control", "equalizer", "tools"}) {
        QDirIterator files(TestPaths::Source(QString::fromLatin1(folder)), {"*.h", "*.cpp"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            ++sources;
            for (const QString& line : OffsetLines(QString::fromUtf8(file.readAll())))
                found << root.relativeFilePath(file.fileName()) + QStringLiteral(":") + line;
        }
    }
    EXPECT_GT(sources, 100);   // the tree was found
    EXPECT_EQ(found.join('\n').toStdString(), std::string());
}

TEST(OffsetLiterals, PlantedOffsetsAreCaughtAndOrdinaryNumbersPass)
{
    const char* planted[] = {
        "const bool fir = image[1636 + o] == 1;",
        "    x = ModVar::ParamImages[size_t(d)][132];",
        "const uint8_t mode = info[size_t(131 + channel)];",
        "std::fill(ModVar::InfoCompare.begin() + 131, ModVar::InfoCompare.end(), 0);",
        "const uint8_t* admin = ModVar::InfoImages[size_t(device_)].data() + 39;",
        "std::copy_n(ModVar::InfoBytes(d) + 25, 13, out);",
        "send(13, {uint8_t(i), P(116 + i), T(124 + i)});",
        "const bool dante = I(d, 61) != 0;",
        "if (CP(1354) != 0)",
        "        keep(1762, 4);",
        "return WriteBlock(device, 63, data, 24);",
        "return WriteBlock(device, firstOffset + 192, data, length);",
        "constexpr int GuiLockByte = 54;",
        "constexpr int InputEqBits = 132, InputFirBits = 677;",
        "KeepDeviceBytes(device_, {{0, 0}, {1, 2}, {19, 24}});",
        "constexpr ByteRange MergedInfoBytes[] = {{3, 18}, {56, 60}};",
        "CopyFields(device, a, b, {PF::OutputPeqType + 8 * k});",
        "CopyFields(device, a, b, {PF::CmpExtra + 8});",
    };
    for (const char* line : planted)
        EXPECT_EQ(OffsetLines(QString::fromLatin1(line)).size(), 1) << line;

    const char* ordinary[] = {
        "for (int k = 0; k < 16; ++k)",
        "const int16_t version = Int16At(bytes, 0);",
        "reply[12] = char(amp.model);",
        "param[PF::ProgramLockBits + 1] = exported->lockLow;",
        "const uint8_t v = image[size_t(PeqByte(channel, b, 0))];",
        "Send(device, CmdGain, 2, 0, P(device, PF::InputMasterGain));",
        "WriteParamRange(device, PF::HpFreqHigh, 40);",
        "constexpr int NameBytes = 16;",
        "static constexpr int Bits = 16;",
        "const std::pair<int, int> irTraces[] = {{0, 0}, {0, 1}, {0, 2}};",
        "// the byte at image[1636 + o] says whether output o runs a FIR",
        "const QString text = QStringLiteral(\"P(d, 61)\");",
        "x = PF::CmpExtra + code;",
    };
    for (const char* line : ordinary)
        EXPECT_EQ(OffsetLines(QString::fromLatin1(line)), QStringList()) << line;
}

} // namespace
