// The transfer-function import: the text reader, the chain onto the response grid, the store
// into a channel, a refused file leaving the previous import in use; the FIR response and the
// phase helpers.
#include "control/device/ModCommon.h"
#include "control/device/ModVar.h"
#include "control/plots/ModImportFdt.h"
#include "control/response/ModGraph.h"
#include "control/response/ResponseCurves.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace ModImportFdt;

QByteArray Rows(const char* lineEnd, int rows, double magnitude = -6.0)
{
    QByteArray text = QByteArray("Freq\tMag\tPhase\tX") + lineEnd + "Hz\tdB\tdeg\t-" + lineEnd;
    for (int r = 0; r < rows; ++r) {
        const double f = 10.0 * std::pow(10.0, 3.5 * r / std::max(1, rows - 1));
        text += QByteArray::number(f, 'f', 3) + "\t" + QByteArray::number(magnitude) + "\t0\t1" + lineEnd;
    }
    return text;
}

TEST(ImportFdt, ReaderTakesEitherLineEndAndEitherSeparator)
{
    const auto crlf = ReadTransferText(Rows("\r\n", 5));
    const auto lf = ReadTransferText(Rows("\n", 5));
    const auto cr = ReadTransferText(Rows("\r", 5));
    ASSERT_TRUE(crlf && lf && cr);
    EXPECT_EQ(crlf->Frequency, lf->Frequency);
    EXPECT_EQ(crlf->Frequency, cr->Frequency);
    EXPECT_EQ(crlf->Frequency.size(), 5u);

    const auto columns = ReadTransferText("h1\r\nh2\r\n1,5\t-3.25\t10\t7\tignored\r\n2.5\tx\t\t8\r\n\t\t-20 \t\r\n");
    ASSERT_TRUE(columns);
    EXPECT_EQ(columns->Frequency, (std::vector<double>{1.5, 2.5, 2.5}));
    EXPECT_EQ(columns->Magnitude, (std::vector<double>{-3.25, -3.25, -3.25}));   // a bad cell repeats the one above
    EXPECT_EQ(columns->Phase, (std::vector<double>{10, 10, -20}));
    EXPECT_EQ(columns->Fourth, (std::vector<double>{7, 8, 8}));

    // A non-numeric first row reads 1 Hz, 0, 0, 1; data always starts on line 3.
    const auto first = ReadTransferText("1\t2\t3\t4\n5\t6\t7\t8\nabc\tdef\t1e1\t\n");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Frequency, (std::vector<double>{1}));
    EXPECT_EQ(first->Phase, (std::vector<double>{10}));
    EXPECT_EQ(first->Fourth, (std::vector<double>{1}));

    EXPECT_FALSE(ReadTransferText("only\r\ntwo lines\r\n"));
    EXPECT_FALSE(ReadTransferText(Rows("\n", MaxRows + 1)));
    EXPECT_TRUE(ReadTransferText(Rows("\n", 3)));
}

TEST(ImportFdt, ChainPutsEveryFourthPointOnTheResponseGrid)
{
    const auto columns = ReadTransferText(Rows("\n", 200, -6.0));
    ASSERT_TRUE(columns);
    for (double fraction : {0.0, 0.33}) {
        const auto result = RunChain(*columns, fraction);
        ASSERT_TRUE(result) << fraction;
        ASSERT_EQ(result->MagnitudeDb.size(), size_t(ImportBins));
        ASSERT_EQ(result->ResultMagnitudeDb.size(), size_t(CurvePoints));
        EXPECT_NEAR(result->ResultMagnitudeDb[341], -6.0, 1e-6);     // 1 kHz
        EXPECT_EQ(result->ResultMagnitudeDb[100], result->MagnitudeDb[400]);
        EXPECT_NEAR(result->ResultPhase[341], 0, 1e-9);
    }
    EXPECT_FALSE(RunChain(ImportColumns{}, 0));
}

class ImportFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        FftFrequencies.resize(ImportBins);
        for (int k = 0; k < ImportBins; ++k)
            FftFrequencies[size_t(k)] = k * (48000.0 / 65536.0);
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    void Answer(const QString& path)
    {
        boxes.files.push_back(Dialogs::FileChoice{path, QFileInfo(path).fileName()});
    }

    QTemporaryDir dir;
    Dialogs::Scripted boxes;
};

TEST_F(ImportFile, ARefusedFileLeavesThePreviousImportInUse)
{
    Answer(Write("good.txt", Rows("\n", 50, -6.0)));   // LF line ends, as written here
    ASSERT_TRUE(LoadExternalIr());
    EXPECT_TRUE(ImportDone);
    EXPECT_EQ(ImportFileTitle, "good.txt");
    EXPECT_EQ(ModCommon::LastFolder, dir.path());
    const std::vector<double> before = Smoothed.ResultMagnitudeDb;

    struct Refusal {
        const char* name;
        QByteArray bytes;
        const char* text;
    };
    const Refusal refusals[] = {
        {"short.txt", "h\r\nh\r\n", "Wrong File"},
        {"one.txt", "x", "Wrong File"},
        {"data.csv", Rows("\n", 5), "Wrong File"},
        {"huge.txt", Rows("\n", MaxRows + 10), "Wrong File"},
        {"b\xc3\xa4""d.txt", Rows("\n", 5), "Didn\u2019t support the character of the file name.\r\nPlease change the file name."},
    };
    for (const auto& r : refusals) {
        boxes.shown.clear();
        Answer(Write(QString::fromUtf8(r.name), r.bytes));
        EXPECT_FALSE(LoadExternalIr()) << r.name;
        ASSERT_EQ(boxes.shown.size(), 1u) << r.name;
        EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(r.text)) << r.name;
        EXPECT_EQ(ImportFileTitle, "good.txt") << r.name;
        EXPECT_EQ(Smoothed.ResultMagnitudeDb, before) << r.name;
        EXPECT_TRUE(ColumnsLoaded) << r.name;
    }
    EXPECT_EQ(boxes.shown.back().title, "Can't load the file.");

    // Cancelled: nothing shown, nothing changed.
    boxes.shown.clear();
    EXPECT_FALSE(LoadExternalIr());
    EXPECT_TRUE(boxes.shown.empty());

    // Confirmed into a channel: the decimated curve, the title, the flag; another smoothing of
    // the same columns replaces the result.
    ShowExternalIrOnChannel(2, 9);
    ASSERT_EQ(ImportedMagnitude[2][9].size(), size_t(CurvePoints));
    EXPECT_FLOAT_EQ(ImportedMagnitude[2][9][341], float(before[341]));
    EXPECT_EQ(ImportedResponses[2].Loaded[9], 1);
    EXPECT_EQ(ImportedResponses[2].FileName[9], "good.txt");
    EXPECT_EQ(ImportedResponses[2].Shown[9], 0);
    EXPECT_TRUE(SmoothExternalIr(1.0));

    // The stored curve prepared for the window: dB as stored, phase wrapped into degrees.
    ImportedPhase[2][9].assign(CurvePoints, 4.0f);
    ShowExternalIr(2, 9);
    EXPECT_FLOAT_EQ(ViewMagnitude[341], float(before[341]));
    EXPECT_NEAR(ViewPhase[10], (4.0 - 2 * M_PI) * 180 / M_PI, 1e-3);
    EXPECT_EQ(ImportFileTitle, "good.txt");
    ShowExternalIr(3, 0);   // a channel that never had one: flat
    EXPECT_EQ(ViewMagnitude[100], 0);
    EXPECT_EQ(ViewPhase[100], 0);
}

TEST_F(ImportFile, ValuesTheChainCannotCarryAreAWrongFile)
{
    Answer(Write("good.txt", Rows("\n", 50, -6.0)));
    ASSERT_TRUE(LoadExternalIr());
    ShowExternalIrOnChannel(1, 2);
    const std::vector<float> stored = ImportedMagnitude[1][2];
    const std::vector<double> good = Smoothed.ResultMagnitudeDb;

    // Each file reads as numbers, but the curve on the grid would not be one: a level beyond any
    // double, a phase beyond any float.
    const struct {
        const char* name;
        QByteArray rows;
    } files[] = {
        {"loud.txt", "10\t1e300\t0\t1\n20000\t1e300\t0\t1\n"},
        {"louder.txt", "10\t0\t0\t1\n1000\t8000\t0\t1\n20000\t-6\t0\t1\n"},
        {"turning.txt", "10\t0\t1e300\t1\n20000\t0\t-1e300\t1\n"},
        {"spinning.txt", "10\t0\t1e45\t1\n20000\t0\t1e45\t1\n"},
    };
    for (const auto& f : files) {
        boxes.shown.clear();
        Answer(Write(QString::fromLatin1(f.name), QByteArray("h\nh\n") + f.rows));
        EXPECT_FALSE(LoadExternalIr()) << f.name;
        EXPECT_EQ(boxes.shown.size(), 1u) << f.name;
        if (!boxes.shown.empty()) {
            EXPECT_EQ(boxes.shown[0].text, "Wrong File") << f.name;
            EXPECT_EQ(boxes.shown[0].title, " Error") << f.name;
        }
        EXPECT_EQ(ImportFileTitle, "good.txt") << f.name;
        EXPECT_EQ(Smoothed.ResultMagnitudeDb, good) << f.name;
    }
    // The confirm after the refusals stores the good file's curve again, never the refused one.
    ShowExternalIrOnChannel(1, 2);
    EXPECT_EQ(ImportedMagnitude[1][2], stored);
    EXPECT_TRUE(std::all_of(ImportedPhase[1][2].begin(), ImportedPhase[1][2].end(), [](float v) { return std::isfinite(v); }));
}

TEST(FirResponse, TapWordsDecode)
{
    EXPECT_DOUBLE_EQ(TapValue(0x200000), 1.0);
    EXPECT_DOUBLE_EQ(TapValue(8388607), 3.999999523162842);
    EXPECT_DOUBLE_EQ(TapValue(8388608), -4.0);
    EXPECT_DOUBLE_EQ(TapValue(16777215), -0.000000476837158203125);
}

TEST(FirResponse, BothCurvesChangeTogetherOrNotAtAll)
{
    // Without the decimation path's data the computation fails: both curves stay as they were.
    ResponseCurves::FirMagnitude[1][3].Write()[5] = 7;
    ResponseCurves::FirPhase[1][3].Write()[5] = 8;
    ModVar::DeviceStates[1].Tap(3, 0) = 0x200000;
    ComputeChannelFirResponse(1, 3);
    EXPECT_EQ(ResponseCurves::FirMagnitude[1][3][5], 7);
    EXPECT_EQ(ResponseCurves::FirPhase[1][3][5], 8);

    // A pass-through path and a unit impulse: flat at 0 dB, no phase.
    ModGraph::DecIntTaps = {1.0};
    ModGraph::DecIntResponse.assign(32770, 0.0);
    for (size_t k = 0; k < ModGraph::DecIntResponse.size(); k += 2)
        ModGraph::DecIntResponse[k] = 1.0;   // (real, imaginary) pairs: a flat response
    ComputeChannelFirResponse(1, 3);
    for (int i : {0, 100, 4000, 8192})
        EXPECT_NEAR(ResponseCurves::FirMagnitude[1][3][i], 0, 0.01) << i;
    EXPECT_NEAR(ResponseCurves::FirPhase[1][3][1000], 0, 1e-3);
    ComputeChannelFirResponse(1, 16);   // out of range: nothing
    ComputeChannelFirResponse(33, 0);
}

// A connect computes the FIR response of every channel, and most hold the same filter: the
// channels with the same taps and flag share one response; a channel given other taps gets its
// own, and the others keep theirs.
TEST(FirResponse, ChannelsWithTheSameFilterShareOneResponse)
{
    ModGraph::DecIntTaps = {1.0};
    ModGraph::DecIntResponse.assign(32770, 0.0);
    for (size_t k = 0; k < ModGraph::DecIntResponse.size(); k += 2)
        ModGraph::DecIntResponse[k] = 1.0;
    const std::pair<int16_t, int16_t> channels[] = {{1, 3}, {2, 5}, {2, 12}, {7, 0}};
    for (const auto& [d, ch] : channels) {
        ModVar::DeviceStates[size_t(d)].Tap(ch, 0) = 0x200000;
        ComputeChannelFirResponse(d, ch);
    }
    for (const auto& [d, ch] : channels) {
        EXPECT_EQ(ResponseCurves::FirMagnitude[d][ch].Data(), ResponseCurves::FirMagnitude[1][3].Data()) << d << " " << ch;
        EXPECT_EQ(ResponseCurves::FirPhase[d][ch].Data(), ResponseCurves::FirPhase[1][3].Data()) << d << " " << ch;
    }
    const std::vector<float> unit(ResponseCurves::FirMagnitude[1][3].Data(),
                                  ResponseCurves::FirMagnitude[1][3].Data() + Curve::Size());

    ModVar::DeviceStates[2].Tap(5, 0) = 0x100000;   // half: -6 dB
    ComputeChannelFirResponse(2, 5);
    EXPECT_NE(ResponseCurves::FirMagnitude[2][5].Data(), ResponseCurves::FirMagnitude[1][3].Data());
    EXPECT_NEAR(ResponseCurves::FirMagnitude[2][5][1000], -6.02, 0.01);
    for (const auto& [d, ch] : {std::pair<int16_t, int16_t>{1, 3}, {2, 12}, {7, 0}})
        EXPECT_TRUE(std::equal(unit.begin(), unit.end(), ResponseCurves::FirMagnitude[d][ch].Data())) << d << " " << ch;

    // Another decimation path: nothing computed with the old one is taken.
    ModGraph::DecIntResponse[2] = 0.5;
    ComputeChannelFirResponse(7, 0);
    EXPECT_NE(ResponseCurves::FirMagnitude[7][0].Data(), ResponseCurves::FirMagnitude[1][3].Data());
}

TEST(PhaseHelpers, UnwrapWrapAndFloor)
{
    const struct {
        std::vector<float> in, out;
    } unwraps[] = {
        {{0, 3.5f, 7.0f, 10.5f}, {0, -2.783185f, -5.566370f, -5.566370f}},
        {{0, 6.0f, 0.5f, 1.0f}, {0, -0.2831853f, 0.5f, 0.5f}},
        {{0, 1, 2}, {0, 1, 1}},
    };
    for (const auto& c : unwraps) {
        std::vector<float> p = c.in;
        UnwrapPhaseArray(p);
        for (size_t i = 0; i < p.size(); ++i)
            EXPECT_NEAR(p[i], c.out[i], 1e-5) << i;
    }
    std::vector<float> w = {4, -4, 3.2f, 1};
    WrapPhaseArray(w);
    EXPECT_NEAR(w[0], -2.283185, 1e-5);
    EXPECT_NEAR(w[1], 2.283185, 1e-5);
    EXPECT_NEAR(w[2], -3.083185, 1e-5);
    EXPECT_EQ(w[3], 1);
    EXPECT_EQ(FloorValue(2.7), 2);
    EXPECT_EQ(FloorValue(-2.7), -3);
    EXPECT_EQ(FloorValue(-3), -3);
    EXPECT_EQ(FloorValue(-0.5), -1);
    EXPECT_EQ(FloorValue(0.5), 0);
}

TEST(ImportFdt, GraphAxesRaiseTheirLastLines)
{
    EXPECT_EQ(ImportAxis(0).gridValues.back(), -79.6);
    EXPECT_EQ(ImportAxis(1).gridValues.back(), -179);
    EXPECT_EQ(ImportAxis(2).top, 40);
    EXPECT_EQ(ImportGridFrequencies.back(), 19880);
}

} // namespace
