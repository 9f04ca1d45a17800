// The benchmark table (bench/bench_table.py) over the runs bench-all.sh leaves: a row whose
// benchmark failed its check in one run of three, or whose program ended a run without results,
// reads FAILED with that run and why (the program's own failure where it said one, wherever in
// its output), not the other runs' verdict; a program that skipped its benchmarks for want of
// numpy gives no figure, and a row that passed every run keeps its verdict.
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void WriteRunFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Google Benchmark's JSON output of a run with these benchmark entries.
QByteArray ResultsJson(const QByteArray& entries)
{
    return R"({"context": {"date": "2026-12-28", "num_cpus": 2}, "benchmarks": [)" + entries + "]}";
}

QByteArray TimedEntry(const char* name, double ms)
{
    return QByteArray(R"({"name": ")") + name + R"(", "run_type": "iteration", "iterations": 10, "real_time": )" +
           QByteArray::number(ms) + R"(, "cpu_time": )" + QByteArray::number(ms) + R"(, "time_unit": "ms"})";
}

QByteArray FailedEntry(const char* name, const char* why)
{
    return QByteArray(R"({"name": ")") + name + R"(", "run_type": "iteration", "error_occurred": true, "error_message": ")" +
           why + R"(", "iterations": 0, "real_time": 0, "cpu_time": 0, "time_unit": "ms"})";
}

// The table's line of the measure on this clock.
QString TableLine(const QString& table, const QString& measure, const QString& clock)
{
    for (const QString& line : table.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("| %1 | %2 |").arg(measure, clock)))
            return line;
    return {};
}

TEST(BenchTableTest, ARunWhoseCheckFailedShowsInTheRowAndAMissingReferenceGivesNoFigure)
{
    QTemporaryDir folder;
    const QDir out(folder.path());
    constexpr const char* Why = "the steps did not reach the amplifier: amplifier 1 received 0 gain frames of 120";
    for (int run = 1; run <= 3; ++run) {
        const QString n = QString::number(run);
        // the gain knob's check failed in run 2; the page switch passed every run
        WriteRunFile(out.filePath("ChannelWindowBench.run" + n + ".txt"), "ChannelWindowBench\n");
        WriteRunFile(out.filePath("ChannelWindowBench.run" + n + ".json"),
              ResultsJson((run == 2 ? FailedEntry("BM_GainKnobStep", Why) : TimedEntry("BM_GainKnobStep", 0.6)) + ", " +
                      TimedEntry("BM_PageSwitch", 3)));
        // no numpy: the program skipped every benchmark and left no results
        WriteRunFile(out.filePath("CalibrationBench.run" + n + ".txt"),
              "skipped: every benchmark of this program: the numpy/scipy reference did not start\n");
        // run 1's two sides differed: its failure on stderr, then the tables it held on stdout
        WriteRunFile(out.filePath("DspBench.run" + n + ".txt"),
              run == 1 ? "failed: the two sides give different outputs: no comparison\n"
                         "Outputs, ours against the reference's (the same work; vector unit: AVX2):\n"
                         "  AnalyzeFir32768 magnitude (dB)         largest difference 0.25  DIFFERENT\n"
                         "\nDesigns, ours against the reference's lean numpy design:\n"
                         "  LowPass512Kaiser80                  0            0      -80.000000            0   7.857000          0\n"
                       : "skipped: every benchmark of this program: the numpy/scipy reference did not start\n");
        // run 1 stopped before it wrote its results
        WriteRunFile(out.filePath("MonitoringBench.run" + n + ".txt"), run == 1 ? "BM_LoadDayOfLogs\nSegmentation fault\n" : "");
        if (run != 1)
            WriteRunFile(out.filePath("MonitoringBench.run" + n + ".json"),
                  ResultsJson(R"({"name": "BM_MonitoringTick32", "run_type": "iteration", "iterations": 1, "real_time": 900,)"
                          R"( "cpu_time": 900, "time_unit": "ms", "cpu_ms_per_tick": 0.5, "wall_ms_per_tick": 0.6})"));
    }

    QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    if (qEnvironmentVariableIsSet("QTA_PYTHON"))
        python = qEnvironmentVariable("QTA_PYTHON");
    QProcess table;
    table.start(python, {TestPaths::Source("bench/bench_table.py"), folder.path()});
    ASSERT_TRUE(table.waitForFinished(60000));
    ASSERT_EQ(table.exitCode(), 0) << table.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(table.readAllStandardOutput());

    const QString gain = TableLine(text, "channel window: gain knob step", "wall");
    EXPECT_TRUE(gain.contains(QStringLiteral("| FAILED in run 2: ") + Why + " |")) << gain.toStdString();
    EXPECT_FALSE(gain.contains("| met |")) << gain.toStdString();
    const QString tick = TableLine(text, "monitoring tick, 32 amplifiers", "cpu");
    EXPECT_TRUE(tick.contains("| FAILED in run 1: ended without results (Segmentation fault) |")) << tick.toStdString();
    const QString page = TableLine(text, "channel window: page switch", "wall");
    EXPECT_TRUE(page.contains("| 3 ms (3) |") && page.contains("| met | 3 |")) << page.toStdString();
    const QString calibration = TableLine(text, "calibration from a 1 s sweep (ComputeCorrection)", "wall");
    EXPECT_TRUE(calibration.contains("| no figure |")) << calibration.toStdString();
    EXPECT_FALSE(calibration.contains("FAILED")) << calibration.toStdString();
    const QString design = TableLine(text, "DSP DesignFirLowPass512Kaiser80", "wall");
    EXPECT_TRUE(design.contains(
        "| FAILED in run 1: ended without results (the two sides give different outputs: no comparison) |"))
        << design.toStdString();
}

} // namespace
